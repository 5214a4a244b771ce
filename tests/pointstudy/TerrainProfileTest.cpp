// The terrain profile window's filling and its chart, over height functions and an all-sea folder.

#include <gtest/gtest.h>

#include "core/Coordinates.h"
#include "core/FieldStrength.h"
#include "core/MapWindow.h"
#include "core/TerrainTiles.h"
#include "pointstudy/TerrainProfile.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "support/TempFolder.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

ProfileHeightAt Flat(float metres) {
    return [metres](double, double) { return metres; };
}

// A path northward from 15E 38N of `steps` steps of 3 arc-seconds.
ProfileChartInputs NorthPath(double steps, double hTx = 400, double agl = 30, double hRx = 10) {
    ProfileChartInputs in;
    in.TxLon = 15 * kS;
    in.TxLat = 38 * kS;
    in.TxHeightAsl = hTx;
    in.TxHeightAgl = agl;
    in.TxFreqMHz = 100;
    in.Long2 = in.TxLon;
    in.Lati2 = in.TxLat + 3 * steps;
    in.hRx = hRx;
    in.PropRxHeight = 10;
    return in;
}

TEST(TerrainProfile, ScaleStepFollowsTheRange) {
    const struct {
        double R, L;
    } cases[] = {{0, 20},      {199.9, 20},  {200, 50},    {500, 50},    {500.1, 100},  {1000, 100},
                 {1000.1, 200}, {2000, 200}, {4000, 250}, {4000.1, 500}, {6000, 500}, {6000.1, 1000}};
    for (const auto& c : cases) EXPECT_EQ(ProfileScaleStep(c.R), c.L) << "R = " << c.R;
}

// Within 3 arc-seconds there is no sample: only the ends, the scale drawn for R = agl + h_TX.
TEST(TerrainProfile, PointWithinOneStepHasNoSamplesAndAScaleFromSeaLevel) {
    int looks = 0;
    const ProfileChart c = DrawProfileChart(NorthPath(1.0), [&looks](double, double) {
        ++looks;
        return 123.0f;
    });
    EXPECT_EQ(c.K, 0);
    EXPECT_EQ(looks, 0);
    EXPECT_FALSE(c.probed);
    EXPECT_EQ(c.top, 400);
    EXPECT_EQ(c.bottom, 0);
    EXPECT_EQ(c.seaShare, 0);
    EXPECT_EQ(ProfileSeaShareText(c.seaShare), "0.0 %");
    // R = 30 + 400 - 0 = 430: steps of 50 m, one metre per pixel, levels 50..450 at rows 510..110.
    EXPECT_EQ(c.R, 430);
    EXPECT_EQ(c.L, 50);
    EXPECT_EQ(c.mpp, 1);
    EXPECT_EQ(c.y0, 560);
    ASSERT_EQ(c.ticks.size(), 9u);
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
        EXPECT_EQ(c.ticks[i].metres, 50.0 * (i + 1));
        EXPECT_EQ(c.ticks[i].row, 510 - 50.0 * i);
    }
    EXPECT_EQ(c.ticks.front().text, " 50");
    EXPECT_TRUE(c.grid.empty());
    // Land stands on the ground at both ends: 400 - 30 at the transmitter, 10 - 10 at the point.
    EXPECT_EQ(c.land, (std::vector<ChartPoint>{{60, 560}, {60, 190}, {560, 560}, {560, 560}}));
    EXPECT_EQ(c.upperFresnel, (std::vector<ChartPoint>{{60, 160}, {560, 550}}));
    EXPECT_EQ(c.lowerFresnel, c.upperFresnel);
    // The scale's labels are printed left and right of the frame, 8 pixels above their tick.
    int texts = 0;
    for (const ChartShape& shape : c.shapes) {
        if (shape.kind != ChartShape::Kind::Text || shape.text != " 450") continue;
        ++texts;
        EXPECT_EQ(shape.points[0].y, 102);
        EXPECT_TRUE(shape.points[0].x == 20 || shape.points[0].x == 564);
    }
    EXPECT_EQ(texts, 2);
}

