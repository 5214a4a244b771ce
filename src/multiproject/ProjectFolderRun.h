#pragma once
// The project-folder run of the multi-project window: every checked project of the listed folder
// opened in turn (optionally recomputed and saved), its fine points stored into the joined map,
// its served population merged into the municipality table; at the end the joined map drawn and
// the table written where the user chooses. The run talks to the user only through the
// interaction seam. It opens, sets up, studies, counts and saves each project through the project
// flows of its context and paints the joined map into the flows' picture; the hooks its window
// gives it only show the run (status, rows, repaints).

#include "multiproject/MultiProjectState.h"
#include "project/ProjectFlows.h"
#include "studies/FieldCells.h"

#include <functional>
#include <string>
#include <vector>

namespace nebw {

class RefractivityMaps;
class TileCache;
class UserInteraction;
struct MapViewState;
struct OptionSet;
struct ProjectState;
struct StationSlots;
struct StudyState;

inline constexpr const char* kNoDemographicFileMessage = "Unable to find Demographic file";
inline constexpr const char* kLogErrorFileName = "LogError.txt";

// The runs' work folder, <AppPath>/tempPrj, is emptied by every Perform Study. A list read from it
// (its projects, or a plants table kept there) is refused with this message, so that a run never
// deletes a project the user picked.
inline constexpr const char* kRunWorkFolderMessage =
    "The folder tempPrj holds the projects of the last multi-project run and is emptied by the next "
    "one.\nCopy its projects to another folder to analyse them.";
// Said by Perform Study when the terrain tiles are not open (they open at start-up): no run starts.
inline constexpr const char* kNoTerrainRunMessage =
    "The terrain tiles are not open, so no multi-project run can start.\nRestart NEBW to open them.";
// Said by Perform Study over a list with no row ticked (or no row at all): nothing is removed or run.
inline constexpr const char* kNoProjectTickedMessage = "No project is ticked.\nTick at least one project of the list to study.";
inline constexpr const char* kNoStationTickedMessage = "No station is ticked.\nTick at least one station of the list to study.";
// Whether `path` is the work folder or lies inside it (links and "..", as the file system sees
// them, followed).
bool InRunWorkFolder(const std::string& appPath, const std::string& path);

// How a row of the list is shown.
enum class MpRowMark {
    Plain,         // the name alone, black
    Executing,     // green, " ...EXECUTING..."
    Done,          // blue, " ....DONE"
    AntennaError,  // red, " ....Antenna Error!!"
    Failed,          // red, " ....FAILED": not opened, studied, saved or counted (see LogError.txt)
    // red, " ....Terrain missing": studied, saved, stored (without the missing tiles' area) and
    // counted like a Done row, its missing tiles named in LogError.txt. Both runs treat such a
    // project alike: a warning, never a failure.
    TerrainMissing,
};

// The status of a run's end: "Study completed !!", or, when a stop ended it early, how far it got.
inline constexpr const char* kMpRunCompletedStatus = "Study completed !!";
std::string MpRunStoppedStatus(int done, int total);
// The status of a run's end with the rows that failed and those studied over missing terrain
// named: "Study completed !!" alone only when there are none; else how many of `selected` and
// which, after "Study completed !!" when only terrain was missing, after "Study completed:" when
// some failed, or after the stop's status when a stop ended the run (`done` of `total` run).
std::string MpRunEndStatus(bool stopped, int done, int total, int selected, const std::vector<std::string>& failed,
                           const std::vector<std::string>& overMissingTerrain = {});
// Whether a row's final mark counts as a failure of the run (a row over missing terrain does not).
inline bool MpRowFailed(MpRowMark mark) { return mark == MpRowMark::Failed; }

// The listed projects: the folder, the file names (row order), the check boxes and the
// transmitter counts of the rows.
struct MpProjectRows {
    std::string folder;
    std::vector<std::string> files;
    std::vector<bool> checked;
    std::vector<int> txCounts;
};

struct MpRunHooks {
    std::function<void(const std::string& text)> status;  // the window's status line
    std::function<void()> yield;                          // the window system's turn
    std::function<void(int row, MpRowMark mark)> markRow;
    std::function<void(bool enabled)> listEnabled;
    // What a flow changed, for the windows to repaint.
    std::function<void(const ViewChanges& changes)> refresh;
    std::function<void()> closeMapState;  // layers off, levels 7, toolbar refreshed
    // The population caption and the notes box of the main window.
    std::function<void(const std::string& caption, const std::string& notes)> showTotals;
    std::function<void()> restoreWindow;  // the window's commands back before the table is saved
    std::function<void()> finished;       // every end of a run: the commands given back
};

// What a run works on: the multi-project state and the program state the project flows open, set
// up, study, count and save every project in (the members below other than `mp` are the flows'
// own parts, for short).
struct MpRunContext {
    MultiProjectState& mp;
    ProjectFlowState& flows;
    MapWindow& map;
    MapViewState& view;
    StudyState& studies;
    StationSlots& stations;
    ProjectState& project;
    const OptionSet& options;
    const std::string& appPath;
    const std::string& DbDemographicPath;
    TileCache* tiles = nullptr;  // the map window's tile cache
    const RefractivityMaps* refractivity = nullptr;
    UserInteraction& ui;
    int workers = 0;  // storing threads, 0: every core
};

// The context of a run over `flows`.
MpRunContext MpRunContextOf(MultiProjectState& mp, ProjectFlowState& flows, int workers = 0);

// The name a recomputed project is saved under: "PRJ" & the 1-based row in four digits & "-" &
// the upper-case file name without ".NEB" (any letter case): row 11, beta.NEB -> PRJ0012-BETA.
std::string RecalculatedProjectName(int row, const std::string& file);

// The whole run. MpRunState is 1 when it starts; every way out sets it to 0, clears StudyRunning
// and calls hooks.finished.
void RunMultiProjectStudy(MpRunContext& c, const MpProjectRows& rows, const MpRunHooks& hooks);

}  // namespace nebw
