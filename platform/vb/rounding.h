#pragma once

#include <QtGlobal>

namespace vb {

// The rounding rules the system uses, side by side. VB's CLng/CInt/CCur and
// Round round half to even; Format rounds half away from zero.
//   value        -2.5  -1.5  -0.5   0.5   1.5   2.5
//   AwayFromZero  -3    -2    -1     1     2     3
//   HalfUp        -2    -1     0     1     2     3   (half toward +infinity)
//   HalfEven      -2    -2     0     0     2     2   (banker's)
//   Truncate      -2    -1     0     0     1     2   (toward zero, VB's Fix)
enum class Rounding { HalfAwayFromZero, HalfUp, HalfEven, Truncate };

// Rounds to `decimals` places (may be negative: -2 rounds to hundreds).
// A double is rounded as the decimal number it prints as (15 significant
// digits, as VB shows it), so 2.675 is a half and gives 2.68 away from zero,
// where naive binary rounding would give 2.67.
double roundTo(double value, int decimals, Rounding rule);

// VB's Round(value, decimals): half to even. Negative decimals raise error 5.
double Round(double value, int decimals = 0);

// VB's Fix (toward zero) and Int (toward minus infinity).
double Fix(double value);
double Int(double value);

}  // namespace vb
