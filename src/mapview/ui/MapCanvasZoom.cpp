// The map canvas: zoom and pan, and the map rectangle tools (zoom area, Find Max Elevation).

#include "mapview/ui/MapCanvas.h"

#include "mapview/ui/MainFrame.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"
#include "core/ui/QtColour.h"

#include "app/AppState.h"
#include "project/ProjectFlows.h"
#include "core/Coordinates.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "mapview/ToolbarState.h"
#include "mapview/ZoomPan.h"
#include "startup/NewProject.h"
#include "core/ui/SortedComboBox.h"
#include "core/ui/WindowKit.h"
#include "mapview/ui/MapPicture.h"
#include "core/ui/WindowOpeners.h"
#include "startup/ui/NewProjectDialog.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace nebw {

// ---- Zoom In, Zoom Out ----

void MapCanvas::imgZin_Click() { Zoom(false); }
void MapCanvas::imgZot_Click() { Zoom(true); }

void MapCanvas::Zoom(bool out) {
    RunCommand(Commands(), out ? UserCommand::ZoomOut : UserCommand::ZoomIn, out ? "Zoom Out" : "Zoom In", [this, out] {
    MapViewState& view = state_.mapView;
    MapWindow& map = state_.map;
    ClearSiteMarkers();
    view.ZoomBusy = true;
    const ZoomStep step = ZoomToCaption(frame_.Bar().ZoomStepCaption(out), view.ZoomLevelTable,
                                        view.ZoomLevelIndex, out);
    view.ZoomLevelIndex = step.ZoomLevelIndex;
    map.MapScale = step.MapScale;
    view.TownDensityLevel = step.TownDensityLevel;
    if (out && step.streetsOff) frame_.Bar().ShowRoadsOff();
    frame_.Bar().ToolBarCk();
    view.MapContentKind = MapContentKind::Nothing;
    ShowNewScale();
    if (!view.UiSyncing) frame_.Comuni(state_.mapView.MapPrinting, false);
    state_.studies.TxCornerGrids.ClearAllButAzimuth();
    if (!out) view.MapContentKind = MapContentKind::Nothing;
    view.ZoomBusy = false;
    picMain->unsetCursor();
    if (out) frame_.Bar().ToolBarCk();
    state_.stations.TxCurrent = 0;
    });
}

// The map window at the scale and centre just set: the terrain and picture for it, the zoom
// caption, the change announced.
void MapCanvas::ShowNewScale() {
    MapWindow& map = state_.map;
    SetMapWindow(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize, *state_.terrain.tiles,
                 state_.terrain.refractivity);
    ClearMap();
    frame_.Side().ShowZoomCaption(map.MapScale);
    AnnounceMapMoved(true);
    AfterWindowChange();
}

// The user moved the map (and with a new scale, zoomed it): announced, for the windows that show
// the map's centre and scale.
void MapCanvas::AnnounceMapMoved(bool newScale) {
    ViewChanges changes;
    changes.Add(ViewChange::MapCentre);
    if (newScale) changes.Add(ViewChange::MapWindow);
    state_.bus.Announce(changes);
}

// What every change of the map window does to the painted map and the markers.
void MapCanvas::AfterWindowChange() {
    state_.mapView.MapShown = false;
    state_.mapView.MapDemLoaded = false;
    frame_.DropProtectionResult();  // the markers belonged to the old window
    PlaceTxLabels();
    HidePointMarkers();
    PoligonalDraw();
}

// ---- Zoom Area, Pan ----

void MapCanvas::imgZwd_Click() {
    MapViewState& view = state_.mapView;
    if (view.ZoomWindowMode) {
        picMain->unsetCursor();
        view.ZoomWindowMode = false;
        sh_zoom->hide();
        return;
    }
    RunCommand(Commands(), UserCommand::ZoomArea, "Zoom Area", [this, &view] {
    picMain->setCursor(Qt::UpArrowCursor);
    view.ZoomWindowMode = true;
    view.ZoomWindowCorner = 0;
    });
}

void MapCanvas::imgPan_Click() {
    RunCommand(Commands(), UserCommand::Pan, "Pan", [this](CommandScope& scope) {
    MapViewState& view = state_.mapView;
    scope.KeepBusy();  // until the drag on the map completes the pan
    HidePointMarkers();
    state_.studies.TxCornerGrids.ClearAllButAzimuth();
    view.PanMode = true;
    view.MapContentKind = MapContentKind::Nothing;
    picMain->setCursor(Qt::SizeAllCursor);
    });
}

// ---- Find Max Elevation ----

void MapCanvas::visdett_Click() {
    RunCommand(Commands(), UserCommand::FindMaxElevation, "Find Max Elevation", [this] {
    if (!state_.mapView.MapDemLoaded) {
        ui_.Message("Please load DTM");
        return;
    }
    state_.mapView.MaxElevMode = true;
    state_.mapView.MaxElevCorner = 0;
    });
}

void MapCanvas::ZoomAreaDone() {
    MapViewState& view = state_.mapView;
    MapWindow& map = state_.map;
    const MapPick pick{view.MapPickX1, view.MapPickY1, view.MapPickX2, view.MapPickY2};
    const ZoomAreaWindow window = ZoomAreaFor(map, pick, view.ZoomLevelTable, view.ZoomLevelIndex);
    map.MapCentreLon = window.MapCentreLon;
    map.MapCentreLat = window.MapCentreLat;
    map.MapScale = window.MapScale;
    sh_zoom->hide();
    ClearSiteMarkers();
    view.ZoomLevelIndex = window.ZoomLevelIndex;
    frame_.Bar().ToolBarCk();
    ShowNewScale();
    if (!view.UiSyncing && !state_.studies.StudyRunning) {
        view.MapContentKind = MapContentKind::Nothing;
        frame_.Comuni(state_.mapView.MapPrinting, false);
    }
    state_.studies.TxCornerGrids.ClearAllButAzimuth();
    view.MapContentKind = MapContentKind::Nothing;
    view.ZoomBusy = false;
    picMain->unsetCursor();
    frame_.Bar().ToolBarCk();
    state_.stations.TxCurrent = 0;
}

void MapCanvas::MaxElevationDone() {
    MapViewState& view = state_.mapView;
    Shape2->show();
    const MapPick pick{view.MapPickX1, view.MapPickY1, view.MapPickX2, view.MapPickY2};
    // Inside the map press's command, which shows the hourglass.
    const std::optional<MaxElevation> found = FindMaxElevation(*state_.terrain.tiles, state_.map, pick);
    if (!found) {
        ui_.Message(kNoTerrainAboveSeaMessage);
        Shape2->hide();
        return;
    }
    const int t = state_.stations.TxCurrent;
    if (ui_.AskYesNo(MaxElevationQuestion(*found, t), "NEBW") == Answer::Yes) {
        MoveTxToMaxElevation(state_.stations, state_.studies.TxCornerGrids, t, *found);
        if (Form03* dialog = windows_->NewProjectIfLoaded())
            dialog->ShowSite(FormatCoord(found->lon, 0), FormatCoord(found->lat, 1), "", "");
        PlaceTxLabels();
        if (t == 0) {
            frame_.Side().ShowPickedPoint(found->lon, found->lat, static_cast<float>(found->best));
        }
        frame_.SaveINI();
    }
    Shape2->hide();
}

}  // namespace nebw
