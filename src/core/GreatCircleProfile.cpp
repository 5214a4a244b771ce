#include "core/GreatCircleProfile.h"

#include "core/Numeric.h"
#include "core/TerrainTiles.h"
#include "core/VectorLoops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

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
    // Far out (a longitude off the globe), whole turns at once, exactly: a subtraction there would
    // leave the angle as it was. An infinite angle becomes NaN and stays.
    if (!(std::abs(a) <= 8 * kTurn)) a = std::fmod(a, kTurn);
    while (a > kPi) a -= kTurn;
    while (a < -kPi) a += kTurn;
    return a;
}

int GreatCircleProfile(TileCache& tiles, ArcSecondCoordinate lat1, ArcSecondCoordinate lon1,
                       ArcSecondCoordinate lat2, ArcSecondCoordinate lon2, double step, TerrainProfile& profile) {
    return BuildGreatCircleProfile(tiles, lat1 / 3600, lon1 / 3600, lat2 / 3600, lon2 / 3600, step, profile);
}

namespace {

constexpr int kBlock = 64;  // points at most per block, and per run of the height lookups

// A longitude that stays within atan(kSmall) (0.573 degrees) of the first point's keeps its
// ProfileAtan2 formula when the first point is farther than asin(kFormulaMargin) (0.584 degrees)
// from +-90 degrees and, west of them, from 180 degrees.
constexpr double kFormulaMargin = 0.0102;

// One block of points (see BuildGreatCircleProfile): its first point E0, the direction E1, and
// E1 in the first point's meridian frame.
struct Block {
    double e0[3] = {};
    double e1[3] = {};
    double r0 = 0, z0 = 0;      // E0's distance from the axis and height along it
    double lat0 = 0, lon0 = 0;  // radians
    double firstLatitude = 0, firstLongitude = 0;  // degrees
    bool atPole = false;        // r0 = 0: no longitude to follow
    double e1Along = 0, e1Across = 0;
    // Which points keep the first point's ProfileAtan2 formula for the longitude: every point, or
    // those with x > 0, those with x < 0 and y >= 0, those with x < 0 and y < 0.
    bool keepAll = false, keepEast = false, keepWestNorth = false, keepWestSouth = false;
};

// The series positions of a block's points b = 0..count-1, in degrees, into latitude[b] and
// longitude[b]; exact[b] is set where the series does not hold (the point takes ProfileAtan2).
// Returns whether any point is so marked (some may lie past the block's end: the caller looks
// only at its own). No branch: vector code. KeepAll: every point keeps the longitude formula.
template <bool KeepAll>
inline bool SeriesLoop(const Block& k, const double* __restrict tanTurn, const double* __restrict cosTurn, int count,
                       double* __restrict latitude, double* __restrict longitude, std::int64_t* __restrict exact) {
    const double r0 = k.r0, z0 = k.z0, lat0 = k.lat0, lon0 = k.lon0;
    const double e1Along = k.e1Along, e1Across = k.e1Across, e1z = k.e1[2];
    const double e0x = k.e0[0], e0y = k.e0[1], e1x = k.e1[0], e1y = k.e1[1];
    const bool keepEast = k.keepEast, keepWestNorth = k.keepWestNorth, keepWestSouth = k.keepWestSouth;
    std::int64_t any = 0;
    for (int b = 0; b < count; ++b) {
        const double tb = tanTurn[b];
        // E0 + tan(b a) E1 in that frame and along the axis.
        const double along = r0 + tb * e1Along;
        const double across = tb * e1Across;
        const double z = z0 + tb * e1z;
        const double tanLon = across / along;
        // sin(lat - lat0) = z r0 - r z0 for unit vectors; r = along / cos(lon - lon0).
        const double r = along * SqrtOnePlus(tanLon * tanLon);
        const double sinLat = (z * r0 - r * z0) * cosTurn[b];
        latitude[b] = (lat0 + SmallAsin(sinLat)) * kDegreesPerRadian;
        longitude[b] = (lon0 + SmallAtan(tanLon)) * kDegreesPerRadian;
        // Whole numbers, not booleans: every test is made, with no branch between them.
        int held = int{along > 0} & int{std::abs(tanLon) < kSmall} & int{std::abs(sinLat) < kSmall};
        if constexpr (!KeepAll) {
            const double x = e0x + tb * e1x;
            const double y = e0y + tb * e1y;
            held &= (int{keepEast} & int{x > 0}) | (int{keepWestNorth} & int{x < 0} & int{y >= 0}) |
                    (int{keepWestSouth} & int{x < 0} & int{y < 0});
        }
        const std::int64_t off = !held;
        exact[b] = off;
        any |= off;
    }
    return any != 0;
}

NEBW_VECTOR_CLONES
bool SeriesPoints(const Block& k, const double* __restrict tanTurn, const double* __restrict cosTurn, int count,
                  double* __restrict latitude, double* __restrict longitude, std::int64_t* __restrict exact) {
    return k.keepAll ? SeriesLoop<true>(k, tanTurn, cosTurn, count, latitude, longitude, exact)
                     : SeriesLoop<false>(k, tanTurn, cosTurn, count, latitude, longitude, exact);
}

#if NEBW_AVX2_PATHS
// SeriesLoop<true> four points at a time (count a multiple of 4), operation for operation.
__attribute__((target("avx2"))) bool SeriesPointsKeepAllAvx2(const Block& k, const double* __restrict tanTurn,
                                                             const double* __restrict cosTurn, int count,
                                                             double* __restrict latitude,
                                                             double* __restrict longitude,
                                                             std::int64_t* __restrict exact) {
    const __m256d r0 = _mm256_set1_pd(k.r0), z0 = _mm256_set1_pd(k.z0);
    const __m256d lat0 = _mm256_set1_pd(k.lat0), lon0 = _mm256_set1_pd(k.lon0);
    const __m256d e1Along = _mm256_set1_pd(k.e1Along), e1Across = _mm256_set1_pd(k.e1Across);
    const __m256d e1z = _mm256_set1_pd(k.e1[2]);
    const __m256d one = _mm256_set1_pd(1), zero = _mm256_setzero_pd(), small = _mm256_set1_pd(kSmall);
    const __m256d degrees = _mm256_set1_pd(kDegreesPerRadian);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    __m256d anyOff = zero;
    for (int b = 0; b < count; b += 4) {
        const __m256d tb = _mm256_loadu_pd(tanTurn + b);
        const __m256d along = _mm256_add_pd(r0, _mm256_mul_pd(tb, e1Along));
        const __m256d across = _mm256_mul_pd(tb, e1Across);
        const __m256d z = _mm256_add_pd(z0, _mm256_mul_pd(tb, e1z));
        const __m256d tanLon = _mm256_div_pd(across, along);
        const __m256d u = _mm256_mul_pd(tanLon, tanLon);
        // SqrtOnePlus(u)
        __m256d sq = _mm256_add_pd(_mm256_set1_pd(-1.0 / 8), _mm256_mul_pd(u, _mm256_set1_pd(1.0 / 16)));
        sq = _mm256_add_pd(_mm256_set1_pd(1.0 / 2), _mm256_mul_pd(u, sq));
        sq = _mm256_add_pd(one, _mm256_mul_pd(u, sq));
        const __m256d r = _mm256_mul_pd(along, sq);
        const __m256d sinLat = _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(z, r0), _mm256_mul_pd(r, z0)),
                                             _mm256_loadu_pd(cosTurn + b));
        // SmallAsin(sinLat)
        const __m256d s2 = _mm256_mul_pd(sinLat, sinLat);
        __m256d as = _mm256_add_pd(_mm256_set1_pd(3.0 / 40), _mm256_mul_pd(s2, _mm256_set1_pd(5.0 / 112)));
        as = _mm256_add_pd(_mm256_set1_pd(1.0 / 6), _mm256_mul_pd(s2, as));
        as = _mm256_mul_pd(sinLat, _mm256_add_pd(one, _mm256_mul_pd(s2, as)));
        _mm256_storeu_pd(latitude + b, _mm256_mul_pd(_mm256_add_pd(lat0, as), degrees));
        // SmallAtan(tanLon)
        __m256d at = _mm256_add_pd(_mm256_set1_pd(1.0 / 5), _mm256_mul_pd(u, _mm256_set1_pd(-1.0 / 7)));
        at = _mm256_add_pd(_mm256_set1_pd(-1.0 / 3), _mm256_mul_pd(u, at));
        at = _mm256_mul_pd(tanLon, _mm256_add_pd(one, _mm256_mul_pd(u, at)));
        _mm256_storeu_pd(longitude + b, _mm256_mul_pd(_mm256_add_pd(lon0, at), degrees));
        const __m256d held =
            _mm256_and_pd(_mm256_cmp_pd(along, zero, _CMP_GT_OQ),
                          _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(tanLon, magnitude), small, _CMP_LT_OQ),
                                        _mm256_cmp_pd(_mm256_and_pd(sinLat, magnitude), small, _CMP_LT_OQ)));
        const __m256d off = _mm256_andnot_pd(held, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(exact + b),
                            _mm256_and_si256(_mm256_castpd_si256(off), _mm256_set1_epi64x(1)));
        anyOff = _mm256_or_pd(anyOff, off);
    }
    return _mm256_movemask_pd(anyOff) != 0;
}

