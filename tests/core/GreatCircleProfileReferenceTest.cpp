// The profile builder against a reference copy of the builder as it stood before its point loops
// were laid out for vector code: every distance, latitude, longitude and height must come out
// bit for bit the same, over a large table of random and edge paths, and every height must be
// TerrainHeight at the point's stored position.

#include "core/GreatCircleProfile.h"

#include "core/Numeric.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "support/TempFolder.h"
#include "support/VectorPathCap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// ---- Reference builder: kept unchanged as it was, heights by TerrainHeight point by point. ----
namespace reference {

constexpr double kDegreesPerRadian = 180 / kPi;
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
double SqrtOnePlus(double u) { return 1 + u * (1.0 / 2 + u * (-1.0 / 8 + u * (1.0 / 16))); }
constexpr int kNoBranch = 3;
int LongitudeBranch(double x, double y) {
    if (x > 0) return 0;
    if (x < 0) return y >= 0 ? 1 : 2;
    return kNoBranch;
}
double DegToRad(double degrees) { return degrees * kPi / 180; }
double RadToDeg(double radians) { return radians * 180 / kPi; }
double Atan2(double y, double x) {
    if (x > 0) return std::atan(y / x);
    if (x < 0) return y >= 0 ? std::atan(y / x) + kPi : std::atan(y / x) - kPi;
    if (y > 0) return kPi / 2;
    if (y < 0) return -kPi / 2;
    return 0;
}
double Wrap(double a) {
    constexpr double kTurn = 6.28318530717958;
    while (a > kPi) a -= kTurn;
    while (a < -kPi) a += kTurn;
    return a;
}

int ReferenceProfile(TileCache& tiles, double lat1, double lon1, double lat2, double lon2, double step,
                     TerrainProfile& profile) {
    if (step <= 0) step = kProfileDefaultStep;
    const double phi1 = DegToRad(lat1);
    const double lambda1 = DegToRad(lon1);
    const double phi2 = DegToRad(lat2);
    const double dLambda = Wrap(DegToRad(lon2) - lambda1);
    const double lambda2 = lambda1 + dLambda;
    const double dPhi = phi2 - phi1;
    const double sinHalfPhi = std::sin(dPhi / 2);
    const double sinHalfLambda = std::sin(dLambda / 2);
    double a = sinHalfPhi * sinHalfPhi + sinHalfLambda * sinHalfLambda * std::cos(phi2) * std::cos(phi1);
    if (a < 0) a = 0;
    if (a > 1) a = 1;
    const double w = 2 * Atan2(std::sqrt(a), std::sqrt(1 - a));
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
    profile.resize(static_cast<std::size_t>(n) + 1);
    const double sinW = std::sin(w);
    profile[static_cast<std::size_t>(n)].distance = d;
    auto placeExactly = [](ProfilePoint& point, double x, double y, double z) {
        point.latitude = RadToDeg(Atan2(z, std::sqrt(x * x + y * y)));
        point.longitude = RadToDeg(Atan2(y, x));
    };
    placeExactly(profile[static_cast<std::size_t>(n)], p2[0], p2[1], p2[2]);
    const double cosW = std::cos(w);
    const double q[3] = {(p2[0] - cosW * p1[0]) / sinW, (p2[1] - cosW * p1[1]) / sinW,
                         (p2[2] - cosW * p1[2]) / sinW};
    const double stepAngle = step / d * w;
    constexpr int kBlock = 64;
    const int block =
        stepAngle * kBlock <= kSmall ? kBlock : std::max(1, static_cast<int>(kSmall / stepAngle));
    double tanTurn[kBlock];
    double cosTurn[kBlock];
    for (int b = 0; b < block; ++b) {
        tanTurn[b] = SmallTan(b * stepAngle);
        cosTurn[b] = SmallCos(b * stepAngle);
    }
    constexpr double kFormulaMargin = 0.0102;
    for (int start = 0; start < n; start += block) {
        const double t0 = start * step / d * w;
        const double c0 = start == 0 ? 1 : std::cos(t0);
        const double s0 = start == 0 ? 0 : std::sin(t0);
        const double e0[3] = {c0 * p1[0] + s0 * q[0], c0 * p1[1] + s0 * q[1], c0 * p1[2] + s0 * q[2]};
        const double e1[3] = {c0 * q[0] - s0 * p1[0], c0 * q[1] - s0 * p1[1], c0 * q[2] - s0 * p1[2]};
        const double r0 = std::sqrt(e0[0] * e0[0] + e0[1] * e0[1]);
        const double z0 = e0[2];
        const double lat0 = Atan2(z0, r0);
        const double lon0 = Atan2(e0[1], e0[0]);
        ProfilePoint& first = profile[static_cast<std::size_t>(start)];
        first.distance = start * step;
        first.latitude = RadToDeg(lat0);
        first.longitude = RadToDeg(lon0);
        const int end = std::min(start + block, n);
        if (!(r0 > 0)) {
            for (int i = start + 1; i < end; ++i) {
                ProfilePoint& point = profile[static_cast<std::size_t>(i)];
                point.distance = i * step;
                const double tb = tanTurn[i - start];
                placeExactly(point, e0[0] + tb * e1[0], e0[1] + tb * e1[1], e0[2] + tb * e1[2]);
            }
            continue;
        }
        const double e1Along = (e0[0] * e1[0] + e0[1] * e1[1]) / r0;
        const double e1Across = (e0[0] * e1[1] - e0[1] * e1[0]) / r0;
        const int formula = LongitudeBranch(e0[0], e0[1]);
        const bool formulaKept = std::abs(e0[0]) > kFormulaMargin * r0 &&
                                 (e0[0] > 0 || std::abs(e0[1]) > kFormulaMargin * r0);
        for (int i = start + 1; i < end; ++i) {
            const int b = i - start;
            ProfilePoint& point = profile[static_cast<std::size_t>(i)];
            point.distance = i * step;
            const double tb = tanTurn[b];
            const double along = r0 + tb * e1Along;
            const double across = tb * e1Across;
            const double z = z0 + tb * e1[2];
            const double tanLon = across / along;
            const double r = along * SqrtOnePlus(tanLon * tanLon);
            const double sinLat = (z * r0 - r * z0) * cosTurn[b];
            const bool sameFormula = formulaKept || (formula != kNoBranch &&
                                                     LongitudeBranch(e0[0] + tb * e1[0], e0[1] + tb * e1[1]) == formula);
            if (along > 0 && std::abs(tanLon) < kSmall && std::abs(sinLat) < kSmall && sameFormula) {
                point.latitude = (lat0 + SmallAsin(sinLat)) * kDegreesPerRadian;
                point.longitude = (lon0 + SmallAtan(tanLon)) * kDegreesPerRadian;
            } else {
                placeExactly(point, e0[0] + tb * e1[0], e0[1] + tb * e1[1], e0[2] + tb * e1[2]);
            }
        }
    }
    for (ProfilePoint& point : profile) {
        point.height = TerrainHeight(tiles, point.longitude * 3600, point.latitude * 3600);
    }
    return n + 1;
}

}  // namespace reference

