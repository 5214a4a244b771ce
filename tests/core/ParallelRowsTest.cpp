#include "core/ParallelRows.h"

#include "core/ThreadHandOvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr int kGridSide = 201;

// A cell whose cost grows with (row % 13), so rows differ a lot in length, and whose value depends
// on the order of its floating-point steps: any mix-up between rows or cells shows.
double CellValue(int row, int column) {
    double v = 0.001 * row + 0.0007 * column;
    const int steps = 1 + (row % 13) * 25;
    for (int i = 0; i < steps; ++i) v = std::sin(v + 0.1 * i) * 1.0000001 + 1e-3 * column;
    return v;
}

void ComputeRow(std::vector<double>& grid, int row) {
    for (int c = 0; c < kGridSide; ++c) grid[static_cast<std::size_t>(row) * kGridSide + c] = CellValue(row, c);
}

std::vector<double> SequentialGrid() {
    std::vector<double> grid(static_cast<std::size_t>(kGridSide) * kGridSide, 0.0);
    for (int r = 0; r < kGridSide; ++r) ComputeRow(grid, r);
    return grid;
}

// A count rows can wait on, so tests order events without sleeping. The limit only turns a hang
// (a helper that never lets the awaited event happen) into a failure; after one such failure no
// wait blocks again, so a broken helper costs one limit, not one per row.
class Signal {
public:
    void Raise() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        raised_.notify_all();
    }
    bool WaitFor(int count) {
        std::unique_lock lock(mutex_);
        if (gaveUp_) return count_ >= count;
        gaveUp_ = !raised_.wait_for(lock, std::chrono::seconds(30), [&] { return count_ >= count; });
        return !gaveUp_;
    }

private:
    std::mutex mutex_;
    std::condition_variable raised_;
    int count_ = 0;
    bool gaveUp_ = false;
};

struct Report {
    int rowsDone;
    int rows;
    bool operator==(const Report&) const = default;
};

TEST(ParallelRows, GivesTheSequentialResultOnceForEveryRow) {
    const std::vector<double> expected = SequentialGrid();
    EXPECT_GE(RowThreadCount(), 1);
    for (int threads : {1, 2, 3, 8, 0}) {
        std::vector<double> grid(expected.size(), -1.0);
        std::vector<std::atomic<int>> runs(kGridSide);
        const ParallelRowsResult result = RunParallelRows(
            kGridSide,
            [&](int row) {
                runs[static_cast<std::size_t>(row)].fetch_add(1);
                ComputeRow(grid, row);
            },
            {}, {}, threads);
        EXPECT_EQ(result.rowsDone, kGridSide) << threads;
        EXPECT_FALSE(result.stopped) << threads;
        EXPECT_TRUE(grid == expected) << "threads " << threads;
        for (int r = 0; r < kGridSide; ++r) EXPECT_EQ(runs[static_cast<std::size_t>(r)].load(), 1) << r;
    }
}

TEST(ParallelRows, FreeWorkersTakeTheRemainingRows) {
    // Row 0 holds its worker until every other row is done: only a helper that hands rows to
    // whichever worker is free gets there (a fixed share per worker would leave rows behind row 0).
    constexpr int kRows = 50;
    for (int threads : {2, 4}) {
        Signal othersDone;
        std::atomic<bool> row0SawThemAll{false};
        RunParallelRows(
            kRows,
            [&](int row) {
                if (row == 0) {
                    row0SawThemAll = othersDone.WaitFor(kRows - 1);
                } else {
                    othersDone.Raise();
                }
            },
            {}, {}, threads);
        EXPECT_TRUE(row0SawThemAll) << threads;
    }
}

