#include "core/VectorPaths.h"

#include <atomic>

namespace nebw {

namespace {

std::atomic<int> gCap{static_cast<int>(VectorPath::Avx512)};

// What the processor offers and the build holds: NEBW_PLAIN_VECTOR_CODE builds no wider copies,
// NEBW_NO_AVX512_CODE keeps to the AVX2 ones (to test them on a processor with AVX-512).
VectorPath OfferedPath() {
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(NEBW_PLAIN_VECTOR_CODE)
    static const VectorPath offered = [] {
        if (!__builtin_cpu_supports("avx2")) return VectorPath::Plain;
#if defined(NEBW_NO_AVX512_CODE)
        return VectorPath::Avx2;
#else
        return __builtin_cpu_supports("avx512f") ? VectorPath::Avx512 : VectorPath::Avx2;
#endif
    }();
    return offered;
#else
    return VectorPath::Plain;
#endif
}

}  // namespace

VectorPath BestVectorPath() {
    const int offered = static_cast<int>(OfferedPath());
    const int cap = gCap.load(std::memory_order_relaxed);
    return static_cast<VectorPath>(offered < cap ? offered : cap);
}

void CapVectorPath(VectorPath cap) { gCap.store(static_cast<int>(cap), std::memory_order_relaxed); }

}  // namespace nebw
