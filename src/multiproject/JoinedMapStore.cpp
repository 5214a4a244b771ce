#include "multiproject/JoinedMapStore.h"

#include "core/ParallelRows.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace nebw {

namespace {

// Blocks left needing corners that are filled in the walk's turn without computing their corners
// ahead: a few blocks cost less than a parallel step.
constexpr std::size_t kBlocksFilledInTurn = 16;
// Block fills (a block for one station) that cost less on the calling thread than on the workers.
constexpr std::size_t kBlocksFilledOnThisThread = 32768;

// What the sea test found for a block: land, sea, or no terrain to tell (left out).
constexpr std::uint8_t kSea = 1;
constexpr std::uint8_t kNoTerrain = 2;

// The blocks of the project's window, block b of row r at (b * step, r * step), by sea test: the
// land blocks listed by block columns. The workers fill the blocks by columns, and what they note
// per block (its radius tests, whether it waits for corners) then lies in one stretch of memory
// per column instead of next to what the neighbouring columns' workers write at the same moment.
struct WindowBlocks {
    int step = 1;
    int perRow = 0;                  // blocks per row, and rows
    std::vector<std::uint8_t> sea;   // by r * perRow + b: 0 land, kSea, kNoTerrain
    std::vector<int> landIndex;      // by r * perRow + b: the block's index in `land`, -1 for sea
    std::vector<StudyBlock> land;
    std::vector<int> columnStart;    // the land of column b: [columnStart[b], columnStart[b + 1])

