/*
 * Tests the drawing of geodata over a map: graticule, line layers, cities, national border and
 * coast, read from one-degree tile files. A Scene holds the map, the painter's input and a
 * temporary folder for the tiles; its Draw runs DrawGeoDetail on a canvas that turns each call
 * into text, and the tests compare that text, its count or its order. Expected segments go through
 * GeoPixelOf themselves, so the drawing tests settle which records are drawn and when, while
 * separate tests at the end pin the pixel conversion, the layer table, the file names and the
 * record parsers.
 */
#include "mapview/GeoLayers.h"

#include "core/ScriptedInteraction.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// 200 cells of 4 pixels make a picture 800 pixels square, which is why the map's centre is
// expected near pixel 400 in both directions.
constexpr double kCell = 4.0;
constexpr int kGrid = 200;
constexpr std::int32_t kGrey = kGraticuleColour;

// What the painter handed to the canvas, as text; the graticule (before the second yield) apart.
struct Recording {
    std::vector<std::string> graticule;
    std::vector<std::string> tiles;  // "pen w colour solid|dotted", "seg x1 y1 x2 y2", "city NAME size colour"
    // Filled by the canvas only. In a print run it stays empty and the labels arrive in
    // printLabels, which is what DrawGeoDetail returns.
    std::vector<GeoCityLabel> cities;
    std::vector<GeoCityLabel> printLabels;
    std::vector<std::string> messages;
    int yields = 0;

    int Count(const std::string& event) const {
        return static_cast<int>(std::count(tiles.begin(), tiles.end(), event));
    }
    bool Has(const std::string& event) const { return Count(event) > 0; }
    // Counts by the "seg " prefix, so a case can prove that no further segment was drawn, wherever
    // it might lie; Has alone would miss an unexpected extra one.
    int Segments() const {
        return static_cast<int>(
            std::count_if(tiles.begin(), tiles.end(), [](const std::string& e) { return e.rfind("seg ", 0) == 0; }));
    }
    // Index of an event in the tile part, -1 when absent.
    int Where(const std::string& event) const {
        const auto it = std::find(tiles.begin(), tiles.end(), event);
        return it == tiles.end() ? -1 : static_cast<int>(it - tiles.begin());
    }
    std::vector<std::string> CityNames() const {
        std::vector<std::string> names;
        for (const GeoCityLabel& c : cities) names.push_back(c.caption);
        return names;
    }
};

// Writes every canvas call into a Recording. It keeps references to the recording and the
// interaction, so both must outlive it, and the interaction must be the one handed to
// DrawGeoDetail, since its yield count decides where an event is filed.
class RecordingCanvas : public GeoCanvas {
public:
    RecordingCanvas(Recording& rec, const ScriptedInteraction& ui) : rec_(rec), ui_(ui) {}
    void Pen(int width, std::int32_t colour, bool dotted) override {
        Add("pen " + std::to_string(width) + " " + std::to_string(colour) + (dotted ? " dotted" : " solid"));
    }
    void Segment(int x1, int y1, int x2, int y2) override {
        Add("seg " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
            std::to_string(y2));
    }
    void City(const GeoCityLabel& label) override {
        rec_.cities.push_back(label);
        Add("city " + label.caption + " " + std::to_string(label.pointSize) + " " + std::to_string(label.colour));
    }

private:
    // The count is read at the moment of the call: events at 0 or 1 yields are graticule, events
    // from the second yield on belong to the squares. A painter that yielded elsewhere would shift
    // events between the two lists and upset the tests that compare a whole list.
    void Add(const std::string& e) { (ui_.yields < 2 ? rec_.graticule : rec_.tiles).push_back(e); }
    Recording& rec_;
    const ScriptedInteraction& ui_;
};

// The expected text of a solid pen, in the exact format the canvas writes; the two must change
// together. Dotted pens occur only in the graticule, whose test spells them out.
std::string Pen(int width, std::int32_t colour) { return "pen " + std::to_string(width) + " " + std::to_string(colour) + " solid"; }