// Irregular heights, different in every tile, so that every sample and rounding shows.
int Bumpy(int tx, int ty, int r, int c) {
    std::uint32_t h = (static_cast<std::uint32_t>(tx + 200) * 73856093u) ^
                      (static_cast<std::uint32_t>(ty + 100) * 19349663u) ^ (static_cast<std::uint32_t>(r) * 83492791u) ^
                      (static_cast<std::uint32_t>(c) * 2654435761u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % 9001) - 2000;
}

struct Path {
    double lat1, lon1, lat2, lon2, step;
};

std::string Describe(const Path& p) {
    std::ostringstream out;
    out << std::setprecision(17) << p.lat1 << " " << p.lon1 << " -> " << p.lat2 << " " << p.lon2 << " step "
        << p.step;
    return out.str();
}

// Edge paths: poles, the 180-degree meridian, tile edges and corners, sample lines, coincident and
// nearly coincident ends, antipodes, steps <= 0 and steps longer than the path.
std::vector<Path> EdgePaths() {
    const double s = 6.0 / 3600;  // one sample, in degrees
    return {
        {45.5, 9.5, 45.5, 9.5, 105},                      // coincident
        {45.5, 9.5, 45.5 + 1e-15, 9.5, 105},              // coincident to the rounding
        {45.5, 9.5, 45.5 + 1e-9, 9.5, 105},               // shorter than one step
        {45.5, 9.5, 45.6, 9.7, 0},                        // default step
        {45.5, 9.5, 45.6, 9.7, -3},
        {45.5, 9.5, 45.6, 9.7, 1e7},                      // one step longer than the path
        {10, 179.9, 10, -179.9, 105},                     // across the 180-degree meridian
        {-10, -179.95, -9.9, 179.95, 30},
        {10, 180, 10.2, 180, 105},                        // along it
        {10, -180, 10.2, 180, 105},
        {0, 179.99, 0, -179.99, 1},                       // on the equator across it
        {89.9, 0, 89.9, 180, 105},                        // over the north pole
        {-89.95, 45, -89.95, -135, 30},                   // over the south pole
        {90, 0, 89, 10, 105},                             // from the pole
        {-90, 0, -89, -170, 90},
        {89.999, 10, 90, 0, 1},                           // to the pole
        {88, -60, 88, 120, 250},                          // across the pole, another meridian
        {80, 0, 80, 90, 1000},
        {0, 0, 0, 180, 100000},                           // antipodes
        {10, 20, -10, -160, 50000},
        {0, -90, 0, 90, 1e5},
        {45, 9, 46, 10, 105},                             // tile corner to tile corner
        {45.2, 10, 46.7, 10, 90},                         // along a tile edge
        {45 + 100 * s, 9 + 200 * s, 45 + 400 * s, 10 + 500 * s, 105},  // sample to sample
        {45.1, 9 + 123 * s, 46.9, 9 + 123 * s, 105},      // along a sample column
        {46 + s, 10 - s, 45 + 599 * s, 11 + s, 1},        // short steps by a corner
        {45.3, 9.999999999, 45.3, 10.000000001, 105},     // short, across a tile edge
        {45.5, 9.5, 46.5, 10.5, 105},                     // through the missing tile
        {-1, -1, 1, 1, 1000},                             // across 0 E 0 N
        {0, -0.8, 0, 0.9, 105},                           // along the equator
        {-0.9, 0, 0.8, 0, 30},                            // along 0 E
        {37.70, 14.95, 37.89, 15.19, 105},                // the field computation's kind of path
        {60, -0.5, 60.2, 0.5, 105},
        {-33.9, 151.2, 51.5, -0.1, 20000},                // half the globe
        {0.0000001, 89.99, -0.0000001, 90.01, 1},         // across 90 E near the equator
        {45, 90.3, 45.3, 89.7, 30},                       // across 90 E
        {45, -90.3, 45.3, -89.7, 30},                     // across 90 W
        {45, 179.7, 45.1, 179.8, 30},                     // near the 180-degree meridian, west of it
        {-45, -179.7, -45.1, -179.99, 30},
    };
}

