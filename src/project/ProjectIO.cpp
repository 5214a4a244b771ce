/*
 * Turns the program's state into a project record and back, and keeps the project file and the
 * population file beside it on disk as one pair. A save gathers the record from the state, may
 * embed the pattern files in it, then encodes and writes it. An open reads and decodes into a
 * separate LoadedProject, and the state changes only when that is applied. Saving and opening both
 * begin by finishing or clearing up an interrupted save, so neither works on a half-replaced pair.
 * The remaining functions build file names, keep the recent list and set up new or one-station
 * projects.
 */
#include "project/ProjectIO.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"

#include "core/FileHelpers.h"
#include "core/FileReplacement.h"
#include "core/MapWindow.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MapViewState.h"
#include "project/ProjectState.h"
#include "startup/ChannelPlans.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace nebw {

namespace {

// The file of a name in a folder, its last component matched under any letter case (pattern files
// come from users and old installations).
std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& name) {
    // The exact name is tried first, so the folder is scanned only when that fails. If several
    // files differ only in letter case, the one the directory iteration meets first is taken, and
    // that order is not defined. A folder that cannot be read ends the loop through ec and gives
    // nullopt, not an exception.
    const std::string exact = JoinPath(folder, name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wanted = lower(name);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().filename().string()) == wanted && it->is_regular_file(ec))
            return it->path().string();
    }
    return std::nullopt;
}

// Empties the validity, done, loss, field and delay grids together. A corner left in one of them
// would otherwise pass for a value of the project now being set up.
void ClearSixCornerGrids(TxCornerGrids& g) {
    g.TxCornerValid.Clear();
    g.TxCornerDone.Clear();
    g.TxCornerLoss1.Clear();
    g.TxCornerLoss2.Clear();
    g.TxCornerField.Clear();
    g.TxCornerDelay.Clear();
}

}  // namespace

// Replaces the last three characters and keeps the dot: "/p/Rome.neb" gives "/p/Rome.csv". The
// path must therefore end in a three-letter extension; one of fewer than three characters gives
// just "csv".
std::string PopulationCsvPathFor(const std::string& projectPath) {
    const std::size_t keep = projectPath.size() >= 3 ? projectPath.size() - 3 : 0;
    return projectPath.substr(0, keep) + "csv";
}

// Cuts four characters, the dot included, where PopulationCsvPathFor cuts three. The folder stays
// in the caption.
std::string ProjectCaption(const std::string& projectPath) {
    const std::size_t keep = projectPath.size() >= 4 ? projectPath.size() - 4 : 0;
    return kProjectCaptionPrefix + projectPath.substr(0, keep);
}

// Only '/' counts as a separator. A bare file name gives an empty string, and so does a file
// directly under the root, as in "/a.neb".
std::string ProjectFolderOf(const std::string& projectPath) {
    const std::size_t at = projectPath.find_last_of('/');
    return at == std::string::npos ? std::string() : projectPath.substr(0, at);
}

std::string WithoutQuotes(std::string_view path) {
    std::string out;
    for (char c : path)
        if (c != '"') out.push_back(c);
    return out;
}

// Used before a name is joined to a folder: with either kind of slash or a dot name refused, the
// joined path stays directly inside that folder.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

// Gives all slots the same position and site name. Slot 0's frequency, power, broadcaster, gain
// and antenna folder are carried to every slot and the other fields listed return to their
// defaults. Fields not assigned here keep what they held.
void ResetStationsForNewProject(StationSlots& stations, double lon, double lat, const std::string& siteName) {
    const StationRecord first = stations.Slot(0);
    for (int i = 0; i < kStationSlotCount; ++i) {
        StationRecord& s = stations.Slot(i);
        s.TxLon = lon;
        s.TxLat = lat;
        s.TxGroundElev = 0;
        s.TxHeightAgl = 20;
        s.TxFreqMHz = first.TxFreqMHz;
        s.TxPowerW = first.TxPowerW;
        s.TxBroadcaster = first.TxBroadcaster;
        s.TxGain = first.TxGain;
        s.TxAntennaDir = first.TxAntennaDir;
        s.TxColour = kColourNotSet;
        s.TxAntennaName = kIsotropicAntennaName;
        s.TxPatternText = kPatternNotLoaded;
        s.TxSiteName = siteName;
        s.TxRotation = 0;
        s.TxMiscLoss = 0;
        s.TxTilt = 0;
        s.TxGainIsDbi = 1;
        s.TxDelayUs = 0;
    }
    stations.TxLast = 0;
}

