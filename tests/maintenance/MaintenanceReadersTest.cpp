// The maintenance readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> MaintenanceReaders() { return {}; }

}  // namespace nebw::test