// The same eight points at a time (count a multiple of 8).
__attribute__((target("avx512f"))) bool SeriesPointsKeepAllAvx512(const Block& k, const double* __restrict tanTurn,
                                                                  const double* __restrict cosTurn, int count,
                                                                  double* __restrict latitude,
                                                                  double* __restrict longitude,
                                                                  std::int64_t* __restrict exact) {
    const __m512d r0 = _mm512_set1_pd(k.r0), z0 = _mm512_set1_pd(k.z0);
    const __m512d lat0 = _mm512_set1_pd(k.lat0), lon0 = _mm512_set1_pd(k.lon0);
    const __m512d e1Along = _mm512_set1_pd(k.e1Along), e1Across = _mm512_set1_pd(k.e1Across);
    const __m512d e1z = _mm512_set1_pd(k.e1[2]);
    const __m512d one = _mm512_set1_pd(1), zero = _mm512_setzero_pd(), small = _mm512_set1_pd(kSmall);
    const __m512d degrees = _mm512_set1_pd(kDegreesPerRadian);
    const __m512i oneBit = _mm512_set1_epi64(1);
    __mmask8 anyOff = 0;
    for (int b = 0; b < count; b += 8) {
        const __m512d tb = _mm512_loadu_pd(tanTurn + b);
        const __m512d along = _mm512_add_pd(r0, _mm512_mul_pd(tb, e1Along));
        const __m512d across = _mm512_mul_pd(tb, e1Across);
        const __m512d z = _mm512_add_pd(z0, _mm512_mul_pd(tb, e1z));
        const __m512d tanLon = _mm512_div_pd(across, along);
        const __m512d u = _mm512_mul_pd(tanLon, tanLon);
        // SqrtOnePlus(u)
        __m512d sq = _mm512_add_pd(_mm512_set1_pd(-1.0 / 8), _mm512_mul_pd(u, _mm512_set1_pd(1.0 / 16)));
        sq = _mm512_add_pd(_mm512_set1_pd(1.0 / 2), _mm512_mul_pd(u, sq));
        sq = _mm512_add_pd(one, _mm512_mul_pd(u, sq));
        const __m512d r = _mm512_mul_pd(along, sq);
        const __m512d sinLat = _mm512_mul_pd(_mm512_sub_pd(_mm512_mul_pd(z, r0), _mm512_mul_pd(r, z0)),
                                             _mm512_loadu_pd(cosTurn + b));
        // SmallAsin(sinLat)
        const __m512d s2 = _mm512_mul_pd(sinLat, sinLat);
        __m512d as = _mm512_add_pd(_mm512_set1_pd(3.0 / 40), _mm512_mul_pd(s2, _mm512_set1_pd(5.0 / 112)));
        as = _mm512_add_pd(_mm512_set1_pd(1.0 / 6), _mm512_mul_pd(s2, as));
        as = _mm512_mul_pd(sinLat, _mm512_add_pd(one, _mm512_mul_pd(s2, as)));
        _mm512_storeu_pd(latitude + b, _mm512_mul_pd(_mm512_add_pd(lat0, as), degrees));
        // SmallAtan(tanLon)
        __m512d at = _mm512_add_pd(_mm512_set1_pd(1.0 / 5), _mm512_mul_pd(u, _mm512_set1_pd(-1.0 / 7)));
        at = _mm512_add_pd(_mm512_set1_pd(-1.0 / 3), _mm512_mul_pd(u, at));
        at = _mm512_mul_pd(tanLon, _mm512_add_pd(one, _mm512_mul_pd(u, at)));
        _mm512_storeu_pd(longitude + b, _mm512_mul_pd(_mm512_add_pd(lon0, at), degrees));
        const __mmask8 held = _mm512_cmp_pd_mask(along, zero, _CMP_GT_OQ) &
                              _mm512_cmp_pd_mask(_mm512_abs_pd(tanLon), small, _CMP_LT_OQ) &
                              _mm512_cmp_pd_mask(_mm512_abs_pd(sinLat), small, _CMP_LT_OQ);
        const __mmask8 off = static_cast<__mmask8>(~held);
        _mm512_storeu_si512(exact + b, _mm512_maskz_mov_epi64(off, oneBit));
        anyOff |= off;
    }
    return anyOff != 0;
}
#endif

