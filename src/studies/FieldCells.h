#pragma once
// The per-transmitter values of the map grid: at the coarse corners of a block the propagation
// values of one transmitter (computed once and cached until something clears the caches), and at
// the block's fine points their bilinear interpolation. Every area study and the multi-project
// runs obtain their fields through Calcolo_fine.

#include "core/FieldResult.h"
#include "core/MapWindow.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nebw {

struct FieldContext;
struct StationSlots;
struct StudyState;
struct TxCornerGrids;

// The field of slot `slot` at a point (arc-seconds); useTerrain 0: free-space field, delay and
// direction only (both losses 0). Must be callable from several threads at once.
using CornerFieldFunction =
    std::function<FieldResult(ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int useTerrain)>;

// What the computation reads besides the caches it fills.
struct FieldCellContext {
    const MapWindow& map;              // corner positions (PixelToGeo)
    const StationSlots& stations;      // TxLon, TxLat, TxRadiusKm of each slot
    const CornerFieldFunction& field;  // the core's field computation (or a fake in tests)
    int step = 2;                      // study step s: 2 Draft, 1 Fine
};

// Fills, for slot ic, the corners (plo, pla), (plo + s, pla), (plo, pla + s), (plo + s, pla + s)
// of the caches where they are not done, and the 2s x 2s fine points from (2 plo, 2 pla) of
// TxFieldGrid, TxDelayGrid and TxLosGrid; -1 there when corner (plo, pla) lies beyond the study
// radius (a corner exactly at the radius is inside). plo, pla: column and row 0..N; ic 0..20.
void Calcolo_fine(int plo, int pla, int ic, const FieldCellContext& ctx, StudyState& studies);

// Calcolo_fine for a block whose four corners are all done (or whose first corner lies beyond the
// radius): it then reads the caches only and writes only the block's fine points, so blocks may be
// filled on several threads at once, once the slot's grids are allocated (StudyState::ReserveSlots).
// Returns false, having written nothing, when a corner would have to be computed.
// withinRadius: whether the block's first corner lies within the slot's study radius, as
// PrecomputeCorners found it.
bool InterpolateDoneCorners(int plo, int pla, int ic, bool withinRadius, const FieldCellContext& ctx,
                            StudyState& studies);

// One corner of slot ic as Calcolo_fine computes it when it is not done (it does not look at
// TxCornerDone itself): field call with terrain (or without, keeping the stored losses, when the
// corner is valid), net field (0 stored as 2 and left not done), azimuth and delay rounded half to
// even. Writes only that corner's cells.
void ComputeCorner(int row, int column, int ic, const FieldCellContext& ctx, TxCornerGrids& corners);

// A block of a study walk, (column, row) of its first corner, whose enabled slots the walk
// computes (it passed the sea test).
struct StudyBlock {
    int plo = 0;
    int pla = 0;
};

// The radius test of a walk for each of `slots` (in that order) at a block's first corner: within[k]
// is 1 when the corner lies within the study radius of slots[k] (a corner exactly at the radius is
// inside), as Calcolo_fine finds it. The test keeps what it needs of ctx.stations and refers to
// ctx.map, which must outlive it; it may run on several threads at once.
using BlockRadiusTest = std::function<void(const StudyBlock& block, std::uint8_t* within)>;
BlockRadiusTest BlockRadiusTestOf(const std::vector<int>& slots, const FieldCellContext& ctx);

// Computes ahead of a walk, on `workers` threads (0: every core), exactly the corners the walk's
// Calcolo_fine calls would compute: for each listed block and each slot of `slots` whose first
// corner lies within the radius, its four corners that are not done, each once. The corners run
// in parallel in tasks of up to 128 corners of one row; each corner is written by one thread only,
// so the caches end bit for bit as the sequential walk leaves them. A corner whose net field comes
// out exactly 0 is put back as it was, so that the walk computes it at each use as it would without
// this step. The radius tests run in parallel first, then the corners. progress(tasks done, tasks)
// and stopRequested() are called on the calling thread only (see RunParallelRows), the stop
// question from the start; a task once started is finished. Returns false when stopRequested()
// answered true (then some corners may be left out), so the caller need not ask again. A block or
// slot outside the grids throws
// std::out_of_range before any corner is computed. The caches of the slots are allocated on the
// calling thread before any worker starts (CornerGrid::Reserve). withinRadius, when given,
// receives the radius tests, [block x slots.size() + index of the slot in slots], 1 within.
bool PrecomputeCorners(const std::vector<StudyBlock>& blocks, const std::vector<int>& slots,
                       const FieldCellContext& ctx, TxCornerGrids& corners, int workers,
                       const std::function<void(int done, int total)>& progress = {},
                       const std::function<bool()>& stopRequested = {},
                       std::vector<std::uint8_t>* withinRadius = nullptr);

// The core's field computation as Calcolo_fine calls it: FieldStrengthAt with the current model.
// Keeps a copy of ctx, marked resultOnly; what ctx refers to must outlive the function returned.
CornerFieldFunction CornerFieldOf(const FieldContext& ctx);

}  // namespace nebw
