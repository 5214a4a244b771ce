// The protection readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> ProtectionReaders() { return {}; }

}  // namespace nebw::test