// Random paths: anywhere on the globe (a share of them near the poles, by the 180-degree meridian,
// or on the tiles with terrain), 1 m to 20000 km in any direction, steps <= 0 to 100 km, some ends on
// samples or tile edges; at most some 3000 points each.
std::vector<Path> RandomPaths(int count) {
    std::mt19937_64 random(301);
    std::uniform_real_distribution<double> unit(0, 1);
    const double steps[] = {-1, 0, 1, 30, 90, 105, 250, 1000, 5000, 100000};
    std::vector<Path> paths;
    for (int k = 0; k < count; ++k) {
        double lat1 = -90 + 180 * unit(random);
        double lon1 = -180 + 360 * unit(random);
        switch (k % 6) {
        case 1: lat1 = (unit(random) < 0.5 ? -1 : 1) * (88 + 2 * unit(random)); break;  // near a pole
        case 2: lon1 = (unit(random) < 0.5 ? -1 : 1) * (179.5 + 0.5 * unit(random)); break;
        case 3: lat1 = 45 + 2 * unit(random); lon1 = 9 + 3 * unit(random); break;     // terrain
        case 4: lat1 = -1 + 2 * unit(random); lon1 = -1 + 2 * unit(random); break;
        default: break;
        }
        const double reach = std::pow(10, 7.3 * unit(random));  // metres
        const double angle = reach / kProfileEarthRadius;
        const double bearing = 2 * kPi * unit(random);
        const double p1 = lat1 * kPi / 180;
        const double sinP2 = std::sin(p1) * std::cos(angle) + std::cos(p1) * std::sin(angle) * std::cos(bearing);
        const double p2 = std::asin(std::clamp(sinP2, -1.0, 1.0));
        double lat2 = p2 * 180 / kPi;
        double lon2 = lon1 + std::atan2(std::sin(bearing) * std::sin(angle) * std::cos(p1),
                                        std::cos(angle) - std::sin(p1) * std::sin(p2)) *
                                 180 / kPi;
        while (lon2 > 180) lon2 -= 360;
        while (lon2 < -180) lon2 += 360;
        if (k % 7 == 5) {  // ends on samples (and so on tile edges too now and then)
            lat1 = std::round(lat1 * 600) / 600;
            lon1 = std::round(lon1 * 600) / 600;
            lat2 = std::round(lat2 * 600) / 600;
            lon2 = std::round(lon2 * 600) / 600;
        }
        double step = steps[k % 10];
        if (step > 0) step = std::max(step, std::ceil(reach / 3000));
        else if (reach > 3000 * 90) step = std::ceil(reach / 3000);
        paths.push_back({lat1, lon1, lat2, lon2, step});
    }
    return paths;
}

