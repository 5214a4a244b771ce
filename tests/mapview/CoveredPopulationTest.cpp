/*
 * Builds small demographic bases in memory and checks what the town overlay and the
 * covered-population count make of them. A Town becomes a tab-separated line, Base joins such
 * lines under the title, and the text goes to the functions under test directly or through a file
 * in a temporary folder. The population tests share a fixture holding a finished two-transmitter
 * study; its helpers place stored fields and classes under a municipality, and Count passes the
 * fixture's flags and options on. The count can change that state, so the order of counts within a
 * test matters. The CSV text, its totals and the recorded messages are then compared.
 */
#include "mapview/CoveredPopulation.h"

#include "core/MapWindow.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/GeodataSettings.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"
#include "support/LineEnds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Arc seconds in a degree: positions are held in arc seconds, while the base file has them in
// degrees.
constexpr double kS = 3600;
// The line has 24 tab-separated columns, and their positions count: residents are at index 20,
// area at 21, longitude at 22 and latitude at 23. Line must write the same order.
constexpr const char* kTitleLine =
    "IdTown\tRegione\tProvincia\tCapoluogo\tf4\tf5\tf6\tf7\tComune\tP0\tP1\tP2\tP3\tP4\tP5\tP6\tP7\tP8\tP9\tP10"
    "\tResidenti\tArea\tLon\tLat";

// A 200-cell map of 40 km centred on 15.5 E, 38.2 N.
MapWindow Map() {
    MapWindow map;
    SetMapWindowGeometry(map, 15.5 * kS, 38.2 * kS, 200000, 200);
    return map;
}

// Nine decimals of a degree are steps of about 0.0000036 arc seconds, so a position written this
// way and read back moves by far less than the tolerances used in the tests.
std::string Degrees(double arcSeconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9f", arcSeconds / kS);
    return text;
}

// One municipality line (Windows-1252 bytes) at map-grid position (x, y).
struct Town {
    // The tests set these fields by designated initialisers, which C++ accepts only in declaration
    // order, so moving a field breaks calls such as {.id, .name, .region}. The defaults make one
    // valid municipality of 1000 residents inside the map; y counts from the south edge.
    std::string id = "1";
    std::string name = "Town";
    std::string residents = "1000";
    std::string capital = "0";
    double x = 50.5;
    double y = 60.5;
    std::string region = "SIC";
    std::string province = "ME";
    std::string area = "12.5";
};

// Converts the grid position to degrees, so a test can place a town by cell while the reader still
// has to turn longitude and latitude back into x and y.
std::string Line(const MapWindow& map, const Town& t) {
    const ArcSecondPoint at = PixelToGeo(map, t.x, t.y);
    std::string line = t.id + "\t" + t.region + "\t" + t.province + "\t" + t.capital + "\tx\tx\tx\tx\t" + t.name;
    // Eleven age bands get the values 10 to 20, all different, so a band written to the wrong CSV
    // column shows up in the comparison.
    for (int band = 0; band < 11; ++band) line += "\t" + std::to_string(10 + band);
    return line + "\t" + t.residents + "\t" + t.area + "\t" + Degrees(at.lon) + "\t" + Degrees(at.lat);
}

// Each line, the last included, ends in CR LF, so tests can append further lines to the result
// directly. Splitting it at CR LF leaves an empty piece at the end.
std::string Base(const MapWindow& map, const std::vector<Town>& towns) {
    std::string text = std::string(kTitleLine) + "\r\n";
    for (const Town& t : towns) text += Line(map, t) + "\r\n";
    return text;
}

// ---- Town names ----

