#include "project/GoToMapFlow.h"

#include "core/Coordinates.h"
#include "core/MapTerrain.h"
#include "core/MapWindow.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/OwnCurves.h"
#include "mapview/MapViewState.h"
#include "project/ProjectState.h"
#include "startup/ChannelPlans.h"
#include "startup/CofdmTables.h"
#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"
#include "stations/StationsFile.h"

#include <exception>
#include <optional>

namespace nebw {

namespace {

GoToMapOutcome Refused(ProjectFlowError error, std::string message) {
    GoToMapOutcome outcome;
    outcome.error = error;
    outcome.message = std::move(message);
    return outcome;
}

}  // namespace

GoToMapOutcome GoToMapFlow(ProjectFlowState& s, bool& MpActive, const GoToMapInput& input,
                           const GoToMapHooks& hooks) {
    // A position or a map width that gives no map is said once and changes nothing.
    const CoordinateBoxReading lon = ReadCoordinateBox("Longitude", input.SiteLongitude, 0);
    if (lon.Refused()) return Refused(ProjectFlowError::InvalidInput, lon.refusal);
    const CoordinateBoxReading lat = ReadCoordinateBox("Latitude", input.SiteLatitude, 1);
    if (lat.Refused()) return Refused(ProjectFlowError::InvalidInput, lat.refusal);
    if (const std::optional<std::string> refusal = MapWidthRefusal(input.ZoomLevelKm))
        return Refused(ProjectFlowError::InvalidInput, *refusal);

    ProjectState& project = s.refs.project;
    const std::string serviceBefore = project.PrjService;
    const bool mpBefore = MpActive;
    MpActive = false;
    project.PrjService = input.Service;
    const bool loaded = hooks.loadServiceOptions
                            ? hooks.loadServiceOptions(project.PrjService)
                            : LoadFileOption(s.refs.options, s.appPath, "option", project.PrjService, s.ui);
    if (!loaded) {
        // Without the service's option set the program stays with the service it had.
        project.PrjService = serviceBefore;
        MpActive = mpBefore;
        return Refused(ProjectFlowError::Unreadable, "");
    }

    GoToMapOutcome outcome;
    outcome.curvesMissing = LoadCurvesOrFallBack(s.appPath, s.refs.options.propagation, s.ownCurves, s.ui,
                                                 &s.ownCurveLoads) == OwnCurvesLoad::Missing;
    MapViewState& view = s.refs.view;
    view.MapContentKind = MapContentKind::Nothing;
    outcome.changes.Add(DropProtectionResult(s.protection));

    StationSlots& stations = s.refs.stations;
    StationRecord& slot0 = stations.Slot(0);
    slot0.TxRadiusKm = 100;
    // A project without a file starts every slot on the service's first channel; slot 0 then
    // takes the service's usual channel and polarisation.
    const std::string& service = project.PrjService;
    if (project.PrjPath.empty())
        if (const auto first = FirstChannelDefaultsFor(service))
            for (int slot = 0; slot < kStationSlotCount; ++slot) {
                stations.Slot(slot).TxChannel = first->TxChannel;
                stations.Slot(slot).TxFreqMHz = first->TxFreqMHz;
            }
    if (const auto defaults = ServiceSlotDefaultsFor(service)) {
        slot0.TxFreqMHz = defaults->TxFreqMHz;
        slot0.TxChannel = defaults->TxChannel;
        slot0.TxPolarization = defaults->TxPolarization;
    }
    if (const auto cofdm = CofdmServiceDefaults(service, s.refs.options.cofdm)) {
        s.refs.options.cofdm = *cofdm;
        outcome.cofdmDefaultsSet = true;
    }

    project.PrjName = input.ProjectName;
    if (hooks.saveSettings) hooks.saveSettings();

    try {
        outcome.stationNames = FillStationList(s.refs.settings.DbStationPath, service, &outcome.stationListError);
    } catch (const std::exception& error) {
        outcome.stationListError = error.what();
    }

    slot0.TxSiteName = input.SiteName;
    slot0.TxLon = lon.seconds;
    slot0.TxLat = lat.seconds;
    MapWindow& map = s.refs.map;
    map.MapCentreLon = slot0.TxLon;
    map.MapCentreLat = slot0.TxLat;
    outcome.scala = ScalaText(input.ZoomLevelKm);
    // The site's height is known from the terrain now: a site without an elevation (0) would
    // show "Elev 0.0 m" until the first study loads the map's terrain.
    SetStationHeightsAboveSea(stations, 0, s.tiles, s.dem);
    map.MapScale = BoxNumber(outcome.scala).value_or(0);

    view.ZoomLevelIndex = ZoomLevelIndexFor(map.MapScale, view.ZoomLevelTable, view.ZoomLevelIndex);
    view.TownDensityLevel = TownDensityLevelFor(view.ZoomLevelIndex);
    if (view.ZoomLevelIndex > kLastZoomLevelWithRoads) s.refs.settings.MapShowRoads = false;
    SetMapWindow(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize, s.tiles, s.refractivity);
    // A new window: neither its elevation map nor its terrain grid is there yet.
    view.MapShown = false;
    view.MapDemLoaded = false;

    outcome.changes.Add(ViewChange::SiteElevation)
        .Add(ViewChange::MapCleared)
        .Add(ViewChange::ZoomCaption)  // the dialog's zoom box gave the width: not written back
        .Add(ViewChange::Toolbar)
        .Add(ViewChange::Overlays);
    return outcome;
}

}  // namespace nebw