// A 1:200,000 map round 9.5 E, 45.5 N (squares 8 and 9 of row 45) over a fresh program folder.
struct Scene {
    test::TempFolder app;
    MapWindow map;
    GeoLayersInput in;

    Scene() {
        map.MapCentreLon = 9.5 * 3600;
        map.MapCentreLat = 45.5 * 3600;
        SetMapWindowGeometry(map, map.MapCentreLon, map.MapCentreLat, 200000, kGrid);
        // The input points at this scene's own map, so a setup that alters the map afterwards
        // reaches the painter. A copied Scene would still point at the map of the one it was
        // copied from; the tests hand scenes on by reference.
        in.map = &map;
        in.MapCellPixels = kCell;
        // A level other than 0 leaves the choice between .cty2 and .cty to the map scale. Towns of
        // the country set on the next line are not drawn, so the cases that want a city to appear
        // file it under another country, mostly CH.
        in.TownDensityLevel = 4;
        in.DbTownCountry = "IT";
        in.geoDetail = DefaultGeoDetailSettings();
        in.AppPath = app.Path();
    }
    // Ends each record with CR LF, so the readers must cope with the carriage return left on a
    // line that is split at the line feed.
    void Tile(const std::string& name, const std::vector<std::string>& lines) const {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        app.Write("geo/" + name, text);
    }
    // The canvas event of a segment given in degrees.
    std::string Seg(double lon1, double lat1, double lon2, double lat2) const {
        // Degrees become the arc seconds that the map works in. A point without a pixel fails the
        // test here, instead of yielding "seg 0 0 ..." that could match by chance.
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        EXPECT_TRUE(GeoPixelOf(map, kCell, lon1 * 3600, lat1 * 3600, x1, y1));
        EXPECT_TRUE(GeoPixelOf(map, kCell, lon2 * 3600, lat2 * 3600, x2, y2));
        return "seg " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
               std::to_string(y2);
    }
    // Longitude (degrees, 17 digits) of the map column gx on the middle row.
    std::string LonAtColumn(double gx) const {
        char buf[40];
        // Seventeen significant digits carry a double through text unchanged, so the city record
        // lands on the wanted column and not merely near it.
        std::snprintf(buf, sizeof buf, "%.17g", PixelToGeo(map, gx, kGrid / 2).lon / 3600);
        return buf;
    }
    std::string LatMiddle() const {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", PixelToGeo(map, kGrid / 2, kGrid / 2).lat / 3600);
        return buf;
    }
    // Leaves the scene as it is and starts with a new recording and a new interaction, so drawing
    // the same scene twice shows whether the painter carries anything over from one call to the
    // next.
    Recording Draw() const {
        Recording rec;
        ScriptedInteraction ui;
        RecordingCanvas canvas(rec, ui);
        rec.printLabels = DrawGeoDetail(in, canvas, ui);
        rec.messages = ui.Messages();
        rec.yields = ui.yields;
        return rec;
    }
};

const char* const kSegment = "9.5\t45.5\t9.6\t45.6";