TEST(ParallelRows, KeptThreadsServeCallAfterCallAndLeaveOtherCallsTheirOwn) {
    // Threads kept between calls serve one call at a time. A call made from inside one of their
    // rows, from a progress report of a running call, or from a second thread meanwhile, must still
    // run every row, without waiting for threads busy with the other call; and the threads must
    // serve the calls after them.
    const KeptRowThreads kept;
    const KeptRowThreads inner;  // changes nothing
    const std::vector<double> expected = SequentialGrid();
    std::vector<double> fromReport(expected.size(), -1.0);
    bool reported = false;
    std::vector<double> outer(expected.size(), -1.0);
    RunParallelRows(
        kGridSide, [&](int row) { ComputeRow(outer, row); },
        [&](int, int) {
            if (reported) return;
            reported = true;
            RunParallelRows(kGridSide, [&](int row) { ComputeRow(fromReport, row); }, {}, {}, 3);
        },
        {}, 4);
    EXPECT_TRUE(outer == expected);
    EXPECT_TRUE(fromReport == expected);

    constexpr int kOuter = 6;
    std::vector<std::vector<double>> nested(kOuter, std::vector<double>(expected.size(), -1.0));
    RunParallelRows(
        kOuter,
        [&](int k) {
            std::vector<double>& grid = nested[static_cast<std::size_t>(k)];
            RunParallelRows(kGridSide, [&](int row) { ComputeRow(grid, row); }, {}, {}, 3);
        },
        {}, {}, kOuter);
    for (int k = 0; k < kOuter; ++k) EXPECT_TRUE(nested[static_cast<std::size_t>(k)] == expected) << k;

    // Two calls at once, each holding a row until the other call has run one: only two sets of
    // workers get both past it.
    Signal firstStarted;
    Signal secondStarted;
    std::vector<double> first(expected.size(), -1.0);
    std::vector<double> second(expected.size(), -1.0);
    std::atomic<bool> hung{false};
    std::thread other([&] {
        RunParallelRows(
            kGridSide,
            [&](int row) {
                if (row == 0) {
                    firstStarted.Raise();
                    if (!secondStarted.WaitFor(1)) hung = true;
                }
                ComputeRow(first, row);
            },
            {}, {}, 4);
    });
    RunParallelRows(
        kGridSide,
        [&](int row) {
            if (row == 0) {
                secondStarted.Raise();
                if (!firstStarted.WaitFor(1)) hung = true;
            }
            ComputeRow(second, row);
        },
        {}, {}, 4);
    other.join();
    EXPECT_FALSE(hung);
    EXPECT_TRUE(first == expected);
    EXPECT_TRUE(second == expected);

    for (int round = 0; round < 3; ++round) {
        std::vector<double> grid(expected.size(), -1.0);
        EXPECT_EQ(RunParallelRows(kGridSide, [&](int row) { ComputeRow(grid, row); }, {}, {}, 8).rowsDone, kGridSide);
        EXPECT_TRUE(grid == expected) << round;
    }
}

// Kept threads look for the next call a moment before they sleep: calls made back to back, with
// any number of threads, and calls made once they sleep each run every row exactly once; a pool
// ended while its threads still look for work ends cleanly.
TEST(ParallelRows, KeptThreadsTakeEveryCallWhetherStillLookingForWorkOrAsleep) {
    const std::vector<double> expected = SequentialGrid();
    for (int life = 0; life < 20; ++life) {
        const KeptRowThreads kept;
        std::vector<double> grid(expected.size(), -1.0);
        RunParallelRows(kGridSide, [&](int row) { ComputeRow(grid, row); }, {}, {}, 2 + life % 7);
        EXPECT_TRUE(grid == expected) << life;
    }

    const KeptRowThreads kept;
    constexpr int kRows = 12;
    int wrong = 0;
    for (int call = 0; call < 400; ++call) {
        if (call % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the threads sleep
        std::vector<std::atomic<int>> runs(kRows);
        const int threads = 2 + call % 9;
        const ParallelRowsResult result =
            RunParallelRows(kRows, [&](int row) { runs[static_cast<std::size_t>(row)].fetch_add(1); }, {}, {}, threads);
        if (result.rowsDone != kRows || result.stopped) ++wrong;
        for (const std::atomic<int>& r : runs)
            if (r.load() != 1) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ParallelRows, ReportsOnTheCallingThreadOnly) {
    constexpr int kRows = 64;
    const std::thread::id caller = std::this_thread::get_id();
    for (int threads : {1, 4}) {
        std::vector<Report> reports;
        int stopQuestions = 0;
        std::atomic<int> callbacksElsewhere{0};
        std::vector<std::thread::id> rowThread(kRows);
        RunParallelRows(
            kRows,
            [&](int row) {
                rowThread[static_cast<std::size_t>(row)] = std::this_thread::get_id();
                volatile double sink = CellValue(row, row);
                (void)sink;
            },
            [&](int rowsDone, int rows) {
                if (std::this_thread::get_id() != caller) ++callbacksElsewhere;
                reports.push_back({rowsDone, rows});
            },
            [&] {
                if (std::this_thread::get_id() != caller) ++callbacksElsewhere;
                ++stopQuestions;
                return false;
            },
            threads);
        EXPECT_EQ(callbacksElsewhere.load(), 0) << threads;
        EXPECT_GE(stopQuestions, 1) << threads;
        ASSERT_FALSE(reports.empty()) << threads;
        EXPECT_EQ(reports.back(), (Report{kRows, kRows})) << threads;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].rows, kRows);
            EXPECT_GE(reports[i].rowsDone, 0);
            EXPECT_LE(reports[i].rowsDone, kRows);
            if (i > 0) {
                EXPECT_GE(reports[i].rowsDone, reports[i - 1].rowsDone) << "report " << i;
            }
        }
        // One thread means the caller's own; otherwise the caller only supervises.
        for (const auto& id : rowThread) EXPECT_EQ(id == caller, threads == 1) << threads;
    }
}

