#pragma once
// The station-table run (Agcom) of the multi-project window: every checked line of the listed
// plants table becomes a one-station project in slot 0, centred on the station and sized by its
// radiated power, studied, saved to tempPrj under the station name and stored into the joined
// map; the study's served municipalities go into the municipality table. At the end the joined
// map is drawn and the table written where the user chooses.
//
// It shares the project-folder run's context and hooks; each station is set up, studied, counted
// and saved through the project flows (SetUpOneStationFlow at the chosen resolution), and the
// service's option file loaded after it.

#include "multiproject/ProjectFolderRun.h"

#include <string>
#include <vector>

namespace nebw {

// The listed plants table as the run reads it: its path (PrjDirName), its bytes, and per line
// whether it has a row, whether that row is checked, and its MpProjectList entry.
struct StationTableRows {
    std::string path;
    std::string text;
    std::vector<bool> listed;
    std::vector<bool> checked;
    std::vector<std::string> entries;
};

// The map scale of a station's window (OneStationMapScale of its gain and power).
double StationWindowScale(const StationRecord& station, int PopThreshold);

// The whole run. MpStationRun holds exactly while it runs; MpRunState is 1 when it starts and
// every way out sets it to 0, clears StudyRunning and calls hooks.finished.
void Agcom(MpRunContext& c, const StationTableRows& rows, const MpRunHooks& hooks);

}  // namespace nebw
