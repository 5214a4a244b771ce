// The named-point study over an all-sea folder with the free-space model: which rows and slots get
// a figure, the figures themselves, where the markers stand, and nothing at all during a study.

#include "pointstudy/NamedPoints.h"

#include "core/Coordinates.h"
#include "core/FieldStrength.h"
#include "core/Geodesy.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/OwnCurves.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TileFixture.h"
#include "reports/PointStudyExports.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "support/PointFigures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Checks the table of fields or delays at up to twenty named points, from the typed coordinates to
// the exported documents. NamedPointsField and NamedPointsDelay read the study state and return a
// table without changing the state; ApplyNamedPointsTable then stores its rows and figures. Stored
// figures are handed out only against keys made from the inputs of the moment, so a changed
// station, map or coordinate hides them without anything being erased. The fixture's members are
// those inputs: a test edits them, calls Inputs() again and takes fresh keys before it looks at
// the figures.
constexpr double kS = 3600;

// Takes degrees and gives the text a coordinate box holds; the second argument of FormatCoord is 0
// for a longitude and 1 for a latitude.
std::string Lon(double deg) { return FormatCoord(deg * kS, 0); }
std::string Lat(double deg) { return FormatCoord(deg * kS, 1); }

class NamedPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing has been written under geo at this point, so the terrain reads as 0 m unless a
        // test adds tiles.
        tiles = std::make_unique<TileCache>(folder.File("geo"));
        // A window whose south-west corner is exactly 15E 38N, 100 m of Mercator a cell.
        map.MapOrigin = LonLatToMercator(15, 38);
        map.MapMetresPerPixel = 100;
        // 200 cells of 100 m make a map of 20 km of Mercator a side. That is about 0.18 degrees of
        // longitude, so 15.05E and 15.1E are inside.
        map.MapGridSize = 200;
        prop.PropModelName = "FreeSpace";
        prop.PropRxHeight = 10;
        // The three stations are alike and stand at one place, so two ticked slots must show the
        // same figure until a test changes one of them.
        for (int t = 0; t < 3; ++t) {
            StationRecord& slot = stations.Slot(t);
            ApplyAntennaPattern(ParseAntennaPattern(IsotropicPatternText()), slot, stations.Pattern(t));
            slot.TxLon = 15.1 * kS;
            slot.TxLat = 38.1 * kS;
            slot.TxHeightAgl = 100;
            slot.TxHeightAsl = 100;
            slot.TxPowerW = 1000;
            slot.TxGain = 0;
            slot.TxMiscLoss = 0;
        }
        stations.TxLast = 2;
        // Slot 1 is left out between two ticked slots, so a figure written to the wrong column
        // shows up.
        txEnable = {true, false, true};
    }
    // Collects the members as they are now. The context is kept in the fixture so that it outlives
    // this call, but the next call replaces it: use the returned inputs before asking for new
    // ones.
    NamedPointsInputs Inputs() {
        // The null stands where the ITU-R P.1546 curves would go; the free-space model does
        // without them.
        context = std::make_unique<FieldContext>(FieldContext{*tiles, stations, prop, map, nullptr, ownCurves});
        NamedPointsInputs in{*context};
        in.ownCurveLoads = ownCurveLoads;
        in.TxLast = stations.TxLast;
        in.txEnable = txEnable;
        in.StudyRunning = studyRunning;
        return in;
    }

    test::TempFolder folder;
    std::unique_ptr<TileCache> tiles;
    MapWindow map;
    StationSlots stations;
    PropagationSettings prop;
    // Declared after the cache, map, stations and settings it is built from, so it is destroyed
    // before them.
    std::unique_ptr<FieldContext> context;
    std::array<bool, kPointTableSlots> txEnable{};
    bool studyRunning = false;
    OwnCurveTable ownTable;
    // Null unless a test points it at ownTable.
    const OwnCurveTable* ownCurves = nullptr;
    // Tells one loading of the own curves from the next, which the unchanged table pointer could
    // not.
    std::uint64_t ownCurveLoads = 0;
    ScriptedInteraction ui;
};

