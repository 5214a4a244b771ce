#pragma once
// The vector geodata over the map: a dotted one-degree graticule, five line layers (roads,
// highways, municipal, provincial and regional boundaries), the national border, the coastline
// and the names of cities abroad, read from the tile files of the program folder's geo/ on every
// repaint and handed, in drawing order, to a canvas that puts them into the map picture.
//
// Tiles: geo/<TileName of the square's south-west corner><extension>, one file per 1-degree
// square and layer; a segment is filed under the square of its first point.
//   GeoLineTile (.srt .hwy .ad4 .cpr .ad3 .crg .ad2 .bor .coa): one segment per line,
//     lon1 TAB lat1 TAB lon2 TAB lat2 [TAB ignored...], decimal degrees, "." decimal point.
//   GeoCityTile (.cty .cty2): name TAB country TAB lon TAB lat [TAB ignored...], Windows-1252.

#include "core/LayerSwitches.h"
#include "core/MapWindow.h"
#include "core/TerrainTiles.h"
#include "startup/GeodataSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

class UserInteraction;

inline constexpr int kGeoLineLayers = 5;                     // layers 1..5
inline constexpr int kGeoBorderPenWidth = 3;                 // border and coast, whatever is chosen
inline constexpr std::int32_t kGraticuleColour = 204 + 256 * 204 + 65536 * 204;
inline constexpr double kGraticuleStep = 60;                 // arc-seconds per graticule segment
inline constexpr double kTownBoundsScale = 200000;           // municipal boundaries always below it
inline constexpr std::size_t kWorldCityNameLength = 15;

// What the geodata painter reads of the program state.
struct GeoLayersInput : LayerSwitches {  // the switches of the five line layers
    const MapWindow* map = nullptr;      // edges, MapScale, MapGridSize and projection
    double MapCellPixels = 4.0;
    int TownDensityLevel = 0;            // 0: all towns
    std::string DbTownCountry;           // its cities are the town overlay's, never drawn here
    GeoDetailSettings geoDetail;         // colours, sizes and the border and coast switches
    std::string AppPath;                 // program folder
    bool prt = false;                    // drawn for the printed page: city labels collected
};

// One line layer as the painter draws it.
struct GeoLayer {
    bool on = false;
    int width = 1;                // pixels
    std::int32_t colour = 0;
    std::string extension;        // ".srt"
    std::string fallback;         // read when the extension's file is missing; empty: none
};

// Layers 1..5 at index 0..4: roads, highways, municipal (".ad4", else ".cpr"; always on below
// 1:200,000), provincial (".ad3", else ".crg") and regional boundaries.
std::array<GeoLayer, kGeoLineLayers> GeoLayerTable(const GeoLayersInput& input);

// The squares visited, both ends included: from the square west of the one holding the west edge
// to the one holding the east edge, and from the south edge's square to the north edge's.
TileRange GeoTileRange(const MapWindow& map);
// The longitude a square is read under: east of 180 it wraps round by -360.
int GeoTileLongitude(int lon);
// AppPath/geo/<TileName><extension>.
std::string GeoTilePath(const std::string& appPath, int lon, int lat, std::string_view extension);
// ".cty2" (every city) at 1:200,000 and larger scales or when all towns are asked for, else ".cty".
const char* GeoCityExtension(double MapScale, int TownDensityLevel);

// One record of a line tile, degrees.
struct GeoSegment {
    double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
};
// False for a record the map skips: empty, fewer than four fields, or one of the first four not a
// number as a whole ("." decimal point, blanks around it allowed). Fields past the fourth are
// ignored. The line may still carry its CR.
bool ParseGeoLineRecord(std::string_view line, GeoSegment& out);

// One record of a city tile; name and country as in the file (Windows-1252 bytes), untrimmed.
struct GeoCityRecord {
    std::string_view name;
    std::string_view country;
    double lon = 0, lat = 0;  // degrees
};
// False for a record the map skips: empty, fewer than four fields, or field 2 or 3 not a number.
bool ParseGeoCityRecord(std::string_view line, GeoCityRecord& out);
// The caption of a city: the first 15 characters of its Windows-1252 name, blanks trimmed,
// upper case (accented letters too), as UTF-8.
std::string WorldCityCaption(std::string_view cp1252Name);

// A city name on the map: centred on (gx, gy) cells from the top-left corner, single precision as
// the labels keep them.
struct GeoCityLabel {
    std::string caption;  // upper case, UTF-8
    float gx = 0;         // cells from the west edge
    float gy = 0;         // cells from the top edge
    int pointSize = 7;    // font size, points
    std::int32_t colour = 0;

    bool operator==(const GeoCityLabel&) const = default;
};

// Where the drawing goes. Coordinates are picture pixels from the top-left corner.
class GeoCanvas {
public:
    virtual ~GeoCanvas() = default;
    // The pen of the segments that follow.
    virtual void Pen(int width, std::int32_t colour, bool dotted) = 0;
    virtual void Segment(int x1, int y1, int x2, int y2) = 0;
    // A city name ending half a cell above the city, in its point size and colour (not called
    // while printing: the labels are collected instead).
    virtual void City(const GeoCityLabel& label) = 0;
};

// Picture pixel of a point (arc-seconds), rounded half to even. False when it is no number or
// lies so far off the picture that it could not be drawn (a record with such a point is skipped).
bool GeoPixelOf(const MapWindow& map, double MapCellPixels, double lon, double lat, int& x, int& y);

// Draws the graticule, then square by square (rows south to north, squares west to east) the line
// layers 1..5, the cities, the national border and the coastline. Yields through ui after the
// meridians, after the parallels and after each row of squares. A missing file is skipped
// silently; a file that exists but cannot be read ends that square's line layers with the message
// "GeoDetail error <number>\n<description>" and drawing goes on; a border, coast or city file
// that cannot be read is skipped silently. Returns the city labels of the printed page (prt),
// numbered from 0 by their place, each one point smaller than on screen; empty otherwise.
// Throws std::invalid_argument without a map window.
std::vector<GeoCityLabel> DrawGeoDetail(const GeoLayersInput& input, GeoCanvas& canvas, UserInteraction& ui);

}  // namespace nebw
