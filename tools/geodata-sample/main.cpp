// Builds the sample geodata of the program folder from the raw public files of the shared data
// folder (Sicily and Calabria):
//
//   nebw_geodata_sample --raw <shared data/raw> --app <program folder> --work <empty-able folder>
//
//  - istat16.idd: the demographic base, one line per municipality of the ISTAT list of both regions
//    in ISTAT code order (IdTown 1..n), legal population 2011, area from the boundaries, a point
//    inside the municipality; age bands are not published per municipality there and stay 0;
//  - geo/itctybound.ctb: one line per outer boundary ring, that municipality's point first;
//  - geo/*.ad4 (every municipal edge once), geo/*.ad3 (edges between provinces) and geo/*.coa (the
//    GSHHG shoreline extract), through the KML boundary-tile conversion.
// The tile conversion appends, so it runs into the emptied work folder and the finished tiles are
// then moved into geo/: building twice never doubles a segment.

#include "core/NumberText.h"
#include "core/TextFile.h"
#include "maintenance/BoundaryTiles.h"
#include "maintenance/SampleGeodata.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nebw::BoundaryPolygon;
using nebw::LonLat;
using nebw::Ring;

// Turns a missing or unreadable file into an exception that main reports with exit code 1, so the
// readers below work on real bytes and need no test of their own.
std::string ReadAll(const fs::path& path) {
    std::optional<std::string> bytes = nebw::ReadFileBytes(path.string());
    if (!bytes) throw std::runtime_error("cannot read " + path.string());
    return std::move(*bytes);
}