TEST(NamedPointsAtLoad, PointOneIsTheMapCentreAndTheRestIsEmpty) {
    PointStudyState study;
    study.Point(5).Name = "left over";
    study.Point(3) = {"computed", "0150000", "0380000"};
    test::SetFiguresOfNow(study, {{3, 4, "12.0"}});
    study.PointTableKind = PointTable::Delay;
    NamedPointsAtLoad(study, 15.5 * kS, 38.2 * kS);
    EXPECT_EQ(study.Point(0), (StudyPoint{"Punto n. 01", "E 15\u00B030'00.0''", "N 38\u00B012'00.0''"}));
    for (int k = 1; k < kStudyPointCount; ++k) EXPECT_EQ(study.Point(k), StudyPoint{}) << k;
    EXPECT_EQ(study.PointTableKind, PointTable::Field);
    // Puts back the very texts the figure was stored under. Had the load only emptied the row and
    // kept the figure, it would turn up again here.
    study.Point(3) = {"computed", "0150000", "0380000"};
    EXPECT_EQ(study.Figures(3, test::SomeColumnInputs()), PointRowFigures{}) << "the figures went with the rows";
    EXPECT_STREQ(PointTableTitle(PointTable::Field), "Field Strength (dB\u00B5V/m) for each TX");
    EXPECT_STREQ(PointTableTitle(PointTable::Delay), "Delay (\u00B5s) for each TX");
}

// The result is a count, one more than the index of the last such row: rows 0 and 2 give 3, with
// the empty row 1 counted in. One coordinate is enough; a name alone is not.
TEST(NamedPoints, LastPointRowCountsToTheLastRowWithACoordinateText) {
    struct Case {
        std::vector<std::pair<int, StudyPoint>> rows;
        int n;
    };
    const Case cases[] = {
        {{}, 0},
        {{{0, {"named only", "", ""}}}, 0},
        {{{0, {"A", "x", ""}}}, 1},
        {{{0, {"A", "x", "y"}}, {2, {"", "", "y"}}}, 3},
        {{{19, {"", "x", ""}}}, 20},
    };
    for (const Case& c : cases) {
        StudyPointRows rows{};
        for (const auto& [k, point] : c.rows) rows[static_cast<std::size_t>(k)] = point;
        EXPECT_EQ(LastPointRow(rows), c.n);
    }
}

