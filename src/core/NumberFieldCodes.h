#pragma once
// The number fields of the project file: a value is stored as a whole-number code of 1 to 3 bytes,
// high byte first: the value in single precision times 10^decimals, plus 10000 when the field is
// signed, rounded half to even. Codes of two bytes stop at 32767. The file writer and the checks
// of what a station may hold share these rules.

#include "core/Numeric.h"

#include <cstdint>

namespace nebw {

inline constexpr double kNumberFieldSignedOffset = 10000;

// 10^decimals, exact for the decimals the fields use.
inline double NumberFieldScale(int decimals) {
    double p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    return p;
}

// The code of a value before any range check (NaN stays NaN, infinities stay infinite).
inline double NumberFieldCode(float value, int decimals, bool isSigned) {
    return RoundHalfEven(static_cast<double>(value) * NumberFieldScale(decimals) +
                         (isSigned ? kNumberFieldSignedOffset : 0));
}

// The value a code stands for, in double precision (the reader rounds it to single precision).
double NumberFieldValue(std::int64_t code, int decimals, bool isSigned);

// The widest code a field of 1, 2 or 3 bytes holds.
inline std::int64_t HighestNumberFieldCode(int bytes) { return bytes == 1 ? 0xFF : bytes == 2 ? 0x7FFF : 0xFFFFFF; }

}  // namespace nebw
