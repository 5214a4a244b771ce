#include "mapview/ZoomPan.h"

#include "core/Geodesy.h"
#include "core/MapWindow.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "mapview/ToolbarState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

TEST(ZoomToCaption, GoesToTheFirstStepThatReachesTheCaption) {
    struct Case {
        const char* caption;
        int current;
        bool out;
        int index;
        double scale;
        int town;
        bool streetsOff;
    };
    const Case cases[] = {
        {"100", 4, false, 3, 100000, 0, false},
        {"500", 4, true, 5, 500000, 2, false},
        {"", 4, false, 0, 10000, 0, false},          // an empty caption reads 0
        {"10", 1, false, 0, 10000, 0, false},
        {"20", 0, true, 1, 20000, 0, false},
        {"50", 1, true, 2, 50000, 0, false},
        {"750", 5, true, 6, 750000, 3, false},
        {"5000", 9, true, 10, 5000000, 7, true},
        {"1000", 6, true, 7, 1000000, 4, false},     // the widest step with roads
        {"1500", 7, true, 8, 1500000, 5, true},      // wider maps switch the roads off
        {"2000", 8, true, 9, 2000000, 6, true},
        {"1500", 9, false, 8, 1500000, 5, false},    // zooming in never switches them on or off
        {"37.5", 4, false, 2, 50000, 0, false},      // between two steps: the wider one
        {"6000", 10, true, 10, 5000000, 7, true},    // no step that wide: the step in use stays
        {"1 000", 4, true, 7, 1000000, 4, false},    // blanks inside a number are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.caption << "\" out=" << c.out);
        const ZoomStep s = ZoomToCaption(c.caption, kZoomLevelWidths, c.current, c.out);
        EXPECT_EQ(s.ZoomLevelIndex, c.index);
        EXPECT_EQ(s.MapScale, c.scale);
        EXPECT_EQ(s.TownDensityLevel, c.town);
        EXPECT_EQ(s.streetsOff, c.streetsOff);
    }
}

TEST(ZoomToCaption, KeepsTheIndexInsideTheTable) {
    EXPECT_EQ(ZoomToCaption("9999", kZoomLevelWidths, 14, true).ZoomLevelIndex, 10);
    EXPECT_EQ(ZoomToCaption("9999", kZoomLevelWidths, -3, false).ZoomLevelIndex, 0);
}

TEST(ZoomToCaption, FollowsTheToolbarCaptionsAfterAnAreaZoom) {
    // A rectangle zoom left the map 37.5 km wide: one step in is 20 km, one step out 50 km.
    const ToolbarState t = ToolBarCk(37500, 2, kZoomLevelWidths, 0, 0);
    ASSERT_EQ(t.lblZin, "20");
    ASSERT_EQ(t.lblZot, "50");
    const ZoomStep in = ZoomToCaption(t.lblZin, kZoomLevelWidths, t.ZoomLevelIndex, false);
    const ZoomStep out = ZoomToCaption(t.lblZot, kZoomLevelWidths, t.ZoomLevelIndex, true);
    EXPECT_EQ(in.ZoomLevelIndex, 1);
    EXPECT_EQ(in.MapScale, 20000);
    EXPECT_EQ(out.ZoomLevelIndex, 2);
    EXPECT_EQ(out.MapScale, 50000);
}

TEST(RubberRectangle, SpansFromTheFirstCornerToThePointerEitherWay) {
    struct Case {
        double u, v, x1, y1;
        RubberRect r;
    };
    const Case cases[] = {
        {30, 40, 10, 15, {40, 60, 80, 100}},     // pointer below right of the first corner
        {10, 15, 30, 40, {40, 60, 80, 100}},     // above left: the same rectangle
        {10, 40, 30, 15, {40, 60, 80, 100}},     // below left
        {12.5, 7, 12.5, 7, {50, 28, 0, 0}},      // on the first corner
    };
    for (const Case& c : cases) {
        const RubberRect r = RubberRectangle(c.u, c.v, c.x1, c.y1, 4);
        SCOPED_TRACE(testing::Message() << c.u << "," << c.v);
        EXPECT_DOUBLE_EQ(r.left, c.r.left);
        EXPECT_DOUBLE_EQ(r.top, c.r.top);
        EXPECT_DOUBLE_EQ(r.width, c.r.width);
        EXPECT_DOUBLE_EQ(r.height, c.r.height);
    }
}

