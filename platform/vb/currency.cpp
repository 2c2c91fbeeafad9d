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

Currency Currency::fromDouble(double value) {
    if (!std::isfinite(value)) overflow();
    detail::DecimalNumber d = detail::DecimalNumber::fromDouble(value);
    d.roundAt(4, Rounding::HalfEven);
    qint64 raw = 0;
    if (!d.toInteger(raw, 4)) overflow();
    return fromRaw(raw);
}

bool Currency::fromInvariantString(const QString& text, Currency& result) {
    QString t = text.trimmed();
    bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    qsizetype dot = t.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && fraction.isEmpty()) return false;
    for (QChar c : whole + fraction)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    detail::DecimalNumber d;
    d.negative = negative;
    d.digits = (whole + fraction).toStdString();
    d.point = int(whole.size());
    d.normalise();
    d.roundAt(4, Rounding::HalfEven);
    qint64 raw = 0;
    if (!d.toInteger(raw, 4)) return false;
    result = fromRaw(raw);
    return true;
}

QString Currency::toInvariantString() const {
    detail::DecimalNumber d = detail::DecimalNumber::fromInteger(m_raw, 4);
    if (d.isZero()) return QStringLiteral("0");
    QString text = QString::fromStdString(d.wholeDigits());
    if (d.decimals() > 0) text += QLatin1Char('.') + QString::fromStdString(d.fractionDigits(d.decimals()));
    return d.negative ? QLatin1Char('-') + text : text;
}

QString Currency::toString() const {
    QString text = toInvariantString();
    return text.replace(QLatin1Char('.'), regional().decimal);
}

Currency Currency::rounded(int decimals, Rounding rule) const {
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
