#pragma once
// Small numeric rules shared by every computation of the program.

#include <cmath>
#include <cstdint>

namespace nebw {

// The value of pi the geometry uses for degree/radian conversions (13 decimals, on purpose:
// results are reproduced with this exact constant).
inline constexpr double kPi = 3.14159265358979;

// Base-10 logarithm, 0 for x <= 0 (and for NaN): the propagation formulas rely on this guard.
inline double Log10(double x) { return x > 0 ? std::log10(x) : 0.0; }

// Nearest whole number, an exact half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline double RoundHalfEven(double x) { return std::nearbyint(x); }  // default FE_TONEAREST

// Rounds half to even and converts; out-of-range values saturate.
std::int64_t RoundToInteger(double x);
// 16-bit whole number after half-even rounding; false when outside -32768..32767.
bool RoundToInt16(double x, std::int16_t& out);

// Truncation toward zero (2.7 -> 2, -2.7 -> -2).
inline double Fix(double x) { return std::trunc(x); }
// Largest whole number not above x (-2.5 -> -3).
inline double Int(double x) { return std::floor(x); }

}  // namespace nebw