// ---- Zoom area ----

class ZoomAreaTest : public ::testing::Test {
protected:
    static constexpr double kLonC = 15.5 * kS;
    static constexpr double kLatC = 38.2 * kS;
    MapWindow map;
    void SetUp() override { SetMapWindowGeometry(map, kLonC, kLatC, 200000, 200); }

    // Half the longitude span (arc-seconds) of an east-west line of `metres` through the centre.
    static double HalfLon(double metres) {
        if (metres == 0) return 0;
        double d = metres / 2 / GeodesicDistance(kLatC, kLatC, kLonC, kLonC + 1);
        for (int i = 0; i < 3; ++i) d *= metres / GeodesicDistance(kLatC, kLatC, kLonC - d, kLonC + d);
        return d;
    }
    static double HalfLat(double metres) {
        if (metres == 0) return 0;
        double d = metres / 2 / GeodesicDistance(kLatC, kLatC + 1, kLonC, kLonC);
        for (int i = 0; i < 3; ++i) d *= metres / GeodesicDistance(kLatC - d, kLatC + d, kLonC, kLonC);
        return d;
    }
    // The picture corners (cells from the top-left) of a rectangle `wide` x `tall` metres around
    // the map centre, the first corner north-west or, with seFirst, south-east.
    MapPick Rectangle(double wide, double tall, bool seFirst = false) const {
        const double dLon = HalfLon(wide), dLat = HalfLat(tall);
        const GridPoint nw = GeoToPixel(map, kLonC - dLon, kLatC + dLat);
        const GridPoint se = GeoToPixel(map, kLonC + dLon, kLatC - dLat);
        const double n = map.MapGridSize;
        MapPick p{nw.x, n - nw.y, se.x, n - se.y};
        if (seFirst) p = {se.x, n - se.y, nw.x, n - nw.y};
        return p;
    }
};

TEST_F(ZoomAreaTest, CentresOnTheRectangleAndTakesItsLargerSide) {
    struct Case {
        double wide, tall;
        double scale;
        int index;
    };
    const Case cases[] = {
        {1999.999, 1000, 10000, 0},    // 2 km x 1 km: a 10000 map ("Zoom Lev: 10.0"), the 10 km step
        {2000.1, 1000, 10000.5, 1},    // a hair wider than 10 km: the next step
        {1000, 3000, 15000, 1},        // taller than wide: the north-south side counts
        {7500, 2000, 37500, 2},
        {150, 100, 1000, 0},           // under 200 m: the 1 km minimum
        {0, 0, 1000, 0},               // one point
    };
    for (const Case& c : cases) {
        for (bool seFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.wide << " x " << c.tall << (seFirst ? " SE first" : " NW first"));
            const ZoomAreaWindow w = ZoomAreaFor(map, Rectangle(c.wide, c.tall, seFirst), kZoomLevelWidths, 4);
            EXPECT_NEAR(w.MapScale, c.scale, 1);
            EXPECT_EQ(w.ZoomLevelIndex, c.index);
            EXPECT_NEAR(w.MapCentreLon, kLonC, 1e-6);
            EXPECT_NEAR(w.MapCentreLat, kLatC, 1e-6);
        }
    }
}

TEST_F(ZoomAreaTest, MapWiderThanEveryStepKeepsTheStepInUse) {
    ZoomLevelWidths narrow{};
    narrow.fill(5);  // 5 km at most
    EXPECT_EQ(ZoomAreaFor(map, Rectangle(2000, 1000), narrow, 6).ZoomLevelIndex, 6);
}

TEST_F(ZoomAreaTest, OffCentreRectangle) {
    // The centre is half way between the corners, wherever they lie in the picture.
    const MapPick pick{20, 30, 60, 50};
    const ZoomAreaWindow w = ZoomAreaFor(map, pick, kZoomLevelWidths, 4);
    const ArcSecondPoint a = PixelToGeo(map, 20, 170);
    const ArcSecondPoint b = PixelToGeo(map, 60, 150);
    EXPECT_NEAR(w.MapCentreLon, (a.lon + b.lon) / 2, 1e-6);
    EXPECT_NEAR(w.MapCentreLat, (a.lat + b.lat) / 2, 1e-6);
    const double centreWide = GeodesicDistance(w.MapCentreLat, w.MapCentreLat, a.lon, b.lon);
    EXPECT_NEAR(w.MapScale, 5 * centreWide, 1e-6);
}

