#pragma once
// The project flows' view of the application state, for every window that runs a flow.

#include "project/ProjectFlows.h"

#include <optional>

namespace nebw {

struct AppState;
class PixelSurface;
class UserInteraction;

// nullopt while no terrain cache is there (before the start-up has loaded it). `ui` carries the
// flows' progress and stop; `surface` is the picture the studies paint (null: one of the flows' own).
std::optional<ProjectFlowState> ProjectFlowsOf(AppState& state, UserInteraction& ui, PixelSurface* surface);

}  // namespace nebw
