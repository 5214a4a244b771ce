/*
 * Resets the shared program state in steps that a loader calls between its own loading steps. The
 * first functions write straight into the state they are given by reference. Those for the main
 * view change its record where needed and return the matching change flags; they announce nothing
 * themselves, so the caller must pass the flags on.
 */
#include "project/NewProgram.h"

#include "core/MapWindow.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/MainViewCaptions.h"
#include "mapview/MainViewModel.h"
#include "mapview/MapViewState.h"
#include "project/ProjectFlows.h"
#include "project/ProjectState.h"
#include "startup/NewProject.h"
#include "startup/ProgramState.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

namespace nebw {

void PrepareNewProgram(NewProgramRefs s) {
    if (TakeAdminOption(s.program.AppCommandLine)) s.program.AppAdminMode = true;
    // Assigning the new cache destroys the old one, so pointers into that are invalid from here
    // on. AppPath must already be set.
    s.tiles = std::make_unique<TileCache>(JoinPath(s.program.AppPath, "geo"));
    s.map.MapGridSize = 200;
    s.studies.StudyImage.Clear();
    s.LinkFromPathFinder = 0;
    s.view.UiSyncing = false;
    s.stations.TxLast = 0;
    for (int slot = 0; slot < kStationSlotCount; ++slot) s.stations.Slot(slot).TxPatternText = kPatternNotLoaded;
}

void ResetNewProgramStudy(NewProgramRefs s, const std::string& StudyDate, const std::string& StudyTime) {
    s.view.MapContentKind = MapContentKind::Nothing;
    for (int slot = 0; slot < kStationSlotCount; ++slot) s.stations.Slot(slot).TxColour = kColourNotSet;
    s.view.BoundaryDetailLevel = 4;
    s.view.TownDensityLevel = 4;
    s.studies.StudyResolution = 2;
    s.studies.StudyDate = StudyDate;
    s.studies.StudyTime = StudyTime;
}

void PlaceNewProgramSite(StationSlots& stations, MapWindow& map, ProjectState& project, const std::string& siteName,
                         double lon, double lat, double centreLon, double centreLat) {
    StationRecord& slot0 = stations.Slot(0);
    slot0.TxRadiusKm = 100;
    project.PrjName = "NewProject";
    slot0.TxSiteName = siteName;
    slot0.TxLon = lon;
    slot0.TxLat = lat;
    map.MapCentreLon = centreLon;
    map.MapCentreLat = centreLat;
    // Both parts come from the slot as it stands, so they must be filled before this call: 30
    // above ground on an elevation of 120 gives 150.
    slot0.TxHeightAsl = slot0.TxHeightAgl + slot0.TxGroundElev;
}

ViewChanges NewProgramMarkers(MainViewModel& view, MapViewState& mapView) {
    view.pointMarkers.Drop();
    // The markers are held in two records; clearing just one would leave the other with the old
    // points.
    mapView.markers.points = {};
    return ViewChanges{}.Add(ViewChange::NewProgramMarkers);
}

ViewChanges NewProgramLayout() { return ViewChanges{}.Add(ViewChange::Layout); }

ViewChanges NewProgramCaptions(MainViewModel& view) {
    SetPopulationCaption(view.captions, std::string(), std::nullopt);
    view.frame.title = kNewProjectCaption;
    return ViewChanges{}.Add(ViewChange::Captions).Add(ViewChange::Title);
}

ViewChanges CommandLineProjectToOpen(MainViewModel& view, const std::string& AppCommandLine) {
    // Without a project the empty change set goes back and commandLineProject keeps its value.
    if (!IsProjectCommandLine(AppCommandLine)) return {};
    view.frame.commandLineProject = AppCommandLine;
    return ViewChanges{}.Add(ViewChange::CommandLineProject);
}

}  // namespace nebw
