// The own-curve model: its table file, the lookup and the table derived from the P.1546 curves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "core/OwnCurves.h"
#include "core/P1546Curves.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

// Synthetic own curves: set 8 holds class * 40 + column, set 9 the same plus one half, so every
// value tells where it was read from and the height classes differ from each other by 40 dB; all of
// them path losses of 41 to 270.5 dB.
double SyntheticLoss(int curveSet, int heightClass, int column) {
    return (curveSet == kOwnCurveSetFrom450 ? 0.5 : 0) + heightClass * 40 + column;
}

struct FileShape {
    std::string lineEnd = "\r\n";
    int fieldsPerLine = 30;
    std::string fieldPadding;  // written before and after each number
};

std::vector<std::vector<std::string>> SyntheticFields(int fieldsPerLine = 30, double offset = 0) {
    std::vector<std::vector<std::string>> lines;
    for (int set : {kOwnCurveSetBelow450, kOwnCurveSetFrom450})
        for (int cls = 1; cls <= 6; ++cls) {
            std::vector<std::string> fields;
            for (int col = 1; col <= fieldsPerLine; ++col) fields.push_back(NumberText(SyntheticLoss(set, cls, col) + offset));
            lines.push_back(fields);
        }
    return lines;
}

std::string Join(const std::vector<std::vector<std::string>>& lines, const FileShape& shape = {}) {
    std::string text;
    for (const auto& fields : lines) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            text += (i ? "," : "") + shape.fieldPadding + fields[i] + shape.fieldPadding;
        text += shape.lineEnd;
    }
    return text;
}

OwnCurveTable SyntheticTable() {
    OwnCurveTable table;
    EXPECT_TRUE(ReadOwnCurveText(Join(SyntheticFields()), table));
    return table;
}

// --- The table --------------------------------------------------------------------------------------

TEST(OwnCurveTable, StartsAtZeroAndRefusesIndicesOutsideItsDeclaration) {
    OwnCurveTable table;
    EXPECT_EQ(table.T(0, 0, 0), 0.0);
    EXPECT_EQ(table.T(10, 80, 10), 0.0);
    table.Set(10, 80, 10, 1.5f);
    EXPECT_EQ(table.T(10, 80, 10), 1.5);
    EXPECT_THROW(table.T(11, 0, 0), std::out_of_range);
    EXPECT_THROW(table.T(0, 81, 0), std::out_of_range);
    EXPECT_THROW(table.T(0, 0, -1), std::out_of_range);
    EXPECT_THROW(table.Set(-1, 0, 0, 1.0f), std::out_of_range);
}

// --- The lookup -------------------------------------------------------------------------------------

TEST(NEBCurve, HeightPicksAndBlendsClassesLinearlyInMetres) {
    const OwnCurveTable table = SyntheticTable();
    const OwnCurveStation station{1000.0f, 100.0};
    struct Case {
        double Heq;
        double rxAboveMeanTerrain;
        double expected;  // at 50 km, column 5 of set 8: class * 40 + 5
    };
    const Case cases[] = {
        {10, 2, 45},          // below 37.5 m: class 1
        {-20, -30, 45},       // negative height counts as 0
        {37.5, 0, 45},        // exactly class 1
        {56.25, 0, 65},       // halfway in metres (halfway in log height would be 61.6)
        {75, 0, 85},          // exactly class 2
        {100, 0, 85 + 40.0 / 3},
        {150, 0, 125},
        {225, 0, 145},
        {300, 0, 165},
        {450, 0, 185},
        {600, 0, 205},
        {900, 0, 225},
        {1200, 0, 245},
        {5000, 0, 245},       // no extrapolation above class 6
        {40, 300, 165},       // a receiver 300 m above the mean terrain sets the height
        {150, 75, 125},       // a lower receiver does not
    };
    for (const auto& c : cases) {
        const double altp2 = station.TxHeightAsl - c.Heq + c.rxAboveMeanTerrain;
        EXPECT_NEAR(NEBCurve(table, station, c.Heq, altp2, 50000), c.expected, 1e-4) << "Heq " << c.Heq;
    }
    // Continuous at every class height.
    for (double H : kOwnCurveHeights) {
        const double below = NEBCurve(table, station, H - 1e-6, 0, 50000);
        const double above = NEBCurve(table, station, H + 1e-6, 0, 50000);
        EXPECT_NEAR(below, above, 1e-3) << H;
    }
}