TEST(TownNames, MinimumResidentsFollowTheDensityLevel) {
    // Levels 0 to 7 pick from this table. A level outside it, tried with 8 and -1, gives back the
    // second argument, here 77.
    const std::int32_t expected[] = {1, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
    for (int level = 0; level < 8; ++level) EXPECT_EQ(TownMinResidentsFor(level, 77), expected[level]) << level;
    EXPECT_EQ(TownMinResidentsFor(8, 77), 77);
    EXPECT_EQ(TownMinResidentsFor(-1, 77), 77);

    GeoDetailSettings geo = DefaultGeoDetailSettings();
    // Positions 0 to 3 stand for sizes 6 to 9, so position 2 gives 8.
    for (int position = 0; position < 4; ++position) {
        geo.SizePosition[kGeoTown] = position;
        EXPECT_EQ(TownBaseFontSize(geo), 6 + position);
    }
    geo.SizePosition[kGeoTown] = 9;  // no choice set: the program's default town size
    EXPECT_EQ(TownBaseFontSize(geo), DefaultGeoDetailSettings().SizePx(kGeoTown));
}

TEST(TownNames, ResidentsCapitalsEdgesAndFontSizes) {
    const MapWindow map = Map();
    GeoDetailSettings geo = DefaultGeoDetailSettings();
    geo.SizePosition[kGeoTown] = 2;  // F = 8
    geo.geocol[kGeoTown] = 255;
    // The 3.0 is the number of pixels per grid cell, which the px and py checks below rely on. The
    // fourth value, 1, would be the minimum if the level were outside the table.
    const TownOverlayInput in{map, 3.0, 4, 1, geo};  // level 4: more than 10000 residents

    // Ten lines go in and seven towns come out: the one with exactly 10000 residents, the one west
    // of the map and the three-field line are dropped. The town after the short line shows that
    // reading goes on past it.
    const std::string bytes =
        Base(map, {
                      {.name = "Exactly", .residents = "10000"},                  // not more than the minimum
                      {.name = "Capital", .residents = "50", .capital = "1"},     // drawn anyway
                      {.name = "Small", .residents = "10001"},                    // F
                      {.name = "Mid", .residents = "30000"},                      // F + 1
                      {.name = "Big", .residents = "500000"},                     // F + 1
                      {.name = "Huge", .residents = "500001"},                    // F + 2
                      {.name = "Outside", .residents = "99999", .x = -1},         // west of the map
                      {.name = "  Cesar\xF2 di Sopra e di Sotto ", .residents = "20000", .x = 10.25, .y = 20.5},
                  }) +
        "1\tSHORT\tLINE\r\n" + Line(map, {.name = "After", .residents = "20000"}) + "\r\n";
    const TownOverlay overlay = TownsOf(bytes, in);

    EXPECT_EQ(overlay.TownMinResidents, 10000);
    EXPECT_EQ(overlay.fontSize, 8);
    EXPECT_EQ(overlay.colour, 255);
    EXPECT_DOUBLE_EQ(overlay.markerRadiusPx, 0.6);
    // An assertion that ends the test, since the loop and the index 5 below would otherwise read
    // past the end of a shorter list.
    ASSERT_EQ(overlay.towns.size(), 7u);
    struct Expect {
        const char* caption;
        int fontSize;
        int printFontSize;
    };
    // The order is that of the base lines. The printed size does not follow the screen size: it is
    // 10 for the capital and 9 for the others, even where the screen size is 10.
    const Expect expected[] = {{"CAPITAL", 8, 10}, {"SMALL", 8, 9},  {"MID", 9, 9},   {"BIG", 9, 9},
                               {"HUGE", 10, 9},    {"CESARÒ DI SOPRA", 8, 9}, {"AFTER", 8, 9}};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(overlay.towns[i].caption, expected[i].caption) << i;
        EXPECT_EQ(overlay.towns[i].fontSize, expected[i].fontSize) << i;
        EXPECT_EQ(overlay.towns[i].printFontSize, expected[i].printFontSize) << i;
    }
    // Trimmed, then cut to 15 characters; the name as read is what gets measured.
    const TownLabel& cesaro = overlay.towns[5];
    // The cut counts characters, not bytes: the accented letter takes two bytes in UTF-8 and still
    // counts once towards the 15. The caption is the same text in capitals, accented letter
    // included.
    EXPECT_EQ(cesaro.name, "Cesarò di Sopra");
    EXPECT_NEAR(cesaro.x, 10.25, 1e-6);
    EXPECT_NEAR(cesaro.px, 10.25 * 3, 1e-5);
    // Screen rows run down from the north while grid y runs up from the south, hence 200 - 20.5 =
    // 179.5 cells, or 538.5 pixels from the top.
    EXPECT_NEAR(cesaro.py, (200 - 20.5) * 3, 1e-5);
    // With a text size of 30 by 12 the corner lies 20 pixels left of the town and 12 above it:
    // 30.75 - 20 = 10.75 and 538.5 - 12 = 526.5.
    const PixelPoint text = TownTextTopLeft(cesaro, 30, 12);
    EXPECT_NEAR(text.px, 10.25 * 3 - 20, 1e-5);
    EXPECT_NEAR(text.py, (200 - 20.5) * 3 - 12, 1e-5);
}

TEST(TownNames, OnTheEdgeOfTheMapIsOutside) {
    const MapWindow map = Map();
    const GeoDetailSettings geo = DefaultGeoDetailSettings();
    const TownOverlayInput in{map, 4.0, 0, 1, geo};
    // Takes the position in arc seconds rather than as a grid point, because going through
    // PixelToGeo could move the point off the exact edge.
    auto lineAt = [](ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
        return "1\tR\tP\t0\tx\tx\tx\tx\tEdge\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t5000\t1\t" + Degrees(lon) + "\t" +
               Degrees(lat) + "\r\n";
    };
    const double midLat = (map.MapSouth + map.MapNorth) / 2;
    const double midLon = (map.MapWest + map.MapEast) / 2;
    // Degrees() keeps nine decimals, so an edge written that way reads back on the edge itself.
    auto onEdge = [](double arcSeconds) { return std::stod(Degrees(arcSeconds)) * kS; };
    // The map's west and north edges are replaced by their own written and reread values. Without
    // this, rounding in the text could put the point a hair inside or outside, and the test would
    // not hit the edge itself.
    MapWindow snapped = map;
    snapped.MapWest = onEdge(map.MapWest);
    snapped.MapNorth = onEdge(map.MapNorth);
    const TownOverlayInput inSnapped{snapped, 4.0, 0, 1, geo};
    const std::string title = std::string(kTitleLine) + "\r\n";
    // Each of the two points lies on one edge and halfway along the other axis, so a single
    // comparison decides it. The centre point below shows that the same kind of line is accepted
    // inside the map.
    EXPECT_TRUE(TownsOf(title + lineAt(map.MapWest, midLat) + lineAt(midLon, map.MapNorth), inSnapped).towns.empty());
    EXPECT_EQ(TownsOf(title + lineAt(midLon, midLat), in).towns.size(), 1u);
}

