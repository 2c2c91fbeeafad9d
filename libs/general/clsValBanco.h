#pragma once

#include <QString>

// Checks the two check digits of a Spanish bank account code of twenty digits:
// bank (4), branch (4), check digits (2) and account number (10). The caller
// sets the four parts and asks booValidar; no reason is given for a false
// answer and no message is shown. Members are in the published interface order;
// properties are a getter and a setter of the same name.
class clsValBanco {
public:
    clsValBanco() = default;

    void strEntidad(const QString& v);
    void strSucursal(const QString& v);
    void strDC(const QString& v);
    void strCuenta(const QString& v);
    QString strEntidad() const { return m_strEntidad; }
    QString strSucursal() const { return m_strSucursal; }
    QString strDC() const { return m_strDC; }
    QString strCuenta() const { return m_strCuenta; }
    bool booValidar() const;

    // The two check digits ("00" to "99") that bank, branch and account call for.
    // Positions that hold no digit count as 0.
    static QString strCalcularDC(const QString& entidad, const QString& sucursal,
                                 const QString& cuenta);

private:
    QString m_strEntidad = QStringLiteral("0000");
    QString m_strSucursal = QStringLiteral("0000");
    QString m_strDC = QStringLiteral("00");
    QString m_strCuenta = QStringLiteral("0000000000");
};