// The edge cases of the geodata layers, each on its own scene.
TEST(DrawGeoDetail, EdgeCases) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> setup;
        std::function<void(const Scene&, const Recording&)> check;
    };
    const Case cases[] = {
        {"west edge 9.2, east edge 10.4: squares 8, 9 and 10 of the south edge's row only",
         [](Scene& s) {
             s.in.MapShowRoads = true;
             for (int lon = 7; lon <= 11; ++lon) {
                 const std::string l = std::to_string(lon) + ".5\t45.5\t" + std::to_string(lon) + ".6\t45.6";
                 // Pads the longitude to three digits: 7 gives E007N45.srt and 10 gives
                 // E010N45.srt. Squares 7 and 11, like rows 44 and 46 below, are there only to be
                 // left unread.
                 s.Tile("E0" + std::string(lon < 10 ? "0" : "") + std::to_string(lon) + "N45.srt", {l});
             }
             s.Tile("E009N44.srt", {"9.5\t44.5\t9.6\t44.6"});
             s.Tile("E009N46.srt", {"9.5\t46.5\t9.6\t46.6"});
             // Only the edges move; the geometry is not computed anew. Seg converts with this same
             // altered map, so expected and drawn segments still agree.
             s.map.MapWest = 9.2 * 3600;
             s.map.MapEast = 10.4 * 3600;
             s.map.MapSouth = 45.1 * 3600;
             s.map.MapNorth = 45.9 * 3600;
         },
         [](const Scene& s, const Recording& r) {
             // The west edge 9.2 lies in square 9 and the range begins one square further west, at
             // 8; the east edge 10.4 ends it at 10. Both 45.1 and 45.9 lie in row 45. Three
             // squares with one road each give the three segments.
             EXPECT_EQ(GeoTileRange(s.map), (TileRange{8, 45, 10, 45}));
             EXPECT_EQ(r.Segments(), 3);
             EXPECT_FALSE(r.Has(s.Seg(7.5, 45.5, 7.6, 45.6)));
             EXPECT_TRUE(r.Has(s.Seg(8.5, 45.5, 8.6, 45.6)));
             EXPECT_TRUE(r.Has(s.Seg(9.5, 45.5, 9.6, 45.6)));
             EXPECT_TRUE(r.Has(s.Seg(10.5, 45.5, 10.6, 45.6)));
             EXPECT_FALSE(r.Has(s.Seg(11.5, 45.5, 11.6, 45.6)));
         }},
        {"a square east of 180 is read under its longitude minus 360",
         [](Scene& s) {
             s.in.MapShowRoads = true;
             s.Tile("W179N45.srt", {"-178.5\t45.5\t-178.4\t45.6"});
             // A decoy under the name that the unreduced longitude 181 would give. If it were
             // read, its segment would be drawn too and the count of one would fail.
             s.Tile("E181N45.srt", {"9.5\t45.5\t9.6\t45.6"});
             s.map.MapWest = 180.6 * 3600;
             s.map.MapEast = 181.4 * 3600;
         },
         [](const Scene& s, const Recording& r) {
             EXPECT_EQ(GeoTileLongitude(181), -179);
             EXPECT_EQ(GeoTileLongitude(180), 180);
             EXPECT_EQ(r.Segments(), 1);
             EXPECT_TRUE(r.Has(s.Seg(-178.5, 45.5, -178.4, 45.6)));
         }},
        {"municipal boundaries at 1:199,999 without the switch",
         [](Scene& s) {
             // The scale is set directly and is the only thing that turns this layer on: below
             // 200,000 it shows by itself, from 200,000 on it needs MapShowTownBounds, as the next
             // two cases show.
             s.map.MapScale = 199999;
             s.Tile("E009N45.ad4", {kSegment});
         },
         [](const Scene&, const Recording& r) { EXPECT_EQ(r.Segments(), 1); }},
        {"no municipal boundaries at 1:200,000 without the switch",
         [](Scene& s) {
             s.map.MapScale = 200000;
             s.Tile("E009N45.ad4", {kSegment});
         },
         [](const Scene&, const Recording& r) { EXPECT_EQ(r.Segments(), 0); }},
        {"municipal boundaries at 1:200,000 with MapShowTownBounds",
         [](Scene& s) {
             s.map.MapScale = 200000;
             s.in.MapShowTownBounds = true;
             s.Tile("E009N45.ad4", {kSegment});
         },
         [](const Scene&, const Recording& r) { EXPECT_EQ(r.Segments(), 1); }},
        {"cities of .cty2 at 1:200,000",
         [](Scene& s) {
             s.map.MapScale = 200000;
             // Both city files exist and hold different names, so the name drawn tells which file
             // was read. At 200,000 the fuller file still counts; the next case moves one step
             // past the limit.
             s.Tile("E009N45.cty2", {"Every\tCH\t9.5\t45.5"});
             s.Tile("E009N45.cty", {"Main\tCH\t9.5\t45.5"});
         },
         [](const Scene&, const Recording& r) { EXPECT_EQ(r.CityNames(), std::vector<std::string>{"EVERY"}); }},
        {"cities of .cty at 1:200,001",
         [](Scene& s) {
             s.map.MapScale = 200001;
             s.Tile("E009N45.cty2", {"Every\tCH\t9.5\t45.5"});
             s.Tile("E009N45.cty", {"Main\tCH\t9.5\t45.5"});
         },
         [](const Scene&, const Recording& r) { EXPECT_EQ(r.CityNames(), std::vector<std::string>{"MAIN"}); }},
        {"cities of .cty2 at 1:200,001 with every town asked for",
         [](Scene& s) {
             s.map.MapScale = 200001;
             s.in.TownDensityLevel = 0;
             s.Tile("E009N45.cty2", {"Every\tCH\t9.5\t45.5"});
             s.Tile("E009N45.cty", {"Main\tCH\t9.5\t45.5"});
         },
         [](const Scene&, const Recording& r) { EXPECT_EQ(r.CityNames(), std::vector<std::string>{"EVERY"}); }},
        {".cpr drawn in the municipal style when .ad4 is missing, .crg likewise for .ad3",
         [](Scene& s) {
             s.map.MapScale = 100000;
             s.in.MapShowProvBounds = true;
             s.in.geoDetail.geocol[kGeoAdminBorder1] = 4242;
             // The pen is one pixel wider than the size position: 2 gives width 3, and 3 below
             // gives width 4. The odd colours prove that a fallback file takes the style of the
             // layer it stands in for.
             s.in.geoDetail.SizePosition[kGeoAdminBorder1] = 2;
             s.in.geoDetail.geocol[kGeoAdminBorder2] = 777;
             s.in.geoDetail.SizePosition[kGeoAdminBorder2] = 3;
             s.Tile("E009N45.cpr", {kSegment});
             s.Tile("E009N45.crg", {"9.5\t45.5\t9.7\t45.7"});
             s.Tile("E009N45.ad2", {"9.5\t45.5\t9.8\t45.8"});  // layer 5 off
         },
         [](const Scene& s, const Recording& r) {
             // The whole list is compared, so this also shows that the .ad2 file of the
             // switched-off layer leaves no trace, not even a pen, and that the squares end with a
             // black pen of width 1.
             EXPECT_EQ(r.tiles, (std::vector<std::string>{Pen(3, 4242), s.Seg(9.5, 45.5, 9.6, 45.6), Pen(4, 777),
                                                          s.Seg(9.5, 45.5, 9.7, 45.7), Pen(1, 0)}));
         }},
        {"no fallback when the layer's own file is there",
         [](Scene& s) {
             s.Tile("E009N45.ad4", {kSegment});
             s.Tile("E009N45.cpr", {"9.5\t45.5\t9.7\t45.7"});
             s.map.MapScale = 100000;
         },
         [](const Scene& s, const Recording& r) {
             EXPECT_EQ(r.Segments(), 1);
             EXPECT_TRUE(r.Has(s.Seg(9.5, 45.5, 9.6, 45.6)));
         }},
        {"bad records skipped, a fifth field ignored",
         [](Scene& s) {
             s.in.MapShowRoads = true;
             // Refused are a record of three fields, a latitude that is no number, an empty line
             // and a decimal comma. The last two records are good: text in a fifth field does not
             // matter and blanks round a number are trimmed.
             s.Tile("E009N45.srt", {"9.5\t45.5\t9.6", "9.5\tN45\t9.6\t45.6", "", "9.5\t45.5\t9.6\t45,6",
                                    "9.5\t45.5\t9.6\t45.6\tA1 Milano", " 9.4 \t45.4\t9.3\t45.3 "});
         },
         [](const Scene& s, const Recording& r) {
             EXPECT_EQ(r.Segments(), 2);
             EXPECT_TRUE(r.Has(s.Seg(9.5, 45.5, 9.6, 45.6)));
             EXPECT_TRUE(r.Has(s.Seg(9.4, 45.4, 9.3, 45.3)));
             EXPECT_TRUE(r.messages.empty());
         }},
        {"cities at gx = 1 or of DbTownCountry not drawn",
         [](Scene& s) {
             const std::string lat = s.LatMiddle();
             // Column 1 itself counts as outside and 1.5 as inside. The country is trimmed before
             // it is compared, so " IT " is skipped, but case matters, so "it" is drawn. The last
             // three records lack a usable coordinate.
             s.Tile("E009N45.cty2", {"Edge\tCH\t" + s.LonAtColumn(1) + "\t" + lat,
                                     "Inside\tCH\t" + s.LonAtColumn(1.5) + "\t" + lat,
                                     "Home\tIT\t9.5\t45.5", "Padded\t IT \t9.5\t45.5", "Lower\tit\t9.5\t45.5",
                                     "Short\tCH\t9.5", "Bad\tCH\tx\t45.5", "\t\t\t"});
         },
         [](const Scene& s, const Recording& r) {
             // Makes sure that the edge city really sits on column 1 in single precision; a
             // longitude slightly to the left would be left out as well and would prove nothing
             // about the boundary.
             const GridPoint edge = GeoToPixel(s.map, std::stod(s.LonAtColumn(1)) * 3600, 0);
             EXPECT_EQ(static_cast<float>(edge.x), 1.0f);
             EXPECT_EQ(r.CityNames(), (std::vector<std::string>{"INSIDE", "LOWER"}));
         }},
        {"a name is cut to 15 characters, then trimmed and upper-cased",
         [](Scene& s) {
             s.Tile("E009N45.cty2", {"  Sankt Petersburg\tRU\t9.5\t45.5", "Z\xFCrich  \tCH\t9.5\t45.5"});
         },
         [](const Scene& s, const Recording& r) {
             ASSERT_EQ(r.cities.size(), 2u);
             // The two leading blanks count towards the 15 characters, which leaves 13 letters and
             // blanks of the name. Trimming first would have kept "SANKT PETERSBUR".
             EXPECT_EQ(r.cities[0].caption, "SANKT PETERSB");
             EXPECT_EQ(r.cities[1].caption, "Z\xC3\x9CRICH");
             const GridPoint g = GeoToPixel(s.map, 9.5 * 3600, 45.5 * 3600);
             EXPECT_EQ(r.cities[0].gx, static_cast<float>(g.x));
             // Label positions are in grid cells, not pixels. Grid rows count up from the south
             // while the picture counts down from the north, hence the subtraction from the grid
             // size.
             EXPECT_EQ(r.cities[0].gy, static_cast<float>(kGrid - g.y));
             EXPECT_EQ(r.cities[0].pointSize, 7);
             EXPECT_EQ(r.cities[0].colour, s.in.geoDetail.geocol[kGeoTown]);
         }},
        {"print labels numbered from 0 over all squares, again from 0 on the next call",
         [](Scene& s) {
             s.in.prt = true;
             s.in.geoDetail.SizePosition[kGeoTown] = 3;
             s.Tile("E009N45.cty2", {"Como\tIT\t9.08\t45.8", "Lugano\tCH\t9.5\t45.5", "Chiasso\tCH\t9.52\t45.52"});
             // Written last but expected first: the order follows the squares from west to east,
             // not the order in which the files were made. Como in the other file belongs to the
             // skipped country and takes up no number.
             s.Tile("E008N45.cty2", {"Varese\tCH\t9.35\t45.4"});  // filed west of its square
         },
         [](const Scene& s, const Recording& r) {
             EXPECT_TRUE(r.cities.empty());
             ASSERT_EQ(r.printLabels.size(), 3u);
             EXPECT_EQ(r.printLabels[0].caption, "VARESE");
             EXPECT_EQ(r.printLabels[1].caption, "LUGANO");
             EXPECT_EQ(r.printLabels[2].caption, "CHIASSO");
             EXPECT_EQ(r.printLabels[0].pointSize, 8);
             const Recording again = s.Draw();
             EXPECT_EQ(again.printLabels, r.printLabels);
         }},
        {"border and coast 3 px whatever size is chosen, after the lines and cities",
         [](Scene& s) {
             s.in.MapShowRoads = true;
             s.in.geoDetail.SizePosition[kGeoNationalBorder] = 0;
             s.in.geoDetail.SizePosition[kGeoCoastline] = 3;
             s.Tile("E009N45.srt", {kSegment});
             s.Tile("E009N45.bor", {kSegment});
             s.Tile("E009N45.coa", {kSegment});
             s.Tile("E009N45.cty2", {"Lugano\tCH\t9.5\t45.5"});
         },
         [](const Scene& s, const Recording& r) {
             const GeoDetailSettings& g = s.in.geoDetail;
             const std::string seg = s.Seg(9.5, 45.5, 9.6, 45.6);
             // All three files hold the same segment, so only the pen before it tells the layers
             // apart. Sizes 0 and 3 would give widths 1 and 4 by the rule for line layers; border
             // and coast stay at 3.
             EXPECT_EQ(r.tiles, (std::vector<std::string>{Pen(1, g.geocol[kGeoRoad]), seg,
                                                          "city LUGANO 7 " + std::to_string(g.geocol[kGeoTown]),
                                                          Pen(3, g.geocol[kGeoNationalBorder]), seg,
                                                          Pen(3, g.geocol[kGeoCoastline]), seg, Pen(1, 0)}));
         }},
        {"border and coast switched off",
         [](Scene& s) {
             s.in.geoDetail.ChkNation = 0;
             s.in.geoDetail.ChkCost = 0;
             s.Tile("E009N45.bor", {kSegment});
             s.Tile("E009N45.coa", {kSegment});
         },
         [](const Scene&, const Recording& r) { EXPECT_EQ(r.Segments(), 0); }},
        {"an unreadable line file ends that square's line layers with a message, the rest goes on",
         [](Scene& s) {
             s.in.MapShowProvBounds = true;
             s.map.MapScale = 100000;
             // No tile has been written yet, so the folder has to be made before a link can be put
             // in it. The link's target is relative to its own folder, so it points to itself and
             // opening it fails with ELOOP.
             std::filesystem::create_directories(s.app.File("geo"));
             std::filesystem::create_symlink("E009N45.ad4", s.app.File("geo/E009N45.ad4"));  // a loop
             s.Tile("E009N45.ad3", {kSegment});
             s.Tile("E009N45.coa", {kSegment});
             s.Tile("E009N45.cty2", {"Lugano\tCH\t9.5\t45.5"});
         },
         [](const Scene& s, const Recording& r) {
             ASSERT_EQ(r.messages.size(), 1u);
             EXPECT_EQ(r.messages[0].rfind("GeoDetail error " + std::to_string(ELOOP) + "\n", 0), 0u) << r.messages[0];
             // The .ad3 file is readable and its layer is on, yet it is not drawn, because the
             // failed .ad4 before it ended the line layers of this square.
             EXPECT_EQ(r.Segments(), 1);  // the coast only
             // Index 1 because only the city comes before it: the unreadable layer set no pen, and
             // the coast still follows the cities.
             EXPECT_EQ(r.Where(Pen(3, s.in.geoDetail.geocol[kGeoCoastline])), 1);
             EXPECT_EQ(r.CityNames(), std::vector<std::string>{"LUGANO"});
         }},
        {"no files at all: graticule only, no message",
         [](Scene& s) {
             s.in.MapShowRoads = s.in.MapShowHighways = s.in.MapShowTownBounds = true;
             s.in.MapShowProvBounds = s.in.MapShowRegionBounds = true;
         },
         [](const Scene&, const Recording& r) {
             // Every line layer is switched on, yet only the closing pen appears: a missing file
             // sets no pen and is no error.
             EXPECT_EQ(r.tiles, std::vector<std::string>{Pen(1, 0)});
             EXPECT_TRUE(r.messages.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps tiles and settings from leaking into the next. An ASSERT
        // that fails inside a check leaves only that lambda, so the remaining cases still run.
        Scene s;
        c.setup(s);
        const Recording r = s.Draw();
        c.check(s, r);
    }
}

TEST(DrawGeoDetail, GraticuleOneDegreeBeyondTheMapInDottedSegments) {
    Scene s;
    ASSERT_EQ(GeoTileRange(s.map), (TileRange{8, 45, 9, 45}));
    const Recording r = s.Draw();
    // Meridians 8..10, each from 44 N to 46 N in 1' steps (the last one starting at 46 N), then as
    // many parallels 44..46 N from 8 to 10 E.
    const int perLine = 2 * 60 + 1;
    // With 121 segments a line, three meridians and three parallels give 726, and the dotted pen
    // before and the solid one after them make 728. Index 121 is therefore the last segment of the
    // first meridian, and 1 + 363 the first of the first parallel.
    ASSERT_EQ(r.graticule.size(), static_cast<std::size_t>(1 + 2 * 3 * perLine + 1));
    EXPECT_EQ(r.graticule.front(), "pen 1 " + std::to_string(kGrey) + " dotted");
    EXPECT_EQ(r.graticule[1], s.Seg(8, 44, 8, 44 + 1.0 / 60));
    EXPECT_EQ(r.graticule[perLine], s.Seg(8, 46, 8, 46 + 1.0 / 60));
    EXPECT_EQ(r.graticule[1 + 3 * perLine], s.Seg(8, 44, 8 + 1.0 / 60, 44));
    EXPECT_EQ(r.graticule[3 * perLine + perLine], s.Seg(10, 44, 10 + 1.0 / 60, 44));
    EXPECT_EQ(r.graticule.back(), "pen 1 " + std::to_string(kGrey) + " solid");
    EXPECT_EQ(r.yields, 3);  // meridians, parallels, the one row of squares
}

TEST(GeoPixelOf, RoundsTheGridPositionHalfToEven) {
    Scene s;
    for (double lon : {9.3, 9.5, 9.7123456}) {
        for (double lat : {45.4, 45.5, 45.61}) {
            const GridPoint g = GeoToPixel(s.map, lon * 3600, lat * 3600);
            int x = 0, y = 0;
            ASSERT_TRUE(GeoPixelOf(s.map, kCell, lon * 3600, lat * 3600, x, y));
            EXPECT_EQ(x, static_cast<int>(std::nearbyint(g.x * kCell)));
            EXPECT_EQ(y, static_cast<int>(std::nearbyint((kGrid - g.y) * kCell)));
            EXPECT_LE(std::fabs(x - g.x * kCell), 0.5);
        }
    }
    // The centre of the map is the centre of the picture.
    int x = 0, y = 0;
    ASSERT_TRUE(GeoPixelOf(s.map, kCell, s.map.MapCentreLon, s.map.MapCentreLat, x, y));
    EXPECT_NEAR(x, 400, 1);
    EXPECT_NEAR(y, 400, 1);
    // Halves go to the even neighbour.
    MapWindow shifted = s.map;
    shifted.MapMetresPerPixel = 1;
    for (const auto& [origin, expected] : {std::pair{-2.5, 2}, std::pair{-3.5, 4}, std::pair{2.5, -2}}) {
        // With one metre a cell and one pixel a cell the pixel is just minus the origin: 2.5 goes
        // to 2, 3.5 to 4 and -2.5 to -2. Rounding halves away from zero would give 3, 4 and -3.
        shifted.MapOrigin = {origin, 0};  // 0 E lies -origin cells east of the west edge
        ASSERT_TRUE(GeoPixelOf(shifted, 1.0, 0, 0, x, y));
        EXPECT_EQ(x, expected) << origin;
    }
    // Beyond any picture: no pixel.
    EXPECT_FALSE(GeoPixelOf(s.map, kCell, 9.5 * 3600, 95 * 3600, x, y));
}

TEST(GeoLayerTable, SwitchesWidthsColoursAndExtensions) {
    MapWindow map;
    // The scale is all that this map needs to have set, as no coordinate is converted here. At
    // 500,000 the third layer is off, since its own switch is off too.
    map.MapScale = 500000;
    GeoLayersInput in;
    in.map = &map;
    in.geoDetail = DefaultGeoDetailSettings();
    in.MapShowHighways = true;
    in.MapShowRegionBounds = true;
    const auto t = GeoLayerTable(in);
    const bool on[] = {false, true, false, false, true};
    const int width[] = {1, 2, 1, 2, 4};
    const char* ext[] = {".srt", ".hwy", ".ad4", ".ad3", ".ad2"};
    const char* fallback[] = {"", "", ".cpr", ".crg", ""};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(t[i].on, on[i]);
        EXPECT_EQ(t[i].width, width[i]);
        // The colour settings run in the same order as the table, so one index serves both;
        // reordering either alone would give layers each other's colours.
        EXPECT_EQ(t[i].colour, in.geoDetail.geocol[i]);
        EXPECT_EQ(t[i].extension, ext[i]);
        EXPECT_EQ(t[i].fallback, fallback[i]);
    }
    EXPECT_EQ(std::string(GeoCityExtension(200000, 5)), ".cty2");
    EXPECT_EQ(std::string(GeoCityExtension(200001, 5)), ".cty");
    // Level 0 asks for every town and overrides the scale, however small the map.
    EXPECT_EQ(std::string(GeoCityExtension(5000000, 0)), ".cty2");
    EXPECT_EQ(GeoTilePath("/app", 9, 45, ".ad4"), "/app/geo/E009N45.ad4");
    // West and south are told by the letter, so the numbers lose their sign; longitude is padded
    // to three digits and latitude to two.
    EXPECT_EQ(GeoTilePath("/app", -3, -1, ".coa"), "/app/geo/W003S01.coa");
}

TEST(GeoRecords, LineAndCityParsers) {
    struct Case {
        const char* line;
        bool ok;
        GeoSegment s;
    };
    const Case lines[] = {
        {"9.1\t45.2\t9.3\t45.4", true, {9.1, 45.2, 9.3, 45.4}},
        {"9.1\t45.2\t9.3\t45.4\r", true, {9.1, 45.2, 9.3, 45.4}},
        {"-8.0000000\t-45\t1E1\t+2\tx\ty", true, {-8, -45, 10, 2}},
        {"9.1\t45.2\t9.3", false, {}},
        {"9.1\t\t9.3\t45.4", false, {}},
        {"9.1 45.2\t9.3\t45.4\t1", false, {}},
        {"", false, {}},
        {"9,1\t45.2\t9.3\t45.4", false, {}},
        {"9.1\t45.2x\t9.3\t45.4", false, {}},
    };
    for (const Case& c : lines) {
        SCOPED_TRACE(c.line);
        // Starts from values that differ from the expected ones, so a coordinate the parser failed
        // to write would show. After a refused record the contents are not checked, and callers
        // should not count on them.
        GeoSegment s{1, 2, 3, 4};
        EXPECT_EQ(ParseGeoLineRecord(c.line, s), c.ok);
        if (c.ok) {
            EXPECT_EQ(s.lon1, c.s.lon1);
            EXPECT_EQ(s.lat1, c.s.lat1);
            EXPECT_EQ(s.lon2, c.s.lon2);
            EXPECT_EQ(s.lat2, c.s.lat2);
        }
    }
    GeoCityRecord city;
    EXPECT_TRUE(ParseGeoCityRecord("Wien\tAT\t16.37\t48.21\t1800000", city));
    EXPECT_EQ(city.name, "Wien");
    EXPECT_EQ(city.country, "AT");
    EXPECT_EQ(city.lon, 16.37);
    EXPECT_EQ(city.lat, 48.21);
    EXPECT_TRUE(ParseGeoCityRecord("\t\t16\t48", city));  // the name may be empty
    EXPECT_FALSE(ParseGeoCityRecord("Wien\tAT\t16.37", city));
    EXPECT_FALSE(ParseGeoCityRecord("Wien\tAT\tE16\t48.21", city));
    EXPECT_EQ(WorldCityCaption("  Sankt Petersburg"), "SANKT PETERSB");
    // The input is single-byte text and the result UTF-8. The division sign F7 lies among the
    // lower-case letters but has no capital and must stay, while 9A and FF have capitals that a
    // fixed offset of 32 would not find.
    EXPECT_EQ(WorldCityCaption("\xE9vry \xF7 \x9A\xFF"), "\xC3\x89VRY \xC3\xB7 \xC5\xA0\xC5\xB8");
    // The literal is split because "e" is a hexadecimal digit and would otherwise be read as part
    // of the escape. The sharp s has no single capital here and is kept as it is.
    EXPECT_EQ(WorldCityCaption("Stra\xDF" "e"), "STRA\xC3\x9F" "E");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
