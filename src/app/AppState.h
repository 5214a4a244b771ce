#pragma once
// The one application state object: created in main(), it owns the state of every subsystem for
// the whole run. Nothing else in the program is global.

#include "core/MapTerrain.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/P1546Curves.h"
#include "core/ProtectionState.h"
#include "core/Refractivity.h"
#include "core/TerrainTiles.h"
#include "mapview/MainViewModel.h"
#include "mapview/MapViewState.h"
#include "measurements/MeasurementState.h"
#include "multiproject/MultiProjectState.h"
#include "pointstudy/PointStudyState.h"
#include "project/ChangeBus.h"
#include "project/ProjectState.h"
#include "radiolink/RadioLinkState.h"
#include "startup/GeodataSettings.h"
#include "startup/LocationTable.h"
#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "startup/ProgramState.h"
#include "startup/SettingsFile.h"
#include "startup/StartupSequence.h"
#include "stations/SiteNameList.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <memory>

namespace nebw {

// Terrain of the map window: the tile cache of the program folder's geo/, the refractivity maps
// and the corner heights of the last LoadDEM.
struct TerrainState {
    std::unique_ptr<TileCache> tiles;  // created once AppPath is known
    RefractivityMaps refractivity;
    DemLoadResult dem;
};

// Tables of the propagation models and the location table: filled by the start-up loader and
// shared, read-only, by every computation thread.
struct PropagationTables {
    std::shared_ptr<const ::nebw::P1546CurveTable> P1546CurveTable;
    ::nebw::LocationProbabilityTable LocationProbabilityTable;
    ::nebw::OwnCurveTable OwnCurveTable;  // "NEB Curves VKQ", filled by LoadCurves
    std::uint64_t OwnCurveLoads = 0;      // how often LoadCurves filled it; 0: never loaded
    ::nebw::RxDiscriminationTable RxDiscriminationTable;
};

struct AppState {
    ChangeBus bus;                 // what changed, announced to the windows that show it
    ProgramState program;
    StartupState startup;          // what the start keeps for the program end
    MapWindow map;
    MapViewState mapView;
    MainViewModel mainView;        // the map picture, whether or not a window shows it
    ProjectState project;
    TerrainState terrain;
    PropagationTables propagation;
    StationSlots stations;
    SiteNameList siteNames;        // what the site lists show, from the site file in use
    Settings settings;             // the values of the settings file neb.ini
    OptionSet options;             // the option set of the current service
    GeoDetailSettings geoDetail;   // colours and sizes of the geodata layers
    StudyState studies;
    ProtectionState protection;
    MultiProjectState multiProject;
    RadioLinkState radioLink;
    PointStudyState pointStudy;
    MeasurementState measurements;
    NewProjectSetting newProject;  // what the new-project dialog shows
};

}  // namespace nebw
