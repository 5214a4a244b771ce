#pragma once
// The window shell over a program folder with the start-up tables and the default transmitter
// system, no window opened yet: for window tests that need the windows but no project.

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/ScriptedInteraction.h"
#include "support/ProgramFolder.h"
#include "support/TempFolder.h"

#include <memory>

namespace nebw::test {

struct ShellOnTables {
    TempFolder app;
    AppState state;
    ScriptedInteraction ui;
    std::unique_ptr<AppWindows> windows;

    ShellOnTables() {
        CopyProgramTables(app);
        state.program.AppPath = app.Path();
        state.stations.SetStartValues(app.Path());
        windows = std::make_unique<AppWindows>(state, ui);
    }
};

}  // namespace nebw::test
