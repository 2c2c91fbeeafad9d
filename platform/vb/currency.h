#pragma once

#include "platform/vb/rounding.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <limits>

namespace vb {

// VB's Currency: a signed 64-bit count of ten-thousandths, from
// -922337203685477.5808 to 922337203685477.5807. Arithmetic is exact; a
// result outside the range raises vb::Error 6 (Overflow), a division by zero
// error 11. Conversions from double round half to even, as CCur does.
class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    // A whole amount: Currency(5) is 5.0000.
    constexpr Currency(int whole) : m_raw(qint64(whole) * Scale) {}

    static constexpr Currency fromRaw(qint64 tenThousandths) {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    static Currency fromWhole(qint64 whole);                  // error 6 out of range
    static Currency fromDouble(double value);                  // half to even; error 6
    // Parses "1234.5" / "-0.05" with a decimal point (no grouping); for regional
    // text use vb::CCur. Returns false on anything else.
    static bool fromInvariantString(const QString& text, Currency& result);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    // Digits with a decimal point and no trailing zeros: "1234.5", "-0.05", "0".
    QString toInvariantString() const;
    // VB's CStr: as above with the regional decimal separator.
    QString toString() const;

    Currency rounded(int decimals, Rounding rule = Rounding::HalfEven) const;

    Currency operator-() const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    Currency& operator*=(Currency other);
    Currency& operator/=(Currency other);

    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    // Exact product rounded half to even to four decimals.
    friend Currency operator*(Currency a, Currency b) { return a *= b; }
    friend Currency operator*(Currency a, qint64 b);
    friend Currency operator*(qint64 a, Currency b) { return b * a; }
    friend Currency operator*(Currency a, int b) { return a * qint64(b); }
    friend Currency operator*(int a, Currency b) { return b * qint64(a); }
    // VB multiplies by a Double in floating point and rounds the result half to
    // even when it is stored as Currency; so do we.
    friend Currency operator*(Currency a, double b);
    friend Currency operator*(double a, Currency b) { return b * a; }
    // VB's "/" gives a Double which a Currency variable stores rounded half to
    // even; we divide exactly and round the same way.
    friend Currency operator/(Currency a, Currency b) { return a /= b; }
    friend Currency operator/(Currency a, qint64 b);
    friend Currency operator/(Currency a, int b) { return a / qint64(b); }

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) = default;

private:
    qint64 m_raw = 0;
};

inline constexpr Currency CurrencyMax = Currency::fromRaw(std::numeric_limits<qint64>::max());
inline constexpr Currency CurrencyMin = Currency::fromRaw(std::numeric_limits<qint64>::min());

}  // namespace vb

Q_DECLARE_METATYPE(vb::Currency)
