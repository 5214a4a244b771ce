#include "multiproject/ProjectFolderRun.h"

#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/ParallelRows.h"
#include "core/PixelSurface.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MapViewState.h"
#include "multiproject/JoinedMapStore.h"
#include "multiproject/MultiProjectRunSteps.h"
#include "multiproject/MunicipalityTable.h"
#include "project/ProjectFile.h"
#include "project/ProjectIO.h"
#include "project/ProjectState.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "studies/StudySettings.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <exception>
#include <optional>
#include <stdexcept>

namespace nebw {

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string WithoutExtension(const std::string& file) {
    return file.size() > 4 ? file.substr(0, file.size() - 4) : std::string();
}

// What became of one project's open, study and count.
struct ProjectSteps {
    bool opened = true;
    std::optional<std::string> population;  // popol.csv's bytes of this project's own study
    std::string failure;                    // a step that failed, for the log
    CornerFieldFunction field;
    std::optional<MultiProjectSave> save;   // Recalculate: the project's save to tempPrj, not yet written
};

void TakeStudy(ProjectSteps& steps, const StudyFlowOutcome& study) {
    if (study.error == ProjectFlowError::StudyStopped) steps.failure = "Study stopped";
    else if (study.error == ProjectFlowError::StudyRefused) steps.failure = "Study refused: another study is running";
    if (study.population && study.population->count.writeFile) steps.population = study.population->count.csv;
}

// A study of the run: StudyRunning cleared around it (the study refuses to start while it is
// set), its changes shown.
StudyFlowOutcome StudyInRun(MpRunContext& c, const MpRunCalls& run, StudyToRun kind, int resolution) {
    c.studies.StudyRunning = false;
    StudyFlowOutcome outcome = RunAreaStudyFlow(c.flows, kind, resolution);
    c.studies.StudyRunning = true;
    run.Refresh(outcome.changes);
    return outcome;
}

// Without Recalculate: the stored study repainted as the opening does (the storing reads its fine
// heights); the population stored with the project is the one taken, else the rerun's count.
void RepaintStoredStudy(MpRunContext& c, const MpRunCalls& run, const OpenFlowOutcome& open, ProjectSteps& steps) {
    const StudyToRun stored = StoredStudyToRepaint(c.studies.options, c.project.PrjService);
    if (stored != StudyToRun::None) TakeStudy(steps, StudyInRun(c, run, stored, 0));
    if (open.population) {
        steps.population = open.population;
        RestoreProjectPopulation(open.loaded, c.appPath, c.view);
    }
    // The reopened study keeps the date and time of the run that was saved.
    c.studies.StudyDate = open.loaded.record.header.StudyDate;
    c.studies.StudyTime = open.loaded.record.header.StudyTime;
}

// With Recalculate: the study at the run's resolution, counted, and the project's save to tempPrj
// under its row's name prepared.
void RecalculateProject(MpRunContext& c, const MpRunCalls& run, int row, const std::string& file,
                        const OpenFlowOutcome& open, ProjectSteps& steps) {
    c.studies.TxCornerGrids.ClearAllButAzimuth();
    StudySettingsContext ctx{c.studies.columns, c.studies.options, c.studies.previousSelection,
                             c.studies.newSelection, c.studies.StudyResolution, c.stations.TxCurrent,
                             c.stations.TxLast, c.project.PrjService, {}};
    chkf7(ctx);
    const RunStudyPlan plan =
        PlanRunStudy(c.studies.columns, c.studies.options, c.stations, c.stations.TxLast, c.project.PrjService);
    // popol.csv as the project's save copies it: the new count's, else the stored one.
    const auto copyStoredPopulation = [&](const StudyFlowOutcome* outcome) {
        const bool counted =
            outcome && outcome->population && outcome->population->file == PopulationFileOutcome::Written;
        if (open.populationCopyDue && !counted) WriteProjectPopulation(open.loaded, c.appPath);
    };
    if (plan.colourMissing) {
        steps.failure = kSetColourMessage;
        copyStoredPopulation(nullptr);
        return;
    }
    const StudyFlowOutcome outcome = StudyInRun(c, run, plan.study, c.mp.MpFineRes ? 1 : 2);
    TakeStudy(steps, outcome);
    copyStoredPopulation(&outcome);
    if (plan.SetPreviousValueAfter) SetPreviousValue(ctx);
    steps.save = PrepareMultiProjectSave(c.flows.refs, c.appPath, RecalculatedProjectName(row, file),
                                         DerivedValuesToSave(c.flows));
}

// One project through the flows: opened and set up; without Recalculate its population restored
// from the file, or its stored study rerun and counted; the run's option set; with Recalculate
// the study at the run's resolution, counted and saved to tempPrj. The run keeps StudyRunning set
// and clears it only around the studies it starts.
ProjectSteps RunProjectFlows(MpRunContext& c, const MpRunCalls& run, int row, const std::string& file,
                             OpenFlowOutcome read, PixelSurface* runPicture) {
    ProjectFlowState& f = c.flows;
    ProjectSteps steps;
    // Recalculating, the project's study counts anew and writes popol.csv: the stored population
    // is written only if it does not.
    OpenFlowOutcome open = OpenReadProject(f, std::move(read),
                                           c.mp.MpRecalc ? PopulationCopy::UnlessStudyWrites : PopulationCopy::Now);
    if (open.error != ProjectFlowError::None) {
        steps.opened = false;
        steps.failure = "Unable to open the project" + (open.message.empty() ? std::string() : ": " + open.message);
        return steps;
    }
    run.Refresh(open.changes);
    if (runPicture) {
        // The map's picture for this project's set-up and study, cleared by the set-up.
        const int side = static_cast<int>(std::lround(c.map.MapGridSize * c.view.MapCellPixels));
        if (runPicture->Width() != side || runPicture->Height() != side) *runPicture = PixelSurface(side, side);
        f.surface = runPicture;
    }
    run.Refresh(SetUpOpenedProject(f));
    if (!c.mp.MpRecalc) RepaintStoredStudy(c, run, open, steps);
    LoadFileOption(f.refs.options, c.appPath, "option_mp", std::nullopt, c.ui);
    if (c.mp.MpRecalc) RecalculateProject(c, run, row, file, open, steps);
    steps.field = ProjectCornerField(f);
    return steps;
}

// The checked projects' headers as the run reads them before it starts.
struct ListedWindows {
    int selected = 0;                 // checked rows
    std::vector<bool> readable;       // by row: checked and its header read
    std::vector<MapWindow> windows;   // each readable project's own
    UnionExtent extent;               // the union of those windows
    double smax = 0;                  // their largest scale
    int Readable() const { return static_cast<int>(std::count(readable.begin(), readable.end(), true)); }
};

// The run over the listed projects, phase by phase.
class FolderRun {
public:
    FolderRun(MpRunContext& c, const MpProjectRows& rows, const MpRunHooks& h)
        : c_(c), rows_(rows), h_(h), run_(h), count_(static_cast<int>(rows.files.size())),
          marks_(rows.files.size(), MpRowMark::Plain), log_(c.appPath) {
        // Flows without a picture of the caller's would make one of the map's size for each
        // project's set-up and again for its study: one serves the whole run.
        if (!c.flows.surface) picture_ = &runPicture_;
    }
    ~FolderRun() {
        if (picture_) c_.flows.surface = nullptr;
    }
    FolderRun(const FolderRun&) = delete;
    FolderRun& operator=(const FolderRun&) = delete;

