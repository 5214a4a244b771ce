// P.1812-6 beyond-horizon mechanisms: tropospheric scatter and ducting/layer reflection.

#include <algorithm>
#include <cmath>

#include "core/Numeric.h"
#include "core/P1812.h"

namespace nebw {

// Requires p of at most 50: beyond that the log turns negative and its 0.7 power is NaN. At p = 50
// the time term vanishes.
double P1812TroposcatterLoss(double f, double d, double theta, double p, double N0) {
    const double lf2 = Log10(f / 2);
    const double lf = 25 * Log10(f) - 2.5 * lf2 * lf2;
    return 190.1 + lf + 20 * Log10(d) + 0.573 * theta - 0.15 * N0 -
           10.125 * std::pow(Log10(50 / p), 0.7);
}

double P1812TroposcatterLoss(const P1812PathParameters& path, double p, double N0) {
    return P1812TroposcatterLoss(path.f, path.d, path.theta, p, N0);
}

// The quadratic reaches zero at the limit, 45.375 - 68.5 + 23.125 at f = 0.5, so the loss has no
// step there.
double P1812DuctingAlf(double f) { return f < 0.5 ? 45.375 - 137.0 * f + 92.5 * f * f : 0.0; }

double P1812CoastalCoupling(double dc, double dl, double hs, double omega) {
    // Negative, so it lowers the loss: dc = 0 and hs = 50 give -3 dB.
    if (omega >= 0.75 && dc <= dl && dc <= 5)
        return -3 * std::exp(-0.25 * dc * dc) * (1 + std::tanh(0.07 * (50 - hs)));
    return 0;
}

double P1812DuctingLoss(const P1812PathParameters& path, double p, double Act, double Acr) {
    const double f = path.f, d = path.d;
    const double dlt = path.dlt, dlr = path.dlr;
    const double f3 = std::cbrt(f);

    // Site shielding of each terminal by its horizon.
    const auto shielding = [&](double thetaEnd, double dl) {
        // Only the angle beyond 0.1 dl shields; thetaT and thetaR below carry the rest into the
        // angular loss. An angle of 3 with dl = 20 splits into 1 and 2.
        const double t = thetaEnd - 0.1 * dl;
        return t > 0 ? 20 * Log10(1 + 0.361 * t * std::sqrt(f * dl)) + 0.264 * t * f3 : 0.0;
    };
    const double Ast = shielding(path.theta_t, dlt);
    const double Asr = shielding(path.theta_r, dlr);
    const double Af = 102.45 + 20 * Log10(f) + 20 * Log10(dlt + dlr) + P1812DuctingAlf(f) + Ast +
                      Asr + Act + Acr;

    const double gammaD = 5e-5 * path.ae * f3;
    const double thetaT = std::min(path.theta_t, 0.1 * dlt);
    const double thetaR = std::min(path.theta_r, 0.1 * dlr);
    const double thetaP = 1000 * d / path.ae + thetaT + thetaR;

    // Zero, but for rounding, on line-of-sight paths, where both horizons share one point.
    const double dI = std::min(d - dlt - dlr, 40.0);
    const double mu3 = path.hm > 10 ? std::exp(-4.6e-5 * (path.hm - 10) * (43 + 6 * dI)) : 1.0;
    const double tau = P1812Tau(path.dlm);
    const double alpha = std::max(-0.6 - 3.5e-9 * std::pow(d, 3.1) * tau, -3.4);
    // The geometry step caps hst and hsr at the terminal ground, so antennas at or above ground
    // keep both roots real.
    const double root = std::sqrt(path.hte) + std::sqrt(path.hre);
    // alpha is negative, so a base below 1 would give a factor above 1; the cap stops mu2 raising
    // beta.
    const double mu2 = std::min(std::pow(500 * d * d / (path.ae * root * root), alpha), 1.0);
    const double beta = path.beta0 * mu2 * mu3;
    const double lb = Log10(beta);
    const double gamma = 1.076 / std::pow(2.0058 - lb, 1.012) *
                         std::exp(-(9.51 - 4.8 * lb + 0.198 * lb * lb) * 1e-6 * std::pow(d, 1.13));
    // At p = beta the terms cancel, -12 + 0 + 12, leaving Ap = 0.
    const double Ap = -12 + (1.2 + 3.7e-3 * d) * Log10(p / beta) + 12 * std::pow(p / beta, gamma);
    return Af + gammaD * thetaP + Ap;
}

}  // namespace nebw
