#pragma once
// The walk every area study shares, for the studies themselves: the start and end steps around a
// run, the walk over the blocks of the map with its progress, yields and stop request, and the
// painting of a fine point. A study supplies its legend and the classification of a point.

#include "core/ParallelRows.h"
#include "studies/FieldCells.h"
#include "studies/SlotLayers.h"
#include "studies/StudyFrame.h"
#include "studies/StudyState.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nebw::study_frame {

inline constexpr int kProgressEveryRows = 4;
inline constexpr double kYieldAfterSeconds = 2.0;
// Blocks walked between two readings of the clock for that rule: a block takes microseconds, and
// a reading costs about as much as painting a block's points.
inline constexpr int kBlocksPerClockReading = 8;
// The part of a study's one progress, 0 to 100 %, that the corners computed ahead of the walk take
// when there are any; the walk goes on from there.
inline constexpr double kCornersAheadShare = 0.9;
// Block rows whose points the parallel walk computes ahead of painting them.
inline constexpr int kBlockRowsPerBand = 16;

double MonotonicSeconds();

// Puts the flags a study raised back and ends its progress, also when a field computation fails
// mid-run; the normal end runs the study's own end steps and dismisses it first.
class RunningGuard {
public:
    explicit RunningGuard(StudyRun& run) : run_(run) {}
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;
    ~RunningGuard();
    void Dismiss() { armed_ = false; }
    // Also run on a failure, before the flags (the line-of-sight model switch).
    std::function<void()> restore_;

private:
    StudyRun& run_;
    bool armed_ = true;
};

// Nothing shown as the map's content; the study's legend set.
void StartSteps(StudyRun& run, LegendKind legend);
// The progress begun with the stop control, StudyRunning; an earlier Esc is forgotten.
void ShowRunning(StudyRun& run);
void TakeDateAndTime(StudyRun& run);
// "Loading Geodetail..." in the status line: the overlay refresh, with the population count or
// without, is left to the study's runner (run.outcome.overlays), which puts the status line back
// after it. The progress and its stop control stay for the refresh (the count obeys the stop) and
// the runner ends them after it (run.outcome.progressOpen); with `progressFirst` they end here.
void EndSteps(StudyRun& run, bool calcPop, bool progressFirst = false);

// What a study works out for each fine point ahead of painting it, by column and row. It is read
// back within the band of block rows it was worked out for, so it holds the fine rows of one band
// only: kRows rows, taken in turn.
template <class T>
class FinePointOutcomes {
public:
    static constexpr int kColumns = 406;
    static constexpr int kRows = 2 * 2 * kBlockRowsPerBand;  // a band at the Draft step
    T& At(int c, int r) {
        if (c < 0 || c >= kColumns || r < 0) ThrowGridIndex("FinePointOutcomes index");
        return cells_[static_cast<std::size_t>(r % kRows) * kColumns + static_cast<std::size_t>(c)];
    }

private:
    std::vector<T> cells_ = std::vector<T>(static_cast<std::size_t>(kRows) * kColumns);
};

// The walk shared by the studies: blocks of the study step over the map, the corners computed
// ahead on all cores, Calcolo_fine per block and enabled slot, progress, yields, the stop request
// and the painting of fine points.
class Frame {
public:
    // beyondLastCell: the coverage walk, whose rows and columns run to N inclusive.
    Frame(StudyRun& run, bool beyondLastCell);

    int N() const { return N_; }
    int Step() const { return s_; }
    const std::vector<int>& EnabledSlots() const { return enabledSlots_; }

    // Computes ahead exactly the corners the walk's Calcolo_fine calls would compute, and keeps
    // the radius tests for WalkParallel; nothing under the plain walk. False when stopped (the stop
    // request is then used up).
    bool Precompute();

    // Walks the blocks; points(P2, P3, computed) classifies and paints the block's fine points.
    // False when stopped before a block.
    template <class Points>
    bool Walk(Points&& points) {
        RestartClock();
        for (int P2 = 0; P2 <= lastBlock_; P2 += s_) {
            if (RowStart(P2)) RestartClock();
            for (int P3 = 0; P3 <= lastBlock_; P3 += s_) {
                if (StopBeforeBlock()) return false;
                const bool computed = Computed(P2, P3);
                if (computed) FillBlockInTurn(P2, P3);
                points(P2, P3, computed);
            }
        }
        return true;
    }

