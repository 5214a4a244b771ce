#include "multiproject/JoinedMapStore.h"

#include "core/ParallelRows.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>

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

}  // namespace

bool SeaBlock(const StudyState& studies, int plo, int pla, int step) {
    if (step < 1) return true;
    if (pla < 0 || 2 * pla + 2 * step - 1 >= studies.FineHeightGrid.Side())
        throw std::out_of_range("sea test outside the fine grid");
    const auto first = static_cast<std::size_t>(2 * pla + 1);
    const auto count = static_cast<std::size_t>(2 * step - 1);
    for (int a = 1; a <= 2 * step - 1; ++a) {
        const std::span<const float> column = studies.FineHeightGrid.Column(2 * plo + a).subspan(first, count);
        if (std::any_of(column.begin(), column.end(), [](float h) { return h != 0; })) return false;
    }
    return true;
}

void StoreProjectInJoinedMap(const JoinedStoreInput& in, const JoinedWindow& window, int gridSize, JoinedMap& map,
                             int workers, const std::function<void()>& rowDone) {
    // The parallel steps below are short: one set of threads serves them all.
    const KeptRowThreads kept;
    const FieldCellContext& cells = in.cells;
    StudyState& studies = in.studies;
    const int s = cells.step;
    const int N = cells.map.MapGridSize;
    const int blocksPerRow = (N + s - 1) / s;
    const int rows = blocksPerRow;
    const std::vector<int>& slots = in.wantedSlots;

    // Sea test and the land blocks, listed by block columns: the workers fill the blocks by
    // columns, and what they note per block (its radius tests, whether it waits for corners) then
    // lies in one stretch of memory per column instead of next to what the neighbouring columns'
    // workers write at the same moment.
    std::vector<std::uint8_t> sea(static_cast<std::size_t>(rows) * static_cast<std::size_t>(blocksPerRow), 0);
    std::vector<int> landIndex(sea.size(), -1);
    std::vector<StudyBlock> land;
    std::vector<int> columnStart(static_cast<std::size_t>(blocksPerRow) + 1, 0);  // land of column b: [start, next)
    for (int b = 0; b < blocksPerRow; ++b) {
        columnStart[static_cast<std::size_t>(b)] = static_cast<int>(land.size());
        for (int r = 0; r < rows; ++r) {
            const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(blocksPerRow) +
                                   static_cast<std::size_t>(b);
            if (SeaBlock(studies, b * s, r * s, s)) {
                sea[at] = in.noTerrain && in.noTerrain(b * s, r * s) ? kNoTerrain : kSea;
            } else {
                landIndex[at] = static_cast<int>(land.size());
                land.push_back({b * s, r * s});
            }
        }
    }
    columnStart[static_cast<std::size_t>(blocksPerRow)] = static_cast<int>(land.size());

    // The fine points of every land block from the caches, in any order (each block writes only
    // its own points). After the project's own study at this step its corners are all there, but
    // for a net field of exactly 0, which is tried again at each use: the blocks are filled, each
    // testing its radius, and only where many blocks are left needing corners are the corners the
    // walk's Calcolo_fine calls would compute computed ahead for them, on the workers, and those
    // blocks filled again. With no corner done at all (nothing studied before the storing) the
    // corners are computed ahead first. A block still needing a corner is filled on this thread
    // in the walk's turn.
    std::vector<std::uint8_t> deferred(land.size(), 0);  // by land block
    if (!slots.empty() && !land.empty()) {
        studies.ReserveSlots(slots.back());
        const TxCornerGrids& corners = studies.TxCornerGrids;
        const bool studied = std::any_of(land.begin(), land.end(), [&](const StudyBlock& block) {
            return std::any_of(slots.begin(), slots.end(),
                               [&](int t) { return corners.TxCornerDone.At(t, block.pla, block.plo) != 0; });
        });
        std::vector<std::uint8_t> within(land.size() * slots.size(), 0);
        // A Draft project's few stations fill in less time on this thread than the workers, asleep
        // since the study, take to start.
        const int fillWorkers = land.size() * slots.size() <= kBlocksFilledOnThisThread ? 1 : workers;
        enum class Fill { TestingRadius, AllBlocks, Deferred };
        // By block columns: a block's fine points lie along its fine columns, which the grids keep
        // together, so no two workers write to the same stretch of memory.
        const auto fillColumns = [&](Fill fill, const BlockRadiusTest& radiusTest) {
            RunParallelRows(
                blocksPerRow,
                [&](int b) {
                    const auto first = static_cast<std::size_t>(columnStart[static_cast<std::size_t>(b)]);
                    const auto end = static_cast<std::size_t>(columnStart[static_cast<std::size_t>(b) + 1]);
                    for (std::size_t block = first; block < end; ++block) {
                        if (fill == Fill::Deferred && !deferred[block]) continue;
                        const StudyBlock& at = land[block];
                        std::uint8_t* const inside = within.data() + block * slots.size();
                        if (fill == Fill::TestingRadius) radiusTest(at, inside);
                        deferred[block] = 0;
                        for (std::size_t n = 0; n < slots.size(); ++n)
                            if (!InterpolateDoneCorners(at.plo, at.pla, slots[n], inside[n] != 0, cells, studies))
                                deferred[block] = 1;
                    }
                },
                {}, {}, fillWorkers);
        };
        if (!studied) {
            PrecomputeCorners(land, slots, cells, studies.TxCornerGrids, workers, {}, {}, &within);
            fillColumns(Fill::AllBlocks, {});
        } else {
            fillColumns(Fill::TestingRadius, BlockRadiusTestOf(slots, cells));
            std::vector<StudyBlock> missing;
            for (std::size_t at = 0; at < sea.size(); ++at)
                if (const int block = landIndex[at]; block >= 0 && deferred[static_cast<std::size_t>(block)])
                    missing.push_back(land[static_cast<std::size_t>(block)]);
            if (missing.size() > kBlocksFilledInTurn) {
                PrecomputeCorners(missing, slots, cells, studies.TxCornerGrids, workers);
                fillColumns(Fill::Deferred, {});
            }
        }
        for (std::size_t at = 0; at < sea.size(); ++at) {
            const int block = landIndex[at];
            if (block < 0 || !deferred[static_cast<std::size_t>(block)]) continue;
            const int r = static_cast<int>(at / static_cast<std::size_t>(blocksPerRow));
            const int b = static_cast<int>(at % static_cast<std::size_t>(blocksPerRow));
            for (const int t : slots) Calcolo_fine(b * s, r * s, t, cells, studies);
        }
    }

    // The merge below runs on the workers: they wake while its bands are laid out.
    if (workers != 1) RouseRowThreads();

    // Each fine point's joined cell. A point's longitude follows from its fine column alone and
    // its latitude from its fine row alone, and so do the cell's x and y: one column and one row
    // of values serve the whole window. -1: outside the joined map's interior.
    const int fine = 2 * s * blocksPerRow;
    std::vector<int> cellX(static_cast<std::size_t>(fine), -1);
    std::vector<int> cellY(static_cast<std::size_t>(fine), -1);
    for (int f = 0; f < fine; ++f) {
        const ArcSecondPoint g = PixelToGeo(cells.map, f / 2.0, f / 2.0);
        const GridPoint p = CellFromLonLat(window, g.lon, g.lat);
        JoinedIndexOf(p.x, gridSize, cellX[static_cast<std::size_t>(f)]);
        JoinedIndexOf(p.y, gridSize, cellY[static_cast<std::size_t>(f)]);
    }

    // The merge, by joined rows: each takes the entries of its own fine rows in the walk's order
    // (rows from the south, blocks from the west, a block's points row by row, a point's stations
    // in slot order). A cell's entries all come from the fine rows of its joined row, so every
    // cell meets them in the walk's order and ends as the plain walk leaves it, whichever rows are
    // merged at once.
    struct Band {
        int y = 0;
        std::vector<int> fineRows;  // increasing
    };
    std::vector<Band> bands;
    std::vector<int> bandOfY(static_cast<std::size_t>(gridSize) + 1, -1);
    std::vector<int> lastBandOfRow(static_cast<std::size_t>(rows), -1);  // the highest band a block row feeds
    for (int f = 0; f < fine; ++f) {
        const int y = cellY[static_cast<std::size_t>(f)];
        if (y < 0) continue;
        int& band = bandOfY[static_cast<std::size_t>(y)];
        if (band < 0) {
            band = static_cast<int>(bands.size());
            bands.push_back({y, {}});
        }
        bands[static_cast<std::size_t>(band)].fineRows.push_back(f);
        int& last = lastBandOfRow[static_cast<std::size_t>(f / (2 * s))];
        last = std::max(last, band);
    }

    const StationSlots& stations = cells.stations;
    struct Wanted {
        int slot = 0;
        std::int32_t stationNo = 0;
        double freqMHz = 0;
        int polarization = 0;
    };
    std::vector<Wanted> wanted;
    for (std::size_t n = 0; n < slots.size(); ++n) {
        const StationRecord& st = stations.Slot(slots[n]);
        wanted.push_back({slots[n], in.firstStationNo + static_cast<int>(n), st.TxFreqMHz, st.TxPolarization});
    }
    const JoinedCellEntry seaEntry = JoinedCellEntry::SeaEntry();
    std::vector<std::atomic<std::uint8_t>> merged(bands.size());
    const auto mergeBand = [&](std::size_t k, std::vector<const Wanted*>& stored) {
        const Band& band = bands[k];
        const int y = band.y;
        std::size_t i = 0;
        while (i < band.fineRows.size()) {
            // The band's fine rows within one block row.
            const int r = band.fineRows[i] / (2 * s);
            std::size_t end = i;
            while (end < band.fineRows.size() && band.fineRows[end] / (2 * s) == r) ++end;
            const int pla = r * s;
            for (int bcol = 0; bcol < blocksPerRow; ++bcol) {
                const int plo = bcol * s;
                const std::uint8_t seaTest =
                    sea[static_cast<std::size_t>(r) * static_cast<std::size_t>(blocksPerRow) + static_cast<std::size_t>(bcol)];
                if (seaTest == kNoTerrain) continue;
                const bool isSea = seaTest == kSea;
                stored.clear();
                if (!isSea)
                    for (const Wanted& station : wanted)
                        if (studies.TxCornerGrids.TxCornerDone.At(station.slot, pla, plo)) stored.push_back(&station);
                if (!isSea && stored.empty()) continue;
                for (std::size_t j = i; j < end; ++j) {
                    const int fy = band.fineRows[j];
                    for (int a = 0; a < 2 * s; ++a) {
                        const int fx = 2 * plo + a;
                        const int x = cellX[static_cast<std::size_t>(fx)];
                        if (x < 0) continue;
                        if (isSea) {
                            map.AddNewInArray(x, y, seaEntry);
                            continue;
                        }
                        const auto entry =
                            in.singleTexts ? JoinedCellEntry::StationSingles : JoinedCellEntry::Station;
                        for (const Wanted* station : stored)
                            map.AddNewInArray(x, y,
                                              entry(station->stationNo, studies.TxFieldGrid.At(station->slot, fx, fy),
                                                    studies.TxDelayGrid.At(station->slot, fx, fy), station->freqMHz,
                                                    station->polarization));
                    }
                }
            }
            i = end;
        }
        merged[k].store(1, std::memory_order_release);
    };
    // A few neighbouring bands per task: their fine rows share the cache lines of the grids'
    // columns, which one worker then reads once.
    constexpr std::size_t kBandsPerTask = 8;
    const int tasks = static_cast<int>((bands.size() + kBandsPerTask - 1) / kBandsPerTask);
    const auto mergeTask = [&](int task) {
        std::vector<const Wanted*> stored;
        const std::size_t first = static_cast<std::size_t>(task) * kBandsPerTask;
        for (std::size_t k = first; k < std::min(bands.size(), first + kBandsPerTask); ++k) mergeBand(k, stored);
    };

    // rowDone() after each block row, once every band up to the highest it feeds is merged.
    int nextRow = 0;
    std::size_t mergedPrefix = 0;
    const auto reportRows = [&](int, int) {
        if (!rowDone) return;
        while (mergedPrefix < bands.size() && merged[mergedPrefix].load(std::memory_order_acquire)) ++mergedPrefix;
        while (nextRow < rows && lastBandOfRow[static_cast<std::size_t>(nextRow)] < static_cast<int>(mergedPrefix)) {
            ++nextRow;
            rowDone();
        }
    };
    RunParallelRows(tasks, mergeTask, reportRows, {}, workers);
    for (; nextRow < rows; ++nextRow)
        if (rowDone) rowDone();
}

}  // namespace nebw
