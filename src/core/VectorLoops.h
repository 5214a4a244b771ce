#pragma once
// For the files that hold hand-written vector loops (terrain profiles and heights): the intrinsics
// and the attribute of their plain loops.
//
// The plain loops take each point on their own, without branches: the compiler turns them into
// vector code, and on processors with AVX2 a wider copy of each runs (chosen once, at load time).
// Hand-written AVX2 and AVX-512 copies of the hottest loops run where BestVectorPath says so. No
// fused multiply-add anywhere: these files are compiled without contraction, so every operation
// rounds as in the point-by-point code. The copies exist with GCC on x86-64 only, and not when
// NEBW_PLAIN_VECTOR_CODE is defined (to test the plain loops on a processor with AVX2). Under
// NEBW_NO_VECTOR_CLONES (the ThreadSanitizer build) the plain loops have no AVX2 clone, whose
// load-time resolver would run before the sanitizer's runtime; the hand-written copies stay.

#include "core/VectorPaths.h"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(NEBW_PLAIN_VECTOR_CODE)
// The 512-bit conversions start from a deliberately undefined vector, which GCC 12 takes for an
// uninitialised read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#if defined(NEBW_NO_VECTOR_CLONES)
#define NEBW_VECTOR_CLONES
#else
#define NEBW_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#define NEBW_AVX2_PATHS 1
#else
#define NEBW_VECTOR_CLONES
#define NEBW_AVX2_PATHS 0
#endif
