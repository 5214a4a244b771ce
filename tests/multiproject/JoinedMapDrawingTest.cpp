/*
 * Checks how joined map cells become colours, in the field strength mode and the quality mode.
 * Cells are built from entry texts, classified through a legend colour table, and compared in two
 * results: the painted colours, one per cell in row order, and the study image, which holds 0
 * where the cell takes legend colour 0 or 5. The legend colours must be set before classification,
 * since cells take their band or class colour from that table. The last test compares runs with 1
 * and 8 workers against a cell by cell walk on the test's thread.
 */
#include "multiproject/JoinedMapDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Keeps the order of the texts, so a case can decide which of its entries comes first in the cell.
std::vector<JoinedCellEntry> Entries(const std::vector<std::string>& texts) {
    std::vector<JoinedCellEntry> out;
    for (const std::string& t : texts) out.push_back(JoinedCellEntry::FromText(t));
    return out;
}

// Gives each band, the sea and each quality class a different colour, so a wrong choice shows up
// as a wrong number. Level i gets 0x100 * i + 1, for example 0x301 for level 3 with threshold 70.
struct Levels {
    LevelScaleTable table;
    Levels() {
        const int values[] = {90, 80, 70, 60};
        // Levels count from 1 while the array counts from 0, hence the i - 1.
        for (int i = 1; i <= 4; ++i) {
            table.LevelScaleValue(i) = static_cast<std::int16_t>(values[i - 1]);
            table.LevelScaleColour(i) = 0x100 * i + 1;
        }
        table.LevelScaleColour(kScaleSea) = 0x7F0000;
        for (int i = 26; i <= 28; ++i) table.LevelScaleColour(i) = 0x10000 * i;
    }
};

TEST(JoinedMapDrawing, FieldModeBandsAndStudyImage) {
    Levels levels;
    std::array<std::int32_t, kLegendColours> colours{};
    SetJoinedLegendColours(colours, levels.table, 0);
    JoinedDrawSettings settings;
    // Classification takes its band limits from these settings and never sees the level table, so
    // the four numbers must match those in Levels for cells and legend to agree.
    settings.L1 = 90;
    settings.L2 = 80;
    settings.L3 = 70;
    settings.L4 = 60;
    struct Case {
        std::vector<std::string> cell;
        std::int32_t painted;
        std::int32_t stored;
    };
    // The top band excludes its limit: 95.0 gives 0x101 but 90.0 falls to 0x201. The lower bands
    // include theirs: 80.0 is still 0x201 and 60.0 is 0x401, while 59.9 drops to band 5. Band 5
    // and sea are painted yet stored as 0; an empty cell keeps its colour in both results.
    const std::vector<Case> cases = {
        {{"1|95.0|0|98|0"}, 0x101, 0x101},
        {{"1|90.0|0|98|0"}, 0x201, 0x201},
        {{"1|80.0|0|98|0"}, 0x201, 0x201},
        {{"1|70.0|0|98|0"}, 0x301, 0x301},
        {{"1|60.0|0|98|0"}, 0x401, 0x401},
        {{"1|59.9|0|98|0"}, kJoinedBand5Colour, 0},
        {{"1|0.0|0|98|0"}, kJoinedBand5Colour, 0},
        {{"0|-1|0|0|0"}, 0x7F0000, 0},
        {{"0|-1|0|0|0", "2|71.0|0|98|0", "3|95.0|0|98|0"}, 0x101, 0x101},  // only the strongest counts
        {{}, kJoinedEmptyColour, kJoinedEmptyColour},
    };
    JoinedMap map;
    map.Create(static_cast<int>(cases.size()));
    // Case k occupies column k of row 1; entries of one case pile up in the same cell.
    for (std::size_t k = 0; k < cases.size(); ++k)
        for (const JoinedCellEntry& e : Entries(cases[k].cell)) map.AddNewInArray(static_cast<int>(k), 1, e);
    std::vector<std::int32_t> painted;
    StudyImageGrid image;
    const int n = static_cast<int>(cases.size());
    ClassifyJoinedMap(map, n, settings, colours, painted, image, 3);
    EXPECT_EQ(image.Side(), n + 6);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        // The painted colours run row by row with n cells a row, so row 1 starts at index n.
        EXPECT_EQ(painted[static_cast<std::size_t>(n) + k], cases[k].painted) << "cell " << k;
        EXPECT_EQ(image.At(static_cast<int>(k), 1), cases[k].stored) << "cell " << k;
    }
    // The image side is n + 6, here 16, so columns 10 to 15 lie past the map and must read 0.
    EXPECT_EQ(image.At(n, 1), 0);  // beyond the grid
    EXPECT_EQ(image.At(n + 5, n + 5), 0);
}

