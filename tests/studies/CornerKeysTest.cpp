// The corner caches know what they were computed from: a change of any input of the field
// computation empties the caches of the slots it touches, and nothing else does.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FieldStrength.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/P1546Curves.h"
#include "core/PropagationSettings.h"
#include "core/TerrainTiles.h"
#include "stations/StationSlots.h"
#include "studies/CornerKeys.h"
#include "studies/StudyState.h"
#include "support/TempFolder.h"

namespace nebw::NEBW_UNIT {
namespace {

constexpr int kSlots = CornerGrid<float>::kSlots;

class CornerKeysTest : public ::testing::Test {
public:  // the cases of the table change the inputs from outside
    void SetUp() override {
        tiles = std::make_unique<TileCache>(folder.File("geo"));
        map.MapCentreLon = 15.5 * 3600;
        map.MapCentreLat = 38.2 * 3600;
        map.DeltaN = 45;
        map.N0 = 325;
        for (int slot = 0; slot < kSlots; ++slot) stations.Slot(slot).TxHeightAsl = 100;
    }

    FieldContext Context() {
        return FieldContext{*tiles, stations, prop, map, p1546, loads > 0 ? &ownCurves : nullptr};
    }
    int Check() { return keys.ClearChanged(corners, Context(), loads); }

    // Every cache of slots 0 and 3 holds a computed corner.
    void FillCorners() {
        for (const int slot : {0, 3}) {
            corners.TxCornerLoss1.At(slot, 4, 5) = 11;
            corners.TxCornerLoss2.At(slot, 4, 5) = 12;
            corners.TxCornerValid.At(slot, 4, 5) = 1;
            corners.TxCornerDone.At(slot, 4, 5) = 1;
            corners.TxCornerField.At(slot, 4, 5) = 55;
            corners.TxCornerDelay.At(slot, 4, 5) = 3;
            corners.TxCornerAzimuth.At(slot, 4, 5) = 90;
        }
    }
    // Whether slot `slot` still holds what FillCorners put there, all of it or none of it (the
    // azimuth stays either way).
    bool Holds(int slot) const {
        const bool all = corners.TxCornerLoss1.At(slot, 4, 5) == 11 && corners.TxCornerLoss2.At(slot, 4, 5) == 12 &&
                         corners.TxCornerValid.At(slot, 4, 5) == 1 && corners.TxCornerDone.At(slot, 4, 5) == 1 &&
                         corners.TxCornerField.At(slot, 4, 5) == 55 && corners.TxCornerDelay.At(slot, 4, 5) == 3;
        const bool none = corners.TxCornerLoss1.At(slot, 4, 5) == 0 && corners.TxCornerLoss2.At(slot, 4, 5) == 0 &&
                          corners.TxCornerValid.At(slot, 4, 5) == 0 && corners.TxCornerDone.At(slot, 4, 5) == 0 &&
                          corners.TxCornerField.At(slot, 4, 5) == 0 && corners.TxCornerDelay.At(slot, 4, 5) == 0;
        EXPECT_EQ(corners.TxCornerAzimuth.At(slot, 4, 5), 90) << "slot " << slot;
        EXPECT_TRUE(all || none) << "slot " << slot << " half cleared";
        return all;
    }

