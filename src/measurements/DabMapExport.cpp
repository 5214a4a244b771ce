/*
 * Turns the drawn samples of the DAB map into a KML or a GeoJSON document and writes it to disk.
 * Each text function builds its whole document in one string, line by line, and passes free text
 * through the escaping of its format. The export functions hand that string to Replace, which
 * turns a failed write into a false result and a message. Both formats take point names from
 * NameText and coordinates from Degrees, so a row reads alike in both. Nothing is kept between
 * calls.
 */
#include "measurements/DabMapExport.h"

#include "core/KmlFile.h"
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

namespace nebw {

namespace {

// The number of folders is rounded up: 4500 rows give three, and the 19999 rows of a full table
// give ten.
constexpr int kPlacemarksPerFolder = 2000;
constexpr const char* kKml22Namespace = "http://www.opengis.net/kml/2.2";

// Degrees as both files write them: up to 15 significant digits, "." and a 0 before the point.
std::string Degrees(double value) { return NumberText(value, 15, true); }

// std::toupper is defined only for unsigned char values and EOF, so the lambda takes each
// character as unsigned; where char is signed, a byte above 0x7F would otherwise arrive negative.
std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The colour without its leading "#".
std::string_view WithoutHash(std::string_view colour) {
    // The result points into the caller's text, which must outlive it. A temporary will do only
    // within one full expression, as in the styleUrl line below.
    if (!colour.empty() && colour.front() == '#') colour.remove_prefix(1);
    return colour;
}

// The row's name text: "PWR: 65.3 dB".
std::string NameText(const DabMapRow& row, const std::string& label) {
    return label + ": " + FormatNumber(row.Value, "#0.0") + " dB";
}

// A JSON string's contents: quote, backslash and control characters escaped.
std::string JsonEscape(std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Compared as unsigned, the bytes of non-ASCII UTF-8 letters (0x80 and up) fail the
        // control character test and pass through unchanged; as negative values they would be
        // taken for control characters.
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                // The digits come from the high and the low half of the byte: 0x1F takes kHex[1]
                // and kHex[15] and ends in "001f".
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    return out;
}

void AddLine(std::string& text, std::string_view line) {
    text += line;
    text += "\r\n";
}

// Replaces the file through a complete temporary file; false with the reason on failure.
bool Replace(const std::string& path, const std::string& text, std::string& error) {
    try {
        ReplaceFileContents(path, text);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Success also wipes a message left in the caller's string by an earlier export.
    error.clear();
    return true;
}

}  // namespace

std::string DabMapKmlText(const DabMapRows& rows, const std::string& label) {
    std::string kml;
    AddLine(kml, "<?xml version='1.0' encoding='UTF-8'?>");
    AddLine(kml, std::string("<kml xmlns='") + kKml22Namespace + "'>");
    AddLine(kml, "  <Document>");

    // One style per colour, in the order the colours first occur.
    std::set<std::string> styled;
    for (const DabMapRow& row : rows.Rows) {
        // Upper-casing first makes "#ff0000" and "#FF0000" one style. The placemarks derive their
        // styleUrl in the same way; if the two differed, points would refer to a style that does
        // not exist.
        const std::string colour = UpperCase(row.Colour);
        if (!styled.insert(colour).second) continue;
        AddLine(kml, "    <Style id='" + XmlEscape(WithoutHash(colour)) + "'>");
        AddLine(kml, "      <IconStyle>");
        AddLine(kml, "        <color>" + XmlEscape(HexColourToKml(colour)) + "</color>");
        AddLine(kml, "        <Icon>");
        AddLine(kml, "          <href>" + XmlEscape(KmlIconAddress(kShadedDotIconPath)) + "</href>");
        AddLine(kml, "        </Icon>");
        AddLine(kml, "      </IconStyle>");
        AddLine(kml, "    </Style>");
    }

    const int count = rows.DabMapRowCount();
    const int folders = (count + kPlacemarksPerFolder - 1) / kPlacemarksPerFolder;
    for (int f = 0; f < folders; ++f) {
        AddLine(kml, "    <Folder>");
        AddLine(kml, "      <name>Layer " + std::to_string(f + 1) + "</name>");
        // With 4500 rows, folder f = 1 takes rows 2001 to 4000 and f = 2 takes 4001 to 4500, where
        // count ends it early. An empty table gives no folder at all.
        const int last = std::min(kPlacemarksPerFolder * f + kPlacemarksPerFolder, count);
        for (int j = kPlacemarksPerFolder * f + 1; j <= last; ++j) {
            const DabMapRow& row = rows.Rows[static_cast<std::size_t>(j - 1)];
            AddLine(kml, "      <Placemark>");
            AddLine(kml, "      <description>" + XmlEscape(NameText(row, label)) + "</description>");
            AddLine(kml, "        <styleUrl>#" + XmlEscape(WithoutHash(UpperCase(row.Colour))) + "</styleUrl>");
            // KML orders a point as longitude, latitude, altitude.
            AddLine(kml, "        <Point><coordinates>" + Degrees(row.Longitude) + "," + Degrees(row.Latitude) +
                             ",0</coordinates></Point>");
            AddLine(kml, "      </Placemark>");
        }
        AddLine(kml, "    </Folder>");
    }
    AddLine(kml, "  </Document>");
    AddLine(kml, "</kml>");
    return kml;
}

std::string DabMapGeoJsonText(const DabMapRows& rows, const std::string& label) {
    std::string json;
    AddLine(json, "{");
    AddLine(json, "  \"type\": \"FeatureCollection\",");
    AddLine(json, "  \"features\": [");
    const int count = rows.DabMapRowCount();
    for (int i = 1; i <= count; ++i) {
        const DabMapRow& row = rows.Rows[static_cast<std::size_t>(i - 1)];
        // GeoJSON also puts longitude first. The colour keeps its "#" and its stored case here,
        // since no style id has to match it.
        AddLine(json, "{\"type\":\"Feature\",\"geometry\":{\"coordinates\":[" + Degrees(row.Longitude) + ", " +
                          Degrees(row.Latitude) +
                          "],\"type\":\"Point\"},\"properties\":{\"_umap_options\":{\"iconClass\":\"Ball\",\"color\": \"" +
                          JsonEscape(row.Colour) + "\",\"iconOpacity\":1,\"showLabel\":null}    ,\"name\": \"" +
                          JsonEscape(NameText(row, label)) + "\"}}");
        // JSON allows no comma after the last element, so the separator follows every feature but
        // that one.
        if (i != count) AddLine(json, ",");
    }
    AddLine(json, "  ]");
    AddLine(json, "}");
    return json;
}

bool ExportDabKml(const DabMapRows& rows, const std::string& path, const std::string& label, std::string& error) {
    return Replace(path, DabMapKmlText(rows, label), error);
}

bool ExportDabGeoJson(const DabMapRows& rows, const std::string& path, const std::string& label,
                      std::string& error) {
    return Replace(path, DabMapGeoJsonText(rows, label), error);
}

std::string HexColourToKml(const std::string& colour) {
    const std::string_view c = WithoutHash(colour);
    // "#12AB34" gives the pieces "34", "AB" and "12", hence "ff34AB12". The length test matters
    // because substr throws when it starts beyond the end of a short text.
    const auto piece = [&](std::size_t at) { return at < c.size() ? std::string(c.substr(at, 2)) : std::string(); };
    return "ff" + piece(4) + piece(2) + piece(0);
}

}  // namespace nebw
