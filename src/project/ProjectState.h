#pragma once
// The project in the program: its service, its name and the file it came from or was saved to.

#include <string>

namespace nebw {

struct ProjectState {
    std::string PrjService = "RADIO";  // ServiceKind text: "RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"
    std::string PrjName = "NewProject";
    std::string PrjPath;  // full path of the project file; empty for a project not saved yet
};

}  // namespace nebw
