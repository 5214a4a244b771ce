#include "radiolink/PathFinder.h"

#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "core/TileFixture.h"
#include "stations/SiteFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

// The lines as the site file's reader takes them from a file of CR LF lines.
TableRead Sites(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return ReadTableBytes(Utf8ToCp1252(text), SiteFileLayout(), "site.sit");
}

using Cells = std::array<std::string, kPathFinderColumns>;

TEST(PathFinderRules, ReachLossAndCellTexts) {
    EXPECT_FALSE(PathFinderWithinReach(300000.0f));
    EXPECT_TRUE(PathFinderWithinReach(299999.0f));
    EXPECT_FALSE(PathFinderClearPath(6.0f));
    EXPECT_TRUE(PathFinderClearPath(5.9f));
    EXPECT_TRUE(PathFinderClearPath(0.0f));

    PathFinderRow row;
    row.SiteName = "  MONTALTO ";
    row.LonText = "E 015\u00B055'00.0''";
    row.LatText = "N 38\u00B009'36.0'' ";
    row.Distance = 12345;
    row.Azimuth = 45;
    row.Depression = 1.04f;
    const Cells cells = PathFinderCells(row);
    EXPECT_EQ(cells, (Cells{"MONTALTO", row.LonText, row.LatText, "12.3", "45.0", "1.0"}));
    EXPECT_EQ(PathFinderHeader(),
              (Cells{"Site Name", "Long (\u00B0)", "Latit (\u00B0)", "Dist.(Km)", "Azm.(\u00B0)", "Znt.(\u00B0)"}));
}

TEST(PathFinderRules, SortsAreStableAndCompareNumbersAsNumbers) {
    std::vector<Cells> rows = {
        {"b", "1", "", "10.2", "", ""},
        {"A", "2", "", "9.5", "", ""},
        {"a", "3", "", "1 234.5", "", ""},
        {"A", "4", "", "9.5", "", ""},
    };
    SortPathFinderRows(rows, 3);  // 9.5 before 10.2, as numbers; equal distances keep their order
    std::vector<std::string> order;
    for (const Cells& r : rows) order.push_back(r[1]);
    EXPECT_EQ(order, (std::vector<std::string>{"2", "4", "1", "3"}));

    SortPathFinderRows(rows, 0);  // names as texts, equal names in their previous order
    order.clear();
    for (const Cells& r : rows) order.push_back(r[1]);
    EXPECT_EQ(order, (std::vector<std::string>{"2", "4", "3", "1"}));
    const std::vector<Cells> once = rows;
    SortPathFinderRows(rows, 0);  // a second click on the same header changes nothing
    EXPECT_EQ(rows, once);

    // A text among numbers compares as text.
    std::vector<Cells> mixed = {{"x", "", "", "9", "", ""}, {"y", "", "", "10", "", ""}, {"z", "", "", "n/a", "", ""}};
    SortPathFinderRows(mixed, 3);
    EXPECT_EQ(mixed[0][0], "x");
    EXPECT_EQ(mixed[1][0], "y");
}

// Flat land at 100 m around 45.5 N 9.5 E with a 1000 m ridge from 3 to 3.5 km north of it.
class PathFinderScanTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    TileCache tiles{folder.Path() + "/geo"};
    ScriptedInteraction ui;
    PathFinderScanInput input{45.5 * kS, 9.5 * kS, 25, 10370};

    PathFinderScanTest() {
        folder.Write("geo/E009N45.dem", test::TileBytes([](int row, int column) {
                         return row >= 330 && row <= 335 && column >= 280 && column <= 320 ? 1000 : 100;
                     }));
    }
    static std::string Line(const std::string& name, const std::string& lon, const std::string& lat) {
        return name + "\t" + lon + "\t" + lat + "\t100.0\t0";
    }
};

