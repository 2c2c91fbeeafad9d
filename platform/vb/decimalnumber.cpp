/*
 * Turns doubles and scaled integers into strings of decimal digits, rounds them digit by digit,
 * and turns them back into text pieces, a double or an integer. Both factories finish with
 * normalise, which strips the zeros at both ends. The other methods count positions from that
 * form, so digits or point changed by hand need it again. Index point + n in digits holds decimal
 * n, counted from 0, and roundAt and fractionDigits both rely on it.
 */
#include "platform/vb/decimalnumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vb::detail {

// Prints the value with the given number of significant digits and collects them: 2.675 prints as
// 2.67500000000000e+00, so digits end as 2675 with point 1. Infinities and NaN give zero, as 0
// does.
DecimalNumber DecimalNumber::fromDouble(double value, int significant) {
    DecimalNumber d;
    if (value == 0 || !std::isfinite(value)) return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, value);
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    d.point = exponent + 1;
    d.normalise();
    return d;
}

DecimalNumber DecimalNumber::fromInteger(qint64 value, int scale) {
    DecimalNumber d;
    if (value == 0) return d;
    d.negative = value < 0;
    // Work on the unsigned magnitude so that the lowest qint64 has one too.
    quint64 magnitude = d.negative ? quint64(0) - quint64(value) : quint64(value);
    d.digits = std::to_string(magnitude);
    // 12345 with scale 4 gets point 1, which is 1.2345; 5 with scale 4 gets point -3, which is
    // 0.0005.
    d.point = int(d.digits.size()) - scale;
    d.normalise();
    return d;
}

void DecimalNumber::normalise() {
    size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        digits.clear();
        point = 0;
        negative = false;
        return;
    }
    digits.erase(0, lead);
    // Each leading zero dropped moves the point by one; trailing zeros carry no position, so
    // dropping them leaves it alone.
    point -= int(lead);
    digits.erase(digits.find_last_not_of('0') + 1);
}

namespace {

bool roundsAway(Rounding rule, bool negative, char first, bool restNonZero, char lastKept) {
    bool aboveHalf = first > '5' || (first == '5' && restNonZero);
    bool exactHalf = first == '5' && !restNonZero;
    switch (rule) {
    case Rounding::Truncate: return false;
    case Rounding::HalfAwayFromZero: return first >= '5';
    // On an exact half -2.5 becomes -2 here but -3 under HalfAwayFromZero, and 2.5 becomes 2 under
    // HalfEven.
    case Rounding::HalfUp: return aboveHalf || (exactHalf && !negative);
    case Rounding::HalfEven: return aboveHalf || (exactHalf && (lastKept - '0') % 2 == 1);
    }
    return false;
}

}  // namespace

void DecimalNumber::roundAt(int decimals, Rounding rule) {
    if (isZero()) return;
    int keep = point + decimals;
    if (keep >= int(digits.size())) return;
    if (keep < 0) {  // below a tenth of the last kept unit: never a half
        digits.clear();
        normalise();
        return;
    }
    char first = digits[size_t(keep)];
    bool rest = digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
    char lastKept = keep > 0 ? digits[size_t(keep) - 1] : '0';
    bool up = roundsAway(rule, negative, first, rest, lastKept);
    digits.resize(size_t(keep));
    if (up) {
        // The carry runs left through nines: 9.995 at two decimals keeps 999, which turns to 000,
        // gains a leading 1 and point 2, and so reads 10. When keep is 0, as for 0.5 at no
        // decimals, there is no digit to raise and the inserted 1 is the whole result.
        int i = keep - 1;
        while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    bool wasNegative = negative;
    normalise();
    if (!digits.empty()) negative = wasNegative;
}

std::string DecimalNumber::wholeDigits() const {
    if (point <= 0) return "0";
    std::string whole = digits.substr(0, size_t(std::min<int>(point, int(digits.size()))));
    whole.append(size_t(point - int(whole.size())), '0');
    return whole;
}

std::string DecimalNumber::fractionDigits(int n) const {
    std::string out;
    for (int i = 0; i < n; ++i) {
        int index = point + i;
        // Positions outside the stored digits read as 0: 0.0005 has point -3, so four decimals
        // give 0005. Nothing is rounded here.
        out.push_back(index >= 0 && index < int(digits.size()) ? digits[size_t(index)] : '0');
    }
    return out;
}

int DecimalNumber::decimals() const { return std::max(0, int(digits.size()) - point); }

double DecimalNumber::toDouble() const {
    if (isZero()) return 0;
    std::string text = (negative ? "-0." : "0.") + digits + "e" + std::to_string(point);
    return std::strtod(text.c_str(), nullptr);
}

bool DecimalNumber::toInteger(qint64& result, int scale) const {
    if (isZero()) {
        result = 0;
        return true;
    }
    // Digits past this length are dropped without rounding, and no qint64 has more than nineteen.
    int length = point + scale;  // digits of the scaled whole part
    if (length > 19) return false;
    quint64 magnitude = 0;
    for (int i = 0; i < length; ++i) {
        int digit = i < int(digits.size()) ? digits[size_t(i)] - '0' : 0;
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10) return false;
        magnitude = magnitude * 10 + quint64(digit);
    }
    quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                             : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit) return false;
    result = negative ? qint64(quint64(0) - magnitude) : qint64(magnitude);
    return true;
}

}  // namespace vb::detail
