// The field of one station at one point: the free-space field with the antenna pattern, the
// model choice, the losses of each model, and the same results on many threads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/FieldStrength.h"
#include "core/Geodesy.h"
#include "core/GreatCircleProfile.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/P1546.h"
#include "core/P1812.h"
#include "core/PathAnalysis.h"
#include "core/ParallelRows.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "support/TempFolder.h"
#include "TileFixture.h"

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
constexpr double kS = 3600;  // arc-seconds per degree

const P1546CurveTable* SharedCurves() {
    static const std::shared_ptr<const P1546CurveTable> table = [] {
        try {
            return LoadP1546CurveTable((fs::path(NEBW_SHARED_DATA_DIR) / "itu").string());
        } catch (const FileError&) {
            return std::shared_ptr<const P1546CurveTable>();
        }
    }();
    return table.get();
}

// Latitude (arc-seconds) `metres` north of lat on the meridian lon, on the ellipsoid.
double NorthOf(double lon, double lat, double metres) {
    double dLat = metres / 30.87;  // about one arc-second per 30.87 m
    for (int k = 0; k < 20; ++k) {
        const double d = GeodesicDistance(lat, lat + dLat, lon, lon);
        dLat *= metres / d;
    }
    return lat + dLat;
}

class FieldStrengthTest : public ::testing::Test {
protected:
    // Tile E009N45: land of 100 m south of row `seaRow`, sea (0) from it northwards.
    void WriteTile(int seaRow) {
        folder.Write("geo/E009N45.dem", test::TileBytes([seaRow](int r, int) { return r >= seaRow ? 0 : 100; }));
        tiles = std::make_unique<TileCache>(folder.File("geo"));
    }

    void SetUp() override {
        WriteTile(602);  // all land
        ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), stations.Slot(0), stations.Pattern(0));
        StationRecord& tx = stations.Slot(0);
        tx.TxLon = 9.5 * kS;
        tx.TxLat = 45.1 * kS;
        tx.TxFreqMHz = 98;
        tx.TxPowerW = 1000;
        tx.TxGain = 0;
        tx.TxMiscLoss = 0;
        tx.TxDelayUs = 0;
        tx.TxRotation = 0;
        tx.TxTilt = 0;
        tx.TxHeightAgl = 10;
        tx.TxHeightAsl = 110;
        prop.PropRxHeight = 10;
        map.DeltaN = 45;
        map.N0 = 325;
    }

    FieldComputation At(double lon, double lat, int useTerrain, std::optional<int> choice = std::nullopt) {
        const FieldContext ctx{*tiles, stations, prop, map, SharedCurves(), &ownCurves};
        return FieldStrengthAt(ctx, lon, lat, 0, useTerrain, choice);
    }

    test::TempFolder folder;
    std::unique_ptr<TileCache> tiles;
    StationSlots stations;
    PropagationSettings prop;
    MapWindow map;
    OwnCurveTable ownCurves;  // loaded, all zero: the own-curve model then loses nothing
};

TEST_F(FieldStrengthTest, OneKilowattIsotropicAtOneKilometre) {
    // Equal antenna heights above sea level, 1000 m apart: the same field at every frequency,
    // 104.77 dBµV/m by the field formula and 104.81 by the ITU-R models' e.r.p. and free space.
    const StationRecord& tx = stations.Slot(0);
    const double lat = NorthOf(tx.TxLon, tx.TxLat, 1000);
    struct Case {
        const char* model;
        double E;
    };
    const Case cases[] = {{"FreeSpace", 104.77}, {"NEB Curves VKQ", 104.77}, {"ITU-R1546-6", 104.81}, {"ITU-R1812-6", 104.81}};
    for (const auto& c : cases)
        for (double f : {98.0, 600.0, 1452.96}) {
            prop.PropModelName = c.model;
            stations.Slot(0).TxFreqMHz = f;
            const FieldComputation r = At(tx.TxLon, lat, 0);
            EXPECT_NEAR(r.result.E, c.E, 0.005) << c.model << " " << f;
            EXPECT_EQ(r.result.loss1, 0);
            EXPECT_EQ(r.result.loss2, 0);
            EXPECT_NEAR(r.result.delay, 1000.0 / 300, 1e-4);
            EXPECT_EQ(r.result.reverseAzimuth, 180);
            EXPECT_EQ(r.AntGain, 1);
        }
}

TEST_F(FieldStrengthTest, PointAtTheStation) {
    stations.Slot(0).TxDelayUs = 12.5f;
    for (const char* model : {"ITU-R1546-6", "ITU-R1812-6"}) {
        prop.PropModelName = model;
        const StationRecord& tx = stations.Slot(0);
        const FieldComputation r = At(tx.TxLon, tx.TxLat, 1);
        EXPECT_EQ(r.result.E, 100) << model;
        EXPECT_EQ(r.result.delay, 12.5f);
        EXPECT_EQ(r.result.reverseAzimuth, 180);
        EXPECT_EQ(r.result.loss1, 0);
        EXPECT_EQ(r.result.loss2, 0);
    }
}