TEST_F(PathFinderScanTest, ListsTheReachableSitesInFileOrderWithTheirTexts) {
    const std::vector<std::string> lines = {
        Line("ORIGIN", FormatCoord(9.5 * kS, 0), FormatCoord(45.5 * kS, 1)),  // the origin itself
        "damaged\tline\tonly",
        Line("SOUTH", "E 09\u00B030'00.0''", "N 45\u00B027'00.0''"),
        Line("NEAR", "E 09\u00B030'00.1''", "N 45\u00B030'00.0''"),  // a tenth of a second away
        Line("BLOCKED", "E 09\u00B030'00.0''", "N 45\u00B033'36.0''"),  // behind the ridge
        Line("  EAST ", " e 09\u00B033'36.0'' ", "N 45\u00B030'00.0'' "),
        "",
    };
    std::vector<PathFinderRow> rows;
    PathFinderScanHooks hooks;
    hooks.row = [&](const PathFinderRow& row) { rows.push_back(row); };
    const TableRead sites = Sites(lines);
    // The short line is the reader's to leave out and count; the scan never sees it.
    EXPECT_EQ(sites.damaged.count, 1);
    EXPECT_EQ(sites.damaged.first, 2);
    EXPECT_EQ(ScanPathFinderSites(input, sites, tiles, ui, hooks), PathFinderScanEnd::Complete);

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].SiteName, "SOUTH");
    EXPECT_EQ(rows[1].SiteName, "NEAR");
    EXPECT_EQ(rows[2].SiteName, "  EAST ");
    EXPECT_EQ(PathFinderCells(rows[1])[3], "0.0");
    const Cells east = PathFinderCells(rows[2]);
    EXPECT_EQ(east[0], "EAST");
    EXPECT_EQ(east[1], "E 09\u00B033'36.0''");   // trimmed, in capitals
    EXPECT_EQ(east[2], "N 45\u00B030'00.0'' ");  // as stored
    EXPECT_EQ(east[4], "90.0");
    EXPECT_NEAR(rows[2].Distance, 4680, 30);
    EXPECT_EQ(rows[0].Azimuth, 180);
    EXPECT_NEAR(rows[0].Distance, 5559, 30);

    // Every site begun shows its share; a yield after each site and after each row.
    EXPECT_EQ(ui.progress, (std::vector<double>{0, 1.0 / 4, 2.0 / 4, 3.0 / 4, 1}));
    EXPECT_EQ(ui.yields, 5 + 3);
}

TEST_F(PathFinderScanTest, StopEndsTheScanBeforeTheNextLineAndOneLineReachesFullProgress) {
    const std::vector<std::string> lines = {
        Line("SOUTH", "E 09\u00B030'00.0''", "N 45\u00B027'00.0''"),
        Line("EAST", "E 09\u00B033'36.0''", "N 45\u00B030'00.0''"),
    };
    bool stop = false;
    int rows = 0;
    PathFinderScanHooks hooks;
    hooks.row = [&](const PathFinderRow&) { ++rows; };
    hooks.stop = &stop;
    ui.onYield = [&] { stop = true; };  // Exit pressed while the first line yields
    EXPECT_EQ(ScanPathFinderSites(input, Sites(lines), tiles, ui, hooks), PathFinderScanEnd::Stopped);
    EXPECT_EQ(rows, 1);  // the line in progress ends, the next is not begun
    EXPECT_EQ(ui.progress, (std::vector<double>{0}));

    ScriptedInteraction once;
    std::vector<double> bar;
    PathFinderScanHooks one;
    one.progress = [&](double f) { bar.push_back(f); };
    EXPECT_EQ(ScanPathFinderSites(input, Sites({lines[0]}), tiles, once, one), PathFinderScanEnd::Complete);
    EXPECT_EQ(bar, (std::vector<double>{1}));
    EXPECT_EQ(once.progress, (std::vector<double>{1}));
}