// The hand-over count that finds the tests running code on several threads: one for every call
// whose rows reach a worker thread, none for a call that runs nothing or runs on its caller.
TEST(ParallelRows, CountsTheCallsThatHandRowsToOtherThreads) {
    struct Case {
        const char* what;
        int rows;
        int threads;
        bool stopFirst;
        std::uint64_t handed;
    };
    const Case cases[] = {
        {"worker threads", 10, 4, false, 1},
        {"a single row still goes to a worker", 1, 4, false, 1},
        {"on the calling thread", 10, 1, false, 0},
        {"no rows", 0, 4, false, 0},
        {"stopped before the first row", 10, 4, true, 0},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = WorkHandedToThreads();
        RunParallelRows(c.rows, [](int) {}, {}, [&c] { return c.stopFirst; }, c.threads);
        EXPECT_EQ(WorkHandedToThreads() - before, c.handed) << c.what;
    }
}

TEST(ParallelRowsStop, NoRowIsHandedOutOnceTheStopIsSeen) {
    // Stop once kStopAfter rows are done. Later rows wait until a report has come after the stop
    // answer, so every row that started had been handed out before the stop: at most one per
    // worker beyond kStopAfter, and the rows done must be a prefix.
    constexpr int kRows = 100;
    constexpr int kStopAfter = 10;
    for (int threads : {1, 2, 4}) {
        Signal reportAfterStop;
        std::atomic<int> starts{0};
        std::atomic<int> finished{0};
        std::atomic<bool> hung{false};
        bool stopAnswered = false;
        int questionsAfterStop = 0;
        std::vector<int> startOrder(kRows, -1);
        std::vector<double> out(kRows, -1.0);
        std::vector<Report> reports;
        const ParallelRowsResult result = RunParallelRows(
            kRows,
            [&](int row) {
                startOrder[static_cast<std::size_t>(row)] = starts.fetch_add(1);
                if (row >= kStopAfter && !reportAfterStop.WaitFor(1)) hung = true;
                out[static_cast<std::size_t>(row)] = CellValue(row, 0);
                finished.fetch_add(1);
            },
            [&](int rowsDone, int rows) {
                reports.push_back({rowsDone, rows});
                if (stopAnswered) reportAfterStop.Raise();
            },
            [&] {
                if (stopAnswered) ++questionsAfterStop;
                stopAnswered = stopAnswered || finished.load() >= kStopAfter;
                return stopAnswered;
            },
            threads);
        SCOPED_TRACE(threads);
        EXPECT_FALSE(hung);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(questionsAfterStop, 0);
        EXPECT_GE(result.rowsDone, kStopAfter);
        EXPECT_LE(result.rowsDone, kStopAfter + (threads > 1 ? threads : 0));
        EXPECT_EQ(starts.load(), result.rowsDone);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), (Report{result.rowsDone, kRows}));
        std::vector<bool> orderSeen(kRows, false);
        for (int r = 0; r < kRows; ++r) {
            const auto i = static_cast<std::size_t>(r);
            if (r < result.rowsDone) {
                EXPECT_EQ(out[i], CellValue(r, 0)) << r;
                ASSERT_GE(startOrder[i], 0) << r;
                ASSERT_LT(startOrder[i], result.rowsDone) << r;
                EXPECT_FALSE(orderSeen[static_cast<std::size_t>(startOrder[i])]) << r;
                orderSeen[static_cast<std::size_t>(startOrder[i])] = true;
            } else {
                EXPECT_EQ(startOrder[i], -1) << r;
                EXPECT_EQ(out[i], -1.0) << r;
            }
        }
    }
}

