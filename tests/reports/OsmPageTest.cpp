/*
 * Checks the HTML page that shows overlay tiles and transmitter markers on an OpenLayers map. Each
 * test fills an OsmPageInput, lets OsmPageText() build the page and looks at the result line by
 * line or as a whole. Line positions matter: the head and the view come first, then a line per
 * tile, the fit line, a line per marker and the closing tags. The last test covers the escaping
 * that lets local paths stand inside HTML attributes and script strings.
 */
#include "reports/OsmPage.h"

#include "core/TextFile.h"

#include <gtest/gtest.h>


namespace nebw::NEBW_UNIT {
namespace {

// Builds a finished tile from its lower left corner and size in degrees. The corners go round from
// lower left to lower right, upper right and upper left.
OverlayTile Tile(int s, int tx, int ty, double west, double south, double size) {
    OverlayTile tile;
    tile.s = s;
    tile.tx = tx;
    tile.ty = ty;
    tile.png = "/app/temp/gtmp/eosm" + std::to_string(tx) + std::to_string(ty) + ".png";
    tile.made = true;
    // A Mercator tile is narrower at its top: the upper corners lie a little inside.
    tile.corners = {GeoPointDeg{west, south}, GeoPointDeg{west + size, south}, GeoPointDeg{west + size + 0.5, south + size},
                    GeoPointDeg{west - 0.25, south + size}};
    return tile;
}

// Copies each piece into a string of its own, so the result stays valid after the page text passed
// as a temporary is gone.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string_view line : SplitCrLf(text)) lines.emplace_back(line);
    return lines;
}

TEST(OsmPage, OneTileLayerAndItsFitLine) {
    OsmPageInput input;
    input.appPath = "/opt/nebw";
    input.centre = {15.5, 0.25};
    input.tiles = {Tile(1, 0, 0, 15, 38, 1)};
    const std::vector<std::string> lines = Lines(OsmPageText(input));
    ASSERT_EQ(lines.size(), 6u);
    // rfind() with position 0 can match at the start only, so a result of 0 means that the line
    // begins with this text.
    EXPECT_EQ(lines[0].rfind("<!DOCTYPE html><html><head><title>NEBW to OSM</title>"
                             "<link rel=\"stylesheet\" href=\"file:///opt/nebw/openlayers/ol.css\" type=\"text/css\">"
                             "<script src=\"file:///opt/nebw/openlayers/ol.js\"></script>"
                             "<script src=\"file:///opt/nebw/proj4/proj4.js\"></script></head>",
                             0),
              0u);
    EXPECT_NE(lines[0].find("src:'file:///opt/nebw/3.png'"), std::string::npos);
    EXPECT_EQ(lines[1], "view: new ol.View({center: ol.proj.transform([15.5,0.25], 'EPSG:4326', 'EPSG:3857'),zoom: 10})});");
    // The image extent takes its longitudes from the lower corners, 15 and 16. The fit line below
    // takes the extremes of the four corners, 14.75 and 16.5.
    EXPECT_EQ(lines[2],
              "var imageLayer1 = new ol.layer.Image({opacity: 0.45,source: new ol.source.ImageStatic({url: "
              "'file:///app/temp/gtmp/eosm00.png',projection: map.getView().getProjection(),imageExtent: "
              "ol.extent.applyTransform([15,38,16,39], ol.proj.getTransform(\"EPSG:4326\", \"EPSG:3857\"))})});"
              "map.addLayer(imageLayer1);");
    // Longitudes of all four corners, latitudes of the western ones.
    EXPECT_EQ(lines[3], "map.getView().fit(ol.proj.transformExtent( [14.75,38,16.5,39], \"EPSG:4326\", "
                        "\"EPSG:900913\"), map.getSize());");
    EXPECT_EQ(lines[4], "</script></body></html>");
}

TEST(OsmPage, FourLayersInTileOrderAndAMarkerPerTickedTransmitter) {
    OsmPageInput input;
    input.appPath = "/a";
    input.tiles = {Tile(1, 0, 0, 10, 40, 1), Tile(2, 1, 0, 11, 40, 1), Tile(3, 0, 1, 10, 41, 1), Tile(4, 1, 1, 11, 41, 1)};
    input.markers = {{15.5, 38.25}, {-0.5, 0.125}};
    const std::string page = OsmPageText(input);
    const std::vector<std::string> lines = Lines(page);
    // The one-tile page has 6 pieces; three more layers and two markers make 11.
    ASSERT_EQ(lines.size(), 11u);
    for (int s = 1; s <= 4; ++s) {
        // Layer 1 is at index 2, after the head and the view, hence s + 1.
        const std::string& line = lines[static_cast<std::size_t>(s) + 1];
        EXPECT_EQ(line.rfind("var imageLayer" + std::to_string(s) + " = ", 0), 0u);
        EXPECT_NE(line.find(std::vector<std::string>{"eosm00", "eosm10", "eosm01", "eosm11"}[static_cast<std::size_t>(s) - 1]),
                  std::string::npos);
    }
    EXPECT_EQ(lines[7], "addmarker(15.5,38.25);");
    EXPECT_EQ(lines[8], "addmarker(-0.5,0.125);");
    EXPECT_EQ(lines[9], "</script></body></html>");
}

TEST(OsmPage, AddressesAreEncodedAndNoScriptIsRemote) {
    // Slashes stay as separators while the apostrophe becomes %27, so the address cannot end a
    // script string in single quotes.
    EXPECT_EQ(FileAddress("/my maps/it's/x#1.png"), "file:///my%20maps/it%27s/x%231.png");
    // Percent encoding works on the UTF-8 bytes, so one accented letter gives two groups.
    EXPECT_EQ(FileAddress("/\xC3\xA8/a&b\"c"), "file:///%C3%A8/a%26b%22c");
    // With < and > written as hex escapes, a text containing a closing script tag cannot end the
    // script element.
    EXPECT_EQ(JsEscape("a'b\\c</script>"), "a\\x27b\\x5Cc\\x3C/script\\x3E");

    OsmPageInput input;
    input.appPath = "/home/o'neil/NEBW app";
    input.tiles = {Tile(1, 0, 0, 15, 38, 1)};
    input.tiles[0].png = "/home/o'neil/NEBW app/temp/gtmp/eosm00.png";
    const std::string page = OsmPageText(input);
    const std::string tag = "<script src=\"";
    int scripts = 0;
    for (std::size_t at = page.find(tag); at != std::string::npos; at = page.find(tag, at + 1)) {
        // Takes the text between the end of the tag and the next double quote, which is the
        // script's address.
        const std::string src = page.substr(at + tag.size(), page.find('"', at + tag.size()) - at - tag.size());
        EXPECT_EQ(src.rfind("file:///home/o%27neil/NEBW%20app/", 0), 0u) << src;
        ++scripts;
    }
    // Without this count the loop would also pass on a page with no scripts.
    EXPECT_EQ(scripts, 2);
    EXPECT_EQ(page.find("http"), std::string::npos);
    EXPECT_NE(page.find("url: 'file:///home/o%27neil/NEBW%20app/temp/gtmp/eosm00.png'"), std::string::npos);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
