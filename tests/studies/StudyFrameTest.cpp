/*
 * Runs the line-of-sight and coverage studies on a flat artificial map and checks the colours,
 * export codes, legend, progress, yields and flags they leave behind. A fixture test sets up
 * transmitter slots and a field or loss per map corner, takes a StudyRun from Run() and hands it
 * to Study_Coverage or Study_LoS, which call back into Fake for fields and into the recorder for
 * progress and yields. The run works on the fixture's own members, so results are read straight
 * from the grids, the pixel surface and variables such as contentKind and stop. Two large study
 * states outlive the single tests, so SetUp empties the first one before a test uses it. Tests
 * without the fixture cover the small helper functions and the key of a painted picture.
 */
#include "studies/StudyFrame.h"

#include "core/Colours.h"
#include "core/Geodesy.h"
#include "core/MapWindow.h"
#include "core/PixelSurface.h"
#include "core/PropagationSettings.h"
#include "core/ScriptedInteraction.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"
#include "studies/PaintedMap.h"
#include "studies/StudyState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Map width and height in cells. The fine grids hold two points a cell, so map corner c lies at
// fine index 2c, the map covers fine indices 0 to 399, and rows count from the south while pixel
// rows count from the north.
constexpr int N = 200;
constexpr double kCentreLon = 15.55 * 3600;  // the Strait
constexpr double kCentreLat = 38.2 * 3600;   // 1:200 000: 40 km across, a cell is 200 m
constexpr std::int32_t kWhite = 0xFFFFFF;
// Colours keep red in the low byte, so plain 255 is pure red.
constexpr std::int32_t kRed = 255;
// Fills the surface before a study. A pixel that still has this colour afterwards was not painted,
// which is how the stop test finds the edge of the painted half.
constexpr std::int32_t kUnpainted = 0xFF00FF;
constexpr std::int32_t kLand = 100 + 256 * 150 + 65536 * 100;
constexpr std::int32_t kSeaColour = 200 * 65536 + 100 * 256;

std::int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// The interaction seam of a study run, with a hand on the Stop button at each yield.
class StudyRecorder : public ScriptedInteraction {
public:
    std::function<void()> onYield;
    // The hook runs after the base class's Yield and on the thread that yields, so a test can set
    // the stop flag, or even start a second study, in the middle of a running one.
    void Yield() override {
        ScriptedInteraction::Yield();
        if (onYield) onYield();
    }
    // Searches the whole history for an exact match, so a text from an earlier run in the same
    // test still counts unless statusTexts was cleared in between.
    bool ShowedStatus(const std::string& text) const {
        for (const auto& s : statusTexts)
            if (s == text) return true;
        return false;
    }
};

// Rows 1 to 4 hold the falling field thresholds and the colours of classes 1 to 4, and row 5 holds
// the sea colour. Rows 35 to 42 serve the field difference. The colours differ from one another,
// so a painted colour tells which class was chosen.
LevelScaleTable TestLevels() {
    LevelScaleTable t;
    const int thresholds[] = {74, 66, 60, 54};
    for (int k = 1; k <= 4; ++k) {
        t.LevelScaleValue(k) = static_cast<std::int16_t>(thresholds[k - 1]);
        t.LevelScaleColour(k) = Rgb(250, 60 * k, 10 * k);
    }
    t.LevelScaleColour(5) = kSeaColour;
    const int differences[] = {-20, -10, -5, 0, 5, 10, 20};
    for (int k = 0; k < 7; ++k) t.LevelScaleValue(35 + k) = static_cast<std::int16_t>(differences[k]);
    // Seven limits divide the differences into eight classes, hence one colour more than there are
    // values. Class 10 takes row 35 and class 17 row 42, so class 13 is found at row 38.
    for (int k = 0; k < 8; ++k) t.LevelScaleColour(35 + k) = Rgb(20 * k, 30, 200 - 20 * k);
    return t;
}

// A study state as a new program holds it, grids empty. Allocating the grids (about 70 MB) costs
// far more than emptying them, so the tests share two states.
void Reset(StudyState& s) {
    // Everything is emptied in place, which keeps the memory already allocated. A grid or field
    // left out here would carry one test's results into the next.
    s.FineHeightGrid.Clear();
    s.ElevationColourGrid.Clear();
    s.StudyImage.Clear();
    s.LegendColour = {};
    // The azimuths survive the first call by design, so they need a clear of their own to match a
    // new state.
    s.TxCornerGrids.ClearAllButAzimuth();
    s.TxCornerGrids.TxCornerAzimuth.Clear();
    s.TxFieldGrid.Clear();
    s.TxDelayGrid.Clear();
    s.TxLosGrid.Clear();
    s.TxClassGrid.Clear();
    s.CellClassGrid.Clear();
    s.columns = {};
    // The default options select the field strength map; tests for best server and field
    // difference switch stCover off first.
    s.options = {};
    s.previousSelection = {};
    s.newSelection = {};
    // Resolution 2 is Draft, with blocks of two cells or four fine points a side. Resolution 1 is
    // Fine, with blocks of one cell or two fine points a side.
    s.StudyResolution = 2;
    s.StudyForAmExport = false;
    s.StudyCodes.Fill(kNoStudyCode);
    s.CalcLevel = 0;
    s.StudyDate.clear();
    s.StudyTime.clear();
    s.StudyRunning = false;
}

// Land everywhere, one elevation colour.
void LandEverywhere(StudyState& s) {
    for (int c = 0; c < FineGrid<float>::kSize; ++c) {
        for (int r = 0; r < FineGrid<float>::kSize; ++r) {
            // The height has to differ from 0, because a block whose tested heights are all 0
            // counts as sea and its field is not computed.
            s.FineHeightGrid.At(c, r) = 100;
            s.ElevationColourGrid.At(c, r) = kLand;
        }
    }
}

// googletest builds a new fixture object for each test, so the members below start from their
// initialisers, while the two static states live as long as the suite and keep what a test wrote
// into them.
class StudyFrameTest : public ::testing::Test {
protected:
    // Runs before the first fixture object is built, so the initialiser of studies already finds a
    // valid pointer in shared.
    static void SetUpTestSuite() {
        shared = new StudyState;
        second = new StudyState;
    }
    static void TearDownTestSuite() {
        delete shared;
        delete second;
        shared = second = nullptr;
    }

    // Puts the transmitters at the map centre with a radius of 100 km. The map's corners are about
    // 28 km away, so no point is out of range until a test shrinks a radius, usually to 10 km,
    // which is 50 cells or 100 fine points.
    void SetUp() override {
        Reset(*shared);
        LandEverywhere(*shared);
        SetMapWindowGeometry(map, kCentreLon, kCentreLat, 200000, N);
        for (int k = 0; k < kMaxTransmitters; ++k) {
            stations.Slot(k).TxLon = kCentreLon;
            stations.Slot(k).TxLat = kCentreLat;
            stations.Slot(k).TxRadiusKm = 100;
        }
        // No slot takes part until a test calls Enable. Several tests rely on this to watch the
        // walk without any corner computation before it.
        studies->columns.txEnable = {};
        surface.Fill(kUnpainted);
    }

    // Slots 0..last take part; the study reads their columns.
    void Enable(std::initializer_list<int> slots) {
        studies->columns.txEnable = {};
        int last = 0;
        for (int k : slots) {
            studies->columns.txEnable[static_cast<std::size_t>(k)] = true;
            last = std::max(last, k);
        }
        // TxLast is the highest enabled slot, not the number of slots: Enable({0, 2}) gives 2, and
        // slot 1 lies inside the range although it is off. Writing txEnable directly, as some
        // tests do later, leaves TxLast unchanged.
        stations.TxLast = static_cast<std::int16_t>(last);
    }