    void Run();

private:
    bool Checked(int i) const {
        return static_cast<std::size_t>(i) < rows_.checked.size() && rows_.checked[static_cast<std::size_t>(i)];
    }
    std::string PathOf(int i) const {
        return JoinPath(std::string(TrimBlanks(rows_.folder)), rows_.files[static_cast<std::size_t>(i)]);
    }
    void Mark(int row, MpRowMark m) {
        marks_[static_cast<std::size_t>(row)] = m;
        run_.Mark(row, m);
    }
    // The file as found: on a case-sensitive file system another case names another file.
    void LogLine(int i, const std::string& what) { log_.Add(PathOf(i), what); }
    void ReadOnFileThread(int row);
    void ReadAhead(const ListedWindows& listed, int from);
    ListedWindows ReadHeaders();
    void RunProject(int i, const ListedWindows& listed, MunicipalityTable& table);
    void StoreProject(ProjectSteps& steps);
    void FinishRun(MunicipalityTable& table, const ListedWindows& listed);

    MpRunContext& c_;
    const MpProjectRows& rows_;
    const MpRunHooks& h_;
    const MpRunCalls run_;
    const int count_;
    std::vector<MpRowMark> marks_;  // as last shown
    MpErrorLog log_;
    int processed_ = 0;
    int stationCount_ = 0;
    int nextStation_ = 1;
    bool stopped_ = false;
    PixelSurface runPicture_;
    PixelSurface* picture_ = nullptr;
    // What the file thread reads and writes for the loop: the next project's file, read one
    // project ahead, and the last project's save. The thread is made last and ends first.
    OpenFlowOutcome nextRead_;
    std::uint64_t nextReadTicket_ = 0;
    int nextReadRow_ = -1;
    std::optional<MultiProjectSave> saving_;
    RunFileThread files_;
};

void FolderRun::ReadOnFileThread(int row) {
    nextReadRow_ = row;
    nextReadTicket_ = files_.Start([this, path = PathOf(row)] { nextRead_ = ReadProjectToOpen(path); });
}

// The next checked, readable project's file read on the file thread.
void FolderRun::ReadAhead(const ListedWindows& listed, int from) {
    while (from < count_ && !listed.readable[static_cast<std::size_t>(from)]) ++from;
    if (from < count_) ReadOnFileThread(from);
}

ListedWindows FolderRun::ReadHeaders() {
    ListedWindows listed;
    listed.readable.assign(static_cast<std::size_t>(count_), false);
    listed.windows.resize(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i) {
        if (!Checked(i)) continue;
        ++listed.selected;
        ProjectHeader header;
        try {
            const auto bytes = ReadFileBytes(PathOf(i));
            if (!bytes) throw std::runtime_error("File not found");
            header = DecodeProjectHeader(*bytes);
        } catch (const std::exception& error) {
            Mark(i, MpRowMark::Failed);
            LogLine(i, std::string("Unable to open the project: ") + error.what());
            continue;
        }
        listed.readable[static_cast<std::size_t>(i)] = true;
        const ProjectMapWindow& w = header.map;
        SetMapWindowGeometry(listed.windows[static_cast<std::size_t>(i)], w.MapCentreLon, w.MapCentreLat, w.MapScale,
                             c_.map.MapGridSize);
        WidenByMapWindow(listed.extent, w.MapCentreLon, w.MapCentreLat, w.MapScale, c_.map.MapGridSize);
        listed.smax = std::max(listed.smax, w.MapScale);
    }
    return listed;
}

void FolderRun::Run() {
    // The first checked project's file read while the table starts and the headers are read: it
    // is the first project run unless its header cannot be read.
    int first = 0;
    while (first < count_ && !Checked(first)) ++first;
    if (first < count_) ReadOnFileThread(first);

    std::optional<MunicipalityTable> table = StartMunicipalityTable(c_, run_);
    if (!table) return;
    run_.ListEnabled(false);
    for (int i = 0; i < count_; ++i) Mark(i, MpRowMark::Plain);
    run_.Status("Projects Analysis in progress...");
    run_.Yield();

    const ListedWindows listed = ReadHeaders();
    if (listed.selected == 0 || listed.Readable() == 0) {
        run_.Status("");
        run_.ListEnabled(true);
        return;
    }
    if (!StartJoinedMap(c_, h_, listed.extent, listed.smax)) return;
    if (nextReadRow_ < 0 || !listed.readable[static_cast<std::size_t>(nextReadRow_)]) ReadAhead(listed, 0);

    for (int i = 0; i < count_; ++i) {
        if (!listed.readable[static_cast<std::size_t>(i)]) continue;
        if (c_.mp.MpRunState >= 2) {
            c_.mp.MpRunState = 1;
            stopped_ = true;
            break;
        }
        RunProject(i, listed, *table);
    }
    ShowJoinedMapOnMain(c_, h_);
    FinishRun(*table, listed);
}

// Project i opened, set up, studied and counted through the flows, stored, and its population
// merged into the table.
void FolderRun::RunProject(int i, const ListedWindows& listed, MunicipalityTable& table) {
    const std::string& file = rows_.files[static_cast<std::size_t>(i)];
    ++processed_;
    Mark(i, MpRowMark::Executing);
    run_.Yield();
    const std::string head = "Proj. " + std::to_string(processed_) + " of " + std::to_string(listed.Readable()) + ": ";
    run_.Status(head + WithoutExtension(file) + "...");
    run_.Yield();

    // The project's terrain read here, its missing tiles taken: the row and the log name them,
    // no box the opening would show holds the run up.
    if (c_.tiles) TakeMissingTerrainOf(*c_.tiles, listed.windows[static_cast<std::size_t>(i)].DemTileWindow(),
                                     c_.workers);

    c_.project.PrjPath = PathOf(i);
    c_.studies.StudyRunning = true;
    c_.stations.AntLoadError.clear();
    const std::size_t failuresBefore = c_.project.MpSaveFailures.size();
    files_.Wait(nextReadTicket_);
    OpenFlowOutcome read = std::move(nextRead_);
    ReadAhead(listed, i + 1);
    ProjectSteps steps = RunProjectFlows(c_, run_, i, file, std::move(read), picture_);
    if (!steps.opened) {
        Mark(i, MpRowMark::Failed);
        LogLine(i, steps.failure);
        run_.Yield();
        return;
    }
    const auto row = static_cast<std::size_t>(i);
    stationCount_ += row < rows_.txCounts.size() ? rows_.txCounts[row] : 0;

    run_.Status(head + "Storing in MultiProject...");
    StoreProject(steps);

    run_.Status(head + "Demographic analysis...");
    run_.Yield();
    MergeProjectPopulation(
        c_, table, false, steps.population, steps.failure, failuresBefore, c_.stations.AntLoadError,
        [&](MpRowMark result) { Mark(i, result); }, [&](const std::string& what) { LogLine(i, what); });
    run_.Yield();
}

// The opened project's wanted stations stored into the joined map, numbered on from the last
// project's, while the file thread writes its save to tempPrj.
void FolderRun::StoreProject(ProjectSteps& steps) {
    std::vector<int> wanted;
    for (int t = 0; t <= c_.stations.TxLast && t < 20; ++t)
        if (c_.studies.columns.txEnable[static_cast<std::size_t>(t)] &&
            !c_.studies.columns.txInterf[static_cast<std::size_t>(t)])
            wanted.push_back(t);
    const FieldCellContext cells{c_.map, c_.stations, steps.field, c_.studies.StudyResolution};
    JoinedStoreInput in{cells, c_.studies, wanted, nextStation_};
    in.noTerrain = NoTerrainTest(c_.tiles, c_.map, c_.studies.StudyResolution);
    nextStation_ += static_cast<int>(wanted.size());
    std::uint64_t saved = 0;
    if (steps.save) {
        saving_ = std::move(steps.save);
        saved = files_.Start([this] { saving_->Write(); });
    }
    StoreProjectInJoinedMap(in, c_.mp.joined, c_.mp.MpGridSize, c_.mp.JoinedMap, c_.workers, [this] { run_.Yield(); });
    if (saving_) {
        files_.Wait(saved);
        FinishMultiProjectSave(c_.flows.refs, *saving_);
        saving_.reset();
    }
}

// The table, the captions and the file.
void FolderRun::FinishRun(MunicipalityTable& table, const ListedWindows& listed) {
    run_.Status("Creating total demographic array...");
    run_.Yield();
    const MunicipalityTable::Finished finished = table.Finish();
    std::vector<std::string> failed, overMissingTerrain;
    for (int i = 0; i < count_; ++i) {
        const MpRowMark mark = marks_[static_cast<std::size_t>(i)];
        const std::string& file = rows_.files[static_cast<std::size_t>(i)];
        if (MpRowFailed(mark)) failed.push_back(file);
        if (mark == MpRowMark::TerrainMissing) overMissingTerrain.push_back(file);
    }
    ShowRunTotals(c_, h_, finished, "Nr. of Stations: " + std::to_string(stationCount_),
                  MpRunEndStatus(stopped_, processed_, listed.Readable(), listed.selected, failed, overMissingTerrain));
    SaveRunTable(c_, std::string(TrimBlanks(rows_.folder)), finished.text, log_);
}

}  // namespace

