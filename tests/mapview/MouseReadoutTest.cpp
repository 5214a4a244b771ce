/*
 * Tests what the map does with the mouse: which tool a button press starts, what the readout
 * labels show while the pointer moves, and how a drag pans the map. ReadoutAt gets its terrain
 * height and field strength through two callbacks, so most tests pass in fixed ones and can count
 * the calls; one test wires in the real core and compares the label with a direct computation.
 * Pointer positions are in grid cells counted from the top left, while the geographic conversions
 * count rows from the bottom, hence the recurring 200 - v. A pan runs in a fixed order: grab,
 * release, apply, then new window geometry.
 */
#include "mapview/MouseReadout.h"

#include "core/Coordinates.h"
#include "core/FieldStrength.h"
#include "core/Geodesy.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/P1546Curves.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "support/MessinaMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

using test::MessinaMap;

// The rows go down the order of precedence: a row for a higher tool also sets flags of lower ones,
// so swapping two checks in PressActionsFor makes a row fail. PressTool::Checks means that no tool
// took the press, and just then pan, profile or pop-up can follow.
TEST(PressActions, TakesTheToolsInTheirOrder) {
    using B = MouseButton;
    struct Case {
        const char* what;
        B button;
        // Pointer position in grid cells, not in screen pixels.
        double u, v;
        PressFlags flags;
        PressTool tool;
        bool pan, profile, popup;
    };
    // Designated initialisers leave the other flags at their defaults, so this is an idle map that
    // has been painted.
    const PressFlags shown{.MapShown = true};
    const Case cases[] = {
        {"a vertex drop comes first", B::Right, 50, 50,
         {.PoligMov = true, .MaxElevMode = true, .PanMode = true, .MapShown = true}, PressTool::DropVertex, false,
         false, false},
        {"then Find Max Elevation", B::Left, 50, 50, {.MaxElevMode = true, .ZoomWindowMode = true},
         PressTool::MaxElevStep, false, false, false},
        {"then the zoom area", B::Left, 50, 50, {.ZoomWindowMode = true, .PanMode = true},
         PressTool::ZoomWindowStep, false, false, false},
        {"left on the painted map: profile", B::Left, 50, 50, shown, PressTool::Checks, false, true, false},
        {"right inside: pop-up", B::Right, 50, 50, shown, PressTool::Checks, false, false, true},
        {"right at u = 0: nothing", B::Right, 0, 50, shown, PressTool::Checks, false, false, false},
        {"right at v = N: nothing", B::Right, 50, 200, shown, PressTool::Checks, false, false, false},
        {"right just inside the corner", B::Right, 0.01, 199.99, shown, PressTool::Checks, false, false, true},
        {"pan takes either button alone", B::Right, 50, 50, {.PanMode = true, .MapShown = true},
         PressTool::Checks, true, false, false},
        {"no profile or pop-up during a zoom", B::Left, 50, 50, {.MapShown = true, .ZoomBusy = true},
         PressTool::Checks, false, false, false},
        {"no profile without the map", B::Left, 50, 50, {}, PressTool::Checks, false, false, false},
        {"no pop-up without the map", B::Right, 50, 50, {}, PressTool::Checks, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 200 is the grid size N. The pop-up needs a point strictly inside the grid: u = 0 and
        // v = 200 are refused, while 0.01 and 199.99 are accepted.
        const PressActions a = PressActionsFor(c.button, {c.u, c.v}, 200, c.flags);
        EXPECT_EQ(a.tool, c.tool);
        EXPECT_EQ(a.panStart, c.pan);
        EXPECT_EQ(a.profile, c.profile);
        EXPECT_EQ(a.popup, c.popup);
    }
}

// The delay is the distance at 300 m per microsecond plus the station's own delay, rounded once at
// the end. For 3000 m and 2.5 us that is 10 + 2.5 = 12.5, which gives 12. The distance changes its
// format by the metres and not by the rounded text: 999 m still prints as 1.00.
TEST(ReadoutTexts, DistanceAndDelay) {
    struct Case {
        double metres;
        float ownDelay;
        const char* distance;
        const char* delay;
    };
    const Case cases[] = {
        {1000, 0, "1.00", "3"},      // exactly 1 km keeps two decimals
        {1000.5, 0, "1.0", "3"},     // above it one decimal
        {3750, 0, "3.8", "12"},      // 12.5 us: halves go to the even neighbour
        {4050, 0, "4.1", "14"},      // 13.5 us
        {3000, 2.5f, "3.0", "12"},   // the station's own delay is added before rounding
        {999, 0, "1.00", "3"},
        {40, 0, "0.04", "0"},
        {299999, 0, "300.0", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(ReadoutDistanceText(c.metres), c.distance);
        EXPECT_EQ(ReadoutDelayText(c.metres, c.ownDelay), c.delay);
    }
}

// A flat 250 m terrain and a field function that records its calls.
struct FakeCore {
    int calls = 0;
    int slot = -1;
    int terrain = -1;
    // 250.25 is exact in a float and lies halfway between two one-decimal texts. The expected
    // label 250.3 therefore shows halves going away from zero here, unlike the delay, where they
    // go to the even neighbour.
    TerrainHeightFunction height = [](ArcSecondCoordinate, ArcSecondCoordinate) { return 250.25f; };
    // The lambda holds the address of this object. A copied FakeCore would still count into the
    // one it was copied from, so keep it in place and alive for as long as an input uses its
    // callbacks.
    CornerFieldFunction field = [this](ArcSecondCoordinate, ArcSecondCoordinate, int s, int useTerrain) {
        ++calls;
        slot = s;
        terrain = useTerrain;
        FieldResult r;
        // With the two losses below this leaves 80 - 10.25 - 3 = 66.75 to show.
        r.E = 80;
        r.loss1 = 10.25f;
        r.loss2 = 3;
        return r;
    };
};

TEST(Readout, FollowsThePointerOnTheMapWithTheCurrentTransmitter) {
    const MapWindow map = MessinaMap();
    StationRecord tx;
    tx.TxLon = 15.5 * kS;
    tx.TxLat = 38.2 * kS;
    tx.TxHeightAsl = 300;
    FakeCore core;
    // After the slot index 3 comes MapShown, then three flags that stay off: no project loading,
    // no pan and no zoom. The order matters, as neighbouring bools can be swapped without a
    // compile error.
    const ReadoutInput in{map, tx, 3, true, false, false, false, core.height, core.field};

    const MapPointer at{120.5, 60.25};
    const MouseReadout r = ReadoutAt(at, in);
    // The pointer's v grows downwards and the grid row grows northwards, so v = 60.25 is row
    // 139.75.
    const ArcSecondPoint p = PixelToGeo(map, 120.5, 200 - 60.25);
    ASSERT_TRUE(r.positionShown);
    EXPECT_EQ(r.Label10, FormatCoord(p.lon, 0));
    EXPECT_EQ(r.Label11, FormatCoord(p.lat, 1));
    // Compared without a tolerance: the probe position has to be the unrounded result of the same
    // conversion, since the height and the field are taken there.
    EXPECT_EQ(r.ProbeLon, p.lon);
    EXPECT_EQ(r.ProbeLat, p.lat);
    ASSERT_TRUE(r.valuesShown);
    EXPECT_TRUE(r.measured);
    EXPECT_EQ(r.Label14, "250.3");
    EXPECT_EQ(r.DemPointHeight, 250.25f);
    // The slant runs from the transmitter's height above sea level to the terrain under the
    // pointer, so both heights enter the expected distance.
    const double d = DistAzEl(tx.TxLat, p.lat, tx.TxLon, p.lon, 300, 250.25).distance;
    EXPECT_EQ(r.Label27, FormatNumber(d / 1000, "#0.0", 7));
    EXPECT_EQ(r.Label66, NumberText(std::nearbyint(d / 300)));
    EXPECT_EQ(r.Label56, "66.8");  // E - loss1 - loss2 = 66.75
    // One pointer move costs one field computation, made for the slot given in the input and with
    // terrain switched on.
    EXPECT_EQ(core.calls, 1);
    EXPECT_EQ(core.slot, 3);
    EXPECT_EQ(core.terrain, 1);
}

// ReadoutAt answers with two flags: positionShown covers the coordinate labels and valuesShown the
// four value labels. When a flag is false the caller is to leave those labels as they are, which
// differs from writing "---" into them.
TEST(Readout, LeavesOutTheEdgesAndTheBusyStates) {
    const MapWindow map = MessinaMap();
    StationRecord tx;
    tx.TxLon = 15.5 * kS;
    tx.TxLat = 38.2 * kS;
    FakeCore core;
    const ReadoutInput shown{map, tx, 0, true, false, false, false, core.height, core.field};

    // The first column, the top row, the far edges: the labels keep what they show.
    for (MapPointer at : {MapPointer{1, 50}, MapPointer{0.5, 50}, MapPointer{50, 1}, MapPointer{50, 0.2},
                          MapPointer{200, 50}, MapPointer{50, 200}}) {
        SCOPED_TRACE(testing::Message() << at.u << ", " << at.v);
        // The near limit is 1 and not 0: u = 1 and v = 1 are still outside, as are u = 200 and v =
        // 200 at the far side.
        const MouseReadout r = ReadoutAt(at, shown);
        EXPECT_FALSE(r.positionShown);
        EXPECT_FALSE(r.valuesShown);
    }

    // A project being opened: a move does nothing.
    ReadoutInput loading = shown;
    loading.PrjLoading = true;
    EXPECT_FALSE(ReadoutAt({50, 50}, loading).positionShown);

    // No elevation map: the position follows, the four values read "---".
    ReadoutInput noMap = shown;
    noMap.MapShown = false;
    const MouseReadout bare = ReadoutAt({50, 50}, noMap);
    EXPECT_TRUE(bare.positionShown);
    EXPECT_TRUE(bare.valuesShown);
    // valuesShown without measured means that the labels are rewritten, but with placeholders and
    // not with numbers.
    EXPECT_FALSE(bare.measured);
    for (const std::string& label : {bare.Label14, bare.Label27, bare.Label56, bare.Label66}) EXPECT_EQ(label, "---");

    // A pan or zoom in progress: only the position changes.
    for (bool pan : {true, false}) {
        // Each pass sets one of the two flags, so either has to be enough to hold back the values.
        ReadoutInput busy = shown;
        busy.PanMode = pan;
        busy.ZoomBusy = !pan;
        const MouseReadout r = ReadoutAt({50, 50}, busy);
        EXPECT_TRUE(r.positionShown);
        EXPECT_FALSE(r.valuesShown);
        EXPECT_FALSE(r.measured);
    }
    // Counted over the whole test: no edge, loading, missing map or busy state may reach the
    // costly field function.
    EXPECT_EQ(core.calls, 0);
}

// A model without its table gives no field under the pointer; the move must not end the program.
TEST(Readout, AModelWithoutItsTableReadsNoField) {
    const MapWindow map = MessinaMap();
    StationRecord tx;
    tx.TxLon = 15.5 * kS;
    tx.TxLat = 38.2 * kS;
    FakeCore core;
    // The return type has to be spelled out. A body that only throws would be deduced as void,
    // which does not convert to a function returning FieldResult.
    const CornerFieldFunction unloaded = [](ArcSecondCoordinate, ArcSecondCoordinate, int, int) -> FieldResult {
        throw std::logic_error("the own-curve table is not loaded");
    };
    const ReadoutInput in{map, tx, 0, true, false, false, false, core.height, unloaded};
    MouseReadout r;
    ASSERT_NO_THROW(r = ReadoutAt({120.5, 60.25}, in));
    EXPECT_TRUE(r.measured);
    // The failure stays within the field label; the height under the pointer is still read and
    // shown.
    EXPECT_EQ(r.Label56, "---");
    EXPECT_EQ(r.Label14, "250.3");
}

TEST(Readout, ComputesNoFieldFrom300Km) {
    const MapWindow map = MessinaMap();
    StationRecord tx;
    tx.TxLon = 15.5 * kS;
    tx.TxLat = (38.2 - 3) * kS;  // about 333 km south of the map
    tx.TxDelayUs = 5;
    FakeCore core;
    const ReadoutInput in{map, tx, 0, true, false, false, false, core.height, core.field};
    // The pointer is at the middle of the 200-cell grid, so the expected distance below can use
    // the map centre, 15.5 E and 38.2 N, directly.
    const MouseReadout r = ReadoutAt({100, 100}, in);
    const double d = DistAzEl(tx.TxLat, 38.2 * kS, tx.TxLon, 15.5 * kS, 0, 250.25).distance;
    // Checks the premise first: if the distance fell below 300 km, the "---" expected next would
    // prove nothing.
    ASSERT_GE(d, 300000);
    EXPECT_EQ(r.Label56, "---");
    EXPECT_EQ(r.Label27, FormatNumber(d / 1000, "#0.0", 7));
    // Distance and delay have no such limit. The station's 5 us are added before the rounding, as
    // on a near point.
    EXPECT_EQ(r.Label66, NumberText(std::nearbyint(d / 300 + 5)));
    EXPECT_EQ(core.calls, 0);
}

// Runs the readout against the real terrain, curves and antenna pattern. It needs the built
// program folder, so it is skipped where the elevation tile or the curve table is absent.
TEST(Readout, ShowsTheCoreFieldOnTheSampleTerrain) {
    const std::filesystem::path app(NEBW_BUILT_APP_DIR);
    if (!std::filesystem::exists(app / "geo" / "E015N38.dem") || !std::filesystem::exists(app / "c1546.txt"))
        GTEST_SKIP() << "no sample terrain in the built program folder";
    ScriptedInteraction ui;
    TileCache tiles((app / "geo").string());
    const RefractivityMaps refractivity = RefractivityMaps::Load(app.string(), ui);
    const auto curves = LoadP1546CurveTable(app.string());
    StationSlots stations;
    // 1 kW FM on a 50 m mast above Messina, isotropic.
    StationRecord& tx = stations.Slot(0);
    ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), tx, stations.Pattern(0));
    tx.TxLon = 15.525 * kS;
    tx.TxLat = 38.19 * kS;
    tx.TxFreqMHz = 98.5;
    tx.TxPowerW = 1000;
    tx.TxGain = 0;
    tx.TxHeightAgl = 50;
    // Needs TxLon and TxLat set first, because the ground height is looked up at the station's own
    // position; the mast's 50 m go on top.
    tx.TxHeightAsl = TerrainHeight(tiles, tx.TxLon, tx.TxLat) + 50;
    MapWindow map;
    SetMapWindow(map, tx.TxLon, tx.TxLat, 200000, 200, tiles, refractivity);
    PropagationSettings prop;
    // The context gets a bare pointer to the curve table, so curves has to outlive ctx and the
    // field function made from it.
    const FieldContext ctx{tiles, stations, prop, map, curves.get(), nullptr};
    const CornerFieldFunction field = CornerFieldOf(ctx);
    const TerrainHeightFunction height = [&](ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
        return TerrainHeight(tiles, lon, lat);
    };
    const ReadoutInput in{map, tx, 0, true, false, false, false, height, field};

    // About 40 cells right of the centre and 30 above it: some 10 km north-east of the station at
    // 200 m a cell.
    const MouseReadout r = ReadoutAt({140.5, 70.5}, in);
    // Slot 0 and terrain 1 repeat what the readout passes to its callback. The probe position is
    // taken from the result, so both computations use the same point.
    const FieldComputation c = FieldStrengthAt(ctx, r.ProbeLon, r.ProbeLat, 0, 1);
    ASSERT_TRUE(r.measured);
    EXPECT_EQ(r.Label56, FormatSingle(c.result.E - c.result.loss1 - c.result.loss2, "#0.0"));
    EXPECT_EQ(r.Label14, FormatSingle(TerrainHeight(tiles, r.ProbeLon, r.ProbeLat), "#0.0"));
    EXPECT_NE(r.Label56, "---");
}