    // Binds the run to the state that studies points to at this moment, so a test that changes the
    // pointer has to call Run afterwards. The clock stands still, which rules out yields caused by
    // elapsed time, and one worker is the default; tests that need other values overwrite the
    // fields of the returned run.
    StudyRun Run() {
        return StudyRun{.studies = *studies,
                        .map = map,
                        .stations = stations,
                        .propagation = propagation,
                        .levels = levels,
                        .PropStudyOnSea = false,
                        .MapTransparency = 95,
                        .MapPrinting = false,
                        .MapContentKind = contentKind,
                        .StudyStop = stop,
                        .surface = surface,
                        .MapCellPixels = 3.0,
                        .field = [this](ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int useTerrain) {
                            return Fake(lon, lat, slot, useTerrain);
                        },
                        .workers = 1,
                        .ui = ui,
                        .clock = [] { return 0.0; },
                        .today = [] { return std::string("13/12/2024"); },
                        .now = [] { return std::string("10:20:30"); },
                        .PopStop = &popStop};
    }

    // The field of a slot at a map corner, by its column and row.
    FieldResult Fake(ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int useTerrain) {
        // With more than one worker this function runs on several threads at once. The counters
        // are atomic for that reason, and fieldAt and lossAt must only read shared data.
        ++fieldCalls;
        // The model name is read at the time of the call, which shows whether a study has switched
        // the model while it computes.
        if (propagation.PropModelName != kModelFreeSpace) ++callsNotFreeSpace;
        const GridPoint p = GeoToPixel(map, lon, lat);
        // Converting the coordinates back gives values a tiny fraction off a whole number, and
        // rounding to the nearest restores the exact corner. Truncating could land one column or
        // row too low.
        const int column = static_cast<int>(std::lround(p.x));
        const int row = static_cast<int>(std::lround(p.y));
        FieldResult r;
        const float loss1 = lossAt ? lossAt(slot, column, row) : 0.0f;
        // Without a fieldAt the field is 60, which equals the third threshold and so falls into
        // class 3. The loss is added to the field in either case, but is reported as loss1 only
        // when terrain is asked for.
        r.E = (fieldAt ? fieldAt(slot, column, row) : 60.0f) + loss1;
        r.loss1 = useTerrain ? loss1 : 0.0f;
        // Delay and azimuth depend on the position, so values written to the wrong column or row
        // show up when two runs are compared.
        r.delay = static_cast<float>(column) / 3;
        r.reverseAzimuth = static_cast<float>(row);
        return r;
    }

    // Takes fine-point indices and reads the top left pixel of that point's square. The pixel size
    // must be the MapCellPixels of the run that painted the surface, or the wrong place is read.
    std::int32_t Pixel(double c, double r, double px = 3.0) const {
        const FinePixelRect p = FinePointPixels(c, r, N, px);
        return surface.ColourAt(p.left, p.top);
    }

    static inline StudyState* shared = nullptr;
    static inline StudyState* second = nullptr;
    StudyState* studies = shared;
    MapWindow map;
    StationSlots stations;
    PropagationSettings propagation;
    LevelScaleTable levels = TestLevels();
    MapContentKind contentKind = MapContentKind::Elevation;
    bool stop = false;
    bool popStop = false;
    // Three pixels for each of the 200 cells, matching the MapCellPixels that Run() passes.
    PixelSurface surface{3 * N, 3 * N};
    StudyRecorder ui;
    // The legend the last study set, as the window reads it.
    const StudyLegend& Legend() {
        // Turns an absent legend into an exception, so a test that expected one fails with a
        // message instead of reading through a null pointer.
        const StudyLegend* legend = studies->legend.Current(levels);
        if (!legend) throw std::logic_error("no study legend");
        return *legend;
    }
    // The full sequence of a progress display that the study closes itself, as it must when an
    // exception leaves no later step to do it.
    const std::vector<std::string> oneStoppableProgress{"begin stop", "end"};
    // A study that ends leaves its progress and stop control to the overlay refresh its runner
    // draws (the count obeys the stop); the runner ends them.
    const std::vector<std::string> leftForTheOverlays{"begin stop"};
    // Both functions take map corners from 0 to 200, not fine points. A limit at column 100
    // therefore appears at fine column 200, and fine point (150, 200) gets its value from corner
    // column 75.
    std::function<float(int slot, int column, int row)> fieldAt;
    std::function<float(int slot, int column, int row)> lossAt;
    std::atomic<int> fieldCalls{0};
    std::atomic<int> callsNotFreeSpace{0};
};

// --- Pure pieces -------------------------------------------------------------------------------

TEST(StudyFrameHelpers, ProgressTextIsThePercentageOfTheRow) {
    // The percentage is the row over the number of rows: 196 of 200 gives 98, the last value a
    // Draft line-of-sight walk shows.
    EXPECT_EQ(StudyProgressText(0, 200), "Run Study...: 0 %");
    EXPECT_EQ(StudyProgressText(100, 200), "Run Study...: 50 %");
    EXPECT_EQ(StudyProgressText(196, 200), "Run Study...: 98 %");
    EXPECT_EQ(StudyProgressText(200, 200), "Run Study...: 100 %");
}

// The code is limited to -128..127, rounded down, and raised by 256 when negative. So 130.6 gives
// 127, 45.9 gives 45, and -3.5 goes to -4 and then 252, where cutting off the fraction would give
// 253. A NaN is stored as 0.
TEST(StudyFrameHelpers, ExportBytesAreClampedWholeCodesWithNegativesPlus256) {
    const struct {
        double code;
        std::int32_t stored;
    } cases[] = {{-3, 253}, {130.6, 127}, {45.9, 45}, {-128, 128}, {-3.5, 252}, {21, 21},
                 {9999, 127}, {200, 127}, {-200, 128}, {0, 0}, {-1, 255}, {127, 127},
                 {std::numeric_limits<double>::quiet_NaN(), 0}, {150, 127}, {-5.5, 250}};
    for (const auto& c : cases) EXPECT_EQ(ExportByte(c.code), c.stored) << c.code;
}

// The blank stands where a minus sign would, so captions built from these numbers read \"> 74\"
// and \"-5 to 0\" without further spacing; zero counts as not negative.
TEST(StudyFrameHelpers, LegendNumbersTakeOneBlankUnlessNegative) {
    EXPECT_EQ(LegendNumberText(54), " 54");
    EXPECT_EQ(LegendNumberText(0), " 0");
    EXPECT_EQ(LegendNumberText(-3), "-3");
}

