// The core readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> CoreReaders() { return {}; }

}  // namespace nebw::test
