/*
 * Keeps a polygon's geographic vertices and the grid cells derived from them, and makes, drags,
 * saves, loads and tests the outline. Making or opening one sets the vertices, the count and the
 * on flag first, then calls PolygonGridPositions, which does nothing while the flag is off. The
 * inside test reads the grid cells alone, so the population count needs them computed for the same
 * map window it projects its towns on. Opening parses the whole table before it touches the
 * polygon.
 */
#include "mapview/StudyPolygon.h"

#include "core/NumberBox.h"
#include "core/TextTable.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/FileHelpers.h"
#include "core/Geodesy.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "mapview/CoveredPopulation.h"

#include <algorithm>
#include <cmath>

namespace nebw {

namespace {

// Tests against the clamped count, so an index that passes also fits the arrays: a PolygonCount of
// 150 still admits only 0 to 100.
bool ValidVertex(const StudyPolygon& polygon, int i) { return i >= 0 && i < polygon.Count(); }

}  // namespace

int StudyPolygon::Count() const { return std::clamp(PolygonCount, 0, kPolygonSlots); }

PolygonEdge EdgeOf(const StudyPolygon& polygon, int i) {
    const int n = polygon.Count();
    // An index that names no vertex gives an edge of four zeros rather than an error, so a caller
    // can't tell it from a real edge lying at the origin.
    if (!ValidVertex(polygon, i)) return {};
    const auto k = static_cast<std::size_t>(i);
    const auto next = static_cast<std::size_t>(i + 1 == n ? 0 : i + 1);
    return {polygon.StudyPolygonX[k], polygon.StudyPolygonY[k], polygon.StudyPolygonX[next],
            polygon.StudyPolygonY[next]};
}

// Takes the count as given, without clamping. With a count of 0, vertex 0 would give -1;
// InsidePolygon avoids this by passing Count() and calling only from within its loop.
int EdgeEndingAt(int i, int PolygonCount) { return i == 0 ? PolygonCount - 1 : i - 1; }

bool InsidePolygon(const StudyPolygon& polygon, double x, double y) {
    const int n = polygon.Count();
    const auto& X = polygon.StudyPolygonX;
    const auto& Y = polygon.StudyPolygonY;
    // Each edge crossed by a ray from the point toward larger x flips the result. For the square
    // (2,2), (8,2), (8,8), (2,8) and the point (5,5), the horizontal edges fail the first test,
    // the edge at x = 8 flips because 5 < 8, and the edge at x = 2 does not, so the point ends
    // inside. Comparing with > on both ends makes a vertex exactly at height y belong to one side,
    // so two edges meeting there are not miscounted.
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const auto a = static_cast<std::size_t>(i);
        const auto b = static_cast<std::size_t>(EdgeEndingAt(i, n));
        // The first test excludes equal ordinates, so the division is always defined.
        if ((Y[a] > y) != (Y[b] > y) && x < X[a] + (y - Y[a]) * (X[b] - X[a]) / (Y[b] - Y[a])) inside = !inside;
    }
    return inside;
}

