#include "core/GreatCircleProfile.h"

#include "core/Numeric.h"
#include "core/TerrainTiles.h"

#include <algorithm>
#include <cmath>

namespace nebw {

namespace {

constexpr double kDegreesPerRadian = 180 / kPi;

// Short series, exact to double precision for arguments up to kSmall (the first terms left out
// are below 4e-20, or below 4e-18 relative for SqrtOnePlus).
constexpr double kSmall = 1e-2;
double SmallAtan(double t) {
    const double t2 = t * t;
    return t * (1 + t2 * (-1.0 / 3 + t2 * (1.0 / 5 + t2 * (-1.0 / 7))));
}
double SmallAsin(double s) {
    const double s2 = s * s;
    return s * (1 + s2 * (1.0 / 6 + s2 * (3.0 / 40 + s2 * (5.0 / 112))));
}
double SmallTan(double a) {
    const double a2 = a * a;
    return a * (1 + a2 * (1.0 / 3 + a2 * (2.0 / 15 + a2 * (17.0 / 315))));
}
double SmallCos(double a) {
    const double a2 = a * a;
    return 1 + a2 * (-1.0 / 2 + a2 * (1.0 / 24 + a2 * (-1.0 / 720)));
}
double SqrtOnePlus(double u) {  // sqrt(1 + u) for 0 <= u <= kSmall^2
    return 1 + u * (1.0 / 2 + u * (-1.0 / 8 + u * (1.0 / 16)));
}

// Which formula of ProfileAtan2 gives the longitude of (x, y); along one formula, longitudes
// differ by the plain angle between the points.
constexpr int kNoBranch = 3;  // x = 0: a constant, no formula to follow
int LongitudeBranch(double x, double y) {
    if (x > 0) return 0;
    if (x < 0) return y >= 0 ? 1 : 2;
    return kNoBranch;
}

}  // namespace

double ProfileDegToRad(double degrees) { return degrees * kPi / 180; }

double ProfileRadToDeg(double radians) { return radians * 180 / kPi; }

double ProfileAtan2(double y, double x) {
    if (x > 0) return std::atan(y / x);
    if (x < 0) return y >= 0 ? std::atan(y / x) + kPi : std::atan(y / x) - kPi;
    if (y > 0) return kPi / 2;
    if (y < 0) return -kPi / 2;
    return 0;
}

double WrapAngle(double a) {
    constexpr double kTurn = 6.28318530717958;
    while (a > kPi) a -= kTurn;
    while (a < -kPi) a += kTurn;
    return a;
}

int GreatCircleProfile(TileCache& tiles, ArcSecondCoordinate lat1, ArcSecondCoordinate lon1,
                       ArcSecondCoordinate lat2, ArcSecondCoordinate lon2, double step, TerrainProfile& profile) {
    return BuildGreatCircleProfile(tiles, lat1 / 3600, lon1 / 3600, lat2 / 3600, lon2 / 3600, step, profile);
}

int BuildGreatCircleProfile(TileCache& tiles, double lat1, double lon1, double lat2, double lon2, double step,
                            TerrainProfile& profile) {
    if (step <= 0) step = kProfileDefaultStep;
    const double phi1 = ProfileDegToRad(lat1);
    const double lambda1 = ProfileDegToRad(lon1);
    const double phi2 = ProfileDegToRad(lat2);
    // The short way round, also across the 180-degree meridian.
    const double dLambda = WrapAngle(ProfileDegToRad(lon2) - lambda1);
    const double lambda2 = lambda1 + dLambda;
    const double dPhi = phi2 - phi1;

    const double sinHalfPhi = std::sin(dPhi / 2);
    const double sinHalfLambda = std::sin(dLambda / 2);
    double a = sinHalfPhi * sinHalfPhi + sinHalfLambda * sinHalfLambda * std::cos(phi2) * std::cos(phi1);
    if (a < 0) a = 0;
    if (a > 1) a = 1;
    const double w = 2 * ProfileAtan2(std::sqrt(a), std::sqrt(1 - a));

    if (std::abs(w) < 1e-12) {
        profile.clear();
        profile.push_back({0, lat1, lon1, TerrainHeight(tiles, lon1 * 3600, lat1 * 3600)});
        return 1;
    }

    const double d = w * kProfileEarthRadius;
    const double p1[3] = {std::cos(phi1) * std::cos(lambda1), std::cos(phi1) * std::sin(lambda1), std::sin(phi1)};
    const double p2[3] = {std::cos(phi2) * std::cos(lambda2), std::cos(phi2) * std::sin(lambda2), std::sin(phi2)};
    double nd = Fix(d / step);
    if (nd < 1) nd = 1;
    const int n = static_cast<int>(nd);
    profile.resize(static_cast<std::size_t>(n) + 1);  // every field of every point is written below
    const double sinW = std::sin(w);
    profile[static_cast<std::size_t>(n)].distance = d;

    // The slerp P = sin((1 - f) W) / sin W P1 + sin(f W) / sin W P2 is P = cos t P1 + sin t Q with
    // t = f W (f = i * step / D) and Q the unit vector in the plane of the path a quarter turn
    // from P1. The points come in blocks. The first point of a block, at t0, takes ProfileAtan2
    // (one sincos, two atan); the point b steps further is cos(b a) (E0 + tan(b a) E1), a the step
    // angle, E0 = cos t0 P1 + sin t0 Q and E1 = cos t0 Q - sin t0 P1, and its latitude and
    // longitude are the first point's plus short series of the sine of the latitude difference
    // and of the tangent of the longitude difference, as long as those stay below kSmall and the
    // longitude keeps its ProfileAtan2 formula (no crossing of +-90 degrees or of the 180-degree
    // meridian); otherwise the point takes ProfileAtan2 too. Every point is one step from direct
    // evaluations, so rounding does not build up: positions stay within ~1e-13 degrees of the
    // point-by-point formula. The ends are P1 and P2 themselves (the weights are exactly 1 and 0).
    // Distances are untouched.
    auto placeExactly = [](ProfilePoint& point, double x, double y, double z) {
        point.latitude = ProfileRadToDeg(ProfileAtan2(z, std::sqrt(x * x + y * y)));
        point.longitude = ProfileRadToDeg(ProfileAtan2(y, x));
    };
    placeExactly(profile[static_cast<std::size_t>(n)], p2[0], p2[1], p2[2]);

    const double cosW = std::cos(w);
    const double q[3] = {(p2[0] - cosW * p1[0]) / sinW, (p2[1] - cosW * p1[1]) / sinW,
                         (p2[2] - cosW * p1[2]) / sinW};
    const double stepAngle = step / d * w;
    // Blocks short enough for the series: within a block the points stay less than kSmall (an
    // angle) from the first, and so do their latitudes.
    constexpr int kBlock = 64;
    const int block =
        stepAngle * kBlock <= kSmall ? kBlock : std::max(1, static_cast<int>(kSmall / stepAngle));
    double tanTurn[kBlock];
    double cosTurn[kBlock];
    for (int b = 0; b < block; ++b) {
        tanTurn[b] = SmallTan(b * stepAngle);
        cosTurn[b] = SmallCos(b * stepAngle);
    }
    // A longitude that stays within atan(kSmall) (0.573 degrees) of the first point's keeps its
    // ProfileAtan2 formula when the first point is farther than asin(kFormulaMargin) (0.584
    // degrees) from +-90 degrees and, west of them, from 180 degrees.
    constexpr double kFormulaMargin = 0.0102;
    for (int start = 0; start < n; start += block) {
        const double t0 = start * step / d * w;
        const double c0 = start == 0 ? 1 : std::cos(t0);  // P1 itself first
        const double s0 = start == 0 ? 0 : std::sin(t0);
        const double e0[3] = {c0 * p1[0] + s0 * q[0], c0 * p1[1] + s0 * q[1], c0 * p1[2] + s0 * q[2]};
        const double e1[3] = {c0 * q[0] - s0 * p1[0], c0 * q[1] - s0 * p1[1], c0 * q[2] - s0 * p1[2]};
        const double r0 = std::sqrt(e0[0] * e0[0] + e0[1] * e0[1]);
        const double z0 = e0[2];
        const double lat0 = ProfileAtan2(z0, r0);
        const double lon0 = ProfileAtan2(e0[1], e0[0]);
        ProfilePoint& first = profile[static_cast<std::size_t>(start)];
        first.distance = start * step;
        first.latitude = ProfileRadToDeg(lat0);
        first.longitude = ProfileRadToDeg(lon0);
        const int end = std::min(start + block, n);
        if (!(r0 > 0)) {  // at a pole: no longitude to follow
            for (int i = start + 1; i < end; ++i) {
                ProfilePoint& point = profile[static_cast<std::size_t>(i)];
                point.distance = i * step;
                const double tb = tanTurn[i - start];
                placeExactly(point, e0[0] + tb * e1[0], e0[1] + tb * e1[1], e0[2] + tb * e1[2]);
            }
            continue;
        }
        // E1 in the first point's meridian frame: along its meridian plane (away from the axis)
        // and across it (eastwards).
        const double e1Along = (e0[0] * e1[0] + e0[1] * e1[1]) / r0;
        const double e1Across = (e0[0] * e1[1] - e0[1] * e1[0]) / r0;
        const int formula = LongitudeBranch(e0[0], e0[1]);
        const bool formulaKept = std::abs(e0[0]) > kFormulaMargin * r0 &&
                                 (e0[0] > 0 || std::abs(e0[1]) > kFormulaMargin * r0);
        // First every point as if it kept to the series (a loop without branches, which the
        // compiler turns into vector code), then each point checked.
        const int count = end - start;
        double latitude[kBlock];
        double longitude[kBlock];
        double tanLon[kBlock];
        double sinLat[kBlock];
        double along[kBlock];
        for (int b = 1; b < count; ++b) {
            const double tb = tanTurn[b];
            // E0 + tan(b a) E1 in that frame and along the axis.
            along[b] = r0 + tb * e1Along;
            const double across = tb * e1Across;
            const double z = z0 + tb * e1[2];
            tanLon[b] = across / along[b];
            // sin(lat - lat0) = z r0 - r z0 for unit vectors; r = along / cos(lon - lon0).
            const double r = along[b] * SqrtOnePlus(tanLon[b] * tanLon[b]);
            sinLat[b] = (z * r0 - r * z0) * cosTurn[b];
            latitude[b] = (lat0 + SmallAsin(sinLat[b])) * kDegreesPerRadian;
            longitude[b] = (lon0 + SmallAtan(tanLon[b])) * kDegreesPerRadian;
        }
        for (int b = 1; b < count; ++b) {
            const int i = start + b;
            ProfilePoint& point = profile[static_cast<std::size_t>(i)];
            point.distance = i * step;
            const double tb = tanTurn[b];
            const bool sameFormula = formulaKept || (formula != kNoBranch &&
                                                     LongitudeBranch(e0[0] + tb * e1[0], e0[1] + tb * e1[1]) == formula);
            if (along[b] > 0 && std::abs(tanLon[b]) < kSmall && std::abs(sinLat[b]) < kSmall && sameFormula) {
                point.latitude = latitude[b];
                point.longitude = longitude[b];
            } else {
                placeExactly(point, e0[0] + tb * e1[0], e0[1] + tb * e1[1], e0[2] + tb * e1[2]);
            }
        }
    }

    // Heights in a pass of their own: short loop bodies let the processor overlap the points.
    TerrainCursor(tiles).FillHeights(profile);
    return n + 1;
}

}  // namespace nebw
