#include "multiproject/JoinedMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using Texts = std::vector<std::string>;

TEST(JoinedMap, MergesEntriesOfOneCellByStationKeepingTheStrongerField) {
    struct Step {
        const char* add;
        Texts after;
    };
    const std::vector<Step> steps = {
        {"3|55.2|12|98.5|1", {"3|55.2|12|98.5|1"}},
        {"3|61.0|10|98.5|1", {"3|61.0|10|98.5|1"}},  // stronger: replaced in place
        {"3|55.2|14|98.5|1", {"3|61.0|10|98.5|1"}},  // weaker: nothing changes
        {"3|61.0|99|98.5|1", {"3|61.0|10|98.5|1"}},  // equal: the older entry stays
        {"4|40.0|9|98.5|1", {"3|61.0|10|98.5|1", "4|40.0|9|98.5|1"}},
        {"0|-1|0|0|0", {"3|61.0|10|98.5|1", "4|40.0|9|98.5|1", "0|-1|0|0|0"}},
        {"0|-1|0|0|0", {"3|61.0|10|98.5|1", "4|40.0|9|98.5|1", "0|-1|0|0|0"}},
        {"4|40.1|7|98.5|1", {"3|61.0|10|98.5|1", "4|40.1|7|98.5|1", "0|-1|0|0|0"}},
    };
    JoinedMap map;
    map.Create(800);
    ASSERT_EQ(map.Side(), 801);
    for (const Step& step : steps) {
        map.AddNewInArray(12, 800, JoinedCellEntry::FromText(step.add));
        EXPECT_EQ(map.CellTexts(12, 800), step.after) << "after adding " << step.add;
    }
    EXPECT_EQ(map.FilledCells(), 1u);
    EXPECT_TRUE(map.Cell(800, 12).empty());

    // The sea entry twice in a cell of its own stays once.
    map.AddNewInArray(0, 0, JoinedCellEntry::SeaEntry());
    map.AddNewInArray(0, 0, JoinedCellEntry::SeaEntry());
    EXPECT_EQ(map.CellTexts(0, 0), Texts{"0|-1|0|0|0"});

    // A new run starts from an empty grid.
    map.Create(200);
    EXPECT_EQ(map.FilledCells(), 0u);
    EXPECT_TRUE(map.Cell(12, 800).empty());
}

// The merge rule kept plainly, one list per cell: what the grid must hold whatever the order in
// which its cells fill up.
struct PlainCells {
    std::map<std::pair<int, int>, std::vector<JoinedCellEntry>> cells;
    void Add(int x, int y, const JoinedCellEntry& vl) {
        std::vector<JoinedCellEntry>& list = cells[{x, y}];
        for (JoinedCellEntry& e : list)
            if (e.StationNo == vl.StationNo) {
                if (e.Field() < vl.Field()) e = vl;
                return;
            }
        list.push_back(vl);
    }
};

std::vector<std::string> AllTexts(const JoinedMap& map) {
    std::vector<std::string> texts;
    for (int y = 0; y < map.Side(); ++y)
        for (int x = 0; x < map.Side(); ++x)
            for (const JoinedCellEntry& e : map.Cell(x, y))
                texts.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + e.Text());
    return texts;
}

std::vector<std::string> AllTexts(const PlainCells& plain) {
    std::vector<std::pair<std::pair<int, int>, std::string>> keyed;
    for (const auto& [at, list] : plain.cells)
        for (const JoinedCellEntry& e : list) keyed.push_back({{at.second, at.first}, e.Text()});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (const auto& [yx, text] : keyed)
        texts.push_back(std::to_string(yx.second) + "," + std::to_string(yx.first) + ":" + text);
    return texts;
}

