#pragma once
// The project in the program: its service, its name, the file it came from or was saved to, and
// the flags of the save and open commands.

#include <string>
#include <vector>

namespace nebw {

struct ProjectState {
    std::string PrjService = "RADIO";  // ServiceKind text: "RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"
    std::string PrjName = "NewProject";
    std::string PrjPath;  // full path of the project file; empty for a project not saved yet
    std::string PrjNotes;  // the notes box of the legend panel as the last save or open left it
    bool PrjSaveBusy = false;  // a save is running: save and open return at once
    bool PrjLoading = false;   // a project is being opened or set up: no cursor read-out
    // Multi-project runs: the file name and error text of every save that failed, in order, for
    // the run's list of failed projects (a run shows no message per project).
    std::vector<std::string> MpSaveFailures;
};

}  // namespace nebw
