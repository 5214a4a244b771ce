#include "mapview/ElevationMap.h"

#include "core/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr std::int32_t kWhite = 255 + 256 * 255 + 65536 * 255;
constexpr std::int32_t kBlack = 0;

// A distinct, recognisable colour per level-scale entry.
std::int32_t EntryColour(int k) { return k + 256 * (10 * k) + 65536 * (200 - k); }

// Thresholds T[5] = 0, T[6] = 100, ..., T[16] = 1100, so class k (3..12) spans
// (k - 3) * 100 .. (k - 2) * 100 m in fixed mode.
LevelScaleTable HundredMetreLevels() {
    LevelScaleTable t;
    for (int k = 1; k <= kLevelScaleEntries; ++k) {
        t.LevelScaleColour(k) = EntryColour(k);
        if (k >= 5 && k <= 16) t.LevelScaleValue(k) = static_cast<std::int16_t>((k - 5) * 100);
    }
    return t;
}

// The colour of an elevation class: sea = entry 5, land class k = entry k + 4, top class white.
std::int32_t ClassColour(int elevationClass) {
    if (elevationClass == 13) return kWhite;
    return EntryColour(elevationClass == 1 ? 5 : elevationClass + 4);
}

class ElevationMapTest : public ::testing::Test {
protected:
    std::unique_ptr<CornerHeightGrid> heights = std::make_unique<CornerHeightGrid>();
    LevelScaleTable levels = HundredMetreLevels();
    std::unique_ptr<StudyState> grids = std::make_unique<StudyState>();
    ScriptedInteraction ui;

    ElevationMapInput Input(int n, double c) const {
        ElevationMapInput in;
        in.MapHeightGrid = heights.get();
        in.MapGridSize = n;
        in.MapCellPixels = c;
        in.levels = &levels;
        return in;
    }
    void SetHeights(int n, const std::function<float(int, int)>& h) {
        for (int x = 0; x <= n; ++x) {
            for (int y = 0; y <= n; ++y) heights->AtXY(x, y) = h(x, y);
        }
    }
};

// ---------------------------------------------------------------------------------------------

TEST(PixelSurface, ConvertsProgramColoursToPixelsAndBack) {
    struct Case {
        std::int32_t colour;
        std::uint32_t pixel;
    };
    for (const Case& c : {Case{0, 0xFF000000u}, Case{255, 0xFFFF0000u}, Case{256 * 255, 0xFF00FF00u},
                          Case{65536 * 255, 0xFF0000FFu}, Case{0x123456, 0xFF563412u}, Case{kWhite, 0xFFFFFFFFu}}) {
        EXPECT_EQ(PixelSurface::PixelOf(c.colour), c.pixel) << c.colour;
        EXPECT_EQ(PixelSurface::ColourOf(c.pixel), c.colour) << c.colour;
    }
}

TEST(PixelSurface, StartsWhiteAndFillsInclusiveClippedRectangles) {
    PixelSurface p(5, 4);
    ASSERT_EQ(p.Width(), 5);
    ASSERT_EQ(p.Height(), 4);
    EXPECT_EQ(p.ColourAt(4, 3), kWhite);

    p.FillRect(1, 1, 2, 2, 7);      // both ends included
    p.FillRect(3, -5, 99, 0, 8);    // clipped to the top-right corner
    p.FillRect(4, 3, 2, 2, 9);      // corners given the other way round
    p.FillRect(10, 0, 20, 3, 10);   // wholly outside: nothing
    p.FillRect(-3, -3, -1, -1, 10);
    const std::vector<std::string> expected = {
        "W W W 8 8",
        "W 7 7 W W",
        "W 7 9 9 9",
        "W W 9 9 9",
    };
    for (int y = 0; y < 4; ++y) {
        std::string row;
        for (int x = 0; x < 5; ++x) {
            const std::int32_t c = p.ColourAt(x, y);
            row += (x ? " " : "") + (c == kWhite ? std::string("W") : std::to_string(c));
        }
        EXPECT_EQ(row, expected[static_cast<std::size_t>(y)]) << "row " << y;
    }
    EXPECT_THROW(p.ColourAt(5, 0), std::out_of_range);
    EXPECT_THROW(p.ColourAt(0, -1), std::out_of_range);

    p.Fill(kBlack);
    EXPECT_EQ(p.Data()[19], 0xFF000000u);
    PixelSurface empty(-3, 2);
    EXPECT_EQ(empty.Width(), 0);
    empty.FillRect(0, 0, 5, 5, 1);  // nothing to paint, no fault
}

