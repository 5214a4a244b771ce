/*
 * Checks how stored samples become marks on the map, with their levels, colour classes, legend,
 * panel texts and the lines of misureaccess.txt. A test puts samples into the fixture's store,
 * changes the settings and calls Draw, often several times over the same state. A level drawing of
 * one frequency leaves its levels in ref and a later difference drawing subtracts them, so the
 * order of the draws matters. Sample n is found at samples[n - 1]. The tests at the end call the
 * class, legend and text functions directly.
 */
#include "measurements/FmMeasureMap.h"

#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kLat = 136800, kLon = 55800;  // 38° N, 15°30' E

// The place comes before code and S/N here, so a test that sets one of those has to give latitude
// and longitude as well.
struct Sample {
    int n;
    float level;
    double lat = kLat;
    double lon = kLon;
    std::string pi = "";
    int sn = 0;
    int centre = 0;
};

// MisLastSample only grows here. A test that wants empty samples at the end raises it by hand
// afterwards.
void Put(FmSampleStore& store, int slot, const Sample& s) {
    store.SetMisLevel(slot, s.n, s.level);
    store.SetMisLevel(slot, 0, store.MisLevel(slot, 0) + 1);
    store.SetMisPosition(slot, s.n, s.lat, s.lon);
    store.SetMisPi(slot, s.n, s.pi);
    store.SetMisSN(slot, s.n, s.sn);
    store.SetMisCenter(slot, s.n, s.centre);
    store.MisLastSample = std::max(store.MisLastSample, s.n);
}

// Colour i is 1000 + i, so an expected colour tells which table entry was used: 1026 is entry 26.
// The four borders go from high to low, and both tables count from 1.
LevelScaleTable DefaultLevels() {
    LevelScaleTable t;
    const int values[] = {90, 80, 70, 60};
    for (int i = 1; i <= 42; ++i) t.LevelScaleColour(i) = 1000 + i;
    for (int i = 1; i <= 4; ++i) t.LevelScaleValue(i) = static_cast<std::int16_t>(values[i - 1]);
    return t;
}

class FmDrawingTest : public ::testing::Test {
protected:
    // Longitude goes before latitude in this call, the reverse of the order in Put. The body runs
    // after all members are built, so map exists although it is declared further down.
    FmDrawingTest() { SetMapWindowGeometry(map, kLon, kLat, 2000000, 200); }
    FmDrawingResult Draw() { return FmDrawing(store, settings, ref, levels, map, 4.0); }
    std::vector<float> Levels(const FmDrawingResult& r) {
        std::vector<float> v;
        for (const FmDrawnSample& s : r.samples) v.push_back(s.level);
        return v;
    }

    FmSampleStore store;
    FmViewSettings settings;
    FmReferenceLevels ref;
    LevelScaleTable levels = DefaultLevels();
    MapWindow map;
};

TEST_F(FmDrawingTest, StepsWithinTheSensitivityJoinIntoLinesAJumpStartsADot) {
    // The steps between neighbours are 100, 100, 100, 501 and 100 arc-seconds. The single 501 is
    // beyond the default sensitivity, so sample 5 starts a new dot and sample 6 is joined to it.
    const double lats[] = {kLat, kLat + 100, kLat + 200, kLat + 300, kLat + 801, kLat + 901};
    for (int n = 1; n <= 6; ++n) Put(store, 220, {n, 60, lats[n - 1]});
    settings.NFreMis = 220;
    settings.Check5 = false;
    const FmDrawingResult r = Draw();
    ASSERT_EQ(r.samples.size(), 6u);
    const std::vector<FmMark> marks = {FmMark::Dot, FmMark::Line, FmMark::Line, FmMark::Line, FmMark::Dot, FmMark::Line};
    for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(r.samples[i].mark, marks[i]) << "sample " << i + 1;
    EXPECT_EQ(r.samples[0].lineWidth, 2);
    EXPECT_EQ(r.samples[1].lineWidth, 8);
    // A line starts exactly where the sample before it was drawn, which keeps the track without
    // gaps.
    EXPECT_DOUBLE_EQ(r.samples[1].fromX, r.samples[0].x);
    EXPECT_DOUBLE_EQ(r.samples[1].fromY, r.samples[0].y);
    EXPECT_LT(r.samples[1].y, r.samples[0].y) << "north is up the picture";
}

TEST_F(FmDrawingTest, ASampleMissingAtTheSlotIsNotDrawnAndTheNextStartsWithADot) {
    Put(store, 220, {1, 60});
    // Sample 3 is just 10 arc-seconds from sample 1, near enough to be joined by distance. The gap
    // at sample 2 alone breaks the line.
    Put(store, 220, {3, 60, kLat + 10});
    settings.NFreMis = 220;
    settings.Check5 = false;
    const FmDrawingResult r = Draw();
    EXPECT_EQ(r.samples[0].mark, FmMark::Dot);
    EXPECT_EQ(r.samples[1].mark, FmMark::Nothing);
    EXPECT_EQ(r.samples[2].mark, FmMark::Dot);
}