// The transmitter's own position: nothing to sample, the scale for R = agl, share 0.
TEST(TerrainProfile, PointAtTheTransmitterDrawsOnlyTheFrameAndScale) {
    const ProfileChart c = DrawProfileChart(NorthPath(0), Flat(0));
    EXPECT_EQ(c.s, 0);
    EXPECT_EQ(c.K, 0);
    EXPECT_EQ(c.R, 30);
    EXPECT_EQ(c.L, 20);
    EXPECT_EQ(ProfileSeaShareText(c.seaShare), "0.0 %");
    EXPECT_TRUE(c.land.empty());
    EXPECT_TRUE(c.seaLevel.empty());
    EXPECT_TRUE(c.grid.empty());
    EXPECT_FALSE(c.ticks.empty());
    for (const ChartShape& shape : c.shapes) EXPECT_NE(shape.kind, ChartShape::Kind::Polygon);
}

TEST(TerrainProfile, SeaShareNeedsTwoSeaSamples) {
    // All sea: 100 %, and the land's upper edge is the sea-level curve.
    const ProfileChart sea = DrawProfileChart(NorthPath(120), Flat(0));
    EXPECT_EQ(sea.K, 119);
    EXPECT_EQ(ProfileSeaShareText(sea.seaShare), "100.0 %");
    ASSERT_EQ(sea.land.size(), sea.seaLevel.size() + 2);
    for (int k = 1; k <= sea.K; ++k) EXPECT_EQ(sea.land[k + 1], sea.seaLevel[k]) << k;

    // Land with one sea sample shows 0.0 %; with two, 2 / K.
    const double lat1 = NorthPath(120).TxLat + 3 * 50, lat2 = NorthPath(120).TxLat + 3 * 51;
    const auto withSea = [](std::vector<double> seaLats) {
        return [seaLats](double, double lat) {
            for (double s : seaLats)
                if (std::abs(lat - s) < 1e-6) return 0.0f;
            return 100.0f;
        };
    };
    const ProfileChart one = DrawProfileChart(NorthPath(120), withSea({lat1}));
    EXPECT_EQ(one.seaCount, 1);
    EXPECT_EQ(ProfileSeaShareText(one.seaShare), "0.0 %");
    const ProfileChart two = DrawProfileChart(NorthPath(120), withSea({lat1, lat2}));
    EXPECT_EQ(two.seaCount, 2);
    EXPECT_DOUBLE_EQ(two.seaShare, 2.0 / 119);
    EXPECT_EQ(ProfileSeaShareText(two.seaShare), "1.7 %");
}

TEST(TerrainProfile, VerticesRoundHalvesToEven) {
    EXPECT_EQ(ProfileRound(122.5), 122);
    EXPECT_EQ(ProfileRound(247.5), 248);
    EXPECT_EQ(ProfileRound(-0.5), 0);
    // Eight steps: columns 60 + 62.5 k, so sample 1 at 122.5 and sample 3 at 247.5.
    const ProfileChart c = DrawProfileChart(NorthPath(8), Flat(50));
    ASSERT_EQ(c.K, 7);
    EXPECT_EQ(c.land[2].x, 122);
    EXPECT_EQ(c.land[4].x, 248);
    EXPECT_EQ(c.seaLevel[3].x, 248);
    EXPECT_TRUE(c.probed);
    EXPECT_DOUBLE_EQ(c.ProbeLat, 38 * kS + 21);
    EXPECT_EQ(c.DemPointHeight, 50);
}