// Only slots 0 to TxLast are stored. Pattern texts are copied as the slots hold them, so a slot
// whose pattern was never loaded still carries the kPatternNotLoaded marker until
// EmbedPatternFiles fills it in.
ProjectRecord ProjectRecordFromState(const ProjectStateRefs& s) {
    ProjectRecord r;
    ProjectHeader& h = r.header;
    h.levels = s.options.levels;
    h.PropStudyOnSea = s.options.PropStudyOnSea;
    h.propagation = s.options.propagation;
    h.cofdm = s.options.cofdm;
    h.TxLast = s.stations.TxLast;
    for (int t = 0; t <= s.stations.TxLast; ++t) h.stations.push_back(s.stations.Slot(t));
    ProjectMapWindow& m = h.map;
    m.MapScale = s.map.MapScale;
    m.ZoomLevelIndex = s.view.ZoomLevelIndex;
    m.BoundaryDetailLevel = s.view.BoundaryDetailLevel;
    m.TownDensityLevel = s.view.TownDensityLevel;
    m.MapCentreLon = s.map.MapCentreLon;
    m.MapCentreLat = s.map.MapCentreLat;
    Layers(m) = Layers(s.settings);
    m.MapDtmAuto = s.settings.MapDtmAuto;
    h.PrjName = s.project.PrjName;
    h.PrjMunicipality = s.settings.Municipality;
    h.PrjService = s.project.PrjService;
    h.StudyDate = s.studies.StudyDate;
    h.StudyTime = s.studies.StudyTime;
    h.PrjNotes = s.project.PrjNotes;
    h.study = ProjectStudySettingsFrom(s.studies.columns, s.studies.options);
    // A stored TxLast outside 0..19 is refused by the encoder; the corners are taken only within.
    if (h.TxLast >= 0 && h.TxLast <= kProjectMaxTxLast)
        r.corners = ProjectCornerRowsFrom(s.studies.TxCornerGrids, h.TxLast, kProjectGridSize);
    return r;
}

// Works on the record, not on the slots. Only entries still marked as not loaded are filled, so a
// text already in the project is not replaced by the file on disk. A missing or unreadable file is
// no error: the marker stays.
void EmbedPatternFiles(ProjectRecord& record) {
    for (StationRecord& st : record.header.stations) {
        if (st.TxPatternText != kPatternNotLoaded || !IsPlainFileName(st.TxAntennaName)) continue;
        const auto file = FindIgnoringCase(st.TxAntennaDir, st.TxAntennaName + ".pat");
        if (!file) continue;
        // Pattern files are read as Windows-1252 and kept as UTF-8 in the record.
        if (const auto bytes = ReadFileBytes(*file)) st.TxPatternText = Cp1252ToUtf8(*bytes);
    }
}

