/*
 * Converts Variants, doubles and Currency amounts between VB's numeric, Boolean and text forms,
 * raising VB's numbered errors when a value doesn't fit. Two readers of numeric text share
 * parseRadix and readPlainNumber: Val takes a leading number with a decimal point, while
 * parseRegionalNumber takes its separators from regional() and wants the whole text used up. The
 * integer conversions meet in wholeOf, which handles exact types itself and sends the rest through
 * CDbl and wholeInRange. Going the other way, invariantDouble writes a double with a point, and
 * CStr then swaps in the regional separator. Settings are fetched again on each call, so nothing
 * is cached here.
 */
#include "platform/vb/conversion.h"

#include "platform/vb/collection.h"
#include "platform/vb/dates.h"
#include "platform/vb/decimalnumber.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/vb/regional.h"
#include "platform/vb/variant.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vb {

namespace {

// Marked noreturn so that value-returning functions such as CDbl and CStr can end with a raise and
// no dummy return.
[[noreturn]] void raise(long number) { throw Error::standard(number); }

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// ASCII digits only, unlike QChar::isDigit, which accepts digits of other scripts. joinNumber
// relies on this: its text must survive toLatin1 and be readable by strtod.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int digitValue(QChar c) {
    char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    // Larger than either base, so any other character ends the digit loop in parseRadix.
    return 99;
}

// "&H1F", "&O17": VB reads four hex digits or fewer as a 16-bit Integer and up
// to eight as a 32-bit Long, so "&HFFFF" is -1.
bool parseRadix(const QString& s, qsizetype& pos, double& result) {
    // Every return of false leaves pos where it was, so the caller can try readPlainNumber from
    // the same place.
    if (pos + 1 >= s.size() || s[pos] != QLatin1Char('&')) return false;
    QChar kind = s[pos + 1].toUpper();
    int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (base == 0) return false;
    qsizetype i = pos + 2;
    quint64 value = 0;
    int count = 0;
    for (; i < s.size(); ++i) {
        int digit = digitValue(s[i]);
        if (digit >= base) break;
        value = value * quint64(base) + quint64(digit);
        if (++count > 22) raise(err::Overflow);
    }
    pos = i;
    // Hex is sized by how many digits were written, leading zeros included, octal by its value.
    // "&O177777" is 65535, which fits 16 bits and becomes -1; "&HFFFFFFFF" has eight digits, goes
    // through 32 bits and is -1 as well.
    if (base == 16 ? count <= 4 : value <= 0xFFFF)
        result = qint16(quint16(value));
    else if (value <= 0xFFFFFFFFull)
        result = qint32(quint32(value));
    else
        raise(err::Overflow);
    return true;
}

double finiteOrOverflow(double value) {
    if (!std::isfinite(value)) raise(err::Overflow);
    return value;
}

// The parts of a number in text: digits before and after the decimal point and
// the exponent, joined as C reads them.
double joinNumber(bool negative, const QString& whole, const QString& fraction, const QString& exponent) {
    // A missing whole part is written as 0, so ".5" is handed on as "0.5".
    QString text = (negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
    if (!exponent.isEmpty()) text += QLatin1Char('e') + exponent;
    // An exponent too large, as in "1e999", comes back from strtod as infinity and is raised as
    // error 6. Val lets that error out; parseRegionalNumber turns it into false.
    return finiteOrOverflow(std::strtod(text.toLatin1().constData(), nullptr));
}

// Reads "[+-]digits[.digits][E[+-]digits]" from s at pos; the caller has
// removed what VB skips. Returns false when no digit was read.
bool readPlainNumber(const QString& s, qsizetype& pos, QChar decimal, QChar thousands, double& result) {
    // Works on a copy of the position; pos moves only once a number has been read.
    qsizetype i = pos;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) negative = s[i++] == QLatin1Char('-');
    QString whole, fraction, exponent;
    // A thousands separator is dropped anywhere after the first digit, with no check that groups
    // have three digits. A null QChar means there is no such separator.
    for (; i < s.size(); ++i) {
        if (isDigit(s[i]))
            whole += s[i];
        else if (!thousands.isNull() && s[i] == thousands && !whole.isEmpty())
            continue;
        else
            break;
    }
    if (i < s.size() && s[i] == decimal)
        for (++i; i < s.size() && isDigit(s[i]); ++i) fraction += s[i];
    // A sign or a decimal separator alone is not a number, but "5." and ".5" both are.
    if (whole.isEmpty() && fraction.isEmpty()) return false;
    if (i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
        // Looks ahead with j and commits only if a digit follows. For "12e+" i stays on the "e",
        // so Val gives 12 and parseRegionalNumber rejects the text for what is left over.
        qsizetype j = i + 1;
        QString e;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) e += s[j++];
        qsizetype digitsFrom = j;
        for (; j < s.size() && isDigit(s[j]); ++j) e += s[j];
        if (j > digitsFrom) {
            exponent = e;
            i = j;
        }
    }
    pos = i;
    result = joinNumber(negative, whole, fraction, exponent);
    return true;
}