void PolygonGridPositions(StudyPolygon& polygon, const MapWindow& map) {
    if (!polygon.PolygonOn) return;
    const double N = map.MapGridSize;
    for (int i = 0; i < polygon.Count(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const GridPoint g = GeoToPixel(map, polygon.StudyPolygonLon[k], polygon.StudyPolygonLat[k]);
        polygon.StudyPolygonX[k] = g.x;
        // The projection's y grows from the bottom edge, while the stored Y counts from the top:
        // with N = 100, a g.y of 30 is stored as 70.
        polygon.StudyPolygonY[k] = N - g.y;
    }
}

void DragVertex(StudyPolygon& polygon, int i, double u, double v, const MapWindow& map) {
    if (!ValidVertex(polygon, i)) return;
    const auto k = static_cast<std::size_t>(i);
    // Undoes the flip made in PolygonGridPositions before converting back. The cells then take u
    // and v directly, so the vertex sits exactly at the pointer without a second projection, and
    // geographic and grid values change together.
    const ArcSecondPoint p = PixelToGeo(map, u, map.MapGridSize - v);
    polygon.StudyPolygonLat[k] = p.lat;
    polygon.StudyPolygonLon[k] = p.lon;
    polygon.StudyPolygonX[k] = u;
    polygon.StudyPolygonY[k] = v;
}

NewPolygonAnswer NewPolygonCount(std::optional<std::string> answer) {
    if (!answer) return {};
    const NumberBoxText box{"Number of Poligonal Point", *answer, Quantity::PolygonPoints};
    const std::optional<double> value = BoxNumber(*answer);
    // Rounding comes before the range test: 2.5 becomes 2 and is refused, 2.6 becomes 3 and is
    // accepted, and 99.5 becomes 100 and is refused.
    const double n = value ? RoundHalfEven(*value) : 0;
    // The range is tested while the number is still a double, so the cast to int below only ever
    // sees 3 to 99. The range text is used when BoxRefusal has no wording of its own.
    if (!value || n < kNewPolygonMinPoints || n > kNewPolygonMaxPoints)
        return {std::nullopt, BoxRefusal(box).value_or("\"" + box.caption + "\": \"" + *answer +
                                                       "\" is out of range. Type a number from 3 to 99.")};
    return {static_cast<int>(n), {}};
}

void MakeRegularPolygon(StudyPolygon& polygon, int n, const MapWindow& map) {
    // The limit here is the array size, wider than the 3 to 99 that NewPolygonCount lets through;
    // outside it the polygon is left as it was.
    if (n < 1 || n > kPolygonSlots) return;
    const double N = map.MapGridSize;
    polygon.PolygonCount = n;
    for (int i = 0; i < n; ++i) {
        // For n = 4 and N = 100, vertex 0 has theta 0 and lands at x = 50, yy = 10, near the top
        // edge; vertex 1 has theta 90 degrees and lands at x = 90, yy = 50. As yy counts from the
        // top, it is flipped for PixelToGeo.
        const double theta = DegToRad(i * 360.0 / n);
        const double x = N / 2 + kNewPolygonRadius * N * std::sin(theta);
        const double yy = N / 2 - kNewPolygonRadius * N * std::cos(theta);
        const ArcSecondPoint p = PixelToGeo(map, x, N - yy);
        polygon.StudyPolygonLon[static_cast<std::size_t>(i)] = p.lon;
        polygon.StudyPolygonLat[static_cast<std::size_t>(i)] = p.lat;
    }
    // Must come before the next call, which returns at once while the flag is off and would leave
    // the previous outline's cells in place.
    polygon.PolygonOn = true;
    PolygonGridPositions(polygon, map);
}

void HidePolygon(StudyPolygon& polygon) { polygon.PolygonOn = false; }

// ---- Polygon file ----

std::string PolygonFileBytes(const StudyPolygon& polygon) {
    std::string text;
    for (int i = 0; i < polygon.Count(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Two digits are a minimum: vertex 0 is written as "Point 01" and vertex 100 as "Point
        // 101", which PointNumberOf still accepts when the file is read back.
        text += "Point " + FormatNumber(i + 1, "00") + "\t" + FormatCoord(polygon.StudyPolygonLon[k], 0) + "\t" +
                FormatCoord(polygon.StudyPolygonLat[k], 1) + "\r\n";
    }
    return Utf8ToCp1252(text);
}

bool SavePolygonFile(const std::string& path, StudyPolygon& polygon, UserInteraction& ui) {
    // False has two outcomes for the caller: after a declined overwrite the polygon is still on,
    // after a failed write it is off.
    if (FileExists(path) && ui.AskYesNo(kPolygonOverwrite) != Answer::Yes) return false;
    bool written = true;
    try {
        ReplaceFileContents(path, PolygonFileBytes(polygon));
    } catch (const FileError& e) {
        ui.Message(std::string(kSavePolygonError) + e.what());
        written = false;
    }
    polygon.PolygonOn = false;
    return written;
}

namespace {

// A vertex a line: its name, longitude and latitude, TAB between them; fields after the third are
// not read. A vertex left out would move the outline, so a damaged line refuses the file. The
// program writes the file, so a last line without its line end is a vertex cut short.
const TableLayout& PolygonLayout() {
    // Built once, on the first call, and shared afterwards. The column order matters to PolygonOf,
    // which reads field 0 as the name, 1 as the longitude and 2 as the latitude.
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "polygon file";
        layout.onDamaged = OnDamagedLine::Refuse;
        layout.programWrites = true;
        layout.kinds = {DelimitedLine("vertex", '\t',
                                 {{"name", TableField::Text, true},
                                  QuantityField("longitude", Quantity::Longitude, false, 0, TableField::Longitude),
                                  QuantityField("latitude", Quantity::Latitude, false, 0, TableField::Latitude)},
                                 std::nullopt, true)};
        return layout;
    }();
    return made;
}

// The vertex number a name of the writer's form "Point NN" gives; nullopt for any other name.
std::optional<int> PointNumberOf(std::string_view name) {
    constexpr std::string_view kPoint = "Point ";
    // One to three characters may follow the prefix, so "Point 7" and "Point 07" both give 7 while
    // "Point 1000" gives nullopt. The length limit also keeps the sum below from overflowing.
    if (name.substr(0, kPoint.size()) != kPoint || name.size() == kPoint.size() || name.size() > kPoint.size() + 3)
        return std::nullopt;
    int number = 0;
    for (const char c : name.substr(kPoint.size())) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

PolygonFileRead PolygonOf(const TableRead& table) {
    PolygonFileRead read;
    read.refusal = table.refusal;
    read.damagedLine = table.damaged.first;
    for (const TableRecord& r : table.records) {
        // Exactly 101 records fill the slots without setting the flag; the 102nd sets it and ends
        // the loop before its name is checked.
        if (static_cast<int>(read.vertices.size()) == kPolygonSlots) {
            read.truncated = true;
            break;
        }
        // A vertex named by its number stands in its place: two lines swapped would draw another
        // outline.
        const int place = static_cast<int>(read.vertices.size()) + 1;
        const std::optional<int> named = PointNumberOf(r.Text(0));
        // With names "Point 01", "Point 03", "Point 02", the second record has place 2 but names
        // 3, so reading stops there and the vertex already taken is dropped. The place counts
        // records, so it can differ from the line number.
        if (named && *named != place) {
            read.misplaced = {r.line, *named, place};
            read.vertices.clear();
            read.truncated = false;
            return read;
        }
        read.vertices.push_back({r.Number(1), r.Number(2)});
    }
    return read;
}

}  // namespace

PolygonFileRead ReadPolygonText(std::string_view bytes) { return PolygonOf(ReadTableBytes(bytes, PolygonLayout(), {})); }

bool OpenPolygonFile(const std::string& path, StudyPolygon& polygon, const MapWindow& map, UserInteraction& ui) {
    if (!FileExists(path) && !FolderExists(path)) {
        ui.Message(std::string(kOpenPolygonError) + "Unable to read file [" + path + "]");
        return false;
    }
    const PolygonFileRead read = PolygonOf(ReadTableFile(path, PolygonLayout()));
    // A vertex without its coordinates, or with a coordinate that reads as none, would leave a
    // stale or made-up point in the outline; a file of no vertex would remove the polygon.
    if (read.damagedLine > 0) {
        ui.Message(std::string(kOpenPolygonError) + FileNameOf(path) + ": line " + std::to_string(read.damagedLine) +
                   " has no longitude and latitude");
        return false;
    }
    // Tested after the damaged line, so a read that carries both shows the message naming the
    // line.
    if (!read.refusal.empty()) {
        ui.Message(std::string(kOpenPolygonError) + read.refusal);
        return false;
    }
    if (read.misplaced.line > 0) {
        ui.Message(std::string(kOpenPolygonError) + FileNameOf(path) + ": line " + std::to_string(read.misplaced.line) +
                   " holds point " + FormatNumber(read.misplaced.named, "00") + " in the place of point " +
                   FormatNumber(read.misplaced.place, "00"));
        return false;
    }
    // PolygonOf returns at most kPolygonSlots vertices, so k stays within the arrays. Slots past
    // the new count keep their old values, which loops bounded by Count() don't reach.
    for (std::size_t k = 0; k < read.vertices.size(); ++k) {
        polygon.StudyPolygonLon[k] = read.vertices[k].lon;
        polygon.StudyPolygonLat[k] = read.vertices[k].lat;
    }
    polygon.PolygonCount = static_cast<int>(read.vertices.size());
    polygon.PolygonOn = true;
    PolygonGridPositions(polygon, map);
    if (read.truncated)
        ui.Message(std::string(kOpenPolygonError) + "More than " + std::to_string(kPolygonSlots) +
                   " points: the first " + std::to_string(kPolygonSlots) + " are loaded");
    return true;
}

// ---- Residents inside ----

std::optional<double> PolygonPopulation(std::string_view demographicBytes, const StudyPolygon& polygon,
                                        const MapWindow& map, const std::string& path, std::string* message) {
    const double N = map.MapGridSize;
    double total = 0;
    const TableRead base = ReadTableBytes(demographicBytes, DemographicBaseLayout(), path);
    // Filled before the refusal returns, so the caller gets the reason along with nullopt. Damaged
    // lines alone don't stop the count.
    if (message) *message = base.Refused() ? base.refusal : base.DamagedMessage();
    if (base.Refused()) return std::nullopt;
    for (const TableRecord& town : base.records) {
        const MunicipalityPoint m = MunicipalityPointOf(town);
        const GridPoint g = GeoToPixel(map, m.lon, m.lat);
        const double xp = g.x;
        const double yp = N - g.y;
        // Vertices may lie beyond the map edge, so a town can be inside the outline and still be
        // left out here. The negated form skips NaN positions too.
        if (!(0 < xp && xp < N && 0 < yp && yp < N)) continue;
        if (InsidePolygon(polygon, xp, yp)) total += m.residents;
    }
    return total;
}

std::string PolygonPopulationMessage(double total, const std::string& DbDemographicPath) {
    return "People living inside active polygonal = " + FormatNumber(total, "###,###,##0") + "\r\n" +
           " according file [" + DbDemographicPath + "]";
}

std::optional<double> popolpolig(const std::string& DbDemographicPath, const StudyPolygon& polygon,
                                 const MapWindow& map, UserInteraction& ui) {
    const std::optional<std::string> bytes =
        FileExists(DbDemographicPath) ? ReadFileBytes(DbDemographicPath) : std::nullopt;
    if (!bytes) {
        ui.Message(kPolygonDemographicMissing);
        return std::nullopt;
    }
    std::string read;
    const std::optional<double> total = PolygonPopulation(*bytes, polygon, map, DbDemographicPath, &read);
    if (!read.empty()) ui.Message(read);
    // A table of no municipality gives no figure.
    if (!total) return std::nullopt;
    // A total of 0 is still shown as a figure; only a refused table has returned before this.
    ui.Message(PolygonPopulationMessage(*total, DbDemographicPath));
    return total;
}

}  // namespace nebw