// Brings the project and its population file back to one consistent save. An empty result means
// there is nothing to tell. A text means the journal was damaged but both files match their kept
// copies, so the journal was only put aside. When they do not match, or the project file is
// missing, FileError is thrown and neither file is touched.
std::string RecoverProjectFiles(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string csv = PopulationCsvPathFor(path);
    const std::string nebName = fs::path(path).filename();
    const std::string csvName = fs::path(csv).filename();
    try {
        // The predicate accepts only the names of this project's two files, so a journal naming
        // other files is not followed for them.
        if (FinishInterruptedReplacement(path, [&](const std::string& n) { return n == nebName || n == csvName; }))
            return {};
    } catch (const DamagedJournal& damaged) {
        const std::string found = "The save journal " + damaged.Journal() + " was not followed: " + damaged.Fault() + ".";
        if (!FileExists(path) || !KeptCopiesMatch({path, csv}))
            throw FileError(found + "\nThe project on disk may not be whole: " + nebName + " or " + csvName +
                            " is missing or differs from its copy kept aside (.~old). Nothing was changed. To open "
                            "the project as saved before, put each .~old file in the place of its file, then delete "
                            "the journal.");
        const std::string aside = PutJournalAside(damaged.Journal());
        return found + "\nThe project on disk is whole and opens as saved last. The journal is kept as " +
               fs::path(aside).filename().string() + "; it can be deleted.";
    }
    // A population file written for a save that never began its replacement goes too.
    const std::string csvTemp = csv + ".~tmp";
    // symlink_status looks at the entry itself, so a symbolic link of that name is left alone.
    // Failing to remove the leftover is ignored, since it does not affect the project.
    std::error_code ignored;
    if (fs::is_regular_file(fs::symlink_status(csvTemp, ignored))) fs::remove(csvTemp, ignored);
    return {};
}

void WriteProjectFiles(const ProjectRecord& record, const std::string& path, const std::string& appPath,
                       bool copyPopulation) {
    // Must come before anything is written: a pending replacement from an earlier save has to be
    // settled before new temporary files take the same names. If it throws, this save stops here.
    // The note it may return is not passed on.
    RecoverProjectFiles(path);
    // The whole record is encoded in memory first, so one the encoder refuses throws before either
    // file is replaced.
    const std::string bytes = EncodeProject(record);
    const std::string csv = PopulationCsvPathFor(path);
    std::error_code ignored;
    if (!copyPopulation) {
        // A population file from an earlier save belongs to other inputs.
        ReplaceFileContents(path, bytes);
        // Removed only after the project was replaced. Had that thrown, the old project would
        // still have its own population file.
        std::filesystem::remove(csv, ignored);
        return;
    }
    // Both files are written whole before either is replaced, and replaced together: a failed
    // save leaves the old project with its own population file, never beside the new one.
    const std::string source = JoinPath(appPath, kPopulationFileName);
    if (FileExists(source)) {
        const std::optional<std::string> population = ReadFileBytes(source);
        if (!population) throw FileError("Unable to copy " + source + " to " + csv);
        const std::string csvTemp = WriteTemporaryFile(csv, *population);
        std::string projectTemp;
        try {
            // If the project's temporary file cannot be written, the population's is deleted
            // before the error goes on, and both old files stand as they were.
            projectTemp = WriteTemporaryFile(path, bytes);
        } catch (...) {
            std::filesystem::remove(csvTemp, ignored);
            throw;
        }
        ReplaceFilesTogether({{csvTemp, csv}, {projectTemp, path}});
        return;
    }
    // Saved without one (the user chose to): an earlier one beside the file no longer belongs.
    ReplaceFileContents(path, bytes);
    std::filesystem::remove(csv, ignored);
}

// Keeps letters, digits, spaces and "-_.", drops other characters and trims the blanks: "Rome/1 A"
// gives "Rome1 A.neb". Names that differ only in dropped characters share one file, as "A/B" and
// "AB" do. A name with nothing left, or only dots that mean a folder, gives nullopt.
std::optional<std::string> MultiProjectFilePath(const std::string& appPath, std::string_view ProgName) {
    std::string name;
    for (char c : ProgName) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == ' ' || c == '-' || c == '_' || c == '.') name.push_back(c);
    }
    const std::string trimmed(TrimBlanks(name, " "));
    if (trimmed.empty() || trimmed == "." || trimmed == "..") return std::nullopt;
    return JoinPath(JoinPath(appPath, kMultiProjectFolder), trimmed + ".neb");
}

// Entries 1 to 4 are the list; entry 0 is not used. With A, B, C, D in the list, opening C finds p
// = 3, shifts A and B down and gives C, A, B, D. A new path E keeps the default p = 4, so D drops
// out and the list is E, A, B, C.
void MoveToRecentTop(std::array<std::string, 5>& list, const std::string& path) {
    int p = 4;
    for (int i = 1; i <= 4; ++i)
        if (list[static_cast<std::size_t>(i)] == path) p = i;
    if (p == 1) return;
    // Runs from the bottom up so that each entry is copied before it is overwritten.
    for (int i = p - 1; i >= 1; --i) list[static_cast<std::size_t>(i + 1)] = list[static_cast<std::size_t>(i)];
    list[1] = path;
}