    // The same walk with the points of each band of block rows worked out on all cores first:
    // compute(P2, P3, computed) runs for every block of the band, after its fine grids are filled,
    // on any thread and in any order; it must write only the block's own cells. Then
    // apply(P2, P3, computed) runs for each block on the calling thread in walk order, with the
    // progress, yields and stop request of Walk, so that what it paints and stores is what the
    // sequential walk leaves. A block that still needs a corner computed (a field of exactly 0 is
    // tried again at each use) is filled and computed on the calling thread in its turn.
    template <class Compute, class Apply>
    bool WalkParallel(Compute&& compute, Apply&& apply) {
        if (run_.plainWalk || OneWorker())
            return Walk([&](int P2, int P3, bool computed) {
                compute(P2, P3, computed);
                apply(P2, P3, computed);
            });
        return WalkBands(compute, apply, [](bool) {});
    }

    // WalkParallel with the painting spread over the cores as well: settle(P2, P3, computed) runs
    // on the calling thread in walk order and does what a point takes from the points before it;
    // paint(P2, P3) then paints the block's points on any thread, writing only the block's own
    // cells and pixels, and returns the colour it painted last. The blocks settled since the last
    // progress refresh are painted before the next refresh, a stop and the end of their band, so
    // the picture at every yield of a refresh, and where a walk stops, is the sequential walk's. A
    // picture without pixels shows nothing at a refresh: its blocks wait for the band's end or a
    // stop, and are painted in a few large steps instead of many small ones.
    template <class Compute, class Settle, class PaintBlock>
    bool WalkPainted(Compute&& compute, Settle&& settle, PaintBlock&& paint) {
        if (run_.plainWalk || OneWorker())
            return Walk([&](int P2, int P3, bool computed) {
                compute(P2, P3, computed);
                settle(P2, P3, computed);
                foreColour_ = paint(P2, P3);
            });
        std::vector<StudyBlock> pending;  // settled and not yet painted, in walk order
        pending.reserve(static_cast<std::size_t>(lastBlock_ / s_ + 1) * (pixels_ ? kProgressEveryRows : kBlockRowsPerBand));
        const auto flush = [&](bool beforeRefresh) {
            if (pending.empty() || (beforeRefresh && !pixels_)) return;
            // Runs of neighbouring blocks of a row: the picture's rows are shared only at their ends.
            constexpr std::size_t kBlocksPerTask = 32;
            const std::size_t count = pending.size();
            std::int32_t lastColour = foreColour_;
            RunParallelRows(
                static_cast<int>((count + kBlocksPerTask - 1) / kBlocksPerTask),
                [&](int task) {
                    const std::size_t first = static_cast<std::size_t>(task) * kBlocksPerTask;
                    const std::size_t end = std::min(count, first + kBlocksPerTask);
                    for (std::size_t k = first; k < end; ++k) {
                        const std::int32_t colour = paint(pending[k].pla, pending[k].plo);
                        if (k + 1 == count) lastColour = colour;
                    }
                },
                {}, {}, run_.workers);
            foreColour_ = lastColour;
            pending.clear();
        };
        return WalkBands(
            compute,
            [&](int P2, int P3, bool computed) {
                settle(P2, P3, computed);
                pending.push_back({P3, P2});
            },
            flush);
    }

    // f(c, r, i, j) for each fine point (c, r) of the block at (P2, P3), rows from the south,
    // (i, j) its place in the block.
    template <class F>
    void ForBlockPoints(int P2, int P3, F&& f) const {
        for (int j = 0; j < 2 * s_; ++j)
            for (int i = 0; i < 2 * s_; ++i) f(2 * P3 + i, 2 * P2 + j, i, j);
    }

