#pragma once
// A count of the times work was handed to a thread other than the caller's (a RunParallelRows call
// on worker threads, a job of a background file thread). Tests read it to find the ones that run
// code on several threads at once, which the race checker then runs.

#include <cstdint>

namespace nebw {

// The hand-overs since the program started.
std::uint64_t WorkHandedToThreads();
// Counts one; called by code that gives work to a thread of its own.
void CountWorkHandedToThreads();

}  // namespace nebw