TEST_F(FmDrawingTest, LevelsAreSmoothedOnADropAndStoredAsReferences) {
    settings.posta1 = "0";
    settings.NFreMis = 220;
    settings.Check5 = false;
    // The drop to 40 becomes (60 + 40) / 2 = 50, and that smoothed value is what is stored as the
    // reference. The second drawing smooths the same input in the same way, so every difference is
    // 0.
    const float in[] = {60, 40, 50};
    for (int n = 1; n <= 3; ++n) Put(store, 220, {n, in[n - 1]});
    const FmDrawingResult r = Draw();
    EXPECT_EQ(Levels(r), (std::vector<float>{60, 50, 50}));
    EXPECT_EQ(ref.at(2), 50);
    EXPECT_TRUE(r.Check2Enabled);

    // The difference drawing against those references: 0 everywhere, drawn black.
    settings.Check2 = true;
    const FmDrawingResult diff = Draw();
    EXPECT_EQ(Levels(diff), (std::vector<float>{0, 0, 0}));
    for (const FmDrawnSample& s : diff.samples) {
        EXPECT_EQ(s.colourClass, kFmZeroClass);
        EXPECT_FALSE(s.accessLine) << "a difference drawing writes no misureaccess.txt line";
    }
    // A difference drawing switches its own setting off and disables it, whereas the level drawing
    // before had enabled it.
    EXPECT_FALSE(diff.Check2Enabled);
    EXPECT_FALSE(diff.Check2Value);
    EXPECT_EQ(ref.at(2), 50) << "a difference drawing keeps the references";
    std::array<std::int32_t, kLegendColours> colours{};
    // Starting from 77 shows that the entry is really set to 0 and was not 0 already.
    colours[kFmZeroClass] = 77;
    SetFmLegendColours(colours, FmDrawingKind::Difference, levels);
    EXPECT_EQ(colours[kFmZeroClass], 0);
}

// The second drawing leaves 0 and not 77, which is 60 plus the offset: an all-frequency drawing
// clears the references in mode 0 but stores none of its own.
TEST_F(FmDrawingTest, ModeZeroClearsTheReferencesSommaKeepsThem) {
    Put(store, 220, {1, 60});
    ref.at(1) = 33;
    settings.Check6 = false;
    settings.Check1 = true;
    Draw();
    EXPECT_EQ(ref.at(1), 33) << "an all-frequency drawing in mode 1 neither clears nor stores";
    settings.Check1 = false;
    Draw();
    EXPECT_EQ(ref.at(1), 0);
}

TEST_F(FmDrawingTest, SnIsSmoothedThroughSmoothedValuesAndClassedForQuality) {
    settings.NFreMis = 220;
    settings.Check5 = false;
    settings.QUA = true;
    // The 25 of sample 3 is the mean of 20 and the smoothed 30. Against the raw 20 before it there
    // would be no drop and it would stay 20. The rise to 35 is taken as it is, and 35 and 25 fall
    // in quality classes 2 and 4.
    const int sn[] = {40, 20, 20, 35};
    for (int n = 1; n <= 4; ++n) Put(store, 220, {n, 60, kLat, kLon, "", sn[n - 1]});
    const FmDrawingResult r = Draw();
    EXPECT_EQ(r.samples[1].sn, 30);
    EXPECT_EQ(r.samples[2].sn, 25);
    EXPECT_EQ(r.samples[3].sn, 35);
    EXPECT_EQ(r.samples[3].colourClass, 2);
    EXPECT_EQ(r.samples[2].colourClass, 4);
}

// Code and centre filters are both on by default. Sample 1 fails with a centre of 46, sample 2
// with its code, and sample 3 passes because -45 is still inside. A filtered level is plain 0,
// without the 17 that makes 77 of 60.
TEST_F(FmDrawingTest, TheFiltersLeaveASampleInPlaceWithLevelZero) {
    settings.NFreMis = 220;
    Put(store, 220, {1, 60, kLat, kLon, "5201", 30, 46});
    Put(store, 220, {2, 60, kLat, kLon, "5202", 30, 0});
    Put(store, 220, {3, 60, kLat, kLon, "5201", 30, -45});
    settings.Combo1 = "5201";
    const FmDrawingResult r = Draw();
    EXPECT_EQ(Levels(r), (std::vector<float>{0, 0, 77}));
    EXPECT_EQ(r.samples[0].colourClass, kFmZeroClass);
    EXPECT_EQ(r.samples[1].sn, 30) << "the filters leave the S/N";
}