TEST(StudyFrameHelpers, FieldStrengthClassesTakeTheFirstRowThatMatches) {
    // T1..T4 = 74, 66, 60, 54; the rows are tested in order, so T1 and T2 give class 2, T3 class
    // 3 and T4 class 4.
    const LevelScaleTable levels = TestLevels();
    // A NaN fails every comparison, so no row matches and the class of the previous point is kept.
    // The two NaN cases differ only in that previous class, which shows that it is handed through
    // unchanged.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float F;
        int previous;
        int cls;
    } cases[] = {{74.01f, 0, 1}, {74, 0, 2},   {70, 0, 2},     {66, 0, 2},
                 {65.99f, 0, 3}, {60, 0, 3},   {59.99f, 0, 4}, {54, 0, 4},
                 {53.99f, 0, 5}, {0, 0, 5}, {-1, 0, 5}, {nan, 3, 3}, {nan, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(FieldStrengthClass(c.F, levels, c.previous), c.cls) << c.F;

    // Thresholds out of order leave no gap between T4 and T1, so every number finds a row.
    LevelScaleTable ascending = levels;
    // The thresholds become 55, 60, 65 and 70. A field of 60 is above T1 and takes class 1 at
    // once. A field of 52 is not, fits none of the bands between, and is below T4 = 70, so it
    // takes class 5. The previous class 3 must appear in neither result.
    for (int k = 1; k <= 4; ++k) ascending.LevelScaleValue(k) = static_cast<std::int16_t>(50 + 5 * k);
    EXPECT_EQ(FieldStrengthClass(60, ascending, 3), 1);
    EXPECT_EQ(FieldStrengthClass(52, ascending, 3), 5);
}

// A limit belongs to the class below it, so 0 gives 13 and 20 gives 16. The lowest limit is the
// exception: -20 is already class 11, and class 10 needs a value below it. A NaN keeps the
// previous class, here 12.
TEST(StudyFrameHelpers, FieldDifferenceClassesRunTenToSeventeen) {
    const LevelScaleTable levels = TestLevels();  // D1..D7 = -20, -10, -5, 0, 5, 10, 20
    const struct {
        float d;
        int cls;
    } cases[] = {{-20.01f, 10}, {-20, 11}, {-10, 11}, {-9.99f, 12}, {-3.5f, 13}, {0, 13},
                 {0.5f, 14}, {10, 15}, {19.99f, 16}, {20, 16}, {20.01f, 17}};
    for (const auto& c : cases) EXPECT_EQ(FieldDifferenceClass(c.d, levels, 0), c.cls) << c.d;
    EXPECT_EQ(FieldDifferenceClass(std::numeric_limits<float>::quiet_NaN(), levels, 12), 12);
}

TEST(StudyFrameHelpers, FinePointsTileThePictureWithoutGapsOrOverlaps) {
    // 3 pixels a cell: half cells of 1.5 pixels round half to even to 2, 1, 1, 2, ...
    EXPECT_EQ(FinePointPixels(0, 399, N, 3.0), (FinePixelRect{0, 0, 1, 1}));
    // Pixel edges are inclusive, so equal left and right mean one pixel. The boundary between
    // points 0 and 1 lies at 1.5 and rounds to 2, the next lies at 3, and the one after at 4.5
    // rounds to 4. This gives widths of 2, 1, 1 and 2 pixels.
    EXPECT_EQ(FinePointPixels(1, 398, N, 3.0), (FinePixelRect{2, 2, 2, 2}));
    EXPECT_EQ(FinePointPixels(2, 397, N, 3.0), (FinePixelRect{3, 3, 3, 3}));
    EXPECT_EQ(FinePointPixels(3, 0, N, 3.0), (FinePixelRect{4, 598, 5, 599}));
    // A print sub-point a quarter of a cell further east and north.
    EXPECT_EQ(FinePointPixels(0.5, 0.5, N, 4.0), (FinePixelRect{1, 797, 2, 798}));
    // Beyond the map's east edge: outside the picture, left to the clipping.
    EXPECT_EQ(FinePointPixels(400, 0, N, 4.0).left, 800);

    // Sizes such as 2.5 and 3.7 put boundaries between pixels. A gap would leave unpainted lines
    // in the map and an overlap would let one point paint over its neighbour, so both outer edges
    // and each inner boundary are checked in both directions.
    for (double px : {2.5, 3.0, 3.7, 4.0}) {
        const int width = static_cast<int>(std::nearbyint(N * px));
        EXPECT_EQ(FinePointPixels(0, 0, N, px).left, 0);
        EXPECT_EQ(FinePointPixels(2 * N - 1, 0, N, px).right, width - 1) << px;
        EXPECT_EQ(FinePointPixels(0, 0, N, px).bottom, width - 1) << px;
        EXPECT_EQ(FinePointPixels(0, 2 * N - 1, N, px).top, 0) << px;
        for (int c = 0; c + 1 < 2 * N; ++c) {
            EXPECT_EQ(FinePointPixels(c + 1, 0, N, px).left, FinePointPixels(c, 0, N, px).right + 1) << px << " " << c;
            // Fine rows run north while pixel rows run down, so the next row ends one pixel above
            // the top of the current one.
            EXPECT_EQ(FinePointPixels(0, c + 1, N, px).bottom, FinePointPixels(0, c, N, px).top - 1) << px << " " << c;
        }
    }
}

// --- The frame: progress, yields, stop, flags ------------------------------------------------

// Rows of the progress refreshes as "Run Study...: " texts, then the end steps' text, which the
// study's runner clears after the overlay refresh.
std::vector<std::string> ExpectedTexts(const std::vector<int>& rows) {
    std::vector<std::string> texts;
    for (int row : rows) texts.push_back(StudyProgressText(row, N));
    // This text follows the last percentage in a finished or stopped study, which is why the tests
    // find the last progress text at size() - 2.
    texts.push_back("Loading Geodetail...");
    return texts;
}

// The last row is included when the steps reach it, so Rows(0, 196, 4) has 50 entries and Rows(0,
// 200, 4) has 51.
std::vector<int> Rows(int first, int last, int step) {
    std::vector<int> rows;
    for (int r = first; r <= last; r += step) rows.push_back(r);
    return rows;
}

// A line-of-sight walk ends at row 199, whereas coverage goes on to row 200, so only coverage can
// show 100 %. Fine resolution adds a refresh at row 199, which is no multiple of 4 and which the
// even rows of Draft do not meet.
TEST_F(StudyFrameTest, ProgressIsRefreshedEveryFourthRowOfBlocks) {
    // No transmitter takes part, so the texts are the walk's alone.
    std::vector<int> fine = Rows(0, 196, 4);
    fine.push_back(199);
    std::vector<int> coverageFine = fine;
    coverageFine.push_back(200);
    const struct {
        const char* name;
        bool coverage;
        int step;
        std::vector<int> rows;
    } cases[] = {{"line of sight, Draft: 0 % to 98 %", false, 2, Rows(0, 196, 4)},
                 {"line of sight, Fine: also row 199", false, 1, fine},
                 {"coverage, Draft: up to 100 %", true, 2, Rows(0, 200, 4)},
                 {"coverage, Fine", true, 1, coverageFine}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder gathers over several runs, so each case has to start from empty lists and a
        // zero count.
        ui.statusTexts.clear();
        ui.progress.clear();
        ui.yields = 0;
        studies->StudyResolution = c.step;
        StudyRun run = Run();
        EXPECT_TRUE(c.coverage ? Study_Coverage(run) : Study_LoS(run));
        EXPECT_EQ(ui.statusTexts, ExpectedTexts(c.rows));
        ASSERT_EQ(ui.progress.size(), c.rows.size());
        for (std::size_t k = 0; k < c.rows.size(); ++k) EXPECT_DOUBLE_EQ(ui.progress[k], c.rows[k] / 200.0);
        // A refresh yields once, and with the clock at a constant 0 no other yield is due, so the
        // two counts must agree.
        EXPECT_EQ(ui.yields, static_cast<int>(c.rows.size()));  // the clock stands still
    }
    EXPECT_EQ(ui.statusTexts.front(), "Run Study...: 0 %");
    EXPECT_EQ(ui.statusTexts[ui.statusTexts.size() - 2], "Run Study...: 100 %");
}

TEST_F(StudyFrameTest, TheCornersComputedAheadAndTheWalkShareOneProgress) {
    // With transmitters the corners are computed before the walk paints: one bar from 0 to 100 %,
    // never back to the start, the status text with it.
    Enable({0, 1});
    const struct {
        const char* name;
        bool coverage;
        int step;
        int workers;
    } cases[] = {{"coverage, Draft, one worker", true, 2, 1},
                 {"coverage, Fine, all cores", true, 1, 0},
                 {"line of sight, Draft, four workers", false, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the corner results of the previous case, so that this case has corners to
        // compute before its walk.
        studies->TxCornerGrids.ClearAllButAzimuth();
        ui.statusTexts.clear();
        ui.progress.clear();
        studies->StudyResolution = c.step;
        StudyRun run = Run();
        run.workers = c.workers;
        EXPECT_TRUE(c.coverage ? Study_Coverage(run) : Study_LoS(run));
        ASSERT_GE(ui.progress.size(), 2u);
        // The corners' part. One worker reports every row; on several, a loaded machine may
        // finish every row before the calling thread wakes to report, leaving only the final 90 %.
        if (c.workers == 1)
            EXPECT_LT(ui.progress.front(), 0.9);
        else
            EXPECT_LE(ui.progress.front(), 0.9);
        EXPECT_GE(ui.progress.back(), 0.98);
        for (std::size_t k = 1; k < ui.progress.size(); ++k)
            EXPECT_GE(ui.progress[k], ui.progress[k - 1]) << "refresh " << k;
        int last = -1;
        for (const std::string& text : ui.statusTexts) {
            if (!text.starts_with("Run Study...: ")) continue;
            // The prefix \"Run Study...: \" is 14 characters long, and stoi stops at the blank
            // before the percent sign.
            const int percent = std::stoi(text.substr(14));
            EXPECT_GE(percent, last) << text;
            last = percent;
        }
        // The limit is 98 rather than 100 because a line-of-sight walk in Draft makes its last
        // refresh at row 196 of 200.
        EXPECT_GE(last, 98);
    }
}

TEST_F(StudyFrameTest, AfterTwoSecondsWithoutRefreshEveryBlockYields) {
    studies->StudyResolution = 2;
    StudyRun run = Run();
    double t = 0;
    // Each reading is 2.5 seconds after the one before, so the two-second limit has passed
    // whenever the clock is read. Draft has 100 rows of 100 blocks and 50 refreshes, which gives
    // 10050 yields.
    run.clock = [&t] { return t += 2.5; };
    ASSERT_TRUE(Study_LoS(run));
    EXPECT_EQ(ui.yields, 50 + 100 * 100);  // each refresh and every block

    // Exactly two seconds is not yet later than t0 + 2.
    ui.yields = 0;
    t = 0;
    // With one second a reading, the third reading after a refresh is the first beyond the limit.
    // A refreshed row yields at 84 of its 100 blocks and a row between refreshes at all 100, so
    // the total is 50 + 4200 + 5000 = 9250.
    run.clock = [&t] { return t += 1.0; };
    ASSERT_TRUE(Study_LoS(run));
    // The clock is read at blocks 0, 8, 16, ... of a refreshed row: t0 + 1, t0 + 2, then t0 + 3,
    // from which every block yields; the rows between refreshes yield at every block.
    EXPECT_EQ(ui.yields, 50 + 50 * (100 - 16) + 50 * 100);
}

TEST_F(StudyFrameTest, AStopAtRowHundredKeepsThePaintedHalfAndShowsNoStudy) {
    studies->StudyResolution = 1;
    // Starts from Coverage so that the change to Nothing after the stop can be seen.
    contentKind = MapContentKind::Coverage;
    ui.onYield = [this] {
        // The stop is raised inside the yield at row 100, before that row is painted. The walk
        // must notice it right after the yield, or the row at fine index 200 would be coloured
        // too.
        if (ui.statusTexts.back() == "Run Study...: 50 %") stop = true;
    };
    StudyRun run = Run();
    EXPECT_FALSE(Study_Coverage(run));

    EXPECT_EQ(contentKind, MapContentKind::Nothing);
    EXPECT_FALSE(studies->StudyRunning);
    EXPECT_FALSE(stop);  // used up by the walk
    EXPECT_FALSE(run.outcome.complete);
    EXPECT_EQ(run.outcome.overlays, std::optional<bool>(true));  // with the count, stopped or not
    EXPECT_EQ(ui.progressFrames, leftForTheOverlays);
    EXPECT_TRUE(run.outcome.progressOpen);
    EXPECT_EQ(studies->StudyDate, "13/12/2024");  // the coverage study dates every end
    EXPECT_EQ(studies->StudyTime, "10:20:30");
    ASSERT_GE(ui.statusTexts.size(), 2u);
    EXPECT_EQ(ui.statusTexts[ui.statusTexts.size() - 2], "Run Study...: 50 %");

    // Block rows 0..99 are fine rows 0..199: painted (grey, no transmitter); the north half not.
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(123, 199), kWhite);
    // An unpainted cell in StudyImage is 0, while on the surface it keeps the fill colour, so the
    // two are checked separately.
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(123, 200), 0);
    EXPECT_EQ(Pixel(123, 199), GreyOf(BlendColours(kLand, kWhite, 0.95f)));
    EXPECT_EQ(Pixel(123, 200), kUnpainted);
    // Fine rows 0 to 199 cover pixel rows 599 up to 300 at 3 pixels a cell, so row 300 is the last
    // painted line and row 299 the first untouched one.
    EXPECT_EQ(surface.ColourAt(599, 300), Pixel(399, 199));  // bottom row of the painted half
    EXPECT_EQ(surface.ColourAt(599, 299), kUnpainted);
}