// Terrain below sea level: the bottom level lies on the frame's bottom edge, sea level above it,
// and land and sea exchange rows where the terrain dips under the sea-level curve.
TEST(TerrainProfile, TerrainBelowSeaLevelLiftsTheSeaLine) {
    const ProfileChart c = DrawProfileChart(NorthPath(100, 100, 20, 10), Flat(-15));
    EXPECT_LT(c.bottom, 0);
    EXPECT_GE(c.bottom, -c.L);
    EXPECT_EQ(c.k0, -1);
    EXPECT_DOUBLE_EQ(c.y0, 560 - c.L / c.mpp);
    EXPECT_DOUBLE_EQ(c.ticks.front().row, 560);
    EXPECT_EQ(c.ticks.front().text, "-" + std::to_string(static_cast<int>(c.L)));
    for (int k = 1; k <= c.K; ++k) {
        EXPECT_EQ(c.land[k + 1].y, c.seaLevel[k].y) << k;  // land follows the higher: the bulge
        EXPECT_GE(c.sea[k + 1].y, c.land[k + 1].y) << k;   // sea the terrain under it
    }
    // At the ends the sea never rises above the land: the land's row at the transmitter is lower
    // on screen than sea level.
    EXPECT_EQ(c.sea[1].y, std::max(c.land[1].y, std::nearbyint(c.y0)));
    // With at least 3 samples every level has its grid line, held inside the frame.
    EXPECT_EQ(c.grid.size(), c.ticks.size());
    for (const auto& line : c.grid)
        for (const ChartPoint& p : line) EXPECT_GE(p.y, 60);
}

TEST(TerrainProfile, ScaleReachesAboveFresnelZoneAndLowerLineStaysInFrame) {
    // A long low path at a low frequency: the Fresnel zone is wide.
    ProfileChartInputs in = NorthPath(600, 20, 10, 10);
    in.TxFreqMHz = 30;
    const ProfileChart c = DrawProfileChart(in, Flat(5));
    for (const ChartPoint& p : c.upperFresnel) EXPECT_GE(p.y, 60);
    bool clamped = false;
    for (const ChartPoint& p : c.lowerFresnel) {
        EXPECT_LE(p.y, 560);
        clamped = clamped || p.y == 560;
    }
    EXPECT_TRUE(clamped);
}

TEST(TerrainProfile, PanelTexts) {
    const struct {
        double d, delayUs;
        const char* path;
        const char* delay;
    } cases[] = {{1000, 0, "1.00", "3"},  {1000.4, 0, "1.0", "3"},   {250, 0, "0.25", "0"},
                 {45000, 0, "45.0", "150"}, {44999, 0, "45.0", "149"}, {45000, 2.5, "45.0", "152.5"}};
    for (const auto& c : cases) {
        ProfilePanel panel;
        ProfilePathTexts(c.d, 123, 0.26, c.delayUs, panel);
        EXPECT_EQ(panel.path, c.path) << c.d;
        EXPECT_EQ(panel.delay, c.delay) << c.d;
        EXPECT_EQ(panel.azimuth, "123");
        EXPECT_EQ(panel.tilt, "0.3");
    }

    FieldComputation field;
    field.result.E = 80.04f;
    field.result.loss1 = 10.02f;
    field.result.loss2 = 5.01f;
    field.CalcEffHeight = 37;
    for (const char* model : {"ITU-R1546-6", "ITU-R1812-6", "FreeSpace", "NEB Curves VKQ"}) {
        ProfilePanel panel;
        ProfileFieldTexts(field, model, panel);
        EXPECT_EQ(panel.freeSpace, "80.0");
        EXPECT_EQ(panel.loss, "15.0");
        EXPECT_EQ(panel.field, "65.0");
        const bool p1546 = std::string(model) == "ITU-R1546-6";
        EXPECT_EQ(panel.heqVisible, p1546) << model;
        EXPECT_EQ(panel.heq, p1546 ? "37" : "") << model;
    }
}

TEST(TerrainProfile, Captions) {
    EXPECT_EQ(ProfileCaption(0, "ALPHA", "point n.2 - [BETA]", 0, 0),
              "Profile from TX n. 1-[ALPHA] to point n.2 - [BETA]");
    EXPECT_EQ(ProfileCaption(0, "ALPHA", " [GAMMA]", 0, 0), "Profile from TX n. 1-[ALPHA] to  [GAMMA]");
    EXPECT_EQ(ProfileCaption(11, "ALPHA", "", 15.5 * kS, 38.25 * kS),
              "Profile from TX n. 12-[ALPHA] to point [ " + FormatCoord(15.5 * kS, 0) + " - " +
                  FormatCoord(38.25 * kS, 1) + " ]");
}

