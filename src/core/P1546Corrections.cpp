// P.1546-6 corrections and shared functions.

#include "core/P1546Corrections.h"

#include <algorithm>
#include <cmath>

#include "core/Geodesy.h"
#include "core/KnifeEdge.h"
#include "core/Numeric.h"

namespace nebw {

namespace {

constexpr double kTroposcatterEarthRadius = 6370;  // km, with k = 4/3
constexpr double kSeaLevelRefractivityTerm = 0.15 * 325;
constexpr double kClutterDistance = 27;  // m, horizontal distance to the clutter edge

}  // namespace

double P1546KnifeEdgeLoss(double nu) { return KnifeEdgeJ(nu); }

// J falls to about 0 dB at the threshold, so switching to 0 there leaves no step. Further down the
// formula would turn negative and act as a gain.
double P1546KnifeEdgeLossAbove(double nu) {
    return nu > kP1546NuThreshold ? KnifeEdgeJ(nu) : 0.0;
}

// Above the floor the result stays below the smaller of the two terms: 100 MHz with both antennas
// at 10 m gives Df 0.389 and Dh 25.9, hence about 0.38 km.
double FresnelClearanceDistance(double f, double h1, double h2) {
    h1 = std::max(h1, 0.0);
    h2 = std::max(h2, 0.0);
    const double Df = 0.0000389 * f * h1 * h2;
    const double Dh = 4.1 * (std::sqrt(h1) + std::sqrt(h2));
    const double sum = Df + Dh;
    // Both heights 0 would be 0/0: the distance is then the floor.
    const double D = sum > 0 ? Df * Dh / sum : 0.0;
    // The interpolations divide by this distance inside a logarithm, so it has to stay above 0.
    return D < 0.001 ? 0.001 : D;
}

double SlantDistance(double ha, double h2, double d, double h0, double hn) {
    const double dh = (ha + h0) - (h2 + hn);
    // The factor 1e-6 turns the squared height difference from m² into km².
    return std::sqrt(d * d + 1e-6 * dh * dh);
}

double SlantDistanceCorrection(double ha, double h2, double d, double h0, double hn) {
    return 20 * Log10(d / SlantDistance(ha, h2, d, h0, hn));
}

double ClearanceAngleNu(double f, double theta) {
    return 0.065 * std::clamp(theta, 0.55, 40.0) * std::sqrt(f);
}

// The lower angle limit makes ν nearly equal to ν', 0.3575 against 0.36 at 100 MHz, so the
// correction starts near 0 for small angles and grows more negative as the angle rises.
double ClearanceAngleCorrection(double f, double theta) {
    const double nuPrime = 0.036 * std::sqrt(f);
    return P1546KnifeEdgeLossAbove(nuPrime) - P1546KnifeEdgeLossAbove(ClearanceAngleNu(f, theta));
}

double TroposcatterAngle(double d, double thetaTx, double thetaRx) {
    // The first term is the angle the path spans at the centre of the enlarged earth, about 0.67°
    // for 100 km. Negative clearance angles reduce it.
    const double thetaS = 180 * d / (kPi * (4.0 / 3.0) * kTroposcatterEarthRadius) + thetaTx + thetaRx;
    return thetaS < 0 ? 0.0 : thetaS;
}

double TroposcatterField(double d, double f, double t, double thetaTx, double thetaRx) {
    const double thetaS = TroposcatterAngle(d, thetaTx, thetaRx);
    const double logf = Log10(f);
    const double Lf = 5 * logf - 2.5 * (logf - 3.3) * (logf - 3.3);
    // The time term is 0 at t = 50 and about 14.6 dB at t = 1. Above 50 its base is negative and
    // pow returns NaN, so t must not exceed 50.
    return 24.4 - 20 * Log10(d) - 10 * thetaS - Lf + kSeaLevelRefractivityTerm +
           10.1 * std::pow(-Log10(0.02 * t), 0.7);
}

double ReceivingHeightFactor(double f) { return 3.2 + 6.2 * Log10(f); }

double ModifiedClutterHeight(double h1, double d, double R) {
    const double Rp = (1000 * d * R - 15 * h1) / (1000 * d - 15);
    return Rp < 1 ? 1.0 : Rp;
}

double RxHeightCorrection(double h1, double d, double R, double h2, double f, int clutterType,
                          int pathKind) {
    const double Kh2 = ReceivingHeightFactor(f);
    if (pathKind == 0) {
        if (clutterType < 2) return Kh2 * Log10(h2 / 10);
        const double Rp = ModifiedClutterHeight(h1, d, R);
        double correction;
        if (h2 < Rp) {
            const double hdif = Rp - h2;
            const double thetaClut = RadToDeg(std::atan(hdif / kClutterDistance));
            const double nu = 0.0108 * std::sqrt(f) * std::sqrt(hdif * thetaClut);
            // J(0) is about 6.03, so the correction reaches 0 as h2 rises to R', where the other
            // branch starts from 0 too.
            correction = 6.03 - P1546KnifeEdgeLoss(nu);
        } else {
            correction = Kh2 * Log10(h2 / Rp);
        }
        // The curves refer to a 10 m receiver. With h2 at or above R' this reduces the sum to Kh2
        // log(h2/10), the open-area formula.
        if (Rp < 10) correction -= Kh2 * Log10(10 / Rp);
        return correction;
    }
    if (h2 >= 10) return Kh2 * Log10(h2 / 10);
    // The sea curves' lowest transmitting height, as for the curves themselves.
    const double h1Sea = std::max(h1, kP1546SeaMinH1);
    const double d10 = FresnelClearanceDistance(f, h1Sea, 10);
    const double dh2 = FresnelClearanceDistance(f, h1Sea, h2);
    const double C10 = Kh2 * Log10(h2 / 10);
    if (d >= d10) return C10;
    if (d <= dh2) return 0;
    // Between the two clearance distances the correction grows in log distance from 0 at dh2 to
    // C10 at d10.
    return C10 * Log10(d / dh2) / Log10(d10 / dh2);
}

// An antenna slightly above the clutter still loses some field, until ν falls to the threshold.
// With ha 10 m, R 20 m and 100 MHz, ν is about 1.54 and the correction about -17 dB.
double ClutterDiffractionCorrection(double ha, double R, double f) {
    const double Knu = 0.0108 * std::sqrt(f);
    const double hdif = ha - R;
    const double theta = RadToDeg(std::atan(hdif / kClutterDistance));
    // hdif and θ share their sign, so the product under the root is never negative.
    const double nu = (R >= ha ? 1 : -1) * Knu * std::sqrt(hdif * theta);
    return nu > kP1546NuThreshold ? -P1546KnifeEdgeLoss(nu) : 0.0;
}

double ShortPathField(double ha, double h2, double d, double E1, double h0, double hn) {
    const double ds = SlantDistance(ha, h2, d, h0, hn);
    if (d <= 0.04) return 106.9 - 20 * Log10(ds);
    const double ds004 = SlantDistance(ha, h2, 0.04, h0, hn);
    const double ds1 = SlantDistance(ha, h2, 1, h0, hn);
    const double E004 = 106.9 - 20 * Log10(ds004);
    // Interpolating in slant distance makes the field meet E004 at 0.04 km and E1 at 1 km, so
    // neither end of the range has a step.
    return E004 + (E1 - E004) * Log10(ds / ds004) / Log10(ds1 / ds004);
}

double LocationSigma(double f, double wa) {
    return (0.024 * f / 1000 + 0.52) * std::pow(wa, 0.28);
}

double LocationVariability(double E, double q, double f, double wa, int clutterType) {
    // A q above 50 lowers the field: σ 2.98 dB (100 MHz, 500 m) at q = 90 takes off about 3.8 dB.
    const double sigma = clutterType > 1 ? LocationSigma(f, wa) : 0.0;
    return E + sigma * P1546InverseNormal(q / 100);
}

double P1546InverseNormalT(double x) { return x > 0 ? std::sqrt(-2 * std::log(x)) : 0.0; }

double P1546InverseNormalXi(double x) {
    constexpr double C0 = 2.515517, C1 = 0.802853, C2 = 0.010328;
    constexpr double D1 = 1.432788, D2 = 0.189269, D3 = 0.001308;
    const double T = P1546InverseNormalT(x);
    return ((C2 * T + C1) * T + C0) / (((D3 * T + D2) * T + D1) * T + 1);
}

// The approximation serves the half up to 0.5. The other half mirrors it with the sign reversed,
// so 0.1 gives about 1.28 and 0.9 about -1.28.
double P1546InverseNormal(double x) {
    if (x <= 0.5) return P1546InverseNormalT(x) - P1546InverseNormalXi(x);
    return -(P1546InverseNormalT(1 - x) - P1546InverseNormalXi(1 - x));
}

}  // namespace nebw