    test::TempFolder folder;
    std::unique_ptr<TileCache> tiles;
    StationSlots stations;
    PropagationSettings prop;
    MapWindow map;
    P1546CurveTable curves1546;
    const P1546CurveTable* p1546 = &curves1546;
    OwnCurveTable ownCurves;
    std::uint64_t loads = 0;
    TxCornerGrids corners;
    CornerKeys keys;
};

TEST_F(CornerKeysTest, UnknownCachesAreEmptiedOnceThenKeptWhileNothingChanges) {
    FillCorners();
    EXPECT_EQ(Check(), kSlots);  // caches of unknown inputs are not trusted
    EXPECT_FALSE(Holds(0));
    FillCorners();
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Check(), 0);
    EXPECT_TRUE(Holds(0));
    EXPECT_TRUE(Holds(3));
}

// Each input of the computation, changed alone: the caches it concerns go, the others stay.
TEST_F(CornerKeysTest, EveryInputOfTheComputationEmptiesTheCachesItConcerns) {
    struct Case {
        const char* name;
        std::function<void(CornerKeysTest&)> change;
        bool allSlots;  // a setting of every slot, or a field of slot 3 only
    };
    const std::vector<Case> cases = {
        {"model", [](CornerKeysTest& t) { t.prop.PropModelName = kModelP1812; }, true},
        {"time %", [](CornerKeysTest& t) { t.prop.PropTimePercent = 10; }, true},
        {"location %", [](CornerKeysTest& t) { t.prop.PropLocationPercent = 90; }, true},
        {"clutter", [](CornerKeysTest& t) { t.prop.PropClutter = 3; }, true},
        {"Rx height", [](CornerKeysTest& t) { t.prop.PropRxHeight = 1.5f; }, true},
        {"P.1546 table unloaded", [](CornerKeysTest& t) { t.p1546 = nullptr; }, true},
        {"own curves loaded", [](CornerKeysTest& t) { t.loads = 1; }, true},
        {"own curves loaded again", [](CornerKeysTest& t) { t.loads = 2; }, true},
        {"map centre lon", [](CornerKeysTest& t) { t.map.MapCentreLon += 1; }, true},
        {"map centre lat", [](CornerKeysTest& t) { t.map.MapCentreLat -= 1; }, true},
        {"map scale", [](CornerKeysTest& t) { t.map.MapScale = 100000; }, true},
        {"grid size", [](CornerKeysTest& t) { t.map.MapGridSize = 100; }, true},
        {"DeltaN", [](CornerKeysTest& t) { t.map.DeltaN = 40; }, true},
        {"N0", [](CornerKeysTest& t) { t.map.N0 = 320; }, true},
        {"terrain", [](CornerKeysTest& t) { t.tiles = std::make_unique<TileCache>(t.folder.File("geo2")); }, true},
        {"longitude", [](CornerKeysTest& t) { t.stations.Slot(3).TxLon += 1; }, false},
        {"latitude", [](CornerKeysTest& t) { t.stations.Slot(3).TxLat += 1; }, false},
        {"height above ground", [](CornerKeysTest& t) { t.stations.Slot(3).TxHeightAgl = 30; }, false},
        {"height above sea", [](CornerKeysTest& t) { t.stations.Slot(3).TxHeightAsl = 130; }, false},
        {"power", [](CornerKeysTest& t) { t.stations.Slot(3).TxPowerW = 2000; }, false},
        {"gain", [](CornerKeysTest& t) { t.stations.Slot(3).TxGain = 3; }, false},
        {"losses", [](CornerKeysTest& t) { t.stations.Slot(3).TxMiscLoss = 1; }, false},
        {"frequency", [](CornerKeysTest& t) { t.stations.Slot(3).TxFreqMHz = 98.1; }, false},
        {"polarisation", [](CornerKeysTest& t) { t.stations.Slot(3).TxPolarization = 1; }, false},
        {"horizontal pattern", [](CornerKeysTest& t) { t.stations.Pattern(3).HorizontalPatternTable.AtDegree(90) = 0.5; }, false},
        {"vertical pattern", [](CornerKeysTest& t) { t.stations.Pattern(3).AntennaMatrix.AtAzimuthRow(0, 12) = 0.7; }, false},
        {"rotation", [](CornerKeysTest& t) { t.stations.Slot(3).TxRotation = 45; }, false},
        {"tilt", [](CornerKeysTest& t) { t.stations.Slot(3).TxTilt = 1.5; }, false},
        {"delay", [](CornerKeysTest& t) { t.stations.Slot(3).TxDelayUs = 10; }, false},
    };
    for (const Case& c : cases) {
        stations = StationSlots();
        SetUp();
        prop = PropagationSettings();
        p1546 = &curves1546;
        loads = c.name == std::string("own curves loaded again") ? 1 : 0;
        keys = CornerKeys();
        Check();  // every slot keyed
        FillCorners();
        ASSERT_EQ(Check(), 0) << c.name;
        c.change(*this);
        EXPECT_EQ(Check(), c.allSlots ? kSlots : 1) << c.name;
        EXPECT_FALSE(Holds(3)) << c.name;
        EXPECT_EQ(Holds(0), !c.allSlots) << c.name;
        // The new inputs are now the key: the next start keeps what is computed with them.
        FillCorners();
        EXPECT_EQ(Check(), 0) << c.name;
        EXPECT_TRUE(Holds(3)) << c.name;
    }
}

// Corners read from a project file: once the project's inputs are in place they are taken as the
// key, and the caches stay.
TEST_F(CornerKeysTest, AdoptedCachesAreKept) {
    Check();
    FillCorners();
    stations.Slot(3).TxHeightAsl = 250;  // the opened project's station, its height recomputed
    prop.PropModelName = kModelP1812;
    keys.Adopt(Context(), loads);
    EXPECT_EQ(Check(), 0);
    EXPECT_TRUE(Holds(3));
    ASSERT_TRUE(keys.Of(3));
    EXPECT_EQ(keys.Of(3)->tx.TxHeightAsl, 250);
}

TEST(TxCornerGrids, PathResultsClearedKeepTheLossTermsAndAzimuths) {
    TxCornerGrids g;
    g.TxCornerLoss1.At(2, 1, 1) = 5;
    g.TxCornerLoss2.At(2, 1, 1) = 6;
    g.TxCornerValid.At(2, 1, 1) = 1;
    g.TxCornerDone.At(2, 1, 1) = 1;
    g.TxCornerField.At(2, 1, 1) = 40;
    g.TxCornerDelay.At(2, 1, 1) = 2;
    g.TxCornerAzimuth.At(2, 1, 1) = 180;
    g.ClearPathResults();
    EXPECT_EQ(g.TxCornerValid.At(2, 1, 1), 0);
    EXPECT_EQ(g.TxCornerDone.At(2, 1, 1), 0);
    EXPECT_EQ(g.TxCornerField.At(2, 1, 1), 0);
    EXPECT_EQ(g.TxCornerDelay.At(2, 1, 1), 0);
    EXPECT_EQ(g.TxCornerLoss1.At(2, 1, 1), 5);
    EXPECT_EQ(g.TxCornerLoss2.At(2, 1, 1), 6);
    EXPECT_EQ(g.TxCornerAzimuth.At(2, 1, 1), 180);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