TEST_F(StudyFrameTest, AStopOrEscBeforeTheStudyIsForgottenAtItsStart) {
    stop = true;
    // Both flags are left over from something earlier. If the study did not clear them at its
    // start, it would end before painting and return false.
    popStop = true;
    StudyRun run = Run();
    EXPECT_TRUE(Study_LoS(run));
    EXPECT_FALSE(popStop);
    EXPECT_EQ(contentKind, MapContentKind::LineOfSight);
}

TEST_F(StudyFrameTest, AStudyEnteredWhileAnotherRunsReturnsAtOnce) {
    // Setting the flag by hand stands for a study in progress. A refused call must leave
    // everything as it was, including this flag, because clearing it would let a further study in
    // beside the running one.
    studies->StudyRunning = true;
    StudyRun run = Run();
    EXPECT_FALSE(Study_Coverage(run));
    EXPECT_FALSE(Study_LoS(run));
    EXPECT_TRUE(ui.statusTexts.empty());
    EXPECT_FALSE(run.outcome.overlays);
    EXPECT_FALSE(run.outcome.legendSet);
    EXPECT_TRUE(ui.progressFrames.empty());
    EXPECT_EQ(contentKind, MapContentKind::Elevation);
    EXPECT_TRUE(studies->StudyRunning);

    // Entered through a yield of a running study (a repaint): refused, the first one completes.
    studies->StudyRunning = false;
    int inner = 0;
    ui.onYield = [&] {
        StudyRun again = Run();
        // Adds 1 for a refusal and 10 for an accepted call, so the sum of 51 shows both that the
        // 51 yields happened and that none of them got a study started.
        inner += Study_Coverage(again) ? 10 : 1;
    };
    EXPECT_TRUE(Study_Coverage(run));
    EXPECT_EQ(inner, 51);  // every refresh of rows 0, 4, ..., 200 refused
    EXPECT_TRUE(run.outcome.overlays);
    EXPECT_EQ(ui.progressFrames, leftForTheOverlays);  // the refused ones began none
    EXPECT_FALSE(studies->StudyRunning);
}

TEST_F(StudyFrameTest, AFailingFieldComputationPutsTheFlagsBack) {
    Enable({0});
    propagation.PropModelName = kModelP1812;
    // The exception comes from the field function in the middle of the corner computation.
    // StudyRunning has to fall back to false, or later studies would be refused, and the user's
    // model has to replace the free-space one that line of sight had switched to.
    fieldAt = [](int, int, int) -> float { throw std::runtime_error("terrain"); };
    StudyRun run = Run();
    EXPECT_THROW(Study_LoS(run), std::runtime_error);
    EXPECT_FALSE(studies->StudyRunning);
    EXPECT_EQ(propagation.PropModelName, kModelP1812);
    // The runner's overlay step does not follow an exception, so here the study ends its progress
    // and stop control itself, unlike a normal finish.
    EXPECT_EQ(ui.progressFrames, oneStoppableProgress);
}

// --- Line of sight ---------------------------------------------------------------------------

