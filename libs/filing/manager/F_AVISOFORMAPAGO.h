#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class clsGesPresentacion;

// Tells the user with which payment method a declaration will be filed. Accept
// stores the bank data through the main program's bank-data object; change
// opens the change dialog and shows its result; cancel stops the filing.
class F_AVISOFORMAPAGO : public QDialog {
    Q_OBJECT
public:
    explicit F_AVISOFORMAPAGO(QWidget* parent = nullptr);

    // True only when an accept whose bank data were stored closed the notice.
    bool booAceptar = false;
    bool booDomiciliacion = false;
    bool booModificado = false;
    QString strEntidad;
    QString strSucursal;
    QString strDC;
    QString strCuenta;
    QString strNif;
    QString strCodigoIBAN;
    bool booCodigoIBAN = false;
    qint32 lngEjercicio = 0;
    QString strPeriodo;
    qint32 lngContador = 0;
    QString strModelo;
    bool booNoCambiarFP = false;
    clsGesPresentacion* objGesPresentacion = nullptr;

    QString strIdioma() const;
    // Loads the notice and shows it modally through the dialog layer.
    void Mostrar();
    void Form_Load();
    void Cmd_Click(int index);
    // The account as the notice shows it.
    QString strCuentaMostrada() const;

private:
    void MEM_PAN();
    bool booGuardar();

    QFrame* m_frame1;
    QLabel* m_lbl[4];
    QLabel* m_image1;
    QPushButton* m_cmd[3];
};
