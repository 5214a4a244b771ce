#pragma once
// Which of the hand-written vector loops (terrain profiles and heights) the processor runs: the
// widest it offers, unless a test caps it to run the narrower loops on a wider processor. Every
// path gives the same bits; the wider ones only take fewer steps.

namespace nebw {

enum class VectorPath { Plain = 0, Avx2 = 1, Avx512 = 2 };

// The widest path this processor offers (Plain on other processors and compilers), within the cap.
VectorPath BestVectorPath();

// Caps BestVectorPath (Avx512, the widest, lifts the cap); for tests. Safe to call from any
// thread; a computation already running may still use the path it chose.
void CapVectorPath(VectorPath cap);

}  // namespace nebw
