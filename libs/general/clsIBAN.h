#pragma once

#include <QString>

// Works out and checks the check digits of an international bank account number
// (ISO 13616, ISO 7064 MOD 97-10) and checks a Spanish IBAN as a whole: "ES",
// two check digits and the twenty digits of a Spanish account. Members are in
// the published interface order.
class clsIBAN {
public:
    clsIBAN() = default;

    // Full check of a Spanish IBAN: "ES", 24 characters once blanks are removed,
    // a correct twenty-digit account and correct IBAN check digits.
    bool booValidarCCC_IBAN(const QString& p_strCodigoIBAN) const;
    // Check of the IBAN check digits only, for any country.
    bool booValidar(const QString& p_strCodigoIBAN) const;
    // The first group ("ES" and the two check digits) of a Spanish account.
    // p_strDC4 is written only when the answer is true.
    bool booCalcularDC4_Spain(const QString& p_strCuenta, QString& p_strDC4) const;
    // The first group for any two-letter country code and account.
    bool booCalcularDC4(const QString& p_strCodigoPais, const QString& p_strCuenta,
                        QString& p_strDC4) const;

private:
    static QString letterNumber(QChar c);
    bool booDivisionGrande(QString dividend, qint32 divisor, qint32& remainder) const;
};
