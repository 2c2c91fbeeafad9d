/*
 * Works out the check digit from the first eleven characters and compares it with the last one,
 * once the length and the two leading letters have passed.
 */
#include "libs/general/clsValCodISIN.h"

#include "libs/general/valsupport.h"

namespace vs = general::valsupport;

QString clsValCodISIN::strLetraANumero(QChar c) {
    if (!vs::isLetter(c)) return QString();
    // "A" gives "10" and "Z" gives "35", so a letter adds two digits and shifts the doubling.
    return QString::number(c.toUpper().unicode() - u'A' + 10);
}

QString clsValCodISIN::strNumeroControl() const {
    if (!booFmtCorrecto()) return QString();
    QString digits;
    for (QChar c : m_strValor.left(11)) {
        if (vs::isDigit(c))
            digits += c;
        else
            digits += strLetraANumero(c);
    }
    // Luhn: from the last digit back, every other digit doubled, starting with the last.
    int sum = 0;
    bool doubled = true;
    for (qsizetype i = digits.size() - 1; i >= 0; --i, doubled = !doubled) {
        const int product = digits[i].digitValue() * (doubled ? 2 : 1);
        sum += product / 10 + product % 10;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return QString::number((10 - sum % 10) % 10);
}

bool clsValCodISIN::booValCorrecto() const {
    if (!booFmtCorrecto()) return false;
    if (!vs::isLetter(m_strValor[0]) || !vs::isLetter(m_strValor[1])) return false;
    return m_strValor.right(1) == strNumeroControl();
}
