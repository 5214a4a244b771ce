#pragma once
// Knife-edge diffraction loss J(v) in dB (the ITU-R P.526 approximation), shared by the path
// analysis and the ITU-R propagation models. Meant for v > -0.78; callers apply that threshold.

#include "core/Numeric.h"

#include <cmath>

namespace nebw {

inline double KnifeEdgeJ(double v) {
    const double x = v - 0.1;
    return 6.9 + 20 * Log10(std::sqrt(x * x + 1) + x);
}

}  // namespace nebw