TEST(NEBCurve, DistanceRunsFromZeroAndHoldsFrom300Km) {
    const OwnCurveTable table = SyntheticTable();
    const OwnCurveStation station{500.0f, 98.0};
    struct Case {
        double dis;
        double expected;  // class 1 of set 8: 40 + column, 0 at distance 0
    };
    const Case cases[] = {
        {0, 0},           {5000, 20.5},    // between 0 dB at 0 km and column 1
        {10000, 41},      {125000, 52.5},  {299000, 69.9},
        {300000, 70},     {305000, 70},    {1000000, 70},
        {-5000, 0},       {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(NEBCurve(table, station, 20, 0, c.dis), c.expected, 1e-4) << c.dis;
}

TEST(NEBCurve, CurveSetChangesAt450MHz) {
    const OwnCurveTable table = SyntheticTable();
    struct Case {
        double freq;
        double expected;  // class 2, column 3
    };
    for (const Case& c : {Case{98, 83}, Case{449.999, 83}, Case{450, 83.5}, Case{650, 83.5}})
        EXPECT_NEAR(NEBCurve(table, {300.0f, c.freq}, 75, 0, 30000), c.expected, 1e-4) << c.freq;
}

TEST(NEBCurve, TableValuesEnterAsTheDecimalsTheyWereReadAs) {
    auto fields = SyntheticFields();
    fields[0][0] = "12.3";
    fields[0][1] = "45.6";
    OwnCurveTable table;
    ASSERT_TRUE(ReadOwnCurveText(Join(fields), table));
    // 28.95 rounded to single; arithmetic on the singles 12.3f and 45.6f would give 28.949999.
    EXPECT_EQ(NEBCurve(table, {100.0f, 100.0}, 10, 0, 15000), 28.95f);
}

// --- The file ---------------------------------------------------------------------------------------

class LoadCurvesTest : public ::testing::Test {
protected:
    OwnCurvesLoad Load(const std::string& model = kOwnCurvesModelName) {
        return LoadCurves(folder.Path(), model, table, ui);
    }
    test::TempFolder folder;
    ScriptedInteraction ui;
    OwnCurveTable table;
};

TEST_F(LoadCurvesTest, CompleteFileFillsItsCellsAndNothingElse) {
    // Trailing separators and blank lines are ignored; line ends and blanks around numbers do not
    // matter.
    auto longLines = SyntheticFields();
    for (auto& line : longLines) line.push_back(" ");
    longLines.push_back({});
    longLines.push_back({" "});
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"crlf", Join(SyntheticFields())},
        {"lf", Join(SyntheticFields(), {"\n", 30, ""})},
        {"cr", Join(SyntheticFields(), {"\r", 30, ""})},
        {"byte-order mark", "\xEF\xBB\xBF" + Join(SyntheticFields())},
        {"no final line end", Join(SyntheticFields()).substr(0, Join(SyntheticFields()).size() - 2)},
        {"padded", Join(SyntheticFields(), {"\r\n", 30, " "})},
        {"longer", Join(longLines)},
    };
    for (const auto& c : cases) {
        table = OwnCurveTable();
        table.Set(3, 5, 3, 7.0f);    // outside the file's cells: kept, the table is not cleared
        table.Set(1, 31, 8, 9.0f);   // beyond column 30
        folder.Write(kOwnCurvesFileName, c.text);
        ASSERT_EQ(Load(), OwnCurvesLoad::Loaded) << c.name;
        for (int set : {kOwnCurveSetBelow450, kOwnCurveSetFrom450})
            for (int cls = 1; cls <= 6; ++cls)
                for (int col = 1; col <= 30; ++col)
                    ASSERT_EQ(table.T(cls, col, set), SyntheticLoss(set, cls, col)) << c.name;
        EXPECT_EQ(table.T(1, 0, 8), 0.0) << c.name;
        EXPECT_EQ(table.T(7, 1, 8), 0.0) << c.name;
        EXPECT_EQ(table.T(3, 5, 3), 7.0) << c.name;
        EXPECT_EQ(table.T(1, 31, 8), 9.0) << c.name;
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LoadCurvesTest, OtherModelsReadNothingAndSayNothing) {
    folder.Write(kOwnCurvesFileName, Join(SyntheticFields()));
    for (const char* model : {"FreeSpace", "ITU-R1546-6", "ITU-R1812-6", "ITU-R1546 VKQ", "NEB Curves",
                              "neb curves vkq", ""})
        EXPECT_EQ(Load(model), OwnCurvesLoad::NotRequested) << model;
    EXPECT_TRUE(table == OwnCurveTable());
    fs::remove(folder.File(kOwnCurvesFileName));
    EXPECT_EQ(Load("FreeSpace"), OwnCurvesLoad::NotRequested);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LoadCurvesTest, MissingShortOrMalformedFileIsReportedAndChangesNothing) {
    folder.Write(kOwnCurvesFileName, Join(SyntheticFields()));
    ASSERT_EQ(Load(), OwnCurvesLoad::Loaded);
    const OwnCurveTable before = table;

    // Good values other than the loaded ones, so a half-read file would show.
    const auto fields = SyntheticFields(30, 10);
    const auto withField = [&](std::size_t line, std::size_t field, const std::string& text) {
        auto f = fields;
        f[line][field] = text;
        return Join(f);
    };
    auto elevenLines = fields;
    elevenLines.pop_back();
    auto shortLine = fields;
    shortLine[6].pop_back();
    auto blankLine = fields;
    blankLine[3].clear();
    auto thirteen = fields;
    thirteen.insert(thirteen.begin() + 4, fields[4]);  // a line written twice
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nullopt: no file
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"11 lines", Join(elevenLines)},
        {"29 fields in line 7", Join(shortLine)},
        {"blank line 4", Join(blankLine)},
        {"a line written twice", Join(thirteen)},
        {"a decimal comma: 31 fields", withField(4, 7, "12,5")},
        {"31 numbers a line", Join(SyntheticFields(31, 10))},
        {"not a number", withField(11, 29, "abc")},  // the very last field: no cell may change before it
        {"number with a tail", withField(11, 29, "12.5dB")},
        {"empty field", withField(2, 0, "")},
        {"beyond a single", withField(11, 29, "1e60")},
        // A loss outside what a path can have: just outside, and impossible.
        {"a loss beyond 300 dB", withField(5, 3, "300.01")},
        {"a gain of more than 50 dB over free space", withField(0, 0, "-50.01")},
        {"a loss of 1e30", withField(11, 29, "1e30")},
        {"a number of another field", withField(6, 12, "99999999")},
        {"all on one line", Join(fields, {",", 30, ""})},
    };
    for (const auto& c : cases) {
        if (c.text)
            folder.Write(kOwnCurvesFileName, *c.text);
        else
            fs::remove(folder.File(kOwnCurvesFileName));
        ui.shown.clear();
        EXPECT_EQ(Load(), OwnCurvesLoad::Missing) << c.name;
        // A file that is there but cannot serve is named as such.
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{c.text ? "File not correct...\nnebcrv.txt"
                                                                  : "Unable to find NEB Curves file"})
            << c.name;
        EXPECT_TRUE(table == before) << c.name;
    }
}

