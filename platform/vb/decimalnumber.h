#pragma once

#include "platform/vb/rounding.h"

#include <QtGlobal>
#include <string>

namespace vb::detail {

// A number as its decimal digits: value = 0.d1d2d3... x 10^point, sign apart.
// The runtime rounds and formats on this form so that what VB shows (15
// significant digits of a double, every digit of a Currency) is what rounds.
struct DecimalNumber {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty means zero
    int point = 0;

    static DecimalNumber fromDouble(double value, int significant = 15);
    static DecimalNumber fromInteger(qint64 value, int scale = 0);  // value x 10^-scale

    bool isZero() const { return digits.empty(); }
    void roundAt(int decimals, Rounding rule);
    // Digits of the whole part ("0" when none) and of the first n decimals.
    std::string wholeDigits() const;
    std::string fractionDigits(int n) const;
    // Decimal places actually present (0 for a whole number).
    int decimals() const;
    double toDouble() const;
    // The whole value as an integer, when it fits (false otherwise).
    bool toInteger(qint64& result, int scale = 0) const;
    // Restores the invariants after digits/point were set by hand.
    void normalise();
};

}  // namespace vb::detail
