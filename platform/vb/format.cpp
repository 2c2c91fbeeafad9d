#include "platform/vb/format.h"

#include "platform/vb/conversion.h"
#include "platform/vb/dates.h"
#include "platform/vb/error.h"
#include "platform/vb/formatdetail.h"
#include "platform/vb/regional.h"
#include "platform/vb/variant.h"

namespace vb {

namespace detail {

QStringList splitSections(const QString& pattern) {
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (c == QLatin1Char('\\') && !quoted && i + 1 < pattern.size()) {
            current += c;
            current += pattern[++i];
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

namespace {

// Letters outside quotes and escapes, in lower case.
QString bareLetters(const QString& pattern) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        else if (c == QLatin1Char('\\')) ++i;
        else if (!quoted) out += c.toLower();
    }
    return out;
}

}  // namespace

bool isNumberPattern(const QString& pattern) {
    const QString bare = bareLetters(pattern);
    return bare.contains(QLatin1Char('0')) || bare.contains(QLatin1Char('#'));
}

bool isDatePattern(const QString& pattern) {
    if (isNumberPattern(pattern)) return false;
    const QString bare = bareLetters(pattern);
    for (QChar c : bare)
        if (QStringLiteral("dmyhnswqc").contains(c)) return true;
    return bare.contains(QLatin1String("ttttt"));
}

QString formatText(const QString& value, const QString& pattern) {
    QString text = value;
    QString placeholders;
    bool leftToRight = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('<')) text = text.toLower();
        else if (c == QLatin1Char('>')) text = text.toUpper();
        else if (c == QLatin1Char('!')) leftToRight = true;
    }
    QString layout = pattern;
    layout.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char('!'));
    const qsizetype places = layout.count(QLatin1Char('@')) + layout.count(QLatin1Char('&'));
    if (places == 0) return layout.isEmpty() ? text : layout;
    // Characters go into the placeholders from the right (from the left with
    // "!"); what does not fit joins the first (with "!", the last) one.
    QStringList fill(places);
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < places; ++k) {
        if (leftToRight) {
            if (k < n) fill[k] = k == places - 1 ? text.mid(k) : QString(text[k]);
        } else {
            qsizetype fromRight = places - 1 - k;  // 0 for the last placeholder
            qsizetype at = n - 1 - fromRight;
            if (at >= 0) fill[k] = k == 0 ? text.left(at + 1) : QString(text[at]);
        }
    }
    QString out;
    int k = 0;
    for (QChar c : layout) {
        if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            out += fill[k].isEmpty() && c == QLatin1Char('@') ? QStringLiteral(" ") : fill[k];
            ++k;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace detail

namespace {

using detail::DecimalNumber;

QString spanishYesNo(bool value, const QString& pattern) {
    const QString p = pattern.toLower();
    if (p == QLatin1String("yes/no")) return value ? QStringLiteral("Sí") : QStringLiteral("No");
    if (p == QLatin1String("on/off")) return value ? QStringLiteral("Activado") : QStringLiteral("Desactivado");
    return value ? regional().trueText : regional().falseText;
}

// VB's named number formats, as patterns.
QString namedNumberPattern(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("fixed")) return QStringLiteral("0.00");
    if (n == QLatin1String("standard")) return QStringLiteral("#,##0.00");
    if (n == QLatin1String("percent")) return QStringLiteral("0.00%");
    if (n == QLatin1String("scientific")) return QStringLiteral("0.00E+00");
    if (n == QLatin1String("currency")) return QStringLiteral("#,##0.00 \"€\"");
    return QString();
}

bool isYesNoName(const QString& name) {
    const QString n = name.toLower();
    return n == QLatin1String("yes/no") || n == QLatin1String("true/false") || n == QLatin1String("on/off");
}

QString namedDate(const QDateTime& v, const QString& name, bool& known) {
    const QString n = name.toLower();
    const RegionalSettings r = regional();
    known = true;
    if (n == QLatin1String("general date")) return detail::generalDate(v);
    if (n == QLatin1String("long date")) return detail::formatDate(v, QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy"));
    if (n == QLatin1String("medium date")) return detail::formatDate(v, QStringLiteral("dd-mmm-yy"));
    if (n == QLatin1String("short date")) return v.date().toString(r.shortDate);
    if (n == QLatin1String("long time")) return v.time().toString(r.longTime);
    if (n == QLatin1String("medium time")) return detail::formatDate(v, QStringLiteral("hh:nn AMPM"));
    if (n == QLatin1String("short time")) return detail::formatDate(v, QStringLiteral("hh:nn"));
    known = false;
    return QString();
}

QString numberWithPattern(const DecimalNumber& d, double asDouble, const QString& pattern) {
    if (pattern.isEmpty()) return QString();  // the caller gives CStr
    const QString named = namedNumberPattern(pattern);
    if (!named.isEmpty()) return detail::formatNumber(d, named);
    if (pattern.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0) return CStr(asDouble);
    if (isYesNoName(pattern)) return spanishYesNo(!d.isZero(), pattern);
    bool known = false;
    if (detail::isDatePattern(pattern) || pattern.toLower().endsWith(QLatin1String(" date")) ||
        pattern.toLower().endsWith(QLatin1String(" time"))) {
        QDateTime dt = fromDateNumber(asDouble);
        QString out = namedDate(dt, pattern, known);
        return known ? out : detail::formatDate(dt, pattern);
    }
    return detail::formatNumber(d, pattern);
}

QString dateWithPattern(const QDateTime& v, const QString& pattern) {
    if (pattern.isEmpty()) return detail::generalDate(v);
    bool known = false;
    QString named = namedDate(v, pattern, known);
    if (known) return named;
    if (detail::isNumberPattern(pattern) || !namedNumberPattern(pattern).isEmpty())
        return Format(toDateNumber(v), pattern);
    return detail::formatDate(v, pattern);
}

QString nullWithPattern(const QString& pattern) {
    const QStringList sections = detail::splitSections(pattern);
    return sections.size() >= 4 ? detail::formatNumberSection(DecimalNumber(), sections[3]) : QString();
}

}  // namespace

QString Format(double value, const QString& pattern) {
    if (pattern.isEmpty()) return CStr(value);
    return numberWithPattern(DecimalNumber::fromDouble(value), value, pattern);
}

QString Format(Currency value, const QString& pattern) {
    if (pattern.isEmpty()) return value.toString();
    return numberWithPattern(DecimalNumber::fromInteger(value.raw(), 4), value.toDouble(), pattern);
}

QString Format(const QDate& value, const QString& pattern) { return dateWithPattern(makeDateTime(value), pattern); }

QString Format(const QDateTime& value, const QString& pattern) { return dateWithPattern(value, pattern); }

QString Format(const QString& value, const QString& pattern) {
    if (pattern.isEmpty()) return value;
    const bool datePattern = detail::isDatePattern(pattern);
    if (datePattern && IsDate(value)) return dateWithPattern(CDate(value), pattern);
    double number = 0;
    if (parseRegionalNumber(value, number)) {
        Currency exact;
        // Keep every digit of a text such as "1234,56785" where a Currency holds it.
        QString invariant = value.trimmed();
        invariant.remove(regional().thousands).replace(regional().decimal, QLatin1Char('.'));
        if (Currency::fromInvariantString(invariant, exact) && exact.toDouble() == number)
            return Format(exact, pattern);
        return Format(number, pattern);
    }
    if (datePattern || detail::isNumberPattern(pattern)) return value;  // VB leaves such text alone
    return detail::formatText(value, pattern);
}

QString Format(const char* value, const QString& pattern) { return Format(QString::fromUtf8(value), pattern); }

QString Format(const QVariant& value, const QString& pattern) {
    if (IsNull(value)) return nullWithPattern(pattern);
    if (IsEmpty(value)) return QString();
    switch (VarType(value)) {
    case vbString: return Format(value.toString(), pattern);
    case vbDate: return Format(CDate(value), pattern);
    case vbCurrency: return Format(value.value<Currency>(), pattern);
    case vbBoolean:
        if (pattern.isEmpty()) return CStr(value);
        if (isYesNoName(pattern)) return spanishYesNo(value.toBool(), pattern);
        return Format(value.toBool() ? -1.0 : 0.0, pattern);
    case vbInteger:
    case vbLong:
    case vbLongLong:
    case vbByte:
        if (pattern.isEmpty()) return CStr(value);
        return numberWithPattern(DecimalNumber::fromInteger(value.toLongLong()), value.toDouble(), pattern);
    case vbSingle:
    case vbDouble: return Format(value.toDouble(), pattern);
    default: throw Error::standard(err::TypeMismatch);
    }
}

QString FormatNumber(const QVariant& value, int decimals, bool leadingZero, bool negativeInParentheses,
                     bool groupDigits) {
    if (decimals < -1) throw Error::standard(err::InvalidProcedureCall);
    if (decimals == -1) decimals = 2;
    QString pattern = groupDigits ? QStringLiteral("#,##") : QStringLiteral("##");
    pattern += leadingZero ? QLatin1Char('0') : QLatin1Char('#');
    if (decimals > 0) pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    if (negativeInParentheses) pattern += QStringLiteral(";(") + pattern + QLatin1Char(')');
    return Format(CDbl(value), pattern);
}

}  // namespace vb