// The one load every caller runs: the settings fall back on a missing file, and only a load that
// fills the table counts.
TEST_F(LoadCurvesTest, LoadOrFallBackCountsLoadsAndFallsBackToFreeSpace) {
    const PropagationSettings own{kOwnCurvesModelName, 50, 50, 1, 10};
    struct Case {
        const char* name;
        PropagationSettings prop;
        bool file;
        OwnCurvesLoad result;
        PropagationSettings after;
        std::uint64_t loads;
    };
    const Case cases[] = {
        {"own curves, file there", own, true, OwnCurvesLoad::Loaded, own, 8},
        {"own curves, no file", own, false, OwnCurvesLoad::Missing, {"FreeSpace", 0, 0, 2, 10}, 7},
        {"P.1546, no file", {"ITU-R1546-6", 50, 50, 1, 10}, false, OwnCurvesLoad::NotRequested,
         {"ITU-R1546-6", 50, 50, 1, 10}, 7},
    };
    for (const Case& c : cases) {
        if (c.file) folder.Write(kOwnCurvesFileName, Join(SyntheticFields()));
        else fs::remove(folder.File(kOwnCurvesFileName));
        PropagationSettings prop = c.prop;
        std::uint64_t loads = 7;
        EXPECT_EQ(LoadCurvesOrFallBack(folder.Path(), prop, table, ui, &loads), c.result) << c.name;
        EXPECT_TRUE(prop == c.after) << c.name << ": " << prop.PropModelName;
        EXPECT_EQ(loads, c.loads) << c.name;
    }
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kOwnCurvesMissingMessage});
}

