/*
 * Pushes the site names held in the application state into the windows that list them, and
 * replaces those names when a new set arrives.
 */
#include "app/ui/SiteLists.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/ui/SiteManagerWindow.h"
#include "stations/ui/StationEditor.h"

#include <utility>

namespace nebw {

void ShowSiteNames(WindowOpeners& windows) {
    const std::vector<std::string>& names = windows.State().siteNames.Names();
    // In the order the lists have always been updated in.
    if (Form03* dialog = windows.NewProjectIfLoaded()) dialog->ListSiteNames(names);
    windows.RadioLink().ListSiteNames(names);
    windows.StationEditor().ListSiteNames(names);
    if (Form10* manager = windows.SiteManagerIfLoaded()) manager->ListSiteNames(names);
}

void ShowSiteNames(WindowOpeners& windows, std::vector<std::string> names) {
    // Assigned first, because the one-argument overload takes its names from the state and not
    // from a parameter.
    windows.State().siteNames.Assign(std::move(names));
    ShowSiteNames(windows);
}

}  // namespace nebw
