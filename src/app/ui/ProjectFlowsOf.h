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

// LoadCurves: the own-curve table the current model needs, loaded into the state's tables; when it
// cannot be, the settings fall back to free space (the caller shows the option settings' model).
// Every caller that sets a model loads through here.
OwnCurvesLoad LoadCurves(AppState& state, UserInteraction& ui);

}  // namespace nebw
