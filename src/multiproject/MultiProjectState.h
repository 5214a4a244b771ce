#pragma once
// The multi-project mode and the threshold of its population count.

#include "multiproject/JoinedMap.h"

#include <cstdint>
#include <string>

namespace nebw {

struct MultiProjectState {
    bool MpActive = false;           // the main map shows the joined map of several projects
    bool MpStationRun = false;       // the multi-project window is running its station table
    std::int16_t PopThreshold = 0;   // dBµV/m above which a municipality counts as served

    // ---- The run and its joined map ----
    int MpRunState = 0;        // 0 idle, 1 running, 2 stop asked (Exit during a run)
    int MpQualityMode = 0;     // 1: the joined map drawn by COFDM quality ("Quality" ticked), 0 by field
    bool MpRecalc = false;     // "Recalculate": each project recomputed and saved to tempPrj before storing
    bool MpFineRes = false;    // "Fine Resol.": the recomputation's resolution
    ::nebw::JoinedMap JoinedMap;  // cell entries of the last run, kept for redrawing
    int MpGridSize = 0;        // joined cells per side, 0 before the first run
    JoinedWindow joined;       // the joined map's window (centre, scale, origin, cell size)
    std::string MpPopCaption;  // the population caption of the last run
    bool MpDrawing = false;    // the joined map is being drawn: another redraw is dropped
};

}  // namespace nebw
