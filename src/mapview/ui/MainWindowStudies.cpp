// Form01: the area studies on the map picture, and the per-cell computation other windows call.

#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"
#include "app/ProjectFlowsOf.h"
#include "core/FieldStrength.h"
#include "core/ui/QtColour.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "project/ProjectFlows.h"
#include "studies/FieldCells.h"
#include "studies/QualityStudies.h"
#include "studies/StudyFrame.h"

#include <QLabel>


namespace nebw {

// The context takes the tiles by dereference, so state_.terrain.tiles must be set before this is
// called; ClearStaleCorners, AdoptCornerKeys and FillForm02 test it first. The own-curve table
// goes in as null until OwnCurveLoads is above zero.
FieldContext Form01::StudyFieldContext() {
    const PropagationTables& tables = state_.propagation;
    return FieldContext{*state_.terrain.tiles, state_.stations, state_.options.propagation, state_.map,
                        tables.P1546CurveTable.get(), tables.OwnCurveLoads > 0 ? &tables.OwnCurveTable : nullptr};
}

// Left alone while a study runs. OwnCurveLoads goes along beside the context because the context
// carries the own-curve table as a pointer to the same member, which looks alike after a reload.
void Form01::ClearStaleCorners() {
    StudyState& studies = state_.studies;
    if (studies.StudyRunning || !state_.terrain.tiles) return;
    studies.TxCornerKeys.ClearChanged(studies.TxCornerGrids, StudyFieldContext(), state_.propagation.OwnCurveLoads);
}

// Takes the inputs of now as the keys. Unlike ClearStaleCorners it hands over no corner grids.
void Form01::AdoptCornerKeys() {
    if (!state_.terrain.tiles) return;
    state_.studies.TxCornerKeys.Adopt(StudyFieldContext(), state_.propagation.OwnCurveLoads);
}

// Built on first use and kept in mapSeam_, so studies share one object. Its callbacks hold this
// window's pointer.
UserInteraction& Form01::MapInteraction() {
    if (!mapSeam_) {
        mapSeam_ = std::make_unique<StatusStripInteraction>(
            ui_,
            [this](const std::string& text) {
                Label3->setText(QString::fromStdString(text));
                // setText alone waits for the event loop, which a running study holds up; repaint
                // draws the text at once.
                Label3->repaint();
            },
            [this](double f) { ShowStatusProgress(f); },
            [this] {
                canvas_->ShowPictureNow();
                if (state_.studies.legend.Serial() != legendShown_) ShowStudyLegendOfNow();
            },
            [this](bool running, bool stoppable) {
                ShowStatusProgress(running ? 0 : -1);
                ShowStopButton(running && stoppable);
            });
    }
    return *mapSeam_;
}

void Form01::ShowStudyLegendOfNow() {
    // Noted before the look-up, so a serial without a current legend is not tried again at the
    // next picture refresh.
    legendShown_ = state_.studies.legend.Serial();
    if (const StudyLegend* legend = state_.studies.legend.Current(state_.options.levels)) ShowStudyLegend(*legend);
}

bool Form01::RunStudy(StudyToRun study) { return RunStudyOnMap(state_, MapInteraction(), AreaStudyOf(study)); }

// The hidden "Line of Sight" entry of the Study menu.
void Form01::vista_Click() {
    if (!state_.mapView.MapDemLoaded) LoadDEM();
    RunStudy(StudyToRun::LoS);
}

void Form01::Calcolo_fine(double plo, double pla, int ic) {
    const FieldContext context = StudyFieldContext();
    const CornerFieldFunction field = CornerFieldOf(context);
    const FieldCellContext cells{state_.map, state_.stations, field, state_.studies.StudyResolution};
    // The casts cut towards zero, so 12.9 becomes cell 12. The nebw:: prefix is needed, as the
    // plain name would find this member instead of the free function.
    nebw::Calcolo_fine(static_cast<int>(plo), static_cast<int>(pla), ic, cells, state_.studies);
}

// Reached by no command: the isofrequency variant of the FM quality study.
void Form01::interfe_isof() { RunStudyOnMap(state_, MapInteraction(), &nebw::interfe_isof); }

}  // namespace nebw
