#pragma once
// The state reset of the start-up loader, apart from its windows: what a new program holds
// before the settings and the option file are read, what the map and study state hold once they
// are, and where the first transmitter and the map start. The loader calls these in its order
// between its loading steps; each window clears its own controls.

#include <memory>
#include <string>

namespace nebw {

class MainViewModel;
class TileCache;
struct MapViewState;
struct ViewChanges;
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

// The loader's steps on the main view. Each changes the main view's record and returns what the
// main window shows of it: a main window there shows it when it is announced, one built later
// finds it in the record as it is built.

// The named points' markers taken off (their record dropped), the transmitter labels numbered
// again (NewProgramMarkers).
ViewChanges NewProgramMarkers(MainViewModel& view, MapViewState& mapView);
// The main window laid out for the toolbar and the grid in force (Layout); a window built later
// lays itself out as it loads.
ViewChanges NewProgramLayout();
// The population caption emptied and the caption of a new project (Captions, Title).
ViewChanges NewProgramCaptions(MainViewModel& view);
// The project the command line names, opened by the main window once it is loaded
// (CommandLineProject); nothing when the command line names no project.
ViewChanges CommandLineProjectToOpen(MainViewModel& view, const std::string& AppCommandLine);

}  // namespace nebw