// Delays outside 32 bits stop at its limits, 3e9 at 2147483647 and -3e9 at -2147483648. Fields
// keep one decimal even when it is zero.
TEST(NamedPoints, DelayCellsAreWholeMicrosecondsHalvesToEven) {
    const struct {
        float delay;
        const char* text;
    } cases[] = {{12.5f, "12"}, {13.5f, "14"}, {12.49f, "12"}, {-2.5f, "-2"}, {-3.2f, "-3"}, {0.0f, "0"},
                 {3e9f, "2147483647"}, {-3e9f, "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(DelayCellText(c.delay), c.text) << c.delay;
    EXPECT_EQ(FieldCellText(54.04f), "54.0");
    EXPECT_EQ(FieldCellText(-3.26f), "-3.3");
    EXPECT_EQ(FieldCellText(0.04f), "0.0");
}

TEST(NamedPoints, MarkersOnlyStrictlyInsideTheMap) {
    const MapWindow m = [] {
        MapWindow w;
        w.MapOrigin = LonLatToMercator(15, 38);
        w.MapMetresPerPixel = 100;
        w.MapGridSize = 200;
        return w;
    }();
    const GridPoint inside = GeoToPixel(m, 15.05 * kS, 38.05 * kS);
    const PointMarkerPlace shown = PointMarkerPlaceAt(m, 15.05 * kS, 38.05 * kS);
    // GeoToPixel counts y upwards from the south edge and the marker downwards from the north
    // edge, hence 200 - y.
    EXPECT_EQ(shown, (PointMarkerPlace{true, inside.x, 200 - inside.y}));
    EXPECT_FALSE(PointMarkerPlaceAt(m, 15 * kS, 38.05 * kS).shown);   // x = 0, the west edge
    EXPECT_FALSE(PointMarkerPlaceAt(m, 15.05 * kS, 38 * kS).shown);   // r = N, the south edge
    EXPECT_FALSE(PointMarkerPlaceAt(m, 14.9 * kS, 38.05 * kS).shown); // west of the map
    EXPECT_FALSE(PointMarkerPlaceAt(m, 15.05 * kS, 38.3 * kS).shown); // north of the map
}

// Placed markers are shown on the map window they were placed on, and on no other one.
TEST(PlacedPointMarkers, ShownOnlyOnTheMapWindowTheyWerePlacedOn) {
    MapWindow placedOn;
    placedOn.MapCentreLon = 55 * kS;
    placedOn.MapCentreLat = 137 * kS;
    placedOn.MapScale = 200000;
    placedOn.MapGridSize = 200;
    PointMarkerPlaces markers{};
    markers[0] = {true, 12.5, 80.25};
    markers[7] = {true, 150, 3};
    // A marker that is not shown, so that the comparison covers both kinds.
    markers[8] = {false, 0, 0};

    struct Case {
        const char* what;
        void (*change)(MapWindow&);
        bool shown;
    };
    const Case cases[] = {
        {"the same window", [](MapWindow&) {}, true},
        {"its derived fields only", [](MapWindow& m) { m.UiHoverTown = 3; }, true},
        {"moved east", [](MapWindow& m) { m.MapCentreLon += 1; }, false},
        {"moved north", [](MapWindow& m) { m.MapCentreLat -= 1; }, false},
        {"another scale", [](MapWindow& m) { m.MapScale = 500000; }, false},
        {"another grid", [](MapWindow& m) { m.MapGridSize = 400; }, false},
    };
    for (const Case& c : cases) {
        PlacedPointMarkers placed;
        EXPECT_EQ(placed.On(placedOn), PointMarkerPlaces{}) << "none before a table placed them";
        placed.Place(markers, placedOn);
        // The change is made to a copy, so each case starts from the window the markers were
        // placed on.
        MapWindow now = placedOn;
        c.change(now);
        EXPECT_EQ(placed.On(now), c.shown ? markers : PointMarkerPlaces{}) << c.what;
        placed.Drop();
        EXPECT_EQ(placed.On(placedOn), PointMarkerPlaces{}) << c.what << ": dropped";
    }
}

TEST_F(NamedPointsTest, FieldFillsTheTickedSlotsOfTheUsableRowsAndPlacesTheirMarkers) {
    PointStudyState study;
    study.Point(0) = {"Inside", Lon(15.1), Lat(38.118)};       // 2 km north of the stations
    study.Point(1) = {"No latitude", Lon(15.05), ""};
    study.Point(2) = {"On the edge", Lon(15), Lat(38.05)};
    study.Point(3) = {"Outside", Lon(14.9), Lat(38.05)};
    study.Point(4) = {"Typed", "0150300,5", "380300"};
    // Row 5 stays empty before this one, so the computation has to go on past a gap.
    study.Point(6) = {"Far", Lon(0.5), Lat(38.05)};
    const std::optional<NamedPointsTable> table = NamedPointsField(study, Inputs(), ui);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->kind, PointTable::Field);

    struct Row {
        int k;
        bool values;
        bool marker;
    };
    // Figures and markers follow different rules: a row needs both coordinates for figures, but
    // its marker also needs the point to be strictly inside the map.
    for (const Row& row : {Row{0, true, true}, Row{1, false, false}, Row{2, true, false}, Row{3, true, false},
                           Row{4, true, true}, Row{5, false, false}, Row{6, true, false}}) {
        SCOPED_TRACE(row.k);
        for (int t = 0; t < kPointTableSlots; ++t) {
            // The cells lie in one flat array, twenty slots to a row: row 4, slot 2 is cell 20 * 4
            // + 2 = 82.
            const std::string& cell = table->cells[static_cast<std::size_t>(20 * row.k + t)];
            // Slot 1 is not ticked; slots above TxLast hold nothing.
            EXPECT_EQ(!cell.empty(), row.values && (t == 0 || t == 2)) << t << " " << cell;
        }
        EXPECT_EQ(table->markers[static_cast<std::size_t>(row.k)].shown, row.marker);
    }
    // An isotropic 1 kW station with no loss: the free-space field of ITU-R P.525.
    const double d = GeodesicDistance(38.1 * kS, 38.118 * kS, 15.1 * kS, 15.1 * kS) / 1000;
    EXPECT_NEAR(LeadingNumber(table->cells[0]), 104.77 - 20 * std::log10(d), 0.06);
    EXPECT_EQ(table->cells[2], table->cells[0]);
    // Typed texts become CoordinateTexts; a point far out of the map still gets a figure.
    EXPECT_EQ(table->points[4].Longitude, "E 15\u00B003'00.5''");
    EXPECT_EQ(table->points[4].Latitude, Lat(38.05));
    EXPECT_TRUE(ui.Messages().empty());
    // A row that cannot be computed comes back with its texts as they were.
    EXPECT_EQ(table->points[1], study.Point(1));

    // Up to here the study still holds the typed texts; applying the table brings in the rewritten
    // coordinates together with the figures.
    ApplyNamedPointsTable(study, *table);
    const PointSlotKeys now = PointSlotKeysOf(Inputs());
    for (int k = 0; k < kStudyPointCount; ++k)
        for (int t = 0; t < kPointTableSlots; ++t)
            EXPECT_EQ(study.Figures(k, now)[static_cast<std::size_t>(t)], table->cells[static_cast<std::size_t>(20 * k + t)]);
    EXPECT_EQ(study.Point(4).Latitude, Lat(38.05));
}

TEST_F(NamedPointsTest, DelayIsTheDistanceDelayPlusTheStationsOwnDelay) {
    stations.Slot(0).TxDelayUs = 12.5f;
    stations.Slot(2).TxDelayUs = 13.5f;
    PointStudyState study;
    study.Point(0) = {"At the stations", Lon(15.1), Lat(38.1)};
    study.Point(1) = {"30 km north", Lon(15.1), Lat(38.37)};
    // Only a latitude, so the row is skipped without a message: a blank box is not an unreadable
    // one.
    study.Point(2) = {"", "", Lat(38.05)};
    const std::optional<NamedPointsTable> table = NamedPointsDelay(study, Inputs(), ui);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->kind, PointTable::Delay);
    EXPECT_EQ(table->cells[0], "12");
    EXPECT_EQ(table->cells[2], "14");
    EXPECT_TRUE(table->cells[1].empty());
    const double d = GeodesicDistance(38.1 * kS, 38.37 * kS, 15.1 * kS, 15.1 * kS);
    EXPECT_EQ(table->cells[20], DelayCellText(static_cast<float>(d / 300 + 12.5)));
    EXPECT_EQ(table->cells[20], "112");
    for (int t = 0; t < kPointTableSlots; ++t) EXPECT_TRUE(table->cells[static_cast<std::size_t>(40 + t)].empty());
    EXPECT_TRUE(ui.Messages().empty());
}

