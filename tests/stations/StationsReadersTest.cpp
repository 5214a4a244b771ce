// The stations readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> StationsReaders() { return {}; }

}  // namespace nebw::test