// ---- Find Max Elevation ----

// A sample of tile E009N45: row r from the south, column c from the west, 6 arc-seconds apart.
struct Sample {
    int c, r;
    double Lon() const { return 9 * kS + 6 * c; }
    double Lat() const { return 45 * kS + 6 * r; }
    bool operator<(const Sample& o) const { return std::pair(c, r) < std::pair(o.c, o.r); }
};

class FindMaxElevationTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    MapWindow map;
    void SetUp() override { SetMapWindowGeometry(map, 9.5 * kS, 45.5 * kS, 200000, 200); }

    // 100 m everywhere but the peaks at 500 m.
    void WritePeaks(const std::set<Sample>& peaks) const {
        folder.Write("geo/E009N45.dem", test::TileBytes([&peaks](int r, int c) {
                         return peaks.count(Sample{c, r}) ? 500 : 100;
                     }));
    }
    // The picture corners of two points; each lies a fraction inside its whole arc-second.
    MapPick Pick(double lon1, double lat1, double lon2, double lat2) const {
        const double n = map.MapGridSize;
        const GridPoint a = GeoToPixel(map, lon1, lat1);
        const GridPoint b = GeoToPixel(map, lon2, lat2);
        return {a.x, n - a.y, b.x, n - b.y};
    }
    MapPick Pick(Sample a, Sample b) const { return Pick(a.Lon() + 0.5, a.Lat() + 0.5, b.Lon() + 0.5, b.Lat() + 0.5); }
};

TEST_F(FindMaxElevationTest, FirstOfEqualPeaksInWalkOrder) {
    struct Case {
        const char* what;
        std::set<Sample> peaks;
        Sample first, second;
        Sample found;
    };
    const Sample sw{290, 290}, ne{320, 320}, nw{290, 320}, se{320, 290};
    const Case cases[] = {
        // Longitude is the outer walk: the western peak first although it lies further north.
        {"west to east", {{305, 300}, {303, 310}}, sw, ne, {303, 310}},
        {"east to west", {{305, 300}, {303, 310}}, ne, sw, {305, 300}},
        // Latitude is the inner walk.
        {"south to north", {{303, 295}, {303, 310}}, sw, ne, {303, 295}},
        {"north to south", {{303, 295}, {303, 310}}, nw, se, {303, 310}},
        // Both ends of the walk are sampled.
        {"far corner", {{320, 320}}, sw, ne, {320, 320}},
        {"far corner backwards", {{290, 290}}, ne, sw, {290, 290}},
        {"first corner", {{290, 320}}, nw, se, {290, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WritePeaks(c.peaks);
        TileCache tiles(folder.Path() + "/geo");
        const std::optional<MaxElevation> m = FindMaxElevation(tiles, map, Pick(c.first, c.second));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->best, 500);
        EXPECT_EQ(m->lon, c.found.Lon());
        EXPECT_EQ(m->lat, c.found.Lat());
    }
}

TEST_F(FindMaxElevationTest, CornersInOneArcSecondSampleOnePoint) {
    // Rising to the north-east: any second point sampled would be higher than the first.
    folder.Write("geo/E009N45.dem", test::TileBytes([](int r, int c) { return 100 + r + c; }));
    TileCache tiles(folder.Path() + "/geo");
    const Sample s{300, 300};
    for (auto [a, b] : {std::pair{0.2, 0.8}, {0.8, 0.2}}) {
        const std::optional<MaxElevation> m =
            FindMaxElevation(tiles, map, Pick(s.Lon() + a, s.Lat() + a, s.Lon() + b, s.Lat() + b));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->lon, s.Lon());
        EXPECT_EQ(m->lat, s.Lat());
        EXPECT_EQ(m->best, 700);
    }
}

TEST_F(FindMaxElevationTest, WalksEveryTwoArcSecondsBetweenTheSamples) {
    // Rising to the north-east with the rectangle's far corner 31 s away, an odd number: the last
    // point sampled is 30 s from the first, between two samples of the tile.
    folder.Write("geo/E009N45.dem", test::TileBytes([](int r, int c) { return 100 + r + c; }));
    TileCache tiles(folder.Path() + "/geo");
    const Sample s{300, 300};
    const std::optional<MaxElevation> m =
        FindMaxElevation(tiles, map, Pick(s.Lon() + 0.5, s.Lat() + 0.5, s.Lon() + 31.5, s.Lat() + 31.5));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->lon, s.Lon() + 30);
    EXPECT_EQ(m->lat, s.Lat() + 30);
    EXPECT_EQ(m->best, TerrainHeight(tiles, s.Lon() + 30, s.Lat() + 30));
}

