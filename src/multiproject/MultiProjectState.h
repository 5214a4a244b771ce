#pragma once
// The multi-project mode and the threshold of its population count.

#include "multiproject/JoinedMap.h"

#include "multiproject/MultiProjectKeep.h"
#include "multiproject/ProjectHeaderReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nebw {

// One row of the multi-project window's list: a project file of the folder or a station line of
// a plants table.
struct MpListRow {
    std::string Prj;   // the name shown; a click on it toggles Sel
    std::string PfF;   // the detail: "<n> TX" or a frequency
    bool Sel = true;   // taking part in the next run
};

struct MultiProjectState {
    bool MpActive = false;           // the main map shows the joined map of several projects
    bool MpStationRun = false;       // the multi-project window is running its station table
    std::int16_t PopThreshold = 0;   // dBµV/m above which a municipality counts as served

    // ---- The run and its joined map ----
    bool MpRecalc = false;     // "Recalculate": each project recomputed and saved to tempPrj before storing
    bool MpFineRes = false;    // "Fine Resol.": the recomputation's resolution
    ::nebw::JoinedMap JoinedMap;  // cell entries of the last run, kept for redrawing
    int MpGridSize = 0;        // joined cells per side, 0 before the first run
    JoinedWindow joined;       // the joined map's window (centre, scale, origin, cell size)
    std::string MpPopCaption;  // the population caption of the last run
    bool MpDrawing = false;    // the joined map is being drawn: another redraw is dropped
    // ---- The multi-project window: its list, the last header read and what it keeps ----
    // Row i's file name with its extension (project folder) or field 0 of line i (plants table).
    std::vector<std::string> MpProjectList;
    // The rows as the window shows them, one per MpProjectList entry; the runs read Sel.
    std::vector<MpListRow> MpRows;
    // The summary of the last project header read (listing or run).
    ProjectHeaderSummary HeaderSummary;
    // The map view and slot 0's place of the opening, put back at closing.
    SavedMapView MpSavedView;
    // The service whose option set option_mp0.txt holds (KeepMpOptions); "" before any copy.
    std::string MpOptionsService;
    // 0 idle, 1 a run is in progress, 2 a stop was asked during a run. The window sets 2 (Exit);
    // Perform Study sets 1 and every end of a run 0.
    std::int16_t MpRunState = 0;
    // 1 while the window's "Quality" box is checked: the joined map shows the quality classes.
    std::int16_t MpQualityMode = 0;
};

}  // namespace nebw
