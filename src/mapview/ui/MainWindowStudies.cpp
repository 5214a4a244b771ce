// Form01: the area studies on the map picture, and the per-cell computation other windows call.

#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"
#include "app/ui/ProjectFlowsOf.h"
#include "core/FieldStrength.h"
#include "core/ui/QtColour.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "project/ProjectFlows.h"
#include "studies/FieldCells.h"
#include "studies/QualityStudies.h"
#include "studies/StudyFrame.h"

#include <QApplication>
#include <QLabel>


namespace nebw {

FieldContext Form01::StudyFieldContext() {
    const PropagationTables& tables = state_.propagation;
    return FieldContext{*state_.terrain.tiles, state_.stations, state_.options.propagation, state_.map,
                        tables.P1546CurveTable.get(), tables.OwnCurveLoads > 0 ? &tables.OwnCurveTable : nullptr};
}

void Form01::ClearStaleCorners() {
    StudyState& studies = state_.studies;
    if (studies.StudyRunning || !state_.terrain.tiles) return;
    studies.TxCornerKeys.ClearChanged(studies.TxCornerGrids, StudyFieldContext(), state_.propagation.OwnCurveLoads);
}

void Form01::AdoptCornerKeys() {
    if (!state_.terrain.tiles) return;
    state_.studies.TxCornerKeys.Adopt(StudyFieldContext(), state_.propagation.OwnCurveLoads);
}

bool Form01::RunAreaStudy(bool (*study)(StudyRun&)) {
    StatusStripInteraction strip(
        ui_, [this](const std::string& text) { Label3->setText(QString::fromStdString(text)); },
        [this](double f) { ShowStatusProgress(f); }, [this] { picMain->ShowNow(); });
    std::optional<ProjectFlowState> flows = ProjectFlowsOf(state_, strip, &MapSurface());
    if (!flows) return false;
    StudyHooks hooks;
    hooks.ClearSiteMarkers = [this] { ClearSiteMarkers(); };
    hooks.ShowLegend = [this](const StudyLegend& legend) { ShowStudyLegend(legend); };
    hooks.ShowStopButton = [this](bool running) { ShowStopButton(running); };
    hooks.Comuni = [this](bool calcPop) { Comuni(state_.mapView.MapPrinting, calcPop); };
    hooks.ShowProgressFrame = [this] { ShowStatusProgress(0); };
    hooks.HideProgressFrame = [this] { ShowStatusProgress(-1); };
    hooks.RepaintStatus = [this] { Label3->repaint(); };
    hooks.WaitCursor = [](bool wait) {
        if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    };
    const StudyFlowOutcome outcome = RunAreaStudyFlow(*flows, study, 0, StudyFlowView{&hooks, state_.mapView.MapPrinting});
    if (outcome.error == ProjectFlowError::StudyRefused) return false;
    picMain->update();
    side_->ShowTerrainMark(CurrentMapTerrainMark(*flows));
    return outcome.error == ProjectFlowError::None;
}

bool Form01::RunStudy(StudyToRun study) {
    const AreaStudy routine = AreaStudyOf(study);
    return routine && RunAreaStudy(routine);
}

// The hidden "Line of Sight" entry of the Study menu.
void Form01::vista_Click() {
    if (!state_.mapView.MapDemLoaded) LoadDEM();
    RunStudy(StudyToRun::LoS);
}

void Form01::Calcolo_fine(double plo, double pla, int ic) {
    const FieldContext context = StudyFieldContext();
    const CornerFieldFunction field = CornerFieldOf(context);
    const FieldCellContext cells{state_.map, state_.stations, field, state_.studies.StudyResolution};
    nebw::Calcolo_fine(static_cast<int>(plo), static_cast<int>(pla), ic, cells, state_.studies);
}

// Reached by no command: the isofrequency variant of the FM quality study.
void Form01::interfe_isof() { RunAreaStudy(&nebw::interfe_isof); }

}  // namespace nebw
