/*
 * Parses a text from left to right into sign, integer digits, separator and decimals. Analizar
 * passes a position from readSign to readInteger and on to readDecimals, and stops at the first
 * step that reports a wrong character. Only finish marks the outcome correct, and the getters test
 * that mark, so parts gathered before a failure are not handed out. Numbers too large for a double
 * are raised as an overflow, which ends as error 100.
 */
#include "libs/general/clsValNumero.h"

#include "libs/general/valsupport.h"
#include "platform/vb/error.h"

#include <cmath>
#include <limits>

namespace vs = general::valsupport;

namespace {

constexpr qsizetype kNotFound = -1;

// Positions and counters are 16-bit, as the users of this class expect them.
constexpr qsizetype kLongestText = std::numeric_limits<qint16>::max() - 1;

[[noreturn]] void overflow() {
    throw vb::Error(vb::err::Overflow, QStringLiteral("Desbordamiento"));
}

// No digits count as 0, which lets "5," and "+,5" through; a run of digits beyond the range of a
// double converts to infinity and is raised as an overflow.
double valueOfDigits(const QString& digits) {
    if (digits.isEmpty()) return 0;
    const double v = digits.toDouble();
    if (!std::isfinite(v)) overflow();
    return v;
}

}  // namespace

clsValNumero::clsValNumero() = default;

void clsValNumero::strValor(const QString& valor) {
    vs::trapFailure(QStringLiteral("Let_strValor"), [&] {
        m_objValidacion.strValor(valor);
        if (m_objValidacion.booValor_Iniciado() && m_objValidacion.booValor_Cambiado()) {
            // The reading steps add to counters and append to strings, so they must start from an
            // empty result.
            m = Resultado();
            Analizar();
            m_objValidacion.booValor_Cambiado(false);
        }
    }, [this](long) { m_objValidacion.intError(100); });
}

void clsValNumero::strSeparadores_Decimales_Validos(const QString& v) {
    if (v == m_strSeparadores_Decimales_Validos) return;
    m_strSeparadores_Decimales_Validos = v;
    if (m_objValidacion.booValor_Iniciado()) {
        // The text itself is unchanged, so without this mark clsValidacion would keep the old
        // outcome and the new separators would not be applied.
        m_objValidacion.booValor_Cambiado(true);
        strValor(m_objValidacion.strValor());
    }
}

bool clsValNumero::Analizar() {
    return vs::trapFailure(QStringLiteral("Analizar"), [&] {
        const QString s = m_objValidacion.strValor();
        if (s.size() > kLongestText) overflow();
        m.booPositivo = true;
        m.booNegativo = false;
        qsizetype pos = readSign(s);
        if (pos != kNotFound) pos = readInteger(s, pos);
        if (pos == kNotFound || !readDecimals(s, pos)) return;
        finish();
    }, [this](long) {
        m_objValidacion.booFormato_Correcto(false);
        m_objValidacion.intError(100);
    });
}

qsizetype clsValNumero::readSign(const QString& s) {
    // The text is not empty here, because strValor analyses only an initiated value. A leading
    // blank counts as a sign and leaves the number positive.
    const QChar c = s[0];
    if (vs::isDigit(c)) return 0;
    if (c != u'+' && c != u'-' && c != u' ') {
        m_objValidacion.intError(1);
        return kNotFound;
    }
    m.booTiene_Signo = true;
    m.strSigno = c;
    if (c == u'-') {
        m.booPositivo = false;
        m.booNegativo = true;
    }
    return 1;
}

// Reads the integer part; gives the position where the decimals begin (past the
// separator, or the end of the text), or kNotFound on a wrong character.
qsizetype clsValNumero::readInteger(const QString& s, qsizetype pos) {
    // Zeros are left out only before the first other digit: "007,50" gives two leading zeros, the
    // integer part "7" and the decimals "50", while "100" keeps both its zeros.
    bool significant = false;
    for (; pos < s.size(); ++pos) {
        const QChar c = s[pos];
        if (!vs::isDigit(c)) {
            // An empty list of separators accepts whatever character is not a digit.
            if (!m_strSeparadores_Decimales_Validos.isEmpty() &&
                !m_strSeparadores_Decimales_Validos.contains(c)) {
                m_objValidacion.intError(2);
                return kNotFound;
            }
            m.booEs_Decimal = true;
            m.strSeparador_Decimal = c;
            ++pos;
            break;
        }
        if (c != u'0') significant = true;
        if (c == u'0' && !significant) {
            ++m.intNum_Ceros_Izquierda;
        } else {
            ++m.intNum_Enteros;
            m.strValor_Entero += c;
        }
    }
    if (m.intNum_Ceros_Izquierda > 0 && m.intNum_Enteros == 0) {
        // Zeros alone: one of them is the integer part.
        m.strValor_Entero = QStringLiteral("0");
        m.intNum_Enteros = 1;
        --m.intNum_Ceros_Izquierda;
    }
    m.dblValor_Entero = valueOfDigits(m.strValor_Entero);
    return pos;
}

// A second separator is an error, so with the default separators "1.234,5" fails with number 3:
// the point has already begun the decimals.
bool clsValNumero::readDecimals(const QString& s, qsizetype pos) {
    for (; pos < s.size(); ++pos) {
        if (!vs::isDigit(s[pos])) {
            m_objValidacion.intError(3);
            return false;
        }
        ++m.intNum_Decimales;
        m.strValor_Decimal += s[pos];
    }
    m.dblValor_Decimal = valueOfDigits(m.strValor_Decimal);
    return true;
}

void clsValNumero::finish() {
    m.booEs_Cero = m.dblValor_Entero == 0 && m.dblValor_Decimal == 0;
    // The count includes zeros at the front of the decimals: "-12,05" gives 12 and 5 with two
    // decimals, so 12 + 5 / 100, negated to -12.05.
    const double scale = std::pow(10.0, m.intNum_Decimales);
    if (!std::isfinite(scale)) overflow();
    m.dblValor_Numerico = m.dblValor_Entero + m.dblValor_Decimal / scale;
    if (m.booNegativo) m.dblValor_Numerico = -m.dblValor_Numerico;
    m_objValidacion.booFormato_Correcto(true);
    m_objValidacion.booValor_Correcto(true);
}

QString clsValNumero::strEntero_con_miles(const std::optional<QString>& p_strSeparador_de_miles) const {
    if (!booFmt_Correcto()) return QString();
    const QString sep = p_strSeparador_de_miles ? p_strSeparador_de_miles->left(1) : QStringLiteral(".");
    const QString digits = m.strValor_Entero;
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains, so 1234567 gives
        // 1.234.567; the test on i keeps one from leading 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}