TEST_F(StudyFrameTest, LineOfSightSixDecibelsIsShadowedAndBeyondTheRadiusIsGrey) {
    Enable({1, 2});
    // Slot 1 reaches 100 fine points from the centre at (200, 200). Points (150, 200) and (250,
    // 200) are therefore inside and (10, 10) is outside, although slot 2 with its 100 km still
    // reaches there.
    stations.Slot(1).TxRadiusKm = 10;  // 50 cells around the centre
    // West of column 100 a loss of exactly 6 dB, east of it 5.99 dB.
    lossAt = [](int, int column, int) { return column < 100 ? 6.0f : 5.99f; };
    studies->StudyResolution = 1;
    StudyRun run = Run();
    ASSERT_TRUE(Study_LoS(run));

    // The picture shows the first enabled slot alone. With slot 2 as the current one, (10, 10)
    // would be in range with a loss of 6 dB and so come out shadowed instead of grey.
    EXPECT_EQ(stations.TxCurrent, 1);  // the first enabled slot
    EXPECT_EQ(contentKind, MapContentKind::LineOfSight);
    EXPECT_EQ(run.outcome.overlays, std::optional<bool>(false));  // no population count
    EXPECT_EQ(studies->TxLosGrid.At(1, 150, 200), 6.0f);
    // Shadow has three different colours: red in StudyImage, a blend with black on the map, and a
    // dark grey in the legend. A change to one of them does not carry over to the others.
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(150, 200), kRed);
    EXPECT_EQ(Pixel(150, 200), BlendColours(kLand, 0, 0.82f));
    EXPECT_EQ(studies->TxLosGrid.At(1, 250, 200), 5.99f);
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(250, 200), kWhite);
    EXPECT_EQ(Pixel(250, 200), BlendColours(kLand, kWhite, 0.1f));
    // StudyImage holds the plain number 128 for a point beyond the radius, the same number that
    // the export codes use for it.
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(10, 10), 128);
    EXPECT_EQ(Pixel(10, 10), GreyOf(BlendColours(kLand, kWhite, 0.85f)));
    // Slot 2 is computed too, though not classified.
    EXPECT_EQ(studies->TxLosGrid.At(2, 10, 10), 6.0f);

    EXPECT_EQ(Legend().title, "Line of Sight");
    EXPECT_EQ(Legend().captions[0], "In Sight");
    EXPECT_EQ(Legend().captions[1], "Shadowed");
    EXPECT_EQ(Legend().colours[0], kWhite);
    EXPECT_EQ(Legend().colours[1], Rgb(50, 50, 50));
    EXPECT_TRUE(Legend().visible[0] && Legend().visible[1] && !Legend().visible[2]);
    EXPECT_FALSE(Legend().populationCaptionVisible);
    EXPECT_EQ(studies->StudyDate, "13/12/2024");

    // The same run object picks up the new flag because it works on the shared state. The export
    // codes are 0 for shadowed, 1 for in sight and 128 for beyond the radius.
    studies->StudyForAmExport = true;
    ASSERT_TRUE(Study_LoS(run));
    EXPECT_EQ(studies->StudyCodes.At(150, 200), 0);
    EXPECT_EQ(studies->StudyCodes.At(250, 200), 1);
    EXPECT_EQ(studies->StudyCodes.At(10, 10), 128);
    // The colours stay in StudyImage, the map painted as before; every cell has its own code.
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(150, 200), kRed);
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(250, 200), kWhite);
    EXPECT_EQ(Pixel(150, 200), BlendColours(kLand, 0, 0.82f));
    // Checks the whole map, as a block filled from a single point or skipped would leave wrong
    // codes between the three places tested above. ASSERT stops at the first bad cell instead of
    // reporting thousands.
    for (int c = 0; c < 2 * N; ++c)
        for (int r = 0; r < 2 * N; ++r) {
            const std::int16_t code = studies->StudyCodes.At(c, r);
            ASSERT_TRUE(code == 0 || code == 1 || code == 128) << c << "," << r << ": " << code;
        }
}

TEST_F(StudyFrameTest, LineOfSightRunsTheItuModelsAsFreeSpaceAndPutsThemBack) {
    Enable({0});
    // Five kilometres are 25 cells, which keeps the number of corners to compute small while
    // corner (100, 100) at the transmitter is still among them.
    stations.Slot(0).TxRadiusKm = 5;
    const struct {
        const char* model;
        bool switched;
    } cases[] = {{"ITU-R1812-6", true}, {"ITU-R1546-6", true}, {"NEB Curves VKQ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        propagation.PropModelName = c.model;
        studies->TxCornerGrids.ClearAllButAzimuth();
        // Planted in a slot that takes no part, to show that a switched model empties the corner
        // results of the other slots as well, and that an unswitched one leaves them alone.
        studies->TxCornerGrids.TxCornerValid.At(7, 3, 3) = 1;  // an unrelated slot's kept path
        fieldCalls = 0;
        callsNotFreeSpace = 0;
        StudyRun run = Run();
        ASSERT_TRUE(Study_LoS(run));
        EXPECT_EQ(propagation.PropModelName, c.model);
        EXPECT_GT(fieldCalls.load(), 0);
        // Either no call or all calls see a model other than free space. A count in between would
        // mean that the model changed while fields were being computed.
        EXPECT_EQ(callsNotFreeSpace.load(), c.switched ? 0 : fieldCalls.load());
        const auto& g = studies->TxCornerGrids;
        // Corners computed as free space must not remain valid once the ITU model is back, because
        // a later coverage study could take them for that model's results. With an unswitched
        // model they stay and can be used again.
        EXPECT_EQ(g.TxCornerValid.At(0, 100, 100), c.switched ? 0 : 1);
        EXPECT_EQ(g.TxCornerDone.At(0, 100, 100), c.switched ? 0 : 1);
        EXPECT_EQ(g.TxCornerValid.At(7, 3, 3), c.switched ? 0 : 1);
        if (c.switched) {
            // Adds up the valid and done marks and the nonzero losses over the slots, so a single
            // leftover makes the sum differ from 0. The azimuths are not part of the sum.
            int valid = 0;
            for (int s = 0; s < CornerGrid<float>::kSlots; ++s)
                for (int r = 0; r < CornerGrid<float>::kSize; ++r)
                    for (int col = 0; col < CornerGrid<float>::kSize; ++col)
                        valid += g.TxCornerValid.At(s, r, col) + g.TxCornerDone.At(s, r, col) +
                                 (g.TxCornerLoss1.At(s, r, col) != 0 ? 1 : 0);
            EXPECT_EQ(valid, 0);
        }
    }
}

TEST_F(StudyFrameTest, ALineOfSightStoppedUnderP1812PutsTheModelBack) {
    Enable({0});
    stations.Slot(0).TxRadiusKm = 5;
    propagation.PropModelName = kModelP1812;
    // Stops at the first yield, which comes while the workers are still computing corners. The
    // early end must still restore the model, drop the free-space corners and use up the stop.
    ui.onYield = [this] { stop = true; };
    StudyRun run = Run();
    run.workers = 4;
    EXPECT_FALSE(Study_LoS(run));
    EXPECT_EQ(contentKind, MapContentKind::Nothing);
    EXPECT_EQ(propagation.PropModelName, kModelP1812);
    EXPECT_EQ(studies->TxCornerGrids.TxCornerValid.At(0, 100, 100), 0);
    EXPECT_FALSE(studies->StudyRunning);
    EXPECT_FALSE(stop);
    EXPECT_EQ(studies->StudyDate, "13/12/2024");
    EXPECT_EQ(run.outcome.overlays, std::optional<bool>(false));  // no population count
}

// --- Coverage ----------------------------------------------------------------------------------

TEST_F(StudyFrameTest, FieldStrengthClassesColourTheMapAndGreyBeyondTheRadius) {
    Enable({0});
    stations.Slot(0).TxRadiusKm = 10;
    // The four fields lie just above or exactly on a threshold. Field 74 is not above T1 and gives
    // class 2, 54 still belongs to class 4, and 53.99 falls to class 5, which is white.
    const struct {
        float field;
        std::int32_t colour;
    } cases[] = {{74.01f, levels.LevelScaleColour(1)}, {74, levels.LevelScaleColour(2)},
                 {54, levels.LevelScaleColour(4)}, {53.99f, kWhite}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The cases differ only in the field, so corners kept from the previous case would give
        // its colour again.
        studies->TxCornerGrids.ClearAllButAzimuth();
        fieldAt = [&c](int, int, int) { return c.field; };
        StudyRun run = Run();
        ASSERT_TRUE(Study_Coverage(run));
        EXPECT_TRUE(run.outcome.complete && run.outcome.legendSet);
        EXPECT_EQ(run.outcome.overlays, std::optional<bool>(true));
        EXPECT_EQ(contentKind, MapContentKind::Coverage);
        EXPECT_EQ(studies->StudyImage.PaintedGrid().At(200, 200), c.colour);
        EXPECT_EQ(Pixel(200, 200), BlendColours(kLand, c.colour, 0.95f));
        // Outside the radius: no field, class 5, grey.
        EXPECT_EQ(studies->StudyImage.PaintedGrid().At(5, 5), kWhite);
        // White has two meanings in StudyImage: too weak a field, and no field at all beyond the
        // radius. On the map only the second is turned grey, which is the difference between this
        // pixel and the 53.99 case at the centre.
        EXPECT_EQ(Pixel(5, 5), GreyOf(BlendColours(kLand, kWhite, 0.95f)));
    }
    EXPECT_EQ(Legend().title, "Field Strength");
    // The two escaped bytes are the micro sign in UTF-8.
    const std::string unit = " dB\xC2\xB5V/m";
    EXPECT_EQ(Legend().captions[0], ">" + std::string(" 74") + unit);
    EXPECT_EQ(Legend().captions[1], " 66 to 74" + unit);
    EXPECT_EQ(Legend().captions[3], " 54 to 60" + unit);
    EXPECT_EQ(Legend().captions[4], "< 54" + unit);
    EXPECT_EQ(Legend().colours[0], levels.LevelScaleColour(1));
    EXPECT_EQ(Legend().colours[4], kWhite);
    EXPECT_TRUE(Legend().visible[4] && !Legend().visible[5]);
    EXPECT_TRUE(Legend().populationCaptionVisible);
    // LegendColour is indexed by class: 0 is sea, 5 is the white of a weak field and 17 is the
    // highest difference class, whose colour stands in row 42 of the table.
    EXPECT_EQ(studies->LegendColour[0], kSeaColour);
    EXPECT_EQ(studies->LegendColour[5], kWhite);
    EXPECT_EQ(studies->LegendColour[17], levels.LevelScaleColour(42));
}

TEST_F(StudyFrameTest, ExportCodesOfFieldStrengthAndSea) {
    Enable({0});
    studies->StudyForAmExport = true;
    // A sea block (every tested height 0) in the south-west, with a sentinel that only
    // Calcolo_fine would overwrite.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) studies->FineHeightGrid.At(c, r) = 0;
    // The value 77 differs from the fields used here, so if it survives, the field of the sea
    // block was not computed.
    studies->TxFieldGrid.At(0, 1, 1) = 77;
    const struct {
        float field;
        std::int32_t stored;
        std::int32_t colour;
    } cases[] = {{45.9f, 45, kWhite},
                 {65.9f, 65, levels.LevelScaleColour(3)},
                 {140, 127, levels.LevelScaleColour(1)},
                 {130.6f, 127, levels.LevelScaleColour(1)}};
    for (const auto& c : cases) {
        studies->TxCornerGrids.ClearAllButAzimuth();
        fieldAt = [&c](int, int, int) { return c.field; };
        StudyRun run = Run();
        ASSERT_TRUE(Study_Coverage(run));
        // The code is the field itself, rounded down and limited to 127, not its class: 65.9 is
        // stored as 65 and painted in the colour of class 3. Both 140 and 130.6 end at 127.
        EXPECT_EQ(studies->StudyCodes.At(200, 200), c.stored) << c.field;
        EXPECT_EQ(studies->StudyCodes.At(1, 1), 128);
        // StudyImage keeps the colours: the class of the field, 0 for sea.
        EXPECT_EQ(studies->StudyImage.PaintedGrid().At(200, 200), c.colour) << c.field;
        EXPECT_EQ(studies->StudyImage.PaintedGrid().At(1, 1), 0);
        EXPECT_EQ(studies->TxFieldGrid.At(0, 1, 1), 77);
        EXPECT_EQ(Pixel(1, 1), BlendColours(kLand, kSeaColour, 0.95f));  // sea, never grey
    }
    // CalcLevel keeps the unrounded field, so the limit of 127 applies to the stored code alone.
    EXPECT_FLOAT_EQ(studies->CalcLevel, 130.6f);  // the last point walked
}

TEST_F(StudyFrameTest, TheCoverageWalksBlockRowAndColumnNAsLand) {
    Enable({0});
    for (int c = 0; c < FineGrid<float>::kSize; ++c)
        for (int r = 0; r < FineGrid<float>::kSize; ++r) studies->FineHeightGrid.At(c, r) = 0;
    // A Draft block that starts at map corner 200 covers fine points 400 to 403, beyond the map's
    // last point 399. The marks sit on both sides of that limit and on the far ends of both
    // ranges.
    for (int c : {0, 399, 400, 403})
        for (int r : {0, 399, 400, 403}) studies->TxFieldGrid.At(0, c, r) = 77;
    StudyRun run = Run();
    ASSERT_TRUE(Study_Coverage(run));
    EXPECT_EQ(studies->TxFieldGrid.At(0, 0, 0), 77);
    EXPECT_EQ(studies->TxFieldGrid.At(0, 399, 399), 77);
    // The heights are 0 everywhere, so land treatment in block row or column N cannot come from
    // the terrain. Computing 60 there while 0 and 399 keep their 77 shows that the sea test
    // applies inside the map only.
    EXPECT_EQ(studies->TxFieldGrid.At(0, 400, 0), 60);
    EXPECT_EQ(studies->TxFieldGrid.At(0, 0, 403), 60);
    EXPECT_EQ(studies->TxFieldGrid.At(0, 403, 403), 60);
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(399, 399), 0);  // sea colour
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(400, 0), levels.LevelScaleColour(3));  // 60 = T3: class 3
}

