/*
 * Draws the geographic overlay of a map window: a graticule first, then, for each one-degree tile,
 * line layers, town labels and two kinds of border. Tiles are text files with TAB-separated fields
 * in degrees. Each is read whole into one shared buffer, cut into lines, parsed, scaled to arc
 * seconds and projected to the canvas. Missing tiles are skipped silently, while failures in the
 * line layers are reported through the user interaction and drawing goes on. Town labels go to the
 * canvas or, for printing, back to the caller.
 */
#include "mapview/GeoLayers.h"

#include "core/Coordinates.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "stations/SiteFile.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

namespace nebw {

namespace {

// Beyond this many pixels off the picture a point is no drawing any more, and its rounding could
// leave the range of an int.
constexpr double kLargestPixel = 1.0e8;
// Error number of a failure that is not the operating system's.
constexpr int kInternalError = 51;

// Not derived from std::exception, so Trapped needs its own handler for it; the number it carries
// is shown to the user in place of kInternalError.
struct GeoFault {
    int number;
    std::string description;
};

std::string ErrnoText(int e) { return std::generic_category().message(e); }

// Missing and Failed are kept apart because only Missing lets DrawGeoLines try a layer's fallback
// file or pass on quietly; Failed ends that tile's line layers with a message.
enum class TileRead { Missing, Read, Failed };

// The whole file. A name that is not there, or not a plain file, is a missing tile; a file that is
// there and cannot be read is a failure, with its errno.
TileRead ReadTile(const std::string& path, std::string& bytes, int& error) {
    bytes.clear();
    struct stat st {};
    // error is set only on the paths that return Failed, so callers must not read it after Missing
    // or Read.
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return TileRead::Missing;
        error = errno;
        return TileRead::Failed;
    }
    if (!S_ISREG(st.st_mode)) return TileRead::Missing;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = errno;
        return TileRead::Failed;
    }
    // The size only reserves room; the loop below reads until fread returns nothing, so a file
    // whose length changes meanwhile is still read to its end.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) bytes.append(chunk, n);
    if (std::ferror(f.get())) {
        // fread need not set errno, so EIO stands in to keep a failure from being reported as
        // number 0.
        error = errno != 0 ? errno : EIO;
        return TileRead::Failed;
    }
    return TileRead::Read;
}

// Calls fn for each line of the text, split at CR LF, LF or a lone CR.
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::size_t j = i;
        while (j < n && text[j] != '\n' && text[j] != '\r') ++j;
        fn(text.substr(i, j - i));
        // A CR LF pair counts as one break: in "a\r\nb" j moves from 1 to 2 and the next line
        // starts at 3. Empty lines do reach fn, but a break at the very end of the text yields no
        // extra line.
        if (j < n && text[j] == '\r' && j + 1 < n && text[j + 1] == '\n') ++j;
        i = j + 1;
    }
}

