#include "multiproject/JoinedMapStore.h"

#include "core/ParallelRows.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

namespace nebw {

bool SeaBlock(const StudyState& studies, int plo, int pla, int step) {
    for (int a = 1; a <= 2 * step - 1; ++a)
        for (int b = 1; b <= 2 * step - 1; ++b)
            if (studies.FineHeightGrid.At(2 * plo + a, 2 * pla + b) != 0) return false;
    return true;
}

namespace {

struct PendingEntry {
    int x = 0;
    int y = 0;
    JoinedCellEntry entry;
};

}  // namespace

void StoreProjectInJoinedMap(const JoinedStoreInput& in, const JoinedWindow& window, int gridSize, JoinedMap& map,
                             int workers, const std::function<void()>& rowDone) {
    const FieldCellContext& cells = in.cells;
    StudyState& studies = in.studies;
    const int s = cells.step;
    const int N = cells.map.MapGridSize;
    const int blocksPerRow = (N + s - 1) / s;
    const int rows = blocksPerRow;
    const std::vector<int>& slots = in.wantedSlots;

    // Sea test and the land blocks of the walk.
    std::vector<std::uint8_t> sea(static_cast<std::size_t>(rows) * static_cast<std::size_t>(blocksPerRow), 0);
    std::vector<int> landIndex(sea.size(), -1);
    std::vector<StudyBlock> land;
    for (int r = 0; r < rows; ++r)
        for (int b = 0; b < blocksPerRow; ++b) {
            const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(blocksPerRow) +
                                   static_cast<std::size_t>(b);
            if (SeaBlock(studies, b * s, r * s, s)) {
                sea[at] = 1;
            } else {
                landIndex[at] = static_cast<int>(land.size());
                land.push_back({b * s, r * s});
            }
        }

    // The corners the walk's Calcolo_fine calls would compute, then the fine points of every land
    // block from the caches; a block still needing a corner (a net field of exactly 0 is tried again
    // at each use) is filled on this thread in the walk's turn.
    std::vector<std::uint8_t> deferred(sea.size(), 0);
    if (!slots.empty() && !land.empty()) {
        studies.ReserveSlots(slots.back());
        std::vector<std::uint8_t> within;
        PrecomputeCorners(land, slots, cells, studies.TxCornerGrids, workers, {}, {}, &within);
        RunParallelRows(
            rows,
            [&](int r) {
                for (int b = 0; b < blocksPerRow; ++b) {
                    const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(blocksPerRow) +
                                           static_cast<std::size_t>(b);
                    const int block = landIndex[at];
                    if (block < 0) continue;
                    for (std::size_t n = 0; n < slots.size(); ++n) {
                        const bool inside = within[static_cast<std::size_t>(block) * slots.size() + n] != 0;
                        if (!InterpolateDoneCorners(b * s, r * s, slots[n], inside, cells, studies)) deferred[at] = 1;
                    }
                }
            },
            {}, {}, workers);
        for (std::size_t at = 0; at < deferred.size(); ++at) {
            if (!deferred[at]) continue;
            const int r = static_cast<int>(at / static_cast<std::size_t>(blocksPerRow));
            const int b = static_cast<int>(at % static_cast<std::size_t>(blocksPerRow));
            for (const int t : slots) Calcolo_fine(b * s, r * s, t, cells, studies);
        }
    }

    // Each fine point's joined cell and entries, row by row on all cores.
    std::vector<std::vector<PendingEntry>> pending(static_cast<std::size_t>(rows));
    const StationSlots& stations = cells.stations;
    RunParallelRows(
        rows,
        [&](int r) {
            std::vector<PendingEntry>& out = pending[static_cast<std::size_t>(r)];
            out.clear();
            const int pla = r * s;
            for (int bcol = 0; bcol < blocksPerRow; ++bcol) {
                const int plo = bcol * s;
                const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(blocksPerRow) +
                                       static_cast<std::size_t>(bcol);
                const bool isSea = sea[at] != 0;
                std::vector<std::size_t> stored;
                if (!isSea)
                    for (std::size_t n = 0; n < slots.size(); ++n)
                        if (studies.TxCornerGrids.TxCornerDone.At(slots[n], pla, plo)) stored.push_back(n);
                if (!isSea && stored.empty()) continue;
                for (int b = 0; b < 2 * s; ++b)
                    for (int a = 0; a < 2 * s; ++a) {
                        const int fx = 2 * plo + a;
                        const int fy = 2 * pla + b;
                        const ArcSecondPoint g = PixelToGeo(cells.map, fx / 2.0, fy / 2.0);
                        int x = 0;
                        int y = 0;
                        if (!JoinedCellOf(CellFromLonLat(window, g.lon, g.lat), gridSize, x, y)) continue;
                        if (isSea) {
                            out.push_back({x, y, JoinedCellEntry::SeaEntry()});
                            continue;
                        }
                        for (const std::size_t n : stored) {
                            const int t = slots[n];
                            const StationRecord& st = stations.Slot(t);
                            const auto entry = in.singleTexts ? JoinedCellEntry::StationSingles
                                                              : JoinedCellEntry::Station;
                            out.push_back({x, y,
                                           entry(in.firstStationNo + static_cast<int>(n),
                                                 studies.TxFieldGrid.At(t, fx, fy), studies.TxDelayGrid.At(t, fx, fy),
                                                 st.TxFreqMHz, st.TxPolarization)});
                        }
                    }
            }
        },
        {}, {}, workers);

    // The merge in the walk's order.
    for (int r = 0; r < rows; ++r) {
        for (const PendingEntry& p : pending[static_cast<std::size_t>(r)]) map.AddNewInArray(p.x, p.y, p.entry);
        pending[static_cast<std::size_t>(r)] = {};
        if (rowDone) rowDone();
    }
}

}  // namespace nebw
