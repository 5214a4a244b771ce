/*
 * Pushes the program's stored site names into the windows that list sites; one overload replaces
 * the stored names first.
 */
#include "stations/ui/SiteLists.h"

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/ui/SiteManagerWindow.h"
#include "stations/ui/StationEditor.h"

#include <utility>

namespace nebw {

void ShowSiteNames(AppWindows& windows) {
    const std::vector<std::string>& names = windows.state.siteNames.Names();
    // In the order the lists have always been updated in.
    if (Form03* dialog = windows.NewProjectIfLoaded()) dialog->ListSiteNames(names);
    windows.RadioLink().ListSiteNames(names);
    windows.StationEditor().ListSiteNames(names);
    if (Form10* manager = windows.SiteManagerIfLoaded()) manager->ListSiteNames(names);
}

void ShowSiteNames(AppWindows& windows, std::vector<std::string> names) {
    // The names must be stored before the call below, which takes no list and reads them back from
    // windows.state.
    windows.state.siteNames.Assign(std::move(names));
    ShowSiteNames(windows);
}

}  // namespace nebw
