// What the main window shows of a change, and the joined map's picture and panels.

#include "mapview/ui/MainWindow.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"

#include "app/AppState.h"
#include "core/FileHelpers.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "mapview/OverlayPanels.h"
#include "project/ProjectFlows.h"
#include "project/ProjectIO.h"
#include "startup/NewProject.h"
#include "stations/StationSlots.h"
#include "studies/StudyFrame.h"
#include "core/ui/NotesBox.h"
#include "measurements/ui/MeasurementViewers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace nebw {

// Turns a set of announced changes into calls on the side column, command bar and map canvas,
// reading the values from state_. The order of the tests is the order of painting: clearing comes
// before drawing, the map before the overlays, and the panels that the overlays would disturb come
// after them. A caller can therefore set several flags at once and get one consistent pass. The
// methods below it give other code the map surface, the notes and the joined map's panel layout.
void Form01::Refresh(const ViewChanges& changes) {
    if (changes.Has(ViewChange::Layout)) SetForm1Dimension();
    if (changes.Has(ViewChange::Title)) setWindowTitle(QString::fromStdString(state_.mainView.frame.title));
    if (changes.Has(ViewChange::NewProgramMarkers)) {
        canvas_->ResetMarkersForNewProgram();
        canvas_->HidePanLine();
    }
    if (changes.Has(ViewChange::ProtectionResult)) side_->ShowPdvPanel();
    if (changes.Has(ViewChange::ProtectionCheck)) ShowStopButton(state_.studies.StudyRunning);
    if (changes.Has(ViewChange::Captions)) side_->PaintCaptions();
    // Comes well before the measurement drawings, so a set holding both this flag and a drawing
    // ends with the panel shown.
    if (changes.Has(ViewChange::MeasurePanel)) side_->HideMeasurePanel();
    if (changes.Has(ViewChange::Notes)) side_->ShowNotes(state_.project.PrjNotes);
    if (changes.Has(ViewChange::RecentList)) bar_->ShowRecentProjects();
    // Clearing precedes the elevation map and study map branches; later in the pass it would wipe
    // what they had just drawn.
    if (changes.Has(ViewChange::MapCleared)) canvas_->ClearMap();
    if (changes.Has(ViewChange::TownMarkersOff)) RemoveTownMarkers();
    if (changes.Has(ViewChange::SiteElevation)) {
        const StationRecord& site = state_.stations.Slot(0);
        // Ground elevation is the height above sea level less the height above ground: 350 and 30
        // give 320.
        side_->ShowPanelValue(4, ElevationCaption(site.TxHeightAsl - site.TxHeightAgl));
    }
    if (changes.Has(ViewChange::MapWindow) || changes.Has(ViewChange::ZoomCaption))
        side_->ShowZoomCaption(state_.map.MapScale);
    if (changes.Has(ViewChange::Toolbar)) {
        bar_->ToolBarCk();
        bar_->MarkColourButtons(state_.settings.MapDtmAuto);
    }
    if (changes.Has(ViewChange::ElevationMap)) {
        // Terrain is loaded just when the flag says it is not there yet; the map is shown in
        // either case.
        if (!state_.mapView.MapDemLoaded) LoadDEM();
        ShowMap();
    }
    if (changes.Has(ViewChange::Stations)) canvas_->PlaceTxLabels();
    // A legend carried by the change itself wins over the Legend flag, so with both present it is
    // drawn once, from the carried values.
    if (changes.legend) ShowStudyLegend(*changes.legend);
    else if (changes.Has(ViewChange::Legend)) ShowStudyLegendOfNow();
    if (changes.Has(ViewChange::SiteMarkersOff)) ClearSiteMarkers();
    if (changes.populationCaption) side_->ShowPopulationCaption(*changes.populationCaption, std::nullopt);
    if (changes.Has(ViewChange::StudyMap)) {
        canvas_->UpdatePicture();
        side_->ShowTerrainMark(canvas_->CurrentTerrainMark());
    }
    // A measurement drawing's legend and track go under the overlays, its panel over the
    // transmitter panel after them.
    const bool fmShown = changes.Has(ViewChange::FmMeasureDrawing);
    const bool dabShown = changes.Has(ViewChange::DabMeasureDrawing);
    if (const FmMeasureDrawing* d = fmShown ? FmMeasureDrawingOfNow(state_) : nullptr) {
        side_->ShowMeasureLegend(d->legend);
        canvas_->DrawMeasureTrack(d->drawing);
    }
    if (const DabDrawing* d = dabShown ? DabMeasureDrawingOfNow(state_) : nullptr) {
        side_->ShowMeasureLegend(d->legend);
        canvas_->DrawMeasureTrack(d->segments, kDabTrackPenWidth);
    }
    // The counted refresh wins when both overlay flags are set, so Comuni runs once and the
    // population count is not lost.
    if (changes.Has(ViewChange::OverlaysCounted)) Comuni(state_.mapView.MapPrinting, true);
    else if (changes.Has(ViewChange::Overlays)) Comuni(state_.mapView.MapPrinting, false);
    if (changes.Has(ViewChange::ProtectionCheck)) {
        side_->ShowPdvPanel();
        // A check's passes set a model and percentages of their own: once it has ended the
        // legend's model caption is that of the settings in force again.
        if (!state_.studies.StudyRunning) side_->ShowOverlayPanels(canvas_->ComposePanels());
    }
    // Shown after Comuni, which sets the measurement panel's visibility itself through
    // ShowOverlayPanels and could hide it again. The drawing may be null even with the flag set,
    // and then nothing is shown.
    if (const FmMeasureDrawing* d = fmShown ? FmMeasureDrawingOfNow(state_) : nullptr) side_->ShowMeasurePanel(d->panel);
    if (const DabDrawing* d = dabShown ? DabMeasureDrawingOfNow(state_) : nullptr) side_->ShowMeasurePanel(d->panel);
    if (changes.Has(ViewChange::JoinedMap)) {
        side_->ShowPopulationCaption(std::nullopt, true);
        // Follows the overlay refresh for the same reason: Comuni shows panels and places labels
        // that the joined map has to do without.
        HidePanelsForJoinedMap();
    }
    ShowOtherChanges(changes);
    // Last: the open announces what it changes in its turn.
    if (changes.Has(ViewChange::CommandLineProject)) OpenCommandLineProjectOfNow();
}

PixelSurface& Form01::MapSurface() { return state_.mainView.MapSurface(state_.map, state_.mapView.MapCellPixels); }
int Form01::MapPictureWidth() const { return canvas_->PictureWidth(); }

void Form01::ShowNotes(const std::string& text) { side_->ShowNotes(text); }

void Form01::HidePanelsForJoinedMap() {
    side_->HidePanelsForJoinedMap();
    // A negative place puts the markers outside the picture: with 2 pixels a cell they go to -20.
    canvas_->MoveTxMarkersTo(static_cast<int>(-10 * state_.mapView.MapCellPixels));
}

}  // namespace nebw
