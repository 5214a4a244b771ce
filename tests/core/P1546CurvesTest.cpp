// The P.1546-6 curve table: its file, the brackets and the interpolations.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Geodesy.h"
#include "core/P1546Corrections.h"
#include "core/P1546Curves.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

// A complete file in the layout of c1546.txt whose value at (f, c, row, column) is
// f * 1000 + c * 100 + row + column / 10, so every entry tells where it was read from.
std::string SyntheticCurveText(int numbers = P1546CurveTable::kFileNumbers) {
    std::string text;
    int count = 0;
    for (int f = 0; f < 3 && count < numbers; ++f)
        for (int c = 0; c < 8 && count < numbers; ++c)
            for (int row = 0; row < 78 && count < numbers; ++row) {
                text += std::to_string(row + 1);
                ++count;
                for (int col = 0; col < 9 && count < numbers; ++col, ++count)
                    text += ", " + std::to_string(f * 1000 + c * 100 + row + col / 10.0);
                text += count < numbers ? ",\r\n" : "\r\n";
            }
    return text;
}

std::shared_ptr<const P1546CurveTable> RealTable() {
    static const std::shared_ptr<const P1546CurveTable> table = [] {
        try {
            return LoadP1546CurveTable((fs::path(NEBW_SHARED_DATA_DIR) / "itu").string());
        } catch (const FileError&) {
            return std::shared_ptr<const P1546CurveTable>();
        }
    }();
    return table;
}

