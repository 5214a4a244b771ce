#pragma once
// The project commands' logic over the program state: a project file record gathered from the
// state and written whole, a project file read and checked whole before anything changes and
// then put into the state, the recent-project list, and the one-station project of the
// station-table runs. The main window (Form01) asks the questions and repaints; this file never
// talks to the user.

#include "core/MapContentKind.h"
#include "project/ProjectFile.h"
#include "studies/StudySettings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace nebw {

struct MapWindow;
struct MapViewState;
struct OptionSet;
struct ProjectState;
struct Settings;
struct StationSlots;
struct StudyState;

inline constexpr const char* kProjectFileFilter = "File NEB (*.NEB)";
inline constexpr const char* kProjectFilePattern = "*.NEB";
inline constexpr const char* kProjectExtension = ".NEB";
inline constexpr const char* kProjectCaptionPrefix = "NEB World - ";
inline constexpr const char* kMultiProjectFolder = "tempPrj";

// The state pieces a project file is made of and put back into.
struct ProjectStateRefs {
    OptionSet& options;
    StationSlots& stations;
    MapWindow& map;
    MapViewState& view;
    Settings& settings;  // layer switches, municipality, projects folder, recent list
    ProjectState& project;
    StudyState& studies;
};

// A new project: every slot at the site (lon, lat in arc-seconds, its name), 20 m above the
// ground, without colour, with the isotropic antenna and no pattern loaded; frequency, power,
// broadcaster, gain and antenna folder taken from slot 0; TxLast 0.
void ResetStationsForNewProject(StationSlots& stations, double lon, double lat, const std::string& siteName);

// ---- Saving ----

// Saving needs a study on the map: anything but nothing (0) and the bare elevation map (1).
inline bool HasStudyToSave(MapContentKind kind) {
    return kind != MapContentKind::Nothing && kind != MapContentKind::Elevation;
}
// Coverage, interference, COFDM and FM quality maps carry a population file beside the project.
inline bool SavesPopulationFile(MapContentKind kind) {
    return kind >= MapContentKind::Coverage && kind <= MapContentKind::FmQuality;
}

// The population file of a project: its path less the last three characters, then "csv".
std::string PopulationCsvPathFor(const std::string& projectPath);
// The window caption of an opened or saved project: "NEB World - " and the path less its last
// four characters.
std::string ProjectCaption(const std::string& projectPath);
// The folder part of a path, without the trailing separator ("" when there is none).
std::string ProjectFolderOf(const std::string& projectPath);
// A path as typed or passed on a command line, without its double quotes.
std::string WithoutQuotes(std::string_view path);

// A name that is one plain file name: not empty, no "/" or "\", not "." or "..".
bool IsPlainFileName(std::string_view name);

// The record of the current project: options, stations 0..TxLast, map window and layers, names,
// study stamp, notes (project.PrjNotes), study settings and corner caches. Pattern texts are the
// slots' own; see EmbedPatternFiles.
ProjectRecord ProjectRecordFromState(const ProjectStateRefs& s);

// Every station of the record whose pattern was never loaded ("NOPATLOAD") takes the text of its
// pattern file when the antenna name is a plain file name and the file is found (its last
// component under any letter case). Names with a path in them are left "NOPATLOAD".
void EmbedPatternFiles(ProjectRecord& record);

// Encodes the whole file in memory (a value that does not fit throws ProjectCodecError before any
// file is touched) and replaces the project file through a complete temporary file; with
// copyPopulation, <appPath>/popol.csv is copied beside it the same way, both temporary files
// written before either file is replaced; without it, or when popol.csv is missing, an earlier
// population file beside the project is removed. Throws FileError for the file steps; the project and its
// population file are then both the old ones, whole.
// A save of the project and its population file cut short is finished or undone before the project
// is read or written again, so the two files always belong together. A journal beside them that
// cannot be followed (damaged, or naming other files than these two) touches nothing: when the
// project on disk is whole (see KeptCopiesMatch) the journal is put aside and the returned text says
// so for the planner; otherwise FileError says what was found and what to do. Empty when there was
// nothing to say.
std::string RecoverProjectFiles(const std::string& path);

void WriteProjectFiles(const ProjectRecord& record, const std::string& path, const std::string& appPath,
                       bool copyPopulation);

