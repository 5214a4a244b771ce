// The study of one map point over small terrain tiles: the rows of the taking-part slots, their
// figures and texts under every propagation model, and the clipboard text of the table.

#include <gtest/gtest.h>

#include "core/Coordinates.h"
#include "core/FieldStrength.h"
#include "core/TextFile.h"
#include "core/Geodesy.h"
#include "core/NumberText.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/P1546Curves.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "pointstudy/MapPointStudy.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Checks the table row worked out for one map point against figures that can be derived by hand.
// The fixture writes a flat terrain tile to a temporary folder, opens a tile cache on it and fills
// three station slots; Row() then bundles the present state into a field context and asks for the
// row of one slot. Tests therefore change a height, a model or a tile first and call Row()
// afterwards. Positions are in arc-seconds, so 9.5 degrees is 9.5 * 3600 = 34200, and points are
// placed due north of the stations by a wanted distance in metres.
constexpr double kS = 3600;

// Loaded on the first call and shared by the tests after it. When the curve files cannot be read
// the result is null, which the model loops take as the sign to leave out ITU-R1546-6 rather than
// fail.
const P1546CurveTable* SharedCurves() {
    static const std::shared_ptr<const P1546CurveTable> table = [] {
        try {
            return LoadP1546CurveTable((std::filesystem::path(NEBW_SHARED_DATA_DIR) / "itu").string());
        } catch (const FileError&) {
            return std::shared_ptr<const P1546CurveTable>();
        }
    }();
    return table.get();
}

// Latitude (arc-seconds) `metres` north of lat on the meridian lon.
double NorthOf(double lon, double lat, double metres) {
    // First guess from about 30.87 m to an arc-second of latitude: 5000 m gives about 162
    // arc-seconds.
    double dLat = metres / 30.87;
    // Each round scales the step by wanted over measured distance, so the point settles on the
    // geodesic distance the code under test also works with. metres must not be 0: the quotient
    // would be 0 / 0 and the latitude not a number.
    for (int k = 0; k < 20; ++k) dLat *= metres / GeodesicDistance(lat, lat + dLat, lon, lon);
    return lat + dLat;
}

const char* const kModels[] = {"FreeSpace", kOwnCurvesModelName, "ITU-R1546-6", "ITU-R1812-6"};

// Tile E009N45 of flat land (or sea), three isotropic 1 kW stations at 45.1N 9.5E.
class MapPointStudyTest : public ::testing::Test {
protected:
    // The cache is replaced along with the file, so a test that changes the ground height does not
    // go on with a cache opened on the earlier tile.
    void WriteTile(int height) {
        folder.Write("geo/E009N45.dem", test::FlatTileBytes(height));
        tiles = std::make_unique<TileCache>(folder.File("geo"));
    }
    void SetUp() override {
        WriteTile(100);
        for (int i = 0; i < 3; ++i) {
            ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), stations.Slot(i), stations.Pattern(i));
            StationRecord& tx = stations.Slot(i);
            tx.TxLon = 9.5 * kS;
            tx.TxLat = 45.1 * kS;
            tx.TxFreqMHz = 98;
            tx.TxPowerW = 1000;
            tx.TxGain = 0;
            tx.TxMiscLoss = 0;
            tx.TxDelayUs = 0;
            tx.TxHeightAgl = 10;
            // The tile's 100 m of ground plus the 10 m above ground. The two heights are separate
            // fields, so a test that changes one has to think of the other.
            tx.TxHeightAsl = 110;
        }
        stations.Slot(0).TxSiteName = "ALPHA";
        stations.Slot(2).TxSiteName = "MONTE";
        // The index of the last slot in use, itself included: 2 means slots 0 to 2.
        stations.TxLast = 2;
        prop.PropModelName = "FreeSpace";
        prop.PropRxHeight = 10;
        map.DeltaN = 45;
        map.N0 = 325;
    }
    // Built anew at each call, because WriteTile puts another cache behind tiles; a context kept
    // from before would not see it.
    FieldContext Context() { return FieldContext{*tiles, stations, prop, map, SharedCurves(), &ownCurves}; }
    PointStudyRow Row(double lon, double lat, int slot = 0) {
        return PointStudyRowAt(Context(), stations, lon, lat, slot);
    }

    // Declared before tiles on purpose of lifetime: members are destroyed in reverse order, so the
    // cache is gone before the folder it reads from.
    test::TempFolder folder;
    std::unique_ptr<TileCache> tiles;
    StationSlots stations;
    PropagationSettings prop;
    MapWindow map;
    OwnCurveTable ownCurves;
};