TEST(JoinedMap, CellsFilledInAnyInterleavingHoldTheirOwnLists) {
    // Many cells of a few rows growing by turns, so that their lists outgrow their room while
    // others are placed after them; stations coming back weaker and stronger. Then the same rows
    // filled on threads of their own, a row to a thread.
    constexpr int kRows = 6;
    const auto entryOf = [](int k) {
        const int station = 1 + (k * 7) % 23;
        return JoinedCellEntry::Station(station, static_cast<float>((k * 37) % 90) + 0.25f, static_cast<float>(k % 50),
                                        87.5 + station, station % 3);
    };
    const auto cellOf = [](int k, int row) { return std::pair{(k * 13) % 97 + (k % 3) * 100, 10 + row * 40}; };
    PlainCells plain;
    JoinedMap map;
    map.Create(400);
    for (int k = 0; k < 6000; ++k)
        for (int row = 0; row < kRows; ++row) {
            const auto [x, y] = cellOf(k + row, row);
            plain.Add(x, y, entryOf(k * kRows + row));
            map.AddNewInArray(x, y, entryOf(k * kRows + row));
        }
    const std::vector<std::string> expected = AllTexts(plain);
    ASSERT_GT(expected.size(), 2000u);
    EXPECT_EQ(AllTexts(map), expected);
    EXPECT_EQ(map.FilledCells(), plain.cells.size());

    map.Create(400);
    EXPECT_EQ(map.FilledCells(), 0u);
    EXPECT_TRUE(AllTexts(map).empty());
    std::vector<std::thread> threads;
    for (int row = 0; row < kRows; ++row)
        threads.emplace_back([&map, &cellOf, &entryOf, row] {
            for (int k = 0; k < 6000; ++k) {
                const auto [x, y] = cellOf(k + row, row);
                map.AddNewInArray(x, y, entryOf(k * kRows + row));
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(AllTexts(map), expected);
    EXPECT_THROW(map.AddNewInArray(401, 3, entryOf(1)), std::out_of_range);
    EXPECT_THROW(map.AddNewInArray(3, -1, entryOf(1)), std::out_of_range);
}

// A cell meets stations in every order a run can bring them: numbered upwards as a run numbers
// them, each coming back weaker and stronger (its own entry the last listed, or not), downwards,
// and with the sea entry (station 0) between them; and a cell's list of many stations. Each
// arrival order leaves what the plain rule leaves.
TEST(JoinedMap, StationsInAnyArrivalOrderMergeAsThePlainRuleDoes) {
    const auto station = [](int no, double field) {
        return JoinedCellEntry::StationSingles(no, static_cast<float>(field), static_cast<float>(no % 7), 90.0 + no, no % 3);
    };
    const struct {
        const char* name;
        std::vector<JoinedCellEntry> arrivals;
    } orders[] = {
        {"upwards, each back at once",
         {station(1, 40), station(1, 45), station(1, 41), station(2, 30), station(2, 30), station(3, 55), station(3, 60)}},
        {"upwards, back after later ones",
         {station(1, 40), station(2, 30), station(3, 50), station(1, 44), station(2, 29), station(3, 51), station(1, 43)}},
        {"downwards", {station(9, 10), station(7, 20), station(5, 30), station(9, 11), station(7, 19), station(2, 5)}},
        {"sea between stations",
         {JoinedCellEntry::SeaEntry(), station(4, 20), JoinedCellEntry::SeaEntry(), station(6, 25), station(4, 0),
          JoinedCellEntry::SeaEntry(), station(6, 26)}},
        {"a station after the sea", {station(3, 20), JoinedCellEntry::SeaEntry(), station(3, 25), station(8, 1)}},
        {"negative fields kept at 0", {station(2, -1), station(2, 3), station(1, -5), station(1, 0)}},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        PlainCells plain;
        JoinedMap map;
        map.Create(10);
        for (const JoinedCellEntry& e : order.arrivals) {
            plain.Add(5, 5, e);
            map.AddNewInArray(5, 5, e);
            EXPECT_EQ(AllTexts(map), AllTexts(plain)) << "after " << e.Text();
        }
    }
    // Many stations over one cell, each storing several points there in turn, as a register run
    // stores plant after plant.
    PlainCells plain;
    JoinedMap map;
    map.Create(10);
    for (int no = 1; no <= 300; ++no)
        for (int point = 0; point < 4; ++point) {
            const JoinedCellEntry e = station(no, (no * 13 + point * 7) % 50);
            plain.Add(3, 4, e);
            map.AddNewInArray(3, 4, e);
        }
    EXPECT_EQ(map.Cell(3, 4).size(), 300u);
    EXPECT_EQ(AllTexts(map), AllTexts(plain));
}

TEST(JoinedMap, EntriesKeepTheNumbersTheirTextsReadBackAs) {
    struct Case {
        JoinedCellEntry entry;
        const char* text;
    };
    const std::vector<Case> cases = {
        {JoinedCellEntry::Station(3, 55.2f, 12.9f, 98.5, 1), "3|55.2|12|98.5|1"},
        {JoinedCellEntry::Station(7, -3.0f, 0.0f, 100, 0), "7|0.0|0|100|0"},        // negative field stored 0
        {JoinedCellEntry::Station(8, 60.25f, 3.0f, 223.936, 2), "8|60.3|3|223.936|2"},  // "#0.0" rounds half up
        {JoinedCellEntry::Station(9, 0.04f, 1.0f, 87.6, 0), "9|0.0|1|87.6|0"},
        {JoinedCellEntry::SeaEntry(), "0|-1|0|0|0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry.Text(), c.text);
        EXPECT_EQ(JoinedCellEntry::FromText(c.text).Text(), c.text);
    }
    EXPECT_LE(sizeof(JoinedCellEntry), 24u);
}

TEST(JoinedMap, GridSideFollowsTheUnionAgainstTheLargestWindow) {
    // Scale 1,000,000 is a 200 km window.
    struct Case {
        double unionKm;
        int side;
    };
    for (const Case c : {Case{400, 800}, Case{500, 1000}, Case{1000, 1200}, Case{200, 400}, Case{300, 600}})
        EXPECT_EQ(JoinedGridSide(JoinedScaleOf(c.unionKm * 1000), 1000000), c.side) << c.unionKm << " km";
    EXPECT_EQ(JoinedScaleOf(400000), 2000000);
}

TEST(JoinedMap, RefusesAUnionWiderThan2000Km) {
    // A union along the equator: its southern edge measures the extent.
    const auto extentOf = [](double metres) {
        UnionExtent u;
        const double lonPerMetre = 3600.0 / 111319.49079327357;  // near enough on the equator
        u.Widen(0, metres * lonPerMetre, 0, 1);
        return u;
    };
    // Find the east edge that gives exactly 2,000,000 m by bisection on the geodesic.
    double lo = 0;
    double hi = 80000;
    for (int k = 0; k < 200; ++k) {
        const double mid = (lo + hi) / 2;
        UnionExtent u;
        u.Widen(0, mid, 0, 1);
        (UnionExtentMetres(u) <= 2000000 ? lo : hi) = mid;
    }
    UnionExtent exact;
    exact.Widen(0, lo, 0, 1);
    ASSERT_NEAR(UnionExtentMetres(exact), 2000000, 1e-3);
    ASSERT_LE(UnionExtentMetres(exact), 2000000);

    JoinedWindow window;
    int gridSize = 0;
    JoinedMap map;
    MapWindow mainMap;
    EXPECT_TRUE(SizeJoinedMap(exact, 2000000, window, gridSize, map, mainMap, nullptr, nullptr));
    EXPECT_LE(window.JoinedScale, kJoinedScaleLimit);
    EXPECT_EQ(gridSize, 1200);  // ten times the largest window: the cap
    EXPECT_EQ(map.Side(), 1201);
    EXPECT_DOUBLE_EQ(window.JoinedCellSize, mainMap.MapMetresPerPixel);

    // A metre more is refused and changes nothing.
    map.AddNewInArray(5, 5, JoinedCellEntry::SeaEntry());
    const UnionExtent wider = extentOf(2000001.5);
    EXPECT_GT(UnionExtentMetres(wider), 2000001);
    JoinedWindow before = window;
    EXPECT_FALSE(SizeJoinedMap(wider, 2000000, window, gridSize, map, mainMap, nullptr, nullptr));
    EXPECT_EQ(window.JoinedScale, before.JoinedScale);
    EXPECT_EQ(gridSize, 1200);
    EXPECT_EQ(map.FilledCells(), 1u);
    EXPECT_STREQ(kMapTooBigMessage, "Map too big. Check selected files...");
}

TEST(JoinedMap, PointsGoToTheCellsOfTheirIntegerPartsStrictlyInside) {
    struct Case {
        double x, y;
        bool stored;
        int cx, cy;
    };
    const std::vector<Case> cases = {
        {0.0, 5.0, false, 0, 0},    {0.4, 5.0, true, 0, 5},      {5.0, 800.0, false, 0, 0},
        {799.9, 799.9, true, 799, 799}, {-0.1, 3.0, false, 0, 0}, {3.0, 0.0, false, 0, 0},
    };
    for (const Case& c : cases) {
        int x = -1;
        int y = -1;
        EXPECT_EQ(JoinedCellOf({c.x, c.y}, 800, x, y), c.stored) << c.x << "," << c.y;
        if (c.stored) {
            EXPECT_EQ(x, c.cx);
            EXPECT_EQ(y, c.cy);
        }
    }
}

TEST(JoinedMap, CellsCountFromTheJoinedWindowsSouthWestCorner) {
    UnionExtent u;
    u.Widen(54000, 57600, 136800, 140400);  // 15..16 E, 38..39 N
    JoinedWindow window;
    int gridSize = 0;
    JoinedMap map;
    MapWindow mainMap;
    ASSERT_TRUE(SizeJoinedMap(u, 200000, window, gridSize, map, mainMap, nullptr, nullptr));
    EXPECT_EQ(gridSize, 1000);  // 111 km north-south, 2 x 555,000 / 200,000 = 5.55
    EXPECT_DOUBLE_EQ(window.JoinedCentreLon, 55800);
    EXPECT_DOUBLE_EQ(window.JoinedCentreLat, 138600);
    const GridPoint centre = CellFromLonLat(window, window.JoinedCentreLon, window.JoinedCentreLat);
    EXPECT_NEAR(centre.x, gridSize / 2.0, 1e-6);
    const GridPoint sw = CellFromLonLat(window, mainMap.MapWest, mainMap.MapSouth);
    EXPECT_NEAR(sw.x, 0, 1e-6);
    EXPECT_NEAR(sw.y, 0, 1e-6);
    const GridPoint ne = CellFromLonLat(window, mainMap.MapEast, mainMap.MapNorth);
    EXPECT_NEAR(ne.x, gridSize, 1e-6);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
