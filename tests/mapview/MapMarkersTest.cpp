#include "mapview/MapMarkers.h"

#include "core/Coordinates.h"
#include "core/MapWindow.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "stations/SiteFile.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

// A 200-cell map of 40 km centred on 15.5 E, 38.2 N.
MapWindow Map() {
    MapWindow map;
    SetMapWindowGeometry(map, 15.5 * kS, 38.2 * kS, 200000, 200);
    return map;
}

std::string SiteLine(const std::string& name, double lonDeg, double latDeg, const char* tail = "\t100.0\t255") {
    return name + "\t" + FormatCoord(lonDeg * kS, 0) + "\t" + FormatCoord(latDeg * kS, 1) + tail;
}

// A site file's text (UTF-8) read as the program reads the file.
TableRead Sites(const std::string& text) { return ReadTableBytes(Utf8ToCp1252(text), SiteFileLayout(), "site.sit"); }

TEST(SiteMarkers, TheTwentyCellMarginIsExclusiveOnEverySide) {
    struct Case {
        double x, y;
        bool wanted;
    };
    const Case cases[] = {
        {-20, 100, false}, {-19.9, 100, true}, {220, 100, false}, {219.9, 100, true},
        {100, -20, false}, {100, -19.9, true}, {100, 220, false}, {100, 219.9, true},
        {0, 0, true},      {200, 200, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SiteMarkerWanted({c.x, c.y}, 200), c.wanted) << c.x << "," << c.y;
}

TEST(SiteMarkers, FollowTheFileOrderAndPairEachMarkerWithItsTrimmedName) {
    const MapWindow map = Map();
    const std::string text =
        SiteLine("  MONTE SORO  ", 15.5, 38.2) + "\r\n" +
        SiteLine("FAR AWAY", 17.9, 39.9) + "\r\n" +                          // well off the map
        "\r\n" +                                                             // empty: skipped
        SiteLine("BLANK ELEVATION", 15.45, 38.18, "\t\t") + "\r\n" +         // blank number fields: a marker
        SiteLine("ANTENNA PARK OF THE NORTH", 15.52, 38.21) + "\r\n" +
        SiteLine("ANTENNA PARK OF THE SOUTH", 15.48, 38.19);                 // same first 20 characters, unended
    const TableRead read = Sites(text);
    EXPECT_EQ(read.DamagedMessage(), "");
    const std::vector<SiteMarker> markers = SiteMarkersOf(read, map);
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0].name, "MONTE SORO");
    EXPECT_EQ(markers[1].name, "BLANK ELEVATION");
    EXPECT_EQ(markers[2].name, "ANTENNA PARK OF THE");  // 20 characters, then trimmed
    EXPECT_EQ(markers[3].name, "ANTENNA PARK OF THE");
    const GridPoint centre = GeoToPixel(map, 15.5 * kS, 38.2 * kS);
    EXPECT_NEAR(markers[0].x, centre.x, 1e-9);
    EXPECT_NEAR(markers[0].y, centre.y, 1e-9);
    EXPECT_NEAR(markers[0].x, 100, 0.01);
}

TEST(SiteMarkers, CountCharactersNotBytesAndReadTheFileOnlyWhenTheLayerIsOn) {
    test::TempFolder dir;
    const MapWindow map = Map();
    const std::string path = dir.File("site.sit");
    // "È" is one Windows-1252 byte but two bytes in memory: the cut still keeps 20 characters.
    WriteTextLines(path, {SiteLine("ÈÈÈÈÈÈÈÈÈÈÈÈÈÈÈÈÈÈÈÈÈÈ", 15.5, 38.2)});
    EXPECT_TRUE(SiteMarkersOfFile(path, false, map).empty());
    EXPECT_TRUE(SiteMarkersOfFile(dir.File("missing.sit"), true, map).empty());
    const std::vector<SiteMarker> markers = SiteMarkersOfFile(path, true, map);
    ASSERT_EQ(markers.size(), 1u);
    std::string twenty;
    for (int k = 0; k < 20; ++k) twenty += "È";
    EXPECT_EQ(markers[0].name, twenty);
}

