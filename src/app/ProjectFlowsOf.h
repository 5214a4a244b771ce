#pragma once
// The project flows' view of the application state, for every window that runs a flow.

#include "core/OwnCurves.h"
#include "project/ProjectFlows.h"

#include <optional>

namespace nebw {

struct AppState;
class PixelSurface;
class UserInteraction;

// nullopt while no terrain cache is there (before the start-up has loaded it). `ui` carries the
// flows' progress and stop; `surface` is the picture the studies paint (null: one of the flows' own).
std::optional<ProjectFlowState> ProjectFlowsOf(AppState& state, UserInteraction& ui, PixelSurface* surface);

// Runs an area study on the main window's map picture as every starter on screen runs it (the
// study settings' Run Study, the Study menu, the refresh, a reopened project, the grid export):
// the study flow with `mapSeam` (the main window's, which shows the progress and the stop button),
// the site markers taken off first and the outcome announced on the bus, where the main window
// shows the legend, the picture and the overlay refresh. True when the study completed.
bool RunStudyOnMap(AppState& state, UserInteraction& mapSeam, bool (*study)(StudyRun&));

// LoadCurves: the own-curve table the current model needs, loaded into the state's tables; when it
// cannot be, the settings fall back to free space (the caller shows the option settings' model).
// Every caller that sets a model loads through here.
OwnCurvesLoad LoadCurves(AppState& state, UserInteraction& ui);

}  // namespace nebw