    int LandOf(std::size_t at) const { return landIndex[at]; }
};

// The sea and missing-terrain tests of every block, the land blocks listed by block columns. On
// the calling thread: a window holds at most some 40 000 blocks, a sea test reads a few heights
// and a land block's ends at its first height above 0, so the workers, asleep since the study,
// would take longer to start than the tests take.
WindowBlocks SurveyBlocks(const JoinedStoreInput& in) {
    WindowBlocks blocks;
    const int s = in.cells.step;
    blocks.step = s;
    blocks.perRow = (in.cells.map.MapGridSize + s - 1) / s;
    const int perRow = blocks.perRow;
    blocks.sea.assign(static_cast<std::size_t>(perRow) * static_cast<std::size_t>(perRow), 0);
    blocks.landIndex.assign(blocks.sea.size(), -1);
    blocks.columnStart.assign(static_cast<std::size_t>(perRow) + 1, 0);
    for (int b = 0; b < perRow; ++b) {
        blocks.columnStart[static_cast<std::size_t>(b)] = static_cast<int>(blocks.land.size());
        for (int r = 0; r < perRow; ++r) {
            const std::size_t at =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(perRow) + static_cast<std::size_t>(b);
            if (SeaBlock(in.studies, b * s, r * s, s)) {
                blocks.sea[at] = in.noTerrain && in.noTerrain(b * s, r * s) ? kNoTerrain : kSea;
            } else {
                blocks.landIndex[at] = static_cast<int>(blocks.land.size());
                blocks.land.push_back({b * s, r * s});
            }
        }
    }
    blocks.columnStart[static_cast<std::size_t>(perRow)] = static_cast<int>(blocks.land.size());
    return blocks;
}

enum class Fill { TestingRadius, AllBlocks, Deferred };

// One fill of the land blocks' fine points from the caches, by block columns (a block's fine
// points lie along its fine columns, which the grids keep together, so no two workers write to
// the same stretch of memory). `deferred` (by land block) ends set for the blocks still needing a
// corner; `within` holds each block's radius tests, made here when testing the radius.
void FillLandColumns(const JoinedStoreInput& in, const WindowBlocks& blocks, Fill fill,
                     const BlockRadiusTest& radiusTest, std::vector<std::uint8_t>& within,
                     std::vector<std::uint8_t>& deferred, int fillWorkers) {
    const std::vector<int>& slots = in.wantedSlots;
    RunParallelRows(
        blocks.perRow,
        [&](int b) {
            const auto first = static_cast<std::size_t>(blocks.columnStart[static_cast<std::size_t>(b)]);
            const auto end = static_cast<std::size_t>(blocks.columnStart[static_cast<std::size_t>(b) + 1]);
            for (std::size_t block = first; block < end; ++block) {
                if (fill == Fill::Deferred && !deferred[block]) continue;
                const StudyBlock& at = blocks.land[block];
                std::uint8_t* const inside = within.data() + block * slots.size();
                if (fill == Fill::TestingRadius) radiusTest(at, inside);
                deferred[block] = 0;
                for (std::size_t n = 0; n < slots.size(); ++n)
                    if (!InterpolateDoneCorners(at.plo, at.pla, slots[n], inside[n] != 0, in.cells, in.studies))
                        deferred[block] = 1;
            }
        },
        {}, {}, fillWorkers);
}

// The fine points of every land block from the caches, in any order (each block writes only its
// own points). After the project's own study at this step its corners are all there, but for a
// net field of exactly 0, which is tried again at each use: the blocks are filled, each testing
// its radius, and only where many blocks are left needing corners are the corners the walk's
// Calcolo_fine calls would compute computed ahead for them, on the workers, and those blocks
// filled again. With no corner done at all (nothing studied before the storing) the corners are
// computed ahead first. A block still needing a corner is filled on this thread in the walk's turn.
void FillLandBlocks(const JoinedStoreInput& in, const WindowBlocks& blocks, int workers) {
    const std::vector<int>& slots = in.wantedSlots;
    const std::vector<StudyBlock>& land = blocks.land;
    if (slots.empty() || land.empty()) return;
    StudyState& studies = in.studies;
    studies.ReserveSlots(slots.back());
    const TxCornerGrids& corners = studies.TxCornerGrids;
    const bool studied = std::any_of(land.begin(), land.end(), [&](const StudyBlock& block) {
        return std::any_of(slots.begin(), slots.end(),
                           [&](int t) { return corners.TxCornerDone.At(t, block.pla, block.plo) != 0; });
    });
    std::vector<std::uint8_t> deferred(land.size(), 0);  // by land block
    std::vector<std::uint8_t> within(land.size() * slots.size(), 0);
    // A Draft project's few stations fill in less time on this thread than the workers, asleep
    // since the study, take to start.
    const int fillWorkers = land.size() * slots.size() <= kBlocksFilledOnThisThread ? 1 : workers;
    if (!studied) {
        PrecomputeCorners(land, slots, in.cells, studies.TxCornerGrids, workers, {}, {}, &within);
        FillLandColumns(in, blocks, Fill::AllBlocks, {}, within, deferred, fillWorkers);
    } else {
        FillLandColumns(in, blocks, Fill::TestingRadius, BlockRadiusTestOf(slots, in.cells), within, deferred,
                        fillWorkers);
        std::vector<StudyBlock> missing;
        for (std::size_t at = 0; at < blocks.sea.size(); ++at)
            if (const int block = blocks.LandOf(at); block >= 0 && deferred[static_cast<std::size_t>(block)])
                missing.push_back(land[static_cast<std::size_t>(block)]);
        if (missing.size() > kBlocksFilledInTurn) {
            PrecomputeCorners(missing, slots, in.cells, studies.TxCornerGrids, workers);
            FillLandColumns(in, blocks, Fill::Deferred, {}, within, deferred, fillWorkers);
        }
    }
    const int s = blocks.step;
    for (std::size_t at = 0; at < blocks.sea.size(); ++at) {
        const int block = blocks.LandOf(at);
        if (block < 0 || !deferred[static_cast<std::size_t>(block)]) continue;
        const int r = static_cast<int>(at / static_cast<std::size_t>(blocks.perRow));
        const int b = static_cast<int>(at % static_cast<std::size_t>(blocks.perRow));
        for (const int t : slots) Calcolo_fine(b * s, r * s, t, in.cells, studies);
    }
}

// The joined rows the window's fine rows fall in: each band takes its fine rows in increasing
// order; a fine point's joined cell is (cellX[fine column], band's y), -1 outside the joined map's
// interior. A point's longitude follows from its fine column alone and its latitude from its fine
// row alone, and so do the cell's x and y: one column and one row of values serve the whole window.
struct JoinedBands {
    struct Band {
        int y = 0;
        std::vector<int> fineRows;  // increasing
    };
    std::vector<int> cellX;          // by fine column
    std::vector<Band> bands;
    std::vector<int> lastBandOfRow;  // by block row: the highest band it feeds
};

JoinedBands BandsOf(const JoinedStoreInput& in, const WindowBlocks& blocks, const JoinedWindow& window, int gridSize) {
    JoinedBands out;
    const int fine = 2 * blocks.step * blocks.perRow;
    out.cellX.assign(static_cast<std::size_t>(fine), -1);
    std::vector<int> cellY(static_cast<std::size_t>(fine), -1);
    for (int f = 0; f < fine; ++f) {
        const ArcSecondPoint g = PixelToGeo(in.cells.map, f / 2.0, f / 2.0);
        const GridPoint p = CellFromLonLat(window, g.lon, g.lat);
        JoinedIndexOf(p.x, gridSize, out.cellX[static_cast<std::size_t>(f)]);
        JoinedIndexOf(p.y, gridSize, cellY[static_cast<std::size_t>(f)]);
    }
    std::vector<int> bandOfY(static_cast<std::size_t>(gridSize) + 1, -1);
    out.lastBandOfRow.assign(static_cast<std::size_t>(blocks.perRow), -1);
    for (int f = 0; f < fine; ++f) {
        const int y = cellY[static_cast<std::size_t>(f)];
        if (y < 0) continue;
        int& band = bandOfY[static_cast<std::size_t>(y)];
        if (band < 0) {
            band = static_cast<int>(out.bands.size());
            out.bands.push_back({y, {}});
        }
        out.bands[static_cast<std::size_t>(band)].fineRows.push_back(f);
        int& last = out.lastBandOfRow[static_cast<std::size_t>(f / (2 * blocks.step))];
        last = std::max(last, band);
    }
    return out;
}

// A wanted station as its entries carry it.
struct WantedStation {
    int slot = 0;
    std::int32_t stationNo = 0;
    double freqMHz = 0;
    int polarization = 0;
};

std::vector<WantedStation> WantedStationsOf(const JoinedStoreInput& in) {
    std::vector<WantedStation> wanted;
    for (std::size_t n = 0; n < in.wantedSlots.size(); ++n) {
        const StationRecord& st = in.cells.stations.Slot(in.wantedSlots[n]);
        wanted.push_back({in.wantedSlots[n], in.firstStationNo + static_cast<int>(n), st.TxFreqMHz, st.TxPolarization});
    }
    return wanted;
}

// What merging a band reads.
struct BandMerge {
    const JoinedStoreInput& in;
    const WindowBlocks& blocks;
    const JoinedBands& bands;
    const std::vector<WantedStation>& wanted;
    JoinedMap& map;
};

// The entries of one block's fine points on fine rows [first, end) of `band` into their cells:
// a sea block's as the sea entry, a land block's for each station whose block corner was done.
void MergeBlock(const BandMerge& m, const JoinedBands::Band& band, std::size_t first, std::size_t end, int r, int bcol,
                std::vector<const WantedStation*>& stored) {
    const int s = m.blocks.step;
    const int pla = r * s;
    const int plo = bcol * s;
    const std::uint8_t seaTest =
        m.blocks.sea[static_cast<std::size_t>(r) * static_cast<std::size_t>(m.blocks.perRow) + static_cast<std::size_t>(bcol)];
    if (seaTest == kNoTerrain) return;
    const bool isSea = seaTest == kSea;
    StudyState& studies = m.in.studies;
    stored.clear();
    if (!isSea)
        for (const WantedStation& station : m.wanted)
            if (studies.TxCornerGrids.TxCornerDone.At(station.slot, pla, plo)) stored.push_back(&station);
    if (!isSea && stored.empty()) return;
    const JoinedCellEntry seaEntry = JoinedCellEntry::SeaEntry();
    const auto entry = m.in.singleTexts ? JoinedCellEntry::StationSingles : JoinedCellEntry::Station;
    for (std::size_t j = first; j < end; ++j) {
        const int fy = band.fineRows[j];
        for (int a = 0; a < 2 * s; ++a) {
            const int fx = 2 * plo + a;
            const int x = m.bands.cellX[static_cast<std::size_t>(fx)];
            if (x < 0) continue;
            if (isSea) {
                m.map.AddNewInArray(x, band.y, seaEntry);
                continue;
            }
            for (const WantedStation* station : stored)
                m.map.AddNewInArray(x, band.y,
                                    entry(station->stationNo, studies.TxFieldGrid.At(station->slot, fx, fy),
                                          studies.TxDelayGrid.At(station->slot, fx, fy), station->freqMHz,
                                          station->polarization));
        }
    }
}

// Band k merged: its fine rows block row by block row, each row's blocks from the west.
void MergeBand(const BandMerge& m, std::size_t k, std::vector<const WantedStation*>& stored) {
    const JoinedBands::Band& band = m.bands.bands[k];
    const int s = m.blocks.step;
    std::size_t i = 0;
    while (i < band.fineRows.size()) {
        // The band's fine rows within one block row.
        const int r = band.fineRows[i] / (2 * s);
        std::size_t end = i;
        while (end < band.fineRows.size() && band.fineRows[end] / (2 * s) == r) ++end;
        for (int bcol = 0; bcol < m.blocks.perRow; ++bcol) MergeBlock(m, band, i, end, r, bcol, stored);
        i = end;
    }
}

}  // namespace