TEST_F(MapPointStudyTest, RowsFollowTheTakingPartSlotsAndTheCopyStartsWithTheHeadingRow) {
    std::array<bool, 20> enable{};
    enable[0] = enable[2] = enable[5] = true;  // slot 5 lies past TxLast
    // The result is in slot order and holds slot indexes, not row numbers: slot 2 becomes the
    // second row, yet is still named TX 03 below.
    EXPECT_EQ(PointStudySlots(enable, stations.TxLast), (std::vector<int>{0, 2}));
    EXPECT_TRUE(PointStudySlots(std::array<bool, 20>{}, stations.TxLast).empty());
    EXPECT_EQ(PointStudyRowName(19, "LAST"), "TX 20: LAST");

    const double lon = 9.5 * kS, lat = NorthOf(lon, 45.1 * kS, 5000);
    const PointStudyTable table = PointStudyAt(Context(), stations, enable, lon, lat);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].cells[0], "TX 01: ALPHA");
    EXPECT_EQ(table.rows[1].cells[0], "TX 03: MONTE");
    EXPECT_EQ(table.rows[1].slot, 2);
    const PointStudyCells expectedHeading = {"Point: " + FormatCoord(lon, 0) + " - " + FormatCoord(lat, 1),
                                             "Dist (Km)", "Azm (\u00B0)", "Znt (\u00B0)", "Field FS", "Loss (dB)",
                                             "FIELD", "Heq (m)", "% Sea (%)", "Delay (\u00B5s)"};
    EXPECT_EQ(table.heading, expectedHeading);
    EXPECT_EQ(table.rows[0].cells[1], "5.0");
    EXPECT_EQ(table.rows[0].cells[2], "0");
    EXPECT_EQ(table.rows[0].cells[9], "17");  // 5000 m / 300

    std::vector<PointStudyCells> shown{table.heading};
    for (const PointStudyRow& row : table.rows) shown.push_back(row.cells);
    const std::string copy = PointStudyClipboardText(shown);
    // rfind with position 0 matches only at the start, so this tests the beginning of the text.
    EXPECT_EQ(copy.rfind("Point: " + FormatCoord(lon, 0) + " - " + FormatCoord(lat, 1) + "\tDist (Km)\t", 0), 0u);
    // Three lines are parted by two carriage returns with none at the end, and ten cells a line
    // take nine tabs: 3 * 9 = 27.
    EXPECT_EQ(std::count(copy.begin(), copy.end(), '\r'), 2);
    EXPECT_EQ(std::count(copy.begin(), copy.end(), '\t'), 27);
    EXPECT_NE(copy.find("\rTX 03: MONTE\t5.0\t0\t"), std::string::npos);
    EXPECT_NE(copy.back(), '\r');
    EXPECT_EQ(PointStudyClipboardText({}), "");
}

// With no distance the path adds no delay, so the cell shows the station's own one. Halves go to
// the even neighbour: 12.5 becomes 12, 13.5 becomes 14 and -2.5 becomes -2.
TEST_F(MapPointStudyTest, AtTheStationDistanceAndDepressionAreZeroAndTheDelayIsItsOwnRoundedHalfToEven) {
    const struct {
        float own;
        const char* shown;
    } cases[] = {{12.5f, "12"}, {13.5f, "14"}, {12.4f, "12"}, {12.6f, "13"}, {-2.5f, "-2"}, {0, "0"}};
    const StationRecord& tx = stations.Slot(0);
    for (const auto& c : cases) {
        stations.Slot(0).TxDelayUs = c.own;
        const PointStudyRow row = Row(tx.TxLon, tx.TxLat);
        EXPECT_EQ(row.cells[1], "0.0") << c.own;
        EXPECT_EQ(row.cells[3], "0.0") << c.own;
        EXPECT_EQ(row.cells[9], c.shown) << c.own;
    }
    // A path's delay: 3150 m is 10.5 µs, 3450 m is 11.5 µs.
    stations.Slot(0).TxDelayUs = 0;
    EXPECT_EQ(RoundedDelay(3150.0 / 300), 10);
    EXPECT_EQ(RoundedDelay(3450.0 / 300), 12);
    // A delay too large for 32 bits stops at the largest value instead of wrapping.
    EXPECT_EQ(RoundedDelay(1e12), 2147483647);
}

TEST_F(MapPointStudyTest, EffectiveHeightOfThePathAnalysisWithNCForZeroAndItsSignOtherwise) {
    // Flat land at 100 m: the effective height is the antenna's height above sea level - 100.
    const struct {
        float asl;
        const char* shown;
    } cases[] = {{100, "N.C."}, {150, "50"}, {90, "-10"}};
    const double lon = 9.5 * kS, lat = NorthOf(lon, 45.1 * kS, 10000);
    for (const char* model : kModels) {
        // The curves are needed only by this model; the others are still checked without them.
        if (!SharedCurves() && std::string(model) == "ITU-R1546-6") continue;
        prop.PropModelName = model;
        for (const auto& c : cases) {
            stations.Slot(0).TxHeightAsl = c.asl;
            const PointStudyRow row = Row(lon, lat);
            EXPECT_EQ(row.cells[kPointStudyHeightColumn], c.shown) << model << " " << c.asl;
        }
    }
}

