// The multiproject readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> MultiprojectReaders() { return {}; }

}  // namespace nebw::test