TEST(ParallelRowsStop, EmptyRunsCallNothing) {
    // Each case: rows, whether stop is already requested, expected result.
    struct Case { int rows; bool stopAtOnce; ParallelRowsResult expected; } cases[] = {
        {0, false, {0, false}}, {0, true, {0, false}}, {5, true, {0, true}}};
    for (const auto& c : cases) {
        for (int threads : {1, 4}) {
            int rowCalls = 0;
            int progressCalls = 0;
            const ParallelRowsResult result = RunParallelRows(
                c.rows, [&](int) { ++rowCalls; }, [&](int, int) { ++progressCalls; },
                [&] { return c.stopAtOnce; }, threads);
            SCOPED_TRACE(testing::Message() << c.rows << " rows, stop " << c.stopAtOnce << ", threads " << threads);
            EXPECT_EQ(result.rowsDone, c.expected.rowsDone);
            EXPECT_EQ(result.stopped, c.expected.stopped);
            EXPECT_EQ(rowCalls, 0);
            EXPECT_EQ(progressCalls, 0);
        }
    }
    EXPECT_THROW(RunParallelRows(-1, [](int) {}), std::invalid_argument);
}

struct RowFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A row's failure that raises a signal when it is destroyed. The helper keeps the first failure
// it catches for the caller and drops any other at the end of its handler, after that handler has
// ended the handout: the drop is a moment the test can wait for that comes after the helper has
// seen a failure.
struct DroppedFailure : RowFailure {
    DroppedFailure(const char* what, Signal& dropped) : RowFailure(what), dropped_(&dropped) {}
    DroppedFailure(const DroppedFailure&) = default;
    ~DroppedFailure() override { dropped_->Raise(); }
    Signal* dropped_;
};

TEST(ParallelRowsErrors, RowExceptionReachesTheCallerAfterTheRunningRowsFinish) {
    // Rows 0 and 1 fail once rows 2 and 3 have started; rows 2 and 3 are held until one of the
    // two failures has been dropped, that is until the helper has caught both. Every worker is
    // then busy with one of the first four rows, and no row may start after them: a helper that
    // kept handing out rows after a failure would start all the others once rows 2 and 3 finish.
    // The held rows are still running when the failures are caught, so the exception must wait
    // for them.
    constexpr int kRows = 200;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        Signal heldStarted;
        Signal dropped;
        std::atomic<bool> hung{false};
        std::atomic<int> starts{0};
        std::atomic<int> running{0};
        try {
            RunParallelRows(
                kRows,
                [&](int row) {
                    starts.fetch_add(1);
                    if (row < 2) {
                        if (threads > 1 && !heldStarted.WaitFor(2)) hung = true;
                        throw DroppedFailure(row == 0 ? "row 0 failed" : "row 1 failed", dropped);
                    }
                    running.fetch_add(1);
                    if (row < 4) heldStarted.Raise();
                    if (!dropped.WaitFor(1)) hung = true;
                    running.fetch_sub(1);
                },
                {}, {}, threads);
            ADD_FAILURE() << "no exception";
        } catch (const RowFailure& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what == "row 0 failed" || (threads > 1 && what == "row 1 failed")) << what;
            EXPECT_EQ(running.load(), 0);
        }
        EXPECT_FALSE(hung);
        EXPECT_EQ(starts.load(), threads == 1 ? 1 : 4);
    }
}