TEST_F(FieldStrengthTest, ModelChoiceFollowsTheSeaShare) {
    if (!SharedCurves()) GTEST_SKIP() << "no c1546.txt in the shared data";
    // A 10 km path northwards (96 points at 105 m); the sea starts at a tile row, and the station
    // moves by whole arc-seconds, until 49 and then 48 points lie at height 0.
    struct Layout {
        int row = 0;
        double txLat = 0, rxLat = 0;
    };
    std::optional<Layout> with49, with48;
    const double lon = stations.Slot(0).TxLon;
    for (int shift = 0; shift < 6 && !(with49 && with48); ++shift) {
        const double txLat = 45.1 * kS + shift;
        const double rxLat = NorthOf(lon, txLat, 10000);
        for (int row = 80; row < 95; ++row) {
            WriteTile(row);
            TerrainProfile p;
            GreatCircleProfile(*tiles, txLat, lon, rxLat, lon, 105, p);
            ASSERT_EQ(p.size(), 96u);
            int sea = 0;
            for (const auto& pt : p) sea += pt.height == 0;
            if (sea == 49 && !with49) with49 = Layout{row, txLat, rxLat};
            if (sea == 48 && !with48) with48 = Layout{row, txLat, rxLat};
        }
    }
    ASSERT_TRUE(with49 && with48);

    prop.PropModelName = "ITU-R1812-6";
    WriteTile(with49->row);
    stations.Slot(0).TxLat = with49->txLat;
    FieldComputation r = At(lon, with49->rxLat, 1, kModelChoiceAutomatic);
    EXPECT_NEAR(r.CalcSeaPath, 100.0 * 49 / 96, 1e-9);
    EXPECT_EQ(r.chosenModel, "ITU-R1546-6");
    EXPECT_EQ(r.result.model, "ITU-R1546-6");
    WriteTile(with48->row);
    stations.Slot(0).TxLat = with48->txLat;
    const double lat = with48->rxLat;
    const StationRecord& tx = stations.Slot(0);
    r = At(tx.TxLon, lat, 1, kModelChoiceAutomatic);
    EXPECT_EQ(r.CalcSeaPath, 50);
    EXPECT_EQ(r.chosenModel, "ITU-R1812-6");
    // Forced choices, and a choice that acts on nothing.
    EXPECT_EQ(At(tx.TxLon, lat, 1, kModelChoiceP1546).chosenModel, "ITU-R1546-6");
    EXPECT_EQ(At(tx.TxLon, lat, 1, kModelChoiceP1812).chosenModel, "ITU-R1812-6");
    EXPECT_EQ(At(tx.TxLon, lat, 1, 7).chosenModel, "ITU-R1812-6");
    r = At(tx.TxLon, lat, 0, kModelChoiceP1546);  // no terrain: nothing chosen
    EXPECT_TRUE(r.chosenModel.empty());
    EXPECT_EQ(r.result.model, "ITU-R1812-6");
    prop.PropModelName = "NEB Curves VKQ";
    r = At(tx.TxLon, lat, 1, kModelChoiceP1812);
    EXPECT_TRUE(r.chosenModel.empty());
    EXPECT_EQ(r.result.model, "NEB Curves VKQ");
    // A path of 100 m or less has no sea share.
    prop.PropModelName = "ITU-R1546-6";
    EXPECT_EQ(At(tx.TxLon, NorthOf(tx.TxLon, tx.TxLat, 90), 1, kModelChoiceAutomatic).chosenModel, "ITU-R1812-6");
}