TEST(TownNames, AMissingFileOrAPathWithoutIddShowsTheMessage) {
    test::TempFolder folder;
    const MapWindow map = Map();
    const GeoDetailSettings geo = DefaultGeoDetailSettings();
    const TownOverlayInput in{map, 4.0, 0, 1, geo};
    const std::string text = Base(map, {{.name = "Alpha"}});
    const std::string idd = folder.Write("base.idd", text);
    const std::string txt = folder.Write("base.txt", text);
    const std::string upper = folder.Write("BASE.IDD", text);

    ScriptedInteraction ui;
    EXPECT_EQ(TownsOfFile(idd, in, ui).towns.size(), 1u);
    EXPECT_TRUE(ui.Messages().empty());
    // All three paths give the same message: a wrong extension, the extension in capitals although
    // that file exists with good contents, and a file that is not there. The extension is
    // therefore compared with case.
    for (const std::string& path : {txt, upper, folder.File("missing.idd")}) {
        ScriptedInteraction missing;
        const TownOverlay overlay = TownsOfFile(path, {map, 4.0, 3, 1, geo}, missing);
        EXPECT_TRUE(overlay.towns.empty()) << path;
        // The minimum is filled in from the level even when no base could be read; level 3 gives
        // 5000.
        EXPECT_EQ(overlay.TownMinResidents, 5000) << path;
        EXPECT_EQ(missing.Messages(), std::vector<std::string>{"Unable to find Domographic dBase"}) << path;
    }
}

// ---- Covered population ----

// The state of one finished study over Map(): two transmitters at the centre, slot 0 of 98.5 MHz.
class PopulationCountTest : public ::testing::Test {
protected:
    PopulationCountTest() {
        // These three limits decide who is served in the tests below, and the stored fields and
        // classes are chosen around them: a field has to exceed 40, a quality class has to reach
        // 3, and a protection lack may be up to 6.
        levels.LevelScaleValue(kScaleFieldDemographic) = 40;
        levels.LevelScaleValue(kScaleQualityDemographic) = 3;
        levels.LevelScaleValue(kScaleInterferenceDemographic) = 6;
        // This is the index of the last slot in use, not a count: 1 means slots 0 and 1.
        stations.TxLast = 1;
        for (int t = 0; t < 2; ++t) {
            stations.Slot(t).TxLon = 15.5 * kS;
            stations.Slot(t).TxLat = 38.2 * kS;
        }
        stations.Slot(0).TxSiteName = "monte soro";
        stations.Slot(0).TxFreqMHz = 98.5;
        stations.Slot(1).TxSiteName = "CAMARO";
        stations.Slot(1).TxFreqMHz = 101.25;
        columns.txEnable = {true, true};
    }

    // Built anew for each count, so a test can change MpActive, PopThreshold or the columns
    // between two counts and the next one sees the new values.
    PopulationCountInput Input(int kind, bool CalcPop = true) {
        return {map, 2, *cells, *corners, levels, stations, columns, static_cast<MapContentKind>(kind), MpActive, PopThreshold, CalcPop};
    }

    PopulationCount Count(const std::string& bytes, int kind, bool CalcPop = true) {
        // The flags and the options go in as state the count may write to: after a stop it clears
        // PopStop and switches the detailed option off, and the tests read both back from the
        // fixture.
        return CountCoveredPopulation(bytes, Input(kind, CalcPop), {PopStale, PopStop, options}, field, ui);
    }

    // Field of slot t stored at the lower-left corner of the cell holding grid point (x, y).
    void Stored(int t, double x, double y, float value) {
        // Halving, cutting to a whole number and doubling gives the even index at or below the
        // point: (50.5, 60.5) becomes row 60, column 50. The row comes from y and goes before the
        // column.
        corners->TxCornerField.At(t, static_cast<int>(y / 2) * 2, static_cast<int>(x / 2) * 2) = value;
    }
    void Class(double x, double y, std::int16_t value) {
        // Uses the same even row and column as Stored, so a class and a field set for one point
        // belong to the same cell.
        cells->At(static_cast<int>(y / 2) * 2, static_cast<int>(x / 2) * 2) = value;
    }

    const MapWindow map = Map();
    std::unique_ptr<CellGrid<std::int16_t>> cells = std::make_unique<CellGrid<std::int16_t>>();
    std::unique_ptr<TxCornerGrids> corners = std::make_unique<TxCornerGrids>();
    LevelScaleTable levels;
    StationSlots stations;
    StudyColumns columns;
    StudyOptions options;
    bool MpActive = false;
    std::int16_t PopThreshold = 0;
    bool PopStale = true;
    bool PopStop = false;
    // Draft counts read the stored fields, so a call to this function fails the test. Tests of the
    // detailed count replace it with their own.
    CornerFieldFunction field = [](ArcSecondCoordinate, ArcSecondCoordinate, int, int) -> FieldResult {
        ADD_FAILURE() << "a Draft count computed a field";
        return {};
    };
    ScriptedInteraction ui;
};

