/*
 * Checks that StoreProjectInJoinedMap, run on several workers, leaves the same joined map as a
 * one-thread reference walk. Project builds a small synthetic window whose field is a plain
 * formula; PlainStore goes over its blocks in order and merges point after point into the
 * reference map. AllTexts turns both maps into strings that keep the order of entries in a cell,
 * so results merged in another order show up as a mismatch. The walk leaves its results in the
 * project's study grids, so reference and tested run each start from a Project of their own.
 */
#include "multiproject/JoinedMapStore.h"

#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Arc seconds in a degree: positions are written here in degrees and stored in arc seconds.
constexpr double kS = 3600;

// A project: three stations on a 200-cell map around the Strait, a sea strip along the west
// edge, a field that gives exactly 0 on some corners (tried again at each use), one station
// beyond the study radius in the north-east.
struct Project {
    MapWindow map;
    StationSlots stations;
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
    CornerFieldFunction field;

    explicit Project(double centreLon, int step) {
        SetMapWindowGeometry(map, centreLon * kS, 38.2 * kS, 200000, 200);
        const double lons[] = {centreLon - 0.1, centreLon + 0.05, centreLon + 0.2};
        for (int t = 0; t < 3; ++t) {
            StationRecord& tx = stations.Slot(t);
            tx.TxLon = lons[t] * kS;
            tx.TxLat = (38.15 + 0.05 * t) * kS;
            // Station 2 lies about 17 km east of the centre, so its 8 km radius takes in only part
            // of the window, while the other two reach 40 km.
            tx.TxRadiusKm = t == 2 ? 8 : 40;
            tx.TxFreqMHz = t == 1 ? 98.5 : 223.936;
            tx.TxPolarization = static_cast<std::int16_t>(t);
        }
        stations.TxLast = 2;
        studies->StudyResolution = step;
        // Two fine points per cell make 400 columns for the 200 cells, and 406 leaves a margin.
        // Inland heights run from 0 to 6, so single land points are at 0 too, such as (40, 2).
        for (int c = 0; c < 406; ++c)
            for (int r = 0; r < 406; ++r)
                studies->FineHeightGrid.At(c, r) = c < 37 ? 0.0f : static_cast<float>((c + r) % 7);
        const MapWindow& m = map;
        // The lambda refers to this object's own map, so a Project must stay where it was built:
        // moved elsewhere, its field would still read the old map. It keeps no state between
        // calls, so a value can't depend on which worker asks first.
        field = [&m](ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int useTerrain) {
            const GridPoint g = GeoToPixel(m, lon, lat);
            const int column = static_cast<int>(std::lround(g.x));
            const int row = static_cast<int>(std::lround(g.y));
            FieldResult r;
            r.E = static_cast<float>(70 - 0.11 * column + 0.07 * row - 3 * slot);
            r.loss1 = useTerrain ? 0.25f * static_cast<float>((column * 13 + row * 7) % 9) : 0;
            r.loss2 = 0;
            // Taking the loss from the same float makes the difference exactly 0, not just close
            // to it. Column 10, row 13, slot 0 add up to 23 and are such a point.
            if ((column + row + slot) % 23 == 0) r.loss1 = r.E;  // net field exactly 0
            r.delay = static_cast<float>(0.9 * column + 1.3 * row + slot);
            return r;
        };
    }
    FieldCellContext Context() const { return {map, stations, field, studies->StudyResolution}; }
};

