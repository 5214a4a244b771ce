#include "startup/GeodataSettings.h"

#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

const std::string kDefaultFile =
    "6250335,0\r\n128,1\r\n13158600,0\r\n16435400,1\r\n14786815,3\r\n6698624,2\r\n16724736,0\r\n0,1\r\n"
    "1\r\n1\r\n";

TEST(GeodataSettings, FirstStartWritesTheDefaultFileAndShowsBothSwitchesOff) {
    test::TempFolder dir;
    const GeoDetailSettings first = LoadGeoDetailSettings(dir.Path());
    EXPECT_EQ(*ReadFileBytes(dir.File("optiongeodet.txt")), kDefaultFile);
    EXPECT_EQ(first.geocol, DefaultGeoDetailSettings().geocol);
    EXPECT_EQ(first.SizePosition, DefaultGeoDetailSettings().SizePosition);
    EXPECT_EQ(first.ChkNation, 0);
    EXPECT_EQ(first.ChkCost, 0);

    // From the next start on the file is read, and it switches both layers on.
    const GeoDetailSettings next = LoadGeoDetailSettings(dir.Path());
    EXPECT_EQ(next, DefaultGeoDetailSettings());
    EXPECT_EQ(next.ChkNation, 1);
    EXPECT_EQ(next.ChkCost, 1);
    EXPECT_EQ(*ReadFileBytes(dir.File("optiongeodet.txt")), kDefaultFile);  // not rewritten
}

TEST(GeodataSettings, DefaultColoursAndSizes) {
    const GeoDetailSettings d = DefaultGeoDetailSettings();
    EXPECT_EQ(d.geocol[kGeoRoad], 95 + 256 * 95 + 65536 * 95);
    EXPECT_EQ(d.geocol[kGeoHighway], 128);
    EXPECT_EQ(d.geocol[kGeoAdminBorder3], 255 + 256 * 160 + 65536 * 225);
    EXPECT_EQ(d.geocol[kGeoNationalBorder], 128 + 256 * 54 + 65536 * 102);
    EXPECT_EQ(d.geocol[kGeoCoastline], 0 + 256 * 51 + 65536 * 255);
    EXPECT_EQ(d.geocol[kGeoTown], 0);
    const std::vector<int> px = {1, 2, 1, 2, 4, 3, 1, 7};
    for (int r = 0; r < kGeoDetailRows; ++r) EXPECT_EQ(d.SizePx(r), px[static_cast<std::size_t>(r)]) << r;
    EXPECT_EQ(GeoDetailSettingsText(d), kDefaultFile);
}

TEST(GeodataSettings, SavedFileHasTheDefaultLayoutAndReadsBack) {
    test::TempFolder dir;
    GeoDetailSettings s = DefaultGeoDetailSettings();
    s.geocol[kGeoRoad] = 255;
    s.SizePosition[kGeoRoad] = 3;
    s.geocol[kGeoTown] = 16777215;
    s.SizePosition[kGeoTown] = 3;
    s.ChkNation = 0;
    SaveGeoDetailSettings(dir.Path(), s);
    EXPECT_EQ(*ReadFileBytes(dir.File("optiongeodet.txt")),
              "255,3\r\n128,1\r\n13158600,0\r\n16435400,1\r\n14786815,3\r\n6698624,2\r\n16724736,0\r\n"
              "16777215,3\r\n0\r\n1\r\n");
    const GeoDetailSettings back = LoadGeoDetailSettings(dir.Path());
    EXPECT_EQ(back, s);
    // Position 3 is the last size of its row: 4 px, or 9 px for town names.
    EXPECT_EQ(back.SizePx(kGeoRoad), 4);
    EXPECT_EQ(back.SizePx(kGeoTown), 9);
    EXPECT_EQ(back.optChoiceIndex(kGeoRoad), 3);
    EXPECT_EQ(back.optChoiceIndex(kGeoTown), 31);
}