// The turn tables: tan and cos of b step angles for b = 0..count-1.
NEBW_VECTOR_CLONES
void TurnTables(double stepAngle, int count, double* __restrict tanTurn, double* __restrict cosTurn) {
    for (int b = 0; b < count; ++b) {
        tanTurn[b] = SmallTan(b * stepAngle);
        cosTurn[b] = SmallCos(b * stepAngle);
    }
}

// Points first..first+count-1 of a profile from separate arrays (distance: index times step).
void WritePoints(ProfilePoint* __restrict out, int first, double step, const double* __restrict latitude,
                 const double* __restrict longitude, const float* __restrict height, int count) {
    for (int j = 0; j < count; ++j) {
        out[j].distance = (first + j) * step;
        out[j].latitude = latitude[j];
        out[j].longitude = longitude[j];
        out[j].height = height[j];
    }
}

#if NEBW_AVX2_PATHS
// The same, four points at a time: each point is one 32-byte row of the four arrays turned.
__attribute__((target("avx2"))) void WritePointsAvx2(ProfilePoint* __restrict out, int first, double step,
                                                     const double* __restrict latitude,
                                                     const double* __restrict longitude,
                                                     const float* __restrict height, int count) {
    static_assert(sizeof(ProfilePoint) == 4 * sizeof(double) && offsetof(ProfilePoint, distance) == 0 &&
                  offsetof(ProfilePoint, latitude) == 8 && offsetof(ProfilePoint, longitude) == 16 &&
                  offsetof(ProfilePoint, height) == 24);
    const __m256d steps = _mm256_set1_pd(step);
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const __m256d dist = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(first + j), lanes)), steps);
        const __m256d lat = _mm256_loadu_pd(latitude + j);
        const __m256d lon = _mm256_loadu_pd(longitude + j);
        const __m256d h = _mm256_cvtps_pd(_mm_loadu_ps(height + j));
        const __m256d dl02 = _mm256_unpacklo_pd(dist, lat);  // d0 a0 d2 a2
        const __m256d dl13 = _mm256_unpackhi_pd(dist, lat);  // d1 a1 d3 a3
        const __m256d oh02 = _mm256_unpacklo_pd(lon, h);
        const __m256d oh13 = _mm256_unpackhi_pd(lon, h);
        double* row = reinterpret_cast<double*>(out + j);
        _mm256_storeu_pd(row, _mm256_permute2f128_pd(dl02, oh02, 0x20));
        _mm256_storeu_pd(row + 4, _mm256_permute2f128_pd(dl13, oh13, 0x20));
        _mm256_storeu_pd(row + 8, _mm256_permute2f128_pd(dl02, oh02, 0x31));
        _mm256_storeu_pd(row + 12, _mm256_permute2f128_pd(dl13, oh13, 0x31));
    }
    WritePoints(out + j, first + j, step, latitude + j, longitude + j, height + j, count - j);
}

