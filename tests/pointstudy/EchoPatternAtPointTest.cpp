// The echo pattern kept with the key of its inputs: a change of what the pattern reads makes it out
// of date, a change that moves the map without moving the point or its refractivity does not.

#include "pointstudy/EchoPatternAtPoint.h"

#include "core/FieldStrength.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace nebw::NEBW_UNIT {
namespace {

// Factor from degrees to arc seconds: 9.5 degrees becomes 34200.
constexpr double kS = 3600;

// Flat land on tile E009N45, two isotropic stations, the pattern asked at 45.3N 9.6E.
struct Fixture {
    // Declared before the tile cache, so it is destroyed after it: the folder outlives the cache
    // that was opened on it.
    test::TempFolder folder;
    std::unique_ptr<TileCache> tiles;
    StationSlots stations;
    PropagationSettings prop;
    MapWindow map;
    OwnCurveTable ownCurves;
    EchoRequest request;
    Fixture() {
        folder.Write("geo/E009N45.dem", test::FlatTileBytes(100));
        tiles = std::make_unique<TileCache>(folder.File("geo"));
        for (int i = 0; i < 2; ++i) {
            ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), stations.Slot(i), stations.Pattern(i));
            StationRecord& tx = stations.Slot(i);
            // Station 0 stands at 9.5E and station 1 at 9.7E, so the requested point at 9.6E lies
            // midway between them in longitude.
            tx.TxLon = (9.5 + 0.2 * i) * kS;
            tx.TxLat = 45.1 * kS;
            tx.TxFreqMHz = 650;
            tx.TxPowerW = 1000;
            tx.TxHeightAgl = 30;
            // The 100 given to the flat tile plus the 30 above ground; change one of the three and
            // the others must follow.
            tx.TxHeightAsl = 130;
            tx.TxChannel = "43";
        }
        // An inclusive index, not a count: slots 0 and 1 are in use.
        stations.TxLast = 1;
        prop.PropModelName = "FreeSpace";
        prop.PropRxHeight = 10;
        map.MapCentreLon = 9.5 * kS;
        map.MapCentreLat = 45.2 * kS;
        SetMapWindowGeometry(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize);
        map.DeltaN = 45;
        map.N0 = 325;
        request.point = {9.6 * kS, 45.3 * kS};
        request.txEnable[0] = request.txEnable[1] = true;
        request.CofdmGiTime = 224;
        request.CofdmCN = 20;
    }
    // Built anew on each call from the present members, so a key taken after a change reflects it.
    // It holds a pointer into the fixture and must not outlive it.
    FieldContext Context() { return FieldContext{*tiles, stations, prop, map, nullptr, &ownCurves}; }
    EchoPatternKey KeyOfNow() { return EchoPatternKeyOf(Context(), 0, stations.TxLast, request); }
};

TEST(KeptEchoPattern, IsReachedOnlyWhileItsInputsAreThoseOfNow) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
        // Whether the pattern kept before the change must still be handed out after it.
        bool stillCurrent;
    };
    const Case cases[] = {
        {"nothing", [](Fixture&) {}, true},
        {"zoom", [](Fixture& f) { SetMapWindowGeometry(f.map, f.map.MapCentreLon, f.map.MapCentreLat, 40000, 200); },
         true},
        {"pan", [](Fixture& f) { SetMapWindowGeometry(f.map, 9.7 * kS, 45.25 * kS, f.map.MapScale, 200); }, true},
        {"refractivity", [](Fixture& f) { f.map.DeltaN = 50; }, false},
        {"another point", [](Fixture& f) { f.request.point.lon += 1; }, false},
        {"another reference", [](Fixture& f) { f.request.reference = 1; }, false},
        {"a station's power", [](Fixture& f) { f.stations.Slot(1).TxPowerW = 2000; }, false},
        {"a station's antenna", [](Fixture& f) { f.stations.Pattern(0).HorizontalPatternTable.AtDegree(90) = 0.5; },
         false},
        {"one station more", [](Fixture& f) { f.stations.TxLast = 2; }, false},
        {"an Interferent box", [](Fixture& f) { f.request.txInterf[1] = true; }, false},
        {"the guard interval", [](Fixture& f) { f.request.CofdmGiTime = 112; }, false},
        {"the model", [](Fixture& f) { f.prop.PropModelName = "ITU-R1812-6"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture and an empty store for each case, so that no change carries over into the
        // next.
        Fixture f;
        KeptEchoPattern kept;
        EXPECT_EQ(kept.Current(f.KeyOfNow()), nullptr);
        EXPECT_EQ(kept.Request(), nullptr);
        const EchoPatternChart drawn = EchoPatternAt(f.Context(), f.stations, f.request);
        // Both stations must take part in the drawn pattern, since cases below alter one or the
        // other. A failure here ends the whole test, not just this case.
        ASSERT_TRUE(drawn.W[0] && drawn.W[1]);
        kept.Keep(f.KeyOfNow(), drawn);
        // Fatal on null, because the request is dereferenced just below.
        ASSERT_NE(kept.Current(f.KeyOfNow()), nullptr);
        ASSERT_NE(kept.Request(), nullptr);
        EXPECT_EQ(kept.Request()->point, f.request.point);

        // The change comes after keeping, so the stored key holds the old inputs while the next
        // KeyOfNow is made from the new ones.
        c.change(f);
        const EchoPatternChart* current = kept.Current(f.KeyOfNow());
        EXPECT_EQ(current != nullptr, c.stillCurrent);
        // What stays current is what a fresh computation gives.
        if (current) {
            // For zoom and pan the recomputation runs on the altered map, so equality shows that
            // the map's position and scale do not enter the result.
            EXPECT_EQ(current->L, EchoPatternAt(f.Context(), f.stations, f.request).L);
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