TEST(JoinedMapDrawing, FieldLegendAndColours) {
    Levels levels;
    const JoinedLegend legend = JoinedMapLegend(levels.table, 0);
    EXPECT_EQ(legend.title, "Field Strength");
    // The two escaped bytes are the micro sign in UTF-8. V is no hexadecimal digit, so it ends the
    // second escape.
    const std::vector<std::string> expected = {"> 90 dB\xC2\xB5V/m", " 80 to 90 dB\xC2\xB5V/m", " 70 to 80 dB\xC2\xB5V/m",
                                               " 60 to 70 dB\xC2\xB5V/m", "< 60 dB\xC2\xB5V/m"};
    EXPECT_EQ(legend.captions, expected);
    EXPECT_EQ(legend.swatches, (std::vector<std::int32_t>{0x101, 0x201, 0x301, 0x401, 0xFFFFFF}));
    EXPECT_EQ(LegendThresholdText(-5), "-5");

    const JoinedLegend quality = JoinedMapLegend(levels.table, 1);
    EXPECT_EQ(quality.title, "Quality");
    EXPECT_EQ(quality.captions, (std::vector<std::string>{"S/I OK", "S/I Fault - GI OK", "S/I Fault - GI Fault"}));
    std::array<std::int32_t, kLegendColours> colours{};
    // A marker value: quality mode has three classes, in slots 1 to 3, and must not touch slot 4.
    colours[4] = 1234;
    SetJoinedLegendColours(colours, levels.table, 1);
    EXPECT_EQ(colours[0], 0x7F0000);
    EXPECT_EQ(colours[1], 0x10000 * 26);
    EXPECT_EQ(colours[3], 0x10000 * 28);
    EXPECT_EQ(colours[4], 1234);  // left as it was
    EXPECT_EQ(colours[5], kJoinedBand5Colour);
    EXPECT_EQ(colours[9], 0xFFFFFF);
}