// The grab stores the ground coordinate under the press, and the release has to move the centre
// until that ground lies under the pointer again. Dragging from (50.25, 70.75) to (120.5, 30.25)
// moves the picture right and up, so the centre goes west and south.
TEST(Pan, PutsTheGrabbedGroundUnderThePointer) {
    // Screen pixels per grid cell. The drag line is kept in pixels and the pointer in cells, so
    // the calls below need both forms.
    const double c = 4;
    struct Case {
        MapPointer press, release;
    };
    const Case cases[] = {
        {{50.25, 70.75}, {120.5, 30.25}},
        {{180, 190}, {10, 5}},
        {{100, 100}, {100.5, 100}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.press.u << "," << k.press.v << " -> " << k.release.u << ","
                                        << k.release.v);
        MapWindow map = MessinaMap();
        MapViewState view;
        view.PanMode = true;
        view.UiBusy = true;
        view.MapShown = true;
        view.MapDemLoaded = true;
        std::int16_t TxCurrent = 3;
        const PanGrab grab = PanGrabAt(map, k.press, c);
        EXPECT_EQ(grab.X1, c * k.press.u);
        EXPECT_EQ(grab.Y1, c * k.press.v);
        const PanRelease release = PanReleaseAt(map, grab, c * k.release.u, c * k.release.v, k.release);
        ASSERT_TRUE(release.moved);
        ApplyPanRelease(release, map, view, TxCurrent);
        // The release changes the centre, so the window is laid out again around it before
        // GeoToPixel is asked where the grabbed ground now lies.
        SetMapWindowGeometry(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize);
        EXPECT_EQ(map.MapScale, 200000);
        const GridPoint g = GeoToPixel(map, grab.PanLon1, grab.PanLat1);
        EXPECT_NEAR(g.x, k.release.u, 0.5);
        EXPECT_NEAR(200 - g.y, k.release.v, 0.5);
        // The painted picture and the loaded elevations belong to the old centre, so a real move
        // has to mark both as gone.
        EXPECT_FALSE(view.MapShown);
        EXPECT_FALSE(view.MapDemLoaded);
        EXPECT_FALSE(view.PanMode);
        EXPECT_FALSE(view.UiBusy);
        EXPECT_EQ(TxCurrent, 0);
    }
}