// The same, eight points at a time (WritePointsAvx2 writes the last ones).
__attribute__((target("avx512f"))) void WritePointsAvx512(ProfilePoint* __restrict out, int first, double step,
                                                         const double* __restrict latitude,
                                                         const double* __restrict longitude,
                                                         const float* __restrict height, int count) {
    const __m512d steps = _mm512_set1_pd(step);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Pairs of 128-bit lanes, a from the first vector and b from the second: (a0 b0 a1 b1), (a2 b2 a3 b3).
    const __m512i low = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i high = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m512d dist =
            _mm512_mul_pd(_mm512_cvtepi32_pd(_mm256_add_epi32(_mm256_set1_epi32(first + j), lanes)), steps);
        const __m512d lat = _mm512_loadu_pd(latitude + j);
        const __m512d lon = _mm512_loadu_pd(longitude + j);
        const __m512d h = _mm512_cvtps_pd(_mm256_loadu_ps(height + j));
        const __m512d dlEven = _mm512_unpacklo_pd(dist, lat);  // (d a) of points 0 2 4 6
        const __m512d dlOdd = _mm512_unpackhi_pd(dist, lat);   // 1 3 5 7
        const __m512d ohEven = _mm512_unpacklo_pd(lon, h);
        const __m512d ohOdd = _mm512_unpackhi_pd(lon, h);
        const __m512d rows02 = _mm512_permutex2var_pd(dlEven, low, ohEven);  // points 0, 2
        const __m512d rows13 = _mm512_permutex2var_pd(dlOdd, low, ohOdd);    // 1, 3
        const __m512d rows46 = _mm512_permutex2var_pd(dlEven, high, ohEven);  // 4, 6
        const __m512d rows57 = _mm512_permutex2var_pd(dlOdd, high, ohOdd);    // 5, 7
        double* row = reinterpret_cast<double*>(out + j);
        _mm512_storeu_pd(row, _mm512_shuffle_f64x2(rows02, rows13, _MM_SHUFFLE(1, 0, 1, 0)));
        _mm512_storeu_pd(row + 8, _mm512_shuffle_f64x2(rows02, rows13, _MM_SHUFFLE(3, 2, 3, 2)));
        _mm512_storeu_pd(row + 16, _mm512_shuffle_f64x2(rows46, rows57, _MM_SHUFFLE(1, 0, 1, 0)));
        _mm512_storeu_pd(row + 24, _mm512_shuffle_f64x2(rows46, rows57, _MM_SHUFFLE(3, 2, 3, 2)));
    }
    WritePointsAvx2(out + j, first + j, step, latitude + j, longitude + j, height + j, count - j);
}
#endif

