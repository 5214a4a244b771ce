#include "core/PathAnalysis.h"

#include "core/Geodesy.h"
#include "core/Numeric.h"
#include "core/TerrainTiles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nebw {

double EarthBulge(double d1, double d2) { return d1 * d2 / kBulgeDivisor; }

namespace {

// Knife-edge parameter of an edge h metres above the line at d1, d2 metres from the ends.
double EdgeParameter(double h, double freqMHz, double d1, double d2) {
    return h * std::sqrt((freqMHz / 150) * (1 / d1 + 1 / d2));
}

double FresnelRadius(double wavelength, double d1, double d2) {
    return std::sqrt(wavelength * d1 * d2 / (d1 + d2));
}

}  // namespace

PathAnalysisResult PathAnalysis(TileCache& tiles, ArcSecondCoordinate lat1, ArcSecondCoordinate lat2,
                                ArcSecondCoordinate lon1, ArcSecondCoordinate lon2, double h1, double h2,
                                double freqMHz, double step) {
    PathAnalysisResult result;
    const double deltaLat = lat2 - lat1;
    const double deltaLon = lon2 - lon1;
    // Length in coordinate space: longitude seconds are not scaled by the cosine of the latitude.
    const double length = std::sqrt(deltaLat * deltaLat + deltaLon * deltaLon);
    if (!(length > 0) || !(step > 0) || !std::isfinite(length)) return result;  // a zero step would never advance
    // The walk's length in steps is known before it starts: a step that would take more than
    // kMaxWalkSteps (ends far off the globe, a step near 0) is widened to take that many.
    if (length / step > kMaxWalkSteps) step = length / kMaxWalkSteps;
    const auto lastSample = static_cast<long long>(std::ceil(length / step));

    const double dLat = deltaLat * step / length;
    const double dLon = deltaLon * step / length;
    const double dH = (h2 - h1) * step / length;
    const double total = GeodesicDistance(lat1, lat2, lon1, lon2);
    const double ds = total / std::abs(length / step);  // metres per step
    const double wavelength = 300 / freqMHz;

    double vmax = kEdgeThreshold;
    bool edge = false;
    long long k = 1;
    long long i = 0;
    double d = 0;
    long long samples = 0;
    double farSum = 0;
    long long farCount = 0;
    double nearSum = 0;
    long long nearCount = 0;
    while (i + k <= lastSample && total > d + k * ds) {
        i += k;
        const double d1 = i * ds;
        d = d1;
        const double d2 = total - d1;
        ++samples;
        const double r1 = FresnelRadius(wavelength, d1, d2);
        const float z = TerrainHeight(tiles, lon1 + i * dLon, lat1 + i * dLat);
        result.DemPointHeight = z;
        if (z == 0) result.CalcSeaPath += k * ds;
        const double t = z + EarthBulge(d1, d2);
        const double s = h1 + i * dH;
        if (t > s - r1) {
            const double v = EdgeParameter(t - s, freqMHz, d1, d2);
            if (v > vmax) {
                vmax = v;
                edge = true;
                result.obstacleLat = lat1 + i * dLat;
                result.obstacleLon = lon1 + i * dLon;
                result.obstacleHeight = z;
            }
        }
        // A line far above the terrain skips ahead by twice its clearance (in steps).
        k = 1;
        const double c = (s - t) / ds;
        if (c > 1) k = static_cast<long long>(std::min(Int(2 * c), 1e15));
        if (d1 > 3000 && d1 < 15000) {
            farSum += z;
            ++farCount;
        } else if (d1 <= 3000) {
            nearSum += z;
            ++nearCount;
        }
        if (result.CalcEffHeight < kPathHeightSumCap) result.CalcEffHeight = RoundHalfEven(result.CalcEffHeight + t);
    }

    if (farCount > 0) {
        result.effectiveHeight = static_cast<std::int32_t>(Int(h1 - farSum / farCount));
    } else if (nearCount > 0) {
        result.effectiveHeight = static_cast<std::int32_t>(Int(h1 - nearSum / nearCount));
    } else {
        result.effectiveHeight = static_cast<std::int32_t>(Int(h1 - h2));
    }
    if (samples > 0) {
        result.pathHeight = static_cast<std::int32_t>(RoundHalfEven(result.CalcEffHeight / samples));
        result.seaFraction = static_cast<float>(result.CalcSeaPath / total);
    } else {
        result.pathHeight = static_cast<std::int32_t>(Int(h1 - h2));
        result.seaFraction = 0;
    }
    result.loss = edge ? static_cast<float>(KnifeEdgeJ(vmax)) : 0.0f;
    return result;
}

