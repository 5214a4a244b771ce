/*
 * Rounds doubles half to even, then range-checks them before the integer cast.
 */
#include "core/Numeric.h"

#include <limits>

namespace nebw {

std::int64_t RoundToInteger(double x) {
    double r = RoundHalfEven(x);
    if (std::isnan(r)) return 0;
    // The bound is 2^63, the first double too large to cast.
    if (r >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

bool RoundToInt16(double x, std::int16_t& out) {
    double r = RoundHalfEven(x);
    // Negated so NaN fails too; 32767.5 rounds to 32768, leaving out unchanged.
    if (!(r >= -32768.0 && r <= 32767.0)) return false;
    out = static_cast<std::int16_t>(r);
    return true;
}

}  // namespace nebw
