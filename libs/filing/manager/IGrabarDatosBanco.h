#pragma once

#include <QString>

// The main program's bank-data writer of one declaration: the payment notice
// fills its values and asks it to store them. The main program implements
// booMEM_BAS; the filing manager only keeps the object.
class IGrabarDatosBanco {
public:
    virtual ~IGrabarDatosBanco() = default;

    QString strNif;
    qint32 lngEjercicio = 0;
    QString strPeriodo;
    qint32 lngContador = 0;
    QString strModelo;
    QString strCuenta;
    QString strDC;
    QString strEntidad;
    QString strSucursal;
    QString strIdioma;
    QString strCodigoIBAN;
    bool booCodigoIBAN = true;

    // Stores the bank data in the user database; true when it was stored.
    virtual bool booMEM_BAS() = 0;
};