TEST_F(PathFinderScanTest, DamagedPositionsAreLeftOutAndCounted) {
    // Each case: a line's longitude and latitude texts; whether the site is listed, and whether it
    // is left out: by the site file's reader (no coordinates), or by the scan (a position that its
    // stricter reading refuses, or off the globe). Everything else is passed over as too far.
    struct Case {
        const char* lon;
        const char* lat;
        bool listed;
        bool leftOut;
    } cases[] = {
        {"E 09\u00B033'36.0''", "N 45\u00B030'00.0''", true, false},  // a good site, 4.7 km east
        {"E 15444444444444444444444\u00B000'00.0''", "N 45\u00B030'00.0''", false, true},
        {"W 15444444444444444444444\u00B000'00.0''", "N 45\u00B030'00.0''", false, true},
        {"E 09\u00B033'36.0''", "N 91\u00B000'00.0''", false, true},
        {"E 09\u00B033'36.0''", "S 90\u00B000'00.1''", false, true},
        {"E 180\u00B000'00.1''", "N 45\u00B030'00.0''", false, true},
        {"E 09\u00B033'1e30''", "N 45\u00B030'00.0''", false, true},         // seconds beyond the globe
        {"E 180\u00B000'00.0''", "S 90\u00B000'00.0''", false, false},       // the globe's edges: far
        {"E 1e999\u00B000'00.0''", "N 45\u00B030'00.0''", false, true},     // no number
        {"E 09\u00B099999'00.0''", "N 45\u00B030'00.0''", false, true},     // minutes too many
        {"E 09\u00B033'36.0", "N 45\u00B030'00.0''", false, true},          // unfinished
        {"E abc", "N 45\u00B030'00.0''", false, true},                       // no coordinate at all
        {"E 09\u00B033'36.0''", "N xyz", false, true},
        {"E 09\u00B033'36.0''", "N 1e999", false, true},
        {"E 09\u00B033'36.0''", "N 4x\u00B030'00.0''", false, true},       // letters in the degrees
        {"E 09\u00B033'36.0''", "N 45\u00B030.5'00.0''", false, true},      // minutes not whole
        {"N 09\u00B033'36.0''", "E 45\u00B030'00.0''", false, true},        // the letters swapped
        {"", "", false, true},
        {"e 09\u00B033'36.0''", "n 45\u00B030'00.0''", true, false},        // small letters read
        {"E 09\u00B033'36.0''", "N 45\u00B030'00.0''\x01", false, true},  // a stray byte after it
        {"E 09\u00B033'36.0''", "N 45\u00B030'00.0''  ", true, false},     // blanks after it
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lon << " " << c.lat);
        int listed = 0;
        std::vector<std::size_t> leftOut;
        PathFinderScanHooks hooks;
        hooks.row = [&](const PathFinderRow&) { ++listed; };
        hooks.leftOut = [&](std::size_t line) { leftOut.push_back(line); };
        ScriptedInteraction lineUi;
        const std::vector<std::string> lines = {"damaged", Line("SITE" + std::to_string(row++), c.lon, c.lat)};
        const TableRead sites = Sites(lines);
        EXPECT_EQ(ScanPathFinderSites(input, sites, tiles, lineUi, hooks), PathFinderScanEnd::Complete);
        EXPECT_EQ(listed, c.listed ? 1 : 0);
        // The first line is short: the reader leaves it out, whatever the site line holds.
        EXPECT_EQ(sites.damaged.first, 1);
        const int readerLeftOut = sites.damaged.count - 1;
        EXPECT_EQ(readerLeftOut + static_cast<int>(leftOut.size()), c.leftOut ? 1 : 0);
        if (!leftOut.empty()) {
            EXPECT_EQ(leftOut, std::vector<std::size_t>{2});
        }
        // A site the scan leaves out yields as any other.
        EXPECT_EQ(lineUi.yields, static_cast<int>(sites.records.size()) + listed);
    }
    EXPECT_EQ(PathFinderLeftOutNote(0), "");
    EXPECT_EQ(PathFinderLeftOutNote(1), "1 site left out: damaged line, position unreadable or off the globe");
    EXPECT_EQ(PathFinderLeftOutNote(3), "3 sites left out: damaged line, position unreadable or off the globe");
}

