#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class clsImpresoraActual;

// The printer and the number of copies for the selection screen's list.
class F_IMP_BASICA : public QDialog {
    Q_OBJECT
public:
    explicit F_IMP_BASICA(std::shared_ptr<clsImpresoraActual> impresora, QWidget* parent = nullptr);

    bool booAceptarPulsado = false;
    QString strIdioma = QStringLiteral("C");
    QString strImpresora;
    qint32 lngCopias = 0;

    // Loads the dialog and shows it modally through the dialog layer.
    void Mostrar();
    void Form_Load();
    void cmd_Click(int index);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::shared_ptr<clsImpresoraActual> m_impresora;
    QFrame* m_fra;
    QLabel* m_lbl[3];
    QComboBox* m_cboImpresoras;
    QLineEdit* m_txt;
    QPushButton* m_cmd[2];
};