TEST_F(PopulationCountTest, WritesTheHeaderRowsAndTheFinalEmptyLineInWindows1252) {
    // Slot 0 has the stronger of the two fields, so its station, frequency and level of 45.5 must
    // appear in the row.
    Stored(0, 50.5, 60.5, 45.5f);
    Stored(1, 50.5, 60.5, 44.0f);
    const std::string bytes = Base(map, {{.id = "083015", .name = " Cesar\xF2 ", .region = " SIC "}});
    const PopulationCount count = Count(bytes, 3);
    EXPECT_DOUBLE_EQ(count.total, 1000);
    EXPECT_EQ(count.rows, 1);
    EXPECT_TRUE(count.writeFile);
    // The row shows the conversions: the id loses its leading zero, the station name goes to
    // capitals, town and region are trimmed, and frequency and area get three decimals while the
    // field gets one. The town name stays in Windows-1252, as the byte F2 shows.
    EXPECT_EQ(count.csv,
              "IdTown;Freq. MHz;Station;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strength;;POP 00-09;POP 10-19;"
              "POP 20-29;POP 30-39;POP 40-49;POP 50-59;POP 60-69;POP 70-79;POP 80-89;POP 90-99;POP >100;"
              "ADM_Capital\r\n"
              "83015;98.500;MONTE SORO;Cesar\xF2;SIC;ME;1000;12.500;45.5;;10;11;12;13;14;15;16;17;18;19;20;0\r\n"
              "\r\n");
    // The tenth column has an empty title in a coverage study and gets one for interference, where
    // the rows carry a value in it.
    EXPECT_NE(PopulationHeader(MapContentKind::Interference).find(";Field Strength;Prot.Lack;POP 00-09;"), std::string::npos);
}

TEST_F(PopulationCountTest, EachStudyKindServesByItsClassRule) {
    struct Case {
        int kind;
        std::int16_t cls;
        bool served;
        const char* value;  // column 10
    };
    // L32 = 3 (quality), L34 = 6 dB (protection-ratio lack).
    const Case cases[] = {
        {3, 99, true, ""},
        {4, 6, true, "6.0"},        {4, 7, false, ""},   {4, -3, true, "0.0"},  {4, 1000, false, ""},
        {5, 0, true, "CI:OK"},      {5, 1, true, "CI:Fault-GI:OK"},           {5, 2, false, ""},
        {5, 3, false, ""},
        {6, 2, false, ""},          {6, 3, true, "3.0"}, {6, 5, true, "5.0"},   {6, 99, false, ""},
        {6, 0, false, ""},
        {0, 0, false, ""},          {1, 0, false, ""},   {2, 0, false, ""},     {7, 0, false, ""},
        {8, 0, false, ""},
    };
    // Only slot 1 gets a field, and it is above 40, so the class decides whether there is a row,
    // and the row must name CAMARO at 101.250.
    Stored(1, 50.5, 60.5, 50.0f);
    const std::string bytes = Base(map, {{.residents = "1234"}});
    for (const Case& c : cases) {
        Class(50.5, 60.5, c.cls);
        PopStale = true;
        const PopulationCount count = Count(bytes, c.kind);
        EXPECT_DOUBLE_EQ(count.total, c.served ? 1234 : 0) << c.kind << " class " << c.cls;
        const std::vector<std::string_view> lines = SplitCrLf(count.csv);
        // The pieces are the header, one row if served, the empty line and the empty piece after
        // the last CR LF: four with a row, three without. Ending the test here keeps lines[1] from
        // being taken for a row when there is none.
        ASSERT_EQ(lines.size(), c.served ? 4u : 3u) << c.kind << " class " << c.cls;
        EXPECT_EQ(SplitText(lines[0], ';')[9], PopulationStudyTitle(static_cast<MapContentKind>(c.kind)));
        if (c.served) {
            const std::vector<std::string> row = SplitText(lines[1], ';');
            ASSERT_EQ(row.size(), 22u);
            EXPECT_EQ(row[2], "CAMARO");
            EXPECT_EQ(row[1], "101.250");
            EXPECT_EQ(row[9], c.value) << c.kind << " class " << c.cls;
        }
    }
}

TEST_F(PopulationCountTest, DraftTakesTheStrongestStoredFieldAboveTheThreshold) {
    struct Case {
        float tx0, tx1;
        bool served;
        const char* station;
    };
    const Case cases[] = {
        {45, 45, true, "MONTE SORO"},  // a tie keeps the first
        {39, 41, true, "CAMARO"},
        {40, 39, false, ""},           // best must be above L25 = 40
        {0, -5, false, ""},            // no positive field: nothing serves, whatever the threshold
    };
    // The inner braces stand for one Town with its default values, so the base has a single
    // municipality at (50.5, 60.5), where the fields below are stored.
    const std::string bytes = Base(map, {{}});
    for (const Case& c : cases) {
        // Both slots are written for each case, so nothing is left over from the case before.
        Stored(0, 50.5, 60.5, c.tx0);
        Stored(1, 50.5, 60.5, c.tx1);
        const PopulationCount count = Count(bytes, 3);
        EXPECT_EQ(count.rows, c.served ? 1 : 0) << c.tx0 << " " << c.tx1;
        if (c.served) {
            EXPECT_NE(count.csv.find(std::string(";") + c.station + ";"), std::string::npos);
        }
    }
    // A disabled transmitter and an interferer never serve.
    Stored(0, 50.5, 60.5, 60);
    // The interferer is the stronger one, 70 against 60, so a count that let it compete would name
    // CAMARO.
    Stored(1, 50.5, 60.5, 70);
    columns.txInterf[1] = true;
    EXPECT_NE(Count(bytes, 3).csv.find(";MONTE SORO;"), std::string::npos);
    columns.txEnable[0] = false;
    EXPECT_EQ(Count(bytes, 3).rows, 0);

    // In multi-project mode PopThreshold replaces L25; with all fields at 0 still nothing serves.
    columns = StudyColumns{};
    columns.txEnable = {true, true};
    columns.txInterf = {};
    MpActive = true;
    // A field of 0 is above -10, so if the threshold alone decided, the municipality would be
    // served. The field must also be positive.
    PopThreshold = -10;
    Stored(0, 50.5, 60.5, 0);
    Stored(1, 50.5, 60.5, 0);
    EXPECT_EQ(Count(bytes, 3).rows, 0);
    // 5 is below 40 but above -10, so this row appears only because PopThreshold has taken the
    // place of the level table's limit.
    Stored(0, 50.5, 60.5, 5);
    EXPECT_EQ(Count(bytes, 3).rows, 1);
}