// The storing as the plain walk does it: block after block, Calcolo_fine, then the points.
void PlainStore(Project& p, const std::vector<int>& slots, int firstNo, const JoinedWindow& w, int gridSize,
                JoinedMap& out, bool singleTexts = false) {
    // Both makers take the same arguments, so one function pointer chosen here serves the whole
    // walk.
    const auto entry = singleTexts ? JoinedCellEntry::StationSingles : JoinedCellEntry::Station;
    const FieldCellContext cells = p.Context();
    const int s = cells.step;
    const int N = p.map.MapGridSize;
    // The order of blocks is part of the expected result: a new station goes to the end of a
    // cell's list, and of two equal fields the older entry stays.
    for (int pla = 0; pla <= N - 1; pla += s)
        for (int plo = 0; plo <= N - 1; plo += s) {
            const bool sea = SeaBlock(*p.studies, plo, pla, s);
            if (!sea)
                for (const int t : slots) Calcolo_fine(plo, pla, t, cells, *p.studies);
            // A block of s cells holds 2s by 2s fine points, 16 of them at step 2.
            for (int b = 0; b < 2 * s; ++b)
                for (int a = 0; a < 2 * s; ++a) {
                    const int fx = 2 * plo + a;
                    const int fy = 2 * pla + b;
                    // Dividing by 2.0 keeps the half cells: block 10 with a = 3 gives fine column
                    // 23, which is cell 11.5.
                    const ArcSecondPoint g = PixelToGeo(p.map, fx / 2.0, fy / 2.0);
                    int x = 0;
                    int y = 0;
                    // Points that fall outside the joined grid, or exactly on its border, are
                    // dropped.
                    if (!JoinedCellOf(CellFromLonLat(w, g.lon, g.lat), gridSize, x, y)) continue;
                    if (sea) {
                        // A sea point gets this one entry whatever the slots are, even when the
                        // list is empty.
                        out.AddNewInArray(x, y, JoinedCellEntry::FromText("0|-1|0|0|0"));
                        continue;
                    }
                    for (std::size_t n = 0; n < slots.size(); ++n) {
                        const int t = slots[n];
                        // The flag belongs to the whole block, so a station without it stores none
                        // of the block's points. Mind the index order: row before column here,
                        // column before row in the field and delay grids below.
                        if (!p.studies->TxCornerGrids.TxCornerDone.At(t, pla, plo)) continue;
                        const StationRecord& st = p.stations.Slot(t);
                        // Numbers follow the position in the list, not the slot: slots {0, 2} from
                        // number 4 become stations 4 and 5.
                        out.AddNewInArray(x, y,
                                          entry(firstNo + static_cast<int>(n), p.studies->TxFieldGrid.At(t, fx, fy),
                                                p.studies->TxDelayGrid.At(t, fx, fy), st.TxFreqMHz,
                                                st.TxPolarization));
                    }
                }
        }
}

// The joined map over the windows of projects centred at `lons`, at the projects' scale.
void SizeJoinedMapOver(const std::vector<double>& lons, JoinedWindow& w, int& gridSize, JoinedMap& map) {
    UnionExtent u;
    for (const double lon : lons) {
        // Built only for its window edges, on which the step has no bearing.
        Project p(lon, 2);
        u.Widen(p.map.MapWest, p.map.MapEast, p.map.MapSouth, p.map.MapNorth);
    }
    MapWindow scratch;
    // A failed ASSERT leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    ASSERT_TRUE(SizeJoinedMap(u, 200000, w, gridSize, map, scratch, nullptr, nullptr));
}

// Lists the filled cells column by column, with the entries in their stored order. Cell (3, 5)
// holding only the sea entry becomes "3,5:0|-1|0|0|0;".
std::vector<std::string> AllTexts(const JoinedMap& map) {
    std::vector<std::string> texts;
    for (int x = 0; x < map.Side(); ++x)
        for (int y = 0; y < map.Side(); ++y) {
            std::string cell;
            for (const std::string& t : map.CellTexts(x, y)) cell += t + ";";
            if (!cell.empty()) texts.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + cell);
        }
    return texts;
}