TEST_F(FindMaxElevationTest, NothingAboveSeaLevelFindsNothing) {
    const Sample a{290, 290}, b{320, 320};
    {
        TileCache missing(folder.Path() + "/geo");  // no tile: sea everywhere
        EXPECT_FALSE(FindMaxElevation(missing, map, Pick(a, b)).has_value());
    }
    folder.Write("geo/E009N45.dem", test::FlatTileBytes(-5));
    TileCache below(folder.Path() + "/geo");
    EXPECT_FALSE(FindMaxElevation(below, map, Pick(a, b)).has_value());
}

TEST(MaxElevationQuestion, AsksWithTheStationNumberAfterASignBlank) {
    const MaxElevation m{3293.0, 14 * kS + 59 * 60 + 30, 37 * kS + 45 * 60 + 6};
    EXPECT_EQ(MaxElevationQuestion(m, 0),
              "Max elevation 3293.0 mt found at Long=E 14\xC2\xB0"
              "59'30.0'' - Lat=N 37\xC2\xB0"
              "45'06.0''\r\nWould you like to move TX Station n.  1 to this position");
    const std::string twelve = MaxElevationQuestion(m, 11);
    EXPECT_NE(twelve.find("TX Station n.  12 to this position"), std::string::npos) << twelve;
    // The height is a single-precision terrain value and reads as one.
    const MaxElevation f{static_cast<float>(12.45), 0, 0};
    EXPECT_EQ(MaxElevationQuestion(f, 0).rfind("Max elevation 12.5 mt found", 0), 0u);
}

TEST(UserElevationRangeFor, TopAndTwelveStepsBelowInWholeMetres) {
    struct Case {
        const char* top;
        const char* step;
        const char* refused;  // the box named; nullptr when taken
        double MapElevTop, MapElevBottom;
    };
    const Case cases[] = {
        {"1500", "100", nullptr, 1500, 300},
        {"1500", "50", nullptr, 1500, 900},
        {"1 500", "50", nullptr, 1500, 900},  // a blank between thousands, as the windows write them
        {"100.5", "1", nullptr, 100, 88},     // halves to the even metre: 88.5 -> 88
        {"101.5", "1", nullptr, 102, 90},
        {"100", "1.125", nullptr, 100, 86},   // 86.5 -> 86
        {"0", "1", nullptr, 0, -12},
        {"-0", "50", nullptr, 0, -600},
        {"9000", "1000", nullptr, 9000, -3000},
        {"abc", "50", "Max Elevation", 0, 0},  // no number is read as 0 or as its leading digits
        {"12abc", "50", "Max Elevation", 0, 0},
        {"1500", "x", "Step", 0, 0},
        {"1500", "50 m", "Step", 0, 0},
        {"-", "50", "Max Elevation", 0, 0},
        {".", "50", "Max Elevation", 0, 0},
        {"12,5", "50", "Max Elevation", 0, 0},
        {"1e39", "50", "Max Elevation", 0, 0},  // beyond the range a whole metre can take
        {"9001", "50", "Max Elevation", 0, 0},
        {"1500", "1001", "Step", 0, 0},
        // A step of 0 paints one colour, a negative one turns the scale upside down.
        {"100", "0", "Step", 0, 0},
        {"0", "-.5", "Step", 0, 0},
        {"1500", "-50", "Step", 0, 0},
        {"1500", "0.5", "Step", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.top << "\" \"" << c.step << '"');
        const UserElevationReading r = UserElevationRangeFor(c.top, c.step);
        ASSERT_EQ(r.range.has_value(), c.refused == nullptr);
        EXPECT_EQ(r.refusal.has_value(), c.refused != nullptr);
        if (c.refused) {
            EXPECT_EQ(r.refusal->rfind("\"" + std::string(c.refused) + "\": \"", 0), 0u) << *r.refusal;
            continue;
        }
        EXPECT_EQ(r.range->MapElevTop, c.MapElevTop);
        EXPECT_EQ(r.range->MapElevBottom, c.MapElevBottom);
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
