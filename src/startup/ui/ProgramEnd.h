#pragma once
// FinePGM: the one way the program ends (the quit commands, fatal start-up errors, the update
// check). Restores what the start changed for the run, unloads every window and ends the process.

namespace nebw {

struct StartupState;

// The steps before the end: the number separators switched back, the saved printer made the
// program's printer again, and every loaded window closed in the order the toolkit lists them,
// hidden ones too, so each window's close handler runs; a window that refuses to close does not
// stop the end.
void CloseProgram(StartupState& startup);

// CloseProgram, then the process ends. Never returns; any error on the way ends it at once.
[[noreturn]] void FinePGM(StartupState& startup);

}  // namespace nebw