// The whole filling over an all-sea folder with the free-space model.
class FillProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        tiles = std::make_unique<TileCache>(folder.File("geo"));
        SetMapWindowGeometry(map, 15.5 * kS, 38.2 * kS, 250000, 200);
        ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), stations.Slot(0), stations.Pattern(0));
        prop.PropModelName = "FreeSpace";
        prop.PropRxHeight = 10;
        tx.TxSiteName = "ALPHA";
        tx.TxLon = 15.5 * kS;
        tx.TxLat = 38.2 * kS;
        tx.TxHeightAgl = 30;
        tx.TxHeightAsl = 30;
        tx.TxFreqMHz = 98;
        StationRecord& slot = stations.Slot(0);
        slot.TxLon = tx.TxLon;
        slot.TxLat = tx.TxLat;
        slot.TxHeightAgl = 30;
        slot.TxHeightAsl = 30;
    }
    ProfileFill Fill(double x, double y, const std::string& name = "") {
        TileCache& t = *tiles;
        const FieldContext ctx{t, stations, prop, map, nullptr, nullptr};
        return FillProfile(x, y, name, map, tx, prop.PropRxHeight, prop.PropModelName,
                           [&t](double lon, double lat) { return TerrainHeight(t, lon, lat); }, ctx);
    }

    test::TempFolder folder;
    std::unique_ptr<TileCache> tiles;
    MapWindow map;
    StationSlots stations;
    PropagationSettings prop;
    ProfileTransmitter tx;
};

TEST_F(FillProfileTest, OnlyPointsStrictlyInsideTheMap) {
    const struct {
        double x, y;
        bool inside;
    } cases[] = {{0, 100, false},   {200, 100, false}, {100, 0, false},   {100, 200, false},
                 {-1, 100, false},  {100, 201, false}, {0.01, 100, true}, {100, 199.99, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(ProfilePointInside(c.x, c.y, 200), c.inside) << c.x << "," << c.y;
        const ProfileFill fill = Fill(c.x, c.y);
        EXPECT_EQ(fill.outcome == ProfileOutcome::OffMap, !c.inside) << c.x << "," << c.y;
        if (!c.inside) {
            EXPECT_TRUE(fill.caption.empty());
        }
    }
}

TEST_F(FillProfileTest, PathsBeyond600KmAreNotShownButCaptioned) {
    EXPECT_TRUE(ProfileWithinReach(600000));
    EXPECT_FALSE(ProfileWithinReach(600000.0625));
    tx.TxLat = 44 * kS;  // some 640 km north
    const ProfileFill far = Fill(100, 100, " [GAMMA]");
    EXPECT_EQ(far.outcome, ProfileOutcome::TooFar);
    EXPECT_EQ(far.caption, "Profile from TX n. 1-[ALPHA] to  [GAMMA]");
    EXPECT_TRUE(far.panel.path.empty());
    tx.TxLat = 43 * kS;  // some 530 km
    EXPECT_EQ(Fill(100, 100).outcome, ProfileOutcome::Shown);
}

TEST_F(FillProfileTest, ShownOverSeaWithTheChartsShare) {
    const ProfileFill fill = Fill(150, 60);
    ASSERT_EQ(fill.outcome, ProfileOutcome::Shown);
    const ArcSecondPoint p = PixelToGeo(map, 150, 200 - 60);
    EXPECT_EQ(fill.Long2, p.lon);
    EXPECT_EQ(fill.Lati2, p.lat);
    EXPECT_EQ(fill.caption.rfind("Profile from TX n. 1-[ALPHA] to point [ ", 0), 0u);
    EXPECT_GT(fill.chart.K, 2);
    EXPECT_EQ(fill.CalcSeaPath, 1);
    EXPECT_EQ(fill.panel.seaPath, "100.0 %");
    EXPECT_FALSE(fill.panel.heqVisible);
    EXPECT_FALSE(fill.panel.loss.empty());
    EXPECT_FALSE(fill.panel.freeSpace.empty());
    EXPECT_EQ(fill.chart.land[1], (ChartPoint{60, 560}));  // the transmitter's ground at sea level
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