bool InRunWorkFolder(const std::string& appPath, const std::string& path) {
    namespace fs = std::filesystem;
    if (appPath.empty() || path.empty()) return false;
    std::error_code ec;
    const fs::path work = fs::weakly_canonical(fs::path(appPath) / kMultiProjectFolder, ec);
    if (ec) return false;
    const fs::path at = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    if (ec) return false;
    const fs::path relative = at.lexically_relative(work);
    return !relative.empty() && *relative.begin() != "..";
}

std::string MpRunStoppedStatus(int done, int total) {
    return "Study stopped after " + std::to_string(done) + " of " + std::to_string(total) + " projects";
}

namespace {

// "n of m <what> (a, b, ...)": at most five named.
std::string CountedRows(const std::vector<std::string>& rows, int selected, const char* what) {
    std::string names;
    constexpr std::size_t kNamed = 5;
    for (std::size_t k = 0; k < rows.size() && k < kNamed; ++k) names += (k ? ", " : "") + rows[k];
    if (rows.size() > kNamed) names += ", ...";
    return std::to_string(rows.size()) + " of " + std::to_string(selected) + " " + what + " (" + names + ")";
}

}  // namespace

std::string MpRunEndStatus(bool stopped, int done, int total, int selected, const std::vector<std::string>& failed,
                           const std::vector<std::string>& overMissingTerrain) {
    if (failed.empty() && overMissingTerrain.empty())
        return stopped ? MpRunStoppedStatus(done, total) : std::string(kMpRunCompletedStatus);
    std::string count;
    if (!failed.empty()) count = CountedRows(failed, selected, "failed");
    if (!overMissingTerrain.empty())
        count += (count.empty() ? "" : ", ") + CountedRows(overMissingTerrain, selected, "over missing terrain");
    count += std::string(", see ") + kLogErrorFileName;
    if (stopped) return MpRunStoppedStatus(done, total) + "; " + count;
    // Projects over missing terrain were studied all the same: the run completed.
    return failed.empty() ? std::string(kMpRunCompletedStatus) + " " + count : "Study completed: " + count;
}

