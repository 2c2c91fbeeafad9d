#pragma once

#include <QString>

// Checks an International Securities Identification Number (ISO 6166): twelve
// characters, two letters, nine letters or digits and a check digit worked out
// from the first eleven. It keeps only the text and works everything out on
// each read. Members are in the published interface order.
class clsValCodISIN {
public:
    QString strValor() const { return m_strValor; }
    bool booValCorrecto() const;
    bool booFmtCorrecto() const { return m_strValor.size() == 12; }
    QString strNumeroControl() const;
    void strValor(const QString& v) { m_strValor = v; }

private:
    static QString strLetraANumero(QChar c);

    QString m_strValor;
};