// Refused bytes give nullopt, which the caller treats as a damaged file. The total is the sum of
// field 6 over the towns. The bytes are moved into the result last, once the table read from them
// is finished with, so they can be written back unchanged.
std::optional<ProjectPopulation> ParseProjectPopulation(std::string bytes) {
    const TableRead read = ReadTableBytes(bytes, PopulationTableLayout(), kPopulationFileName);
    if (read.Refused()) return std::nullopt;
    ProjectPopulation pop;
    for (const TableRecord& town : read.records) pop.total += town.Number(6);
    pop.towns = static_cast<int>(read.records.size());
    pop.bytes = std::move(bytes);
    return pop;
}

std::string DamagedPopulationMessage(const std::string& csvPath) {
    return FileNotCorrectMessage(csvPath) + "\nThe served population is counted again.";
}

void CheckProjectStations(const ProjectHeader& h) { CheckProjectHeader(h); }

// Changes nothing of the program's state, though the recovery may finish a replacement or delete a
// leftover on disk. Errors leave as exceptions: FileError for the files, ProjectCodecError for the
// contents.
LoadedProject ReadProjectForOpening(const std::string& path) {
    LoadedProject loaded;
    loaded.path = WithoutQuotes(path);
    // Before the read, so that the project and the population read below come from the same save.
    loaded.journalNote = RecoverProjectFiles(loaded.path);
    const auto bytes = ReadFileBytes(loaded.path);
    if (!bytes) throw FileError("File not found");
    try {
        loaded.record = DecodeProject(*bytes);
    } catch (const ProjectCodecError& error) {
        // A file that is not what its places hold is named with the field.
        if (error.kind() == ProjectErrorKind::ObsoleteFormat) throw;
        // The error's kind is kept, so callers can still tell the cases apart; only the text gains
        // the file's name.
        throw ProjectCodecError(error.kind(), FileNotCorrectMessage(loaded.path) + "\n" + error.what());
    }
    if (loaded.record.header.study.stPopResolutDetailed) {
        const std::string csv = PopulationCsvPathFor(loaded.path);
        if (FileExists(csv)) {
            auto popBytes = ReadFileBytes(csv);
            if (!popBytes) throw FileError("Unable to read " + csv);
            // A population file that is there but cannot be read fails the open, while one whose
            // contents are refused does not: the project still opens, and damagedPopulation names
            // the file so that the towns can be counted again.
            loaded.population = ParseProjectPopulation(std::move(*popBytes));
            if (!loaded.population) loaded.damagedPopulation = csv;
        }
    }
    return loaded;
}

