#include "core/ParallelRows.h"

#include "core/ThreadHandOvers.h"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace nebw {
namespace {

// How long a thread that waits for another keeps looking before it sleeps. Waking a sleeping
// thread costs a few hundred microseconds on some virtual machines, more than many short runs' rows
// take; a run's next step, or the workers' end of a short run, usually comes within this time.
constexpr std::chrono::microseconds kSpinBeforeSleep{200};

// Polls done() until it holds or kSpinBeforeSleep has passed; gives the core away between polls
// so that a spinning thread never keeps a runnable one off its core.
template <class Done>
bool SpinUntil(const Done& done) {
    const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    for (;;) {
        for (int k = 0; k < 64; ++k) {
            if (done()) return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= until) return done();
        std::this_thread::yield();
    }
}

using RowFunction = std::function<void(int)>;
using Progress = std::function<void(int, int)>;
using StopRequested = std::function<bool()>;

ParallelRowsResult RunInline(int rows, const RowFunction& rowFunction, const Progress& progress,
                             const StopRequested& stopRequested) {
    for (int row = 0; row < rows; ++row) {
        if (stopRequested && stopRequested()) return {row, true};
        rowFunction(row);
        if (progress) progress(row + 1, rows);
    }
    return {rows, false};
}

// The state the workers and the calling thread share during one run.
class RowRun {
public:
    RowRun(int rows, int workers, const RowFunction& rowFunction)
        : rows_(rows), workersLeft_(workers), rowFunction_(rowFunction) {}

    // Body of each worker thread.
    void Work() {
        for (;;) {
            const std::int64_t row = next_.fetch_add(1);
            if (row >= rows_) break;
            try {
                rowFunction_(static_cast<int>(row));
            } catch (...) {
                EndHandout();
                std::lock_guard lock(mutex_);
                if (!error_) error_ = std::current_exception();
                break;
            }
            // Counted without waking the calling thread, which looks at the count on its own
            // clock: rows of a few milliseconds would otherwise keep it busy reporting.
            rowsDone_.fetch_add(1, std::memory_order_release);
        }
        std::lock_guard lock(mutex_);
        if (--workersLeft_ == 0) allLeft_.store(true, std::memory_order_release);
        changed_.notify_one();
    }

    // No row is handed out after this; returns how many were handed out before. The counter may
    // pass rows by at most one per worker afterwards, hence 64 bits.
    std::int64_t EndHandout() { return std::min<std::int64_t>(next_.exchange(rows_), rows_); }

    // Calling thread: reports and asks about stopping until every worker has left. Returns
    // whether the stop cut the run short.
    bool Supervise(const Progress& progress, const StopRequested& stopRequested) {
        bool stopped = false;
        bool asking = static_cast<bool>(stopRequested);
        // The run's start is reported at once: short runs may end before the first period does.
        if (progress) progress(0, rows_);
        SpinUntil([this] { return allLeft_.load(std::memory_order_acquire); });
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait_for(lock, kRowReportPeriod, [&] { return workersLeft_ == 0; });
            if (workersLeft_ == 0) return stopped;
            const int reported = rowsDone_.load(std::memory_order_acquire);
            lock.unlock();
            if (progress) progress(reported, rows_);
            if (asking && stopRequested()) {
                asking = false;
                stopped = EndHandout() < rows_;
            }
            lock.lock();
        }
    }

    // Calling thread: until every worker has left Work().
    void WaitForWorkers() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return workersLeft_ == 0; });
    }

    // Only once every worker has left.
    int RowsDone() const { return rowsDone_.load(); }
    std::exception_ptr Error() const { return error_; }

private:
    const int rows_;
    std::atomic<std::int64_t> next_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<int> rowsDone_{0};
    int workersLeft_;        // guarded by mutex_
    std::atomic<bool> allLeft_{false};  // workersLeft_ reached 0, for the calling thread's spin
    std::exception_ptr error_;  // guarded by mutex_
    const RowFunction& rowFunction_;
};

// Joins the workers on every way out, after ending the handout, so that no row is still running
// on the caller's data when an exception from a callback (or from starting a thread) leaves.
class WorkerThreads {
public:
    explicit WorkerThreads(RowRun& run) : run_(run) {}
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    ~WorkerThreads() {
        run_.EndHandout();
        JoinAll();
    }

    void Start(int count) {
        threads_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) threads_.emplace_back([this] { run_.Work(); });
    }
    void JoinAll() {
        for (auto& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
    }

private:
    RowRun& run_;
    std::vector<std::thread> threads_;
};

}  // namespace

