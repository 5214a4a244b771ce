#pragma once
// "Go to Map": the new-project dialog's choices turned into a new project on the map, as a project
// flow beside the set-up after an open. The dialog reads its boxes into GoToMapInput, calls the
// flow and shows the outcome; nothing of the program changes when the flow refuses.

#include "project/ProjectFlows.h"

#include <functional>
#include <string>
#include <vector>

namespace nebw {

// The dialog's boxes as typed: position and zoom as texts, since their checks are the flow's.
struct GoToMapInput {
    std::string ProjectName;
    std::string SiteName;
    std::string SiteLongitude;  // CoordinateText or what the user typed
    std::string SiteLatitude;
    std::string ZoomLevelKm;    // the zoom box: map width in km
    std::string Service;
};

// The window seams of the flow. loadServiceOptions reads the service's "option" file into the
// options (it says itself why it could not); saveSettings writes the settings file. Unset, the
// model's own loader is used and nothing is written.
struct GoToMapHooks {
    std::function<bool(const std::string& service)> loadServiceOptions;
    std::function<void()> saveSettings;
};

struct GoToMapOutcome {
    ProjectFlowError error = ProjectFlowError::None;
    // Refused: the message to show (empty when the option loader has said it already).
    std::string message;
    std::string scala;                      // the hidden map-width box, metres
    std::vector<std::string> stationNames;  // the station editor's list of the service
    std::string stationListError;           // the station file could not be read, or lines were left out
    bool curvesMissing = false;             // the own curves were asked for and are not there
    bool cofdmDefaultsSet = false;          // the service gave its COFDM parameter set
    ViewChanges changes;
};

// Checks the position and the map width, loads the service's options and sets up the new project:
// the service, the curves, every slot on the service's first channel, slot 0 at the site with the
// service's defaults, the map window at the site with its zoom step, town density and road layer,
// no study and no protection result; the multi-project mode is left (MpActive false).
// Refusals change nothing: InvalidInput with the refusal naming the position box or the zoom
// message, Unreadable when the option loader failed (it has said why).
GoToMapOutcome GoToMapFlow(ProjectFlowState& s, bool& MpActive, const GoToMapInput& input,
                           const GoToMapHooks& hooks = {});

}  // namespace nebw
