#pragma once
// The state reset of the start-up loader, apart from its windows: what a new program holds
// before the settings and the option file are read, what the map and study state hold once they
// are, and where the first transmitter and the map start. The loader calls these in its order
// between its loading steps; each window clears its own controls.

#include <memory>
#include <string>

namespace nebw {

class TileCache;
struct MapViewState;
struct MapWindow;
struct ProgramState;
struct ProjectState;
struct StationSlots;
struct StudyState;

// The state pieces the loader resets.
struct NewProgramRefs {
    ProgramState& program;
    std::unique_ptr<TileCache>& tiles;
    MapWindow& map;
    MapViewState& view;
    StationSlots& stations;
    StudyState& studies;
    int& LinkFromPathFinder;  // of the radio-link state
};

// Before the settings: the administrator option taken off the command line, a fresh tile cache
// of <AppPath>/geo, grid size 200, no study image, no path-finder link, no window sync running,
// TxLast 0 and no pattern loaded in any slot.
void PrepareNewProgram(NewProgramRefs s);

// After the option file: the population count stale, nothing on the map (content kind 0), every
// slot without colour, boundary and town levels 4, resolution 2 and the study stamp (the date and
// time texts as the caller formats them in the user's short form).
void ResetNewProgramStudy(NewProgramRefs s, const std::string& StudyDate, const std::string& StudyTime);

// The first transmitter at the site of the new-project dialog (lon, lat in arc-seconds) with a
// 100 km radius, its height above sea level from its ground elevation; the project named
// "NewProject"; the map centred where the dialog says.
void PlaceNewProgramSite(StationSlots& stations, MapWindow& map, ProjectState& project, const std::string& siteName,
                         double lon, double lat, double centreLon, double centreLat);

}  // namespace nebw
