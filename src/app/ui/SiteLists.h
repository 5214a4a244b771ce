#pragma once
// The five site lists of the program (new-project dialog, both sides of the radio-link window,
// station editor, site manager) show the program's site names (AppState::siteNames), so that every
// window lists the same names in the same order. Windows that are not loaded are skipped where
// loading them fills their list from the file anyway (the new-project dialog, the site manager);
// the others are created, as touching their list does.

#include <string>
#include <vector>

namespace nebw {

class WindowOpeners;

// The site names as they are, in every list through its window's ListSiteNames.
void ShowSiteNames(WindowOpeners& windows);
// The names of a site file just chosen, and shown.
void ShowSiteNames(WindowOpeners& windows, std::vector<std::string> names);

}  // namespace nebw