TEST_F(PopulationCountTest, OnlyMunicipalitiesWellInsideTheMapAreCounted) {
    // The whole map is covered by both transmitters, so the position alone decides which
    // municipalities are counted.
    for (int t = 0; t < 2; ++t)
        for (int row = 0; row < 200; row += 2)
            for (int col = 0; col < 200; col += 2) corners->TxCornerField.At(t, row, col) = 50;
    const std::string bytes = Base(map, {
                                            {.id = "1", .x = 0.5, .y = 0.5},      // counted
                                            {.id = "2", .x = 198.5, .y = 100},    // counted
                                            {.id = "3", .x = 199.5, .y = 100},    // outermost band
                                            {.id = "4", .x = 100, .y = 199.5},    // outermost band
                                            {.id = "5", .x = -0.5, .y = 100},     // off the map
                                        }) +
                              "6\tonly\tten\tfields\tx\tx\tx\tx\tShort\t1\r\n" +  // short: passed over
                              Line(map, {.id = "7"}) + "\r\n";
    const PopulationCount count = Count(bytes, 3);
    std::vector<std::string> ids;
    for (std::string_view line : SplitCrLf(count.csv)) ids.push_back(SplitText(line, ';')[0]);
    // Points with x and y above 0 and below 199 stay, so 198.5 is in and 199.5 is out although the
    // map has 200 cells. The two empty ids are the final empty line and the piece after its CR LF.
    EXPECT_EQ(ids, (std::vector<std::string>{"IdTown", "1", "2", "7", "", ""}));
}

TEST_F(PopulationCountTest, NothingIsCountedUnlessAskedAndStale) {
    Stored(0, 50.5, 60.5, 50);
    const std::string bytes = Base(map, {{}});
    const std::string headerOnly = PopulationHeader(MapContentKind::Coverage) + "\r\n\r\n";

    PopStale = false;  // already counted: no rows, nothing to write
    PopulationCount count = Count(bytes, 3);
    EXPECT_EQ(count.rows, 0);
    EXPECT_FALSE(count.writeFile);

    PopStale = true;  // not asked: nothing counted, nothing written, no progress
    // Drops what the count above may have reported, so the check below speaks for the next count
    // alone.
    ui.statusTexts.clear();
    count = Count(bytes, 3, false);
    EXPECT_EQ(count.rows, 0);
    EXPECT_FALSE(count.writeFile);
    EXPECT_TRUE(ui.statusTexts.empty());

    MpActive = true;  // multi-project mode writes the file even when not asked, with no rows
    count = Count(bytes, 3, false);
    EXPECT_TRUE(count.writeFile);
    EXPECT_EQ(count.csv, headerOnly);
    // A count that was not asked for leaves the study marked as still to be counted.
    EXPECT_TRUE(PopStale);
}

TEST_F(PopulationCountTest, ProgressEvery200LinesAndBeforeTheLastWhileAsked) {
    std::vector<Town> towns(449);
    const std::string bytes = Base(map, towns);  // 450 lines and the empty piece after the last CR LF
    Count(bytes, 3);
    // The percentage is cut, not rounded: 200 / 450 is 44.4, 400 / 450 is 88.9 and shown as 88,
    // and 449 / 450 is 99.8 and shown as 99. The empty last piece is not part of the 450.
    EXPECT_EQ(ui.statusTexts, (std::vector<std::string>{"Detailed Demographic Study: 44 %",
                                                        "Detailed Demographic Study: 88 %",
                                                        "Detailed Demographic Study: 99 %"}));
    ASSERT_EQ(ui.progress.size(), 3u);
    EXPECT_DOUBLE_EQ(ui.progress[0], 200.0 / 450);
    EXPECT_DOUBLE_EQ(ui.progress[2], 449.0 / 450);
    EXPECT_EQ(ui.yields, 3);

    ScriptedInteraction start;
    PopulationProgressStart(true, false, start);
    EXPECT_TRUE(start.statusTexts.empty());
    // The opening 0 % needs both flags; with the second one false, as above, nothing is shown.
    PopulationProgressStart(true, true, start);
    EXPECT_EQ(start.statusTexts, std::vector<std::string>{"Detailed Demographic Study: 0 %"});
    EXPECT_EQ(start.progress, std::vector<double>{0});
    EXPECT_EQ(start.yields, 1);
}