// Latitude and longitude in degrees of the direction (x, y, z) by ProfileAtan2.
inline void PlaceExactly(double x, double y, double z, double& latitude, double& longitude) {
    latitude = ProfileRadToDeg(ProfileAtan2(z, std::sqrt(x * x + y * y)));
    longitude = ProfileRadToDeg(ProfileAtan2(y, x));
}

}  // namespace

int BuildGreatCircleProfile(TileCache& tiles, double lat1, double lon1, double lat2, double lon2, double step,
                            TerrainProfile& profile) {
    if (!(step > 0)) step = kProfileDefaultStep;
    const double phi1 = ProfileDegToRad(lat1);
    const double lambda1 = ProfileDegToRad(lon1);
    const double phi2 = ProfileDegToRad(lat2);
    // The short way round, also across the 180-degree meridian.
    const double dLambda = WrapAngle(ProfileDegToRad(lon2) - lambda1);
    const double lambda2 = lambda1 + dLambda;
    const double dPhi = phi2 - phi1;

    const double cosPhi1 = std::cos(phi1);
    const double cosPhi2 = std::cos(phi2);
    const double sinHalfPhi = std::sin(dPhi / 2);
    const double sinHalfLambda = std::sin(dLambda / 2);
    double a = sinHalfPhi * sinHalfPhi + sinHalfLambda * sinHalfLambda * cosPhi2 * cosPhi1;
    if (!(a > 0)) a = 0;  // NaN too (an end that is no number): one point
    if (a > 1) a = 1;
    const double w = 2 * ProfileAtan2(std::sqrt(a), std::sqrt(1 - a));

    if (std::abs(w) < 1e-12) {
        profile.clear();
        profile.push_back({0, lat1, lon1, TerrainHeight(tiles, lon1 * 3600, lat1 * 3600)});
        return 1;
    }

    const double d = w * kProfileEarthRadius;
    const double p1[3] = {cosPhi1 * std::cos(lambda1), cosPhi1 * std::sin(lambda1), std::sin(phi1)};
    const double p2[3] = {cosPhi2 * std::cos(lambda2), cosPhi2 * std::sin(lambda2), std::sin(phi2)};
    // The count is known before the walk: a step too short for kMaxProfilePoints is widened.
    if (d / step > kMaxProfilePoints) step = d / kMaxProfilePoints;
    double nd = Fix(d / step);
    if (nd < 1) nd = 1;
    const int n = static_cast<int>(nd);
    profile.resize(static_cast<std::size_t>(n) + 1);  // every field of every point is written below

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
    const double sinW = std::sin(w);
    const double cosW = std::cos(w);
    const double q[3] = {(p2[0] - cosW * p1[0]) / sinW, (p2[1] - cosW * p1[1]) / sinW,
                         (p2[2] - cosW * p1[2]) / sinW};
    const double stepAngle = step / d * w;
    // Blocks short enough for the series: within a block the points stay less than kSmall (an
    // angle) from the first, and so do their latitudes.
    const int block =
        stepAngle * kBlock <= kSmall ? kBlock : std::max(1, static_cast<int>(kSmall / stepAngle));
    // The turn tables, to a whole number of vector steps (points past the block are computed and
    // not used).
    const int padded = std::min(kBlock, (block + 7) / 8 * 8);
    double tanTurn[kBlock];
    double cosTurn[kBlock];
    TurnTables(stepAngle, padded, tanTurn, cosTurn);

    auto setUpBlock = [&](Block& k, int start) {
        const double t0 = start * step / d * w;
        const double c0 = start == 0 ? 1 : std::cos(t0);  // P1 itself first
        const double s0 = start == 0 ? 0 : std::sin(t0);
        for (int j = 0; j < 3; ++j) {
            k.e0[j] = c0 * p1[j] + s0 * q[j];
            k.e1[j] = c0 * q[j] - s0 * p1[j];
        }
        const double* e0 = k.e0;
        const double* e1 = k.e1;
        k.r0 = std::sqrt(e0[0] * e0[0] + e0[1] * e0[1]);
        k.z0 = e0[2];
        k.lat0 = ProfileAtan2(k.z0, k.r0);
        k.lon0 = ProfileAtan2(e0[1], e0[0]);
        k.firstLatitude = ProfileRadToDeg(k.lat0);
        k.firstLongitude = ProfileRadToDeg(k.lon0);
        k.atPole = !(k.r0 > 0);
        if (k.atPole) return;
        k.e1Along = (e0[0] * e1[0] + e0[1] * e1[1]) / k.r0;
        k.e1Across = (e0[0] * e1[1] - e0[1] * e1[0]) / k.r0;
        k.keepAll = std::abs(e0[0]) > kFormulaMargin * k.r0 && (e0[0] > 0 || std::abs(e0[1]) > kFormulaMargin * k.r0);
        k.keepEast = e0[0] > 0;
        k.keepWestNorth = e0[0] < 0 && e0[1] >= 0;
        k.keepWestSouth = e0[0] < 0 && e0[1] < 0;
    };

    // Block by block: positions as separate arrays, then the heights of the block (in order, so
    // that tiles load as point-by-point lookups load them), then the block's points. Point n is P2
    // and joins the last block (or makes one of its own).
#if NEBW_AVX2_PATHS
    const VectorPath path = BestVectorPath();
    const bool avx2 = path >= VectorPath::Avx2;
    const bool avx512 = path == VectorPath::Avx512;
    const auto writePoints = avx512 ? WritePointsAvx512 : avx2 ? WritePointsAvx2 : WritePoints;
    const auto seriesKeepAll = avx512 ? SeriesPointsKeepAllAvx512 : avx2 ? SeriesPointsKeepAllAvx2 : SeriesPoints;
#else
    const auto writePoints = WritePoints;
    const auto seriesKeepAll = SeriesPoints;
#endif
    TerrainCursor cursor(tiles);
    Block k;
    double latitude[kBlock];
    double longitude[kBlock];
    std::int64_t exact[kBlock];
    float height[kBlock];
    for (int start = 0; start <= n; start += block) {
        const int count = std::min(block, n + 1 - start);
        const int to = std::min(block, n - start);  // the block's points before P2
        if (to > 0) {
            setUpBlock(k, start);
            if (k.atPole) {
                for (int b = 1; b < to; ++b) {
                    const double tb = tanTurn[b];
                    PlaceExactly(k.e0[0] + tb * k.e1[0], k.e0[1] + tb * k.e1[1], k.e0[2] + tb * k.e1[2], latitude[b],
                                 longitude[b]);
                }
            } else if (to > 1 && (k.keepAll ? seriesKeepAll : SeriesPoints)(k, tanTurn, cosTurn,
                                                                              std::min(kBlock, (to + 7) / 8 * 8),
                                                                              latitude, longitude, exact)) {
                for (int b = 1; b < to; ++b) {
                    if (!exact[b]) continue;
                    const double tb = tanTurn[b];
                    PlaceExactly(k.e0[0] + tb * k.e1[0], k.e0[1] + tb * k.e1[1], k.e0[2] + tb * k.e1[2], latitude[b],
                                 longitude[b]);
                }
            }
            latitude[0] = k.firstLatitude;
            longitude[0] = k.firstLongitude;
        }
        if (to < count) PlaceExactly(p2[0], p2[1], p2[2], latitude[to], longitude[to]);
        cursor.FillHeights(latitude, longitude, static_cast<std::size_t>(count), height);
        ProfilePoint* out = profile.data() + start;
        writePoints(out, start, step, latitude, longitude, height, count);
        if (to < count) out[to].distance = d;
    }
    return n + 1;
}

}  // namespace nebw
