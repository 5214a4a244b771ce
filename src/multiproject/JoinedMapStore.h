#pragma once
// Storing one opened project into the joined map: every fine point of the project's window goes
// to its joined cell, a sea block as the sea entry, a land block as one entry per wanted
// transmitter whose block corner was computed. The corners, the fine points' fields and the merge
// run on all cores, the merge by joined rows: every cell still takes its entries in the walk's
// order (rows from the south, blocks from the west, points row by row), so the joined map is the
// same for any number of workers.

#include "multiproject/JoinedMap.h"
#include "studies/FieldCells.h"

#include <functional>
#include <vector>

namespace nebw {

struct StudyState;

// What a project's storing reads: its map window, stations, field computation and step (the
// context of Calcolo_fine), its grids and caches, and its wanted transmitters in slot order with
// the run-wide number of the first (the others follow one by one).
struct JoinedStoreInput {
    const FieldCellContext& cells;
    StudyState& studies;
    std::vector<int> wantedSlots;
    int firstStationNo = 1;
    // Entries keep field and delay as Singles (the station-table run), not "#0.0" and whole µs.
    bool singleTexts = false;
    // Whether the block at (plo, pla) stands on a terrain tile that is missing: its heights read
    // 0, so it would pass for sea. Such a block is left out (no entry), not stored as sea. Asked
    // on the calling thread.
    std::function<bool(int plo, int pla)> noTerrain = {};
};

// Stores the project; rowDone() is called on the calling thread after each block row has been
// merged (the run yields there), while later rows may still be merging on other threads: it must
// leave the joined map alone. workers 0: every core.
void StoreProjectInJoinedMap(const JoinedStoreInput& in, const JoinedWindow& window, int gridSize, JoinedMap& map,
                             int workers = 0, const std::function<void()>& rowDone = {});

}  // namespace nebw
