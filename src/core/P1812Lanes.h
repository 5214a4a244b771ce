#pragma once
// Four-lane double vectors for the per-point loops of the P.1812 model (GCC vector extensions).
//
// Each lane performs exactly the operations the scalar loop performs for one point, in the same
// order, so every per-point value keeps its bits. Across lanes only maxima are gathered, and a
// maximum does not depend on the order its candidates are seen in (ties keep the first point, as
// the scalar loops do). Sums that run along the profile stay sequential, point after point.
//
// The loops that use these are built twice (target_clones): for AVX2, where a vector is one
// register, and for any x86-64, where it is two SSE2 registers. Neither enables FMA: a fused
// multiply-add rounds once where the scalar code rounds twice.

#include <cstring>

// Vectors never pass between functions built for different targets (the helpers are always
// inlined and the cloned loops take and return none), so GCC's note that such passing would
// change with AVX does not apply. It is raised where the clones are emitted, at the end of the
// including file, so it is silenced for the whole file: include this only in the model's loops.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace nebw::p1812lanes {

using V4 = double __attribute__((vector_size(32)));
using M4 = long long __attribute__((vector_size(32)));  // lane masks and point indices

// Defined empty from the command line, a build runs the any-x86-64 form only (to test it here).
#ifndef NEBW_P1812_CLONES
#define NEBW_P1812_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#define NEBW_P1812_LANE inline __attribute__((always_inline))

NEBW_P1812_LANE V4 Load(const double* p) {
    V4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
NEBW_P1812_LANE void Store(double* p, const V4& v) { std::memcpy(p, &v, sizeof v); }
NEBW_P1812_LANE V4 Splat(double x) { return V4{x, x, x, x}; }
// std::max(m, x) per lane: m unless x is greater (NaN and ties keep m).
NEBW_P1812_LANE V4 Max(const V4& m, const V4& x) { return x > m ? x : m; }
// std::abs per lane: the sign bit cleared.
NEBW_P1812_LANE V4 Abs(const V4& x) {
    constexpr long long kMagnitude = 0x7fffffffffffffffLL;
    return reinterpret_cast<V4>(reinterpret_cast<M4>(x) &
                                M4{kMagnitude, kMagnitude, kMagnitude, kMagnitude});
}

// The largest value of each lane and the first point that reached it.
struct ArgMax4 {
    V4 value;
    M4 at;
    explicit ArgMax4(double start) : value{start, start, start, start}, at{0, 0, 0, 0} {}
    NEBW_P1812_LANE void Take(const V4& x, const M4& points) {
        const M4 up = x > value;
        value = up ? x : value;
        at = up ? points : at;
    }
    // Folds the lanes into best/bestAt, which hold the start value and point 0 or a maximum over
    // earlier points: the greatest value wins, a tie the earliest point.
    NEBW_P1812_LANE void Fold(double& best, int& bestAt) const {
        for (int l = 0; l < 4; ++l) {
            const int point = static_cast<int>(at[l]);
            if (value[l] > best || (value[l] == best && point < bestAt)) {
                best = value[l];
                bestAt = point;
            }
        }
    }
};

// The largest value of the four lanes and of m.
NEBW_P1812_LANE double Fold(const V4& v, double m) {
    for (int l = 0; l < 4; ++l)
        if (m < v[l]) m = v[l];
    return m;
}

}  // namespace nebw::p1812lanes