namespace {

// One search pass of ProfileDiffraction over points first..last. lineAt(i) is the height of the
// line of sight at point i, distances(i) gives (d1, d2). Returns the best v (kEdgeThreshold when
// none) and its point in `edgeIndex`. Ends of a sub-path (d1 or d2 at 0) are never edges: v
// would divide by zero there.
template <typename Line, typename Distances>
double SearchEdge(const TerrainProfile& profile, int first, int last, int n, double freqMHz, Line lineAt,
                  Distances distancesAt, int& edgeIndex, double* heightSum = nullptr, int* counted = nullptr) {
    const double wavelength = 300 / freqMHz;
    double vmax = kEdgeThreshold;
    edgeIndex = -1;
    int i = first;
    while (i <= last) {
        const auto [d1, d2] = distancesAt(i);
        const double t = EarthBulge(d1, d2) + profile[static_cast<std::size_t>(i)].height;
        const double s = lineAt(i);
        if (d1 > 0 && d2 > 0) {
            const double r1 = FresnelRadius(wavelength, d1, d2);
            if (t > s - r1) {
                const double v = EdgeParameter(t - s, freqMHz, d1, d2);
                if (v > vmax) {
                    vmax = v;
                    edgeIndex = i;
                }
            }
        }
        if (heightSum && *heightSum < kPathHeightSumCap) {
            *heightSum += t;
            ++*counted;
        }
        const double c = (s - t) / 105;  // skip divisor: the profile step of the field computation
        if (c > 1 && i + Int(2 * c) < n) {
            i += static_cast<int>(Int(2 * c));
        } else {
            ++i;
        }
    }
    return vmax;
}

}  // namespace

PathAnalysisResult ProfileDiffraction(const TerrainProfile& profile, double txFreqMHz, double txHeightAsl,
                                      double rxHeight, double distance) {
    PathAnalysisResult result;
    if (profile.empty()) return result;
    const int n = static_cast<int>(profile.size()) - 1;
    const double f = txFreqMHz;
    const double txh = txHeightAsl;
    auto dist = [&](int i) { return profile[static_cast<std::size_t>(i)].distance; };
    auto z = [&](int i) { return profile[static_cast<std::size_t>(i)].height; };

    if (n == 0) {
        // One point: no path to obstruct; the effective height is the antenna over that point.
        result.pathHeight = static_cast<std::int32_t>(Int(txh) - RoundHalfEven(z(0)));
        return result;
    }

    double heightSum = 0;
    int counted = 0;
    int m = -1;
    const double vmain = SearchEdge(
        profile, 0, n, n, f, [&](int i) { return txh + (rxHeight - txh) * i / n; },
        [&](int i) { return std::pair{dist(i), dist(n) - dist(i)}; }, m, &heightSum, &counted);
    result.pathHeight = static_cast<std::int32_t>(Int(txh) - RoundHalfEven(heightSum / counted));
    if (m < 0) return result;

    const double jm = KnifeEdgeJ(vmain);
    if (jm <= 6) {
        result.loss = static_cast<float>(jm);
        return result;
    }
    // m lies strictly inside the profile (ends are never edges), so both sub-paths have length.
    const double zm = z(m);
    int edge = -1;
    const double vt = SearchEdge(
        profile, 0, m, n, f, [&](int i) { return txh + i * (zm + 2 - txh) / m; },
        [&](int i) { return std::pair{dist(i), dist(m) - dist(i) + 1}; }, edge);
    const double jt = vt > kEdgeThreshold ? KnifeEdgeJ(vt) : 0;
    const double vr = SearchEdge(
        profile, m, n, n, f, [&](int i) { return zm + (i - m) * (rxHeight + 2 - zm) / (n - m); },
        [&](int i) { return std::pair{dist(i) - dist(m), dist(n) - dist(i) + 1}; }, edge);
    const double jr = vr > kEdgeThreshold ? KnifeEdgeJ(vr) : 0;
    const double c = 10 + 0.04 * distance / 1000;
    const double weight = 1 - std::exp(6 - jm);
    result.loss = static_cast<float>(jm + weight * (jt + jr + c));
    return result;
}

}  // namespace nebw