// ---------------------------------------------------------------------------------------------

TEST_F(ElevationMapTest, ClassifiesFixedThresholdsLowerClassOnABoundary) {
    ElevationMapInput in = Input(200, 4);
    in.MapDtmAuto = false;
    struct Case {
        float h;
        int cls;
    };
    for (const Case& c : {Case{0.0f, 1}, Case{0.09f, 1}, Case{-0.09f, 1}, Case{-0.1f, 2}, Case{-40.0f, 2},
                          Case{0.1f, 2}, Case{99.9f, 2}, Case{100.0f, 3}, Case{200.0f, 3}, Case{200.5f, 4},
                          Case{1000.0f, 11}, Case{1100.0f, 12}, Case{1100.5f, 13}, Case{8000.0f, 13}}) {
        EXPECT_EQ(ElevationClass(c.h, in), c.cls) << c.h;
    }
}

TEST_F(ElevationMapTest, ClassifiesAutomaticRangeInTwelveSteps) {
    ElevationMapInput in = Input(200, 4);
    in.MapDtmAuto = true;
    in.MapElevBottom = 0;
    in.MapElevTop = 1200;
    in.DemMaxHeight = 1200;
    // The fixed thresholds must not matter in automatic mode.
    levels.LevelScaleValue(6) = 5000;
    struct Case {
        float h;
        int cls;
    };
    for (const Case& c : {Case{0.05f, 1}, Case{-3.0f, 2}, Case{99.9f, 2}, Case{100.0f, 3}, Case{200.0f, 3},
                          Case{200.1f, 4}, Case{1100.0f, 12}, Case{1100.1f, 13}, Case{1200.0f, 13}}) {
        EXPECT_EQ(ElevationClass(c.h, in), c.cls) << c.h;
    }
}

// A height in no class interval takes the highest land class whose lower bound it reaches, never
// the class of whichever point came before it.
TEST_F(ElevationMapTest, HeightsOutsideEveryIntervalTakeTheHighestClassReached) {
    ElevationMapInput in = Input(200, 4);
    in.MapDtmAuto = true;
    in.MapElevBottom = 0;
    in.MapElevTop = 1200;
    in.DemMaxHeight = 1200;
    EXPECT_EQ(ElevationClass(1200.4f, in), 13);  // above the whole-metre maximum
    in.DemMaxHeight = 1000;                      // DTM User range above the terrain maximum
    EXPECT_EQ(ElevationClass(1150.0f, in), 13);
    EXPECT_EQ(ElevationClass(1050.0f, in), 12);
    in.MapElevBottom = 1200;                     // a range typed upside down: bounds decrease
    in.MapElevTop = 0;
    in.DemMaxHeight = 1200;
    EXPECT_EQ(ElevationClass(50.0f, in), 2);
    EXPECT_EQ(ElevationClass(1500.0f, in), 13);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ElevationClass(nan, in), 2);
    in.MapDtmAuto = false;
    EXPECT_EQ(ElevationClass(nan, in), 2);

    // Painted: the very first point of the walk lies above DemMaxHeight, later points too.
    const int n = 2;
    SetHeights(n, [](int x, int y) { return x == 0 && y == 0 ? 1200.4f : 50.0f; });
    in = Input(n, 4);
    in.MapDtmAuto = true;
    in.MapElevBottom = 0;
    in.MapElevTop = 1200;
    in.DemMaxHeight = 1200;
    grids->LegendColour[0] = 12345;
    PixelSurface picture(8, 8);
    PaintElevationMap(in, *grids, picture, ui);
    EXPECT_EQ(grids->ElevationColourGrid.At(0, 0), kWhite);
    EXPECT_EQ(grids->StudyImage.PaintedGrid().At(0, 0), kWhite);
    EXPECT_EQ(picture.ColourAt(0, 7), kWhite);
    EXPECT_EQ(grids->LegendColour[0], 12345);  // entry 0 belongs to other painters
}

// ---------------------------------------------------------------------------------------------

