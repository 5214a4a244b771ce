// P.1812-6 delta-Bullington diffraction: Bullington loss of the actual and of the smooth profile,
// corrected by the spherical-earth loss.

#include <algorithm>
#include <cmath>

#include "core/Numeric.h"
#include "core/P1812.h"
#include "core/P1812Lanes.h"

namespace nebw {

namespace {

using namespace p1812lanes;

// Loss of the Bullington point or of the highest ν, with the Bullington correction.
double BullingtonFromNu(double nu, double d) {
    // A ν at or below -0.78 gives luc = 0, which also cancels the correction, so the whole loss is
    // 0. For luc = 6 and d = 50 the result is 6 + 0.632 * 11, about 13 dB.
    const double luc = nu > -0.78 ? KnifeEdgeLoss(nu) : 0.0;
    return luc + (1 - std::exp(-luc / 6)) * (10 + 0.02 * d);
}

// One profile of the construction: its terminal heights and what the pass gathers over it.
struct BullingtonProfile {
    // Slopes are in m/km, slope being that of the direct line between the terminals. A path
    // without inner points keeps the start values, so stim stays below any ordinary slope and ν =
    // -9999 yields no loss.
    double h1 = 0, h2 = 0, slope = 0;
    // The slope from the transmitter (Stim), from the receiver (Srim) and the highest ν over the
    // direct line, as its signed square.
    double stim = kP1812Lowest, srim = kP1812Lowest, nuKey = SignedSquareNu(kP1812Lowest, 1);
};

BullingtonProfile BullingtonEnds(double h1, double h2, double d) {
    BullingtonProfile b;
    b.h1 = h1;
    b.h2 = h2;
    b.slope = (h2 - h1) / d;
    return b;
}

// Plain pointers into the spans of a path, valid only as long as its workspace is not reused. last
// is the receiver's index and is itself not scanned.
struct BullingtonPoints {
    const double* di;
    const double* span2;
    const double* invT;
    const double* invR;
    const double* nuScale2;
    int last;
};

// One pass over points 1..last-1 for two profiles at effective radius ap: the actual one, at
// heights g, and the smooth one, at 0.
template <class L>
NEBW_P1812_LANE void ScanBullingtonBody(const BullingtonPoints& pts, double curv, const double* g,
                                        BullingtonProfile& actual, BullingtonProfile& smooth) {
    using V = typename L::V;
    constexpr int W = L::kWidth;
    const double* di = pts.di;
    const double* span2 = pts.span2;
    const double* invT = pts.invT;
    const double* invR = pts.invR;
    const double* nuScale2 = pts.nuScale2;
    const int last = pts.last;
    const double h1a = actual.h1, h2a = actual.h2, slopeA = actual.slope;
    const double h1s = smooth.h1, h2s = smooth.h2, slopeS = smooth.slope;
    int i = 1;
    // Entered only when the last - 1 inner points fill at least one group of W lanes.
    if (last - 1 >= W) {
        V stimA = Splat<V>(actual.stim), srimA = Splat<V>(actual.srim);
        V nuA = Splat<V>(actual.nuKey);
        V stimS = Splat<V>(smooth.stim), srimS = Splat<V>(smooth.srim);
        V nuS = Splat<V>(smooth.nuKey);
        // With last = 10 and W = 4 the groups are 1..4 and 5..8, and point 9 is left to the scalar
        // loop.
        for (; i + W <= last; i += W) {
            const V it = Load<V>(invT + i), ir = Load<V>(invR + i), dv = Load<V>(di + i);
            const V ns = Load<V>(nuScale2 + i);
            // Height in metres that the earth's curvature adds at the point: for ap = 8500 km, the
            // middle of a 50 km path rises by 500 / 8500 * 625, about 37 m.
            const V bulge = curv * Load<V>(span2 + i);
            const V a = Load<V>(g + i) + bulge;
            stimA = Max(stimA, (a - h1a) * it);
            srimA = Max(srimA, (a - h2a) * ir);
            // Height of the point above the direct line, negative when the line clears it.
            // Multiplying by the absolute value squares it but keeps that sign, so the maximum
            // still picks the highest ν.
            const V ta = a - (h1a + slopeA * dv);
            nuA = Max(nuA, ta * Abs(ta) * ns);
            stimS = Max(stimS, (bulge - h1s) * it);
            srimS = Max(srimS, (bulge - h2s) * ir);
            const V ts = bulge - (h1s + slopeS * dv);
            nuS = Max(nuS, ts * Abs(ts) * ns);
        }
        // The lanes must be reduced to the scalar maxima here, because the loop below goes on
        // comparing against them.
        actual.stim = Fold(stimA, actual.stim);
        actual.srim = Fold(srimA, actual.srim);
        actual.nuKey = Fold(nuA, actual.nuKey);
        smooth.stim = Fold(stimS, smooth.stim);
        smooth.srim = Fold(srimS, smooth.srim);
        smooth.nuKey = Fold(nuS, smooth.nuKey);
    }
    // Takes the points left over, or all of them on a short profile. Its arithmetic mirrors the
    // lane form operation for operation; a change to one belongs in the other, or the result would
    // depend on the lane width.
    for (; i < last; ++i) {
        const double bulge = curv * span2[i];
        const double a = g[i] + bulge;
        actual.stim = std::max(actual.stim, (a - h1a) * invT[i]);
        actual.srim = std::max(actual.srim, (a - h2a) * invR[i]);
        actual.nuKey =
            std::max(actual.nuKey, SignedSquareNu(a - (h1a + slopeA * di[i]), nuScale2[i]));
        smooth.stim = std::max(smooth.stim, (bulge - h1s) * invT[i]);
        smooth.srim = std::max(smooth.srim, (bulge - h2s) * invR[i]);
        smooth.nuKey =
            std::max(smooth.nuKey, SignedSquareNu(bulge - (h1s + slopeS * di[i]), nuScale2[i]));
    }
}
NEBW_P1812_LANE_LOOP(void, ScanBullington,
                     (const BullingtonPoints& pts, double curv, const double* g,
                      BullingtonProfile& actual, BullingtonProfile& smooth),
                     (pts, curv, g, actual, smooth))

// The Bullington loss of one profile from what the pass gathered over it.
double BullingtonLossOf(const P1812PathParameters& path, const BullingtonProfile& b) {
    const double d = path.d;
    // Line of sight for the construction: the highest ν over the direct line.
    if (b.stim < b.slope) return BullingtonFromNu(NuFromSignedSquare(b.nuKey), d);
    // Here the terrain blocks the direct line. The steepest lines from both ends cross at dbp,
    // found from h1 + stim * x = h2 + srim * (d - x). With equal heights, d = 20 and both slopes
    // 10, they cross at 10 km, 100 m above the direct line.
    const double h1 = b.h1, h2 = b.h2;
    const double dbp = (h2 - h1 + b.srim * d) / (b.stim + b.srim);
    // ν of a single edge at the crossing point: its height over the direct line times the Fresnel
    // factor for that distance.
    const double nub = (h1 + b.stim * dbp - (h1 * (d - dbp) + h2 * dbp) / d) *
                       std::sqrt(0.002 * d / (path.lambda * dbp * (d - dbp)));
    return BullingtonFromNu(nub, d);
}

BullingtonPoints PointsOf(const P1812PathParameters& path) {
    return {path.di.data(),  path.span2.data(),    path.invT.data(),
            path.invR.data(), path.nuScale2.data(), path.n - 1};
}

}  // namespace

double ArcCos(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }

double P1812BullingtonLoss(const P1812PathParameters& path, double ap,
                           std::span<const double> heights, double h1, double h2) {
    // The pass serves two profiles; both are this one, at heights g or on the smooth earth (where
    // the heights of the other are any array the path holds).
    BullingtonProfile actual = BullingtonEnds(h1, h2, path.d), smooth = actual;
    const double* g = heights.empty() ? path.span2.data() : heights.data();
    ScanBullington(PointsOf(path), 500 / ap, g, actual, smooth);
    return BullingtonLossOf(path, heights.empty() ? smooth : actual);
}

// Ground constants and polarization give k, then beta, which scales the path length into x and the
// antenna heights into y. The loss is the negated sum of one distance term and two height gains.
double P1812FirstTermMedium(double adft, double f, double d, double htsP, double hrsP,
                            double epsr, double sigma, int polarization) {
    const double s = 18 * sigma / f;
    const double kh = 0.036 * std::pow(adft * f, -1.0 / 3) *
                      std::pow((epsr - 1) * (epsr - 1) + s * s, -0.25);
    // Vertical polarization takes a larger k, as the root exceeds 1 for both ground types used
    // here.
    const double k = polarization == 1 ? kh : kh * std::sqrt(epsr * epsr + s * s);
    const double k2 = k * k, k4 = k2 * k2;
    const double beta = (1 + 1.6 * k2 + 0.67 * k4) / (1 + 4.5 * k2 + 1.53 * k4);
    const double x = 21.88 * beta * std::cbrt(f / (adft * adft)) * d;
    const double yFactor = 0.9575 * beta * std::cbrt(f * f / adft);
    const double fx = x >= 1.6 ? 11 + 10 * Log10(x) - 17.6 * x
                               : -20 * Log10(x) - 5.6488 * std::pow(x, 1.425);
    // Lower bound of the height gain; without it the logarithm would fall without limit as an
    // antenna height approaches 0. It does not depend on y, so both terminals share it.
    const double gFloor = 2 + 20 * Log10(k);
    const auto g = [&](double y) {
        const double b = beta * y;
        const double gy = b > 2 ? 17.6 * std::sqrt(b - 1.1) - 5 * Log10(b - 1.1) - 8
                                : 20 * Log10(b + 0.1 * b * b * b);
        return std::max(gy, gFloor);
    };
    return -fx - g(yFactor * htsP) - g(yFactor * hrsP);
}

// The mix is linear in dB: ω = 0.25 takes a quarter of the sea loss and three quarters of the land
// loss.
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
    // Line-of-sight distance over the smooth earth: ap = 8500 km with heights of 100 m and 10 m
    // gives about 54 km. Longer paths take the first-term loss directly, shorter ones are
    // interpolated below.
    const double dlos = std::sqrt(2 * ap) * (std::sqrt(0.001 * ht) + std::sqrt(0.001 * hr));
    if (d > dlos) return P1812FirstTermLoss(path, ap, polarization);
    // Here d <= dlos, which with d > 0 means ht + hr > 0.
    const double c = (ht - hr) / (ht + hr);
    // mc, c and b locate the point of least clearance. Equal heights make c = 0, which turns the
    // cosine into cos(π/2), so b is 0 and the point falls at mid-path.
    const double mc = 250 * d * d / (ap * (ht + hr));
    const double b = 2 * std::sqrt((mc + 1) / (3 * mc)) *
                     std::cos(kPi / 3 + ArcCos(1.5 * c * std::sqrt(3 * mc / std::pow(mc + 1, 3))) / 3);
    const double dse1 = d * (1 + b) / 2;
    const double dse2 = d - dse1;
    // Clearance at that point: each antenna height less the curvature drop over its part of the
    // path, weighted by the distance to the other end.
    const double hse = ((ht - 500 * dse1 * dse1 / ap) * dse2 + (hr - 500 * dse2 * dse2 / ap) * dse1) / d;
    const double hreq = 17.456 * std::sqrt(dse1 * dse2 * path.lambda / d);
    // Enough clearance for no diffraction loss at all, so the remaining steps are skipped.
    if (hse > hreq) return 0;
    const double root = std::sqrt(ht) + std::sqrt(hr);
    // The radius for which d would be exactly the line-of-sight distance, obtained by solving the
    // dlos formula above for ap.
    const double aem = 500 * (d / root) * (d / root);
    const double ldft = P1812FirstTermLoss(path, aem, polarization);
    // The loss shrinks in proportion to the clearance: with hse at a quarter of hreq, 75 % of it
    // remains. A negative first-term loss counts as 0.
    return ldft < 0 ? 0 : (1 - hse / hreq) * ldft;
}

P1812DiffractionTerms P1812DiffractionLoss(const P1812PathParameters& path, double ap,
                                           int polarization) {
    P1812DiffractionTerms t;
    // The actual profile uses antenna heights above sea level over gi, the smooth one h'ts and
    // h'rs over a surface at 0. Mixing the two references would distort the slopes.
    BullingtonProfile actual = BullingtonEnds(path.hts, path.hrs, path.d);
    BullingtonProfile smooth = BullingtonEnds(path.htsP, path.hrsP, path.d);
    ScanBullington(PointsOf(path), 500 / ap, path.gi.data(), actual, smooth);
    t.Lbulla = BullingtonLossOf(path, actual);
    t.Lbulls = BullingtonLossOf(path, smooth);
    t.Ldsph = P1812SphericalEarthLoss(path, ap, polarization);
    // The spherical-earth correction can only add. Lbulla = 20, Ldsph = 15 and Lbulls = 9 give 26
    // dB; with Ldsph = 7 the result stays at 20.
    t.Ld = t.Lbulla + std::max(t.Ldsph - t.Lbulls, 0.0);
    return t;
}

}  // namespace nebw