// The first `count` TAB-separated fields; false when the line has fewer.
template <std::size_t Count>
bool LeadingFields(std::string_view line, std::array<std::string_view, Count>& fields) {
    std::size_t start = 0;
    for (std::size_t k = 0; k < Count; ++k) {
        // A start of size + 1 means that the last field has been taken. "a<TAB>b" gives two
        // fields, then start is 4 against a size of 3 and a third field fails. A line ending in a
        // TAB leaves start equal to size, which still counts as one empty field.
        if (start > line.size()) return false;
        const std::size_t tab = line.find('\t', start);
        const std::size_t end = tab == std::string_view::npos ? line.size() : tab;
        fields[k] = line.substr(start, end - start);
        start = tab == std::string_view::npos ? line.size() + 1 : tab + 1;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ParseWholeNumber, with a quick road for the plain "-12.3456789" the tiles are made of.
bool FieldNumber(std::string_view field, double& out) {
    std::size_t i = 0;
    if (i < field.size() && field[i] == '-') ++i;
    const std::size_t intStart = i;
    while (i < field.size() && IsDigit(field[i])) ++i;
    // Plain means digits, optionally followed by a point and at least one more digit. "-12.5"
    // qualifies; "5." or a field with surrounding blanks does not and goes to ParseWholeNumber, as
    // does a number from_chars finds out of range.
    bool plain = i > intStart;
    if (plain && i < field.size() && field[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < field.size() && IsDigit(field[i])) ++i;
        plain = i > fracStart;
    }
    if (plain && i == field.size()) {
        double v = 0;
        const auto res = std::from_chars(field.data(), field.data() + field.size(), v);
        if (res.ec == std::errc() && res.ptr == field.data() + field.size() && std::isfinite(v)) {
            out = v;
            return true;
        }
    }
    return ParseWholeNumber(field, out);
}

std::string_view TrimSpaces(std::string_view s) { return TrimBlanks(s, " "); }

// Serves one drawing: it keeps references to the input, canvas and interaction, which must outlive
// it, and Run moves the collected labels out at the end.
class Painter {
public:
    Painter(const GeoLayersInput& input, GeoCanvas& canvas, UserInteraction& ui)
        : in_(input), map_(*input.map), canvas_(canvas), ui_(ui), N_(map_.MapGridSize) {}

    std::vector<GeoCityLabel> Run() {
        const TileRange range = GeoTileRange(map_);
        std::array<GeoLayer, kGeoLineLayers> layers{};
        // A failure here is reported like any other step, and the graticule, towns and borders are
        // still drawn.
        Trapped([&] { layers = GeoLayerTable(in_); });
        Graticule();
        for (int lat = range.south; lat <= range.north; ++lat) {
            for (int tileLon = range.west; tileLon <= range.east; ++tileLon) {
                // The loop counts on past 180 so that the range stays increasing; only the file
                // name needs the wrapped longitude.
                const int lon = GeoTileLongitude(tileLon);
                Trapped([&] { DrawGeoLines(lon, lat, layers); });
                DrawGeoCities(lon, lat);
                DrawGeoBorders(lon, lat, 1);
                DrawGeoBorders(lon, lat, 2);
            }
            ui_.Yield();
        }
        canvas_.Pen(1, 0, false);
        // printLabels_ is a member, so without the move the return would copy it; it is empty
        // unless in_.prt is set.
        return std::move(printLabels_);
    }

private:
    // An error of a step is shown and the drawing goes on with the next one.
    template <typename Fn>
    void Trapped(Fn&& fn) {
        try {
            fn();
        } catch (const GeoFault& fault) {
            Report(fault);
        } catch (const std::exception& e) {
            Report({kInternalError, e.what()});
        }
    }
    void Report(const GeoFault& fault) {
        ui_.Message("GeoDetail error " + std::to_string(fault.number) + "\n" + fault.description);
    }

    // Takes arc seconds. A segment is dropped whole when either end has no usable pixel; it is not
    // clipped here.
    void Line(double lon1, double lat1, double lon2, double lat2) {
        int x1, y1, x2, y2;
        if (!GeoPixelOf(map_, in_.MapCellPixels, lon1, lat1, x1, y1)) return;
        if (!GeoPixelOf(map_, in_.MapCellPixels, lon2, lat2, x2, y2)) return;
        canvas_.Segment(x1, y1, x2, y2);
    }

    // One degree beyond the map on every side; short segments, so the dots follow the projection.
    void Graticule() {
        // Window edges are in arc seconds, 3600 to the degree. A southern edge at 50.5 degrees
        // (181800) gives floor 50, less 1, so lines start at 49 degrees.
        const double lat0 = (std::floor(map_.MapSouth / 3600) - 1) * 3600;
        const double lon0 = (std::floor(map_.MapWest / 3600) - 1) * 3600;
        const double lon1 = (std::floor(map_.MapEast / 3600) + 1) * 3600;
        const double lat1 = (std::floor(map_.MapNorth / 3600) + 1) * 3600;
        canvas_.Pen(1, kGraticuleColour, true);
        for (double lon = lon0; lon <= lon1; lon += 3600)
            for (double lat = lat0; lat <= lat1; lat += kGraticuleStep) Line(lon, lat, lon, lat + kGraticuleStep);
        ui_.Yield();
        for (double lat = lat0; lat <= lat1; lat += 3600)
            for (double lon = lon0; lon <= lon1; lon += kGraticuleStep) Line(lon, lat, lon + kGraticuleStep, lat);
        canvas_.Pen(1, kGraticuleColour, false);
        ui_.Yield();
    }

    // Every segment of a line tile already read.
    void Segments(std::string_view text) {
        // Reused for each line; ParseGeoLineRecord writes it only on success, and a line that does
        // not parse is skipped.
        GeoSegment s;
        ForEachLine(text, [&](std::string_view line) {
            if (ParseGeoLineRecord(line, s)) Line(s.lon1 * 3600, s.lat1 * 3600, s.lon2 * 3600, s.lat2 * 3600);
        });
    }

    void DrawGeoLines(int lon, int lat, const std::array<GeoLayer, kGeoLineLayers>& layers) {
        for (const GeoLayer& layer : layers) {
            if (!layer.on) continue;
            int error = 0;
            TileRead got = ReadTile(GeoTilePath(in_.AppPath, lon, lat, layer.extension), bytes_, error);
            if (got == TileRead::Missing && !layer.fallback.empty())
                got = ReadTile(GeoTilePath(in_.AppPath, lon, lat, layer.fallback), bytes_, error);
            if (got == TileRead::Missing) continue;
            // Leaves the remaining layers of this tile undrawn; Trapped in Run shows the message
            // and the tile's towns and borders follow.
            if (got == TileRead::Failed) throw GeoFault{error, ErrnoText(error)};
            canvas_.Pen(layer.width, layer.colour, false);
            Segments(bytes_);
        }
    }

    // kind 1 national border, 2 coastline; a file that cannot be read is passed over in silence.
    void DrawGeoBorders(int lon, int lat, int kind) {
        const bool on = kind == 1 ? in_.geoDetail.ChkNation != 0 : in_.geoDetail.ChkCost != 0;
        if (!on) return;
        int error = 0;
        if (ReadTile(GeoTilePath(in_.AppPath, lon, lat, kind == 1 ? ".bor" : ".coa"), bytes_, error) !=
            TileRead::Read)
            return;
        try {
            canvas_.Pen(kGeoBorderPenWidth, in_.geoDetail.geocol[kind == 1 ? kGeoNationalBorder : kGeoCoastline],
                        false);
            Segments(bytes_);
        } catch (const std::exception&) {
        }
    }

    void DrawGeoCities(int lon, int lat) {
        int error = 0;
        if (ReadTile(GeoTilePath(in_.AppPath, lon, lat, GeoCityExtension(map_.MapScale, in_.TownDensityLevel)),
                     bytes_, error) != TileRead::Read)
            return;
        try {
            const int size = in_.geoDetail.SizePx(kGeoTown);
            const std::int32_t colour = in_.geoDetail.geocol[kGeoTown];
            GeoCityRecord city;
            ForEachLine(bytes_, [&](std::string_view line) {
                if (!ParseGeoCityRecord(line, city)) return;
                // The position stays in grid cells, not pixels, with y turned to run down from the
                // north. With N_ = 200 a label needs both coordinates strictly between 1 and 199;
                // the negated test also drops NaN.
                const GridPoint g = GeoToPixel(map_, city.lon * 3600, city.lat * 3600);
                const float gx = static_cast<float>(g.x);
                const float gy = static_cast<float>(N_ - g.y);
                if (!(gx > 1 && gx < N_ - 1 && gy > 1 && gy < N_ - 1)) return;
                // Towns of the country named by DbTownCountry are left out. The field is converted
                // to UTF-8 before the comparison because the tile holds Windows-1252 text.
                if (Cp1252ToUtf8(TrimSpaces(city.country)) == in_.DbTownCountry) return;
                GeoCityLabel label{WorldCityCaption(city.name), gx, gy, size, colour};
                if (in_.prt) {
                    // The printed page's labels keep the look of the first one: black, a point smaller.
                    label.pointSize = size - 1;
                    label.colour = 0;
                    printLabels_.push_back(std::move(label));
                } else {
                    canvas_.City(label);
                }
            });
        } catch (const std::exception&) {
        }
    }

    // The order of these members matters: map_ must be initialised before N_, which is read from
    // it.
    const GeoLayersInput& in_;
    const MapWindow& map_;
    GeoCanvas& canvas_;
    UserInteraction& ui_;
    const int N_;
    // Lines, towns and borders share this buffer and ForEachLine hands out views into it, so no
    // other tile may be read while its lines are being walked.
    std::string bytes_;  // the tile being drawn, kept to reuse its buffer
    std::vector<GeoCityLabel> printLabels_;
};

}  // namespace

// The position in the table ties together the switch, both extensions, the pen size and the
// colour, so a new layer must take the same index in all of them. Town bounds come on by
// themselves below kTownBoundsScale, whatever their switch says; without a map the scale counts as
// 0.
std::array<GeoLayer, kGeoLineLayers> GeoLayerTable(const GeoLayersInput& input) {
    const GeoDetailSettings& g = input.geoDetail;
    const double scale = input.map ? input.map->MapScale : 0;
    const std::array<bool, kGeoLineLayers> on{input.MapShowRoads, input.MapShowHighways,
                                              scale < kTownBoundsScale || input.MapShowTownBounds,
                                              input.MapShowProvBounds, input.MapShowRegionBounds};
    static const std::array<const char*, kGeoLineLayers> extension{".srt", ".hwy", ".ad4", ".ad3", ".ad2"};
    static const std::array<const char*, kGeoLineLayers> fallback{"", "", ".cpr", ".crg", ""};
    std::array<GeoLayer, kGeoLineLayers> layers;
    for (int i = 0; i < kGeoLineLayers; ++i) {
        const auto k = static_cast<std::size_t>(i);
        layers[k] = {on[k], g.SizePx(i), g.geocol[k], extension[k], fallback[k]};
    }
    return layers;
}

TileRange GeoTileRange(const MapWindow& map) {
    return {static_cast<int>(std::floor((map.MapWest - 3600) / 3600)), static_cast<int>(std::floor(map.MapSouth / 3600)),
            static_cast<int>(std::floor(map.MapEast / 3600)), static_cast<int>(std::floor(map.MapNorth / 3600))};
}

// 181 becomes -179, while 180 itself stays.
int GeoTileLongitude(int lon) { return lon > 180 ? lon - 360 : lon; }

std::string GeoTilePath(const std::string& appPath, int lon, int lat, std::string_view extension) {
    return JoinPath(JoinPath(appPath, "geo"), TileName(lon, lat) + std::string(extension));
}

const char* GeoCityExtension(double MapScale, int TownDensityLevel) {
    return MapScale <= kTownBoundsScale || TownDensityLevel == 0 ? ".cty2" : ".cty";
}

// Fields are lon1, lat1, lon2, lat2 in degrees; further fields are ignored, and out is untouched
// unless all four parse.
bool ParseGeoLineRecord(std::string_view line, GeoSegment& out) {
    std::array<std::string_view, 4> f;
    if (!LeadingFields(line, f)) return false;
    GeoSegment s;
    if (!FieldNumber(f[0], s.lon1) || !FieldNumber(f[1], s.lat1) || !FieldNumber(f[2], s.lon2) ||
        !FieldNumber(f[3], s.lat2))
        return false;
    out = s;
    return true;
}

bool ParseGeoCityRecord(std::string_view line, GeoCityRecord& out) {
    std::array<std::string_view, 4> f;
    if (!LeadingFields(line, f)) return false;
    GeoCityRecord c;
    c.name = f[0];
    c.country = f[1];
    if (!FieldNumber(f[2], c.lon) || !FieldNumber(f[3], c.lat)) return false;
    out = c;
    return true;
}

// The cut counts bytes, which is why it comes before the conversion: Windows-1252 has one byte per
// character, whereas cutting UTF-8 could split one.
std::string WorldCityCaption(std::string_view cp1252Name) {
    return UpperCaseName(Cp1252ToUtf8(TrimSpaces(cp1252Name.substr(0, kWorldCityNameLength))));
}

// Takes arc seconds; x and y are written only when it returns true. With 200 cells of 4 pixels, a
// grid y of 150 becomes (200 - 150) * 4 = 200 pixels from the top.
bool GeoPixelOf(const MapWindow& map, double MapCellPixels, double lon, double lat, int& x, int& y) {
    const GridPoint g = GeoToPixel(map, lon, lat);
    const double px = RoundHalfEven(g.x * MapCellPixels);
    const double py = RoundHalfEven((map.MapGridSize - g.y) * MapCellPixels);
    // Tested on the doubles, before the casts, since converting an out-of-range double to int is
    // undefined. Written as a negated <= so that NaN is refused too.
    if (!(std::fabs(px) <= kLargestPixel && std::fabs(py) <= kLargestPixel)) return false;
    x = static_cast<int>(px);
    y = static_cast<int>(py);
    return true;
}

std::vector<GeoCityLabel> DrawGeoDetail(const GeoLayersInput& input, GeoCanvas& canvas, UserInteraction& ui) {
    // Must come before Painter is built, because its constructor dereferences the map.
    if (input.map == nullptr) throw std::invalid_argument("geodata layers without a map window");
    return Painter(input, canvas, ui).Run();
}

}  // namespace nebw