// Expects a record that was already decoded and checked: h.stations must hold TxLast + 1 entries,
// as they are indexed without a test. Values the file does not carry stay as the state has them,
// apart from the corner grids, which are emptied first.
void ApplyProjectRecord(const LoadedProject& loaded, ProjectStateRefs& s) {
    const ProjectRecord& r = loaded.record;
    const ProjectHeader& h = r.header;
    ClearSixCornerGrids(s.studies.TxCornerGrids);
    s.view.MapContentKind = MapContentKind::Nothing;
    s.project.PrjPath = loaded.path;

    s.options.levels = h.levels;
    s.options.PropStudyOnSea = h.levels.LevelScaleValue(kScaleStudyOnSea) == 1;

    PropagationSettings& p = s.options.propagation;
    p.PropModelName = h.propagation.PropModelName;
    // Set up from the stored name before the stored percentages and clutter are applied, so that
    // these have the last word. When the model line has no settings, what the set-up left stands.
    PropModelSetup(p);
    if (h.ModelLineHasSettings) {
        p.PropTimePercent = h.propagation.PropTimePercent;
        p.PropLocationPercent = h.propagation.PropLocationPercent;
        p.PropClutter = h.propagation.PropClutter;
    }
    p.PropRxHeight = h.propagation.PropRxHeight;

    CofdmParameterSet& c = s.options.cofdm;
    if (h.ModelLineHasCofdm) {
        c.CofdmModulation = h.cofdm.CofdmModulation;
        c.CofdmFec = h.cofdm.CofdmFec;
        c.CofdmGuard = h.cofdm.CofdmGuard;
        c.CofdmBandwidth = h.cofdm.CofdmBandwidth;
        c.CofdmFftSize = h.cofdm.CofdmFftSize;
        c.CofdmPilot = h.cofdm.CofdmPilot;
        // DAB has a single modulation.
        if (h.PrjService != "TV" && h.PrjService != "RADIO" && h.PrjService.rfind("DVBT", 0) != 0)
            c.CofdmModulation = 1;
    }
    c.CofdmCN = h.cofdm.CofdmCN;
    // Values above 1 are read as 1; SetUpOneStationProject applies the same limit.
    c.CofdmRxToBestServer = std::min<std::int16_t>(h.cofdm.CofdmRxToBestServer, 1);
    c.CofdmGiTime = h.cofdm.CofdmGiTime;

    s.stations.TxLast = h.TxLast;
    for (int t = 0; t <= h.TxLast; ++t) {
        StationRecord& slot = s.stations.Slot(t);
        const StationRecord& stored = h.stations[static_cast<std::size_t>(t)];
        // The whole slot is overwritten by the stored record, so the two values that must outlive
        // it are set aside first.
        const float asl = slot.TxHeightAsl;
        const std::int16_t gainUnit = slot.TxGainIsDbi;
        slot = stored;
        slot.TxStationName.clear();
        slot.TxHeightAsl = asl;         // recomputed once the terrain is loaded
        slot.TxGainIsDbi = gainUnit;    // the pattern loader sets it from the pattern
        // Outside RADIO the frequency is worked out again from the channel and the service, and
        // the stored frequency is not used.
        if (h.PrjService != "RADIO") slot.TxFreqMHz = Ch2Freq(slot.TxChannel, h.PrjService);
    }
    // Slots past the last station lose only their colour; their other fields stay until something
    // fills them.
    for (int t = h.TxLast + 1; t < kStationSlotCount; ++t) s.stations.Slot(t).TxColour = kColourNotSet;

    const ProjectMapWindow& m = h.map;
    s.map.MapScale = m.MapScale;
    s.view.ZoomLevelIndex = m.ZoomLevelIndex;
    s.view.BoundaryDetailLevel = m.BoundaryDetailLevel;
    if (!m.TownDensityLevelKept) s.view.TownDensityLevel = m.TownDensityLevel;
    s.map.MapCentreLon = m.MapCentreLon;
    s.map.MapCentreLat = m.MapCentreLat;
    Layers(s.settings) = Layers(m);
    s.settings.MapDtmAuto = m.MapDtmAuto;

    s.project.PrjName = h.PrjName;
    s.settings.Municipality = h.PrjMunicipality;
    s.project.PrjService = h.PrjService;
    s.project.PrjNotes = h.PrjNotes;
    s.studies.StudyDate = h.StudyDate;
    s.studies.StudyTime = h.StudyTime;

    const ProjectStudySettings& st = h.study;
    StudyOptions& o = s.studies.options;
    o.stPopResolutDetailed = st.stPopResolutDetailed;
    // Bounded by the pairs the file holds as well as by the table's width. Columns past the stored
    // pairs keep their present switches.
    for (int i = 0; i < st.ProjectTxMatrixPairs && i < kProjectTxMatrixColumns; ++i) {
        const auto k = static_cast<std::size_t>(i);
        s.studies.columns.txEnable[k] = st.txEnable[k] != 0;
        s.studies.columns.txInterf[k] = st.txInterf[k] != 0;
    }
    o.stCover.value = st.stCover;
    o.stInterf.value = st.stInterf;
    o.stBestSvr.value = st.stBestSvr;
    o.vistaottica.value = st.vistaottica;
    o.stRapProt.value = st.stRapProt;
    o.stQuality.value = st.stQuality;
    o.stDiffDB.value = st.stDiffDB;
    // "Fine" wins only when the file says Fine and not Draft; a file with neither reads as Draft.
    o.StResolutDraft = st.StResolutDraft || !st.StResolutFine;

    TxCornerGrids& g = s.studies.TxCornerGrids;
    const int n = r.corners.GridSize();
    // Both loops include n, because a grid of n cells has n + 1 corners along each side. Only
    // validity and the two losses come from the file; the done, field and delay grids stay empty
    // from the clearing above.
    for (int t = 0; t < r.corners.Slots(); ++t)
        for (int row = 0; row <= n; ++row)
            for (int col = 0; col <= n; ++col) {
                // Corners the file does not hold (the east edge) read as blanks: they stay empty.
                const std::uint8_t valid = r.corners.TxCornerValid(t, row, col);
                // The validity decides whether the losses count: for a corner that is not valid, 0
                // is stored and the file's losses are not read.
                g.TxCornerValid.At(t, row, col) = valid;
                g.TxCornerLoss1.At(t, row, col) = valid ? r.corners.TxCornerLoss1(t, row, col) : 0.0f;
                g.TxCornerLoss2.At(t, row, col) = valid ? r.corners.TxCornerLoss2(t, row, col) : 0.0f;
            }
}

