/*
 * Binds the one application state to the project flows, which take references instead of the whole
 * state. ProjectFlowsOf gathers those references, RunStudyOnMap uses them to run an area study
 * with the main window's picture as its surface, and LoadCurves fills the same propagation tables
 * the flows read. The returned flow state copies little and points into AppState, so it must not
 * outlive it.
 */
#include "app/ProjectFlowsOf.h"

#include "app/AppState.h"
#include "core/Interaction.h"

namespace nebw {

std::optional<ProjectFlowState> ProjectFlowsOf(AppState& state, UserInteraction& ui, PixelSurface* surface) {
    // The cache is dereferenced below, so a missing one has to end the call here.
    if (!state.terrain.tiles) return std::nullopt;
    ProjectStateRefs refs{state.options, state.stations, state.map,    state.mapView,
                          state.settings, state.project, state.studies};
    PropagationTables& tables = state.propagation;
    return ProjectFlowState{refs,
                            *state.terrain.tiles,
                            state.terrain.refractivity,
                            state.terrain.dem,
                            tables.P1546CurveTable.get(),
                            tables.OwnCurveTable,
                            tables.OwnCurveLoads,
                            &tables.RxDiscriminationTable,
                            state.protection,
                            state.program.AppPath,
                            state.multiProject.MpActive,
                            state.multiProject.MpStationRun,
                            state.multiProject.PopThreshold,
                            ui,
                            surface};
}

// The refusals (no study, no terrain cache, a study already running) come before the first
// announcement, so a refused start leaves the markers as they are.
bool RunStudyOnMap(AppState& state, UserInteraction& mapSeam, bool (*study)(StudyRun&)) {
    if (!study) return false;
    std::optional<ProjectFlowState> flows =
        ProjectFlowsOf(state, mapSeam, &state.mainView.MapSurface(state.map, state.mapView.MapCellPixels));
    // A study reached through a yield of the one running changes nothing on screen.
    if (!flows || state.studies.StudyRunning) return false;
    state.bus.Announce(ViewChanges{}.Add(ViewChange::SiteMarkersOff));
    const StudyFlowOutcome outcome =
        RunAreaStudyFlow(*flows, study, 0, StudyFlowView{state.mapView.MapPrinting, true});
    // A refused study returns before its changes are announced; any other error still announces
    // them and clears the status, and then gives false.
    if (outcome.error == ProjectFlowError::StudyRefused) return false;
    state.bus.Announce(outcome.changes);
    // The overlay refresh is over: the study's "Loading Geodetail..." goes.
    mapSeam.SetStatus("");
    return outcome.error == ProjectFlowError::None;
}

OwnCurvesLoad LoadCurves(AppState& state, UserInteraction& ui) {
    return LoadCurvesOrFallBack(state.program.AppPath, state.options.propagation, state.propagation.OwnCurveTable, ui,
                                &state.propagation.OwnCurveLoads);
}

}  // namespace nebw