TEST(ParallelRowsErrors, CallbackExceptionWaitsForTheRunningRows) {
    // The callback throws once a row has started, and rows are held until it has, so rows are
    // running when the exception leaves the callback.
    enum class Thrower { Progress, StopQuestion };
    for (Thrower thrower : {Thrower::Progress, Thrower::StopQuestion}) {
        SCOPED_TRACE(thrower == Thrower::Progress ? "progress" : "stop question");
        Signal rowStarted;
        Signal callbackThrew;
        std::atomic<int> running{0};
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
        bool asked = false;
        const auto fail = [&] {
            rowStarted.WaitFor(1);
            callbackThrew.Raise();
            throw RowFailure("callback failed");
        };
        EXPECT_THROW(RunParallelRows(
                         100,
                         [&](int) {
                             started.fetch_add(1);
                             running.fetch_add(1);
                             rowStarted.Raise();
                             callbackThrew.WaitFor(1);
                             running.fetch_sub(1);
                             finished.fetch_add(1);
                         },
                         [&](int, int) {
                             if (thrower == Thrower::Progress) fail();
                         },
                         [&] {
                             // The first question comes before any row starts.
                             if (thrower == Thrower::StopQuestion && asked) fail();
                             asked = true;
                             return false;
                         },
                         4),
                     RowFailure);
        EXPECT_EQ(running.load(), 0);
        EXPECT_EQ(finished.load(), started.load());
        EXPECT_GE(started.load(), 1);
    }
}


// Whether a row runs on a thread that an earlier call's rows already ran on.
thread_local int tCallsSeen = 0;

TEST(ParallelRowsProgramThreads, EveryCallFromAnyThreadRunsOnTheThreadsStartedOnce) {
    const ProgramRowThreads program;
    const KeptRowThreads kept;  // adds no threads while the program's live
    const std::vector<double> expected = SequentialGrid();
    for (int threads : {2, 3, 8, 0}) {
        std::vector<double> grid(expected.size(), -1.0);
        EXPECT_EQ(RunParallelRows(kGridSide, [&](int row) { ComputeRow(grid, row); }, {}, {}, threads).rowsDone,
                  kGridSide);
        EXPECT_TRUE(grid == expected) << "threads " << threads;
    }

    // Each call holds every row until all have started, so each thread runs exactly one: a row
    // finds its thread's mark of the calls before only on threads kept from them, whichever thread
    // makes the call. Threads started per call would come fresh, with no mark.
    const int n = std::max(2, RowThreadCount());
    const auto call = [n](std::vector<int>& seen) {
        Signal started;
        RunParallelRows(
            n,
            [&](int row) {
                started.Raise();
                started.WaitFor(n);
                seen[static_cast<std::size_t>(row)] = tCallsSeen++;
            },
            {}, {}, n);
    };
    std::vector<int> first(static_cast<std::size_t>(n), -1);
    call(first);
    std::vector<int> fromOtherThread(static_cast<std::size_t>(n), -1);
    std::thread([&] { call(fromOtherThread); }).join();
    std::vector<int> third(static_cast<std::size_t>(n), -1);
    call(third);
    EXPECT_EQ(first, std::vector<int>(first.size(), 0));
    EXPECT_EQ(fromOtherThread, std::vector<int>(first.size(), 1));
    EXPECT_EQ(third, std::vector<int>(first.size(), 2));
    EXPECT_EQ(tCallsSeen, 0);  // the calling thread ran no row

    // A call from inside a row, while the program's threads are all taken, still runs every row.
    constexpr int kOuter = 4;
    std::vector<std::vector<double>> nested(kOuter, std::vector<double>(expected.size(), -1.0));
    RunParallelRows(kOuter, [&](int k) {
        std::vector<double>& grid = nested[static_cast<std::size_t>(k)];
        RunParallelRows(kGridSide, [&](int row) { ComputeRow(grid, row); }, {}, {}, 3);
    });
    for (int k = 0; k < kOuter; ++k) EXPECT_TRUE(nested[static_cast<std::size_t>(k)] == expected) << k;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
