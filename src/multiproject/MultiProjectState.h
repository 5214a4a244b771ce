#pragma once
// The multi-project mode and the threshold of its population count.

#include <cstdint>

namespace nebw {

struct MultiProjectState {
    bool MpActive = false;           // the main map shows the joined map of several projects
    bool MpStationRun = false;       // the multi-project window is running its station table
    std::int16_t PopThreshold = 0;   // dBµV/m above which a municipality counts as served
};

}  // namespace nebw
