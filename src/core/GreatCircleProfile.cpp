#include "core/GreatCircleProfile.h"

#include "core/Numeric.h"
#include "core/TerrainTiles.h"

#include <algorithm>
#include <cmath>

namespace nebw {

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

    profile.clear();
    if (std::abs(w) < 1e-12) {
        profile.push_back({0, lat1, lon1, TerrainHeight(tiles, lon1 * 3600, lat1 * 3600)});
        return 1;
    }

    const double d = w * kProfileEarthRadius;
    const double p1[3] = {std::cos(phi1) * std::cos(lambda1), std::cos(phi1) * std::sin(lambda1), std::sin(phi1)};
    const double p2[3] = {std::cos(phi2) * std::cos(lambda2), std::cos(phi2) * std::sin(lambda2), std::sin(phi2)};
    double nd = Fix(d / step);
    if (nd < 1) nd = 1;
    const int n = static_cast<int>(nd);
    profile.resize(static_cast<std::size_t>(n) + 1);
    const double sinW = std::sin(w);
    auto place = [&](int i, double distance, double wa, double wb) {
        const double px = wa * p1[0] + wb * p2[0];
        const double py = wa * p1[1] + wb * p2[1];
        const double pz = wa * p1[2] + wb * p2[2];
        ProfilePoint& point = profile[static_cast<std::size_t>(i)];
        point.distance = distance;
        point.latitude = ProfileRadToDeg(ProfileAtan2(pz, std::sqrt(px * px + py * py)));
        point.longitude = ProfileRadToDeg(ProfileAtan2(py, px));
        point.height = TerrainHeight(tiles, point.longitude * 3600, point.latitude * 3600);
    };

    // f = 0: the weights are sin W / sin W = 1 and sin 0 / sin W = 0 exactly.
    place(0, 0, 1, 0);

    // Inner points, the same slerp written with t = f * W: sin((1 - f) W) / sin W = cos t - sin t *
    // cot W and sin(f W) / sin W = sin t / sin W. cos t and sin t come from one sincos at every
    // kBlock-th point (t = f * W, f = i * step / D) turned by a table of 0..kBlock-1 step angles, so
    // two sines per point become a few multiplications; every point is a single rotation away from
    // a direct sincos, so rounding does not build up (positions stay within ~1e-13 degrees of the
    // point-by-point formula). Distances are untouched.
    constexpr int kBlock = 16;
    const double cotW = std::cos(w) / sinW;
    const double stepAngle = step / d * w;
    double rotCos[kBlock];
    double rotSin[kBlock];
    for (int b = 0; b < kBlock && b < n; ++b) {
        rotCos[b] = std::cos(b * stepAngle);
        rotSin[b] = std::sin(b * stepAngle);
    }
    for (int start = 0; start < n; start += kBlock) {
        const double t0 = start * step / d * w;
        const double c0 = std::cos(t0);
        const double s0 = std::sin(t0);
        for (int i = std::max(start, 1); i < start + kBlock && i < n; ++i) {
            const int b = i - start;
            const double ct = c0 * rotCos[b] - s0 * rotSin[b];
            const double st = s0 * rotCos[b] + c0 * rotSin[b];
            place(i, i * step, ct - st * cotW, st / sinW);
        }
    }
    place(n, d, 0, 1);  // f = 1
    return n + 1;
}

}  // namespace nebw
