#pragma once
// Which windows are loaded: every window names itself after its form ("Form01", "FormQirx"), so a
// window can ask whether another one exists before it touches it.

#include <string>

namespace nebw {

// True when a window of exactly this name (letter case counts) exists now; windows never created
// and windows already destroyed do not count.
bool IsFormLoaded(const std::string& name);

}  // namespace nebw