    // The common point steps: the colour into StudyImage at (c, r) (and in export mode the code
    // into StudyCodes), the blend into the elevation colour, grey when not served, and the
    // half-cell square at fine position (x, y). On a picture without pixels (a study nobody is
    // shown, as in a station-table run) the blend, which only the pixels show, is left out: the
    // colours and codes are the same, and the colour "painted" is the class colour.
    void PointSteps(double x, double y, int c, int r, bool served, std::int32_t classColour, double code);
    // The same steps for the point at (c, r) without remembering its colour, on any thread for
    // the block being painted: the colour painted.
    std::int32_t PointStepsOf(double x, double y, int c, int r, bool served, std::int32_t classColour, double code) const;
    // The same for a study without export codes: StudyCodes is left as it is.
    void PointStepsWithoutExport(int c, int r, bool served, std::int32_t classColour);
    void Paint(double x, double y, std::int32_t colour);
    // The half-cell square alone, on any thread for the block being painted.
    void PaintPixels(double x, double y, std::int32_t colour) const;
    // The short line at the picture's top-left corner, in the last colour painted.
    void CornerLine();

private:
    // The bands of WalkParallel: each band's points worked out on all cores, then apply(P2, P3,
    // computed) for each block on the calling thread in walk order with the progress, yields and
    // stop request of Walk; flush(true) before each progress refresh, flush(false) before a stop
    // and at each band's end.
    template <class Compute, class Apply, class Flush>
    bool WalkBands(Compute& compute, Apply&& apply, Flush&& flush) {
        const int blocksPerRow = lastBlock_ / s_ + 1;
        // By block of the band, from its parallel step: kDeferred when it still needs a corner
        // computed, kComputed as Computed() tells it.
        constexpr std::uint8_t kDeferred = 1;
        constexpr std::uint8_t kComputed = 2;
        std::vector<std::uint8_t> blockState(static_cast<std::size_t>(kBlockRowsPerBand) * blocksPerRow, 0);
        RestartClock();
        for (int bandStart = 0; bandStart <= lastBlock_; bandStart += kBlockRowsPerBand * s_) {
            const int bandRows = std::min(kBlockRowsPerBand, (lastBlock_ - bandStart) / s_ + 1);
            // One task per block column: a column's fine points lie together in the grids, so
            // the tasks never write to the same cache lines.
            const auto computeColumn = [&](int b) {
                const int P3 = b * s_;
                for (int index = 0; index < bandRows; ++index) {
                    const int P2 = bandStart + index * s_;
                    const bool computed = Computed(P2, P3);
                    bool ready = true;
                    if (computed) {
                        const int block = BlockIndex(P2, P3);
                        ready = block >= 0;
                        const std::size_t slots = enabledSlots_.size();
                        for (std::size_t n = 0; ready && n < slots; ++n) {
                            const bool within = withinRadius_[static_cast<std::size_t>(block) * slots + n] != 0;
                            ready = InterpolateDoneCorners(P3, P2, enabledSlots_[n], within, ctx_, studies_);
                        }
                        // The classification reads each slot's first corner, which an earlier
                        // deferred block may still compute.
                        ready = ready && !FirstCornerRetried(P2, P3);
                    }
                    blockState[static_cast<std::size_t>(index) * blocksPerRow + b] =
                        static_cast<std::uint8_t>((ready ? 0 : kDeferred) | (computed ? kComputed : 0));
                    if (ready) compute(P2, P3, computed);
                }
            };
            bool stopSeen = false;
            RunParallelRows(blocksPerRow, computeColumn, {},
                            [&] {
                                run_.ui.YieldInLoop();
                                return stopSeen = stopSeen || run_.StudyStop;
                            },
                            run_.workers);
            if (stopSeen) {
                run_.StudyStop = false;
                return false;
            }
            for (int index = 0; index < bandRows; ++index) {
                const int P2 = bandStart + index * s_;
                if (RowStartDue(P2)) {
                    flush(true);
                    RowStart(P2);
                    RestartClock();
                }
                for (int b = 0; b < blocksPerRow; ++b) {
                    const int P3 = b * s_;
                    if (StopBeforeBlock()) {
                        flush(false);
                        return false;
                    }
                    const std::uint8_t state = blockState[static_cast<std::size_t>(index) * blocksPerRow + b];
                    const bool computed = (state & kComputed) != 0;
                    if (state & kDeferred) {
                        for (const int k : enabledSlots_) Calcolo_fine(P3, P2, k, ctx_, studies_);
                        compute(P2, P3, computed);
                    }
                    apply(P2, P3, computed);
                }
            }
            flush(false);
        }
        return true;
    }

