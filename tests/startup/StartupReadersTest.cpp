// The startup readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> StartupReaders() { return {}; }

}  // namespace nebw::test