TEST_F(FieldStrengthTest, LossesOfEachModel) {
    if (!SharedCurves()) GTEST_SKIP() << "no c1546.txt in the shared data";
    const StationRecord& tx = stations.Slot(0);
    const double lat = NorthOf(tx.TxLon, tx.TxLat, 20000);
    // P.1546: the free-space difference goes into loss1, loss2 stays 0; level = the P.1546 field.
    prop.PropModelName = "ITU-R1546-6";
    FieldComputation r = At(tx.TxLon, lat, 1);
    EXPECT_GT(r.result.loss1, 0);
    EXPECT_EQ(r.result.loss2, 0);
    EXPECT_EQ(r.CalcEffHeight, 10);  // flat land: the mast
    // Rejected (t = 60 %): E 0, loss1 99, level -99.
    prop.PropTimePercent = 60;
    r = At(tx.TxLon, lat, 1);
    EXPECT_EQ(r.result.E, 0);
    EXPECT_EQ(r.result.loss1, 99);
    EXPECT_EQ(r.result.E - r.result.loss1 - r.result.loss2, -99);
    prop.PropTimePercent = 50;
    // P.1812: loss1 = Lb - Lbfs, loss2 = 0.
    prop.PropModelName = "ITU-R1812-6";
    r = At(tx.TxLon, lat, 1);
    EXPECT_GT(r.result.loss1, 0);
    EXPECT_EQ(r.result.loss2, 0);
    EXPECT_EQ(r.CalcEffHeight, 10);
    // An area study reads only the result: the same bits, without the effective height.
    {
        FieldContext area{*tiles, stations, prop, map, SharedCurves(), &ownCurves};
        area.resultOnly = true;
        const FieldComputation a = FieldStrengthAt(area, tx.TxLon, lat, 0, 1);
        EXPECT_EQ(std::memcmp(&a.result.E, &r.result.E, sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&a.result.loss1, &r.result.loss1, sizeof(float)), 0);
        EXPECT_EQ(a.result.loss2, r.result.loss2);
        EXPECT_EQ(a.result.delay, r.result.delay);
        EXPECT_EQ(a.CalcEffHeight, 0);
    }
    // Free space over terrain: the knife-edge loss of the profile (here the earth's bulge in the
    // first Fresnel zone) and the effective height it gives.
    prop.PropModelName = "FreeSpace";
    r = At(tx.TxLon, lat, 1);
    TerrainProfile p;
    GreatCircleProfile(*tiles, tx.TxLat, tx.TxLon, lat, tx.TxLon, 105, p);
    const PathAnalysisResult diffraction = ProfileDiffraction(p, tx.TxFreqMHz, tx.TxHeightAsl, r.rxHeight,
                                                              GeodesicDistance(tx.TxLat, lat, tx.TxLon, tx.TxLon));
    EXPECT_GT(r.result.loss1, 0);
    EXPECT_NEAR(r.result.loss1, diffraction.loss, 1e-3);
    EXPECT_EQ(r.CalcEffHeight, diffraction.pathHeight);
    EXPECT_EQ(r.result.loss2, 0);
}

// A model whose table is not loaded cannot give a loss: it says so instead of computing 0.
TEST_F(FieldStrengthTest, CurveModelsWithoutTheirTableThrowAndTheOwnCurvesGiveTheSecondTerm) {
    const StationRecord& tx = stations.Slot(0);
    const double lat = NorthOf(tx.TxLon, tx.TxLat, 20000);
    for (const char* model : {"ITU-R1546-6", kOwnCurvesModelName}) {
        prop.PropModelName = model;
        const FieldContext ctx{*tiles, stations, prop, map, nullptr, nullptr};
        EXPECT_THROW(FieldStrengthAt(ctx, tx.TxLon, lat, 0, 1), std::logic_error) << model;
        EXPECT_NO_THROW(FieldStrengthAt(ctx, tx.TxLon, lat, 0, 0)) << model;  // no terrain, no model
    }
    OwnCurveTable curves;
    for (int cls = 1; cls <= 6; ++cls)
        for (int column = 1; column <= kOwnCurveFileColumns; ++column)
            curves.Set(cls, column, kOwnCurveSetBelow450, static_cast<float>(column));
    prop.PropModelName = kOwnCurvesModelName;
    const FieldContext ctx{*tiles, stations, prop, map, nullptr, &curves};
    const FieldComputation r = FieldStrengthAt(ctx, tx.TxLon, lat, 0, 1);
    // About 2 dB at 20 km (1 dB per 10 km column); the profile's length is within a step of the path's.
    EXPECT_NEAR(r.result.loss2, NEBCurve(curves, {tx.TxHeightAsl, tx.TxFreqMHz}, r.CalcEffHeight, r.rxHeight,
                                         GeodesicDistance(tx.TxLat, lat, tx.TxLon, tx.TxLon)), 0.02);
    EXPECT_GT(r.result.loss2, 1.9);
}