TEST_F(ElevationMapTest, AutomaticLegendSplitsTheRangeInTwelve) {
    ElevationMapInput in = Input(200, 4);
    in.MapDtmAuto = true;
    in.MapElevBottom = 0;
    in.MapElevTop = 1200;
    in.DemMinHeight = 0;
    in.DemMaxHeight = 1200;
    const ElevationLegend legend = ElevationLegendFor(in);
    EXPECT_EQ(legend.Title, "Elevation asl");
    for (int i = 0; i < kElevationLegendRows; ++i) {
        const auto row = static_cast<std::size_t>(i);
        EXPECT_EQ(legend.Captions[row],
                  std::to_string(100 * i) + ".0  to " + std::to_string(100 * (i + 1)) + ".0 m");
        EXPECT_EQ(legend.Colours[row], i == 11 ? kWhite : EntryColour(i + 6));
    }
}

TEST_F(ElevationMapTest, AutomaticLegendCaptionsTable) {
    struct Case {
        double bottom, top;
        std::int32_t demMin, demMax;
        std::size_t row;
        const char* caption;
    };
    // First and last rows show the terrain extremes even when DTM User set another range.
    for (const Case& c : {Case{300, 900, 12, 1234, 0, "12.0  to 350.0 m"},
                          Case{300, 900, 12, 1234, 1, "350.0  to 400.0 m"},
                          Case{300, 900, 12, 1234, 11, "850.0  to 1234.0 m"},
                          Case{0, 1000, 0, 1000, 0, "0.0  to 83.3 m"},
                          Case{0, 1000, 0, 1000, 1, "83.3  to 166.7 m"},
                          Case{0, 1000, 0, 1000, 11, "916.7  to 1000.0 m"},
                          Case{-24, 0, -24, 0, 0, "-24.0  to -22.0 m"},
                          Case{250, 250, 250, 250, 0, "250.0  to 250.0 m"},
                          Case{250, 250, 250, 250, 5, "250.0  to 250.0 m"},
                          Case{250, 250, 250, 250, 11, "250.0  to 250.0 m"}}) {
        ElevationMapInput in = Input(200, 4);
        in.MapDtmAuto = true;
        in.MapElevBottom = c.bottom;
        in.MapElevTop = c.top;
        in.DemMinHeight = c.demMin;
        in.DemMaxHeight = c.demMax;
        EXPECT_EQ(ElevationLegendFor(in).Captions[c.row], c.caption) << c.bottom << ".." << c.top << " row " << c.row;
    }
}

TEST_F(ElevationMapTest, FixedLegendShowsTheThresholds) {
    levels.LevelScaleValue(7) = 5;
    ElevationMapInput in = Input(200, 4);
    in.MapDtmAuto = false;
    const ElevationLegend legend = ElevationLegendFor(in);
    EXPECT_EQ(legend.Captions[0], "0.0  to 100.0 m");
    EXPECT_EQ(legend.Captions[1], "100.0  to 5.0 m");
    EXPECT_EQ(legend.Captions[2], "5.0  to 300.0 m");
    EXPECT_EQ(legend.Captions[10], "1000.0  to 1100.0 m");
    EXPECT_EQ(legend.Captions[11], ">1100.0 m");
    EXPECT_EQ(legend.Colours[0], EntryColour(6));
    EXPECT_EQ(legend.Colours[10], EntryColour(16));
    EXPECT_EQ(legend.Colours[11], kWhite);
}

// ---------------------------------------------------------------------------------------------

TEST_F(ElevationMapTest, FineHeightsAreSinglePrecisionMeansOfTheCorners) {
    const int n = 2;
    // Cell (0, 0) corners: these values make the mean of the two column means in single
    // precision differ from the exact mean.
    SetHeights(n, [](int x, int y) {
        if (x == 0 && y == 0) return 2386.3f;
        if (x == 1 && y == 0) return 1501.5f;
        if (x == 0 && y == 1) return 1661.8f;
        if (x == 1 && y == 1) return 196.2f;
        if (x == 2 && y == 2) return 40.0f;
        return 10.0f;
    });
    PixelSurface picture(8, 8);
    PaintElevationMap(Input(n, 4), *grids, picture, ui);
    const auto& g = grids->FineHeightGrid;
    EXPECT_EQ(g.At(0, 0), 2386.3f);
    EXPECT_EQ(g.At(1, 0), (1501.5f + 2386.3f) / 2);
    EXPECT_EQ(g.At(0, 1), (1661.8f + 2386.3f) / 2);
    EXPECT_EQ(g.At(1, 1), 1436.44995f);
    // Cell (1, 1): corner (2, 2) only reaches its centre point.
    EXPECT_EQ(g.At(2, 2), 196.2f);
    EXPECT_EQ(g.At(3, 2), (10.0f + 196.2f) / 2);
    EXPECT_EQ(g.At(2, 3), (10.0f + 196.2f) / 2);
    EXPECT_EQ(g.At(3, 3), ((40.0f + 10.0f) / 2 + (10.0f + 196.2f) / 2) / 2);
    // Fine indices 0..2N-1 only: the east and north edge corners have no point of their own.
    EXPECT_EQ(g.At(4, 0), 0.0f);
    EXPECT_EQ(g.At(0, 4), 0.0f);
}

