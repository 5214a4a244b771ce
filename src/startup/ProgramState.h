#pragma once
// What the program knows about its own run: where it lives and what it was started with.

#include <string>

namespace nebw {

struct ProgramState {
    std::string AppPath;         // program folder, no trailing separator
    std::string AppCommandLine;  // the command line kept at start (a project path or empty)
    bool AppQuitting = false;    // the end of the program has been decided
    bool AppAdminMode = false;   // maker-side tools shown
    std::string AppLogoPath;     // logo of the main window, link results and printed page; empty:
                                 // the program's own nelog.log
};

}  // namespace nebw