TEST_F(FieldStrengthTest, MapWindowRefractivityDrivesP1812) {
    const fs::path itu = fs::path(NEBW_SHARED_DATA_DIR) / "itu";
    if (!fs::exists(itu / "dn50.txt")) GTEST_SKIP() << "no refractivity maps in the shared data";
    ScriptedInteraction ui;
    const RefractivityMaps maps = RefractivityMaps::Load(itu.string(), ui);
    SetMapWindow(map, 9 * kS, 45 * kS, 200000, 200, *tiles, maps);
    EXPECT_NEAR(map.DeltaN, 40.855, 1e-9);
    EXPECT_NEAR(map.N0, 324.816, 1e-9);

    // A ridge on the path, so that the refractivity matters.
    folder.Write("geo/E009N45.dem", test::TileBytes([](int r, int) { return r > 30 && r < 40 ? 600 : 100; }));
    tiles = std::make_unique<TileCache>(folder.File("geo"));
    StationRecord& tx = stations.Slot(0);
    tx.TxLon = 9.2 * kS;
    tx.TxLat = 45.0 * kS + 60;
    prop.PropModelName = "ITU-R1812-6";
    const double lat = tx.TxLat + 1500;
    const FieldComputation r = At(tx.TxLon, lat, 1);

    P1812Settings s = P1812SettingsOf(tx, prop, map);
    EXPECT_EQ(s.DeltaN, map.DeltaN);
    EXPECT_EQ(s.N0, map.N0);
    TerrainProfile p;
    GreatCircleProfile(*tiles, tx.TxLat, tx.TxLon, lat, tx.TxLon, 105, p);
    const double erpTerm = 199.36 + 20 * std::log10(tx.TxFreqMHz / 1000) - 2.15;
    EXPECT_EQ(r.result.loss1, P1812PathLoss(s, p, erpTerm).loss1);
    s.DeltaN = 45;
    s.N0 = 325;
    EXPECT_NE(r.result.loss1, P1812PathLoss(s, p, erpTerm).loss1);
}

TEST_F(FieldStrengthTest, AllCoresGiveTheSequentialGrid) {
    if (!SharedCurves()) GTEST_SKIP() << "no c1546.txt in the shared data";
    folder.Write("geo/E009N45.dem", test::TileBytes([](int r, int c) { return r > 400 ? 0 : (r * 7 + c * 13) % 400 + 1; }));
    tiles = std::make_unique<TileCache>(folder.File("geo"));
    constexpr int kN = 24;
    for (const char* model : {"ITU-R1546-6", "ITU-R1812-6", "FreeSpace"}) {
        prop.PropModelName = model;
        const auto cell = [&](int row, int col) {
            const FieldComputation r = At(9.3 * kS + col * 40, 45.0 * kS + row * 40, 1);
            return r.result.E - r.result.loss1 - r.result.loss2;
        };
        std::vector<float> sequential(kN * kN), parallel(kN * kN);
        for (int row = 0; row < kN; ++row)
            for (int col = 0; col < kN; ++col) sequential[row * kN + col] = cell(row, col);
        RunParallelRows(kN, [&](int row) {
            for (int col = 0; col < kN; ++col) parallel[row * kN + col] = cell(row, col);
        }, {}, {}, 4);
        EXPECT_EQ(parallel, sequential) << model;
    }
}

TEST(AntennaGain, RowsAndColumnsOfTheVerticalTable) {
    AntennaPattern pattern;
    VerticalFieldMatrix& M = pattern.AntennaMatrix;
    // Column a, row r holds 1 + a / 100 + r / 10000, so the result names what was read.
    for (int a = 0; a < 36; ++a)
        for (int r = 0; r < 51; ++r) M.AtAzimuthRow(a, r) = 1 + a / 100.0 + r / 10000.0;
    const auto field = [](double a, double r) { return 1 + a / 100 + r / 10000; };
    struct Case {
        double relAz, depression, field;
    };
    const Case cases[] = {
        {0, 10, field(0, 30)},                              // exactly 10 degrees: row 30
        {0, 37, field(0, 48.5)},                            // halfway between rows 48 and 49
        {0, 45, field(0, 49)},                              // beyond 37 degrees: row 49
        {0, -15, field(0, 0)},                              // above -10 degrees: row 0
        {0, -0.5, field(0, 9.5)},
        {0, 0.25, field(0, 10.5)},
        {0, 15.5, field(0, 35.5)},
        {355, 0, (field(35, 10) + field(0, 10)) / 2},       // between columns 35 and 0
        {-5, 0, (field(35, 10) + field(0, 10)) / 2},        // a negative azimuth wraps
        {725, 0, (field(72 % 36, 10) + field(73 % 36, 10)) / 2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AntennaGain(c.relAz, c.depression, pattern), c.field * c.field, 1e-12)
            << c.relAz << " " << c.depression;
    M.AtAzimuthRow(4, 10) = 0;
    EXPECT_EQ(AntennaGain(40, 0, pattern), 1e-8);
}

TEST_F(FieldStrengthTest, RotationWrapsIntoThePatternTable) {
    const StationRecord& tx = stations.Slot(0);
    const double lat = NorthOf(tx.TxLon, tx.TxLat, 5000);  // azimuth 0
    struct Case {
        int rotation, relAz;
    };
    for (const Case c : {Case{350, 10}, Case{-20, 20}, Case{720, 0}, Case{-1090, 10}, Case{360, 0}}) {
        stations.Slot(0).TxRotation = static_cast<std::int16_t>(c.rotation);
        EXPECT_EQ(At(tx.TxLon, lat, 0).AntRelAzimuth, c.relAz) << c.rotation;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