// A map no picture shows fills what a painted one fills: fine heights, elevation colours, the
// study image and its key, the legend colours, the status texts and progress, and the legend;
// on one thread or on several.
TEST_F(ElevationMapTest, GridsWithoutAPictureAreThoseOfAPaintedMap) {
    const int n = 30;
    SetHeights(n, [](int x, int y) { return (x * 37 + y * 11) % 5 == 0 ? 0.0f : 13.7f * x + 41.3f * y - 200.0f; });
    struct Case {
        bool automatic, mpActive, stationRun;
    } cases[] = {{false, false, false}, {true, false, false}, {true, true, true}, {false, true, false}};
    for (const Case& k : cases) {
        for (const int workers : {1, 4}) {
            ElevationMapInput in = Input(n, 3.5);
            in.MapDtmAuto = k.automatic;
            in.MapElevTop = 1000;
            in.DemMinHeight = -200;
            in.DemMaxHeight = 1400;
            in.MpActive = k.mpActive;
            in.MpStationRun = k.stationRun;
            auto painted = std::make_unique<StudyState>();
            auto filled = std::make_unique<StudyState>();
            ScriptedInteraction paintedUi, filledUi;
            PixelSurface picture(106, 106);
            const ElevationLegend a = PaintElevationMap(in, *painted, picture, paintedUi);
            const ElevationLegend b = FillElevationGrids(in, *filled, filledUi, workers);
            const std::string which = std::to_string(k.automatic) + std::to_string(k.mpActive) +
                                      std::to_string(k.stationRun) + " on " + std::to_string(workers);
            EXPECT_EQ(a.Captions, b.Captions) << which;
            EXPECT_EQ(a.Colours, b.Colours) << which;
            EXPECT_EQ(painted->LegendColour, filled->LegendColour) << which;
            EXPECT_TRUE(painted->StudyImage.Key() == filled->StudyImage.Key()) << which;
            EXPECT_EQ(paintedUi.statusTexts, filledUi.statusTexts) << which;
            EXPECT_EQ(paintedUi.progress, filledUi.progress) << which;
            EXPECT_EQ(paintedUi.yields, filledUi.yields) << which;
            std::size_t differing = 0;
            for (int X = 0; X < 2 * n; ++X)
                for (int Y = 0; Y < 2 * n; ++Y)
                    differing += std::bit_cast<std::uint32_t>(painted->FineHeightGrid.At(X, Y)) !=
                                     std::bit_cast<std::uint32_t>(filled->FineHeightGrid.At(X, Y)) ||
                                 painted->ElevationColourGrid.At(X, Y) != filled->ElevationColourGrid.At(X, Y) ||
                                 painted->StudyImage.PaintedGrid().At(X, Y) != filled->StudyImage.PaintedGrid().At(X, Y);
            EXPECT_EQ(differing, 0u) << which;
        }
    }
}

TEST_F(ElevationMapTest, AllSeaIsPaintedInTheSeaColour) {
    const int n = 20;
    SetHeights(n, [](int x, int y) { return (x + y) % 3 == 0 ? 0.0f : ((x + y) % 3 == 1 ? 0.09f : -0.09f); });
    for (bool automatic : {false, true}) {
        ElevationMapInput in = Input(n, 4);
        in.MapDtmAuto = automatic;
        PixelSurface picture(80, 80);
        PaintElevationMap(in, *grids, picture, ui);
        EXPECT_EQ(grids->LegendColour[1], EntryColour(5));
        for (int X = 0; X < 2 * n; ++X) {
            for (int Y = 0; Y < 2 * n; ++Y) {
                ASSERT_EQ(grids->ElevationColourGrid.At(X, Y), EntryColour(5)) << X << "," << Y;
                ASSERT_EQ(grids->StudyImage.PaintedGrid().At(X, Y), EntryColour(5));
            }
        }
        for (int px = 0; px < 80; ++px) {
            for (int py = 0; py < 80; ++py) ASSERT_EQ(picture.ColourAt(px, py), EntryColour(5)) << px << "," << py;
        }
    }
}