// A line the site file's layout refuses gets no marker (an unreadable coordinate once read as 0
// and placed the site there); the lines left out are said, naming the file and the first of them.
TEST(SiteMarkers, DamagedLinesGetNoMarkerAndAreNamed) {
    const MapWindow map = Map();
    struct Case {
        const char* what;
        std::string line;  // the second of three lines
    };
    const Case cases[] = {
        {"a longitude that is no coordinate", "BAD\tnowhere\tN 38°12'00.0''\t1\t1"},
        {"letters in the latitude", "BAD\tE 15°30'00.0''\tN 38x°12'00.0''\t1\t1"},
        {"three fields", "BAD\tE 15°30'00.0''\tN 38°12'00.0''"},
        {"four fields, the colour missing", SiteLine("BAD", 15.45, 38.18, "\t740.0")},
        {"letters in the elevation", SiteLine("BAD", 15.45, 38.18, "\t7x0.0\t255")},
    };
    for (const Case& c : cases) {
        test::TempFolder dir;
        const std::string path = dir.File("site.sit");
        WriteTextLines(path, {SiteLine("MONTE SORO", 15.5, 38.2), c.line, SiteLine("PEAK", 15.45, 38.25)});
        std::string message;
        const std::vector<SiteMarker> markers = SiteMarkersOfFile(path, true, map, &message);
        ASSERT_EQ(markers.size(), 2u) << c.what;
        EXPECT_EQ(markers[0].name, "MONTE SORO") << c.what;
        EXPECT_EQ(markers[1].name, "PEAK") << c.what;
        EXPECT_EQ(message, "site.sit: 1 damaged line left out (the first is line 2).") << c.what;
    }
    // A file with no site, or a folder of its name, gives no marker and says why.
    test::TempFolder dir;
    std::string message;
    dir.Write("empty.sit", "");
    EXPECT_TRUE(SiteMarkersOfFile(dir.File("empty.sit"), true, map, &message).empty());
    EXPECT_EQ(message, "File not correct...\nempty.sit");
    std::filesystem::create_directories(dir.File("folder.sit"));
    EXPECT_TRUE(SiteMarkersOfFile(dir.File("folder.sit"), true, map, &message).empty());
    EXPECT_NE(message.find("folder.sit"), std::string::npos) << message;
}

TEST(TxLabels, PlaceEnabledSlotsOnTheMapAndMarkTheOthers) {
    const MapWindow map = Map();
    StationSlots stations;
    StudyColumns columns;
    const ArcSecondPoint west = PixelToGeo(map, 0, 100);
    const ArcSecondPoint east = PixelToGeo(map, 200, 100);
    struct Slot {
        double lon, lat;
        bool enable, interf;
    };
    const Slot slots[] = {
        {15.5 * kS, 38.2 * kS, true, false},   // centre: red label
        {west.lon, west.lat, true, true},      // on the west edge: inside, blue label
        {east.lon, east.lat, true, false},     // on the east edge: inside
        {17.0 * kS, 38.2 * kS, false, false},  // outside, disabled: "X", no label
        {15.5 * kS, 38.2 * kS, false, false},  // inside, disabled: no label, no "X"
        {15.5 * kS, 36.0 * kS, true, false},   // outside, enabled: "X", no label
    };
    stations.TxLast = 5;
    for (int i = 0; i < 6; ++i) {
        stations.Slot(i).TxLon = slots[i].lon;
        stations.Slot(i).TxLat = slots[i].lat;
        columns.txEnable[static_cast<std::size_t>(i)] = slots[i].enable;
        columns.txInterf[static_cast<std::size_t>(i)] = slots[i].interf;
        columns.txOutMap[static_cast<std::size_t>(i)] = i == 0;  // a stale mark is cleared
    }
    columns.txOutMap[7] = true;  // above TxLast: untouched
    const std::vector<TxLabelPlace> places = PlaceTxLabels(stations, columns, map, 4.0);
    ASSERT_EQ(places.size(), 6u);
    const bool inside[] = {true, true, true, false, true, false};
    const bool shown[] = {true, true, true, false, false, false};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(places[i].inside, inside[i]) << i;
        EXPECT_EQ(places[i].shown, shown[i]) << i;
        EXPECT_EQ(columns.txOutMap[i], !inside[i]) << i;
    }
    EXPECT_TRUE(places[1].interferer);
    EXPECT_FALSE(places[0].interferer);
    const GridPoint centre = GeoToPixel(map, 15.5 * kS, 38.2 * kS);
    EXPECT_DOUBLE_EQ(places[0].px, centre.x * 4);
    EXPECT_DOUBLE_EQ(places[0].py, (200 - centre.y) * 4);
    EXPECT_NEAR(places[1].px, 0, 1e-6);
    EXPECT_TRUE(columns.txOutMap[7]);
}

