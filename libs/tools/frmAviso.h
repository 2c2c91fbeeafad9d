#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class clsGesMsgDll;

// The notice shown when the previous automatic update search never came to an
// end: retry the search, or switch the automatic search off.
class frmAviso : public QDialog {
public:
    explicit frmAviso(QWidget* parent = nullptr);

    clsGesMsgDll* objGesMsg = nullptr;
    qint16 intOpcion = 0;

    // Captions from the message object; showing the window also does it.
    void Cargar();

    QRadioButton* optOpcion[2] = {};
    QPushButton* cmdAceptar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_cargado = false;
};