TEST_F(ElevationMapTest, FlatLandInAutomaticModeIsAllClassThree) {
    const int n = 20;
    SetHeights(n, [](int, int) { return 250.0f; });
    ElevationMapInput in = Input(n, 4);
    in.MapDtmAuto = true;
    in.MapElevBottom = in.MapElevTop = 250;
    in.DemMinHeight = in.DemMaxHeight = 250;
    PixelSurface picture(80, 80);
    const ElevationLegend legend = PaintElevationMap(in, *grids, picture, ui);
    for (int X = 0; X < 2 * n; ++X) {
        for (int Y = 0; Y < 2 * n; ++Y) ASSERT_EQ(grids->ElevationColourGrid.At(X, Y), EntryColour(7));
    }
    EXPECT_EQ(picture.ColourAt(40, 40), EntryColour(7));
    for (std::size_t i = 1; i <= 10; ++i) EXPECT_EQ(legend.Captions[i], "250.0  to 250.0 m");
}

TEST_F(ElevationMapTest, FixedModeBoundaryAndTopClassColours) {
    const int n = 2;
    SetHeights(n, [](int x, int y) { return x == 0 && y == 0 ? 200.0f : 1500.0f; });
    PixelSurface picture(8, 8);
    PaintElevationMap(Input(n, 4), *grids, picture, ui);
    EXPECT_EQ(grids->ElevationColourGrid.At(0, 0), EntryColour(7));  // exactly T[7]: class 3
    EXPECT_EQ(grids->ElevationColourGrid.At(3, 3), kWhite);          // above T[16]
    EXPECT_EQ(grids->StudyImage.PaintedGrid().At(3, 3), kWhite);
    for (int k = 2; k <= 12; ++k) EXPECT_EQ(grids->LegendColour[static_cast<std::size_t>(k)], EntryColour(k + 4));
    EXPECT_EQ(grids->LegendColour[13], kWhite);
}

// At c = 4 each square is 3 x 3 pixels and shares its edges with its neighbours; the later square
// of the walk keeps them.
TEST_F(ElevationMapTest, SquaresOverlapInWalkOrder) {
    const int n = 200;
    SetHeights(n, [](int x, int y) {
        if (x == 0 && y == 0) return 150.0f;   // point (0,0): class 3
        if (x == 1 && y == 0) return 550.0f;   // point (1,0) = 350: class 5; point (2,0) = 550: class 7
        if (x == 0 && y == 1) return -150.0f;  // point (0,1) = 0: sea; point (0,2) = -150: class 2
        if (x == 1 && y == 1) return 1950.0f;  // point (1,1) = 625: class 8
        return 1000.0f;
    });
    PixelSurface picture(800, 800);
    picture.Fill(kBlack);
    PaintElevationMap(Input(n, 4.0), *grids, picture, ui);
    EXPECT_EQ(grids->FineHeightGrid.At(1, 1), 625.0f);

    struct Pixel {
        int x, y, cls;
    };
    for (const Pixel& p : {// the south-west point keeps x 0..1 of row 799
                           Pixel{0, 799, 3}, Pixel{1, 799, 3},
                           // its east neighbour x 2..3, then the next cell's first point
                           Pixel{2, 799, 5}, Pixel{3, 799, 5}, Pixel{4, 799, 7},
                           // its north neighbour x 0..1 of rows 797..798
                           Pixel{0, 798, 1}, Pixel{1, 798, 1}, Pixel{0, 797, 1}, Pixel{1, 797, 1},
                           Pixel{2, 798, 8}, Pixel{3, 797, 8}, Pixel{0, 796, 2}}) {
        EXPECT_EQ(picture.ColourAt(p.x, p.y), ClassColour(p.cls)) << p.x << "," << p.y;
    }
    // Every pixel belongs to some square: the black underneath is gone.
    for (int px = 0; px < 800; px += 7) {
        for (int py = 0; py < 800; py += 3) ASSERT_NE(picture.ColourAt(px, py), kBlack) << px << "," << py;
    }
}