// A double rounded half to even to a whole number within [low, high].
qint64 wholeInRange(double value, qint64 low, qint64 high) {
    if (!std::isfinite(value)) raise(err::Overflow);
    // A whole number of at most 15 digits (a count read from the database)
    // is its own 15-digit form with nothing to round: taken as it is.
    if (std::fabs(value) < 1e15 && std::trunc(value) == value) {
        // Below 1e15 a double holds whole numbers exactly, so the cast loses nothing; the range
        // test is still needed for the narrower types.
        const qint64 whole = qint64(value);
        if (whole < low || whole > high) raise(err::Overflow);
        return whole;
    }
    detail::DecimalNumber d = detail::DecimalNumber::fromDouble(value);
    d.roundAt(0, Rounding::HalfEven);
    qint64 whole = 0;
    // A count that toInteger can't deliver is reported as the same overflow as one outside the
    // caller's range.
    if (!d.toInteger(whole) || whole < low || whole > high) raise(err::Overflow);
    return whole;
}

// VB shows a Double with 15 significant digits and a Single with 7.
QString invariantDouble(double value, int significant = 15) {
    // Also catches negative zero, which "%G" would write as "-0".
    if (value == 0) return QStringLiteral("0");
    // A value that is a whole number of ten-thousandths of fewer than 15
    // digits (every amount) is what its 15 digits give back, so those digits
    // are written straight from the count.
    const double scaled = value * 10000.0;
    if (significant == 15 && std::fabs(scaled) < 1e15) {
        const qint64 count = std::llround(scaled);
        // Dividing back proves that the count stands for this very double. 0.00001 rounds to a
        // count of 0, fails here and is left to "%G".
        if (count != 0 && double(count) / 10000.0 == value) {
            const quint64 magnitude = quint64(count < 0 ? -count : count);
            // Filled from the back, because the digits come off lowest first; p ends up on the
            // first character. A sign, the whole digits, a point and four decimals fit well within
            // 24.
            char16_t text[24];
            char16_t* end = text + 24;
            char16_t* p = end;
            // For 0.05 the count is 500: stripping two zeros leaves 5 with places at 2, so the
            // loop writes "5" and then "0", which keeps the zero after the point.
            quint64 fraction = magnitude % 10000;
            if (fraction != 0) {
                int places = 4;
                while (fraction % 10 == 0) {
                    fraction /= 10;
                    --places;
                }
                for (int k = 0; k < places; ++k, fraction /= 10) *--p = char16_t(u'0' + fraction % 10);
                *--p = u'.';
            }
            quint64 whole = magnitude / 10000;
            // Runs at least once, so that 0.05 gets its "0" before the point.
            do {
                *--p = char16_t(u'0' + whole % 10);
                whole /= 10;
            } while (whole != 0);
            if (count < 0) *--p = u'-';
            return QString(reinterpret_cast<const QChar*>(p), end - p);
        }
    }
    char buf[64];
    // "%G" drops trailing zeros and changes to an exponent below 0.0001 or once the digits run
    // out: 0.00001 gives "1E-05".
    std::snprintf(buf, sizeof buf, "%.*G", significant, value);
    return QString::fromLatin1(buf);
}

// Bool is not listed: True has to become -1 in VB, where the integer path would give 1.
bool isIntegerType(int typeId) {
    switch (typeId) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char: return true;
    default: return false;
    }
}

// Shared by CByte, CInt, CLng and CLngLng, whose casts are sound for numbers because the result
// has been held to low and high here.
qint64 wholeOf(const QVariant& value, qint64 low, qint64 high) {
    if (IsEmpty(value)) return 0;
    if (IsNull(value)) raise(err::InvalidUseOfNull);
    // Returned without the range test, so CByte(True) gets -1 and its cast makes that 255.
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1 : 0;
    if (isIntegerType(value.typeId())) {
        qint64 whole = value.toLongLong();
        // Compared unsigned, since toLongLong would already have wrapped a value above the qint64
        // maximum to a negative one.
        if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(high)) raise(err::Overflow);
        if (whole < low || whole > high) raise(err::Overflow);
        return whole;
    }
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        // Rounds on the stored count without going through a double. 2.5 is 25000 ten-thousandths:
        // two units with exactly half left over, and 2 is even, so it stays 2; the division by
        // Scale then leaves no remainder.
        qint64 whole = value.value<Currency>().rounded(0, Rounding::HalfEven).raw() / Currency::Scale;
        if (whole < low || whole > high) raise(err::Overflow);
        return whole;
    }
    if (value.typeId() == QMetaType::QString) {
        // Plain digits (a year or a counter kept as text) read as the
        // regional reading reads them, without its passes: up to 15 digits a
        // number is whole and exact either way.
        const QString& text = *static_cast<const QString*>(value.constData());
        // Empty text is kept out because it has to reach CDbl and raise error 13, not read as 0.
        // The limit of 15 digits also keeps the sum below within qint64.
        if (!text.isEmpty() && text.size() <= 15 &&
            std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            qint64 whole = 0;
            for (const QChar c : text) whole = whole * 10 + (c.unicode() - u'0');
            if (whole < low || whole > high) raise(err::Overflow);
            return whole;
        }
    }
    return wholeInRange(CDbl(value), low, high);
}

