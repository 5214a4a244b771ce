// The measurements readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> MeasurementsReaders() { return {}; }

}  // namespace nebw::test