    // Calcolo_fine for every enabled slot of a block, in the walk's turn; where the corners were
    // computed ahead and the radius test kept, the fine points come from the caches without a new
    // radius test, which gives the same values.
    void FillBlockInTurn(int P2, int P3) {
        const int block = BlockIndex(P2, P3);
        const std::size_t slots = enabledSlots_.size();
        for (std::size_t n = 0; n < slots; ++n) {
            const int k = enabledSlots_[n];
            if (block >= 0 &&
                InterpolateDoneCorners(P3, P2, k, withinRadius_[static_cast<std::size_t>(block) * slots + n] != 0,
                                       ctx_, studies_))
                continue;
            Calcolo_fine(P3, P2, k, ctx_, studies_);
        }
    }
    // The run asks for one worker: the points are worked out in the walk's own turn.
    bool OneWorker() const { return run_.workers == 1 || (run_.workers <= 0 && RowThreadCount() == 1); }
    // A slot's first corner of the block holds a net field of exactly 0, which the walk tries
    // again at each use (stored as 2, not done).
    bool FirstCornerRetried(int P2, int P3) const {
        const TxCornerGrids& g = studies_.TxCornerGrids;
        for (const int k : enabledSlots_)
            if (!g.TxCornerDone.At(k, P2, P3) && g.TxCornerValid.At(k, P2, P3) && g.TxCornerField.At(k, P2, P3) == 2.0f)
                return true;
        return false;
    }
    // Index of a computed block in the radius tests of Precompute, -1 when it has none.
    int BlockIndex(int P2, int P3) const {
        const std::size_t at = BlockSlot(P2, P3);
        return at < blockIndex_.size() ? blockIndex_[at] : -1;
    }
    // Where block (P2, P3) sits in blockIndex_: block rows from the south, each from the west.
    std::size_t BlockSlot(int P2, int P3) const {
        return static_cast<std::size_t>(P2 / s_) * static_cast<std::size_t>(lastBlock_ / s_ + 1) +
               static_cast<std::size_t>(P3 / s_);
    }
    // Whether walk row P2 has a progress refresh.
    bool RowStartDue(int P2) const { return P2 % kProgressEveryRows == 0 || P2 == N_ - 1; }
    // The progress refresh of a walk row; true when the row had one.
    bool RowStart(int P2);
    // The stop request and the two-second yield rule before a block.
    bool StopBeforeBlock();
    // The two-second rule's start: at the walk's start and at each progress refresh.
    void RestartClock() {
        t0_ = clock_();
        late_ = false;
        blocksSinceClock_ = 0;
    }
    // The sea test and "Study on Sea": whether the walk computes the block's transmitters.
    bool Computed(int P2, int P3) const { return run_.PropStudyOnSea || !IsSea(P2, P3); }
    bool IsSea(int P2, int P3) const;

    StudyRun& run_;
    StudyState& studies_;
    StudyImageGrid& image_;  // the picture's colours, repainted by this study
    int N_;
    int s_;
    int lastBlock_;
    FieldCellContext ctx_;
    std::function<double()> clock_;
    double t0_ = 0;                // the clock at the last refresh
    bool late_ = false;            // two seconds have passed since: every block yields
    int blocksSinceClock_ = 0;     // blocks since the clock was last read
    float transparency_;
    bool pixels_;  // the picture has pixels to paint
    std::vector<int> enabledSlots_;
    std::vector<int> blockIndex_;                // per block of the walk, its index in the tests
    std::vector<std::uint8_t> withinRadius_;     // per computed block and enabled slot
    std::int32_t foreColour_ = 0;
    double walkFrom_ = 0;  // where the walk's progress starts: after the corners computed ahead
};

}  // namespace nebw::study_frame