// The threads of a KeptRowThreads or of the ProgramRowThreads, waiting for the runs that take them.
class KeptRowThreads::Pool {
public:
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Takes the threads for one run; false when a run already has them (a call from a callback
    // of that run).
    bool Acquire() {
        std::lock_guard lock(mutex_);
        if (taken_) return false;
        taken_ = true;
        return true;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        taken_ = false;
    }

    // At least `count` threads waiting (may throw, having posted nothing).
    void Grow(int count) {
        std::lock_guard lock(mutex_);
        while (static_cast<int>(threads_.size()) < count) {
            const int index = static_cast<int>(threads_.size());
            threads_.emplace_back([this, index, seen = generation_] { Loop(index, seen); });
        }
    }

    // Sleeping threads look for work again for a moment, so that a call made soon finds them about.
    void Rouse() {
        {
            std::lock_guard lock(mutex_);
            if (sleepers_ == 0) return;
            ++rousings_;
        }
        wake_.notify_all();
    }

    // The first `count` threads each call run.Work() once. Threads still looking for work take
    // it without being woken.
    void Post(RowRun& run, int count) {
        bool sleeping = false;
        {
            std::lock_guard lock(mutex_);
            run_ = &run;
            wanted_ = count;
            posted_.store(generation_ + 1, std::memory_order_release);
            ++generation_;
            sleeping = sleepers_ > 0;
        }
        if (sleeping) wake_.notify_all();
    }

private:
    void Loop(int index, std::uint64_t seen) {
        std::unique_lock lock(mutex_);
        for (;;) {
            while (!quit_ && generation_ == seen) {
                lock.unlock();
                SpinUntil([&] { return posted_.load(std::memory_order_acquire) != seen; });
                lock.lock();
                const std::uint64_t rousings = rousings_;
                ++sleepers_;
                wake_.wait(lock, [&] { return quit_ || generation_ != seen || rousings_ != rousings; });
                --sleepers_;
            }
            if (quit_) return;
            seen = generation_;
            if (index >= wanted_) continue;
            RowRun* const run = run_;
            lock.unlock();
            run->Work();  // its run cannot end before every posted thread has left Work()
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
    bool quit_ = false;
    bool taken_ = false;
    RowRun* run_ = nullptr;
    int wanted_ = 0;
    std::uint64_t generation_ = 0;
    std::atomic<std::uint64_t> posted_{0};  // generation_, for the threads' spin
    int sleepers_ = 0;                      // threads asleep on wake_
    std::uint64_t rousings_ = 0;            // Rouse calls that found threads asleep
};

namespace {

// The pool of the KeptRowThreads alive on this thread, if any.
thread_local KeptRowThreads::Pool* tKeptPool = nullptr;
// The pool of the ProgramRowThreads, if one lives.
std::atomic<KeptRowThreads::Pool*> gProgramPool{nullptr};

// The kept threads on one run; on every way out the handout ends and the run waits for its
// workers before the threads are given back.
class KeptThreadsOnRun {
public:
    KeptThreadsOnRun(KeptRowThreads::Pool& pool, RowRun& run) : pool_(pool), run_(run) {}
    KeptThreadsOnRun(const KeptThreadsOnRun&) = delete;
    KeptThreadsOnRun& operator=(const KeptThreadsOnRun&) = delete;
    ~KeptThreadsOnRun() {
        if (posted_) {
            run_.EndHandout();
            run_.WaitForWorkers();
        }
        pool_.Release();
    }
    void Start(int count) {
        pool_.Grow(count);
        pool_.Post(run_, count);
        posted_ = true;
    }

private:
    KeptRowThreads::Pool& pool_;
    RowRun& run_;
    bool posted_ = false;
};

}  // namespace

void RouseRowThreads() {
    if (tKeptPool) {
        tKeptPool->Rouse();
    } else if (KeptRowThreads::Pool* program = gProgramPool.load()) {
        program->Rouse();
    }
}

KeptRowThreads::KeptRowThreads() {
    if (tKeptPool || gProgramPool.load()) return;  // an outer one on this thread, or the program's, serves
    pool_ = std::make_unique<Pool>();
    tKeptPool = pool_.get();
}

KeptRowThreads::~KeptRowThreads() {
    if (pool_) tKeptPool = nullptr;
}

ProgramRowThreads::ProgramRowThreads() : pool_(std::make_unique<KeptRowThreads::Pool>()) {
    pool_->Grow(RowThreadCount());
    KeptRowThreads::Pool* none = nullptr;
    if (!gProgramPool.compare_exchange_strong(none, pool_.get()))
        throw std::logic_error("ProgramRowThreads: one already lives");
}

ProgramRowThreads::~ProgramRowThreads() {
    KeptRowThreads::Pool* mine = pool_.get();
    gProgramPool.compare_exchange_strong(mine, nullptr);
}

// Read once: the library reads the count from the system's files at every call, and the runs
// ask for it at each parallel step.
int RowThreadCount() {
    static const int count = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    return count;
}

namespace {
std::atomic<std::uint64_t> gWorkHandedToThreads{0};
}  // namespace

std::uint64_t WorkHandedToThreads() { return gWorkHandedToThreads.load(std::memory_order_relaxed); }
void CountWorkHandedToThreads() { gWorkHandedToThreads.fetch_add(1, std::memory_order_relaxed); }

ParallelRowsResult RunParallelRows(int rows, const RowFunction& rowFunction, const Progress& progress,
                                   const StopRequested& stopRequested, int threads) {
    if (rows < 0) throw std::invalid_argument("RunParallelRows: negative row count");
    if (rows == 0) return {};
    if (threads <= 0) threads = RowThreadCount();
    if (threads == 1) return RunInline(rows, rowFunction, progress, stopRequested);
    if (stopRequested && stopRequested()) return {0, true};

    // Even a single row goes to a worker, so the calling thread stays free to report.
    const int workers = std::min(threads, rows);
    RowRun run(rows, workers, rowFunction);
    CountWorkHandedToThreads();
    bool stopped = false;
    KeptRowThreads::Pool* kept = nullptr;
    if (tKeptPool && tKeptPool->Acquire()) {
        kept = tKeptPool;
    } else if (KeptRowThreads::Pool* program = gProgramPool.load(); program && program->Acquire()) {
        kept = program;
    }
    if (kept) {
        KeptThreadsOnRun on(*kept, run);
        on.Start(workers);
        stopped = run.Supervise(progress, stopRequested);
    } else {
        WorkerThreads pool(run);
        pool.Start(workers);
        stopped = run.Supervise(progress, stopRequested);
        pool.JoinAll();
    }
    if (run.Error()) std::rethrow_exception(run.Error());
    if (progress) progress(run.RowsDone(), rows);
    return {run.RowsDone(), stopped};
}

}  // namespace nebw
