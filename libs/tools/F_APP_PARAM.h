/*
 * Declares a settings dialog that its caller fills through public members before calling
 * Form_Load. The widgets are public too, while the handlers, the validation and the saving stay
 * private. lblOpcion, imgOpc and fraOpciones have four slots, one for a page, and m_pagina keeps
 * the number that intPagina reports.
 */
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsGesMsgDll;

// The application's settings in four pages: the automatic update search, the
// installation kind, the automatic backup, and the settings file itself.
class F_APP_PARAM : public QDialog {
public:
    explicit F_APP_PARAM(QWidget* padre = nullptr);

    QString strIni;
    bool booHabilitarCSA = true;
    QString strArchivoExe;
    qint32 lngAppMajor = 0, lngAppMinor = 0, lngAppRevision = 0;
    QString strBaseDatosRed;
    QString strBaseDatosEscritura;
    // Held as a plain pointer to const, and the class declares no destructor that would free it:
    // the object must outlive the dialog's use of it.
    const clsGesMsgDll* objGesMsg = nullptr;

    // The opening: reads the members above once.
    void Form_Load();
    void SeleccionarPagina(int pagina);
    int intPagina() const { return m_pagina; }

    QLabel* lblAplicacion = nullptr;
    QLabel* lblDescripcion = nullptr;
    QLabel* lblOpcion[4] = {};
    QLabel* imgOpc[4] = {};
    QFrame* fraOpciones[4] = {};
    QRadioButton* optComprobar[3] = {};
    QLineEdit* txtIntervalo = nullptr;
    QRadioButton* optTipoInstalacion[2] = {};
    QLineEdit* txtCarpetaRed = nullptr;
    QPushButton* cmdCarpetaRed = nullptr;
    QCheckBox* chkCSA = nullptr;
    QPushButton* cmdCSA = nullptr;
    QLabel* lblCSA = nullptr;
    QPushButton* cmdArchivoConfiguracion = nullptr;
    QLabel* lblArchivoConfiguracion = nullptr;
    QPushButton* cmd[2] = {};

protected:
    // Qt calls this for objects on which the dialog was installed as a filter; returning true
    // keeps the event from its target.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString texto(int n) const;
    void Cargar();
    void txtIntervalo_LostFocus();
    void cmdCarpetaRed_Click();
    void cmdCSA_Click();
    void cmd_Click(int indice);
    bool booValidar();
    void Guardar();

    QStringList m_descripciones;
    int m_pagina = 0;
};
