// Form01: what the printed report reproduces of the main window, gathered into one record from the
// main view model (the side column's captions) and the map view's markers, so that the page never
// reaches into any window's controls.

#include "mapview/ui/MainWindowShown.h"

#include "app/AppState.h"
#include "mapview/MapMarkers.h"
#include "mapview/ui/MainWindow.h"
#include "core/ui/WindowOpeners.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/MapCanvas.h"
#include "project/ProjectFlows.h"

namespace nebw {

MainViewShown MainWindowShown(const AppState& state) {
    MainViewShown shown;
    // The side column's captions, as the model holds them.
    const MainViewCaptions& captions = state.mainView.captions;
    shown.picTxPar = captions.picTxPar;
    shown.picMTxPar = captions.picMTxPar;
    shown.picMeasure = captions.picMeasure;
    shown.captions = captions.All();

    // The markers, from the model.
    const MapViewState& view = state.mapView;
    FillShownMarkers(shown, view.markers, view.polygon, state.map, view.MapCellPixels);
    if (!view.markers.transmitters.empty())
        shown.txMarkerStyle = TxMarkerStyleSheet(view.markers.transmitters.front().interferer);
    return shown;
}

void Form01::PublishShown() {
    DropLegendOfStalePicture();
    state_.mapView.shown = MainWindowShown(state_);
}

void Form01::DropLegendOfStalePicture() {
    // While a study paints, its legend comes with its end; measurements and a protection check
    // draw legends of their own.
    if (state_.studies.StudyRunning || state_.protection.PdvShown) return;
    if (state_.mapView.MapContentKind == MapContentKind::Measurements) return;
    // Nothing painted since the start or a new program: the side column is as it was loaded.
    if (!state_.studies.StudyImage.Key()) return;
    // Without terrain nothing is painted anew, and nothing said out of date.
    if (!windows_->ProjectFlows() || canvas_->CurrentPicture()) return;
    side_->DropStudyLegend();
}

// A copy of its own: one that shared the picture's image would let the next painter detach it.
QImage Form01::MapImage() { return canvas_->PictureImage().copy(); }

}  // namespace nebw