TEST_F(StudyFrameTest, InterferersAndCornersNotDoneAreNotCounted) {
    Enable({0, 1});
    studies->columns.txInterf[1] = true;
    stations.Slot(0).TxRadiusKm = 10;
    // The interferer's 80 would give class 1. Class 3 at the centre shows that only the wanted
    // slot's 62 is classified.
    fieldAt = [](int slot, int, int) { return slot == 1 ? 80.0f : 62.0f; };
    StudyRun run = Run();
    ASSERT_TRUE(Study_Coverage(run));
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(200, 200), levels.LevelScaleColour(3));
    EXPECT_EQ(Pixel(5, 5), GreyOf(BlendColours(kLand, kWhite, 0.95f)));  // only the interferer

    // Slot 0's corner (100, 100) comes out 0: stored as 2 and left not done, so the block it
    // starts counts 0 over all its points, though its centre interpolates to (2 + 3 x 200) / 4.
    studies->columns.txInterf[1] = false;
    studies->columns.txEnable[1] = false;
    studies->TxCornerGrids.ClearAllButAzimuth();
    fieldAt = [](int, int column, int row) { return column == 100 && row == 100 ? 0.0f : 200.0f; };
    studies->StudyResolution = 1;
    StudyRun again = Run();
    ASSERT_TRUE(Study_Coverage(again));
    EXPECT_EQ(studies->TxCornerGrids.TxCornerDone.At(0, 100, 100), 0);
    EXPECT_EQ(studies->TxFieldGrid.At(0, 200, 200), 2);
    EXPECT_EQ(studies->TxFieldGrid.At(0, 201, 201), 150.5f);
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(201, 201), kWhite);
    EXPECT_EQ(Pixel(201, 201), BlendColours(kLand, kWhite, 0.95f));  // in radius: not grey
    // This block starts at corner (99, 99), which is done. It interpolates to the same 150.5,
    // since corner (100, 100) is one of its four, yet the value counts and gives class 1. What
    // decides is the corner a block starts at, not the other three.
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(199, 199), levels.LevelScaleColour(1));  // 150.5, counted
}

