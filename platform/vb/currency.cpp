#include "platform/vb/currency.h"

#include "platform/vb/decimalnumber.h"
#include "platform/vb/error.h"
#include "platform/vb/regional.h"

#include <cmath>

namespace vb {

namespace {

[[noreturn]] void overflow() { throw Error::standard(err::Overflow); }

qint64 checked(__int128 value) {
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min()) overflow();
    return qint64(value);
}

// Exact quotient rounded half to even.
__int128 divideHalfEven(__int128 numerator, __int128 denominator) {
    if (denominator == 0) throw Error::standard(err::DivisionByZero);
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 q = numerator / denominator;
    __int128 r = numerator % denominator;
    __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > denominator || (twice == denominator && (q % 2 != 0))) q += r < 0 ? -1 : 1;
    return q;
}

}  // namespace

Currency Currency::fromWhole(qint64 whole) { return fromRaw(checked(__int128(whole) * Scale)); }

// The general conversion: the double's 15 significant digits (what VB takes
// of a double) rounded half to even at the fourth decimal.
Currency Currency::fromDouble(double value) {
    if (!std::isfinite(value)) overflow();
    // Most doubles handed to a Currency are the nearest double to an amount of
    // at most 15 digits with four decimals (one read from the database, one
    // made by toDouble). Such an amount is exactly what the 15 digits give back
    // (15 digits survive the trip to a double and back), and then nothing is
    // left to round: it is taken without writing the digits out.
    const double scaled = value * double(Scale);
    if (std::fabs(scaled) < 1e15) {
        const qint64 candidate = std::llround(scaled);
        if (double(candidate) / double(Scale) == value) return fromRaw(candidate);
    }
    detail::DecimalNumber d = detail::DecimalNumber::fromDouble(value);
    d.roundAt(4, Rounding::HalfEven);
    qint64 raw = 0;
    if (!d.toInteger(raw, 4)) overflow();
    return fromRaw(raw);
}

// Read digit by digit: the whole digits and four decimals make the count of
// ten-thousandths, the fifth decimal and whether any digit after it is not
// zero decide the rounding (half to even), and a count past the range fails.
bool Currency::fromInvariantString(const QString& text, Currency& result) {
    QStringView t = QStringView(text).trimmed();
    const bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+')) t = t.mid(1);
    const qsizetype dot = t.indexOf(u'.');
    const QStringView whole = dot < 0 ? t : t.left(dot);
    const QStringView fraction = dot < 0 ? QStringView() : t.mid(dot + 1);
    if (whole.isEmpty() && fraction.isEmpty()) return false;
    // Far past the range: kept only as "too big" while the rest is checked.
    using Count = unsigned __int128;
    constexpr Count tooBig = Count(1) << 100;
    Count count = 0;
    for (QChar c : whole) {
        if (c < u'0' || c > u'9') return false;
        if (count < tooBig) count = count * 10 + unsigned(c.unicode() - u'0');
    }
    char firstDropped = '0';
    bool restNonZero = false;
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        const QChar c = fraction[i];
        if (c < u'0' || c > u'9') return false;
        if (i < 4) {
            if (count < tooBig) count = count * 10 + unsigned(c.unicode() - u'0');
        } else if (i == 4) {
            firstDropped = char(c.unicode());
        } else if (c != u'0') {
            restNonZero = true;
        }
    }
    for (qsizetype i = fraction.size(); i < 4; ++i)
        if (count < tooBig) count *= 10;
    if (count >= tooBig) return false;
    const bool up = firstDropped > '5' || (firstDropped == '5' && (restNonZero || count % 2 != 0));
    if (up) ++count;
    const Count limit = Count(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (count > limit) return false;
    result = fromRaw(negative ? qint64(quint64(0) - quint64(count)) : qint64(count));
    return true;
}

QString Currency::toInvariantString() const {
    if (m_raw == 0) return QStringLiteral("0");
    const bool negative = m_raw < 0;
    // The unsigned magnitude, so that the lowest count has one too.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    quint64 whole = magnitude / quint64(Scale);
    quint64 fraction = magnitude % quint64(Scale);
    char16_t text[32];
    char16_t* end = text + 32;
    char16_t* p = end;
    if (fraction != 0) {
        int places = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (int i = 0; i < places; ++i) {
            *--p = char16_t(u'0' + fraction % 10);
            fraction /= 10;
        }
        *--p = u'.';
    }
    do {
        *--p = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative) *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

QString Currency::toString() const {
    QString text = toInvariantString();
    // A whole amount is written without a separator: the settings are not asked.
    if (m_raw % Scale == 0) return text;
    return text.replace(QLatin1Char('.'), regional().decimal);
}

Currency Currency::rounded(int decimals, Rounding rule) const {
    if (decimals >= 4) return *this;
    // Rounding at up to 10^14 the unit rounded to (in ten-thousandths) fits
    // an unsigned count: the rounding is done on the count's quotient and
    // remainder by that unit.
    if (decimals >= -14) {
        quint64 unit = 1;
        for (int i = decimals; i < 4; ++i) unit *= 10;
        const bool negative = m_raw < 0;
        const quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
        quint64 units = magnitude / unit;
        const quint64 rest = magnitude % unit;
        const quint64 half = unit / 2;
        bool up = false;
        switch (rule) {
        case Rounding::Truncate: break;
        case Rounding::HalfAwayFromZero: up = rest >= half; break;
        case Rounding::HalfUp: up = rest > half || (rest == half && !negative); break;
        case Rounding::HalfEven: up = rest > half || (rest == half && units % 2 != 0); break;
        }
        if (up) ++units;
        const unsigned __int128 result = (unsigned __int128)units * unit;
        const unsigned __int128 limit =
            (unsigned __int128)std::numeric_limits<qint64>::max() + (negative ? 1 : 0);
        if (result > limit) overflow();
        return fromRaw(negative ? qint64(quint64(0) - quint64(result)) : qint64(result));
    }
    detail::DecimalNumber d = detail::DecimalNumber::fromInteger(m_raw, 4);
    d.roundAt(decimals, rule);
    qint64 raw = 0;
    if (!d.toInteger(raw, 4)) overflow();
    return fromRaw(raw);
}

Currency Currency::operator-() const { return fromRaw(checked(-__int128(m_raw))); }

Currency& Currency::operator+=(Currency other) {
    m_raw = checked(__int128(m_raw) + other.m_raw);
    return *this;
}

Currency& Currency::operator-=(Currency other) {
    m_raw = checked(__int128(m_raw) - other.m_raw);
    return *this;
}

Currency& Currency::operator*=(Currency other) {
    m_raw = checked(divideHalfEven(__int128(m_raw) * other.m_raw, Scale));
    return *this;
}

Currency& Currency::operator/=(Currency other) {
    if (other.m_raw == 0) throw Error::standard(err::DivisionByZero);
    m_raw = checked(divideHalfEven(__int128(m_raw) * Scale, other.m_raw));
    return *this;
}

Currency operator*(Currency a, qint64 b) { return Currency::fromRaw(checked(__int128(a.raw()) * b)); }

Currency operator*(Currency a, double b) { return Currency::fromDouble(a.toDouble() * b); }

Currency operator/(Currency a, qint64 b) {
    if (b == 0) throw Error::standard(err::DivisionByZero);
    return Currency::fromRaw(checked(divideHalfEven(__int128(a.raw()), b)));
}

}  // namespace vb