TEST(OwnCurvesFallback, IsFreeSpaceWithoutPercentagesAndOpenClutter) {
    EXPECT_STREQ(kOwnCurvesFallback.PropModelName, "FreeSpace");
    EXPECT_EQ(kOwnCurvesFallback.PropTimePercent, 0);
    EXPECT_EQ(kOwnCurvesFallback.PropLocationPercent, 0);
    EXPECT_EQ(kOwnCurvesFallback.PropClutter, 2);
}

// --- Derivation from P.1546 -------------------------------------------------------------------------

// Land 50 % curves whose loss below free space is A(f) + B(h) + 10 log d: linear in log distance,
// so the Recommendation's interpolation between nominal distances reproduces it exactly. Every other
// curve holds 0, so reading the wrong one shows as a loss of the whole free-space field.
constexpr double kA[3] = {10, 20, 30};                     // 100, 600, 2000 MHz
constexpr double kB[8] = {8, 7, 6, 5, 4, 3, 2, -25};       // 10 .. 1200 m; 1200 m reaches free space
double SyntheticP1546Loss(int freqIndex, int column, double dKm) {
    return kA[freqIndex] + kB[column] + 10 * std::log10(dKm);
}

std::string SyntheticC1546Text() {
    std::string text;
    const auto& distances = P1546NominalDistances();
    for (int f = 0; f < 3; ++f)
        for (int curve = 0; curve < 8; ++curve)
            for (int row = 0; row < kP1546Distances; ++row) {
                const double d = distances[static_cast<std::size_t>(row)];
                const double Efs = 106.9 - 20 * std::log10(d);
                text += std::to_string(static_cast<int>(d));
                for (int col = 0; col < 8; ++col)
                    text += "," + FormatNumber(curve == 0 ? Efs - SyntheticP1546Loss(f, col, d) : 0, "0.0000");
                text += "," + FormatNumber(Efs, "0.0000");
                text += f == 2 && curve == 7 && row == kP1546Distances - 1 ? "\r\n" : ",\r\n";
            }
    return text;
}

P1546CurveTable SyntheticP1546() {
    int numbers = 0;
    P1546CurveTable table = ParseP1546CurveTable(SyntheticC1546Text(), &numbers);
    EXPECT_EQ(numbers, P1546CurveTable::kFileNumbers);
    return table;
}

TEST(DeriveOwnCurvesFromP1546, WritesTwelveLinesOfThirtyLossesBelowFreeSpace) {
    const std::string text = DeriveOwnCurvesFromP1546(SyntheticP1546());
    // Twelve lines, each ended by CR LF, nothing after the last.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 12u);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const int freqIndex = line < 6 ? 0 : 1;     // set 8 at 100 MHz, set 9 at 600 MHz
        const int column = static_cast<int>(line % 6) + 2;  // 37.5 m .. 1200 m
        std::size_t start = 0;
        for (int j = 1; j <= 30; ++j) {
            const std::size_t comma = lines[line].find(',', start);
            ASSERT_EQ(comma == std::string::npos, j == 30) << "line " << line + 1 << " field " << j;
            const std::string field = lines[line].substr(start, comma == std::string::npos ? comma : comma - start);
            start = comma + 1;
            // Two decimals, no sign, no blanks.
            const std::size_t point = field.find('.');
            ASSERT_TRUE(point != std::string::npos && point > 0 && field.size() == point + 3) << field;
            EXPECT_EQ(field.find_first_not_of("0123456789."), std::string::npos) << field;
            double value = 0;
            ASSERT_TRUE(ParseWholeNumber(field, value)) << field;
            // 210..290 km lie between nominal distances; the 1200 m curve is limited to free space.
            const double expected = std::max(0.0, SyntheticP1546Loss(freqIndex, column, 10.0 * j));
            EXPECT_NEAR(value, expected, 0.0051) << "line " << line + 1 << " field " << j;
        }
    }
}

