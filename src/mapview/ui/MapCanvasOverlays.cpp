// The map canvas: the overlay refresh Comuni — side panels, protection-point markers, geodata layers,
// town names, the covered-population count with its file, scale bar and markers over the map.

#include "mapview/ui/MapCanvas.h"

#include "mapview/ui/MainFrame.h"
#include "core/Interaction.h"
#include "mapview/ElevationMap.h"
#include "mapview/ScaleBar.h"
#include "mapview/ToolbarState.h"
#include "measurements/ui/MeasurementViewers.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include <memory>
#include <QFontMetrics>
#include <vector>
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"

#include "app/AppState.h"
#include "app/ProjectFlowsOf.h"
#include "core/FieldStrength.h"
#include "core/ui/QtColour.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/WindowKit.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/OverlayPanels.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "project/ProjectFlows.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/WindowOpeners.h"
#include "startup/ui/NewProjectDialog.h"
#include "studies/FieldCells.h"
#include "core/ui/NotesBox.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <optional>

namespace nebw {


// Refreshes what lies over the map picture and redraws the elevation map beneath it. ComposePanels
// gathers the application state into one input for the side panels; Comuni shows those panels,
// then goes on through markers, geodata, towns, the population count, the scale bar and the site
// markers, yielding between several stages. ShowElevationMap paints or only describes the terrain,
// records the content kind and then normally calls Comuni. Both work on the shared application
// state and on picMain's surface, so the content kind must be set before Comuni composes the
// panels.
OverlayPanels MapCanvas::ComposePanels() const {
    const AppState& s = state_;
    OverlayPanelInput in;
    in.MpActive = s.multiProject.MpActive;
    in.MapContentKind = s.mapView.MapContentKind;
    in.PrjService = s.project.PrjService;
    in.PrjName = s.project.PrjName;
    in.StudyDate = s.studies.StudyDate;
    in.StudyTime = s.studies.StudyTime;
    in.MapScale = s.map.MapScale;
    in.propagation = s.options.propagation;
    in.CofdmRxToBestServer = s.options.cofdm.CofdmRxToBestServer != 0;
    in.cofdm = state_.mainView.cofdmTexts.Texts(s.program.AppPath, s.project.PrjService, s.options.cofdm);
    return ComposeOverlayPanels(s.stations, s.studies.columns, s.options.levels, in);
}


// prt reaches only DrawTowns, while the geodata step reads MapPrinting from the state, so a caller
// should keep the two in agreement. CalcPop is passed both to the progress start and to whichever
// count runs.
void MapCanvas::Comuni(bool prt, bool CalcPop) {
    AppState& s = state_;
    MapViewState& view = s.mapView;
    s.studies.TxDelayGrid.Clear();
    s.studies.TxLosGrid.Clear();
    RemoveTownMarkers();

    const WaitCursor hourglass;
    StatusStripInteraction strip(
        ui_, [this](const std::string& text) { frame_.ShowStatusText(text); },
        [this](double f) { frame_.ShowStatusProgress(f); }, [this] { picMain->ShowNow(); });
    // The status line and progress bar as the caller left them, put back after the count.
    const QString keptStatus = frame_.StatusText();
    const bool keptProgress = frame_.ProgressShown();
    // Becomes true just before the progress bar is reset, so a failure in an earlier stage leaves
    // the status line alone. restoreProgress clears it again, which makes the call in the catch
    // block do nothing if the normal path has already restored.
    bool progressTaken = false;
    const auto restoreProgress = [&] {
        if (!progressTaken) return;
        progressTaken = false;
        frame_.ShowStatusText(keptStatus.toStdString());
        frame_.SetProgressShown(keptProgress);
    };

    // Files missing or refused are the count's and the overlays' own to report; anything else
    // ends the refresh, leaving what is drawn.
    try {
        const OverlayPanels panels = ComposePanels();
        frame_.Side().ShowOverlayPanels(panels);
        PlaceTxLabels();
        if (panels.EnabledCount > 1) PlaceTxLabels();

        if (s.protection.PdvShown) {
            const PdvMarkerPlan plan =
                PdvMarkerPlanOf(true, s.protection.PdvMarkers, s.map, view.MapCellPixels);
            PaintPdvMarkers(plan, picMain->Surface());
            // update() only queues a repaint, so the markers just painted into the surface are not
            // on screen until events are handled.
            picMain->update();
            ui_.Yield();
        }

        ui_.Yield();
        const TownOverlayInput townInput{s.map, view.MapCellPixels, view.TownDensityLevel, view.TownMinResidents,
                                         s.geoDetail};
        ui_.Yield();
        view.TownMinResidents = TownMinResidentsFor(view.TownDensityLevel, view.TownMinResidents);

        progressTaken = true;
        frame_.ShowStatusProgress(0);
        PopulationProgressStart(CalcPop, s.studies.options.stPopResolutDetailed, strip);

        ShowGeoDetail(state_.mapView.MapPrinting);
        ui_.Yield();

        // townInput was filled before the residents threshold was worked out again for the current
        // density level, so this copy takes the new value before the towns are read.
        TownOverlayInput towns = townInput;
        towns.TownMinResidents = view.TownMinResidents;
        DrawTowns(TownsOfFile(s.settings.DbTownPath, towns, ui_), prt);

        // The detailed count computes fields at the municipalities' points; without terrain
        // there is nothing to compute them on.
        std::optional<ProjectFlowState> flows = ProjectFlowsOf(s, strip, &picMain->Surface());
        ProjectStateRefs refs{s.options, s.stations, s.map, s.mapView, s.settings, s.project, s.studies};
        // Both counts give the same outcome type, so the caption step below need not know which
        // one ran.
        const PopulationFlowOutcome counted =
            flows ? CountServedPopulationFlow(*flows, CalcPop)
                  : CountServedPopulation(refs, s.program.AppPath, s.multiProject.MpActive,
                                          s.multiProject.PopThreshold, {}, CalcPop, true, strip);

        restoreProgress();
        frame_.Bar().ShowStopButton(false);
        ui_.Yield();

        DrawScale(s.map.MapScale);
        // Label7 comes from the panels composed at the start of the refresh; the count's caption
        // is only known now, so the two are shown together here.
        frame_.Side().ShowPopulation(panels.Label7, counted.caption);

        if (Form03* start = windows_->NewProjectIfLoaded()) start->hide();
        frame_.Side().RepaintNotes();
        DrawSiteMarkers();
        PoligonalDraw();
    } catch (const std::exception&) {
        // The exception goes no further: stages already drawn stay and the later ones are skipped.
        // If reading the towns throws, for example, the panels remain but no scale bar or site
        // markers are drawn, and the repaint and PublishShown below still run.
        restoreProgress();
    }
    picMain->update();
    frame_.PublishShown();
}

void MapCanvas::ShowElevationMap(bool paint) {
    const WaitCursor hourglass;
    ClearSiteMarkers();
    StatusStripInteraction strip(
        ui_, [this](const std::string& text) { frame_.ShowStatusText(text); },
        [this](double f) { frame_.ShowStatusProgress(f); }, [this] { picMain->ShowNow(); });

    const ElevationMapInput input =
        ElevationInputOf(state_.map, state_.terrain.dem, state_.mapView.MapCellPixels, state_.settings.MapDtmAuto,
                         state_.options.levels, state_.multiProject.MpActive, state_.multiProject.MpStationRun);

    // Without paint the legend is still worked out from the same input, but the surface is left as
    // it is.
    const ElevationLegend legend =
        paint ? PaintElevationMap(input, state_.studies, picMain->Surface(), strip, 0) : ElevationLegendFor(input);
    frame_.Side().ShowElevationLegend(legend);
    picMain->update();
    state_.mapView.MapContentKind = MapContentKind::Elevation;
    // The overlays are skipped only when MpActive is true and MpStationRun is false; with MpActive
    // false, or with both true, Comuni runs, without the CalcPop request.
    if (!(state_.multiProject.MpActive && !state_.multiProject.MpStationRun)) Comuni(state_.mapView.MapPrinting, false);
    // Comuni puts back the status text it found on entry, so the text is cleared after it, not
    // before.
    frame_.ShowStatusText("");
    state_.mapView.MapShown = true;
    frame_.ShowStatusProgress(-1);
}

}  // namespace nebw
