#pragma once
// The project save and open flows as model functions: a window, a multi-project run or any other
// batch run calls them alike. The save takes the answers to its questions as a request and asks
// nothing; the two question helpers below are the window's, put here so that every caller asks
// them the same way through the interaction seam. Outcomes say what happened; the caller decides
// what to show.

#include "project/ProjectIO.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nebw {

class UserInteraction;
struct DemLoadResult;
class TileCache;

inline constexpr const char* kNoStudyToSaveMessage = "No completed study to save...";
inline constexpr const char* kSaveProjectErrorPrefix = "SaveProject error... ";
inline constexpr const char* kOverwriteQuestion = "File already existing. Overwrite?";
inline constexpr const char* kSaveWithoutPopulationQuestion =
    "Demographic file not found. Recalculation of area study is needed to restore demographic file. Press OK to "
    "continue saving without demographic file, or press CANCEL to stop saving.";

// ---- Saving ----

// The save dialog's default extension: a file name without a dot takes ".NEB".
std::string WithProjectExtension(const std::string& path);

// How a save is to be done: the answers a window gets from its questions, or a batch run decides.
struct ProjectSaveRequest {
    std::string path;                // the project file, extension included
    bool overwrite = false;          // an existing file there may be replaced
    // A study that carries a population file is saved even when <appPath>/popol.csv is missing
    // (an earlier population file beside the project is then removed).
    bool withoutPopulation = false;
    // Multi-project: PrjPath and the projects folder stay as they are.
    bool keepProjectPath = false;
    // The notes box as the caller read it (the file keeps its first 399 characters); nullopt keeps
    // PrjNotes.
    std::optional<std::string> notes;
};

enum class ProjectSaveStatus {
    Saved,
    NoStudy,       // nothing or only the elevation map on the map
    NoUsableName,  // multi-project: the station name gives no file name
    Exists,        // the file is there and overwrite was not allowed
    NoPopulation,  // popol.csv is missing and withoutPopulation was not allowed
    WriteFailed,   // the record did not fit its file or a file step failed: error
};

struct ProjectSaveOutcome {
    ProjectSaveStatus status = ProjectSaveStatus::Saved;
    std::string path;
    std::string error;           // WriteFailed: the error's own text
    bool recentChanged = false;  // Saved with a PrjPath: the recent list moved it to the top
};

// The status strip of a save: writing before the files are written, written(ok) after.
struct ProjectSaveHooks {
    std::function<void()> writing;
    std::function<void(bool ok)> written;
};

// True when a study that carries a population file is on the map and <appPath>/popol.csv is not
// there: the interactive save asks before going on without it.
bool SaveMissesPopulationFile(::nebw::MapContentKind MapContentKind, const std::string& appPath);

// Saves the current project: the notes put into the project, the record gathered from the state
// with the pattern files embedded, the population file and then the project written (see
// WriteProjectFiles). On success the embedded pattern texts stay with their slots, PrjPath and the
// projects folder follow the file (unless keepProjectPath) and a non-empty PrjPath goes to the top
// of the recent list. Nothing is asked; nothing changes before a refusal.
ProjectSaveOutcome SaveProjectFiles(ProjectStateRefs& s, const std::string& appPath, const ProjectSaveRequest& request,
                                    const ProjectSaveHooks& hooks = {});

// The save of a multi-project run, which asks nothing: <appPath>/tempPrj/<name>.neb replaced when
// it is there, without a population file when popol.csv is missing, PrjPath kept. Every refusal
// and failure of a named project is added to project.MpSaveFailures ("<name>: No completed study
// to save...", "<name>: no usable file name", "<file>: <error>"); an empty ProgName adds nothing.
ProjectSaveOutcome SaveMultiProjectFile(ProjectStateRefs& s, const std::string& appPath, std::string_view ProgName,
                                        std::optional<std::string> notes = std::nullopt,
                                        const ProjectSaveHooks& hooks = {});

// The window's questions, through the seam. The file to save to (the ".NEB" extension added),
// with the overwrite question when it is there: nullopt when cancelled or not to be replaced.
std::optional<std::string> AskProjectSavePath(UserInteraction& ui, const std::string& suggested);
// True when saving goes on: popol.csv is there, or the study carries none, or the user pressed OK.
bool AskSaveWithoutPopulation(UserInteraction& ui, ::nebw::MapContentKind MapContentKind, const std::string& appPath);

// ---- Opening ----

enum class ProjectOpenStatus {
    Read,      // loaded holds the checked file
    Obsolete,  // the older record-based format: nothing is read
    Failed,    // message holds the whole text to show
};

struct ProjectOpenOutcome {
    ProjectOpenStatus status = ProjectOpenStatus::Read;
    std::string service;  // as the file names it (empty when even that could not be read)
    LoadedProject loaded;
    std::string message;
};

// Reads a chosen project file whole before anything of the program changes. A failure's message
// begins with errorPrefix, or with "OpenProject... " when the service could be read but the whole
// file not.
ProjectOpenOutcome ReadChosenProject(const std::string& path, const std::string& errorPrefix);

// The opened file becomes the head of the recent list and gives the projects folder; the map is
// to be loaded again.
void NoteProjectOpened(const std::string& path, Settings& settings, MapViewState& view);

// The population stored with an opened project copied back as <appPath>/popol.csv, so the
// repainted study is not counted again. True when the file was written (PopStale cleared, a
// positive total taken as PopCovered); a file that cannot be written leaves the count stale.
bool RestoreProjectPopulation(const LoadedProject& loaded, const std::string& appPath, MapViewState& view);

// Slots 0..last: the height above sea level from the terrain and the stored ground elevation,
// the higher of the two; the map's highest point raised to a higher ground elevation.
void SetStationHeightsAboveSea(StationSlots& stations, int last, TileCache& tiles, DemLoadResult& dem);

}  // namespace nebw