// The picture is the plain walk's: every square in walk order over the ones before it, at scales
// where squares share one edge pixel and where they share more, on maps whose rows split
// unevenly into the refreshes of twenty rows, on pictures larger and smaller than the map, on one
// thread and on several; and at every refresh it is the walk's up to the rows painted so far.
TEST_F(ElevationMapTest, ThePictureIsTheWalksWhateverTheScale) {
    const struct {
        int n;
        double c;
        int extra;  // pixels added to the picture's width (negative: a picture that cuts the map)
    } cases[] = {{200, 4.0, 0}, {45, 2.0, 0},  {45, 2.5, 3},  {33, 3.0, -20}, {61, 5.3, 0},
                 {30, 1.5, 7},  {25, 1.0, 0},  {50, 0.7, 0},  {41, 0.3, 2},   {60, 2.2, -70},
                 {1, 3.0, 0},   {7, 0.0, 0},   {0, 2.0, 0}};
    for (const auto& k : cases) {
        for (const int workers : {1, 4}) {
            SCOPED_TRACE("n " + std::to_string(k.n) + ", c " + std::to_string(k.c) + ", extra " +
                         std::to_string(k.extra) + ", on " + std::to_string(workers));
            // Heights jumping between classes from one corner to the next, so that neighbouring
            // squares differ in colour almost everywhere.
            SetHeights(k.n,
                       [](int x, int y) { return static_cast<float>(((x * 7919 + y * 104729) % 23) * 60 - 100); });
            const int side = static_cast<int>(std::lround(k.n * k.c)) + 1;
            const int width = std::max(side + k.extra, 1);
            const int height = std::max(side + k.extra / 2, 1);
            PixelSurface picture(width, height);
            picture.Fill(kBlack);

            // The walk's picture after coarse rows [0, rows), from the colours painted.
            const auto walkedUpTo = [&](int rows) {
                PixelSurface walked(width, height);
                walked.Fill(kWhite);
                const auto px = [](double v) { return static_cast<int>(std::nearbyint(v)); };
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < k.n; ++x)
                        for (int q = 0; q < 4; ++q) {
                            const int X = 2 * x + (q & 1);
                            const int Y = 2 * y + (q >> 1);
                            walked.FillRect(px(k.c * X / 2.0), px(k.c * (k.n - Y / 2.0 - 0.5)),
                                            px(k.c * (X / 2.0 + 0.5)), px(k.c * (k.n - Y / 2.0)),
                                            grids->ElevationColourGrid.At(X, Y));
                        }
                return walked;
            };
            const auto differing = [&](const PixelSurface& walked) {
                int count = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) count += picture.ColourAt(x, y) != walked.ColourAt(x, y);
                return count;
            };
            // At the refresh before rows 20 k the rows below them are painted (and their colours there).
            int refresh = 0;
            std::vector<int> atRefresh;
            ui.onYield = [&] {
                if (refresh > 0) atRefresh.push_back(differing(walkedUpTo(std::min(20 * refresh, k.n))));
                ++refresh;
            };
            PaintElevationMap(Input(k.n, k.c), *grids, picture, ui, workers);
            ui.onYield = nullptr;
            EXPECT_EQ(atRefresh, std::vector<int>(atRefresh.size(), 0));
            EXPECT_EQ(differing(walkedUpTo(k.n)), 0);
        }
    }
}

// A yield may resize the picture (the window resized while the map is painted): the bands after
// it are painted into the new size, clipped to it, on one thread and on several alike.
TEST_F(ElevationMapTest, APictureResizedAtAYieldTakesTheLaterBandsClipped) {
    const int n = 60;
    SetHeights(n, [](int x, int y) { return static_cast<float>(((x * 31 + y * 17) % 13) * 90 - 50); });
    std::vector<PixelSurface> pictures;
    for (const int workers : {1, 4}) {
        for (const int wider : {40, -70}) {
            PixelSurface picture(241, 241);
            int yields = 0;
            ui.onYield = [&] {
                if (++yields == 2) picture = PixelSurface(241 + wider, 241 + wider / 2);
            };
            PaintElevationMap(Input(n, 4.0), *grids, picture, ui, workers);
            ui.onYield = nullptr;
            pictures.push_back(picture);
        }
    }
    ASSERT_EQ(pictures.size(), 4u);
    for (std::size_t k = 0; k < 2; ++k) {
        const PixelSurface& one = pictures[k];
        const PixelSurface& several = pictures[k + 2];
        ASSERT_EQ(one.Width(), several.Width());
        ASSERT_EQ(one.Height(), several.Height());
        int differing = 0;
        for (int y = 0; y < one.Height(); ++y)
            for (int x = 0; x < one.Width(); ++x) differing += one.ColourAt(x, y) != several.ColourAt(x, y);
        EXPECT_EQ(differing, 0) << k;
    }
}