// Records of a ";"-separated file; quoted fields may hold separators, line breaks and "" quotes.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char separator) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    // Survives from one character to the next: while it is set, separators and line breaks are
    // plain text of the field, which is how one record can span several lines.
    bool quoted = false;
    // Tells a blank line from a line of empty fields. "a;;" sets it, so at the line break the
    // empty third field is still pushed and the row has three fields; a blank line leaves it false
    // and gives no row.
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote character, so "a""b" in
            // quotes reads as a"b. The test has to come before the closing-quote branch, and ++i
            // steps over the second quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
            // Set here as well, since a line holding just a pair of quotes leaves the field empty
            // but is still a row with one field.
            any = true;
        } else if (c == separator) {
            row.push_back(std::move(field));
            // A moved-from string has no specified content, so it is cleared before the next field
            // is collected.
            field.clear();
            any = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line end; a lone CR or a lone LF ends the row too.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (any || !field.empty()) {
                row.push_back(std::move(field));
                rows.push_back(std::move(row));
            }
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // The last record may lack a line break, in which case the loop ends with the row still open.
    if (any || !field.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Trimmed(std::string_view text) { return std::string(nebw::TrimBlanks(text)); }

// One row of the ISTAT list, the columns the base uses.
struct ListedTown {
    std::string region;
    std::string province;
    std::string capital;
    // The key that joins a town to its Boundary. It is compared as text, so leading zeros count
    // and both sources must spell the code alike.
    std::string istat;
    std::string provinceCode;
    std::string plate;
    std::string cadastral;
    std::string name;
    long residents = 0;
};

// Filters the list down to the two regions and sorts it by ISTAT code. DemographicBaseLines
// numbers the towns in the order returned here, so the sort decides each IdTown.
std::vector<ListedTown> ReadIstatList(const fs::path& path) {
    // ISO-8859-1; the Italian names use no character where it differs from Windows-1252.
    const auto rows = ParseCsv(nebw::Cp1252ToUtf8(ReadAll(path)), ';');
    std::vector<ListedTown> towns;
    // Row 0 holds the column titles.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& f = rows[r];
        // The highest column read below is 19, so a row needs at least 20 fields; shorter rows are
        // skipped without a message.
        if (f.size() < 20) continue;
        const std::string regionCode = Trimmed(f[0]);
        if (regionCode != "18" && regionCode != "19") continue;  // Calabria, Sicily
        ListedTown t;
        t.region = Trimmed(f[10]);
        t.province = Trimmed(f[11]);
        t.capital = Trimmed(f[12]);
        t.istat = Trimmed(f[4]);
        t.provinceCode = Trimmed(f[2]);
        t.plate = Trimmed(f[13]);
        t.cadastral = Trimmed(f[18]);
        t.name = Trimmed(f[6]);
        std::string digits;
        for (char c : f[19])
            if (c >= '0' && c <= '9') digits += c;  // "243.262": "." groups thousands
        // std::stol throws on text without digits, so a blank population becomes 0 instead of
        // ending the build.
        t.residents = digits.empty() ? 0 : std::stol(digits);
        towns.push_back(std::move(t));
    }
    std::sort(towns.begin(), towns.end(), [](const ListedTown& a, const ListedTown& b) { return a.istat < b.istat; });
    return towns;
}

// One municipality as the GeoJSON gives it. The istat code links it to its list row, provinceCode
// decides which edges lie between provinces, and islands or exclaves appear as further polygons.
struct Boundary {
    std::string istat;
    std::string provinceCode;
    std::string name;
    std::vector<BoundaryPolygon> polygons;
};

// GeoJSON positions are longitude first, then latitude, the same order as in LonLat. A third value
// such as a height is ignored and a position with fewer than two values is dropped. The closing
// vertex stays in the ring; later steps deal with it.
Ring ReadRing(const QJsonArray& points) {
    Ring ring;
    ring.reserve(static_cast<std::size_t>(points.size()));
    for (const QJsonValue& p : points) {
        const QJsonArray xy = p.toArray();
        if (xy.size() >= 2) ring.push_back({xy[0].toDouble(), xy[1].toDouble()});
    }
    return ring;
}

BoundaryPolygon ReadPolygon(const QJsonArray& rings) {
    BoundaryPolygon polygon;
    for (qsizetype k = 0; k < rings.size(); ++k) {
        Ring ring = ReadRing(rings[k].toArray());
        // GeoJSON puts the outer ring first and the holes after it, so position in the array is
        // all that tells them apart.
        if (k == 0) polygon.outer = std::move(ring);
        else polygon.holes.push_back(std::move(ring));
    }
    return polygon;
}

// Appends to out, so the files of both regions can be gathered in one vector. Text that does not
// parse ends the build, while a document without a "features" array adds nothing.
void ReadBoundaries(const fs::path& path, std::vector<Boundary>& out) {
    const std::string bytes = ReadAll(path);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
    if (doc.isNull()) throw std::runtime_error(path.string() + ": " + error.errorString().toStdString());
    for (const QJsonValue& value : doc.object().value("features").toArray()) {
        const QJsonObject feature = value.toObject();
        const QJsonObject properties = feature.value("properties").toObject();
        const QJsonObject geometry = feature.value("geometry").toObject();
        Boundary b;
        // QJsonValue::toString gives an empty string for a value that is not a JSON string, so the
        // codes must be stored as text, not as numbers, to find their list rows.
        b.istat = properties.value("com_istat_code").toString().toStdString();
        b.provinceCode = properties.value("prov_istat_code").toString().toStdString();
        b.name = properties.value("name").toString().toStdString();
        const QString type = geometry.value("type").toString();
        const QJsonArray coordinates = geometry.value("coordinates").toArray();
        if (type == "Polygon") {
            b.polygons.push_back(ReadPolygon(coordinates));
        } else if (type == "MultiPolygon") {
            // A MultiPolygon has one more level of arrays than a Polygon: each element is itself a
            // list of rings.
            for (const QJsonValue& p : coordinates) b.polygons.push_back(ReadPolygon(p.toArray()));
        } else {
            // Stops instead of skipping, because a municipality dropped here would leave a hole in
            // the drawn boundaries.
            throw std::runtime_error(path.string() + ": unexpected geometry " + type.toStdString() + " of " + b.name);
        }
        out.push_back(std::move(b));
    }
}

// Adds up the polygons, so the area in the base covers the islands and exclaves of a municipality
// as well as its main part.
double AreaKm2(const Boundary& b) {
    double area = 0;
    for (const BoundaryPolygon& p : b.polygons) area += nebw::PolygonAreaKm2(p);
    return area;
}

// The point of the municipality, already rounded as the base writes it (6 decimals, ~0.1 m), so
// the boundary file can repeat exactly the value a reader of the base finds.
LonLat TownPoint(const Boundary& b) {
    const BoundaryPolygon* largest = nullptr;
    // Starts below zero so that a polygon of area 0 can still be chosen. Of two equal areas the
    // first is kept, because the comparison is strict.
    double largestArea = -1;
    for (const BoundaryPolygon& p : b.polygons) {
        const double a = nebw::PolygonAreaKm2(p);
        if (a > largestArea) largestArea = a, largest = &p;
    }
    if (!largest) throw std::runtime_error("no polygon for " + b.name);
    const LonLat p = nebw::PointInsidePolygon(*largest);
    // Rounds by writing the number as text and reading it back: 15.5547004 becomes "15.554700" and
    // then 15.5547. The format must stay the same as the one DemographicBaseLines uses for its Lon
    // and Lat columns, or the two files no longer agree.
    return {nebw::LeadingNumber(nebw::FormatNumber(p.lon, "0.000000")),
            nebw::LeadingNumber(nebw::FormatNumber(p.lat, "0.000000"))};
}

// Gives the title line and then one line per town, 24 columns each: nine of identity, eleven age
// bands, then residents, area, longitude and latitude. Every column ends in a tab, the last one
// included. byCode must point to boundaries that are still alive.
std::vector<std::string> DemographicBaseLines(const std::vector<ListedTown>& towns,
                                              const std::map<std::string, const Boundary*>& byCode) {
    std::vector<std::string> lines;
    std::string title = "IdTown\tRegion\tProvince\tCapital\tIstat\tProvCode\tPlate\tCadastral\tName\t";
    for (const char* band : {"00-09", "10-19", "20-29", "30-39", "40-49", "50-59", "60-69", "70-79", "80-89",
                             "90-99", ">100"})
        title += std::string("Age") + band + '\t';
    title += "Residents\tArea\tLon\tLat\t";
    lines.push_back(title);
    int id = 0;
    for (const ListedTown& t : towns) {
        const auto b = byCode.find(t.istat);
        // A listed town needs a boundary for its area and point, so a missing one ends the build.
        // The opposite case, a boundary without a list row, is just reported by main.
        if (b == byCode.end()) throw std::runtime_error("no boundary for " + t.istat + " " + t.name);
        const LonLat point = TownPoint(*b->second);
        std::string line = std::to_string(++id) + '\t' + t.region + '\t' + t.province + '\t' + t.capital + '\t' +
                           t.istat + '\t' + t.provinceCode + '\t' + t.plate + '\t' + t.cadastral + '\t' + t.name + '\t';
        // Eleven zeros, one for each age band in the title; the two counts must change together or
        // the columns after them shift.
        for (int k = 0; k < 11; ++k) line += "0\t";
        line += std::to_string(t.residents) + '\t' + nebw::FormatNumber(AreaKm2(*b->second), "0.00") + '\t' +
                nebw::FormatNumber(point.lon, "0.000000") + '\t' + nebw::FormatNumber(point.lat, "0.000000") + '\t';
        lines.push_back(std::move(line));
    }
    return lines;
}

// A municipality with three polygons gives three lines, all starting with the same town point.
// Holes are not written.
std::vector<std::string> BoundaryPolygonLines(const std::vector<Boundary>& boundaries) {
    std::vector<std::string> lines;
    for (const Boundary& b : boundaries) {
        // Calls the same TownPoint as the base does, which is what makes the two positions equal
        // to the last digit.
        const LonLat point = TownPoint(b);
        const std::string reference = nebw::NumberText(point.lon, 15) + '|' + nebw::NumberText(point.lat, 15);
        for (const BoundaryPolygon& p : b.polygons) {
            Ring ring = p.outer;
            // The closing vertex is left out of the line: a ring A, B, C, A is written as A, B, C.
            // The size test keeps the vertex of a one-point ring.
            if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
            std::string line = reference;
            for (const LonLat& v : ring) line += '|' + nebw::NumberText(v.lon, 15) + '|' + nebw::NumberText(v.lat, 15);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// The boundary edges as KML coordinate blocks. Vertices are keyed by their tile text, so an edge
// shared by two neighbours (same vertices, opposite directions) is one edge.
struct EdgeTexts {
    std::string municipal;   // .ad4: every edge once
    std::string provincial;  // .ad3: edges between two provinces
};

// Works in two passes over the rings. The first registers all edges, since an edge is known to lie
// between provinces only once the neighbour's ring has been seen; the second turns them into
// coordinate blocks, once for each output.
EdgeTexts BoundaryEdgeTexts(const std::vector<Boundary>& boundaries) {
    // What the first pass learns of an edge. province is that of the ring that registered it
    // first, and a later ring with another province sets betweenProvinces. There are two written
    // flags because an edge between provinces goes into both texts.
    struct Edge {
        std::string province;
        bool betweenProvinces = false;
        bool writtenMunicipal = false;
        bool writtenProvincial = false;
    };
    // Every ring as the "lon,lat" texts of its vertices, closing vertex included.
    struct KeyedRing {
        std::vector<std::string> keys;
    };
    std::vector<KeyedRing> rings;
    std::unordered_map<std::string, Edge> edges;
    // Puts the smaller vertex text first, so P to Q in one municipality and Q to P in its
    // neighbour give the same key.
    auto edgeKey = [](const std::string& a, const std::string& b) { return a < b ? a + ' ' + b : b + ' ' + a; };
    for (const Boundary& b : boundaries) {
        for (const BoundaryPolygon& p : b.polygons) {
            std::vector<const Ring*> all{&p.outer};
            for (const Ring& h : p.holes) all.push_back(&h);
            for (const Ring* r : all) {
                KeyedRing keyed;
                for (const LonLat& v : *r)
                    keyed.keys.push_back(nebw::BoundaryTileValue(v.lon) + ',' + nebw::BoundaryTileValue(v.lat));
                // Closes a ring whose last vertex text differs from its first, since the loops
                // below take edges from consecutive vertices and would otherwise miss the closing
                // one.
                if (!keyed.keys.empty() && keyed.keys.front() != keyed.keys.back()) keyed.keys.push_back(keyed.keys.front());
                for (std::size_t i = 0; i + 1 < keyed.keys.size(); ++i) {
                    // Two vertices with the same tile text make an edge without length. The second
                    // pass skips them by the same test, as it must: its lookup with at() throws
                    // for an edge that was not registered here.
                    if (keyed.keys[i] == keyed.keys[i + 1]) continue;
                    // Inserts only when the key is new, so a second ring on the same edge gets the
                    // existing entry and is compared with its province.
                    auto [it, added] = edges.try_emplace(edgeKey(keyed.keys[i], keyed.keys[i + 1]));
                    if (added) it->second.province = b.provinceCode;
                    else if (it->second.province != b.provinceCode) it->second.betweenProvinces = true;
                }
                rings.push_back(std::move(keyed));
            }
        }
    }
    // Consecutive edges still to write make one block, so the text stays compact.
    auto chains = [&](bool provincial) {
        std::string text;
        for (const KeyedRing& r : rings) {
            // Points into the keys of rings, which is not changed after the first pass.
            std::vector<const std::string*> chain;
            auto flush = [&] {
                if (chain.size() >= 2) {
                    text += "<coordinates>";
                    for (std::size_t k = 0; k < chain.size(); ++k) text += (k ? " " : "") + *chain[k];
                    text += "</coordinates>\n";
                }
                // Cleared after each flush, so the next edge opens a new block.
                chain.clear();
            };
            for (std::size_t i = 0; i + 1 < r.keys.size(); ++i) {
                if (r.keys[i] == r.keys[i + 1]) continue;
                Edge& e = edges.at(edgeKey(r.keys[i], r.keys[i + 1]));
                // A reference to the flag of the requested output, so setting it below marks the
                // edge for that output alone.
                bool& written = provincial ? e.writtenProvincial : e.writtenMunicipal;
                if (written || (provincial && !e.betweenProvinces)) {
                    // An edge left out must break the block; otherwise the vertices on either side
                    // of it would be joined by a line that is not a boundary.
                    flush();
                    continue;
                }
                written = true;
                // The first edge of a block gives both its ends, the following ones just their far
                // end: edges A-B and B-C become the block A B C.
                if (chain.empty()) chain.push_back(&r.keys[i]);
                chain.push_back(&r.keys[i + 1]);
            }
            // Ends the block with the ring, so that the next ring does not start from this one's
            // last vertex.
            flush();
        }
        return text;
    };
    return {chains(false), chains(true)};
}

// The GSHHG extract: a block per ">" segment of "longitude<TAB>latitude" lines.
std::string CoastText(const fs::path& path) {
    std::string text;
    // True while a coordinates block lacks its end tag; points met before the first ">" line
    // belong to no segment and are skipped.
    bool open = false;
    for (const std::string& line : nebw::SplitLines(ReadAll(path))) {
        const std::string_view l = nebw::TrimBlanks(line);
        if (l.empty() || l.front() == '#') continue;
        if (l.front() == '>') {
            // The next ">" line is what ends a segment, so the last one is closed after the loop.
            if (open) text += "</coordinates>\n";
            text += "<coordinates>";
            open = true;
            continue;
        }
        if (!open) continue;
        const std::size_t cut = l.find_first_of(" \t");
        if (cut == std::string_view::npos) continue;
        // Text ending in ">" means the block was just opened and has no point yet, so the
        // separating space is left out before the first one.
        if (text.back() != '>') text += ' ';
        // The numbers are copied as text: "15.5", a tab and "38.2" become "15.5,38.2".
        text += std::string(l.substr(0, cut)) + ',' + std::string(nebw::TrimBlanks(l.substr(cut)));
    }
    if (open) text += "</coordinates>\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        fs::path raw, app, work;
        // Options come in pairs of name and value, in free order. A last option without a value is
        // not looked at, and the path it should have set stays empty for the check below.
        for (int k = 1; k + 1 < argc; k += 2) {
            const std::string arg = argv[k];
            if (arg == "--raw") raw = argv[k + 1];
            else if (arg == "--app") app = argv[k + 1];
            else if (arg == "--work") work = argv[k + 1];
            else throw std::runtime_error("unknown option " + arg);
        }
        // Wrong usage returns 2, while failures, an unknown option among them, return 1 through
        // the handler at the end.
        if (raw.empty() || app.empty() || work.empty()) {
            std::cerr << "usage: nebw_geodata_sample --raw <raw folder> --app <program folder> --work <work folder>\n";
            return 2;
        }
        const auto started = std::chrono::steady_clock::now();

        const std::vector<ListedTown> towns = ReadIstatList(raw / "demography" / "istat20200101.csv");
        std::vector<Boundary> boundaries;
        ReadBoundaries(raw / "boundaries" / "limits_R_19_municipalities.geojson", boundaries);
        ReadBoundaries(raw / "boundaries" / "limits_R_18_municipalities.geojson", boundaries);
        // Sorting makes the line order of itctybound.ctb and the order of the edge blocks follow
        // the ISTAT code instead of the order in which the files were read.
        std::sort(boundaries.begin(), boundaries.end(),
                  [](const Boundary& a, const Boundary& b) { return a.istat < b.istat; });
        // Holds pointers into boundaries, so that vector must not be sorted or extended from here
        // on.
        std::map<std::string, const Boundary*> byCode;
        for (const Boundary& b : boundaries) byCode[b.istat] = &b;
        std::map<std::string, bool> listed;
        for (const ListedTown& t : towns) listed[t.istat] = true;
        for (const Boundary& b : boundaries)
            if (!listed.count(b.istat)) std::cout << "boundary without a list row (drawn, not in the base): " << b.istat << " " << b.name << "\n";

        const fs::path geo = app / "geo";
        fs::create_directories(geo);
        // Built completely before istat16.idd is opened for writing, so a town without a boundary
        // throws while the previous base is still in place.
        const auto base = DemographicBaseLines(towns, byCode);
        nebw::WriteTextLines((app / "istat16.idd").string(), base);
        const auto polygons = BoundaryPolygonLines(boundaries);
        nebw::WriteTextLines((geo / "itctybound.ctb").string(), polygons);

        // Deletes everything in the work folder, so it must be a folder that holds nothing else of
        // value. Leftover tiles would be appended to by the conversions below.
        fs::remove_all(work);
        fs::create_directories(work);
        const EdgeTexts edges = BoundaryEdgeTexts(boundaries);
        // The three conversions share the work folder; the extension keeps their tiles apart, and
        // the returned counts go into the closing report.
        const int municipal = nebw::ConvertKmlBoundaryTiles(edges.municipal, work.string(), ".ad4");
        const int provincial = nebw::ConvertKmlBoundaryTiles(edges.provincial, work.string(), ".ad3");
        const int coast =
            nebw::ConvertKmlBoundaryTiles(CoastText(raw / "coast" / "gshhg_f_shoreline_E012-E017_N36-N40.gmt"),
                                          work.string(), ".coa");
        int tiles = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
            // A rename replaces a tile of the same name from an earlier build. It does not copy
            // between file systems, so the work folder and the program folder have to be on the
            // same one.
            fs::rename(entry.path(), geo / entry.path().filename());
            ++tiles;
        }

        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        // The title line is not a municipality, hence the 1 taken off.
        std::cout << "istat16.idd: " << base.size() - 1 << " municipalities; itctybound.ctb: " << polygons.size()
                  << " rings; segments .ad4 " << municipal << ", .ad3 " << provincial << ", .coa " << coast << " in "
                  << tiles << " tiles; " << ms.count() << " ms\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "nebw_geodata_sample: " << e.what() << "\n";
        return 1;
    }
}