struct FieldCall {
    ArcSecondCoordinate lon, lat;
    int slot, useTerrain;
};

TEST_F(PopulationCountTest, DetailedComputesEachTransmitterInRangeAtTheMunicipality) {
    options.stPopResolutDetailed = true;
    // Slot 2 out of range, 3 an interferer, 4 disabled, 5 counted again after them.
    stations.TxLast = 5;
    columns.txEnable = {true, true, true, true, false, true};
    columns.txInterf[3] = true;
    for (int t = 2; t <= 5; ++t) {
        stations.Slot(t).TxLon = 15.5 * kS;
        stations.Slot(t).TxLat = 38.2 * kS;
    }
    stations.Slot(2).TxRadiusKm = 1;  // the municipality is some 2.7 km away
    Stored(0, 50.5, 60.5, 90);        // the stored fields are not looked at
    std::vector<FieldCall> calls;
    // The net level wanted for each slot. Slots 2 to 4 have 99, so if one of them were computed by
    // mistake it would win and show in the row.
    std::vector<float> netLevels = {41, 40.5f, 99, 99, 99, 30};
    field = [&](ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int useTerrain) {
        calls.push_back({lon, lat, slot, useTerrain});
        FieldResult r;
        // The count takes both losses off the field: for slot 0 that is 48 - 4 - 3 = 41, the 41.0
        // expected in the CSV. The added 7 equals the two losses together.
        r.E = netLevels[static_cast<std::size_t>(slot)] + 7;
        r.loss1 = 4;
        r.loss2 = 3;
        return r;
    };
    // 9.5 cells of 200 m from the centre on both axes is 1.9 km each way, about 2.7 km in a
    // straight line. That is beyond the 1 km radius of slot 2.
    const Town town{.x = 90.5, .y = 90.5};
    const PopulationCount count = Count(Base(map, {town}), 3);
    const ArcSecondPoint at = PixelToGeo(map, town.x, town.y);
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        // Slots are visited in ascending order, and one that is passed over does not end the loop:
        // 5 is still computed after 2, 3 and 4.
        EXPECT_EQ(calls[k].slot, std::vector<int>({0, 1, 5})[k]);
        EXPECT_EQ(calls[k].useTerrain, 1);
        EXPECT_NEAR(calls[k].lon, at.lon, 1e-3);
        EXPECT_NEAR(calls[k].lat, at.lat, 1e-3);
    }
    ASSERT_EQ(count.rows, 1);
    EXPECT_NE(count.csv.find(";MONTE SORO;"), std::string::npos);
    EXPECT_NE(count.csv.find(";41.0;"), std::string::npos);

    // Each level must exceed L25 on its own: 40 is not above it.
    netLevels = {40, 40, 99, 99, 99, 40};
    calls.clear();
    EXPECT_EQ(Count(Base(map, {town}), 3).rows, 0);
    EXPECT_EQ(calls.size(), 3u);
    // A detailed count that runs to its end leaves the option on; the stop test below shows the
    // case where it is switched off.
    EXPECT_TRUE(options.stPopResolutDetailed);
}

// The Stop button pressed while the count yields at its 200th line.
class StopAtFirstYield : public ScriptedInteraction {
public:
    explicit StopAtFirstYield(bool& stop) : stop_(stop) {}
    void Yield() override {
        // The base class counts the yield, so it has to run first: the comparison below then sees
        // 1 on the first yield.
        ScriptedInteraction::Yield();
        if (yields == 1) stop_ = true;
    }

private:
    // Refers to the very flag handed to the count, so the request is seen in the middle of the
    // run. The flag must outlive this object.
    bool& stop_;
};

TEST_F(PopulationCountTest, AStopRequestTurnsTheRestOfADetailedCountIntoDraft) {
    options.stPopResolutDetailed = true;
    int calls = 0;
    field = [&](ArcSecondCoordinate, ArcSecondCoordinate, int, int) {
        ++calls;
        FieldResult r;
        // Both transmitters compute to the same level, and a tie keeps the first, so a computed
        // row names slot 0 while a row from the stored fields names slot 1.
        r.E = 60;
        return r;
    };
    // 250 municipalities; the stored fields say only slot 1 serves, the computed ones say slot 0 does.
    std::vector<Town> towns(250);
    for (std::size_t i = 0; i < towns.size(); ++i) towns[i].id = std::to_string(i + 1);
    Stored(1, 50.5, 60.5, 55);
    StopAtFirstYield stopping(PopStop);
    const PopulationCount count =
        CountCoveredPopulation(Base(map, towns), Input(3), {PopStale, PopStop, options}, field, stopping);

    // Municipalities 1..198 were computed for both transmitters; the stop came at the yield of line
    // 200, so municipality 199 computes its first transmitter on the spot and the rest reads the study.
    EXPECT_EQ(calls, 198 * 2 + 1);
    EXPECT_TRUE(count.stopped);
    // The request is used up by the count, while the study stays marked for counting and the mixed
    // result is still written.
    EXPECT_FALSE(PopStop);
    EXPECT_TRUE(PopStale);
    EXPECT_FALSE(options.stPopResolutDetailed);
    EXPECT_TRUE(count.writeFile);
    EXPECT_EQ(count.rows, 250);
    const std::vector<std::string_view> lines = SplitCrLf(count.csv);
    EXPECT_NE(lines[198].find(";MONTE SORO;"), std::string::npos);  // computed
    EXPECT_NE(lines[199].find(";MONTE SORO;"), std::string::npos);  // its first transmitter still computed
    EXPECT_NE(lines[200].find(";CAMARO;"), std::string::npos);      // from here on the stored field
    EXPECT_NE(lines[200].find(";55.0;"), std::string::npos);
    EXPECT_NE(lines[250].find(";CAMARO;"), std::string::npos);
}