TEST(PathFinderScanRegression, DamagedSiteFileEndsWithItsUnreadableSitesCounted) {
    // The file a fuzz run left: the scan from DINNAMMARE (E 15 27'42" N 38 09'30", 35 m, 7000 MHz)
    // never ended. Line 4 reads 1.5e70 degrees east, which the geodesy put 277 km away, within
    // reach, and the terrain walk toward it overflowed. None of lines 0, 1, 3 and 4 holds
    // coordinates (letters and stray bytes between the marks): each is left out and counted, none
    // is studied at the leading digits of its parts or at 0/0; lines 2 and 5 have one field.
    test::TempFolder folder;
    folder.Write("geo/E015N38.dem", test::FlatTileBytes(50));
    TileCache tiles(folder.Path() + "/geo");
    ScriptedInteraction ui;
    // The site file's reader cuts this file at its lone CRs and LFs too, which leaves no line of five
    // fields that read as coordinates: the file is refused, naming it, and the scan over what the
    // reader gave ends at once.
    const std::string bytes =
        ReadFileBytes(std::string(NEBW_SOURCE_DIR) + "/fuzz/regressions/path_finder_sites/pathfinder-site-file-hang")
            .value_or("");
    ASSERT_FALSE(bytes.empty());
    const TableRead sites = ReadTableBytes(bytes, SiteFileLayout(), "hang.sit");
    EXPECT_TRUE(sites.Refused());
    EXPECT_NE(sites.refusal.find("hang.sit"), std::string::npos);
    const PathFinderScanInput input{(38 * 3600) + (9 * 60) + 30, (15 * 3600) + (27 * 60) + 42, 35, 7000};
    int listed = 0;
    PathFinderScanHooks hooks;
    hooks.row = [&](const PathFinderRow&) { ++listed; };
    EXPECT_EQ(ScanPathFinderSites(input, sites, tiles, ui, hooks), PathFinderScanEnd::Complete);
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(ui.yields, 0);
}

// Each site is looked at from 10 m above its ground: the zenith column is the angle from the
// origin's antenna down to that point, plus 3.28e-6 degrees per metre.
TEST(PathFinderScan, SitesAreSeenFromTenMetresAboveTheirGround) {
    test::TempFolder folder;
    folder.Write("geo/E009N45.dem", test::FlatTileBytes(100));
    TileCache tiles(folder.Path() + "/geo");
    ScriptedInteraction ui;
    std::vector<PathFinderRow> rows;
    PathFinderScanHooks hooks;
    hooks.row = [&](const PathFinderRow& row) { rows.push_back(row); };
    const PathFinderScanInput input{45.5 * kS, 9.5 * kS, 25, 10370};
    ScanPathFinderSites(input, Sites({"SOUTH\tE 09\u00B030'00.0''\tN 45\u00B027'00.0''\t100.0\t0"}), tiles, ui, hooks);
    ASSERT_EQ(rows.size(), 1u);
    const double d = rows[0].Distance;
    ASSERT_NEAR(d, 5559, 30);
    EXPECT_NEAR(rows[0].Depression, std::atan((125.0 - 110.0) / d) * 180 / 3.14159265358979 + d * 3.28e-6, 1e-4);
}

// The walk samples the terrain every 3 arc-seconds: a one-sample spike that only a walk of that
// step meets at its top blocks the site; beside the spike the same site is listed.
TEST(PathFinderScan, TheWalkMeetsEveryThreeArcSecondSample) {
    test::TempFolder folder;
    // Flat at 100 m; a 125 m spike one tile row wide (row 325, 6 arc-seconds a row) under the
    // meridian 9.5 E only. From 3 arc-seconds north of row 300 the walk stands on a tile row every
    // second step, on row 325 at its 49th; walks of 6 or 10 seconds meet it only half-way up.
    folder.Write("geo/E009N45.dem", test::TileBytes([](int r, int c) { return r == 325 && c >= 295 && c <= 305 ? 125 : 100; }));
    TileCache tiles(folder.Path() + "/geo");
    ScriptedInteraction ui;
    std::vector<std::string> listed;
    PathFinderScanHooks hooks;
    hooks.row = [&](const PathFinderRow& row) { listed.push_back(row.SiteName); };
    const double lat0 = 45.5 * kS + 3;
    const PathFinderScanInput input{lat0, 9.5 * kS, 25, 10370};
    const std::string north = FormatCoord(lat0 + 324, 1);
    ScanPathFinderSites(input,
                        Sites({"BEHIND\t" + FormatCoord(9.5 * kS, 0) + "\t" + north + "\t100.0\t0",
                               "BESIDE\t" + FormatCoord(9.5 * kS + 300, 0) + "\t" + north + "\t100.0\t0"}),
                        tiles, ui, hooks);
    EXPECT_EQ(listed, std::vector<std::string>{"BESIDE"});
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