// A coordinate no form reads is refused by its box before any row is computed, never read as 0
// (a figure for 0 degrees east, far in the sea).
TEST_F(NamedPointsTest, AnUnreadableCoordinateIsRefusedByItsBoxAndNothingIsComputed) {
    PointStudyState study;
    study.Point(0) = {"Inside", Lon(15.1), Lat(38.118)};
    study.Point(2) = {"Lat. unread", Lon(15.1), "abc"};
    study.Point(6) = {"Lon. unread", "xyz", Lat(38.05)};
    study.Point(7) = {"Overflow", "1e999", Lat(38.05)};
    struct Case {
        const char* what;
        int clearedRow;  // rows refused before it are emptied for this case
        std::string message;
    };
    const Case cases[] = {
        {"latitude of point 3", -1, "\"Latit. of point 3\": \"abc\" is not a coordinate."},
        {"longitude of point 7", 2, "\"Long. of point 7\": \"xyz\" is not a coordinate."},
        {"overflowing longitude of point 8", 6, "\"Long. of point 8\": \"1e999\" is not a coordinate."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows are checked from the top and the first bad text ends the run, so the row refused
        // before is emptied to let the next one be reached. Messages count points from 1: row 2 is
        // point 3.
        if (c.clearedRow >= 0) study.Point(c.clearedRow) = {};
        for (const bool field : {true, false}) {
            // Messages pile up in ui, so they are cleared before each run to show that it gives
            // exactly one.
            ui.shown.clear();
            EXPECT_FALSE(field ? NamedPointsField(study, Inputs(), ui) : NamedPointsDelay(study, Inputs(), ui));
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{c.message});
        }
    }
    study.Point(7) = {};
    ui.shown.clear();
    const std::optional<NamedPointsTable> table = NamedPointsField(study, Inputs(), ui);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->cells[0].empty());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(NamedPointsTest, WhileAStudyRunsFieldAndDelayComputeAndShowNothing) {
    studyRunning = true;
    PointStudyState study;
    // The texts are unreadable on purpose: an empty message list proves that the running study is
    // looked at before the coordinates are.
    study.Point(0) = {"Bad", "nowhere", "nowhere"};
    EXPECT_FALSE(NamedPointsField(study, Inputs(), ui));
    EXPECT_FALSE(NamedPointsDelay(study, Inputs(), ui));
    EXPECT_TRUE(ui.shown.empty());
}

