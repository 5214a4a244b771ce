// The mapview readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> MapviewReaders() { return {}; }

}  // namespace nebw::test