StudyToRun StoredStudyToRepaint(const StudyOptions& o, const std::string& PrjService) {
    return ChosenStudy(o, PrjService);
}

// Picks a wider map for a stronger station, from the gain in dB turned into a factor and
// multiplied by the power. 10 dB and 5000 W make 50 kW, hence 1000000; with a threshold below 66
// that doubles to 2000000. Exactly 100 kW still falls in the 1000000 step, as only more than 100
// gives 2000000.
double OneStationMapScale(double TxGain, double TxPowerW, int PopThreshold) {
    const double kW = std::pow(10.0, TxGain / 10) * TxPowerW / 1000;
    double base = 500000;
    if (kW > 100) base = 2000000;
    else if (kW >= 50) base = 1000000;
    else if (kW >= 20) base = 750000;
    return PopThreshold < 66 ? base * 2 : base;
}

// Slot 0 must already hold the station, since its position, gain and power are read here. The
// other slots keep their data but are switched off and fall outside TxLast.
void SetUpOneStationProject(ProjectStateRefs& s, bool fineRes, std::optional<double> scalamappa, bool MpStationRun,
                            int PopThreshold) {
    ClearSixCornerGrids(s.studies.TxCornerGrids);
    s.view.MapContentKind = MapContentKind::Nothing;

    PropModelSetup(s.options.propagation);
    if (s.options.cofdm.CofdmRxToBestServer > 1) s.options.cofdm.CofdmRxToBestServer = 1;

    s.stations.TxLast = 0;
    StationRecord& slot0 = s.stations.Slot(0);
    slot0.TxColour = 0;

    // Only a station-table run centres the map on the station; otherwise the centre already in
    // force stays.
    if (MpStationRun) {
        s.map.MapCentreLon = slot0.TxLon;
        s.map.MapCentreLat = slot0.TxLat;
    }
    // A scale given by the caller is taken as it is, without a range check; the power rule applies
    // only when there is none.
    s.map.MapScale = scalamappa ? *scalamappa : OneStationMapScale(slot0.TxGain, slot0.TxPowerW, PopThreshold);

    StudyColumns& columns = s.studies.columns;
    // Slot 0 alone is enabled, and with no interferer marked the coverage study chosen below has a
    // single transmitter to work on.
    for (std::size_t i = 0; i < columns.txEnable.size(); ++i) {
        columns.txEnable[i] = i == 0;
        columns.txInterf[i] = false;
    }
    StudyOptions& o = s.studies.options;
    SelectOption(o, StudyOption::stCover);
    o.stRapProt.value = false;
    o.stQuality.value = false;
    o.stDiffDB.value = false;
    SelectOption(o, fineRes ? StudyOption::StResolutFine : StudyOption::StResolutDraft);
    SelectOption(o, StudyOption::stPopResolutDetailed);
}

}  // namespace nebw