// Half pixels round to the even neighbour: at c = 3 the fourth point column starts at 4, not 5.
TEST_F(ElevationMapTest, SquareEdgesRoundHalfToEven) {
    const int n = 2;
    SetHeights(n, [](int x, int) { return x == 0 ? 150.0f : (x == 1 ? 350.0f : 550.0f); });
    PixelSurface picture(6, 6);
    PaintElevationMap(Input(n, 3.0), *grids, picture, ui);
    // Bottom row (y 5) holds only fine row 0: columns 150, 250, 350 and 450 m.
    const std::vector<int> expected = {3, 3, 4, 5, 6, 6};
    for (int px = 0; px < 6; ++px) EXPECT_EQ(picture.ColourAt(px, 5), ClassColour(expected[static_cast<std::size_t>(px)])) << px;
    // Fine row 1 (rows 3..4) covers row 4, the shared edge at 4.5.
    EXPECT_EQ(picture.ColourAt(0, 4), ClassColour(3));
    EXPECT_EQ(grids->FineHeightGrid.At(0, 1), 150.0f);
}

TEST_F(ElevationMapTest, ReportsProgressEveryTwentyRows) {
    const int n = 200;
    SetHeights(n, [](int x, int y) { return static_cast<float>(x + y); });
    PixelSurface picture(800, 800);
    PaintElevationMap(Input(n, 4.0), *grids, picture, ui);
    std::vector<std::string> expected = {"Loading Map"};
    std::vector<double> progress = {0};
    for (int p = 0; p <= 90; p += 10) {
        expected.push_back("Paint Elevation:" + std::to_string(p) + " %");
        progress.push_back(p / 100.0);
    }
    expected.push_back("Loading Geodetail...");
    EXPECT_EQ(ui.statusTexts, expected);
    ASSERT_EQ(ui.progress.size(), progress.size());
    for (std::size_t i = 0; i < progress.size(); ++i) EXPECT_DOUBLE_EQ(ui.progress[i], progress[i]);
    EXPECT_EQ(ui.yields, 10);
}

TEST_F(ElevationMapTest, MultiProjectWindowLeavesThePictureBlank) {
    const int n = 20;
    SetHeights(n, [](int x, int y) { return static_cast<float>(10 * x + y + 20); });
    for (int X = 0; X < 2 * n; ++X) {
        for (int Y = 0; Y < 2 * n; ++Y) grids->StudyImage.Repaint().At(X, Y) = 4242;
    }
    ElevationMapInput in = Input(n, 4);
    in.MpActive = true;
    PixelSurface picture(80, 80);
    picture.Fill(kBlack);
    const ElevationLegend legend = PaintElevationMap(in, *grids, picture, ui);
    for (int X = 0; X < 2 * n; ++X) {
        for (int Y = 0; Y < 2 * n; ++Y) {
            ASSERT_EQ(grids->ElevationColourGrid.At(X, Y), kWhite);
            ASSERT_EQ(grids->StudyImage.PaintedGrid().At(X, Y), 4242);
        }
    }
    EXPECT_EQ(grids->FineHeightGrid.At(2 * 3 + 1, 2 * 5), 60.0f);  // between corners (3, 5) and (4, 5)
    for (int px = 0; px < 80; px += 3) {
        for (int py = 0; py < 80; py += 3) ASSERT_EQ(picture.ColourAt(px, py), kWhite);
    }
    EXPECT_EQ(legend.Captions[11], ">1100.0 m");
    EXPECT_EQ(grids->LegendColour[1], EntryColour(5));
    EXPECT_EQ(ui.statusTexts.back(), "Loading Geodetail...");

    // A station-table run paints as usual.
    in.MpStationRun = true;
    PaintElevationMap(in, *grids, picture, ui);
    EXPECT_EQ(grids->StudyImage.PaintedGrid().At(0, 0), ClassColour(2));
    EXPECT_EQ(picture.ColourAt(0, 79), ClassColour(2));
}