void StoreProjectInJoinedMap(const JoinedStoreInput& in, const JoinedWindow& window, int gridSize, JoinedMap& map,
                             int workers, const std::function<void()>& rowDone) {
    // The parallel steps below are short: one set of threads serves them all.
    const KeptRowThreads kept;
    const WindowBlocks blocks = SurveyBlocks(in);
    FillLandBlocks(in, blocks, workers);
    // The merge below runs on the workers: they wake while its bands are laid out.
    if (workers != 1) RouseRowThreads();
    const JoinedBands bands = BandsOf(in, blocks, window, gridSize);
    const std::vector<WantedStation> wanted = WantedStationsOf(in);

    // The merge, by joined rows: each takes the entries of its own fine rows in the walk's order
    // (rows from the south, blocks from the west, a block's points row by row, a point's stations
    // in slot order). A cell's entries all come from the fine rows of its joined row, so every
    // cell meets them in the walk's order and ends as the plain walk leaves it, whichever rows are
    // merged at once. A few neighbouring bands per task: their fine rows share the cache lines of
    // the grids' columns, which one worker then reads once.
    const BandMerge merge{in, blocks, bands, wanted, map};
    const std::size_t bandCount = bands.bands.size();
    std::vector<std::atomic<std::uint8_t>> merged(bandCount);
    constexpr std::size_t kBandsPerTask = 8;
    const int tasks = static_cast<int>((bandCount + kBandsPerTask - 1) / kBandsPerTask);
    const auto mergeTask = [&](int task) {
        std::vector<const WantedStation*> stored;
        const std::size_t first = static_cast<std::size_t>(task) * kBandsPerTask;
        for (std::size_t k = first; k < std::min(bandCount, first + kBandsPerTask); ++k) {
            MergeBand(merge, k, stored);
            merged[k].store(1, std::memory_order_release);
        }
    };

    // rowDone() after each block row, once every band up to the highest it feeds is merged.
    const int rows = blocks.perRow;
    int nextRow = 0;
    std::size_t mergedPrefix = 0;
    const auto reportRows = [&](int, int) {
        if (!rowDone) return;
        while (mergedPrefix < bandCount && merged[mergedPrefix].load(std::memory_order_acquire)) ++mergedPrefix;
        while (nextRow < rows && bands.lastBandOfRow[static_cast<std::size_t>(nextRow)] < static_cast<int>(mergedPrefix)) {
            ++nextRow;
            rowDone();
        }
    };
    RunParallelRows(tasks, mergeTask, reportRows, {}, workers);
    for (; nextRow < rows; ++nextRow)
        if (rowDone) rowDone();
}

}  // namespace nebw
