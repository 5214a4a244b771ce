#pragma once
// The head of a project file as the multi-project listing reads it: whether the file can take part
// in a project-folder run (a current format, the current service, at least one wanted transmitter)
// and what the run needs of it later (the map centre texts and the decoded head: scale, model
// line, COFDM values).
//
// Reading changes no setting: the file is read and decoded whole first, and only the summary is
// returned. The run applies the decoded head to the program itself when it walks its projects.

#include "project/ProjectFile.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// The file name pattern of the project files of a folder; the extension matches in any letter case.
inline constexpr std::string_view kProjectFileExtension = ".neb";

struct ProjectHeaderSummary {
    // A usable version marker (fourth character "W" or "5"), the current service, a positive map
    // scale and at least one wanted transmitter.
    bool HeaderFits = false;
    // Transmitters of the file's matrix enabled and not interferers.
    int HeaderWantedTxCount = 0;
    // Map-centre texts as stored ("S" and arc-seconds, or the older packed form; read with the
    // opening's own reader, ReadProjectCoordText); a longitude text of exactly five characters gets
    // a leading "0".
    std::string HeaderCentreLonText;
    std::string HeaderCentreLatText;
    // The layout the marker gives (model line width, station record bytes, matrix pairs).
    ProjectLayout layout;
    // The decoded head; none when the file could not be read or decoded.
    std::optional<ProjectHeader> header;
};

// The summary of a file held in memory, for the service PrjService (compared exactly).
ProjectHeaderSummary ReadProjectHeaderBytes(std::string_view bytes, std::string_view PrjService);
// The summary of the file at `path` (double quotes removed). The head is read and checked by the
// opening's own decoder (DecodeProjectHeader): a file that cannot be read, is cut short or holds a
// field that is not what its place holds (a centre "S12abc", a height of 1677721.5 m) gives a
// summary that does not fit.
ProjectHeaderSummary ReadProjectHeader(const std::string& path, std::string_view PrjService);

// The names (name and extension, no folder) of the folder's project files, in name order. A
// folder that does not exist or cannot be read has none.
std::vector<std::string> ProjectFileNames(const std::string& folder);

// One row of a project-folder listing.
struct ListedProject {
    std::string file;   // name and extension, as found
    std::string name;   // the file name without its extension
    int wantedTx = 0;   // HeaderWantedTxCount
};
// LoadProjectFolder's model: the folder's project files counted, and those that fit, in name
// order. A folder with no project file at all has none (the window then keeps what it showed).
// `onRow`, when given, sees each row as soon as it is listed.
struct ProjectFolderListing {
    int projectFiles = 0;  // files named like a project file, read or not
    std::vector<ListedProject> rows;
    int Refused() const { return projectFiles - static_cast<int>(rows.size()); }
};
ProjectFolderListing ListProjectFolder(const std::string& folder, std::string_view PrjService,
                                       const std::function<void(const ListedProject&)>& onRow = {});
// What a listing that lists no project says, naming the folder and, when project files were
// there, how many were refused and why a file is; empty when it lists one.
std::string UnlistedFolderMessage(const std::string& folder, std::string_view PrjService,
                                  const ProjectFolderListing& listing);

// "<n> TX", the detail a project row shows.
std::string WantedTxCaption(int wantedTx);

}  // namespace nebw