// Skips the currency symbol and the blanks after it.
void skipSymbol(const QString& s, qsizetype& pos, const QString& symbol) {
    // The symbol is optional: when it is absent pos stays put and the caller carries on.
    if (symbol.isEmpty() || !QStringView(s).mid(pos).startsWith(symbol)) return;
    pos += symbol.size();
    while (pos < s.size() && isBlank(s[pos])) ++pos;
}

}  // namespace

// Walks the text once: blanks, an opening parenthesis, the symbol, the number, a trailing sign,
// the symbol again, the closing parenthesis, blanks. result is written only on success.
bool parseRegionalNumber(const QString& text, double& result) {
    const RegionalSettings r = regional();
    QString s = text;
    qsizetype pos = 0;
    while (pos < s.size() && isBlank(s[pos])) ++pos;
    bool parenthesised = pos < s.size() && s[pos] == QLatin1Char('(');
    if (parenthesised) ++pos;
    skipSymbol(s, pos, r.currencySymbol);
    double value = 0;
    bool ok = false;
    // Both readers raise on overflow; catching it here lets IsNumeric answer False instead of
    // failing.
    try {
        ok = parseRadix(s, pos, value) || readPlainNumber(s, pos, r.decimal, r.thousands, value);
    } catch (const Error&) {
        return false;
    }
    if (!ok) return false;
    while (pos < s.size() && isBlank(s[pos])) ++pos;
    // VB also takes a trailing sign ("5-") and parentheses for negatives.
    if (!parenthesised && pos < s.size() && (s[pos] == QLatin1Char('-') || s[pos] == QLatin1Char('+'))) {
        if (s[pos] == QLatin1Char('-')) value = -value;
        ++pos;
    }
    skipSymbol(s, pos, r.currencySymbol);
    if (parenthesised) {
        // "(5)" is -5, but "(-5)" is refused, as is a parenthesis left open.
        if (pos >= s.size() || s[pos] != QLatin1Char(')') || value < 0) return false;
        value = -value;
        ++pos;
    }
    while (pos < s.size() && isBlank(s[pos])) ++pos;
    // Anything left over makes the text no number: "12abc" fails here although Val reads it as 12.
    if (pos != s.size()) return false;
    result = value;
    return true;
}

double Val(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s += c;
    qsizetype pos = 0;
    double value = 0;
    if (parseRadix(s, pos, value)) return value;
    pos = 0;
    // No thousands separator is passed, so a comma ends the number and "1,234" gives 1. What
    // follows the number is ignored.
    return readPlainNumber(s, pos, QLatin1Char('.'), QChar(), value) ? value : 0.0;
}

double Val(const QVariant& value) {
    if (IsNull(value)) raise(err::InvalidUseOfNull);
    if (IsEmpty(value)) return 0;
    if (value.typeId() == QMetaType::QString) return Val(value.toString());
    // CStr writes the regional separator, which Val on text would stop at: under the Spanish
    // settings 1234.5 comes as "1234,5" and is turned back into "1234.5".
    return Val(CStr(value).replace(regional().decimal, QLatin1Char('.')));
}