// The strongest entry is judged against the others. A same-frequency entry counts if it lies
// within C/N (20 dB), or within C/N + 15 when the polarisations are crossed; one on another
// frequency counts at any strength. Class 0 means none counts, 1 that the arrivals fit the guard
// interval, 2 that they do not, and -1 that the best is below L4.
TEST(JoinedMapDrawing, QualityClasses) {
    JoinedDrawSettings s;
    s.qualityMode = 1;
    s.L4 = 50;
    s.CofdmCN = 20;
    s.CofdmGiTime = 224;
    struct Case {
        const char* what;
        std::vector<std::string> cell;
        int cls;
    };
    // With the earliest arrival at 10 the limit is 10 + 224 = 234: a best entry at 234 gives class
    // 1, at 300 class 2. An interferer is held to a stricter edge, as 224 after a reference of 0
    // already gives 2. For crossed polarisation the margin is 35 dB, so 70 against 40 counts and
    // 70 against 34 does not.
    const std::vector<Case> cases = {
        {"one entry", {"1|70.0|100|223.936|0"}, 0},
        {"second relevant, inside the guard interval", {"1|70.0|100|223.936|0", "2|65.0|10|223.936|0"}, 1},
        {"best after the guard interval", {"1|70.0|300|223.936|0", "2|65.0|10|223.936|0"}, 2},
        {"second 25 dB below", {"1|70.0|300|223.936|0", "2|45.0|10|223.936|0"}, 0},
        {"other frequency, however weak, early", {"1|70.0|100|223.936|0", "2|5.0|10|225.648|0"}, 1},
        {"other frequency, late", {"1|70.0|100|223.936|0", "2|5.0|400|225.648|0"}, 2},
        {"crossed polarisation needs C/N + 15", {"1|70.0|100|223.936|0", "2|40.0|10|223.936|1"}, 1},
        {"crossed polarisation 36 dB below", {"1|70.0|100|223.936|0", "2|34.0|10|223.936|1"}, 0},
        {"dual polarisation needs C/N", {"1|70.0|100|223.936|2", "2|40.0|10|223.936|1"}, 0},
        {"interferer exactly at reference + GI", {"1|70.0|0|223.936|0", "2|60.0|224|223.936|0"}, 2},
        {"best exactly at reference + GI is in time", {"1|70.0|234|223.936|0", "2|65.0|10|223.936|0"}, 1},
        {"equal fields: the first is the best", {"1|70.0|0|223.936|0", "2|70.0|500|223.936|0"}, 2},
        {"below L4", {"1|49.9|0|223.936|0"}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CofdmQualityClass(Entries(c.cell), s), c.cls) << c.what;

    std::array<std::int32_t, kLegendColours> colours{};
    // Each slot holds its own index plus 1000, so the result names the slot used: class -1 takes
    // slot 5, sea slot 0 and class 0 slot 1. An empty cell gives white whatever the table holds.
    for (int i = 0; i < kLegendColours; ++i) colours[static_cast<std::size_t>(i)] = 1000 + i;
    EXPECT_EQ(JoinedCellColour(Entries({"1|49.9|0|223.936|0"}), s, colours), 1005);
    EXPECT_EQ(JoinedCellColour(Entries({"0|-1|0|0|0"}), s, colours), 1000);
    EXPECT_EQ(JoinedCellColour(Entries({"1|70.0|100|223.936|0"}), s, colours), 1001);
    EXPECT_EQ(JoinedCellColour({}, s, colours), 0xFFFFFF);
}

TEST(JoinedMapDrawing, OneWorkerAndAllCoresClassifyAsThePlainWalk) {
    JoinedMap map;
    const int n = 400;
    map.Create(n);
    for (int y = 0; y < n; y += 3)
        for (int x = (y * 7) % 5; x < n; x += 2) {
            // Only every third row and every second column is filled, which leaves many empty
            // cells. Fields run from 0 to 99 to reach every band, and polarisations cycle through
            // 0, 1 and 2.
            map.AddNewInArray(x, y, JoinedCellEntry::Station(1 + (x + y) % 4, static_cast<float>((x * 13 + y) % 100),
                                                             static_cast<float>((x + 3 * y) % 400), 223.936, x % 3));
            // A second entry on another frequency gives some cells an interferer that counts at
            // any strength.
            if ((x + y) % 5 == 0)
                map.AddNewInArray(x, y, JoinedCellEntry::Station(9, static_cast<float>(y % 90), 12, 225.648, 0));
        }
    std::array<std::int32_t, kLegendColours> colours{};
    for (int i = 0; i < kLegendColours; ++i) colours[static_cast<std::size_t>(i)] = 1000 + i;
    for (int mode : {0, 1}) {
        JoinedDrawSettings s;
        s.qualityMode = mode;
        s.L1 = 90;
        s.L2 = 80;
        s.L3 = 70;
        s.L4 = 60;
        s.CofdmCN = 20;
        s.CofdmGiTime = 224;
        std::vector<std::int32_t> one;
        std::vector<std::int32_t> all;
        StudyImageGrid imageOne;
        StudyImageGrid imageAll;
        ClassifyJoinedMap(map, n, s, colours, one, imageOne, 1);
        ClassifyJoinedMap(map, n, s, colours, all, imageAll, 8);
        EXPECT_EQ(one, all);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) ASSERT_EQ(imageOne.At(x, y), imageAll.At(x, y));

        // The plain walk on this thread: every cell's colour in row order, the study image 0
        // where the colour is legend colour 0 or 5.
        std::vector<std::int32_t> plain;
        // Rows form the outer loop to match the order of the painted colours.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) plain.push_back(JoinedCellColour(map.Cell(x, y), s, colours));
        EXPECT_EQ(all, plain) << "mode " << mode;
        int imageDifferences = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const std::int32_t c = plain[static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)];
                // Differences are summed and checked once, so a fault gives one count instead of
                // up to 160000 messages.
                imageDifferences += imageAll.At(x, y) != (c == colours[0] || c == colours[5] ? 0 : c);
            }
        EXPECT_EQ(imageDifferences, 0) << "mode " << mode;
        // Empty cells and cells the study image keeps both occur.
        EXPECT_NE(std::count(plain.begin(), plain.end(), kJoinedEmptyColour), 0);
        EXPECT_NE(std::count_if(plain.begin(), plain.end(),
                                [&](std::int32_t c) {
                                    return c != kJoinedEmptyColour && c != colours[0] && c != colours[5];
                                }),
                  0);
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
