// The field computation on the sample terrain of the Strait of Messina: an FM station on the
// slopes above Messina, every corner of a 40 km map window, with each model, on one core and on
// all cores.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/FieldStrength.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/P1546Curves.h"
#include "core/ParallelRows.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
// Arc-seconds per degree; the station and map coordinates below are in arc-seconds.
constexpr double kS = 3600;
// A 40 km side cut into 200 steps has 201 corners, so one run computes 201 x 201 = 40401 levels.
constexpr int kCorners = 201;

// Holds the terrain, tables, station and map window for one test. Contexts made from it point at
// the curve tables stored here, so the area must outlive them.
struct SampleArea {
    std::unique_ptr<TileCache> tiles;
    RefractivityMaps refractivity;
    std::shared_ptr<const P1546CurveTable> curves;
    OwnCurveTable ownCurves;
    StationSlots stations;
    MapWindow map;

    // Returns null when the sample files are absent or the own curves do not load, and the tests
    // then skip instead of failing.
    static std::unique_ptr<SampleArea> Open() {
        const fs::path app(NEBW_BUILT_APP_DIR);
        if (!fs::exists(app / "geo" / "E015N38.dem") || !fs::exists(app / "c1546.txt")) return nullptr;
        auto area = std::make_unique<SampleArea>();
        ScriptedInteraction ui;
        area->tiles = std::make_unique<TileCache>((app / "geo").string());
        area->refractivity = RefractivityMaps::Load(app.string(), ui);
        area->curves = LoadP1546CurveTable(app.string());
        if (LoadCurves(app.string(), kOwnCurvesModelName, area->ownCurves, ui) != OwnCurvesLoad::Loaded) return nullptr;

        // 1 kW FM on a 50 m mast on the slopes above Messina, isotropic.
        StationRecord& tx = area->stations.Slot(0);
        ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), tx, area->stations.Pattern(0));
        tx.TxLon = 15.525 * kS;
        tx.TxLat = 38.19 * kS;
        tx.TxFreqMHz = 98.5;
        tx.TxPowerW = 1000;
        tx.TxGain = 0;
        tx.TxMiscLoss = 0;
        tx.TxHeightAgl = 50;
        // Needs the position set above, since the ground height is read at that point; the 50
        // added must match TxHeightAgl.
        tx.TxHeightAsl = TerrainHeight(*area->tiles, tx.TxLon, tx.TxLat) + 50;
        // Comes last because it takes the station's position, the open tiles and the refractivity
        // maps, from which the window gets the DeltaN and N0 used by P.1812.
        SetMapWindow(area->map, tx.TxLon, tx.TxLat, 200000, 200, *area->tiles, area->refractivity);
        return area;
    }

    FieldContext Context(const PropagationSettings& prop) const {
        return FieldContext{*tiles, stations, prop, map, curves.get(), &ownCurves};
    }

    // The level is the field less both loss terms, for station slot 0 with terrain switched on.
    float LevelAt(const PropagationSettings& prop, double lonDeg, double latDeg) const {
        const FieldComputation r = FieldStrengthAt(Context(prop), lonDeg * kS, latDeg * kS, 0, 1);
        return r.result.E - r.result.loss1 - r.result.loss2;
    }
};

std::vector<float> CornerLevels(const SampleArea& area, const PropagationSettings& prop, int threads) {
    std::vector<float> levels(kCorners * kCorners);
    const FieldContext ctx = area.Context(prop);
    // A row writes only its own stretch of the vector, which already has its full size, so threads
    // share no element: row 2, corner 3 goes to index 2 x 201 + 3 = 405.
    RunParallelRows(kCorners, [&](int y) {
        for (int x = 0; x < kCorners; ++x) {
            const ArcSecondPoint p = PixelToGeo(area.map, x, y);
            const FieldComputation r = FieldStrengthAt(ctx, p.lon, p.lat, 0, 1);
            levels[static_cast<std::size_t>(y) * kCorners + x] = r.result.E - r.result.loss1 - r.result.loss2;
        }
    }, {}, {}, threads);
    return levels;
}

TEST(FieldStrengthSample, EveryCornerIsFiniteAndAllCoresMatchOneCore) {
    const auto area = SampleArea::Open();
    if (!area) GTEST_SKIP() << "no sample terrain or curve tables in the program folder";
    for (const char* model : {"ITU-R1546-6", "ITU-R1812-6", "FreeSpace", "NEB Curves VKQ"}) {
        PropagationSettings prop;
        prop.PropModelName = model;
        const std::vector<float> one = CornerLevels(*area, prop, 1);
        const std::vector<float> all = CornerLevels(*area, prop, 0);
        // No tolerance is allowed: a corner's level must not depend on which thread computes it or
        // in what order. A NaN would fail here too, as it never equals itself, and the count below
        // then tells that case apart.
        EXPECT_EQ(all, one) << model;
        int notFinite = 0;
        for (float v : one) notFinite += !std::isfinite(v);
        EXPECT_EQ(notFinite, 0) << model;
    }
}

TEST(FieldStrengthSample, PeloritaniRidgeShadowsTheTyrrhenianSide) {
    const auto area = SampleArea::Open();
    if (!area) GTEST_SKIP() << "no sample terrain or curve tables in the program folder";
    // Two points about 13 km from the station: across the strait on the Calabrian shore, and
    // behind the ridge west of Messina.
    for (const char* model : {"ITU-R1546-6", "ITU-R1812-6", "FreeSpace", "NEB Curves VKQ"}) {
        // Fresh settings for each model, so that only the model name differs between the passes.
        PropagationSettings prop;
        prop.PropModelName = model;
        // The points lie 0.15 degrees of longitude east and west of the station, so distance alone
        // gives nearly equal fields and a gap above 5 dB has to come from the terrain.
        const float across = area->LevelAt(prop, 15.675, 38.22);
        const float behind = area->LevelAt(prop, 15.375, 38.18);
        EXPECT_GT(across - behind, 5) << model << ": across " << across << ", behind " << behind;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
