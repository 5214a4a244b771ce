#include "app/ui/ProjectFlowsOf.h"

#include "app/AppState.h"

namespace nebw {

std::optional<ProjectFlowState> ProjectFlowsOf(AppState& state, UserInteraction& ui, PixelSurface* surface) {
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

}  // namespace nebw