TEST(P1546CurveTable, FileFillsEveryEntryInItsOrder) {
    int read = 0;
    const P1546CurveTable t = ParseP1546CurveTable(SyntheticCurveText(), &read);
    EXPECT_EQ(read, 18720);
    EXPECT_FLOAT_EQ(t.T(0, 0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(t.T(0, 0, 0, 8), 0.8f);
    EXPECT_FLOAT_EQ(t.T(1, 6, 9, 1), 1609.1f);
    EXPECT_FLOAT_EQ(t.T(2, 7, 77, 7), 2777.7f);
    // Never filled.
    EXPECT_EQ(t.T(3, 0, 0, 0), 0.0f);
    EXPECT_EQ(t.T(0, 8, 0, 0), 0.0f);
    EXPECT_EQ(t.T(0, 0, 78, 0), 0.0f);
    EXPECT_EQ(t.T(0, 0, 0, 9), 0.0f);
}

TEST(P1546CurveTable, ItemsAreReadFromTheirFirstNumber) {
    // Blanks, tabs and line breaks before a number are skipped, an item without a number reads 0,
    // the longest number is taken, items past the table are ignored.
    std::string text = "1,\t\r\n 5.5 ,x,-2.25e1dB,+3";
    for (int i = 5; i < P1546CurveTable::kFileNumbers + 3; ++i) text += ",7";
    int read = 0;
    const P1546CurveTable t = ParseP1546CurveTable(text, &read);
    EXPECT_EQ(read, P1546CurveTable::kFileNumbers);
    EXPECT_FLOAT_EQ(t.T(0, 0, 0, 0), 5.5f);
    EXPECT_FLOAT_EQ(t.T(0, 0, 0, 1), 0.0f);
    EXPECT_FLOAT_EQ(t.T(0, 0, 0, 2), -22.5f);
    EXPECT_FLOAT_EQ(t.T(0, 0, 0, 3), 3.0f);
    EXPECT_FLOAT_EQ(t.T(2, 7, 77, 8), 7.0f);
}

TEST(P1546CurveTable, LoaderReportsAMissingOrShortFile) {
    test::TempFolder folder;
    try {
        LoadP1546CurveTable(folder.Path());
        FAIL() << "a missing file must be reported";
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    folder.Write("c1546.txt", SyntheticCurveText(18719));
    try {
        LoadP1546CurveTable(folder.Path());
        FAIL() << "a short file must be reported";
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "Input past end of file");
    }
    folder.Write("c1546.txt", SyntheticCurveText());
    EXPECT_FLOAT_EQ(LoadP1546CurveTable(folder.Path())->T(2, 3, 10, 4), 2310.4f);
}

TEST(P1546CurveTable, ShippedTableReadsTheCheckValues) {
    const auto t = RealTable();
    if (!t) GTEST_SKIP() << "no c1546.txt in the shared data";
    EXPECT_FLOAT_EQ(t->T(0, 2, 9, 1), 58.5796f);
    EXPECT_FLOAT_EQ(t->T(1, 2, 9, 1), 59.2697f);
    EXPECT_FLOAT_EQ(t->T(0, 0, 0, 0), 89.9759f);
    // Column 8 holds the maximum field of the row: 106.9 - 20 log d on land.
    EXPECT_NEAR(t->T(0, 0, 77, 8), 46.9, 1e-4);
    // Warm sea 10 % at 1000 km carries the sea enhancement.
    EXPECT_NEAR(t->T(0, 6, 77, 8), 48.5635, 1e-4);
}

TEST(P1546Brackets, FindDistanceBracket) {
    struct Case {
        double x;
        ValueBracket expected;
    };
    const Case cases[] = {
        {1, {1, 1, 0, 0}},          // exactly 1 km: row 0 only
        {10, {10, 10, 9, 9}},       // exactly 10 km: row 9 only
        {10.5, {10, 11, 9, 10}},
        {22, {20, 25, 19, 20}},
        {999, {975, 1000, 76, 77}},
        {1200, {975, 1000, 76, 77}},  // beyond the end: the last two rows
        {0.5, {1, 2, 0, 1}},          // before the start: the first two rows
        {std::nan(""), {1, 2, 0, 1}},
    };
    for (const auto& c : cases) {
        const ValueBracket b = NominalDistances(c.x);
        EXPECT_EQ(b.lower, c.expected.lower) << c.x;
        EXPECT_EQ(b.upper, c.expected.upper) << c.x;
        EXPECT_EQ(b.lowerIndex, c.expected.lowerIndex) << c.x;
        EXPECT_EQ(b.upperIndex, c.expected.upperIndex) << c.x;
    }
    const ValueBracket h = FindDistanceBracket(kP1546NominalHeights, 1500);
    EXPECT_EQ(h.lowerIndex, 6);
    EXPECT_EQ(h.upperIndex, 7);
    const ValueBracket t = FindDistanceBracket(kP1546NominalTimes, 5);
    EXPECT_EQ(t.lower, 1);
    EXPECT_EQ(t.upper, 10);
}

TEST(P1546Curves, MaximumFieldAndMixedPath) {
    EXPECT_NEAR(MaxFieldStrength(50, 10, 0), 86.9, 1e-9);
    // All sea at 1 %: the full sea enhancement.
    EXPECT_NEAR(MaxFieldStrength(1, 0, 1000), 46.9 + 2.38 * (1 - std::exp(-1000 / 8.94)) * std::log10(50.0), 1e-9);
    EXPECT_TRUE(std::isfinite(MaxFieldStrength(10, 0, 0)));
    EXPECT_NEAR(MixedPathField(40, 50, 5, 5), 42.886, 5e-4);
    EXPECT_EQ(MixedPathField(40, 50, 0, 5), 50);
    EXPECT_EQ(MixedPathField(40, 50, 5, 0), 40);
}

TEST(P1546Curves, InterpolationInDistanceHeightAndFrequency) {
    const P1546CurveTable t = ParseP1546CurveTable(SyntheticCurveText());
    // Between rows 9 (10 km) and 10 (11 km) in log distance.
    const double d = 10.5;
    const double w = std::log10(d / 10) / std::log10(11.0 / 10);
    EXPECT_NEAR(TabulatedField(t, 1, 2, 3, 10, 11, 9, 10, d), 1209.3 + w, 1e-3);
    EXPECT_NEAR(TabulatedField(t, 1, 2, 3, 10, 10, 9, 9, 10), 1209.3, 1e-3);
    // h1 = 10 m uses column 0 alone; 1500 m extrapolates from columns 6 and 7, within Emax.
    EXPECT_NEAR(InterpolateHeight(t, 0, 0, 10, 10, 10, 9, 9, 10, 1e9), 9.0, 1e-4);
    const double wh = std::log10(1500.0 / 600) / std::log10(2.0);
    EXPECT_NEAR(InterpolateHeight(t, 0, 0, 1500, 10, 10, 9, 9, 10, 1e9), 9.6 + 0.1 * wh, 1e-4);
    EXPECT_EQ(InterpolateHeight(t, 0, 0, 1500, 10, 10, 9, 9, 10, 5.0), 5.0);
    // A nominal frequency reads that frequency alone; 2500 MHz extrapolates and keeps to Emax.
    EXPECT_NEAR(InterpolateFrequency(t, 0, 20, 10, 10, 9, 9, 10, kP1546Land, 600, 1e9, 50), 1009.1, 1e-3);
    const double wf = std::log10(2500.0 / 600) / std::log10(2000.0 / 600);
    EXPECT_NEAR(InterpolateFrequency(t, 0, 20, 10, 10, 9, 9, 10, kP1546Land, 2500, 1e9, 50),
                1009.1 + 1000 * wf, 1e-2);
    EXPECT_EQ(InterpolateFrequency(t, 0, 20, 10, 10, 9, 9, 10, kP1546Land, 2500, 1500, 50), 1500);
}

TEST(P1546Curves, TimeInterpolationUsesTheInverseNormal) {
    const P1546CurveTable t = ParseP1546CurveTable(SyntheticCurveText());
    const ValueBracket b = NominalDistances(10);
    // Nominal percentages read one curve: land 50/10/1 % are curves 0/1/2, sea 6 and 7 (warm) or
    // 4 and 5 (cold).
    EXPECT_NEAR(P1546CurveField(t, kP1546Land, 20, b, 10, 100, 1e9, 50), 9.1, 1e-4);
    EXPECT_NEAR(P1546CurveField(t, kP1546Land, 20, b, 10, 100, 1e9, 1), 209.1, 1e-4);
    EXPECT_NEAR(P1546CurveField(t, kP1546Sea, 20, b, 10, 600, 1e9, 50), 1309.1, 1e-3);
    EXPECT_NEAR(P1546CurveField(t, kP1546Sea, 20, b, 10, 600, 1e9, 10), 1609.1, 1e-3);
    EXPECT_NEAR(P1546CurveField(t, kP1546Sea, 20, b, 10, 600, 1e9, 10, P1546SeaCurves::Cold), 1409.1, 1e-3);
    // 5 %: between 1 % (curve 2) and 10 % (curve 1).
    const double Qinf = P1546InverseNormal(0.01), Qsup = P1546InverseNormal(0.10), Qt = P1546InverseNormal(0.05);
    const double expected = 109.1 * (Qinf - Qt) / (Qinf - Qsup) + 209.1 * (Qt - Qsup) / (Qinf - Qsup);
    EXPECT_NEAR(P1546CurveField(t, kP1546Land, 20, b, 10, 100, 1e9, 5), expected, 1e-4);
}

TEST(P1546Curves, LowAndNegativeTransmittingHeights) {
    const P1546CurveTable t = ParseP1546CurveTable(SyntheticCurveText());
    const double E10 = 9.0, E20 = 9.1;  // land 50 %, 100 MHz, 10 km
    const double Ch1neg10 = 6.03 - P1546KnifeEdgeLossAbove(NegativeHeightNu(0, -10));
    const double Ezero = E10 + 0.5 * (E10 - E20 + Ch1neg10);
    EXPECT_NEAR(NegativeHeightField(t, 0, 0, 5, 10, 10, 9, 9, 10, kP1546Land, 100, 1e9, 50),
                Ezero + 0.5 * (E10 - Ezero), 1e-4);
    // A station in a valley: ν from arctan(-h1 / 9000).
    const double nu = 1.35 * RadToDeg(std::atan(50.0 / 9000));
    EXPECT_NEAR(NegativeHeightNu(0, -50), nu, 1e-9);
    EXPECT_NEAR(NegativeHeightField(t, 0, 0, -50, 10, 10, 9, 9, 10, kP1546Land, 100, 1e9, 50),
                Ezero + 6.03 - P1546KnifeEdgeLoss(nu), 1e-4);
    // Sea with h1 = 5 m within D06(f, 5, 10): the maximum field.
    const double d5 = FresnelClearanceDistance(600, 5, 10);
    EXPECT_EQ(NegativeHeightField(t, 1, 3, 5, 1, 1, 0, 0, d5, kP1546Sea, 600, 77.0, 50), 77.0);
}

TEST(P1546Curves, SeaBelow100MHzUsesTheFresnelClearance) {
    const auto t = RealTable();
    if (!t) GTEST_SKIP() << "no c1546.txt in the shared data";
    const double h1 = 200;
    const double df = FresnelClearanceDistance(98, h1, 10);
    ASSERT_GT(df, 1.0);
    // A sea path at 98 MHz no longer than D06(98, h1, 10): the sea maximum field of its length.
    const double d = df - 0.01;
    const ValueBracket b = NominalDistances(d);
    EXPECT_NEAR(P1546CurveField(*t, kP1546Sea, h1, b, d, 98, 200, 10), MaxFieldStrength(10, 0, d), 1e-9);
    // At 100 MHz the curves serve.
    EXPECT_NEAR(P1546CurveField(*t, kP1546Sea, h1, b, d, 100, 200, 50),
                InterpolateFrequency(*t, 3, h1, b.lower, b.upper, b.lowerIndex, b.upperIndex, d, kP1546Sea, 100, 200, 50),
                1e-12);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
