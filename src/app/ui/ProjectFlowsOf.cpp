/*
 * Gathers the parts of the application state that a project flow works with into one
 * ProjectFlowState, and loads the own-curve table that such a flow receives. LoadCurves passes on
 * the same OwnCurveTable and OwnCurveLoads that ProjectFlowsOf puts into the view. Both take the
 * program path from the state.
 */
#include "app/ui/ProjectFlowsOf.h"

#include "app/AppState.h"

namespace nebw {

std::optional<ProjectFlowState> ProjectFlowsOf(AppState& state, UserInteraction& ui, PixelSurface* surface) {
    // Has to stay ahead of the return below, which dereferences tiles; callers must test the
    // optional before using it.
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

OwnCurvesLoad LoadCurves(AppState& state, UserInteraction& ui) {
    return LoadCurvesOrFallBack(state.program.AppPath, state.options.propagation, state.propagation.OwnCurveTable, ui,
                                &state.propagation.OwnCurveLoads);
}

}  // namespace nebw