TEST_F(StudyFrameTest, BestServerTakesTheStrongestLowestSlotOrTwentyOne) {
    Enable({0, 1, 2});
    studies->options.stCover.value = false;
    studies->options.stBestSvr = {true, true};
    // The interferer has the strongest field everywhere, 90, so its colour or code 3 would appear
    // if it were allowed to win.
    studies->columns.txInterf[2] = true;
    stations.Slot(0).TxColour = Rgb(10, 0, 0);
    stations.Slot(1).TxColour = Rgb(0, 10, 0);
    stations.Slot(2).TxColour = Rgb(0, 0, 10);
    for (int k = 0; k < 3; ++k) stations.Slot(k).TxRadiusKm = 10;
    // West half: slot 1 stronger; east half: both equal; the interferer strongest everywhere.
    fieldAt = [](int slot, int column, int) {
        if (slot == 2) return 90.0f;
        return slot == 1 && column < 100 ? 70.0f : 65.0f;
    };
    StudyRun run = Run();
    ASSERT_TRUE(Study_Coverage(run));
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(150, 200), Rgb(0, 10, 0));
    // At equal fields of 65 the lower slot wins, so the result does not depend on rounding or on
    // the order in which slots finish.
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(250, 200), Rgb(10, 0, 0));
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(5, 5), kWhite);  // slot 20: no colour chosen
    EXPECT_EQ(Pixel(5, 5), GreyOf(BlendColours(kLand, kWhite, 0.95f)));
    EXPECT_EQ(Legend().title, "Best Server");
    EXPECT_FALSE(Legend().visible[0]);
    EXPECT_FALSE(Legend().populationCaptionVisible);

    studies->StudyForAmExport = true;
    ASSERT_TRUE(Study_Coverage(run));
    // The code is the slot number plus one, so slot 1 is stored as 2 and slot 0 as 1. A point
    // without a server is treated as slot 20 and stored as 21.
    EXPECT_EQ(studies->StudyCodes.At(150, 200), 2);
    EXPECT_EQ(studies->StudyCodes.At(250, 200), 1);
    EXPECT_EQ(studies->StudyCodes.At(5, 5), 21);
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(150, 200), Rgb(0, 10, 0));
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(5, 5), kWhite);
}

TEST_F(StudyFrameTest, FieldDifferenceIsWantedMinusOther) {
    Enable({0, 1});
    studies->options.stCover.value = false;
    studies->options.stDiffDB = {true, true};
    studies->StudyForAmExport = true;
    // West of column 100 the wanted slot 0 is served itself; east of it only the other one is.
    fieldAt = [](int slot, int column, int) {
        // The service limit is the fourth threshold, 54. In the west the wanted slot reaches it
        // with 56. In the east it has 53, and the point is served only through the other slot's
        // 60.
        if (column < 100) return slot == 0 ? 56.0f : 59.5f;
        return slot == 0 ? 53.0f : 60.0f;
    };
    StudyRun run = Run();
    ASSERT_TRUE(Study_Coverage(run));
    // 56 - 59.5 = -3.5, rounded down to -4, plus 256 is 252. In the east 53 - 60 = -7 gives 249;
    // the sign does not turn although the other slot is the one that serves there.
    EXPECT_EQ(studies->StudyCodes.At(150, 200), 252);  // -3.5 rounds down to -4
    EXPECT_EQ(studies->StudyCodes.At(250, 200), 249);  // -7: still wanted minus other
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(150, 200), levels.LevelScaleColour(38));  // class 13: colours stay
    EXPECT_EQ(Legend().title, "Field Difference");
    EXPECT_EQ(Legend().captions[0], "<-20 dB");
    EXPECT_EQ(Legend().captions[3], "-5 to 0 dB");
    EXPECT_EQ(Legend().captions[4], " 0 to 5 dB");
    EXPECT_EQ(Legend().captions[7], "> 20 dB");
    EXPECT_EQ(Legend().colours[7], levels.LevelScaleColour(42));
    EXPECT_TRUE(Legend().visible[7] && !Legend().visible[8]);
    EXPECT_FALSE(Legend().populationCaptionVisible);

    // The other as an interferer no longer serves a point: below threshold 4, 9999 (stored 127).
    studies->columns.txInterf[1] = true;
    ASSERT_TRUE(Study_Coverage(run));
    EXPECT_EQ(studies->StudyCodes.At(150, 200), 252);
    EXPECT_EQ(studies->StudyCodes.At(250, 200), 127);
    studies->StudyForAmExport = false;
    ASSERT_TRUE(Study_Coverage(run));
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(150, 200), levels.LevelScaleColour(38));  // class 13
    EXPECT_EQ(studies->StudyImage.PaintedGrid().At(250, 200), kWhite);
    EXPECT_EQ(Pixel(250, 200), BlendColours(kLand, kWhite, 0.95f));  // in radius: not grey
}

