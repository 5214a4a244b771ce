#pragma once
// The one application state object: created in main(), it owns the state of every subsystem for
// the whole run. Nothing else in the program is global.

#include "startup/ProgramState.h"

namespace nebw {

struct AppState {
    ProgramState program;
};

}  // namespace nebw