TEST(DeriveOwnCurvesFromP1546, OtherFrequenciesInterpolateInLogFrequency) {
    const std::string text = DeriveOwnCurvesFromP1546(SyntheticP1546(), {200, 1000});
    OwnCurveTable table;
    ASSERT_TRUE(ReadOwnCurveText(text, table));
    const double at200 = kA[0] + (kA[1] - kA[0]) * std::log10(2.0) / std::log10(6.0);
    const double at1000 = kA[1] + (kA[2] - kA[1]) * std::log10(1000.0 / 600) / std::log10(2000.0 / 600);
    EXPECT_NEAR(table.T(2, 22, kOwnCurveSetBelow450), at200 + kB[3] + 10 * std::log10(220.0), 0.0051);
    EXPECT_NEAR(table.T(2, 22, kOwnCurveSetFrom450), at1000 + kB[3] + 10 * std::log10(220.0), 0.0051);
    EXPECT_THROW(DeriveOwnCurvesFromP1546(SyntheticP1546(), {20, 600}), std::invalid_argument);
}

TEST(DeriveOwnCurvesFromP1546, DerivedFileLoadsAndServesTheModel) {
    test::TempFolder folder;
    folder.Write(kOwnCurvesFileName, DeriveOwnCurvesFromP1546(SyntheticP1546()));
    ScriptedInteraction ui;
    OwnCurveTable table;
    ASSERT_EQ(LoadCurves(folder.Path(), kOwnCurvesModelName, table, ui), OwnCurvesLoad::Loaded);
    // 150 m (class 3, P.1546 column 4) at 215 km, 600 MHz: halfway between the 210 and 220 km values.
    const double expected = kA[1] + kB[4] + 5 * (std::log10(210.0) + std::log10(220.0));
    EXPECT_NEAR(NEBCurve(table, {800.0f, 600.0}, 150, 0, 215000), expected, 0.006);
}

// The table the build derived into the program folder from the shared c1546.txt.
TEST(DeriveOwnCurvesFromP1546, BuiltTableIsTheDerivationOfTheSharedCurves) {
    const fs::path shared = fs::path(NEBW_SHARED_DATA_DIR) / "itu" / "c1546.txt";
    if (!fs::exists(shared)) GTEST_SKIP() << "no c1546.txt in the shared data";
    const auto built = ReadFileBytes((fs::path(NEBW_BUILT_APP_DIR) / kOwnCurvesFileName).string());
    ASSERT_TRUE(built) << "the build did not write " << kOwnCurvesFileName;
    const auto curves = LoadP1546CurveTable(shared.parent_path().string());
    EXPECT_EQ(*built, DeriveOwnCurvesFromP1546(*curves));

    OwnCurveTable table;
    ASSERT_TRUE(ReadOwnCurveText(*built, table));
    // Land losses grow with distance and shrink with height (allowing the last decimal).
    for (int set : {kOwnCurveSetBelow450, kOwnCurveSetFrom450})
        for (int cls = 1; cls <= 6; ++cls)
            for (int col = 1; col <= 30; ++col) {
                EXPECT_GE(table.T(cls, col, set), 0.0);
                if (col > 1) {
                    EXPECT_GE(table.T(cls, col, set), table.T(cls, col - 1, set) - 0.011) << cls << " " << col;
                }
                if (cls > 1) {
                    EXPECT_LE(table.T(cls, col, set), table.T(cls - 1, col, set) + 0.011) << cls << " " << col;
                }
            }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