MpRunContext MpRunContextOf(MultiProjectState& mp, ProjectFlowState& flows, int workers) {
    ProjectStateRefs& refs = flows.refs;
    return MpRunContext{mp,
                        flows,
                        refs.map,
                        refs.view,
                        refs.studies,
                        refs.stations,
                        refs.project,
                        refs.options,
                        flows.appPath,
                        refs.settings.DbDemographicPath,
                        &flows.tiles,
                        &flows.refractivity,
                        flows.ui,
                        workers};
}

std::string RecalculatedProjectName(int row, const std::string& file) {
    std::string name = Upper(file);
    const std::size_t at = name.find(".NEB");
    if (at != std::string::npos) name.erase(at, 4);
    return "PRJ" + FormatNumber(row + 1, "0000") + "-" + name;
}

void RunMultiProjectStudy(MpRunContext& c, const MpProjectRows& rows, const MpRunHooks& h) {
    MpRunEnd end(c, h, false);
    // One set of worker threads for every project's studies and storing.
    const KeptRowThreads kept;
    // The projects saved to tempPrj and the table are flushed to disk once, when the run ends: a
    // flush per file took as long as the projects' studies.
    const DeferredFileFlush flushAtEnd;
    if (rows.files.size() <= 1) return;
    FolderRun(c, rows, h).Run();
}

}  // namespace nebw
