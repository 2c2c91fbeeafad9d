/*
 * Formats numbers, amounts, dates, texts and variants by a VB pattern. The pattern is first read
 * into an unchanging Parsed record, which the Format functions take from a small store per thread
 * and a FormatPattern object holds for itself and its copies. The type of the value then picks a
 * routine, and the routines hand over to one another: a text that reads as a date or a number is
 * formatted as one, a number under a date pattern becomes a date, and a date under a number
 * pattern becomes a number. Regional settings are read at each call, so a stored pattern follows
 * later changes to the separators.
 */
#include "platform/vb/format.h"

#include "platform/vb/conversion.h"
#include "platform/vb/dates.h"
#include "platform/vb/error.h"
#include "platform/vb/formatdetail.h"
#include "platform/vb/regional.h"
#include "platform/vb/variant.h"

#include <array>

namespace vb {

namespace detail {

// Quotes and backslashes stay in the sections, because whoever reads a section still needs them to
// tell literals from placeholders. There is at least one section, even for an empty pattern, and a
// final ";" adds an empty one.
QStringList splitSections(const QString& pattern) {
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        // The escaped character is copied together with its backslash, so that "\;" does not split
        // and an escaped quote does not open a quoted stretch.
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

// Only a bare 0 or # counts: one inside quotes or after a backslash is literal text.
bool isNumberPattern(const QString& pattern) {
    const QString bare = bareLetters(pattern);
    return bare.contains(QLatin1Char('0')) || bare.contains(QLatin1Char('#'));
}

// A digit placeholder outweighs date letters. The test looks at single letters, so names such as
// "Fixed" (it has a d) or "Currency" (it has a c) also pass; callers have to check for named
// formats before trusting this answer.
bool isDatePattern(const QString& pattern) {
    if (isNumberPattern(pattern)) return false;
    const QString bare = bareLetters(pattern);
    for (QChar c : bare)
        if (QStringLiteral("dmyhnswqc").contains(c)) return true;
    return bare.contains(QLatin1String("ttttt"));
}

// Lays the text out over the @ and & placeholders. With "@@@@@" the text "abc" gets two blanks in
// front; with "@@@" the text "abcde" puts "abc" in the first place, then "d" and "e", so nothing
// is lost. A place left without a character shows a blank for @ and nothing for &.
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
    // With no placeholder, a pattern made only of case marks returns the converted text (">" turns
    // "abc" into "ABC"), and any other pattern returns its own literal text.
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

// All that can be learned from a pattern before a value is known. It is shared as a pointer to
// const, so nothing may change after construction. The order of the fields matters: named is used
// to initialise number, and datePattern to initialise dateLike, and members are initialised in the
// order they are declared.
struct FormatPattern::Parsed {
    explicit Parsed(const QString& text);

    QString pattern;
    bool empty;
    QString named;  // the pattern a named number format stands for, or ""
    bool generalNumber;
    bool yesNo;
    bool datePattern;
    bool numberPattern;
    bool dateLike;  // date tokens, or a name ending in " date" or " time"
    detail::NumberPattern number;    // of the named pattern when there is one
    detail::NumberPattern sections;  // of the pattern itself (a Null's fourth section)
};

namespace {

using detail::DecimalNumber;
using Parsed = FormatPattern::Parsed;

QString spanishYesNo(bool value, const QString& pattern) {
    const QString p = pattern.toLower();
    if (p == QLatin1String("yes/no")) return value ? QStringLiteral("Sí") : QStringLiteral("No");
    if (p == QLatin1String("on/off")) return value ? QStringLiteral("Activado") : QStringLiteral("Desactivado");
    // This is the "True/False" case, the one remaining name isYesNoName accepts; its words come
    // from the regional settings, unlike the fixed ones above.
    return value ? regional().trueText : regional().falseText;
}

// VB's named number formats, as patterns.
QString namedNumberPattern(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("fixed")) return QStringLiteral("0.00");
    if (n == QLatin1String("standard")) return QStringLiteral("#,##0.00");
    if (n == QLatin1String("percent")) return QStringLiteral("0.00%");
    if (n == QLatin1String("scientific")) return QStringLiteral("0.00E+00");
    // The euro sign is a quoted literal, so it stays the same whatever the regional currency
    // symbol is; the separators still follow the settings.
    if (n == QLatin1String("currency")) return QStringLiteral("#,##0.00 \"€\"");
    // An empty result means that the name is not a named number format, which is how Parsed::named
    // is tested.
    return QString();
}

bool isYesNoName(const QString& name) {
    const QString n = name.toLower();
    return n == QLatin1String("yes/no") || n == QLatin1String("true/false") || n == QLatin1String("on/off");
}

// Sets known to tell whether the name was recognised, so that the caller need not guess from the
// text returned. Short date and long time follow the regional settings; the other patterns are
// fixed here.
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

QString formatWith(const detail::NumberPattern& pattern, const DecimalNumber& d) {
    const RegionalSettings r = regional();
    return pattern.format(d, r.decimal, r.thousands);
}

// The order of the tests matters: the number names, "General Number" and the yes/no names all
// contain date letters and so are dateLike too. They must be dealt with before the dateLike
// branch, or "Fixed" would be formatted as a date. d and asDouble are the same value, as digits
// for the patterns and as a double for CStr and dates.
QString numberWithPattern(const DecimalNumber& d, double asDouble, const Parsed& p) {
    if (p.empty) return QString();  // the caller gives CStr
    if (!p.named.isEmpty()) return formatWith(p.number, d);
    if (p.generalNumber) return CStr(asDouble);
    if (p.yesNo) return spanishYesNo(!d.isZero(), p.pattern);
    if (p.dateLike) {
        bool known = false;
        QDateTime dt = fromDateNumber(asDouble);
        QString out = namedDate(dt, p.pattern, known);
        return known ? out : detail::formatDate(dt, p.pattern);
    }
    return formatWith(p.number, d);
}

QString formatDouble(double value, const Parsed& p) {
    if (p.empty) return CStr(value);
    return numberWithPattern(DecimalNumber::fromDouble(value), value, p);
}

QString formatCurrency(Currency value, const Parsed& p) {
    if (p.empty) return value.toString();
    // The raw value counts ten-thousandths, so a scale of 4 gives its exact digits without passing
    // through a double.
    return numberWithPattern(DecimalNumber::fromInteger(value.raw(), 4), value.toDouble(), p);
}

QString dateWithPattern(const QDateTime& v, const Parsed& p) {
    if (p.empty) return detail::generalDate(v);
    bool known = false;
    // Names are tried first; only then may a number pattern turn the date into its date number, so
    // that "0.00" shows a date as a number.
    QString named = namedDate(v, p.pattern, known);
    if (known) return named;
    if (p.numberPattern || !p.named.isEmpty()) return formatDouble(toDateNumber(v), p);
    return detail::formatDate(v, p.pattern);
}

// The count of ten-thousandths of a plain number text ("-1234,5": an optional
// "-", at most eleven whole digits, the regional decimal separator and one to
// four decimals), when the text is one. Such a text is what the general road
// reads as a Currency holding it exactly (its double is the text's own), so
// the count formats as that road would format it.
bool plainAmount(const QString& text, const RegionalSettings& r, qint64& raw) {
    const qsizetype n = text.size();
    // Eighteen characters hold at most eighteen digits, so count stays below 10^18 and cannot
    // overflow a qint64 in the loops below, before the digits are checked.
    if (n == 0 || n > 18) return false;
    if (r.decimal != QLatin1Char(',') && r.decimal != QLatin1Char('.')) return false;
    // Settings that would make a separator ambiguous leave the text to the general road.
    if (r.thousands == r.decimal || r.thousands == QLatin1Char('-') || r.thousands.isDigit()) return false;
    if (!r.currencySymbol.isEmpty() && text.startsWith(r.currencySymbol)) return false;
    const QChar* c = text.constData();
    qsizetype i = 0;
    const bool negative = c[0] == QLatin1Char('-');
    if (negative) ++i;
    qint64 count = 0;
    int whole = 0;
    for (; i < n && c[i] >= QLatin1Char('0') && c[i] <= QLatin1Char('9'); ++i, ++whole)
        count = count * 10 + (c[i].unicode() - u'0');
    if (whole == 0 || whole > 11) return false;
    int places = 0;
    if (i < n) {
        // Any other character here, a thousands separator included, means that the text is not
        // plain: with "," as the decimal, "1.234" is turned down.
        if (c[i] != r.decimal) return false;
        for (++i; i < n && c[i] >= QLatin1Char('0') && c[i] <= QLatin1Char('9'); ++i, ++places)
            count = count * 10 + (c[i].unicode() - u'0');
        if (i < n || places == 0 || places > 4) return false;
    }
    // Pads to four decimals: "-1234,5" has count 12345 and one place, so three more zeros make
    // 12345000 and raw becomes -12345000.
    for (int k = places; k < 4; ++k) count *= 10;
    raw = negative ? -count : count;
    return true;
}

// Tries the readings in order: a date when the pattern has date letters, then the quick road for
// plain amounts, then any regional number, and last the text placeholders.
QString formatText(const QString& value, const Parsed& p) {
    if (p.empty) return value;
    if (p.datePattern && IsDate(value)) return dateWithPattern(CDate(value), p);
    if (!p.datePattern) {
        qint64 raw = 0;
        if (plainAmount(value, regional(), raw)) return formatCurrency(Currency::fromRaw(raw), p);
    }
    double number = 0;
    if (parseRegionalNumber(value, number)) {
        Currency exact;
        // Keep every digit of a text such as "1234,56785" where a Currency holds it.
        QString invariant = value.trimmed();
        // The thousands separators must go before the decimal one is replaced. In "1.234,5" the
        // other order would also remove the new point.
        invariant.remove(regional().thousands).replace(regional().decimal, QLatin1Char('.'));
        // The Currency is used only when it equals the number parsed; a text with more decimals
        // than it can hold falls back to the double.
        if (Currency::fromInvariantString(invariant, exact) && exact.toDouble() == number)
            return formatCurrency(exact, p);
        return formatDouble(number, p);
    }
    if (p.datePattern || p.numberPattern) return value;  // VB leaves such text alone
    return detail::formatText(value, p.pattern);
}

QString formatVariant(const QVariant& value, const Parsed& p) {
    if (IsNull(value)) {
        const RegionalSettings r = regional();
        // Uses the sections of the pattern as written, not those of the number format a name
        // stands for.
        return p.sections.formatNull(r.decimal, r.thousands);
    }
    if (IsEmpty(value)) return QString();
    switch (VarType(value)) {
    case vbString: return formatText(value.toString(), p);
    case vbDate: return dateWithPattern(CDate(value), p);
    case vbCurrency: return formatCurrency(value.value<Currency>(), p);
    case vbBoolean:
        if (p.empty) return CStr(value);
        if (p.yesNo) return spanishYesNo(value.toBool(), p.pattern);
        // VB's True is -1, so "0" shows it as "-1".
        return formatDouble(value.toBool() ? -1.0 : 0.0, p);
    case vbInteger:
    case vbLong:
    case vbLongLong:
    case vbByte:
        if (p.empty) return CStr(value);
        // Takes the digits from the integer itself, since a double read to 15 significant digits
        // would lose the end of a long one.
        return numberWithPattern(DecimalNumber::fromInteger(value.toLongLong()), value.toDouble(), p);
    case vbSingle:
    case vbDouble: return formatDouble(value.toDouble(), p);
    default: throw Error::standard(err::TypeMismatch);
    }
}

// The patterns read last on this thread: most callers format many values with
// one or two literal patterns, and reading a pattern costs more than using it.
std::shared_ptr<const Parsed> parsedPattern(const QString& pattern) {
    // The slots are refilled in turn, so the ninth different pattern replaces the one read first,
    // however often that one is used. Being per thread they need no lock, and the shared pointer
    // returned keeps a record alive even if its slot is refilled. Patterns match by exact text, so
    // "fixed" and "Fixed" take two slots.
    constexpr int kKept = 8;
    thread_local std::array<std::shared_ptr<const Parsed>, kKept> kept;
    thread_local int next = 0;
    for (const auto& p : kept)
        if (p && p->pattern == pattern) return p;
    auto parsed = std::make_shared<const Parsed>(pattern);
    kept[size_t(next)] = parsed;
    next = (next + 1) % kKept;
    return parsed;
}

}  // namespace

FormatPattern::Parsed::Parsed(const QString& text)
    : pattern(text),
      empty(text.isEmpty()),
      named(namedNumberPattern(text)),
      generalNumber(text.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0),
      yesNo(isYesNoName(text)),
      datePattern(detail::isDatePattern(text)),
      numberPattern(detail::isNumberPattern(text)),
      dateLike(datePattern || text.toLower().endsWith(QLatin1String(" date")) ||
               text.toLower().endsWith(QLatin1String(" time"))),
      number(named.isEmpty() ? text : named),
      sections(text) {}

FormatPattern::FormatPattern() : FormatPattern(QString()) {}
// Reads the pattern directly, without the per-thread store, so the object does not depend on what
// other calls have pushed out.
FormatPattern::FormatPattern(const QString& pattern) : m_parsed(std::make_shared<const Parsed>(pattern)) {}
const QString& FormatPattern::pattern() const { return m_parsed->pattern; }
QString FormatPattern::operator()(const QVariant& value) const { return formatVariant(value, *m_parsed); }
QString FormatPattern::operator()(double value) const { return formatDouble(value, *m_parsed); }
QString FormatPattern::operator()(Currency value) const { return formatCurrency(value, *m_parsed); }
QString FormatPattern::operator()(const QDate& value) const { return dateWithPattern(makeDateTime(value), *m_parsed); }
QString FormatPattern::operator()(const QDateTime& value) const { return dateWithPattern(value, *m_parsed); }
QString FormatPattern::operator()(const QString& value) const { return formatText(value, *m_parsed); }

QString Format(double value, const QString& pattern) {
    // Same result as the empty test in formatDouble, but without searching or filling the store.
    if (pattern.isEmpty()) return CStr(value);
    return formatDouble(value, *parsedPattern(pattern));
}

QString Format(Currency value, const QString& pattern) {
    if (pattern.isEmpty()) return value.toString();
    return formatCurrency(value, *parsedPattern(pattern));
}

QString Format(const QDate& value, const QString& pattern) {
    return dateWithPattern(makeDateTime(value), *parsedPattern(pattern));
}

QString Format(const QDateTime& value, const QString& pattern) { return dateWithPattern(value, *parsedPattern(pattern)); }

QString Format(const QString& value, const QString& pattern) {
    if (pattern.isEmpty()) return value;
    return formatText(value, *parsedPattern(pattern));
}

QString Format(const char* value, const QString& pattern) { return Format(QString::fromUtf8(value), pattern); }

QString Format(const QVariant& value, const QString& pattern) { return formatVariant(value, *parsedPattern(pattern)); }

// Builds a pattern and leaves the work to Format: two decimals with grouping and a leading zero
// give "#,##0.00", and parentheses add a second section, "#,##0.00;(#,##0.00)". Without grouping
// it starts as "##0", and with no decimals the point is left out as well.
QString FormatNumber(const QVariant& value, int decimals, bool leadingZero, bool negativeInParentheses,
                     bool groupDigits) {
    // -1 asks for the default of two decimals; anything lower raises error 5.
    if (decimals < -1) throw Error::standard(err::InvalidProcedureCall);
    if (decimals == -1) decimals = 2;
    QString pattern = groupDigits ? QStringLiteral("#,##") : QStringLiteral("##");
    pattern += leadingZero ? QLatin1Char('0') : QLatin1Char('#');
    if (decimals > 0) pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    if (negativeInParentheses) pattern += QStringLiteral(";(") + pattern + QLatin1Char(')');
    return Format(CDbl(value), pattern);
}

}  // namespace vb