TEST_F(PopulationCountTest, AMissingBaseShowsTheMessageAndCountsNothing) {
    test::TempFolder folder;
    Stored(0, 50.5, 60.5, 50);
    const PopulationCount count = CountCoveredPopulationOfFile(folder.File("none.idd"), Input(3),
                                                               {PopStale, PopStop, options}, field, ui);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Unable to find Domographic dBase"});
    EXPECT_EQ(count.total, 0);
    EXPECT_FALSE(count.writeFile);
    // A count that found no base is not due for writing, so no file appears in the folder.
    EXPECT_EQ(WritePopulationFile(folder.Path(), count), PopulationFileOutcome::NotDue);
    EXPECT_FALSE(FileExists(folder.File("popol.csv")));

    const std::string path = folder.Write("base.idd", Base(map, {{.residents = "321"}}));
    // The failed attempt did not use up the stale mark: the same flags now count the 321
    // residents.
    EXPECT_DOUBLE_EQ(CountCoveredPopulationOfFile(path, Input(3), {PopStale, PopStop, options}, field, ui).total, 321);
}

// The same base with other line ends, a mark, no final line end, or a damaged line: each reads
// the good lines alike, and the damaged one is left out and named by the count's message.
TEST_F(PopulationCountTest, LineEndsAndDamagedLinesOfTheBase) {
    Stored(0, 50.5, 60.5, 50);
    // A second covered point, so the municipalities of 300 and 20 residents are both served. Their
    // total of 320 shows that neither was lost.
    Stored(0, 80.5, 90.5, 50);
    const std::string good = Base(map, {{.id = "1", .residents = "300"}, {.id = "2", .residents = "20", .x = 80.5, .y = 90.5}});
    const std::string damagedLine = Line(map, {.id = "9", .residents = "5x0"});
    struct Case {
        const char* name;
        std::string bytes;
        double total;
        std::string message;
    } cases[] = {
        {"CR LF", good, 320, ""},
        {"LF", test::WithLineEnds(good, "\n"), 320, ""},
        {"CR", test::WithLineEnds(good, "\r"), 320, ""},
        {"a byte-order mark", "\xEF\xBB\xBF" + good, 320, ""},
        {"no final line end", good.substr(0, good.size() - 2), 320, ""},
        {"a damaged line", Base(map, {{.id = "1", .residents = "300"}}) + damagedLine + "\r\n" +
                               Line(map, {.id = "2", .residents = "20", .x = 80.5, .y = 90.5}) + "\r\n",
         320, "line 3"},
        {"a short line", Base(map, {{.id = "1", .residents = "300"}}) + "7\tshort\r\n" +
                             Line(map, {.id = "2", .residents = "20", .x = 80.5, .y = 90.5}) + "\r\n",
         320, "line 3"},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write("base.idd", c.bytes);
        ScriptedInteraction told;
        const PopulationCount count =
            CountCoveredPopulationOfFile(path, Input(3), {PopStale, PopStop, options}, field, told);
        EXPECT_DOUBLE_EQ(count.total, c.total);
        EXPECT_EQ(count.rows, 2);
        if (c.message.empty()) {
            EXPECT_TRUE(told.Messages().empty());
            continue;
        }
        // One message, naming the file and the first damaged line.
        ASSERT_EQ(told.Messages().size(), 1u);
        EXPECT_NE(told.Messages()[0].find("base.idd"), std::string::npos) << told.Messages()[0];
        EXPECT_NE(told.Messages()[0].find(c.message), std::string::npos) << told.Messages()[0];
    }

    // Not asked, the count tells nothing; a base of no municipality is refused, counting nothing.
    ScriptedInteraction quiet;
    // Index 5 is the damaged-line case above, so inserting or moving a case means changing this
    // index.
    const std::string damaged = folder.Write("damaged.idd", cases[5].bytes);
    CountCoveredPopulationOfFile(damaged, Input(3, false), {PopStale, PopStop, options}, field, quiet);
    EXPECT_TRUE(quiet.Messages().empty());
    ScriptedInteraction refused;
    const std::string titleOnly = folder.Write("title.idd", std::string(kTitleLine) + "\r\n");
    const PopulationCount none =
        CountCoveredPopulationOfFile(titleOnly, Input(3), {PopStale, PopStop, options}, field, refused);
    EXPECT_EQ(none.rows, 0);
    EXPECT_FALSE(none.writeFile);
    ASSERT_EQ(refused.Messages().size(), 1u);
    EXPECT_NE(refused.Messages()[0].find("title.idd"), std::string::npos);
}