// A click without a drag has to end pan mode without costing the user the painted map. The centre
// is compared exactly, because even a tiny shift would put the window out of step with the
// picture.
TEST(Pan, APressAndReleaseOnOnePixelMovesNothing) {
    MapWindow map = MessinaMap();
    const double lon = map.MapCentreLon;
    const double lat = map.MapCentreLat;
    MapViewState view;
    view.PanMode = true;
    view.UiBusy = true;
    view.MapShown = true;
    view.MapDemLoaded = true;
    std::int16_t TxCurrent = 7;
    const PanGrab grab = PanGrabAt(map, {33.3, 44.4}, 4);
    // No move came between: the line's end is still its start.
    const PanRelease release = PanReleaseAt(map, grab, grab.X1, grab.Y1, {33.3, 44.4});
    EXPECT_FALSE(release.moved);
    // Applied although nothing moved: this call also leaves pan mode, frees the interface and sets
    // the current transmitter from 7 to 0.
    ApplyPanRelease(release, map, view, TxCurrent);
    EXPECT_EQ(map.MapCentreLon, lon);
    EXPECT_EQ(map.MapCentreLat, lat);
    EXPECT_TRUE(view.MapShown);
    EXPECT_TRUE(view.MapDemLoaded);
    EXPECT_FALSE(view.PanMode);
    EXPECT_FALSE(view.UiBusy);
    EXPECT_EQ(TxCurrent, 0);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
