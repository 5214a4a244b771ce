// The project readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> ProjectReaders() { return {}; }

}  // namespace nebw::test