// Counts one after another, as a multi-project run makes one a station: each counts the base its
// file holds at that moment and names the file it read, whatever the count before it read.
TEST_F(PopulationCountTest, EachCountReadsTheBaseItsFileHoldsThen) {
    Stored(0, 50.5, 60.5, 50);
    Stored(0, 80.5, 90.5, 50);
    const std::string one = Base(map, {{.id = "1", .residents = "300"}});
    const std::string two = Base(map, {{.id = "1", .residents = "300"}, {.id = "2", .residents = "20", .x = 80.5, .y = 90.5}});
    const std::string damaged = two + Line(map, {.id = "9", .residents = "5x0"}) + "\r\n";
    test::TempFolder folder;
    // The entries refer to the strings above instead of copying them. Their order matters: the
    // base grows, shrinks back and is then damaged, and the same damaged bytes come under a second
    // name, so a result or file name kept from an earlier count would show.
    const struct {
        const char* file;
        const std::string& bytes;
        double total;
        const char* named;  // the file the damaged-lines message names, if any
    } counts[] = {
        {"base.idd", one, 300, nullptr},     {"base.idd", two, 320, nullptr},   {"base.idd", one, 300, nullptr},
        {"base.idd", damaged, 320, "base.idd"}, {"other.idd", damaged, 320, "other.idd"}, {"base.idd", two, 320, nullptr},
    };
    for (std::size_t k = 0; k < std::size(counts); ++k) {
        SCOPED_TRACE("count " + std::to_string(k));
        const std::string path = folder.Write(counts[k].file, counts[k].bytes);
        ScriptedInteraction told;
        // Set again each time, so that no entry depends on the mark the count before it left.
        PopStale = true;
        const PopulationCount count =
            CountCoveredPopulationOfFile(path, Input(3), {PopStale, PopStop, options}, field, told);
        EXPECT_DOUBLE_EQ(count.total, counts[k].total);
        if (!counts[k].named) {
            EXPECT_TRUE(told.Messages().empty());
            continue;
        }
        ASSERT_EQ(told.Messages().size(), 1u);
        EXPECT_NE(told.Messages()[0].find(counts[k].named), std::string::npos) << told.Messages()[0];
    }
}

// The count on the shipped base gives the figure it gave before the base went through the table
// reader: every municipality of the sample well inside a map round Messina, served.
TEST_F(PopulationCountTest, TheShippedBaseCountsEveryTownOnTheMap) {
    const std::optional<std::string> bytes = ReadFileBytes(std::string(NEBW_BUILT_APP_DIR) + "/istat16.idd");
    // The table is looked for in the built program folder; without it the test is skipped rather
    // than failed.
    if (!bytes) GTEST_SKIP() << "no sample demographic table in the built program folder";
    // Slot 0 alone covers the whole map, at 50 against a limit of 40, so each town well inside
    // counts as served.
    for (int row = 0; row < 200; row += 2)
        for (int col = 0; col < 200; col += 2) corners->TxCornerField.At(0, row, col) = 50;
    const PopulationCount count = Count(*bytes, 3);
    EXPECT_TRUE(ui.Messages().empty());
    // The towns of the sample whose point falls well inside the map, summed line by line here.
    double expected = 0;
    int rows = 0;
    for (std::string_view line : SplitCrLf(*bytes)) {
        const std::vector<std::string> f = SplitText(line, '\t');
        // Passes over the title and lines with fewer than 24 columns, among them the empty piece
        // at the end, before the columns are read by index.
        if (f.size() < 24 || f[0] == "IdTown") continue;
        const GridPoint at = GeoToPixel(map, std::stod(f[22]) * kS, std::stod(f[23]) * kS);
        // The same bounds as the count uses: the outermost band from 199 on is left out. Written
        // as a negated test, it also drops a position that is not a number.
        if (!(0 < at.x && at.x < 199 && 0 < at.y && at.y < 199)) continue;
        expected += std::stod(f[20]);
        ++rows;
    }
    // Without this, a sample with no town on the map would compare zero with zero and prove
    // nothing.
    ASSERT_GT(rows, 0);
    EXPECT_EQ(count.rows, rows);
    EXPECT_DOUBLE_EQ(count.total, expected);
}

TEST(PopulationFile, ReplacedWholeUnlessInUse) {
    test::TempFolder folder;
    PopulationCount count;
    count.csv = "IdTown;x\r\n\r\n";
    count.writeFile = true;
    EXPECT_EQ(WritePopulationFile(folder.Path(), count), PopulationFileOutcome::Written);
    // Reading gives an optional, which is unequal to the text if the file is missing, so this
    // checks existence and contents at once.
    EXPECT_EQ(ReadFileBytes(folder.File("popol.csv")), count.csv);

    // An office suite holds it open: the old file stays, no temporary file is left.
    folder.Write(".~lock.popol.csv#", "lock");
    PopulationCount newer = count;
    newer.csv = "newer\r\n\r\n";
    EXPECT_EQ(WritePopulationFile(folder.Path(), newer), PopulationFileOutcome::InUse);
    EXPECT_EQ(ReadFileBytes(folder.File("popol.csv")), count.csv);
    EXPECT_FALSE(FileExists(folder.File("popol.csv.~tmp")));

    // A folder that does not exist is reported as a failure, which is kept apart from a file in
    // use.
    EXPECT_EQ(WritePopulationFile(folder.File("no-such-folder"), newer), PopulationFileOutcome::Failed);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
