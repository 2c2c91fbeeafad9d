#include "libs/general/clsValBanco.h"

#include "libs/general/valsupport.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"

#include <algorithm>

namespace vs = general::valsupport;

namespace {

// Weight n is 2 to the power n - 1, modulo 11.
constexpr int kPesos[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};

// A text that reads as a number is written with at least `width` digits (the
// number format "0000"); any other text is kept as it is. The class shows no
// message: a text the format cannot take is kept too.
QString formatted(const QString& text, int width) {
    // Plain digits, as an account's parts usually come, are such a number
    // already: its zeros in front are taken off and put back up to the width.
    // (Up to 15 digits a number keeps every one of them.)
    if (!text.isEmpty() && text.size() <= 15 && vs::allDigits(text)) {
        qsizetype cero = 0;
        while (cero < text.size() && text[cero] == u'0') ++cero;
        const qsizetype cifras = text.size() - cero;
        if (cifras >= width) return cero == 0 ? text : text.mid(cero);
        QString r(width - cifras, u'0');
        r += QStringView(text).mid(cero);
        return r;
    }
    try {
        if (!vb::IsNumeric(text)) return text;
        return vb::Format(text, QString(width, u'0'));
    } catch (const vb::Error&) {
        return text;
    }
}

int weightedSum(QStringView digits, int positions, int firstWeight) {
    int sum = 0;
    for (int p = 0; p < positions; ++p) {
        const int d = (p < digits.size() && vs::isDigit(digits[p])) ? digits[p].digitValue() : 0;
        sum += d * kPesos[firstWeight + p];
    }
    return sum;
}

int checkDigit(int sum) {
    const int d = 11 - sum % 11;
    return d == 10 ? 1 : d == 11 ? 0 : d;
}

bool exactDigits(const QString& text, int width) {
    return text.size() == width && vs::allDigits(text);
}

// A text of digits that stands for zero: every digit a zero.
bool onlyZeros(const QString& digits) {
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
}

}  // namespace

void clsValBanco::strEntidad(const QString& v) { m_strEntidad = formatted(v, 4); }
void clsValBanco::strSucursal(const QString& v) { m_strSucursal = formatted(v, 4); }
void clsValBanco::strDC(const QString& v) { m_strDC = formatted(v, 2); }
void clsValBanco::strCuenta(const QString& v) { m_strCuenta = formatted(v, 10); }

QString clsValBanco::strCalcularDC(const QString& entidad, const QString& sucursal,
                                   const QString& cuenta) {
    const int first = checkDigit(weightedSum(entidad + sucursal, 8, 2));
    const int second = checkDigit(weightedSum(cuenta, 10, 0));
    return QString::number(first) + QString::number(second);
}

bool clsValBanco::booValidar() const {
    // Only a code of exactly 4, 4, 2 and 10 digits is an account: a letter is not a
    // zero, and a longer part would shift digits out of the check.
    if (!exactDigits(m_strEntidad, 4) || !exactDigits(m_strSucursal, 4) ||
        !exactDigits(m_strDC, 2) || !exactDigits(m_strCuenta, 10))
        return false;
    if (onlyZeros(m_strEntidad) || onlyZeros(m_strCuenta)) return false;
    // strCalcularDC's digits, worked out on the parts in place: bank and
    // branch are four digits each, so the branch's weights follow the bank's.
    const int first = checkDigit(weightedSum(m_strEntidad, 4, 2) + weightedSum(m_strSucursal, 4, 6));
    const int second = checkDigit(weightedSum(m_strCuenta, 10, 0));
    return m_strDC[0] == QChar(u'0' + first) && m_strDC[1] == QChar(u'0' + second);
}
