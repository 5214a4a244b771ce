// The radiolink readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> RadiolinkReaders() { return {}; }

}  // namespace nebw::test