qint32 CLng(const QVariant& value) {
    return qint32(wholeOf(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}
qint32 CLng(double value) { return CLng(QVariant(value)); }
// toVariant keeps the Currency type, so wholeOf rounds the exact amount and not a double.
qint32 CLng(Currency value) { return CLng(toVariant(value)); }

qint16 CInt(const QVariant& value) {
    return qint16(wholeOf(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}
qint16 CInt(double value) { return CInt(QVariant(value)); }
qint16 CInt(Currency value) { return CInt(toVariant(value)); }

qint64 CLngLng(const QVariant& value) {
    return wholeOf(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

quint8 CByte(const QVariant& value) { return quint8(wholeOf(value, 0, 255)); }

double CDbl(const QVariant& value) {
    if (IsEmpty(value)) return 0;
    if (IsNull(value)) raise(err::InvalidUseOfNull);
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? -1 : 0;
    case QMetaType::QString:
    case QMetaType::QChar: {
        double result = 0;
        if (!parseRegionalNumber(value.toString(), result)) raise(err::TypeMismatch);
        return result;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return toDateNumber(CDate(value));
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    default: break;
    }
    // Currency is not a built-in Qt type and has no constant for a case label, so it is compared
    // by metatype after the switch.
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().toDouble();
    if (isIntegerType(value.typeId())) return value.toDouble();
    raise(err::TypeMismatch);
}
double CDbl(Currency value) { return value.toDouble(); }

Currency CCur(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>();
    // Whole numbers go straight to a count, without passing through a double. An unsigned 64-bit
    // value could wrap in toLongLong, so it takes the double route below.
    if (isIntegerType(value.typeId()) && value.typeId() != QMetaType::ULongLong)
        return Currency::fromWhole(value.toLongLong());
    return Currency::fromDouble(CDbl(value));
}
Currency CCur(double value) { return Currency::fromDouble(value); }

bool CBool(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const RegionalSettings r = regional();
        QString t = value.toString().trimmed();
        // The English words are accepted next to the regional ones. Text that matches none of them
        // falls through to CDbl: "0" is False, "2" is True and "abc" raises 13.
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t.compare(r.trueText, Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
            t.compare(r.falseText, Qt::CaseInsensitive) == 0)
            return false;
    }
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    return CDbl(value) != 0;
}

QString CStr(const QVariant& value) {
    if (IsEmpty(value)) return QString();
    if (IsNull(value)) raise(err::InvalidUseOfNull);
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::QChar: return QString(value.toChar());
    case QMetaType::Bool: return CStr(value.toBool());
    case QMetaType::Double: return CStr(value.toDouble());
    case QMetaType::Float:
        // Seven digits hide the noise of widening: 0.1 held as a Float is about 0.100000001490116
        // as a double, yet comes out as "0.1".
        return invariantDouble(value.toDouble(), 7).replace(QLatin1Char('.'), regional().decimal);
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return Format(CDate(value), QString());
    default: break;
    }
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().toString();
    if (isIntegerType(value.typeId())) return value.toString();
    // Tested before canConvert, so an object raises 13 even if its type could be converted to
    // text.
    if (IsObject(value)) raise(err::TypeMismatch);
    if (value.canConvert<QString>()) return value.toString();
    raise(err::TypeMismatch);
}

QString CStr(double value) { return invariantDouble(value).replace(QLatin1Char('.'), regional().decimal); }
QString CStr(int value) { return QString::number(value); }
QString CStr(qint64 value) { return QString::number(value); }
QString CStr(long value) { return QString::number(value); }
QString CStr(Currency value) { return value.toString(); }
QString CStr(bool value) { return value ? regional().trueText : regional().falseText; }
QString CStr(const QString& value) { return value; }
// Without this overload a string literal would pick CStr(bool), because pointer to bool is a
// standard conversion and beats the one to QString.
QString CStr(const char* value) { return QString::fromUtf8(value); }

QString Str(double value) {
    QString text = invariantDouble(value);
    // The blank stands where a minus would be, so zero gets one too: Str(0) is " 0".
    return value < 0 ? text : QLatin1Char(' ') + text;
}

QString Hex(qint64 value) {
    // Negatives that fit a Long are cut to 32 bits; lower ones keep all 64, so Hex(-2147483649) is
    // "FFFFFFFF7FFFFFFF".
    quint64 bits = value < 0 && value >= std::numeric_limits<qint32>::min() ? quint32(value) : quint64(value);
    return QString::number(bits, 16).toUpper();
}

QString Oct(qint64 value) {
    // The same split as in Hex: Oct(-1) is "37777777777", 32 one bits.
    quint64 bits = value < 0 && value >= std::numeric_limits<qint32>::min() ? quint32(value) : quint64(value);
    return QString::number(bits, 8);
}

bool IsNumeric(const QVariant& value) {
    if (IsEmpty(value)) return true;
    // Null answers False here, where the conversions raise error 94.
    if (IsNull(value)) return false;
    if (value.typeId() == QMetaType::QString) {
        double ignored = 0;
        return parseRegionalNumber(value.toString(), ignored);
    }
    return IsNumberType(value);
}

QVariant valueOr(const QVariant& value, const QVariant& fallback) {
    // Zero, False and text of no length are values in their own right and are returned as they
    // are.
    return IsNull(value) || IsEmpty(value) ? fallback : value;
}

}  // namespace vb