// The multi-project case fills the fine heights column by column, the painting case row by row:
// on rough corners, and a grid whose last band of rows is short, both leave every fine height
// bit for bit the same.
TEST_F(ElevationMapTest, MultiProjectFineHeightsAreThoseOfThePaintedMap) {
    const int n = 47;
    SetHeights(n, [](int x, int y) { return static_cast<float>((x * 37 + y * 101) % 613) / 3.0f - 7.0f; });
    ElevationMapInput in = Input(n, 2);
    PixelSurface picture(94, 94);
    PaintElevationMap(in, *grids, picture, ui);
    std::vector<float> painted;
    for (int X = 0; X < 2 * n; ++X)
        for (int Y = 0; Y < 2 * n; ++Y) painted.push_back(grids->FineHeightGrid.At(X, Y));
    grids->FineHeightGrid.Clear();
    in.MpActive = true;
    const std::size_t reportsBefore = ui.statusTexts.size();
    PaintElevationMap(in, *grids, picture, ui);
    int differing = 0;
    std::size_t k = 0;
    for (int X = 0; X < 2 * n; ++X)
        for (int Y = 0; Y < 2 * n; ++Y) {
            if (std::bit_cast<std::uint32_t>(grids->FineHeightGrid.At(X, Y)) != std::bit_cast<std::uint32_t>(painted[k++]))
                ++differing;
            ASSERT_EQ(grids->ElevationColourGrid.At(X, Y), kWhite);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(grids->FineHeightGrid.At(2 * n, 0), 0.0f);  // nothing beyond the map's points
    // The same reports as the painting: one every twenty rows, then the last status.
    const std::vector<std::string> reports(ui.statusTexts.begin() + static_cast<std::ptrdiff_t>(reportsBefore),
                                           ui.statusTexts.end());
    const std::vector<std::string> expected = {"Loading Map", "Paint Elevation:0 %", "Paint Elevation:42 %",
                                               "Paint Elevation:85 %", "Loading Geodetail..."};
    EXPECT_EQ(reports, expected);
}

TEST_F(ElevationMapTest, ClearsThePictureOutsideTheMap) {
    const int n = 2;
    SetHeights(n, [](int, int) { return 150.0f; });
    PixelSurface picture(20, 20);
    picture.Fill(kBlack);
    PaintElevationMap(Input(n, 4), *grids, picture, ui);
    // The map fills x 0..8 and rows 0..8 (its southern edge at c x N); the rest is cleared.
    EXPECT_EQ(picture.ColourAt(8, 8), ClassColour(3));
    EXPECT_EQ(picture.ColourAt(9, 0), kWhite);
    EXPECT_EQ(picture.ColourAt(0, 9), kWhite);
    EXPECT_EQ(picture.ColourAt(19, 19), kWhite);
}

TEST_F(ElevationMapTest, RefusesUnusableInputBeforeChangingAnything) {
    SetHeights(10, [](int, int) { return 150.0f; });
    grids->FineHeightGrid.At(0, 0) = -7;
    PixelSurface picture(16, 16);
    picture.Fill(kBlack);
    std::vector<ElevationMapInput> bad(5, Input(10, 4));
    bad[0].MapGridSize = 204;  // fine points past 405
    bad[1].MapGridSize = -1;
    bad[2].MapHeightGrid = nullptr;
    bad[3].levels = nullptr;
    bad[4].MapCellPixels = std::numeric_limits<double>::infinity();
    for (const ElevationMapInput& in : bad) {
        EXPECT_THROW(PaintElevationMap(in, *grids, picture, ui), std::invalid_argument);
    }
    EXPECT_EQ(grids->FineHeightGrid.At(0, 0), -7.0f);
    EXPECT_EQ(picture.ColourAt(0, 0), kBlack);
    EXPECT_TRUE(ui.statusTexts.empty());

    // The largest map the fine grids hold paints to its last point.
    SetHeights(203, [](int, int) { return 150.0f; });
    PixelSurface large(203, 203);
    PaintElevationMap(Input(203, 1), *grids, large, ui);
    EXPECT_EQ(grids->FineHeightGrid.At(405, 405), 150.0f);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