TEST(JoinedMapStore, AnyNumberOfWorkersStoresWhatThePlainWalkStores) {
    for (const int step : {1, 2}) {
        // Two overlapping projects into one joined map, the second's stations numbered on.
        JoinedWindow w;
        int gridSize = 0;
        JoinedMap reference;
        ASSERT_NO_FATAL_FAILURE(SizeJoinedMapOver({15.5, 15.8}, w, gridSize, reference));
        ASSERT_EQ(gridSize, 600);  // the union 3.3 times as wide as a window
        {
            Project a(15.5, step);
            Project b(15.8, step);
            PlainStore(a, {0, 1, 2}, 1, w, gridSize, reference);
            PlainStore(b, {0, 2}, 4, w, gridSize, reference);
        }
        const std::vector<std::string> expected = AllTexts(reference);
        // Keeps two nearly empty maps from passing as equal.
        ASSERT_GT(expected.size(), 1000u);
        for (const int workers : step == 1 ? std::vector<int>{8} : std::vector<int>{1, 8}) {
            JoinedMap joined;
            joined.Create(gridSize);
            // Built anew for each worker count, since corners computed by an earlier run would
            // change what is left to compute.
            Project a(15.5, step);
            Project b(15.8, step);
            // A plain int, so the count needs the callback to come from one thread at a time. It
            // is expected once per row of blocks: 200 times at step 1, 100 at step 2.
            int rows = 0;
            StoreProjectInJoinedMap({a.Context(), *a.studies, {0, 1, 2}, 1}, w, gridSize, joined, workers,
                                    [&] { ++rows; });
            // Must follow the first project's storing, as in the reference, for the entries of
            // shared cells to be listed in the same order.
            StoreProjectInJoinedMap({b.Context(), *b.studies, {0, 2}, 4}, w, gridSize, joined, workers);
            EXPECT_EQ(rows, 200 / step);
            EXPECT_EQ(AllTexts(joined), expected) << "step " << step << ", " << workers << " workers";
        }
    }
}

// The project's study before the storing, as the walk does it (every land block of the slots), then
// the corners of `cleared` blocks along the rows from the south-east dropped again.
void StudyThenDrop(Project& p, const std::vector<int>& slots, int cleared) {
    const FieldCellContext cells = p.Context();
    const int s = cells.step;
    const int N = p.map.MapGridSize;
    for (int pla = 0; pla <= N - 1; pla += s)
        for (int plo = 0; plo <= N - 1; plo += s)
            if (!SeaBlock(*p.studies, plo, pla, s))
                for (const int t : slots) Calcolo_fine(plo, pla, t, cells, *p.studies);
    for (int k = 0; k < cleared; ++k) {
        // Runs westwards from the last block of a row, then starts the next row. At step 2 a row
        // has 100 blocks, so 300 clears three whole rows; at step 1 it has 200, so 300 clears row
        // 0 and the eastern half of row 1.
        const int plo = N - s - (k % (N / s)) * s;
        const int pla = (k / (N / s)) * s;
        // Only the flag is cleared; the field and delay grids keep the values the study left in
        // them.
        for (const int t : slots) p.studies->TxCornerGrids.TxCornerDone.At(t, pla, plo) = 0;
    }
}

// After the project's study the storing only reads the corners, but for a few blocks whose corners
// are missing (filled in the walk's turn) or many (computed ahead on the workers): the joined map
// and the project's grids end as the plain walk leaves them from the same start.
TEST(JoinedMapStore, AfterTheStudyAllCoresStoreWhatThePlainWalkStores) {
    for (const int step : {1, 2})
        for (const int cleared : {0, 5, 300}) {
            JoinedWindow w;
            int gridSize = 0;
            JoinedMap reference;
            ASSERT_NO_FATAL_FAILURE(SizeJoinedMapOver({15.5}, w, gridSize, reference));
            Project plain(15.5, step);
            // The reference gets the same study and the same dropped corners, as the grids are
            // compared at the end too.
            StudyThenDrop(plain, {0, 1, 2}, cleared);
            PlainStore(plain, {0, 1, 2}, 1, w, gridSize, reference);
            const std::vector<std::string> expected = AllTexts(reference);
            ASSERT_GT(expected.size(), 1000u);

            JoinedMap joined;
            joined.Create(gridSize);
            Project p(15.5, step);
            StudyThenDrop(p, {0, 1, 2}, cleared);
            StoreProjectInJoinedMap({p.Context(), *p.studies, {0, 1, 2}, 1}, w, gridSize, joined, 8);
            EXPECT_EQ(AllTexts(joined), expected) << "step " << step << ", " << cleared << " blocks dropped";
            // Counting gives one failure message instead of up to 480,000, one for each of 3 x 400
            // x 400 points. Each corner flag is looked at from four fine points, so a single wrong
            // flag adds 4.
            int differing = 0;
            for (const int t : {0, 1, 2})
                for (int c = 0; c < 400; ++c)
                    for (int r = 0; r < 400; ++r)
                        if (p.studies->TxFieldGrid.At(t, c, r) != plain.studies->TxFieldGrid.At(t, c, r) ||
                            p.studies->TxDelayGrid.At(t, c, r) != plain.studies->TxDelayGrid.At(t, c, r) ||
                            p.studies->TxCornerGrids.TxCornerDone.At(t, c / 2, r / 2) !=
                                plain.studies->TxCornerGrids.TxCornerDone.At(t, c / 2, r / 2))
                            ++differing;
            EXPECT_EQ(differing, 0) << "step " << step << ", " << cleared << " blocks dropped";
        }
}

