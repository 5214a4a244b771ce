#include "multiproject/ProjectFolderRun.h"

#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/OnExit.h"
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
#include "studies/StudySettings.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace nebw {

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string WithoutExtension(const std::string& file) {
    return file.size() > 4 ? file.substr(0, file.size() - 4) : std::string();
}

// One thread for the run's file work that can go on beside the computing: it writes each project
// saved to tempPrj while the run stores the project in the joined map (the writing costs about as
// much as the storing), then reads the next project's file. Jobs run one after another in the
// order given; Wait(ticket) returns once the job of that ticket and those before it have ended,
// and rethrows the first exception a job threw. The thread's files are flushed to disk once, when
// it ends with the run; the objects its jobs use must outlive it.
class RunFileThread {
public:
    RunFileThread() : thread_([this] { Loop(); }) {}
    ~RunFileThread() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    RunFileThread(const RunFileThread&) = delete;
    RunFileThread& operator=(const RunFileThread&) = delete;

    std::uint64_t Start(std::function<void()> job) {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        changed_.notify_all();
        return ++started_;
    }
    void Wait(std::uint64_t ticket) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return ended_ >= ticket; });
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    void Loop() {
        const DeferredFileFlush flushAtEnd;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            std::exception_ptr failure;
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !failure_) failure_ = failure;
            ++ended_;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    std::uint64_t started_ = 0;
    std::uint64_t ended_ = 0;
    bool quit_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: started once the members above are made
};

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

// One project through the flows: opened and set up; without Recalculate its population restored
// from the file, or its stored study rerun and counted; the run's option set; with Recalculate
// the study at the run's resolution, counted and saved to tempPrj. The run keeps StudyRunning set
// and clears it only around the studies it starts.
ProjectSteps RunProjectFlows(MpRunContext& c, const MpRunCalls& run, int row, const std::string& file,
                             OpenFlowOutcome read, PixelSurface* runPicture) {
    ProjectFlowState& f = *c.flows;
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
    const auto study = [&](StudyToRun kind, int resolution) {
        c.studies.StudyRunning = false;
        const StudyFlowOutcome outcome = RunAreaStudyFlow(f, kind, resolution);
        c.studies.StudyRunning = true;
        run.Refresh(outcome.changes);
        return outcome;
    };
    if (!c.mp.MpRecalc) {
        // The stored study repainted as the opening does (the storing reads its fine heights);
        // the population stored with the project is the one taken, else the rerun's count.
        const StudyToRun stored = StoredStudyToRepaint(c.studies.options, c.project.PrjService);
        if (stored != StudyToRun::None) TakeStudy(steps, study(stored, 0));
        if (open.population) {
            steps.population = open.population;
            RestoreProjectPopulation(open.loaded, c.appPath, c.view);
        }
        // The reopened study keeps the date and time of the run that was saved.
        c.studies.StudyDate = open.loaded.record.header.StudyDate;
        c.studies.StudyTime = open.loaded.record.header.StudyTime;
    }
    LoadFileOption(f.refs.options, c.appPath, "option_mp", std::nullopt, c.ui);
    if (c.mp.MpRecalc) {
        c.studies.TxCornerGrids.ClearAllButAzimuth();
        StudySettingsContext ctx{c.studies.columns, c.studies.options, c.studies.previousSelection,
                                 c.studies.newSelection, c.studies.StudyResolution, c.stations.TxCurrent,
                                 c.view.PopStale, c.stations.TxLast, c.project.PrjService, {}};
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
        } else {
            const StudyFlowOutcome outcome = study(plan.study, c.mp.MpFineRes ? 1 : 2);
            TakeStudy(steps, outcome);
            copyStoredPopulation(&outcome);
            if (plan.SetPreviousValueAfter) SetPreviousValue(ctx);
            steps.save = PrepareMultiProjectSave(f.refs, c.appPath, RecalculatedProjectName(row, file),
                                                 DerivedValuesToSave(f));
        }
    }
    steps.field = ProjectCornerField(f);
    return steps;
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

