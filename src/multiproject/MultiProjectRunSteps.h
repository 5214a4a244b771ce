#pragma once
// The steps the project-folder run and the station-table run share: the hooks called when set,
// the run's end, the thread for its file work, LogError.txt, the municipality table they start from, a project's window in the
// union of windows, the population merge and mark after a project is stored, and the joined map,
// totals and table file at the end.

#include "multiproject/MunicipalityTable.h"
#include "multiproject/ProjectFolderRun.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace nebw {

struct MapWindow;
struct TileRange;
class TileCache;
struct UnionExtent;

// The run's hooks, each called only when the window set it.
class MpRunCalls {
public:
    explicit MpRunCalls(const MpRunHooks& h) : h_(h) {}
    void Status(const std::string& text) const {
        if (h_.status) h_.status(text);
    }
    void Yield() const { Call(h_.yield); }
    void Mark(int row, MpRowMark mark) const {
        if (h_.markRow) h_.markRow(row, mark);
    }
    void ListEnabled(bool enabled) const {
        if (h_.listEnabled) h_.listEnabled(enabled);
    }
    void Refresh(const ViewChanges& changes) const {
        if (h_.refresh && !changes.Empty()) h_.refresh(changes);
    }
    static void Call(const std::function<void()>& f) {
        if (f) f();
    }

private:
    const MpRunHooks& h_;
};

// Every end of a run, whichever way it goes: the station run over (for a station-table run, which
// it marks as running from the start), the commands back, the run state idle.
class MpRunEnd {
public:
    MpRunEnd(MpRunContext& c, const MpRunHooks& h, bool stationRun);
    ~MpRunEnd();
    MpRunEnd(const MpRunEnd&) = delete;
    MpRunEnd& operator=(const MpRunEnd&) = delete;

private:
    MpRunContext& c_;
    const MpRunHooks& h_;
    bool stationRun_;
};

// One thread for a run's file work that can go on beside the computing: it writes each project
// saved to tempPrj while the run stores the project in the joined map (the writing costs about as
// much as the storing), and reads the next project's file. Jobs run one after another in the
// order given; Wait(ticket) returns once the job of that ticket and those before it have ended,
// and rethrows the first exception a job threw. The thread's files are flushed to disk once, when
// it ends with the run; the objects its jobs use must outlive it.
class RunFileThread {
public:
    RunFileThread();
    ~RunFileThread();
    RunFileThread(const RunFileThread&) = delete;
    RunFileThread& operator=(const RunFileThread&) = delete;

    std::uint64_t Start(std::function<void()> job);
    void Wait(std::uint64_t ticket);

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    std::uint64_t started_ = 0;
    std::uint64_t ended_ = 0;
    bool quit_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: started once the members above are made
};

// LogError.txt in the program folder, rewritten whole at each line through a temporary file.
class MpErrorLog {
public:
    explicit MpErrorLog(const std::string& appPath);
    // "PROJECT: <project>\t <what>"; a log held by another program stays as it was.
    void Add(const std::string& project, const std::string& what);
    bool Written() const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string text_;
};

// The start of a run: the protection-point result off the map, no map content, "Perform Initial Setting..." and the municipality table of
// the demographic base; nothing (the user told) when the base is missing.
std::optional<MunicipalityTable> StartMunicipalityTable(MpRunContext& c, const MpRunCalls& run);

// The joined map sized for the union of the run's windows (`smax` their largest scale), the run's
// totals cleared and StudyRunning set for the projects; false (the user told, the list given back)
// when the map would be too big.
bool StartJoinedMap(MpRunContext& c, const MpRunHooks& h, const UnionExtent& extent, double smax);

// Widens `extent` by the map window centred at (lon, lat) at `scale` on a grid of N cells.
void WidenByMapWindow(UnionExtent& extent, double lon, double lat, double scale, int N);

// The tiles of `window` read into the cache (on `workers` threads, 0: every core) and the problems
// found taken, so that the project's opening shows no box about them: the run's row and log name
// them (MergeProjectPopulation).
void TakeMissingTerrainOf(TileCache& tiles, const TileRange& window, int workers);
// The storing's test for blocks on missing terrain (JoinedStoreInput::noTerrain) of `map` at study
// step `step`: a block's centre in a tile the cache reads as sea. Empty without a cache. The tiles
// are looked at when it is made; it may then be asked on several threads at once.
std::function<bool(int plo, int pla)> NoTerrainTest(const TileCache* tiles, const MapWindow& map, int step);

// After a project's study and storing: its population (popol.csv's bytes of this project's own
// study, restored or counted in this run) merged into `table` (the station-table merge for
// `stationRows`), the save failures since `failuresBefore`, `fault` (a step that failed), a missing
// population, the missing terrain tiles of its window and its reads, and `antennaError` written to
// the log through `logLine`, and the row marked: antenna error first, else failed on any fault,
// else terrain missing when a tile was, else done.
void MergeProjectPopulation(const MpRunContext& c, MunicipalityTable& table, bool stationRows,
                            const std::optional<std::string>& population, const std::string& fault,
                            std::size_t failuresBefore, const std::string& antennaError,
                            const std::function<void(MpRowMark)>& mark,
                            const std::function<void(const std::string&)>& logLine);

// The map's layers closed (hooks.closeMapState), the joined map painted into the flows' picture
// (MakeMpMap; one of the map's size where the flows have none) and announced, the view then showing
// the multi-project map.
void ShowJoinedMapOnMain(MpRunContext& c, const MpRunHooks& h);

// The table's totals: MpPopCaption, the caption and notes on the main window (`stationsLine`, the
// stations' count line, ends the notes), the window restored and `endStatus` on the status line.
void ShowRunTotals(MpRunContext& c, const MpRunHooks& h, const MunicipalityTable::Finished& finished,
                   const std::string& stationsLine, const std::string& endStatus);

inline constexpr const char* kSaveRunTableErrorPrefix = "Save CSV error... ";

// The table file saved where the user chooses (the dialog starts in `folder`), then opened with
// its default program, and the log too when the run wrote one. A table that cannot be written
// shows "Save CSV error... " and the reason, and nothing is opened; an old file there stays whole.
void SaveRunTable(MpRunContext& c, const std::string& folder, const std::string& tableText, const MpErrorLog& log);

}  // namespace nebw
