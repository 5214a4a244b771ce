#pragma once
// Revisions of the measurement sample stores. A store takes a new revision when it is made and at
// every change, so that a drawing kept with the revision it was computed from can tell whether the
// store still holds the samples it drew, whichever store was moved into its place since.

#include <atomic>
#include <cstdint>

namespace nebw {

// A number no store of this run has had before.
inline std::uint64_t NextStoreRevision() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace nebw
