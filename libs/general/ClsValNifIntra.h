#pragma once

#include <QString>

// Checks the form of the VAT number of a trader registered in another member
// state of the European Union: for each known country code, the lengths the
// number may have and whether it must be all digits. No check digit is worked
// out; Spain is not among the codes. Members are in the published interface order.
class ClsValNifIntra {
public:
    bool booValidarNifIntracomunitario() const;
    void strCodPais(const QString& v) { m_strCodPais = v; }
    QString strCodPais() const { return m_strCodPais; }
    void strNifIntraComunitario(const QString& v) { m_strNifIntraComunitario = v; }
    QString strNifIntraComunitario() const { return m_strNifIntraComunitario; }

private:
    QString m_strCodPais = QStringLiteral("DK");
    QString m_strNifIntraComunitario;
};