TEST(GeodataSettings, ShortOrBadLinesFallBackToTheirDefaults) {
    const GeoDetailSettings d = DefaultGeoDetailSettings();
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> defaultRows;  // rows expected at their default
        std::vector<int> readRows;     // rows expected from the file as (colour 1000 + r, position 2)
        int nation, cost;
    };
    std::string rows;  // eight good lines: colour 1000 + r, position 2
    for (int r = 0; r < kGeoDetailRows; ++r) rows += std::to_string(1000 + r) + ",2\r\n";
    const std::vector<Case> cases = {
        {"whole file", rows + "0\r\n0\r\n", {}, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 0},
        {"switch lines without final line break", rows + "0\r\n0", {}, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 0},
        {"no switch lines", rows, {}, {0, 1, 2, 3, 4, 5, 6, 7}, 1, 1},
        {"one switch line", rows + "0\r\n", {}, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 1},
        {"last row line not ended", rows.substr(0, rows.size() - 2), {7}, {0, 1, 2, 3, 4, 5, 6}, 1, 1},
        {"three lines", "1000,2\r\n1001,2\r\n1002,2\r\n", {3, 4, 5, 6, 7}, {0, 1, 2}, 1, 1},
        {"empty file", "", {0, 1, 2, 3, 4, 5, 6, 7}, {}, 1, 1},
        {"LF line ends", "1000,2\n1001,2\n0\n", {2, 3, 4, 5, 6, 7}, {0, 1}, 1, 1},
        {"bad row lines",
         "abc,2\r\n1001,4\r\n1002\r\n-1,2\r\n16777216,2\r\n1005,\r\n1006,x\r\n1007,2\r\n2\r\nx\r\n",
         {0, 1, 2, 3, 4, 5, 6},
         {7},
         1,
         1},
        {"blanks and whole-valued decimals",
         " 1000 , 2 \r\n1001,2.0\r\n1002.0,2\r\n",
         {3, 4, 5, 6, 7},
         {0, 1, 2},
         1,
         1},
    };
    for (const auto& c : cases) {
        const GeoDetailSettings s = ParseGeoDetailSettings(c.text);
        for (int r : c.defaultRows) {
            EXPECT_EQ(s.geocol[r], d.geocol[r]) << c.what << " row " << r;
            EXPECT_EQ(s.SizePosition[r], d.SizePosition[r]) << c.what << " row " << r;
        }
        for (int r : c.readRows) {
            EXPECT_EQ(s.geocol[r], 1000 + r) << c.what << " row " << r;
            EXPECT_EQ(s.SizePosition[r], 2) << c.what << " row " << r;
        }
        EXPECT_EQ(s.ChkNation, c.nation) << c.what;
        EXPECT_EQ(s.ChkCost, c.cost) << c.what;
    }
}

TEST(GeodataSettings, UnreadableOrUnwritableFileIsReported) {
    test::TempFolder dir;
    std::filesystem::create_directory(dir.File("optiongeodet.txt"));
    try {
        LoadGeoDetailSettings(dir.Path());
        FAIL() << "no error reported";
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "Error while loading optiongeodet.txt");
    }

    // The default file cannot be written: reported, nothing left behind.
    const std::string missing = dir.File("no-such-folder");
    EXPECT_THROW(LoadGeoDetailSettings(missing), FileError);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(GeodataSettings, RowsAndCaptions) {
    const std::vector<std::string> captions = {"Road", "Highway", "Admin Border 1", "Admin Border 2",
                                               "Admin Border 3", "Natonal Border", "Coastline", "Town"};
    for (int r = 0; r < kGeoDetailRows; ++r)
        EXPECT_EQ(GeoDetailCaption(r), captions[static_cast<std::size_t>(r)]);
    EXPECT_EQ(GeoDetailSizePx(kGeoRoad, 0), 1);
    EXPECT_EQ(GeoDetailSizePx(kGeoTown, 0), 6);
    EXPECT_THROW(GeoDetailCaption(8), std::out_of_range);
    EXPECT_THROW(GeoDetailSizePx(0, 4), std::out_of_range);
    EXPECT_THROW(DefaultGeoDetailSettings().SizePx(-1), std::out_of_range);
    EXPECT_EQ(GeoDetailSettingsPath("/opt/nebw"), "/opt/nebw/optiongeodet.txt");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
