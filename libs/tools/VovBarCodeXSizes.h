#pragma once
// Integer arithmetic of the barcode control: every size is a 16-bit integer, a
// result out of range is VB's overflow error and a fraction rounds half to even.

#include "platform/vb/error.h"

#include <cmath>
#include <QtGlobal>

namespace vovsizes {

inline qint16 i16(long long value) {
    if (value < -32768 || value > 32767) throw vb::Error::standard(vb::err::Overflow);
    return static_cast<qint16>(value);
}

inline qint16 i16(double value) {
    const double r = std::nearbyint(value);  // the default rounding mode is half to even
    if (!(r >= -32768.0 && r <= 32767.0)) throw vb::Error::standard(vb::err::Overflow);
    return static_cast<qint16>(r);
}

inline qint16 i16(int value) { return i16(static_cast<long long>(value)); }

// Products and sums that overflow at each step, as 16-bit VB arithmetic does.
inline qint16 mul(qint16 a, qint16 b) { return i16(static_cast<long long>(a) * b); }
inline qint16 add(qint16 a, qint16 b) { return i16(static_cast<long long>(a) + b); }

}  // namespace vovsizes