// The record the printed page reads: every marker's place follows from the model records, the
// polygon's geography and the map window, whatever the window last drew.
TEST(ShownMarkers, ComeFromTheRecordsThePolygonAndTheMapWindowAlone) {
    const MapWindow map = Map();
    const double c = 2.5;
    const auto pixel = [&](double lonDeg, double latDeg) {
        const GridPoint g = GeoToPixel(map, lonDeg * kS, latDeg * kS);
        return std::pair{g.x * c, (200 - g.y) * c};
    };
    MapMarkerRecords records;
    records.sites = SiteMarkersOf(Sites(SiteLine("PEAK", 15.45, 38.25) + "\r\n"), map);
    ASSERT_EQ(records.sites.size(), 1u);
    TownLabel town;
    town.caption = "MESSINA";
    town.px = 123.5;
    town.py = 77.25;
    town.printFontSize = 9;
    records.printedTowns = {town};
    records.points[3] = {true, 40, 150};  // cells from the west and from the top
    StationSlots stations;
    StudyColumns columns;
    stations.TxLast = 1;
    stations.Slot(0).TxLon = 15.52 * kS;
    stations.Slot(0).TxLat = 38.18 * kS;
    stations.Slot(1).TxLon = 15.48 * kS;
    stations.Slot(1).TxLat = 38.21 * kS;
    columns.txEnable[0] = true;  // slot 1 takes no part: placed but not shown
    records.transmitters = PlaceTxLabels(stations, columns, map, c);

    StudyPolygon polygon;
    polygon.PolygonCount = 3;
    polygon.PolygonOn = true;
    const double corners[3][2] = {{15.45, 38.15}, {15.55, 38.15}, {15.5, 38.25}};
    for (std::size_t i = 0; i < 3; ++i) {
        polygon.StudyPolygonLon[i] = corners[i][0] * kS;
        polygon.StudyPolygonLat[i] = corners[i][1] * kS;
        polygon.StudyPolygonX[i] = 999;  // drawn for another window: not what this one shows
    }

    MainViewShown shown;
    shown.points.resize(40);  // a record filled before is replaced, not added to
    FillShownMarkers(shown, records, polygon, map, c);
    const auto expectAt = [](const ShownMarker& m, std::pair<double, double> at, const char* what) {
        EXPECT_NEAR(m.x, at.first, 1e-9) << what;
        EXPECT_NEAR(m.y, at.second, 1e-9) << what;
    };
    ASSERT_EQ(shown.sites.size(), 1u);
    expectAt(shown.sites[0], pixel(15.45, 38.25), "site");
    EXPECT_TRUE(shown.sites[0].visible);
    ASSERT_EQ(shown.towns.size(), 1u);
    expectAt(shown.towns[0], {123.5, 77.25}, "town");
    EXPECT_EQ(shown.towns[0].text, "MESSINA");
    EXPECT_EQ(shown.towns[0].pointSize, 9);
    ASSERT_EQ(shown.points.size(), 20u);
    for (std::size_t k = 0; k < 20; ++k) EXPECT_EQ(shown.points[k].visible, k == 3) << k;
    expectAt(shown.points[3], {40 * c, 150 * c}, "point 4");
    EXPECT_EQ(shown.points[3].text, "4");
    ASSERT_EQ(shown.transmitters.size(), 2u);
    expectAt(shown.transmitters[0], pixel(15.52, 38.18), "transmitter 1");
    EXPECT_TRUE(shown.transmitters[0].visible);
    EXPECT_FALSE(shown.transmitters[1].visible);
    ASSERT_EQ(shown.corners.size(), 3u);
    ASSERT_EQ(shown.edges.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto at = pixel(corners[i][0], corners[i][1]);
        expectAt(shown.corners[i], at, "corner");
        EXPECT_EQ(shown.corners[i].text, std::to_string(i + 1));
        const auto next = pixel(corners[(i + 1) % 3][0], corners[(i + 1) % 3][1]);
        EXPECT_NEAR(shown.edges[i].x1, at.first, 1e-9);
        EXPECT_NEAR(shown.edges[i].y2, next.second, 1e-9);
    }
    EXPECT_EQ(polygon.StudyPolygonX[0], 999);  // the model's polygon is only read

    // A hidden polygon leaves no corners or edges on the record.
    polygon.PolygonOn = false;
    FillShownMarkers(shown, records, polygon, map, c);
    EXPECT_TRUE(shown.corners.empty());
    EXPECT_TRUE(shown.edges.empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
