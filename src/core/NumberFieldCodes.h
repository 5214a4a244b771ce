#pragma once
// The number fields of the project file: a value is stored as a whole-number code of 1 to 3 bytes,
// high byte first: the value in single precision times 10^decimals, plus 10000 when the field is
// signed, rounded half to even. Codes of two bytes stop at 32767. The file writer and the checks
// of what a station may hold share these rules.

#include <cstdint>

namespace nebw {

inline constexpr double kNumberFieldSignedOffset = 10000;

// 10^decimals, exact for the decimals the fields use.
double NumberFieldScale(int decimals);

// The code of a value before any range check (NaN stays NaN, infinities stay infinite).
double NumberFieldCode(float value, int decimals, bool isSigned);

// The value a code stands for, in double precision (the reader rounds it to single precision).
double NumberFieldValue(std::int64_t code, int decimals, bool isSigned);

// The widest code a field of 1, 2 or 3 bytes holds.
std::int64_t HighestNumberFieldCode(int bytes);

}  // namespace nebw