TEST(JoinedMapStore, AllCoresStoreTheStationTableRunsSinglesAsThePlainWalk) {
    JoinedWindow w;
    int gridSize = 0;
    JoinedMap reference;
    ASSERT_NO_FATAL_FAILURE(SizeJoinedMapOver({15.5}, w, gridSize, reference));
    ASSERT_GT(gridSize, 0);
    {
        Project a(15.5, 2);
        // The first number, 3, has to match the one given to the tested run below, because it is
        // part of every station's text.
        PlainStore(a, {0, 1, 2}, 3, w, gridSize, reference, true);
    }
    const std::vector<std::string> expected = AllTexts(reference);
    ASSERT_GT(expected.size(), 1000u);
    JoinedMap joined;
    joined.Create(gridSize);
    Project a(15.5, 2);
    JoinedStoreInput in{a.Context(), *a.studies, {0, 1, 2}, 3};
    in.singleTexts = true;
    StoreProjectInJoinedMap(in, w, gridSize, joined, 8);
    EXPECT_EQ(AllTexts(joined), expected);
}

TEST(JoinedMapStore, SeaBlocksStoreTheSeaEntryAndUnwantedStationsNothing) {
    Project p(15.5, 2);
    JoinedWindow w;
    int gridSize = 0;
    JoinedMap joined;
    UnionExtent u;
    u.Widen(p.map.MapWest, p.map.MapEast, p.map.MapSouth, p.map.MapNorth);
    MapWindow scratch;
    ASSERT_TRUE(SizeJoinedMap(u, 200000, w, gridSize, joined, scratch, nullptr, nullptr));
    ASSERT_EQ(gridSize, 400);
    // With no slots wanted, land blocks have nothing to store, but sea blocks still write their
    // entry.
    StoreProjectInJoinedMap({p.Context(), *p.studies, {}, 1}, w, gridSize, joined, 4);
    // Only the sea strip (fine columns below 37: the blocks up to cell 16) holds entries.
    int filled = 0;
    for (int x = 0; x < joined.Side(); ++x)
        for (int y = 0; y < joined.Side(); ++y) {
            const auto cell = joined.Cell(x, y);
            if (cell.empty()) continue;
            ++filled;
            // The last sea block ends at fine column 35, and joined cells are about as wide as
            // fine points here, so 40 leaves a little room.
            EXPECT_LT(x, 40);
            // Several points can fall into one cell, but entries merge by station number, so the
            // sea's station 0 stays single.
            ASSERT_EQ(cell.size(), 1u);
            EXPECT_EQ(cell[0].Text(), "0|-1|0|0|0");
        }
    EXPECT_GT(filled, 0);
    // Fine point (300, 300) is cell (150, 150), on land, where the formula gives station 0 about
    // 64 before losses; a 0 therefore shows that the field was left alone.
    EXPECT_EQ(p.studies->TxFieldGrid.At(0, 300, 300), 0.0f);  // nothing computed
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
