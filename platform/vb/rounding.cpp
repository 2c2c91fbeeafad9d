/*
 * Rounds doubles through their decimal form: Round checks the places and hands over to roundTo,
 * while Fix and Int cut the binary value directly.
 */
#include "platform/vb/rounding.h"

#include "platform/vb/decimalnumber.h"
#include "platform/vb/error.h"

#include <cmath>

namespace vb {

double roundTo(double value, int decimals, Rounding rule) {
    // NaN and the infinities have no digits to round.
    if (!std::isfinite(value)) return value;
    detail::DecimalNumber d = detail::DecimalNumber::fromDouble(value);
    d.roundAt(decimals, rule);
    return d.toDouble();
}

double Round(double value, int decimals) {
    if (decimals < 0) throw Error::standard(err::InvalidProcedureCall);
    return roundTo(value, decimals, Rounding::HalfEven);
}

double Fix(double value) { return std::trunc(value); }

double Int(double value) { return std::floor(value); }

}  // namespace vb
