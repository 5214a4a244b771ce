#pragma once
// Runs a test over every vector path the processor offers, and puts the widest back at the end.

#include "core/VectorPaths.h"

#include <vector>

namespace nebw::test {

// The paths this processor offers, widest first.
inline std::vector<VectorPath> OfferedVectorPaths() {
    CapVectorPath(VectorPath::Avx512);
    std::vector<VectorPath> paths;
    for (int p = static_cast<int>(BestVectorPath()); p >= 0; --p) paths.push_back(static_cast<VectorPath>(p));
    return paths;
}

// Lifts any cap when the test ends, however it ends.
struct VectorPathCap {
    VectorPathCap() = default;
    VectorPathCap(const VectorPathCap&) = delete;
    VectorPathCap& operator=(const VectorPathCap&) = delete;
    ~VectorPathCap() { CapVectorPath(VectorPath::Avx512); }
};

}  // namespace nebw::test
