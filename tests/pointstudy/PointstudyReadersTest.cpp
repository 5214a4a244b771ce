// The pointstudy readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

namespace nebw::test {

std::vector<ReaderEntry> PointstudyReaders() { return {}; }

}  // namespace nebw::test
