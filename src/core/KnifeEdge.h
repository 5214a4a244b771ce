#pragma once
// Knife-edge diffraction loss J(v) in dB (the ITU-R P.526 approximation), shared by the path
// analysis and the ITU-R propagation models. Meant for v > -0.78; callers apply that threshold.

#include "core/Numeric.h"

#include <cmath>

namespace nebw {

inline double KnifeEdgeJ(double v) {
    const double x = v - 0.1;
    // Summed left to right as the formula reads, (root + v) - 0.1, not root + (v - 0.1): the
    // last bit differs for some v.
    return 6.9 + 20 * Log10(std::sqrt(x * x + 1) + v - 0.1);
}

}  // namespace nebw