TEST_F(MapPointStudyTest, EffectiveHeightWalksTheTerrainEveryTenArcSeconds) {
    // Ridges of 700 m on every fifth tile row (30 arc-seconds apart, one on the station's row)
    // over land at 100 m. A walk of 10 arc-seconds meets every ridge at its top on every third
    // step and nothing else: 7 of its 23 samples between 3 and 10 km, a mean near 283 m. Walks of
    // 3 or 6 seconds meet them less often (a mean near 213 m).
    folder.Write("geo/E009N45.dem", test::TileBytes([](int r, int) { return r % 5 == 0 ? 700 : 100; }));
    tiles = std::make_unique<TileCache>(folder.File("geo"));
    const double lon = 9.5 * kS;
    const PointStudyRow row = Row(lon, NorthOf(lon, 45.1 * kS, 10000));
    // The mean is 100 + 600 * 7 / 23 = 282.6 m, and 110 - 282.6 = -172.6 rounds down to -173. The
    // floor matters for a negative height, since a cast alone would give -172; so does 600.0,
    // which keeps the division from being done in integers.
    EXPECT_EQ(row.figures.effectiveHeight, static_cast<std::int32_t>(std::floor(110 - (100 + 600.0 * 7 / 23))));
}

// Ground at 0 m counts as sea and ground at 100 m as land. The 99 m path shows that a very short
// one has no sea share even over water.
TEST_F(MapPointStudyTest, SeaShareOfTheRowsOwnPathUnderEveryModel) {
    const double lon = 9.5 * kS, lat0 = 45.1 * kS;
    const struct {
        int ground;
        double metres;
        const char* shown;
    } cases[] = {{0, 20000, "100.0"}, {0, 99, "0.0"}, {100, 20000, "0.0"}};
    for (const auto& c : cases) {
        WriteTile(c.ground);
        for (const char* model : kModels) {
            if (!SharedCurves() && std::string(model) == "ITU-R1546-6") continue;
            prop.PropModelName = model;
            const PointStudyRow row = Row(lon, NorthOf(lon, lat0, c.metres));
            EXPECT_EQ(row.cells[8], c.shown) << model << " " << c.ground << " m, " << c.metres << " m";
            // Compared exactly: the field has to be the difference of the two stored figures,
            // whatever model gave the loss.
            EXPECT_EQ(row.figures.field, row.figures.E - row.figures.loss) << model;
        }
    }
}

// A row whose path leaves the terrain there is carries the missing tiles its figures were computed
// over; a row on complete terrain none.
TEST_F(MapPointStudyTest, ARowOverMissingTerrainCarriesItsTiles) {
    const double lon = 9.5 * kS;
    const struct {
        double lat;
        std::vector<std::string> tiles;
    } cases[] = {
        {45.5 * kS, {}},
        {46.2 * kS, {"E009N46"}},
    };
    // Tiles are named after their south-west corner, so the path from 45.1N to 45.5N stays in
    // E009N45 while the one to 46.2N crosses into E009N46.
    for (const auto& c : cases) {
        const PointStudyRow row = Row(lon, c.lat);
        EXPECT_EQ(row.missingTerrain, c.tiles) << c.lat / kS;
    }
    // The cache is deliberately the same one as before: a tile once found missing must be looked
    // for again.
    folder.Write("geo/E009N46.dem", test::FlatTileBytes(100));
    EXPECT_TRUE(Row(lon, 46.2 * kS).missingTerrain.empty()) << "the tile is there now";
}

TEST_F(MapPointStudyTest, FreeSpaceFieldOfAKilowattIsotropicStationIsTheFreeSpaceField) {
    prop.PropModelName = "FreeSpace";
    const double lon = 9.5 * kS;
    for (double km : {1.0, 5.0, 20.0, 45.0}) {
        const PointStudyRow row = Row(lon, NorthOf(lon, 45.1 * kS, km * 1000));
        const double expected = 104.77 - 20 * std::log10(row.figures.distance / 1000.0);
        EXPECT_NEAR(row.figures.E, expected, 0.05) << km;
        EXPECT_NEAR(std::stod(row.cells[4]), expected, 0.051) << km;
        EXPECT_EQ(row.cells[4], FormatSingle(row.figures.E, "##0.0"));
        EXPECT_EQ(row.cells[kPointStudyFieldColumn], FormatSingle(row.figures.field, "##0.0"));
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