TEST_F(FmDrawingTest, AllFrequenciesTakeTheBestMatchingSlotAndLeaveSlotZeroOut) {
    settings.Check6 = false;
    settings.posta1 = "0";
    // Slot 0 has the highest matching level and S/N, so taking it in by mistake would change both
    // results. Slot 220 has the better S/N but no position, 230 the better level, so the drawn
    // sample mixes the two.
    Put(store, 0, {1, 95, kLat, kLon, "", 45});
    Put(store, 220, {1, 50, 0, 0, "", 20});
    Put(store, 230, {1, 65, kLat + 5, kLon + 7, "", 10});
    Put(store, 240, {1, 99, kLat, kLon, "5201", 44});  // another code: left out
    Put(store, 240, {2, 70, kLat, kLon, "", 30, 60});  // centre outside: level 0
    const FmDrawingResult r = Draw();
    EXPECT_EQ(r.samples[0].level, 65);
    EXPECT_EQ(r.samples[0].sn, 20) << "each maximum is taken on its own";
    EXPECT_DOUBLE_EQ(r.samples[0].lat, kLat + 5) << "the first slot with a position gives it";
    EXPECT_DOUBLE_EQ(r.samples[0].lon, kLon + 7);
    EXPECT_EQ(r.samples[1].level, 0);

    // Slot 0 on its own.
    settings.Check6 = true;
    settings.Check5 = false;
    settings.NFreMis = 0;
    EXPECT_EQ(Draw().samples[0].level, 95);
}

TEST_F(FmDrawingTest, AllFrequenciesWithoutAChoiceTakeOnlySamplesWithoutACode) {
    settings.Check6 = false;
    Put(store, 220, {1, 80, kLat, kLon, "5201", 30});
    // The code given here is not kept at this sample number, so it reads as empty and matches the
    // empty choice: 70 + 17 = 87. Sample 1 has the same code, keeps it and is therefore passed
    // over.
    Put(store, 220, {25000, 70, kLat, kLon, "5201", 30});  // no code is kept from 25,000 on
    Put(store, 230, {2, 60, kLat, kLon, "", 20});
    const FmDrawingResult r = Draw();
    // Sample 1: slot 220 carries another code; slot 230 has no line there, which reads as a line
    // of zeros with the empty code: K alone.
    EXPECT_EQ(r.samples[0].level, 17);
    EXPECT_EQ(r.samples[1].level, 77);
    EXPECT_EQ(r.samples[1].sn, 20);
    EXPECT_EQ(r.samples[24999].level, 87);
    EXPECT_EQ(r.samples[24999].sn, 30);
}

TEST_F(FmDrawingTest, ASlotOutsideTheTableDrawsNothing) {
    Put(store, 220, {1, 60});
    // Slots run from 0 to 410, so -1 and 411 are the nearest misses. 1 << 40 has zeros in its
    // lower 32 bits and would turn into the valid slot 0 if it were narrowed before the check.
    for (std::int64_t slot : {-1LL, 411LL, 1LL << 40}) {
        settings.NFreMis = slot;
        const FmDrawingResult r = Draw();
        EXPECT_FALSE(r.drawn);
        EXPECT_TRUE(r.samples.empty());
    }
}

TEST_F(FmDrawingTest, MisureAccessHoldsALinePerSampleOfALevelDrawingNoneOfADifference) {
    settings.NFreMis = 220;
    settings.Check5 = false;
    Put(store, 220, {1, 60});
    // Sample 2 exists by number only. Its level of 47 is the mean of 77 and the bare offset 17, so
    // an empty sample is smoothed like the others.
    store.MisLastSample = 2;
    test::TempFolder app;
    WriteMisureAccess(app.Path(), Draw());
    EXPECT_EQ(*ReadFileBytes(app.File("misureaccess.txt")), " 77\t 136800\t 55800\t 1\t 0\r\n 47\t 0\t 0\t 2\t 0\r\n");
    // The difference drawing must empty the file left by the level drawing, not leave its old
    // lines in place.
    settings.Check2 = true;
    WriteMisureAccess(app.Path(), Draw());
    EXPECT_EQ(*ReadFileBytes(app.File("misureaccess.txt")), "");
    EXPECT_THROW(WriteMisureAccess(app.File("missing/folder"), Draw()), FileError);
    EXPECT_EQ(ZoomLevelText(11000), "Zoom Lev: 11.0");
    EXPECT_EQ(ZoomLevelText(5000000), "Zoom Lev: 5000.0");
}

