/*
 * Checks an optional type character, seven digits and a control letter. strValor normalises the
 * text, stores it in the shared validation state and runs checkFormat, then checkValue only if the
 * form holds. checkFormat works out the expected letter, which checkValue compares with the last
 * character.
 */
#include "libs/general/clsValNumFijo.h"

#include "libs/general/valsupport.h"
#include "platform/vb/strings.h"

namespace vs = general::valsupport;

namespace {
const QString kLetters = QStringLiteral("ABCDEFGHYJKLMNXPQRSTUVW");
const QString kPrefix = QStringLiteral("1048");
}  // namespace

// For 1234567 the digits are 10481234567: alternate ones from the first add up to 21, the others
// to 20, so k is 2120 and 2120 % 23 = 4 picks E.
QString clsValNumFijo::strCalcularLetra(const QString& sieteDigitos) {
    const QString digits = kPrefix + sieteDigitos;
    int odd = 0, even = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        (i % 2 == 0 ? odd : even) += digits[i].digitValue();
    // The two sums written side by side, two digits each, read as one number.
    const int k = odd * 100 + even;
    return kLetters.mid(k % 23, 1);
}

QString clsValNumFijo::completed(const QString& v) const {
    if (!m_booAutoFormato || v.isEmpty() || v.size() > 7) return v;
    // 12A becomes 0000012A; 123 becomes 0000123, which checkFormat still rejects for want of a
    // letter.
    if (vs::isDigit(v.front())) return v.rightJustified(vs::isDigit(v.back()) ? 7 : 8, u'0');
    // A value led by its type character is completed after that character, to the
    // type, seven digits and the control letter.
    return v.left(1) + QString(9 - v.size(), u'0') + v.mid(1);
}

void clsValNumFijo::strValor(const QString& valor) {
    m_objValidacion.strValor(completed(vb::Trim(valor).toUpper()));
    if (!m_objValidacion.booValor_Iniciado() || !m_objValidacion.booValor_Cambiado()) return;
    m_strTipo.clear();
    m_strLetraControl.clear();
    if (checkFormat()) checkValue();
    m_objValidacion.booValor_Cambiado(false);
}

bool clsValNumFijo::checkFormat() {
    const QString v = m_objValidacion.strValor();
    const bool typed = !vs::isDigit(v.front());
    const QString rest = v.mid(typed ? 1 : 0);
    if (rest.size() != 8) {
        m_objValidacion.intError(rest.size() > 8 ? 1 : 2);
        return false;
    }
    if (!vs::allDigits(rest.left(7))) {
        m_objValidacion.intError(5);
        return false;
    }
    m_strLetraControl = strCalcularLetra(rest.left(7));
    m_strTipo = typed ? v.left(1) : QString();
    m_objValidacion.booFormato_Correcto(true);
    return true;
}

void clsValNumFijo::checkValue() {
    // A wrong letter leaves the format correct, so strLetraControl still gives the expected one.
    if (m_objValidacion.strValor().right(1) == m_strLetraControl)
        m_objValidacion.booValor_Correcto(true);
}