// Every path built afresh and by the reference copy, on caches of their own over geoFolder.
void CheckEveryPath(const std::string& geoFolder) {
    TileCache built(geoFolder);
    TileCache expected(geoFolder);

    std::vector<Path> paths = EdgePaths();
    const std::vector<Path> random = RandomPaths(3000);
    paths.insert(paths.end(), random.begin(), random.end());

    TerrainProfile profile{ProfilePoint{1, 2, 3, 4}};  // reused, as the field computation does
    TerrainProfile want;
    std::size_t points = 0;
    for (const Path& path : paths) {
        const int n = BuildGreatCircleProfile(built, path.lat1, path.lon1, path.lat2, path.lon2, path.step, profile);
        const int m = reference::ReferenceProfile(expected, path.lat1, path.lon1, path.lat2, path.lon2, path.step, want);
        ASSERT_EQ(n, m) << Describe(path);
        ASSERT_EQ(profile.size(), want.size()) << Describe(path);
        for (std::size_t i = 0; i < want.size(); ++i) {
            const ProfilePoint& got = profile[i];
            const ProfilePoint& ref = want[i];
            ASSERT_EQ(std::memcmp(&got.distance, &ref.distance, sizeof(double)), 0) << "distance " << i << " of " << Describe(path);
            ASSERT_EQ(std::memcmp(&got.latitude, &ref.latitude, sizeof(double)), 0)
                << std::setprecision(17) << "latitude " << i << " " << got.latitude << " vs " << ref.latitude << " of "
                << Describe(path);
            ASSERT_EQ(std::memcmp(&got.longitude, &ref.longitude, sizeof(double)), 0)
                << std::setprecision(17) << "longitude " << i << " " << got.longitude << " vs " << ref.longitude
                << " of " << Describe(path);
            ASSERT_EQ(std::memcmp(&got.height, &ref.height, sizeof(double)), 0)
                << "height " << i << " " << got.height << " vs " << ref.height << " of " << Describe(path);
        }
        points += want.size();
        // The arc-second entry gives the same profile.
        TerrainProfile inArcSeconds;
        if (&path - paths.data() < 200) {
            GreatCircleProfile(built, path.lat1 * 3600, path.lon1 * 3600, path.lat2 * 3600, path.lon2 * 3600, path.step,
                               inArcSeconds);
            TerrainProfile viaDegrees;
            BuildGreatCircleProfile(built, path.lat1 * 3600 / 3600, path.lon1 * 3600 / 3600, path.lat2 * 3600 / 3600,
                                    path.lon2 * 3600 / 3600, path.step, viaDegrees);
            ASSERT_EQ(inArcSeconds.size(), viaDegrees.size());
            ASSERT_EQ(std::memcmp(inArcSeconds.data(), viaDegrees.data(), viaDegrees.size() * sizeof(ProfilePoint)), 0)
                << Describe(path);
        }
    }
    EXPECT_GT(points, 500000u);
    // The same tiles loaded, in the same order of range changes, and the same problems noted.
    EXPECT_EQ(built.Range(), expected.Range());
    EXPECT_EQ(built.LoadedTileCount(), expected.LoadedTileCount());
    EXPECT_EQ(built.TakeUnreportedProblems(), expected.TakeUnreportedProblems());
}

TEST(GreatCircleProfileReference, EveryFieldBitForBitAndHeightsAreTerrainHeight) {
    test::TempFolder folder;
    // Bumpy tiles 9..11 E x 45..47 N (E010N46 missing: sea), around 0 E 0 N, and by the
    // 180-degree meridian; everything else is missing.
    auto write = [&folder](int tx, int ty) {
        folder.Write("geo/" + TileName(tx, ty) + ".dem",
                     test::TileBytes([tx, ty](int r, int c) { return Bumpy(tx, ty, r, c); }));
    };
    for (int tx = 9; tx <= 11; ++tx) {
        for (int ty = 45; ty <= 47; ++ty) {
            if (!(tx == 10 && ty == 46)) write(tx, ty);
        }
    }
    for (int tx = -1; tx <= 0; ++tx) {
        for (int ty = -1; ty <= 0; ++ty) write(tx, ty);
    }
    write(179, 10);
    write(-180, 10);
    write(37, 14);
    // Every vector path this processor offers: the narrower ones run where the wider are chosen.
    const test::VectorPathCap restore;
    for (const VectorPath cap : test::OfferedVectorPaths()) {
        SCOPED_TRACE("vector path " + std::to_string(static_cast<int>(cap)));
        CapVectorPath(cap);
        CheckEveryPath(folder.Path() + "/geo");
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
