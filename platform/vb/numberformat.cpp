// Format of numbers: digit placeholders, grouping, scaling, percent and
// exponents, rounded half away from zero on the decimal value.
#include "platform/vb/formatdetail.h"
#include "platform/vb/regional.h"

#include <memory>
#include <vector>

namespace vb::detail {

// The read form of a section; named (not file-local) because the sections a
// NumberPattern keeps hold it.
enum class NumberKind { Literal, Zero, Hash, Point, Comma, Percent, Exponent };

struct NumberToken {
    NumberKind kind;
    QString text;  // a literal's text, or the exponent's sign ("+"/"-")
};

namespace {

// Adjoining ordinary characters grow one literal token. Quoted and escaped characters become
// literals here too, so a quoted % does not scale the value later.
std::vector<NumberToken> tokenize(const QString& section) {
    std::vector<NumberToken> tokens;
    auto literal = [&](const QString& t) {
        if (!tokens.empty() && tokens.back().kind == NumberKind::Literal)
            tokens.back().text += t;
        else
            tokens.push_back({NumberKind::Literal, t});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        QChar c = section[i];
        if (c == QLatin1Char('"')) {
            qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0) close = section.size();
            literal(section.mid(i + 1, close - i - 1));
            i = close;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < section.size()) literal(QString(section[++i]));
        } else if (c == QLatin1Char('0')) {
            tokens.push_back({NumberKind::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            tokens.push_back({NumberKind::Hash, {}});
        } else if (c == QLatin1Char('.')) {
            tokens.push_back({NumberKind::Point, {}});
        } else if (c == QLatin1Char(',')) {
            tokens.push_back({NumberKind::Comma, {}});
        } else if (c == QLatin1Char('%')) {
            tokens.push_back({NumberKind::Percent, {}});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
                   (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            // The letter is kept with its sign, as in "e-", because renderExponent writes it back
            // in the case it was typed. An E without a sign after it is a literal.
            tokens.push_back({NumberKind::Exponent, QString(c) + section[i + 1]});
            ++i;
        } else {
            literal(QString(c));
        }
    }
    return tokens;
}

bool isDigit(const NumberToken& t) { return t.kind == NumberKind::Zero || t.kind == NumberKind::Hash; }

}  // namespace

// What a section asks for, read once from its tokens.
struct NumberLayout {
    std::vector<NumberToken> tokens;
    size_t pointAt;     // index of the decimal point, or of the end of the integer part
    size_t fractionEnd; // index of the exponent or the end
    bool hasPoint = false;
    bool grouping = false;
    int scaleCommas = 0;
    bool percent = false;
    int fractionPlaces = 0;
    int fractionRequired = 0;  // places up to the last "0"
    int integerRequired = 0;   // "0" placeholders from the first "0" on
    int exponentDigits = 0;
    int integerPlaces = 0;
    bool plain = true;  // only placeholders, commas and the point: the digits are the text
};

namespace {

// Works in passes, as each needs the bounds found before it: the exponent, then the point ahead of
// it, then the placeholders on either side. "#,##0.0#" gives integerPlaces 4, integerRequired 1,
// grouping, fractionPlaces 2 and fractionRequired 1.
NumberLayout analyse(const QString& section) {
    NumberLayout l;
    l.tokens = tokenize(section);
    const auto& t = l.tokens;
    l.fractionEnd = t.size();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].kind == NumberKind::Exponent) {
            l.fractionEnd = i;
            break;
        }
    l.pointAt = l.fractionEnd;
    for (size_t i = 0; i < l.fractionEnd; ++i)
        if (t[i].kind == NumberKind::Point) {
            l.pointAt = i;
            l.hasPoint = true;
            break;
        }
    bool seenDigit = false, seenZero = false;
    for (size_t i = 0; i < l.pointAt; ++i) {
        if (isDigit(t[i])) {
            seenDigit = true;
            ++l.integerPlaces;
            if (t[i].kind == NumberKind::Zero) seenZero = true;
            // Once a zero is seen, a # counts as well: "0##" requires three digits, so 5 gives
            // 005, while "##0" requires one.
            if (seenZero) ++l.integerRequired;
        } else if (t[i].kind == NumberKind::Comma && seenDigit) {
            // A comma with a digit placeholder after it groups; one with none left before the
            // point divides by a thousand. "#,##0,," therefore groups and has scaleCommas 2. A
            // comma before the first placeholder does nothing.
            bool digitFollows = false;
            for (size_t j = i + 1; j < l.pointAt && !digitFollows; ++j) digitFollows = isDigit(t[j]);
            if (digitFollows) l.grouping = true;
            else ++l.scaleCommas;
        }
    }
    int place = 0;
    for (size_t i = l.pointAt + 1; i < l.fractionEnd; ++i)
        if (isDigit(t[i])) {
            ++place;
            if (t[i].kind == NumberKind::Zero) l.fractionRequired = place;
        }
    l.fractionPlaces = place;
    for (size_t i = l.fractionEnd + 1; i < t.size(); ++i)
        if (isDigit(t[i])) ++l.exponentDigits;
    for (const NumberToken& token : t) {
        if (token.kind == NumberKind::Percent) l.percent = true;
        if (token.kind == NumberKind::Literal || token.kind == NumberKind::Percent || token.kind == NumberKind::Exponent) l.plain = false;
    }
    return l;
}

// Counts from the right: a separator goes in where the digits still to come are a multiple of
// three, so 1234567 gets one at i = 1 and i = 4.
QString group(const QString& digits, QChar separator) {
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

// The integer part: literals in place, digits into placeholders from the
// right, every spare digit into the leftmost placeholder.
QString renderInteger(const NumberLayout& l, QString digits, QChar thousands) {
    if (digits.size() < l.integerRequired) digits = QString(l.integerRequired - digits.size(), QLatin1Char('0')) + digits;
    if (l.grouping) digits = group(digits, thousands);
    QString out;
    qsizetype remaining = digits.size();
    int placesLeft = l.integerPlaces;
    // For 12345 in "00-00" the right placeholders take 5 and 4, the dash goes in front, the next
    // takes 3 and the leftmost the remaining 12: 123-45.
    for (size_t i = l.pointAt; i-- > 0;) {
        const NumberToken& t = l.tokens[i];
        if (t.kind == NumberKind::Literal) {
            out.prepend(t.text);
        } else if (t.kind == NumberKind::Percent) {
            out.prepend(QLatin1Char('%'));
        } else if (isDigit(t)) {
            --placesLeft;
            if (l.grouping) {
                // Digits already grouped go in whole at the leftmost placeholder; the other
                // placeholders write nothing, so a literal standing between them comes out after
                // the number.
                if (placesLeft == 0) out.prepend(digits.left(remaining)), remaining = 0;
                continue;
            }
            if (placesLeft == 0) {
                out.prepend(digits.left(remaining));
                remaining = 0;
            } else if (remaining > 0) {
                out.prepend(digits[--remaining]);
            }
        }
    }
    if (l.integerPlaces == 0) out += digits;  // no placeholder: the digits still show
    return out;
}

QString renderFraction(const NumberLayout& l, const std::string& fraction) {
    QString out;
    int place = 0;
    for (size_t i = l.pointAt + 1; i < l.fractionEnd; ++i) {
        const NumberToken& t = l.tokens[i];
        if (t.kind == NumberKind::Literal) out += t.text;
        else if (t.kind == NumberKind::Percent) out += QLatin1Char('%');
        else if (isDigit(t)) {
            if (place < int(fraction.size())) out += QLatin1Char(fraction[size_t(place)]);
            ++place;
        }
    }
    return out;
}

// Needs a layout with an exponent, as fractionEnd must index that token. A negative exponent shows
// its minus under both E+ and E-, any other shows a plus only under E+: 5 gives E+05 for "E+00"
// and E5 for "E-0".
QString renderExponent(const NumberLayout& l, int exponent) {
    QString out;
    const QString& sign = l.tokens[l.fractionEnd].text;
    out += sign[0];
    if (exponent < 0) out += QLatin1Char('-');
    else if (sign[1] == QLatin1Char('+')) out += QLatin1Char('+');
    QString digits = QString::number(std::abs(exponent));
    int minimum = 0;
    bool seenZero = false;
    for (size_t i = l.fractionEnd + 1; i < l.tokens.size(); ++i)
        if (isDigit(l.tokens[i])) {
            if (l.tokens[i].kind == NumberKind::Zero) seenZero = true;
            if (seenZero) ++minimum;
        }
    if (digits.size() < minimum) digits = QString(minimum - digits.size(), QLatin1Char('0')) + digits;
    out += digits;
    for (size_t i = l.fractionEnd + 1; i < l.tokens.size(); ++i)
        if (l.tokens[i].kind == NumberKind::Literal) out += l.tokens[i].text;
    return out;
}

}  // namespace

namespace {

// One section laid out with the given separators, after the sign when one is given.
QString formatLayout(DecimalNumber value, const NumberLayout& l, QChar decimal, QChar thousands, QChar sign = QChar()) {
    value.negative = false;
    // Percent and scaling move the decimal point, and do so before rounding: 0.125 in "0%" becomes
    // 12.5 and then 13%. Rounded first, it would end as 0%.
    if (l.percent && !value.isZero()) value.point += 2;
    if (!value.isZero()) value.point -= 3 * l.scaleCommas;
    int exponent = 0;
    bool scientific = l.fractionEnd < l.tokens.size();
    if (scientific && !value.isZero()) {
        // The mantissa shows as many whole digits as there are integer placeholders, at least one.
        // 12345 has point 5: "0.00E+00" gives exponent 4 and mantissa 1.23, "##0.0E+0" gives
        // exponent 2 and 123.5.
        int lead = std::max(1, l.integerPlaces);
        exponent = value.point - lead;
        value.point = lead;
        value.roundAt(l.fractionPlaces, Rounding::HalfAwayFromZero);
        if (value.point > lead) {  // 9.99 became 10.0
            exponent += value.point - lead;
            value.point = lead;
        }
    } else {
        value.roundAt(l.fractionPlaces, Rounding::HalfAwayFromZero);
    }
    std::string whole = value.point > 0 ? value.wholeDigits() : std::string();
    std::string fraction = value.fractionDigits(l.fractionPlaces);
    // Trailing zeros are cut back only to the last required place: 2.5 keeps 50 in "0.00#" and 5
    // in "0.##". The point is written whatever is left, so 5 in "0.##" ends in the decimal
    // separator.
    int keep = l.fractionPlaces;
    while (keep > l.fractionRequired && fraction[size_t(keep - 1)] == '0') --keep;
    fraction.resize(size_t(keep));
    if (l.plain) {
        // The whole digits (zeros before them up to the required places),
        // grouped when asked, then the point and the decimals: what the
        // placeholders give when nothing else stands between them.
        const qsizetype zeros = qMax<qsizetype>(0, l.integerRequired - qsizetype(whole.size()));
        const qsizetype digits = zeros + qsizetype(whole.size());
        QString out;
        out.reserve(1 + digits + digits / 3 + 1 + qsizetype(fraction.size()));
        if (!sign.isNull()) out += sign;
        // Zeros added in front count as digits for the grouping: 5 in "0,000" has zeros 3 and
        // digits 4, and takes a separator after the first zero.
        for (qsizetype i = 0; i < digits; ++i) {
            if (l.grouping && i > 0 && (digits - i) % 3 == 0) out += thousands;
            out += QLatin1Char(i < zeros ? '0' : whole[size_t(i - zeros)]);
        }
        if (l.hasPoint) out += decimal;
        for (char c : fraction) out += QLatin1Char(c);
        return out;
    }
    QString out = renderInteger(l, QString::fromLatin1(whole.data(), qsizetype(whole.size())), thousands);
    if (l.hasPoint) out += decimal;
    out += renderFraction(l, fraction);
    if (scientific) out += renderExponent(l, exponent);
    // The sign goes before everything, literals included: -5 in the single section "(0)" gives
    // -(5).
    return sign.isNull() ? out : sign + out;
}

}  // namespace

// layouts and blank run in parallel, one entry a section in pattern order. blank is kept apart
// because an empty section still has a layout, one that would print the bare digits.
struct NumberPattern::Sections {
    std::vector<NumberLayout> layouts;
    std::vector<bool> blank;  // a section written empty
};

NumberPattern::NumberPattern(const QString& pattern) {
    auto s = std::make_shared<Sections>();
    for (const QString& section : splitSections(pattern)) {
        s->layouts.push_back(analyse(section));
        s->blank.push_back(section.isEmpty());
    }
    m_sections = std::move(s);
}

// Zero takes the third section and a negative value the second, when written and not blank; the
// second gets no automatic minus, so -2.5 in "0.0;(0.0)" shows only the parentheses. The choice
// looks at the value before scaling and rounding. layouts[0] relies on splitSections returning at
// least one section.
QString NumberPattern::format(const DecimalNumber& value, QChar decimal, QChar thousands) const {
    const Sections& s = *m_sections;
    const bool negative = value.negative && !value.isZero();
    if (value.isZero() && s.layouts.size() >= 3 && !s.blank[2]) return formatLayout(value, s.layouts[2], decimal, thousands);
    if (negative && s.layouts.size() >= 2 && !s.blank[1]) return formatLayout(value, s.layouts[1], decimal, thousands);
    return formatLayout(value, s.layouts[0], decimal, thousands, negative ? QChar(u'-') : QChar());
}

QString NumberPattern::formatNull(QChar decimal, QChar thousands) const {
    const Sections& s = *m_sections;
    // With fewer than four sections the result is a null string; otherwise the fourth is laid out
    // with a default DecimalNumber, so its literals show.
    return s.layouts.size() >= 4 ? formatLayout(DecimalNumber(), s.layouts[3], decimal, thousands) : QString();
}

// No sign is passed on, so -5 and 5 give the same text and a caller that wants the minus must
// write it. One copy of the settings supplies both separators, so they belong together.
QString formatNumberSection(DecimalNumber value, const QString& section) {
    const RegionalSettings r = regional();
    return formatLayout(std::move(value), analyse(section), r.decimal, r.thousands);
}

QString formatNumber(const DecimalNumber& value, const QString& pattern) {
    const RegionalSettings r = regional();
    return NumberPattern(pattern).format(value, r.decimal, r.thousands);
}

}  // namespace vb::detail
