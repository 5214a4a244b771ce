#include "core/Refractivity.h"

#include "core/ScriptedInteraction.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

// A map in the published layout (every number right-aligned in a fixed width, so every line starts
// with blanks) whose value at (row, column) is row + column / 1000, a refractivity of N-units.
std::string GridText(int rows, int columns) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::string thousandths = std::to_string(1000 + c).substr(1);
            std::string v = std::to_string(r) + "." + thousandths;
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
    EXPECT_EQ(maps.DeltaNAt(9 * kS, 45 * kS), 30.006);
    EXPECT_EQ(maps.N0At(-9 * kS, 45 * kS), 30.234);
    EXPECT_EQ(maps.DeltaNAt(0, -90 * kS), 120.0);
}

// Line ends of any kind, a byte-order mark, a last line without its line end and blank lines after
// the map read as the published file.
TEST(Refractivity, LineEndsAndMarksReadAsThePublishedFile) {
    const std::string grid = GridText(121, 241);
    auto replacedAll = [&](const std::string& from, const std::string& to) {
        std::string bytes = grid;
        for (std::size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += to.size())
            bytes.replace(at, from.size(), to);
        return bytes;
    };
    const std::string cases[] = {replacedAll("\r\n", "\n"), replacedAll("\r\n", "\r"), "\xEF\xBB\xBF" + grid,
                                 grid.substr(0, grid.size() - 2), grid + "\r\n  \r\n"};
    for (const std::string& text : cases) {
        const RefractivityMaps maps = RefractivityMaps::FromTexts(text, grid);
        EXPECT_EQ(maps.DeltaNAt(9 * kS, 45 * kS), 30.006);
        EXPECT_EQ(maps.DeltaNAt(0, -90 * kS), 120.0);
    }
}

// A line lost, cut or damaged would move values to other places: the map is refused whole and
// none of its lookups is served, while the other map is.
TEST(Refractivity, ADamagedMapIsRefusedWholeAndNamed) {
    const std::string grid = GridText(121, 241);
    const std::size_t secondLine = grid.find("\r\n") + 2;
    const std::size_t thirdLine = grid.find("\r\n", secondLine) + 2;
    std::string letters = grid;
    letters.replace(letters.find("1.002"), 4, "1x00");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"an empty line inside", grid.substr(0, secondLine) + "\r\n" + grid.substr(secondLine)},
        {"a line left out", grid.substr(0, secondLine) + grid.substr(thirdLine)},
        {"a line written twice", grid.substr(0, thirdLine) + grid.substr(secondLine)},
        {"a number of letters", letters},
        {"a line cut short", grid.substr(0, secondLine + 20) + "\r\n" + grid.substr(thirdLine)},
        {"31 lines", GridText(31, 241)},
        {"a number too many", GridText(121, 242)},
        // A value outside the refractivity of any air, just outside and impossible.
        {"a negative refractivity", grid.substr(0, secondLine) + "      -0.001" + grid.substr(secondLine + 12)},
        {"a refractivity beyond 1000 N", grid.substr(0, secondLine) + "    1000.001" + grid.substr(secondLine + 12)},
        {"an impossible refractivity", grid.substr(0, secondLine) + "        1e30" + grid.substr(secondLine + 12)},
    };
    for (const auto& c : cases) {
        test::TempFolder folder;
        folder.Write("dn50.txt", c.text);
        folder.Write("n050.txt", grid);
        ScriptedInteraction ui;
        const RefractivityMaps maps = RefractivityMaps::Load(folder.Path(), ui);
        ASSERT_EQ(ui.Messages().size(), 1u) << c.what;
        EXPECT_NE(ui.Messages()[0].find("dn50.txt"), std::string::npos) << c.what;
        EXPECT_FALSE(maps.HasDeltaN()) << c.what;
        EXPECT_FALSE(maps.DeltaNAt(9 * kS, 45 * kS).has_value()) << c.what;
        EXPECT_EQ(maps.N0At(9 * kS, 0), 60.006) << c.what;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
