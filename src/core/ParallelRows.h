#pragma once
// Runs the rows of a grid (the map corners of an area study, the entries of a check, the projects
// of a batch) on all cores. Each row writes only its own output cells, so the results are those of
// the sequential order whatever the scheduling.
//
// Rows run on worker threads, which must never call the interaction seam: progress and the stop
// question go through callbacks that only the calling thread calls, so a window can pass its
// SetProgress, Yield and Stop button straight through.

#include <chrono>
#include <functional>
#include <memory>

namespace nebw {

// How often the calling thread reports while rows are running: often enough that a window stays
// responsive, seldom enough that the reports take no noticeable share of the cores.
inline constexpr std::chrono::milliseconds kRowReportPeriod{25};

struct ParallelRowsResult {
    // Rows 0..rowsDone-1 ran to completion and no later row was started. Rows are handed out in
    // increasing order and a row once handed out always runs to its end, so even a stopped run
    // leaves a prefix of the grid done and the caller needs no record of which rows ran.
    int rowsDone = 0;
    // The stop request took effect before every row had been handed out (then rowsDone < rows).
    bool stopped = false;
};

// Worker threads kept from one RunParallelRows call to the next, for work made of many short calls
// (starting threads can cost more than a short call's rows): while an object of this class lives,
// the calls made on the thread that created it run their rows on threads started at the first of
// them and ended with the object. A call made meanwhile from a callback of a running call, from
// inside a row or from another thread starts threads of its own. Thread-local scratch space in
// the row functions lasts from one call to the next. A second object on the same thread, while the
// first lives, changes nothing.
class KeptRowThreads {
public:
    KeptRowThreads();
    ~KeptRowThreads();
    KeptRowThreads(const KeptRowThreads&) = delete;
    KeptRowThreads& operator=(const KeptRowThreads&) = delete;
    class Pool;

private:
    std::unique_ptr<Pool> pool_;
};

// The program's worker threads: started with the object (one per core) and ended with it, at
// program end. While it lives, every RunParallelRows call from any thread (studies, checks,
// multi-project runs) runs its rows on these threads whenever no other call holds them; a call
// made meanwhile, from a callback or a row of a running call or from another thread, starts
// threads of its own (or uses a KeptRowThreads of its thread), so no call waits for another.
// One object at a time; it must outlive every call that may use it. A KeptRowThreads made while
// it lives adds no threads of its own.
class ProgramRowThreads {
public:
    ProgramRowThreads();
    ~ProgramRowThreads();
    ProgramRowThreads(const ProgramRowThreads&) = delete;
    ProgramRowThreads& operator=(const ProgramRowThreads&) = delete;

private:
    std::unique_ptr<KeptRowThreads::Pool> pool_;
};

// Wakes the worker threads the calling thread's next RunParallelRows call would take (its
// KeptRowThreads', else the program's) if they sleep, without waiting: they look for work for a
// moment, so that a call made soon after starts without waking them. For short calls that follow
// a stretch of work on the calling thread alone.
void RouseRowThreads();

// Worker threads used when the caller asks for none: one per core, at least 1.
int RowThreadCount();

// Calls rowFunction(row) once for each row 0..rows-1 on `threads` worker threads (0: RowThreadCount();
// 1: on the calling thread itself, one row after another). A free worker takes the next row, so rows
// of uneven cost balance. rowFunction may run on several threads at once: it must write only its own
// row's cells and read only data that nothing modifies during the call. Nothing is allocated per row.
// The worker threads are started for the call and ended with it, unless a KeptRowThreads lives on
// the calling thread or a ProgramRowThreads lives and is free.
//
// Only on the calling thread, while the rows run:
// - progress(rowsDone, rows) as the rows start (0 done), then every kRowReportPeriod (inline:
//   after each row). rowsDone never decreases; the last call carries the final count, also after
//   a stop.
// - stopRequested() before the first row and then after each progress call, until it returns true.
//   From then on no row is handed out; rows already running finish.
// Either callback may be empty. With rows == 0, or a stop before the first row, no row runs and
// progress is not called.
//
// An exception from rowFunction ends the handing out of rows; once the rows already running have
// finished, the first exception caught is rethrown here. An exception from a callback likewise
// propagates once the running rows have finished. Throws std::invalid_argument when rows < 0.
ParallelRowsResult RunParallelRows(int rows, const std::function<void(int row)>& rowFunction,
                                   const std::function<void(int rowsDone, int rows)>& progress = {},
                                   const std::function<bool()>& stopRequested = {}, int threads = 0);

}  // namespace nebw
