// P.1812-6 delta-Bullington diffraction: Bullington loss of the actual and of the smooth profile,
// corrected by the spherical-earth loss.

#include <algorithm>
#include <cmath>

#include "core/Numeric.h"
#include "core/P1812.h"

namespace nebw {

namespace {

// Loss of the Bullington point or of the highest ν, with the Bullington correction.
double BullingtonFromNu(double nu, double d) {
    const double luc = nu > -0.78 ? KnifeEdgeLoss(nu) : 0.0;
    return luc + (1 - std::exp(-luc / 6)) * (10 + 0.02 * d);
}

}  // namespace

double ArcCos(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }

double P1812BullingtonLoss(const P1812PathParameters& path, double ap,
                           std::span<const double> heights, double h1, double h2) {
    const int last = path.n - 1;
    const double d = path.d;
    const double curv = 500 / ap;
    const double* invT = path.invT.data();
    const double* invR = path.invR.data();
    const double* span2 = path.span2.data();
    const double* nuScale2 = path.nuScale2.data();
    const double* di = path.di.data();
    const double slope = (h2 - h1) / d;

    // One pass gathers the three maxima the construction may need: the slope from the
    // transmitter (Stim), from the receiver (Srim) and the highest ν over the direct line.
    double stim = kP1812Lowest, srim = kP1812Lowest, nuKey = SignedSquareNu(kP1812Lowest, 1);
    if (heights.empty()) {
        for (int i = 1; i < last; ++i) {
            const double a = curv * span2[i];
            stim = std::max(stim, (a - h1) * invT[i]);
            srim = std::max(srim, (a - h2) * invR[i]);
            nuKey = std::max(nuKey, SignedSquareNu(a - (h1 + slope * di[i]), nuScale2[i]));
        }
    } else {
        const double* g = heights.data();
        for (int i = 1; i < last; ++i) {
            const double a = g[i] + curv * span2[i];
            stim = std::max(stim, (a - h1) * invT[i]);
            srim = std::max(srim, (a - h2) * invR[i]);
            nuKey = std::max(nuKey, SignedSquareNu(a - (h1 + slope * di[i]), nuScale2[i]));
        }
    }

    // Line of sight for the construction: the highest ν over the direct line.
    if (stim < slope) return BullingtonFromNu(NuFromSignedSquare(nuKey), d);

    const double dbp = (h2 - h1 + srim * d) / (stim + srim);
    const double nub = (h1 + stim * dbp - (h1 * (d - dbp) + h2 * dbp) / d) *
                       std::sqrt(0.002 * d / (path.lambda * dbp * (d - dbp)));
    return BullingtonFromNu(nub, d);
}

double P1812FirstTermMedium(double adft, double f, double d, double htsP, double hrsP,
                            double epsr, double sigma, int polarization) {
    const double s = 18 * sigma / f;
    const double kh = 0.036 * std::pow(adft * f, -1.0 / 3) *
                      std::pow((epsr - 1) * (epsr - 1) + s * s, -0.25);
    const double k = polarization == 1 ? kh : kh * std::sqrt(epsr * epsr + s * s);
    const double k2 = k * k, k4 = k2 * k2;
    const double beta = (1 + 1.6 * k2 + 0.67 * k4) / (1 + 4.5 * k2 + 1.53 * k4);
    const double x = 21.88 * beta * std::cbrt(f / (adft * adft)) * d;
    const double yFactor = 0.9575 * beta * std::cbrt(f * f / adft);
    const double fx = x >= 1.6 ? 11 + 10 * Log10(x) - 17.6 * x
                               : -20 * Log10(x) - 5.6488 * std::pow(x, 1.425);
    const double gFloor = 2 + 20 * Log10(k);
    const auto g = [&](double y) {
        const double b = beta * y;
        const double gy = b > 2 ? 17.6 * std::sqrt(b - 1.1) - 5 * Log10(b - 1.1) - 8
                                : 20 * Log10(b + 0.1 * b * b * b);
        return std::max(gy, gFloor);
    };
    return -fx - g(yFactor * htsP) - g(yFactor * hrsP);
}

double P1812FirstTermLoss(const P1812PathParameters& path, double adft, int polarization) {
    const double land = P1812FirstTermMedium(adft, path.f, path.d, path.htsP, path.hrsP, 22, 0.003,
                                             polarization);
    const double sea = P1812FirstTermMedium(adft, path.f, path.d, path.htsP, path.hrsP, 80, 5,
                                            polarization);
    return path.omega * sea + (1 - path.omega) * land;
}

double P1812SphericalEarthLoss(const P1812PathParameters& path, double ap, int polarization) {
    const double d = path.d;
    const double ht = path.htsP, hr = path.hrsP;
    const double dlos = std::sqrt(2 * ap) * (std::sqrt(0.001 * ht) + std::sqrt(0.001 * hr));
    if (d > dlos) return P1812FirstTermLoss(path, ap, polarization);
    // Here d <= dlos, which with d > 0 means ht + hr > 0.
    const double c = (ht - hr) / (ht + hr);
    const double mc = 250 * d * d / (ap * (ht + hr));
    const double b = 2 * std::sqrt((mc + 1) / (3 * mc)) *
                     std::cos(kPi / 3 + ArcCos(1.5 * c * std::sqrt(3 * mc / std::pow(mc + 1, 3))) / 3);
    const double dse1 = d * (1 + b) / 2;
    const double dse2 = d - dse1;
    const double hse = ((ht - 500 * dse1 * dse1 / ap) * dse2 + (hr - 500 * dse2 * dse2 / ap) * dse1) / d;
    const double hreq = 17.456 * std::sqrt(dse1 * dse2 * path.lambda / d);
    if (hse > hreq) return 0;
    const double root = std::sqrt(ht) + std::sqrt(hr);
    const double aem = 500 * (d / root) * (d / root);
    const double ldft = P1812FirstTermLoss(path, aem, polarization);
    return ldft < 0 ? 0 : (1 - hse / hreq) * ldft;
}

P1812DiffractionTerms P1812DiffractionLoss(const P1812PathParameters& path, double ap,
                                           int polarization) {
    P1812DiffractionTerms t;
    t.Lbulla = P1812BullingtonLoss(path, ap, path.gi, path.hts, path.hrs);
    t.Lbulls = P1812BullingtonLoss(path, ap, {}, path.htsP, path.hrsP);
    t.Ldsph = P1812SphericalEarthLoss(path, ap, polarization);
    t.Ld = t.Lbulla + std::max(t.Ldsph - t.Lbulls, 0.0);
    return t;
}

}  // namespace nebw
