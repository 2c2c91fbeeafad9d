#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsGesPresentacion;

// The payment method of a declaration: direct debit with its bank account (as
// four parts or as IBAN, as the caller says) or a payment letter. A direct
// debit is accepted only with a valid account. It stores nothing: the caller
// reads the result from its members.
class F_CAMBIARFP : public QDialog {
    Q_OBJECT
public:
    explicit F_CAMBIARFP(QWidget* parent = nullptr);

    QString strEntidad;
    QString strSucursal;
    QString strDC;
    QString strCuenta;
    QString strNif;
    qint32 lngEjercicio = 0;
    QString strPeriodo;
    qint32 lngContador = 0;
    QString strModelo;
    QString strCodigoIBAN;
    bool booCodigoIBAN = false;
    bool booDomiciliacion = false;
    bool booDeshabilitado = false;
    // True only when an accept whose check passed closed the dialog.
    bool booAceptar = false;
    clsGesPresentacion* objGesPresentacion = nullptr;

    QString strIdioma() const;
    // Loads the dialog and shows it modally through the dialog layer.
    void Mostrar();
    void Form_Load();
    void cmd_Click(int index);
    void cmdL_Click();

private:
    void Opt_Click(int index);
    void MEM_PAN();
    void PAN_MEM();
    bool booValidarDatosBancarios();

    QFrame* m_fra;
    QRadioButton* m_opt[2];
    QLabel* m_lbl[5];
    QLineEdit* m_txt[10];
    QFrame* m_fraIBAN;
    QLabel* m_lblIBAN;
    QPushButton* m_cmdL[2];
    QPushButton* m_cmd[2];
};
