#include "core/Refractivity.h"

#include "core/ScriptedInteraction.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

// A map in the published layout (every number right-aligned in a fixed width, so every line starts
// with blanks) whose value at (row, column) is 1000 * row + column.
std::string GridText(int rows, int columns) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            std::string v = std::to_string(1000 * r + c) + ".000";
            text += std::string(12 - v.size(), ' ') + v;
        }
        text += "\r\n";
    }
    return text;
}

TEST(Refractivity, RowAndColumnOfAPoint) {
    struct Case {
        double lonDeg, latDeg;
        int row, column;
    } cases[] = {
        {9, 45, 30, 6},     {-9, 45, 30, 234}, {0, 90, 0, 0},      {0, -90, 120, 0},
        {2.25, 0.75, 60, 2},  // 1.5 and 0.5 steps: ties go to the even neighbour
        {3.75, -2.25, 62, 2}, {-0.5, 0, 60, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefractivityMaps::Row(c.latDeg * kS), c.row) << c.latDeg;
        EXPECT_EQ(RefractivityMaps::Column(c.lonDeg * kS), c.column) << c.lonDeg;
    }
}

TEST(Refractivity, ValuesAreTheNumbersOfTheLine) {
    const RefractivityMaps maps = RefractivityMaps::FromTexts(GridText(121, 241), GridText(121, 241));
    EXPECT_EQ(maps.DeltaNAt(9 * kS, 45 * kS), 30006);
    EXPECT_EQ(maps.N0At(-9 * kS, 45 * kS), 30234);
    EXPECT_EQ(maps.DeltaNAt(0, -90 * kS), 120000);
}

TEST(Refractivity, AnEmptyLineKeepsItsPlace) {
    const std::string grid = GridText(121, 241);
    const std::size_t secondLine = grid.find("\r\n") + 2;
    // An empty line 1: the old line 1 becomes line 2, and so on.
    const std::string withGap = grid.substr(0, secondLine) + "\r\n" + grid.substr(secondLine);
    const RefractivityMaps maps = RefractivityMaps::FromTexts(withGap, grid);
    EXPECT_EQ(maps.DeltaNAt(0, 90 * kS), 0);                   // line 0 unchanged
    EXPECT_FALSE(maps.DeltaNAt(0, 88.5 * kS).has_value());     // line 1 is empty
    EXPECT_EQ(maps.DeltaNAt(3 * kS, 87 * kS), 1002);           // line 2 holds the old line 1
}

TEST(Refractivity, ShortMapsAreReportedAndServeWhatTheyHave) {
    test::TempFolder folder;
    folder.Write("dn50.txt", GridText(31, 241));
    folder.Write("n050.txt", GridText(121, 241));
    ScriptedInteraction ui;
    const RefractivityMaps maps = RefractivityMaps::Load(folder.Path(), ui);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].find("dn50.txt"), std::string::npos);
    EXPECT_EQ(maps.DeltaNAt(9 * kS, 45 * kS), 30006);
    EXPECT_FALSE(maps.DeltaNAt(9 * kS, 0).has_value());  // row 60 is missing
    EXPECT_EQ(maps.N0At(9 * kS, 0), 60006);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
