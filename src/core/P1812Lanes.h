#pragma once
// Lanes of doubles for the per-point loops of the P.1812 model (GCC vector extensions).
//
// Each lane performs exactly the operations the scalar loop performs for one point, in the same
// order, so every per-point value keeps its bits. Across lanes only maxima are gathered, and a
// maximum does not depend on the order its candidates are seen in (ties keep the first point, as
// the scalar loops do). Sums that run along the profile stay sequential, point after point.
//
// Each loop is written once as a body over a lane width and built twice: with four lanes for
// processors with AVX2, where a vector is one register, and with two for any x86-64 (SSE2); the
// processor picks at run time. Neither enables FMA: a fused multiply-add rounds once where the
// scalar code rounds twice.

#include <atomic>
#include <cstring>

// Vectors never pass between functions built for different targets (the helpers are always
// inlined into the loop that uses them), so GCC's note that such passing would change with AVX
// does not apply. It may be raised at the end of the including file, so it is silenced for the
// whole file: include this only in the model's loops.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace nebw::p1812lanes {

#define NEBW_P1812_LANE inline __attribute__((always_inline))

template <int W>
struct Lanes;
template <>
struct Lanes<2> {
    using V = double __attribute__((vector_size(16)));
    using M = long long __attribute__((vector_size(16)));  // lane masks and point indices
    static constexpr int kWidth = 2;
    static NEBW_P1812_LANE M Iota() { return M{0, 1}; }
};
template <>
struct Lanes<4> {
    using V = double __attribute__((vector_size(32)));
    using M = long long __attribute__((vector_size(32)));
    static constexpr int kWidth = 4;
    static NEBW_P1812_LANE M Iota() { return M{0, 1, 2, 3}; }
};

template <class V>
NEBW_P1812_LANE V Load(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
NEBW_P1812_LANE void Store(double* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}
template <class V>
NEBW_P1812_LANE V Splat(double x) {
    return V{} + x;
}
template <class V>
inline constexpr int kWidthOf = static_cast<int>(sizeof(V) / sizeof(double));

// std::max(m, x) per lane: m unless x is greater (NaN and ties keep m); one maxpd.
template <class V>
NEBW_P1812_LANE V Max(const V& m, const V& x) {
    return x > m ? x : m;
}
// std::abs per lane: the sign bit cleared.
template <class V>
NEBW_P1812_LANE V Abs(const V& x) {
    using M = decltype(x > x);
    return reinterpret_cast<V>(reinterpret_cast<M>(x) & (M{} + 0x7fffffffffffffffLL));
}

// The largest value of the lanes and of m.
template <class V>
NEBW_P1812_LANE double Fold(const V& v, double m) {
    for (int l = 0; l < kWidthOf<V>; ++l)
        if (m < v[l]) m = v[l];
    return m;
}

// The largest value of each lane and the first point that reached it.
template <class L>
struct ArgMax {
    typename L::V value;
    typename L::M at;
    explicit ArgMax(double start) : value(Splat<typename L::V>(start)), at{} {}
    NEBW_P1812_LANE void Take(const typename L::V& x, const typename L::M& points) {
        const typename L::M up = x > value;
        value = up ? x : value;
        at = up ? points : at;
    }
    // Folds the lanes into best/bestAt, which hold the start value and point 0 or a maximum over
    // earlier points: the greatest value wins, a tie the earliest point.
    NEBW_P1812_LANE void Fold(double& best, int& bestAt) const {
        for (int l = 0; l < L::kWidth; ++l) {
            const int point = static_cast<int>(at[l]);
            if (value[l] > best || (value[l] == best && point < bestAt)) {
                best = value[l];
                bestAt = point;
            }
        }
    }
};

// Whether the four-lane loops run: on processors with AVX2, unless a test asked for two lanes.
inline std::atomic<bool>& ForceTwoLanes() {
    static std::atomic<bool> force{false};
    return force;
}
inline bool FourLanes() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2 && !ForceTwoLanes().load(std::memory_order_relaxed);
}

}  // namespace nebw::p1812lanes

// Defines Ret name(params) running nameBody<Lanes<4>>(args) built for AVX2, or
// nameBody<Lanes<2>>(args) built for any x86-64, as the processor allows.
#define NEBW_P1812_LANE_LOOP(Ret, name, params, args)                                        \
    __attribute__((target("avx2"))) Ret name##Four params { return name##Body<Lanes<4>> args; } \
    Ret name##Two params { return name##Body<Lanes<2>> args; }                                \
    Ret name params { return FourLanes() ? name##Four args : name##Two args; }
