#include "app/ui/SettingsRoundTrip.h"

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/Interaction.h"
#include "project/ProjectFlows.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/StationSettings.h"

#include <exception>
#include <string>

namespace nebw {

void SaveINI(AppWindows& windows) {
    AppState& state = windows.state;
    if (Form03* dialog = windows.NewProjectIfLoaded()) dialog->TakeSettings(state.settings);
    try {
        SaveINI(state.settings, state.stations, state.program.AppPath);
    } catch (const std::exception& e) {
        windows.ui.Message(std::string("SaveINI error... ") + e.what());
    }
}

SettingsLoadResult LoadINI(AppWindows& windows) {
    AppState& state = windows.state;
    const SettingsLoadResult result = LoadINI(state.settings, state.stations, state.program.AppPath, windows.ui);
    if (result.Status == SettingsLoadStatus::EndProgram) {
        windows.EndProgram();
        return result;
    }
    const Settings& settings = state.settings;
    Form03& dialog = windows.NewProject();
    dialog.ShowSettings(settings);
    // The service box says what the project's service is; a service the list lacks keeps the
    // file's text until the box's list is filled.
    state.project.PrjService = !state.newProject.Service.empty() ? state.newProject.Service : settings.Service;

    // The toolbar shows the colour mode read; the File menu the recent projects whose file exists.
    state.mapView.UiSyncing = true;
    state.bus.Announce(ViewChanges{}.Add(ViewChange::Toolbar).Add(ViewChange::RecentList));
    state.mapView.UiSyncing = false;

    if (result.LinkBlockRead) {
        Form04& link = windows.RadioLink();
        link.ShowLinkParameters(settings.Link);  // the site lists' texts with it
    }
    return result;
}

}  // namespace nebw