// The file of a multi-project run: <appPath>/tempPrj/<name>.neb, where name keeps of ProgName only
// letters, digits, blank, "-", "_" and "." and may not be "." or ".." after trimming blanks; so a
// station name never reaches outside the folder. nullopt when nothing usable is left.
std::optional<std::string> MultiProjectFilePath(const std::string& appPath, std::string_view ProgName);

// ---- Recent projects ----

// Puts path at the head of entries 1..4 (entry 0 unused): the last entry equal to it (exact case)
// gives p, or 4 when none is; entries p-1..1 move one place down over it. Used by save, open and
// the recent-project command alike.
void MoveToRecentTop(std::array<std::string, 5>& PrjRecentFiles, const std::string& path);

// ---- Opening ----

// The population file beside a project, read through PopulationTableLayout: the residents of every
// town line after the header are summed. nullopt for a damaged table, which is not used at all (a
// total of the lines left would still be a wrong figure): an empty file, a line of other than the
// header's 22 fields or with a number field that holds no number (a line cut short).
struct ProjectPopulation {
    std::string bytes;  // the file as it stands, for popol.csv
    double total = 0;
    int towns = 0;  // the town lines summed
};
std::optional<ProjectPopulation> ParseProjectPopulation(std::string bytes);

// The message of a damaged population file beside a project: it names the file; the opening
// counts the population again, as when the file is missing.
std::string DamagedPopulationMessage(const std::string& csvPath);

// A project file read and checked whole: nothing of the program has changed yet.
struct LoadedProject {
    std::string path;  // without double quotes
    ProjectRecord record;
    // The population file beside it, when the record's population flag is set and the file is there.
    std::optional<ProjectPopulation> population;
    // The population file's path when it is there but damaged (population is then empty).
    std::string damagedPopulation;
    // What a damaged save journal beside the project was and where it was put (RecoverProjectFiles).
    std::string journalNote;
};

// A header against the rules of every field (CheckProjectHeader), as the opening puts it into the
// program: a station's value outside its quantity, such as a power or frequency of 0 or a channel
// that names no frequency of the service, throws ProjectCodecError StationValue whose text names
// the transmitter, its number and site, the field and its range.
void CheckProjectStations(const ProjectHeader& header);

// Reads and checks the whole project file and its population file. Throws FileError when the file
// cannot be read and ProjectCodecError for any fault of its contents (see DecodeProject), whose
// text is "File not correct...", the file's name and the field on lines of their own (the older
// record-based format keeps its own text).
LoadedProject ReadProjectForOpening(const std::string& path);

// Puts a checked record into the state, in the order of the opening: corner caches emptied and
// refilled from the file, content kind 0; level scale, propagation settings (the
// name through PropModelSetup, then the file's percentages and clutter), COFDM set; TxLast and
// slots 0..TxLast (station name emptied, frequency from the channel for services other than
// "RADIO"), slots above TxLast white; map scale, levels, centre and layer switches; names,
// service, notes, study stamp, study settings record. PrjPath becomes the record's path.
// Pattern texts are the file's (or "NOPATLOAD" without a pattern block); loading them, the map
// window, the terrain and the study repaint are the caller's.
void ApplyProjectRecord(const LoadedProject& loaded, ProjectStateRefs& s);

// The study the opening repaints from the settings as the study settings refresh left them, by
// the choice of Run Study (ChosenStudy); None when no option qualifies.
StudyToRun StoredStudyToRepaint(const StudyOptions& options, const std::string& PrjService);

// ---- One-station project (station-table runs) ----

// The map scale of a one-station project: base scale by the radiated power P (kW) =
// 10^(gain/10) x power / 1000 — above 100: 2,000,000; 50..100: 1,000,000; 20 up to 50: 750,000;
// below 20: 500,000 — doubled when PopThreshold is below 66 dBµV/m.
double OneStationMapScale(double TxGain, double TxPowerW, int PopThreshold);

// Steps 1 to 6 of the set-up on the state: caches emptied, content kind 0; propagation
// through PropModelSetup, pointing flag at most 1; TxLast 0 and slot 0 black; the centre (slot 0's
// position in a station-table run, else the current one) and the scale; study settings: slot 0
// alone enabled, "Field Strength", Fine or Draft, "Detailed".
void SetUpOneStationProject(ProjectStateRefs& s, bool fineRes, std::optional<double> scalamappa, bool MpStationRun,
                            int PopThreshold);

}  // namespace nebw