// The table is still returned, because the markers depend on the points and the map and not on the
// ticked slots.
TEST_F(NamedPointsTest, NoTickedSlotLeavesTheGridEmptyButPlacesTheMarkers) {
    txEnable = {};
    PointStudyState study;
    study.Point(0) = {"Inside", Lon(15.05), Lat(38.05)};
    const std::optional<NamedPointsTable> table = NamedPointsField(study, Inputs(), ui);
    ASSERT_TRUE(table);
    for (const std::string& cell : table->cells) EXPECT_TRUE(cell.empty());
    EXPECT_TRUE(table->markers[0].shown);
}

// Every input of the field figures, changed after Field, takes the figures of every row away;
// put back, they are those of now again: the key decides alone.
TEST_F(NamedPointsTest, FiguresGoWithAnyChangeOfTheirInputsAndComeBackWithThem) {
    // The table is set from the start, so that the reload case below changes the load count alone.
    ownCurves = &ownTable;
    ownCurveLoads = 1;
    PointStudyState study;
    study.Point(0) = {"Inside", Lon(15.1), Lat(38.118)};
    study.Point(2) = {"Far", Lon(15.05), Lat(38.05)};
    const std::optional<NamedPointsTable> table = NamedPointsField(study, Inputs(), ui);
    ASSERT_TRUE(table);
    ApplyNamedPointsTable(study, *table);
    const PointRowFigures computed = study.Figures(0, PointSlotKeysOf(Inputs()));
    ASSERT_FALSE(computed[0].empty());
    // Three rows, as the last filled one is row 2; the empty row 1 between them does not make the
    // table out of date.
    ASSERT_TRUE(study.RowsCurrent(3, PointSlotKeysOf(Inputs())));

    const double deltaN = map.DeltaN;
    struct Case {
        const char* what;
        std::function<void(bool)> set;  // true: the change, false: the value back
    };
    const Case cases[] = {
        {"a station's power", [&](bool on) { stations.Slot(0).TxPowerW = on ? 2000 : 1000; }},
        {"a station's own delay", [&](bool on) { stations.Slot(2).TxDelayUs = on ? 5.0f : 0.0f; }},
        {"Delete Tx", [&](bool on) { stations.TxLast = on ? 1 : 2; }},
        {"a slot ticked", [&](bool on) { txEnable[1] = on; }},
        {"the receiving height", [&](bool on) { prop.PropRxHeight = on ? 20 : 10; }},
        {"the map window", [&](bool on) { map.MapGridSize = on ? 300 : 200; }},
        {"the refractivity", [&](bool on) { map.DeltaN = on ? deltaN + 40 : deltaN; }},
        {"the own curves loaded again", [&](bool on) { ownCurveLoads = on ? 2 : 1; }},
        {"the other table", [&](bool on) { study.PointTableKind = on ? PointTable::Delay : PointTable::Field; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(true);
        // Taken after the change, since the keys are made from the inputs as they stand at this
        // call.
        const PointSlotKeys changed = PointSlotKeysOf(Inputs());
        for (int k = 0; k < kStudyPointCount; ++k) EXPECT_EQ(study.Figures(k, changed), PointRowFigures{}) << k;
        EXPECT_FALSE(study.RowsCurrent(3, changed));
        c.set(false);
        // No table has been run again in between, so these can only be the stored figures.
        EXPECT_EQ(study.Figures(0, PointSlotKeysOf(Inputs())), computed);
    }
}

// After a typed coordinate and a station edit the documents write no figure of before; the table
// run again, as the exports do first, gives the documents of a program that computes afresh.
TEST_F(NamedPointsTest, ExportsOfTheTableRunAgainAreThoseOfAFreshComputation) {
    for (const bool field : {true, false}) {
        SCOPED_TRACE(field ? "Field" : "Delay");
        stations.Slot(0).TxPowerW = 1000;
        stations.Slot(0).TxDelayUs = 0;
        auto run = [&](const PointStudyState& s) { return field ? NamedPointsField(s, Inputs(), ui) : NamedPointsDelay(s, Inputs(), ui); };
        PointStudyState study;
        study.Point(0) = {"Inside", Lon(15.1), Lat(38.118)};
        study.Point(2) = {"Far", Lon(15.05), Lat(38.05)};
        ApplyNamedPointsTable(study, *run(study));
        const std::string before = study.Figures(0, PointSlotKeysOf(Inputs()))[0];
        ASSERT_FALSE(before.empty());

        study.Point(0).Longitude = "0150300";  // typed, the box not yet left
        stations.Slot(0).TxPowerW = 2000;
        stations.Slot(0).TxDelayUs = 7;
        // Stays right for the rest of the round: from here on only the study is changed, and none
        // of the inputs behind the keys.
        const PointSlotKeys now = PointSlotKeysOf(Inputs());
        EXPECT_FALSE(study.RowsCurrent(3, now));
        const Spreadsheet sheet = PointsSheet(study, now, stations);
        const std::string kml = PointsKml(study, now, stations);
        // Point k stands in sheet row 3 + k and slot t in column 4 + t, so these are the cells of
        // points 0 and 2 for the three stations.
        for (int row : {3, 5})
            for (int column = 4; column <= 6; ++column) EXPECT_EQ(sheet.Value(row, column), "") << row << " " << column;
        // Looks for the old figure as the document would write it, between the blank and the next
        // tag, so that the same digits elsewhere do not count.
        EXPECT_EQ(kml.find("&nbsp;" + FormatNumber(LeadingNumber(before), "#0.0") + "<"), std::string::npos);
        ui.shown.clear();
        // The empty result goes with the message: with out-of-date figures no document is written.
        EXPECT_EQ(ExportPointsKml(ui, study, now, stations, folder.Path()), "");
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{PointFiguresOutOfDateMessage(study.PointTableKind)});

        // Copied before the rerun, which rewrites the typed longitude. The fresh state thus starts
        // from the same raw texts but has never held a figure.
        const StudyPointRows typed = study.points;
        ApplyNamedPointsTable(study, *run(study));
        PointStudyState fresh;
        fresh.points = typed;
        ApplyNamedPointsTable(fresh, *run(fresh));
        EXPECT_TRUE(study.RowsCurrent(3, now));
        // Guards the comparison: had the edits left the figure as it was, stale and fresh
        // documents would look alike.
        EXPECT_NE(study.Figures(0, now)[0], before);
        EXPECT_EQ(PointsKml(study, now, stations), PointsKml(fresh, now, stations));
        const Spreadsheet again = PointsSheet(study, now, stations);
        const Spreadsheet afresh = PointsSheet(fresh, now, stations);
        for (int row = 1; row <= 5; ++row)
            for (int column = 1; column <= 6; ++column)
                EXPECT_EQ(again.Value(row, column), afresh.Value(row, column)) << row << " " << column;
        EXPECT_EQ(again.Value(3, 4), study.Figures(0, now)[0]);
    }
}

// A figure whose path (Field) or point (Delay) reaches a missing tile was computed over 0 m: the
// grid keeps the tiles with the figure, and the sheet and the KML document name them on that row
// only; over complete terrain nothing is marked.
TEST_F(NamedPointsTest, FiguresOverMissingTerrainCarryTheMarkIntoTheExports) {
    // Only the stations' own tile exists at first. The point at 39.05N lies in E015N39, the point
    // at 38.118N does not.
    folder.Write("geo/E015N38.dem", test::FlatTileBytes(50));
    const std::string mark = "Computed over missing terrain (read as 0 m): E015N39";
    // The incomplete rounds have to come first, because the tile written for the complete ones
    // stays in the folder.
    for (const bool complete : {false, true})
        for (const bool field : {true, false}) {
            SCOPED_TRACE(std::string(complete ? "complete" : "E015N39 missing") + (field ? " Field" : " Delay"));
            if (complete) folder.Write("geo/E015N39.dem", test::FlatTileBytes(50));
            // A new cache for each round, so nothing read in the round before has a part in this
            // one.
            tiles = std::make_unique<TileCache>(folder.File("geo"));
            PointStudyState study;
            study.Point(0) = {"Near", Lon(15.1), Lat(38.118)};
            study.Point(1) = {"North", Lon(15.1), Lat(39.05)};
            const std::optional<NamedPointsTable> table =
                field ? NamedPointsField(study, Inputs(), ui) : NamedPointsDelay(study, Inputs(), ui);
            ASSERT_TRUE(table);
            ApplyNamedPointsTable(study, *table);
            const PointSlotKeys now = PointSlotKeysOf(Inputs());
            const std::vector<std::string> north = complete ? std::vector<std::string>{} : std::vector<std::string>{"E015N39"};
            for (const int t : {0, 2}) {
                EXPECT_TRUE(study.CellMissingTerrain(0, t, now).empty()) << t;
                EXPECT_EQ(study.CellMissingTerrain(1, t, now), north) << t;
            }
            EXPECT_TRUE(study.CellMissingTerrain(1, 1, now).empty());  // slot 1 is not ticked
            EXPECT_EQ(study.RowMissingTerrain(1, now), north);

            const Spreadsheet sheet = PointsSheet(study, now, stations);
            // The seventh column gets its heading only when some row has a mark to show.
            EXPECT_EQ(sheet.Value(1, 7), complete ? "" : "Missing terrain");
            EXPECT_EQ(sheet.Value(3, 7), "");
            EXPECT_EQ(sheet.Value(4, 7), complete ? "" : mark);
            const std::string kml = PointsKml(study, now, stations);
            const std::size_t at = kml.find(mark);
            EXPECT_EQ(at == std::string::npos, complete) << kml;
            if (!complete) {
                // The mark has to stand after the heading of the second point, and the search from
                // at + 1 shows that it stands there only once.
                EXPECT_GT(at, kml.find("P2: North")) << kml;
                EXPECT_EQ(kml.find(mark, at + 1), std::string::npos) << kml;
            }

            EXPECT_EQ(PointGridTerrainNote(study, now), complete ? "" : "P2: " + mark);

            // The mark goes with the figures: another point of the row has neither.
            study.Point(1).Latitude = Lat(38.2);
            EXPECT_TRUE(study.RowMissingTerrain(1, now).empty());
            EXPECT_EQ(PointGridTerrainNote(study, now), "");
        }
}

// An empty box is accepted without a message. A text that cannot be read is handed back unchanged
// with one, so the typing is not lost.
TEST(NamedPoints, TypedCoordinatesLeftInABox) {
    ScriptedInteraction ui;
    EXPECT_EQ(NormaliseTypedPointCoord("", 0, ui), "");
    EXPECT_EQ(NormaliseTypedPointCoord("0153000,5", 0, ui), "E 15\u00B030'00.5''");
    EXPECT_EQ(NormaliseTypedPointCoord("0380600", 1, ui), "N 38\u00B006'00.0''");
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(NormaliseTypedPointCoord("abc", 1, ui), "abc");  // refused: kept as typed
    // A readable beginning is not enough: the trailing letter gets the whole text refused instead
    // of being cut off.
    EXPECT_EQ(NormaliseTypedPointCoord("38,1x", 1, ui), "38,1x");
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"Invalid Coodinates", "Invalid Coodinates"}));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