std::string MpRunEndStatus(bool stopped, int done, int total, int selected, const std::vector<std::string>& failed) {
    if (failed.empty()) return stopped ? MpRunStoppedStatus(done, total) : std::string(kMpRunCompletedStatus);
    std::string names;
    constexpr std::size_t kNamed = 5;
    for (std::size_t k = 0; k < failed.size() && k < kNamed; ++k) names += (k ? ", " : "") + failed[k];
    if (failed.size() > kNamed) names += ", ...";
    const std::string count = std::to_string(failed.size()) + " of " + std::to_string(selected) + " failed (" +
                              names + "), see " + kLogErrorFileName;
    return stopped ? MpRunStoppedStatus(done, total) + "; " + count : "Study completed: " + count;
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
    // What the file thread reads and writes for the loop: the next project's file, read one project
    // ahead, and the last project's save.
    OpenFlowOutcome nextRead;
    std::uint64_t nextReadTicket = 0;
    std::optional<MultiProjectSave> saving;
    RunFileThread files;
    // Flows without a picture of the caller's would make one of the map's size for each project's
    // set-up and again for its study: one serves the whole run.
    PixelSurface runPicture;
    PixelSurface* const picture = c.flows && !c.flows->surface ? &runPicture : nullptr;
    const OnExit dropPicture([&] {
        if (picture) c.flows->surface = nullptr;
    });
    const MpRunCalls run(h);
    const auto status = [&](const std::string& text) { run.Status(text); };
    const auto yield = [&] { run.Yield(); };
    const int count = static_cast<int>(rows.files.size());
    if (count <= 1) return;
    std::vector<MpRowMark> marks(static_cast<std::size_t>(count), MpRowMark::Plain);  // as last shown
    const auto mark = [&](int row, MpRowMark m) {
        marks[static_cast<std::size_t>(row)] = m;
        run.Mark(row, m);
    };
    const auto checked = [&](int i) {
        return static_cast<std::size_t>(i) < rows.checked.size() && rows.checked[static_cast<std::size_t>(i)];
    };
    const auto pathOf = [&](int i) {
        return JoinPath(std::string(TrimBlanks(rows.folder)), rows.files[static_cast<std::size_t>(i)]);
    };

    // The first checked project's file read while the table starts and the headers are read: it
    // is the first project run unless its header cannot be read.
    int nextReadRow = -1;
    if (c.flows) {
        int first = 0;
        while (first < count && !checked(first)) ++first;
        if (first < count) {
            nextReadRow = first;
            nextReadTicket = files.Start([&nextRead, path = pathOf(first)] { nextRead = ReadProjectToOpen(path); });
        }
    }

    std::optional<MunicipalityTable> start = StartMunicipalityTable(c, run);
    if (!start) return;
    MunicipalityTable& table = *start;

    run.ListEnabled(false);
    for (int i = 0; i < count; ++i) mark(i, MpRowMark::Plain);
    status("Projects Analysis in progress...");
    yield();

    MpErrorLog log(c.appPath);
    // The file as found: on a case-sensitive file system another case names another file.
    const auto logLine = [&](int i, const std::string& what) { log.Add(pathOf(i), what); };

    // The union of the checked projects' windows and the largest scale.
    UnionExtent extent;
    double smax = 0;
    int selected = 0;
    std::vector<bool> readable(static_cast<std::size_t>(count), false);
    std::vector<MapWindow> windows(static_cast<std::size_t>(count));  // each readable project's own
    for (int i = 0; i < count; ++i) {
        if (!checked(i)) continue;
        ++selected;
        ProjectHeader header;
        try {
            const auto bytes = ReadFileBytes(pathOf(i));
            if (!bytes) throw std::runtime_error("File not found");
            header = DecodeProjectHeader(*bytes);
        } catch (const std::exception& error) {
            mark(i, MpRowMark::Failed);
            logLine(i, std::string("Unable to open the project: ") + error.what());
            continue;
        }
        readable[static_cast<std::size_t>(i)] = true;
        SetMapWindowGeometry(windows[static_cast<std::size_t>(i)], header.map.MapCentreLon, header.map.MapCentreLat,
                             header.map.MapScale, c.map.MapGridSize);
        WidenByMapWindow(extent, header.map.MapCentreLon, header.map.MapCentreLat, header.map.MapScale,
                         c.map.MapGridSize);
        smax = std::max(smax, header.map.MapScale);
    }
    if (selected == 0 || std::none_of(readable.begin(), readable.end(), [](bool r) { return r; })) {
        status("");
        run.ListEnabled(true);
        return;
    }

    if (!SizeJoinedMap(extent, smax, c.mp.joined, c.mp.MpGridSize, c.mp.JoinedMap, c.map, c.tiles,
                       c.refractivity)) {
        c.ui.Message(kMapTooBigMessage);
        run.ListEnabled(true);
        return;
    }

    const int m = static_cast<int>(std::count(readable.begin(), readable.end(), true));
    c.mp.MpPopCaption.clear();
    if (h.showTotals) h.showTotals("", std::string());
    int processed = 0;
    int stationCount = 0;
    int nextStation = 1;
    bool stopped = false;
    c.studies.StudyRunning = true;

    // The next checked, readable project's file read on the file thread (none without flows).
    const auto readAhead = [&](int from) {
        if (!c.flows) return;
        while (from < count && !readable[static_cast<std::size_t>(from)]) ++from;
        if (from == count) return;
        nextReadRow = from;
        nextReadTicket = files.Start([&nextRead, path = pathOf(from)] { nextRead = ReadProjectToOpen(path); });
    };
    if (nextReadRow < 0 || !readable[static_cast<std::size_t>(nextReadRow)]) readAhead(0);

    for (int i = 0; i < count; ++i) {
        if (!readable[static_cast<std::size_t>(i)]) continue;
        if (c.mp.MpRunState >= 2) {
            c.mp.MpRunState = 1;
            stopped = true;
            break;
        }
        const std::string& file = rows.files[static_cast<std::size_t>(i)];
        const std::string name = WithoutExtension(file);
        ++processed;
        mark(i, MpRowMark::Executing);
        yield();
        const std::string head = "Proj. " + std::to_string(processed) + " of " + std::to_string(m) + ": ";
        status(head + name + "...");
        yield();

        // The project's terrain read here, its missing tiles taken: the row and the log name them,
        // no box the opening would show holds the run up.
        if (c.tiles) TakeMissingTerrainOf(*c.tiles, windows[static_cast<std::size_t>(i)].DemTileWindow());

        c.project.PrjPath = pathOf(i);
        c.studies.StudyRunning = true;
        c.stations.AntLoadError.clear();
        const std::size_t failuresBefore = c.project.MpSaveFailures.size();
        ProjectSteps steps;
        if (c.flows) {
            files.Wait(nextReadTicket);
            OpenFlowOutcome read = std::move(nextRead);
            readAhead(i + 1);
            steps = RunProjectFlows(c, run, i, file, std::move(read), picture);
        } else if (h.openProject && h.openProject()) {
            MpRunCalls::Call(h.loadRunOptions);
            if (c.mp.MpRecalc) {
                c.studies.StudyResolution = c.mp.MpFineRes ? 1 : 2;
                c.studies.TxCornerGrids.ClearAllButAzimuth();
                MpRunCalls::Call(h.runStudy);
                if (h.saveProject) h.saveProject(RecalculatedProjectName(i, file));
            }
            steps.population = ReadFileBytes(JoinPath(c.appPath, kPopulationFileName));
            if (h.cornerField) steps.field = h.cornerField();
        } else {
            steps.opened = false;
            steps.failure = "Unable to open the project";
        }
        if (!steps.opened) {
            mark(i, MpRowMark::Failed);
            logLine(i, steps.failure);
            yield();
            continue;
        }
        stationCount += static_cast<std::size_t>(i) < rows.txCounts.size() ? rows.txCounts[static_cast<std::size_t>(i)] : 0;

        status(head + "Storing in MultiProject...");
        std::vector<int> wanted;
        for (int t = 0; t <= c.stations.TxLast && t < 20; ++t)
            if (c.studies.columns.txEnable[static_cast<std::size_t>(t)] &&
                !c.studies.columns.txInterf[static_cast<std::size_t>(t)])
                wanted.push_back(t);
        const FieldCellContext cells{c.map, c.stations, steps.field, c.studies.StudyResolution};
        JoinedStoreInput in{cells, c.studies, wanted, nextStation};
        in.noTerrain = NoTerrainTest(c.tiles, c.map, c.studies.StudyResolution);
        nextStation += static_cast<int>(wanted.size());
        std::uint64_t saved = 0;
        if (steps.save) {
            saving = std::move(steps.save);
            saved = files.Start([&saving] { saving->Write(); });
        }
        StoreProjectInJoinedMap(in, c.mp.joined, c.mp.MpGridSize, c.mp.JoinedMap, c.workers, yield);
        if (saving) {
            files.Wait(saved);
            FinishMultiProjectSave(c.flows->refs, *saving);
            saving.reset();
        }

        status(head + "Demographic analysis...");
        yield();
        MergeProjectPopulation(
            c, table, false, steps.population, steps.failure, failuresBefore, c.stations.AntLoadError,
            [&](MpRowMark result) { mark(i, result); }, [&](const std::string& what) { logLine(i, what); });
        yield();
    }

    ShowJoinedMapOnMain(c, h);

    // The table, the captions and the file.
    status("Creating total demographic array...");
    yield();
    const MunicipalityTable::Finished finished = table.Finish();
    std::vector<std::string> failed;
    for (int i = 0; i < count; ++i)
        if (MpRowFailed(marks[static_cast<std::size_t>(i)])) failed.push_back(rows.files[static_cast<std::size_t>(i)]);
    ShowRunTotals(c, h, finished, "Nr. of Stations: " + std::to_string(stationCount),
                  MpRunEndStatus(stopped, processed, m, selected, failed));

    SaveRunTable(c, std::string(TrimBlanks(rows.folder)), finished.text, log);
}

}  // namespace nebw
