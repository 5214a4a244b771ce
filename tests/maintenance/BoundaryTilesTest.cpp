// Boundary line tiles from KML coordinate blocks.

#include "maintenance/BoundaryTiles.h"

#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace nebw::NEBW_UNIT {
namespace {

std::string Tile(const test::TempFolder& folder, const std::string& name) {
    return ReadFileBytes(folder.File(name)).value_or("<missing>");
}

std::set<std::string> Files(const test::TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(BoundaryTileValue, SevenDecimalsWithoutLeadingZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, ".5000000"},      {-0.25, "-.2500000"},        {12, "12.0000000"},
        {0, ".0000000"},        {8.99999996, "9.0000000"},   {15.55602, "15.5560200"},
        {-0.3, "-.3000000"},    {38.12345675, "38.1234568"}, {-179.99999999, "-180.0000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(BoundaryTileValue(c.value), c.text) << c.value;
}

TEST(BoundaryTileName, TileOfTheWrittenFirstPoint) {
    EXPECT_EQ(BoundaryTileName("6.5200000", "45.9000000"), "E006N45");
    EXPECT_EQ(BoundaryTileName("-.3000000", "43.2000000"), "W001N43");
    EXPECT_EQ(BoundaryTileName("9.0000000", "45.0000000"), "E009N45");
    EXPECT_EQ(BoundaryTileName("-74.5000000", "-12.5000000"), "W075S13");
}

TEST(ConvertKmlBoundaryTiles, SegmentsOfEachLineFiledUnderTheirFirstPoint) {
    test::TempFolder folder;
    const std::string source =
        "<kml><Placemark><name>a</name>"
        "<coordinates>8.5,45.5,120 8.99999996,45.25,0 9.5,45.75,3</coordinates></Placemark>"
        "<Placemark><coordinates>10.2,45.1</coordinates></Placemark>"  // one point: nothing
        "<Placemark><coordinates>-0.3,43.2 0.4,43.3</coordinates></Placemark></kml>";
    std::vector<int> remaining;
    EXPECT_EQ(ConvertKmlBoundaryTiles(source, folder.Path(), ".ad4", [&](int n) { remaining.push_back(n); }), 3);
    EXPECT_EQ(remaining, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(Files(folder), (std::set<std::string>{"E008N45.ad4", "E009N45.ad4", "W001N43.ad4"}));
    // Heights dropped; the segment from 8.99999996 starts at 9.0000000 and goes to E009.
    EXPECT_EQ(Tile(folder, "E008N45.ad4"), "8.5000000\t45.5000000\t9.0000000\t45.2500000\r\n");
    EXPECT_EQ(Tile(folder, "E009N45.ad4"), "9.0000000\t45.2500000\t9.5000000\t45.7500000\r\n");
    // Crosses the Greenwich meridian and stays whole in the tile of its first point.
    EXPECT_EQ(Tile(folder, "W001N43.ad4"), "-.3000000\t43.2000000\t.4000000\t43.3000000\r\n");
}

TEST(ConvertKmlBoundaryTiles, ClosedRingOfNPointsWritesNMinusOneSegments) {
    test::TempFolder folder;
    const std::string ring = "<coordinates>15.1,38.1 15.2,38.1 15.2,38.2 15.1,38.2 15.1,38.1</coordinates>";
    EXPECT_EQ(ConvertKmlBoundaryTiles(ring, folder.Path(), ".ad4"), 4);
    EXPECT_EQ(SplitLines(Tile(folder, "E015N38.ad4")).size(), 4u);
    EXPECT_EQ(SplitLines(Tile(folder, "E015N38.ad4")).back(), "15.1000000\t38.2000000\t15.1000000\t38.1000000");
}

TEST(ConvertKmlBoundaryTiles, AppendsSoThatASecondRunDoublesEverySegment) {
    test::TempFolder folder;
    folder.Write("E015N38.ad4", "old line\r\n");
    const std::string source = "<coordinates>15.1,38.1 16.2,38.1 15.3,38.3</coordinates>";
    ConvertKmlBoundaryTiles(source, folder.Path(), ".ad4");
    ConvertKmlBoundaryTiles(source, folder.Path(), ".ad4");
    const std::string first = "15.1000000\t38.1000000\t16.2000000\t38.1000000\r\n";
    const std::string second = "16.2000000\t38.1000000\t15.3000000\t38.3000000\r\n";
    EXPECT_EQ(Tile(folder, "E015N38.ad4"), "old line\r\n" + first + first);
    EXPECT_EQ(Tile(folder, "E016N38.ad4"), second + second);
}

TEST(ConvertKmlBoundaryTiles, LooseBlocksAndBadPoints) {
    const struct {
        const char* source;
        const char* e015n38;  // expected tile, or "" when none is written
    } cases[] = {
        // Runs of blanks, line breaks and tabs separate points like one blank.
        {"<coordinates>\n  15.1,38.1   15.2,38.2\r\n\t15.3,38.3 \n</coordinates>",
         "15.1000000\t38.1000000\t15.2000000\t38.2000000\r\n15.2000000\t38.2000000\t15.3000000\t38.3000000\r\n"},
        // A point without "," is left out; its neighbours join.
        {"<coordinates>15.1,38.1 15.15 15.2,38.2</coordinates>", "15.1000000\t38.1000000\t15.2000000\t38.2000000\r\n"},
        // A block without its end runs to the next block; text outside blocks is ignored.
        {"15.9,38.9 <coordinates>15.1,38.1 15.2,38.2 <coordinates>15.3,38.3</coordinates> 15.4,38.4",
         "15.1000000\t38.1000000\t15.2000000\t38.2000000\r\n"},
        {"no blocks at all 15.1,38.1 15.2,38.2", ""},
        {"<coordinates></coordinates>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        test::TempFolder folder;
        ConvertKmlBoundaryTiles(c.source, folder.Path(), ".ad4");
        if (*c.e015n38) EXPECT_EQ(Tile(folder, "E015N38.ad4"), c.e015n38);
        else EXPECT_TRUE(Files(folder).empty());
    }
}

// A text that ends inside its last block was cut there, perhaps inside a number ("38.2" read as
// "3"): that boundary line is left out whole and counted, the lines before it are written.
TEST(ConvertKmlBoundaryTiles, ATextCutInsideItsLastBlockLeavesThatLineOut) {
    const struct {
        const char* source;
        int segments;
        int cut;
    } cases[] = {
        {"<coordinates>15.1,38.1 15.2,38.2</coordinates><coordinates>15.3,38.3 15.4,3", 1, 1},
        {"<coordinates>15.1,38.1 15.2,38.2</coordinates><coordinates>15.3,38.3 15.4,38.4 ", 1, 1},
        {"<coordinates>15.1,38.1 15.2,38.2</coordinates><coordinates>15.3,38.3 15.4,38.4</coordinates>", 2, 0},
        {"<coordinates>15.1,38.1 15.2,3", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        test::TempFolder folder;
        int cut = -1;
        EXPECT_EQ(ConvertKmlBoundaryTiles(c.source, folder.Path(), ".ad4", {}, nullptr, &cut), c.segments);
        EXPECT_EQ(cut, c.cut);
        EXPECT_FALSE(FileExists(folder.File("E015N03.ad4")));
    }
}

// A point off the globe has no tile anything reads, and beyond 2^31 degrees no tile index at all:
// it is left out like a point without latitude, and counted; so is one whose values are no numbers.
// Points on the edges stay.
TEST(ConvertKmlBoundaryTiles, PointsOffTheGlobeAreLeftOutAndCounted) {
    const struct {
        const char* block;
        int dropped;
    } cases[] = {
        {"15.1,38.1 1e300,38.5 15.2,38.2", 1},
        {"15.1,38.1 15.5,5D43 15.2,38.2", 1},
        {"15.1,38.1 15,645 15.2,38.2", 1},
        {"15.1,38.1 -1e300,-5D43 -180.5,0 0,90.001 -2147483649,1 15.2,38.2", 4},
        // Values that are no numbers are no position: never a point at 0 degrees, 0 degrees.
        {"15.1,38.1 abc,def 15.2,38.2", 1},
        {"15.1,38.1 15.7 , 38.7 15.2,38.2", 1},  // the lone "," counted; the two halves have no ","
        {"15.1,38.1 1e999,38.5 15.5,1e999 15.2,38.2", 2},
        {"15.1,38.1 15.5x,38.5 15.5,38.5y ,38.5 15.5, 15.2,38.2", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        test::TempFolder folder;
        int dropped = -1;
        const int segments = ConvertKmlBoundaryTiles(std::string("<coordinates>") + c.block + "</coordinates>",
                                                     folder.Path(), ".ad4", {}, &dropped);
        EXPECT_EQ(segments, 1);
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(Files(folder), std::set<std::string>{"E015N38.ad4"});
        EXPECT_EQ(Tile(folder, "E015N38.ad4"), "15.1000000\t38.1000000\t15.2000000\t38.2000000\r\n");
    }

    test::TempFolder folder;
    int dropped = -1;
    EXPECT_EQ(ConvertKmlBoundaryTiles("<coordinates>-180,-90 180,90</coordinates>", folder.Path(), ".ad4", {}, &dropped),
              1);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(Files(folder), std::set<std::string>{"W180S90.ad4"});
}

TEST(ConvertKmlBoundaryTiles, AFailingWriteThrowsAndLeavesTheTileWhole) {
    test::TempFolder folder;
    folder.Write("E015N38.coa", "kept\r\n");
    // A folder where the temporary file should go makes the write fail.
    std::filesystem::create_directories(folder.File("E015N38.coa.~tmp"));
    EXPECT_THROW(ConvertKmlBoundaryTiles("<coordinates>15.1,38.1 15.2,38.2</coordinates>", folder.Path(), ".coa"),
                 FileError);
    EXPECT_EQ(Tile(folder, "E015N38.coa"), "kept\r\n");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