TEST(FmClasses, BoundariesFallInTheLowerNumberedClass) {
    const LevelScaleTable levels = DefaultLevels();
    EXPECT_EQ(FmLevelClass(90.01, levels), 1);
    EXPECT_EQ(FmLevelClass(90, levels), 2);
    EXPECT_EQ(FmLevelClass(80, levels), 2);
    EXPECT_EQ(FmLevelClass(70, levels), 3);
    EXPECT_EQ(FmLevelClass(60, levels), 4);
    EXPECT_EQ(FmLevelClass(59.9, levels), 5);
    EXPECT_EQ(FmQualityClass(40.5), 1);
    EXPECT_EQ(FmQualityClass(35), 2);
    EXPECT_EQ(FmQualityClass(30), 3);
    EXPECT_EQ(FmQualityClass(25), 4);
    EXPECT_EQ(FmQualityClass(24.9), 5);
    const std::vector<std::pair<double, int>> diff = {{20.1, 1}, {20, 2},  {15, 2},  {10, 3},    {5, 4}, {0, 5},
                                                      {-5, 6},   {-10, 7}, {-15, 8}, {-15.1, 9}, {2, 5}};
    for (auto [v, c] : diff) EXPECT_EQ(FmDifferenceClass(v), c) << v;
}

// In the ranges each number has a place for its sign, a blank or a minus, which is why the
// expected text reads " 80 to 90" but "-10 to-5". The lowest level row is white and takes no
// colour from the table.
TEST(FmLegend, RowsOfEachDrawingKind) {
    const LevelScaleTable levels = DefaultLevels();
    const FmLegend level = FmLegendOf(FmDrawingKind::Level, levels);
    EXPECT_EQ(level.title, "Field Strength");
    EXPECT_EQ(level.rows, (std::vector<std::string>{"> 90 dB\xC2\xB5V/m", " 80 to 90 dB\xC2\xB5V/m",
                                                    " 70 to 80 dB\xC2\xB5V/m", " 60 to 70 dB\xC2\xB5V/m",
                                                    "< 60 dB\xC2\xB5V/m"}));
    EXPECT_EQ(level.swatches, (std::vector<std::int32_t>{1001, 1002, 1003, 1004, 0xFFFFFF}));
    const FmLegend diff = FmLegendOf(FmDrawingKind::Difference, levels);
    EXPECT_EQ(diff.rows, (std::vector<std::string>{"> 20", " 15 to 20", " 10 to 15", " 5 to 10", " 0 to 5", "-5 to 0",
                                                   "-10 to-5", "-15 to-10", "< -15"}));
    EXPECT_EQ(diff.swatches.size(), 9u);
    const FmLegend quality = FmLegendOf(FmDrawingKind::Quality, levels);
    EXPECT_EQ(quality.rows.front(), "Excellent");
    EXPECT_EQ(quality.swatches.front(), 1026);

    // By the 1000 + i rule, entry 0 takes table colour 5 and entry 5 takes colour 30 in a quality
    // drawing.
    std::array<std::int32_t, kLegendColours> colours{};
    SetFmLegendColours(colours, FmDrawingKind::Quality, levels);
    EXPECT_EQ(colours[0], 1005);
    EXPECT_EQ(colours[5], 1030);
}

TEST(FmPanel, TextsOfTheMeasurementPanel) {
    // The first round relies on defaults for the three switches and the offset of 17. The log name
    // loses folder and extension with either kind of slash, so a Windows path also works. 3.25
    // gives 3.3, so a half is rounded up and not to even.
    FmViewSettings s;
    s.tx1 = "/home/user/misure/route 12.txt";
    s.Combo2 = "098.50";
    s.Combo1 = "5201";
    FmPanelTexts p = FmPanelTextsOf(s);
    EXPECT_EQ(p.logFile, "route 12");
    EXPECT_EQ(p.frequency, "98.500 MHz");
    EXPECT_EQ(p.pi, "5201 Hex");
    EXPECT_EQ(p.centreFilter, "ON");
    EXPECT_EQ(p.offset, "17.0 dB");
    s.Check6 = s.Check5 = s.Check3 = false;
    s.posta1 = "3.25";
    s.tx1 = "C:\\misure\\a.txt";
    p = FmPanelTextsOf(s);
    EXPECT_EQ(p.logFile, "a");
    EXPECT_EQ(p.frequency, "ALL");
    EXPECT_EQ(p.pi, "ALL");
    EXPECT_EQ(p.centreFilter, "OFF");
    EXPECT_EQ(p.offset, "3.3 dB");
}

// Non-negative numbers start with a blank where the minus would be, as -3 beside the others shows.
// Fractions are written as far as they go, without trailing zeros.
TEST(FmAccessLine, FiveValuesBetweenTabsWithTheSignPosition) {
    FmDrawnSample s;
    s.level = 60.5f;
    s.lat = 136800.25;
    s.lon = 55800;
    s.n = 12;
    s.sn = -3;
    EXPECT_EQ(MisureAccessLine(s), " 60.5\t 136800.25\t 55800\t 12\t-3");
    EXPECT_EQ(MisureAccessLine(FmDrawnSample{}), " 0\t 0\t 0\t 0\t 0");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