TEST_F(StudyFrameTest, OnlyAPrintedFieldStrengthMapIsRefined) {
    Enable({0});
    studies->options.stBestSvr.enabled = true;
    stations.Slot(0).TxColour = Rgb(0, 10, 0);
    // 75 (class 1) west of column 30, 50 (class 5) from it: fine point 59 interpolates 62.5
    // (class 3); the printed sub-point a quarter cell east of it mixes in its neighbour, 56.25
    // (class 4), and stays visible where fine point 60's square does not cover it.
    fieldAt = [](int, int column, int) { return column < 30 ? 75.0f : 50.0f; };
    surface = PixelSurface(1600, 1600);
    studies->StudyResolution = 1;
    const double px = 8;
    // At 8 pixels a cell a fine point is 4 pixels wide, so sub-point 59.5 starts at pixel 238 and
    // fine point 60 at pixel 240. The two pixel columns between them show whether the refinement
    // was drawn.
    const FinePixelRect subPoint = FinePointPixels(59.5, 300, N, px);
    ASSERT_LT(subPoint.left, FinePointPixels(60, 300, N, px).left);
    const std::int32_t class3 = BlendColours(kLand, levels.LevelScaleColour(3), 0.95f);
    const std::int32_t class4 = BlendColours(kLand, levels.LevelScaleColour(4), 0.95f);
    const struct {
        const char* name;
        bool printing;
        bool bestServer;
        bool refined;
    } cases[] = {{"screen", false, false, false}, {"printed field strength", true, false, true},
                 {"printed best server", true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.statusTexts.clear();
        // The two options are set against each other, so one map kind is chosen in each case.
        studies->options.stBestSvr.value = c.bestServer;
        studies->options.stCover.value = !c.bestServer;
        StudyRun run = Run();
        run.MapPrinting = c.printing;
        run.MapCellPixels = px;
        ASSERT_TRUE(Study_Coverage(run));
        EXPECT_EQ(contentKind, MapContentKind::Coverage);
        EXPECT_EQ(ui.ShowedStatus("Finalizing print..."), c.refined);
        if (!c.bestServer) {
            // Without refinement this pixel belongs to fine point 59 with 62.5, class 3. The
            // sub-point has 56.25 and replaces it with class 4. A best-server map is checked by
            // its status text alone.
            EXPECT_EQ(surface.ColourAt(subPoint.left, subPoint.top), c.refined ? class4 : class3);
        }
    }
}

TEST_F(StudyFrameTest, OneWorkerAndEightGiveTheSameGridsBitForBit) {
    Enable({0, 1, 2});
    studies->StudyResolution = 1;
    // Offsets in arc seconds. The transmitters stand apart with overlapping circles of 12 km, so
    // the map has points with one server, with several and with none.
    const double offsets[3][2] = {{-300, -200}, {250, 100}, {0, 350}};
    for (int k = 0; k < 3; ++k) {
        stations.Slot(k).TxLon = kCentreLon + offsets[k][0];
        stations.Slot(k).TxLat = kCentreLat + offsets[k][1];
        stations.Slot(k).TxRadiusKm = 12;
        stations.Slot(k).TxColour = Rgb(50 * k, 100, 0);
    }
    fieldAt = [](int slot, int column, int row) {
        // The field varies with slot, column and row, so a result stored in the wrong place, or a
        // sum taken in another order, would differ between the two runs.
        return 80.0f - 0.13f * static_cast<float>(std::abs(column - 60 * slot - 40)) -
               0.07f * static_cast<float>(row % 37) + static_cast<float>(slot);
    };
    lossAt = [](int slot, int column, int row) { return static_cast<float>((column * 7 + row * 3 + slot) % 11); };

    // Copied before the runs, because Reset inside runOn clears the columns that Enable has just
    // set.
    const StudyColumns columns = studies->columns;
    auto runOn = [&](StudyState& state, int workers) {
        Reset(state);
        for (int c = 0; c < FineGrid<float>::kSize; ++c)
            for (int r = 0; r < FineGrid<float>::kSize; ++r) {
                state.FineHeightGrid.At(c, r) = (c + r) % 50 == 0 ? 0.0f : 10.0f;
                // The elevation colour changes with the column, so a point painted in the wrong
                // column alters the picture even where the class is the same.
                state.ElevationColourGrid.At(c, r) = kLand + c;
            }
        state.columns = columns;
        state.StudyResolution = 1;
        // Has to come before Run(), which binds the run to the state that studies points to.
        studies = &state;
        surface.Fill(kUnpainted);
        StudyRun run = Run();
        run.workers = workers;
        EXPECT_TRUE(Study_Coverage(run));
        state.options.stCover.value = false;
        state.options.stBestSvr = {true, true};
        // The second study reuses the same state and paints over the first, so the returned copy
        // of the surface shows the best-server map.
        EXPECT_TRUE(Study_Coverage(run));
        return surface;
    };
    const PixelSurface pictureOne = runOn(*shared, 1);
    const PixelSurface pictureEight = runOn(*second, 8);
    const StudyState* one = shared;
    const StudyState* eight = second;

    // Differences are counted instead of being checked one by one, which keeps a failure to a
    // single message rather than one for each of the many cells. Corner grids are indexed by slot,
    // row and column, fine grids by slot, column and row.
    int differences = 0;
    for (int s = 0; s < FineSlotGrid<float>::kSlots; ++s)
        for (int c = 0; c < FineSlotGrid<float>::kSize; ++c)
            for (int r = 0; r < FineSlotGrid<float>::kSize; ++r)
                differences += (one->TxFieldGrid.At(s, c, r) != eight->TxFieldGrid.At(s, c, r)) +
                               (one->TxDelayGrid.At(s, c, r) != eight->TxDelayGrid.At(s, c, r)) +
                               (one->TxLosGrid.At(s, c, r) != eight->TxLosGrid.At(s, c, r));
    for (int c = 0; c < FineGrid<float>::kSize; ++c)
        for (int r = 0; r < FineGrid<float>::kSize; ++r)
            differences += one->StudyImage.PaintedGrid().At(c, r) != eight->StudyImage.PaintedGrid().At(c, r);
    const auto &g1 = one->TxCornerGrids, &g8 = eight->TxCornerGrids;
    for (int s = 0; s < CornerGrid<float>::kSlots; ++s)
        for (int r = 0; r < CornerGrid<float>::kSize; ++r)
            for (int c = 0; c < CornerGrid<float>::kSize; ++c)
                differences += (g1.TxCornerLoss1.At(s, r, c) != g8.TxCornerLoss1.At(s, r, c)) +
                               (g1.TxCornerLoss2.At(s, r, c) != g8.TxCornerLoss2.At(s, r, c)) +
                               (g1.TxCornerValid.At(s, r, c) != g8.TxCornerValid.At(s, r, c)) +
                               (g1.TxCornerDone.At(s, r, c) != g8.TxCornerDone.At(s, r, c)) +
                               (g1.TxCornerField.At(s, r, c) != g8.TxCornerField.At(s, r, c)) +
                               (g1.TxCornerDelay.At(s, r, c) != g8.TxCornerDelay.At(s, r, c)) +
                               (g1.TxCornerAzimuth.At(s, r, c) != g8.TxCornerAzimuth.At(s, r, c));
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(one->CalcLevel, eight->CalcLevel);
    bool samePicture = true;
    for (int y = 0; y < pictureOne.Height(); ++y)
        for (int x = 0; x < pictureOne.Width(); ++x)
            samePicture = samePicture && pictureOne.ColourAt(x, y) == pictureEight.ColourAt(x, y);
    EXPECT_TRUE(samePicture);
    // The run painted something of each kind: served, grey, sea.
    EXPECT_NE(one->StudyImage.PaintedGrid().At(200, 200), 0);
}

TEST_F(StudyFrameTest, SlotGridsAreAllocatedOnTheCallingThreadBeforeTheWorkersStart) {
    // A state that never ran a study: its slots' grids come into being with the study.
    auto fresh = std::make_unique<StudyState>();
    // SetUp prepares only the shared state, and without heights the new one would count as sea.
    LandEverywhere(*fresh);
    studies = fresh.get();
    Enable({0, 2});
    const auto allocated = [&](int slot) {
        const TxCornerGrids& g = fresh->TxCornerGrids;
        return fresh->TxFieldGrid.Allocated(slot) && fresh->TxDelayGrid.Allocated(slot) &&
               fresh->TxLosGrid.Allocated(slot) && fresh->TxClassGrid.Allocated(slot) &&
               g.TxCornerLoss1.Allocated(slot) && g.TxCornerLoss2.Allocated(slot) && g.TxCornerValid.Allocated(slot) &&
               g.TxCornerDone.Allocated(slot) && g.TxCornerField.Allocated(slot) && g.TxCornerDelay.Allocated(slot) &&
               g.TxCornerAzimuth.Allocated(slot);
    };
    // The grids must not exist before the study, or the check at the first yield would prove
    // nothing.
    EXPECT_FALSE(allocated(0));
    // The first yield comes from the corner computation, while the workers run.
    int yields = 0;
    std::vector<bool> atFirstYield;
    ui.onYield = [&] {
        // Only the first yield is recorded, since that is when the workers have just been started.
        // Grids that came into being later, inside a worker, would be missing from this list.
        if (yields++ > 0) return;
        for (int slot = 0; slot < FineSlotGrid<float>::kSlots; ++slot) atFirstYield.push_back(allocated(slot));
    };
    StudyRun run = Run();
    run.workers = 4;
    EXPECT_TRUE(Study_Coverage(run));
    ASSERT_EQ(atFirstYield.size(), 21u);
    // Slots 0..TxLast, the one not enabled too; none beyond.
    EXPECT_TRUE(atFirstYield[0]);
    EXPECT_TRUE(atFirstYield[1]);
    EXPECT_TRUE(atFirstYield[2]);
    for (int slot = 3; slot < FineSlotGrid<float>::kSlots; ++slot) {
        EXPECT_FALSE(atFirstYield[static_cast<std::size_t>(slot)]) << slot;
        EXPECT_FALSE(fresh->TxCornerGrids.TxCornerDone.Allocated(slot)) << slot;
    }
    // What the study computed is there; a slot never studied reads as nothing computed.
    EXPECT_EQ(std::as_const(*fresh).TxCornerGrids.TxCornerDone.At(0, 100, 100), 1);
    EXPECT_EQ(std::as_const(*fresh).TxCornerGrids.TxCornerDone.At(3, 100, 100), 0);
    EXPECT_EQ(std::as_const(*fresh).TxFieldGrid.At(5, 200, 200), 0.0f);
    // The new state is destroyed at the end of this test, while the fixture object still exists,
    // so the pointer is set back to one that stays valid.
    studies = shared;
}

// The painted picture's missing terrain goes with its key: only the picture of now says it, and
// a repaint or a clear takes it away.
TEST(PaintedMap, TheMissingTerrainOfAPictureIsThatOfItsKeyOnly) {
    PaintedMap picture;
    // The two keys differ in the kind of map alone, which is enough for the picture to count as
    // another one.
    const PaintedKey painted{MapContentKind::Coverage, {}, {}, {}};
    const PaintedKey other{MapContentKind::Interference, {}, {}, {}};
    const std::vector<std::string> tiles{"E016N40", "E015N40"};
    const struct {
        const char* what;
        void (*then)(PaintedMap&);
        const PaintedKey* asked;
        bool marked;
    } cases[] = {
        {"as painted", [](PaintedMap&) {}, &painted, true},
        {"other inputs", [](PaintedMap&) {}, &other, false},
        {"repainting", [](PaintedMap& p) { (void)p.Repaint(); }, &painted, false},
        {"cleared", [](PaintedMap& p) { p.Clear(); }, &painted, false},
    };
    for (const auto& c : cases) {
        // The picture object is shared by the cases, so it is marked as painted again before each
        // action; otherwise a repaint or clear in one case would decide the next.
        picture.Painted(painted, tiles);
        c.then(picture);
        EXPECT_EQ(picture.MissingTerrain(*c.asked), c.marked ? tiles : std::vector<std::string>{}) << c.what;
    }
    // Painting without a list of tiles means that no terrain was missing, so even the matching key
    // gets an empty answer.
    picture.Painted(painted);
    EXPECT_TRUE(picture.MissingTerrain(painted).empty()) << "a picture over complete terrain";
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
