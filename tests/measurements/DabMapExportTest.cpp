/*
 * Checks the KML and GeoJSON texts and files made from a table of coloured map rows. Small
 * hand-written tables are compared with the whole expected text, while generated tables of up to
 * 2001 rows are written to disk and read back by xmllint and a Python script. That script takes
 * the KML as the reference and compares the GeoJSON with it point by point, so both files of a
 * round must come from the same rows. The last test covers writes that fail: the writer returns
 * false, fills the error text and leaves the older file as it was.
 */
#include "measurements/DabMapExport.h"

#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// Counts occurrences that do not overlap, since each search resumes after the whole of the last
// match. The searched text must not be empty: an empty one matches without moving forward, and the
// loop would not end.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Rows with a colour that changes every 7 rows among three, at distinct positions.
DabMapRows SampleRows(int count) {
    // The middle colour is in lower case on purpose: the KML style ids are expected in upper case,
    // so the two spellings must still be matched. Rows count from 1, so the first run has 6 rows,
    // not 7. Row 2001 gives 2001 / 7 = 285 and 285 % 3 = 0, hence "#FF8000".
    static const char* const kColours[] = {"#FF8000", "#00ff80", "#0000FF"};
    DabMapRows rows;
    for (int i = 1; i <= count; ++i) {
        DabMapRow row;
        row.Longitude = 15.25 + i * 0.0001;
        row.Latitude = 38.125 + i * 0.00005;
        row.Colour = kColours[(i / 7) % 3];
        // Sevenths rarely end after one decimal, so the names in both files agree only if both
        // writers round alike: row 1 holds 40.142857... and is named 40.1.
        row.Value = 40 + (i % 300) / 7.0;
        // A row the table refuses fails here, at its cause, rather than later as a wrong placemark
        // count.
        EXPECT_TRUE(rows.Add(row));
    }
    return rows;
}

bool XmllintAvailable() { return std::filesystem::exists("/usr/bin/xmllint"); }
// Returns the status of the shell command, 0 when the file parses as XML. The path stands between
// single quotes, so it must not contain one itself.
int Xmllint(const std::string& path) { return std::system(("/usr/bin/xmllint --noout '" + path + "' 2>&1").c_str()); }
// Asks the shell to find python3 on its search path, unlike xmllint, which is looked for at one
// fixed place.
bool PythonAvailable() { return std::system("command -v python3 >/dev/null 2>&1") == 0; }

// Reads both files as their outside consumers do: the KML with an XML parser, the GeoJSON with
// python's json; passes when the GeoJSON is a FeatureCollection whose points match the KML
// placemarks in number, order, coordinates, names and colours.
constexpr const char* kConsumerCheck = R"(import json, sys
import xml.etree.ElementTree as ET
ns = {'k': 'http://www.opengis.net/kml/2.2'}
kml = ET.parse(sys.argv[1]).getroot()
styles = {s.get('id'): s.find('k:IconStyle/k:color', ns).text for s in kml.iter('{http://www.opengis.net/kml/2.2}Style')}
marks = []
for p in kml.iter('{http://www.opengis.net/kml/2.2}Placemark'):
    lon, lat, h = p.find('k:Point/k:coordinates', ns).text.split(',')
    marks.append((float(lon), float(lat), p.find('k:description', ns).text, p.find('k:styleUrl', ns).text[1:]))
with open(sys.argv[2], encoding='utf-8') as f:
    doc = json.load(f)
assert doc['type'] == 'FeatureCollection', doc['type']
feats = doc['features']
assert len(feats) == len(marks) == int(sys.argv[3]), (len(feats), len(marks))
for m, f in zip(marks, feats):
    assert f['type'] == 'Feature' and f['geometry']['type'] == 'Point'
    assert f['geometry']['coordinates'] == [m[0], m[1]], (f['geometry'], m)
    assert f['properties']['name'] == m[2], (f['properties'], m)
    colour = f['properties']['_umap_options']['color'].upper()
    assert colour[1:] == m[3] and m[3] in styles, (colour, m)
)";

// The result is "ff" for full opacity, then the two-digit pairs in reverse order: FF 80 00 becomes
// 00 80 FF. The "#" is optional, and short input is turned round with what it has: "1234" gives
// "3412", a single digit stays as it is, and no digits leave "ff" alone.
TEST(DabMapExport, HexColourToKmlTurnsRedFirstIntoBlueFirst) {
    const struct {
        const char* colour;
        const char* kml;
    } cases[] = {{"#FF8000", "ff0080FF"}, {"#00FF80", "ff80FF00"}, {"FF8000", "ff0080FF"},
                 {"#1234", "ff3412"},     {"#1", "ff1"},           {"", "ff"}};
    for (const auto& c : cases) EXPECT_EQ(HexColourToKml(c.colour), c.kml) << c.colour;
}

TEST(DabMapExport, TwoDocumentsLineByLine) {
    DabMapRows rows;
    // This colour and that of the third row differ only in case: the KML must give them one style,
    // under the upper-case id, while the GeoJSON keeps each spelling as given.
    rows.Add({12.5, 45.25, "#ff8000", 64.96});
    // -3.25 is exact in binary, a true tie, and must become -3.3: halves round away from zero,
    // where rounding to even would give -3.2.
    rows.Add({12.4961, 0.5, "#00FF80", -3.25});
    rows.Add({13, 46, "#FF8000", 70});
    const std::string kml = DabMapKmlText(rows, "PWR");
    const std::string expectedKml =
        "<?xml version='1.0' encoding='UTF-8'?>\r\n"
        "<kml xmlns='http://www.opengis.net/kml/2.2'>\r\n"
        "  <Document>\r\n"
        "    <Style id='FF8000'>\r\n"
        "      <IconStyle>\r\n"
        "        <color>ff0080FF</color>\r\n"
        "        <Icon>\r\n"
        "          <href>http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png</href>\r\n"
        "        </Icon>\r\n"
        "      </IconStyle>\r\n"
        "    </Style>\r\n"
        "    <Style id='00FF80'>\r\n"
        "      <IconStyle>\r\n"
        "        <color>ff80FF00</color>\r\n"
        "        <Icon>\r\n"
        "          <href>http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png</href>\r\n"
        "        </Icon>\r\n"
        "      </IconStyle>\r\n"
        "    </Style>\r\n"
        "    <Folder>\r\n"
        "      <name>Layer 1</name>\r\n"
        "      <Placemark>\r\n"
        "      <description>PWR: 65.0 dB</description>\r\n"
        "        <styleUrl>#FF8000</styleUrl>\r\n"
        "        <Point><coordinates>12.5,45.25,0</coordinates></Point>\r\n"
        "      </Placemark>\r\n"
        "      <Placemark>\r\n"
        "      <description>PWR: -3.3 dB</description>\r\n"
        "        <styleUrl>#00FF80</styleUrl>\r\n"
        "        <Point><coordinates>12.4961,0.5,0</coordinates></Point>\r\n"
        "      </Placemark>\r\n"
        "      <Placemark>\r\n"
        "      <description>PWR: 70.0 dB</description>\r\n"
        "        <styleUrl>#FF8000</styleUrl>\r\n"
        "        <Point><coordinates>13,46,0</coordinates></Point>\r\n"
        "      </Placemark>\r\n"
        "    </Folder>\r\n"
        "  </Document>\r\n"
        "</kml>\r\n";
    EXPECT_EQ(kml, expectedKml);

    // Another label than in the KML shows that the caption comes from the argument, not from the
    // rows.
    const std::string json = DabMapGeoJsonText(rows, "C/N");
    const std::string feature = "{\"type\":\"Feature\",\"geometry\":{\"coordinates\":[";
    const std::string style = "],\"type\":\"Point\"},\"properties\":{\"_umap_options\":{\"iconClass\":\"Ball\",\"color\": \"";
    const std::string tail = "\",\"iconOpacity\":1,\"showLabel\":null}    ,\"name\": \"";
    const std::string expectedJson = "{\r\n"
                                     "  \"type\": \"FeatureCollection\",\r\n"
                                     "  \"features\": [\r\n" +
                                     feature + "12.5, 45.25" + style + "#ff8000" + tail + "C/N: 65.0 dB\"}}\r\n" +
                                     ",\r\n" +
                                     feature + "12.4961, 0.5" + style + "#00FF80" + tail + "C/N: -3.3 dB\"}}\r\n" +
                                     ",\r\n" +
                                     feature + "13, 46" + style + "#FF8000" + tail + "C/N: 70.0 dB\"}}\r\n" +
                                     "  ]\r\n"
                                     "}\r\n";
    EXPECT_EQ(json, expectedJson);
}

TEST(DabMapExport, FoldersOfTwoThousandAndEveryFileReadByItsConsumers) {
    // Both tools are looked for before anything is written. Without either one the whole test is
    // skipped, including the counts that need no tool.
    if (!XmllintAvailable()) GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    if (!PythonAvailable()) GTEST_SKIP() << "python3 is not installed";
    test::TempFolder app;
    const std::string check = app.Write("check.py", kConsumerCheck);
    // The cases sit on the edges: no rows means neither folder nor style, one row uses one colour,
    // 2000 rows just fill a folder and 2001 open a second.
    const struct {
        int rows;
        int folders;
        int styles;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2000, 1, 3}, {2001, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const DabMapRows rows = SampleRows(c.rows);
        // The names are the same in each round, so from the second round on the writers replace
        // existing files.
        const std::string kmlPath = app.File("dabmap.kml");
        const std::string jsonPath = app.File("dabmap.geojson");
        // Starts with a leftover text to show that a successful export clears it.
        std::string error = "earlier";
        ASSERT_TRUE(ExportDabKml(rows, kmlPath, "TII 01:02 - C/N", error));
        EXPECT_EQ(error, "");
        ASSERT_TRUE(ExportDabGeoJson(rows, jsonPath, "TII 01:02 - C/N", error));
        const std::string kml = *ReadFileBytes(kmlPath);
        const std::string json = *ReadFileBytes(jsonPath);
        EXPECT_EQ(Count(kml, "<Folder>"), static_cast<std::size_t>(c.folders));
        EXPECT_EQ(Count(kml, "<Style id="), static_cast<std::size_t>(c.styles));
        EXPECT_EQ(Count(kml, "<Placemark>"), static_cast<std::size_t>(c.rows));
        // Separators stand between features, one fewer than the rows. Zero rows are handled apart,
        // as -1 cast to size_t would become a huge count.
        EXPECT_EQ(Count(json, "\r\n,\r\n"), static_cast<std::size_t>(c.rows > 0 ? c.rows - 1 : 0));
        if (c.rows == 2001) {
            // The second folder holds the last row alone.
            const std::size_t second = kml.find("<name>Layer 2</name>");
            ASSERT_NE(second, std::string::npos);
            EXPECT_EQ(Count(kml.substr(second), "<Placemark>"), 1u);
            // The row's colour is searched for as spelled in the table, which works because the
            // last row's colour is already in upper case.
            EXPECT_NE(kml.find(SampleRows(2001).Rows.back().Colour.substr(1), second), std::string::npos);
        }
        EXPECT_EQ(Xmllint(kmlPath), 0);
        // The script gets the KML, the GeoJSON and the expected row count, in that order. A failed
        // assert ends Python with a non-zero status. Coordinates are compared as exact numbers, so
        // both writers must print the same digits.
        EXPECT_EQ(std::system(("python3 '" + check + "' '" + kmlPath + "' '" + jsonPath + "' " +
                               std::to_string(c.rows) + " 2>&1")
                                  .c_str()),
                  0);
        // Keeps the largest pair beside the built application's folder. Overwriting is needed
        // because copy_file otherwise throws when an earlier run has left its copies there.
        if (c.rows == 2001) {
            const std::filesystem::path shots = std::filesystem::path(NEBW_BUILT_APP_DIR).parent_path() / "screenshots";
            std::filesystem::create_directories(shots);
            std::filesystem::copy_file(kmlPath, shots / "dabmap-2001.kml",
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(jsonPath, shots / "dabmap-2001.geojson",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    // The check itself refuses a GeoJSON whose points differ from the placemarks.
    DabMapRows rows = SampleRows(3);
    std::string error;
    ASSERT_TRUE(ExportDabKml(rows, app.File("dabmap.kml"), "PWR", error));
    // The KML is already written, so only the GeoJSON gets the moved point. The count is still 3,
    // which leaves the coordinates as the reason for the script's refusal.
    rows.Rows[1].Latitude += 0.5;
    ASSERT_TRUE(ExportDabGeoJson(rows, app.File("dabmap.geojson"), "PWR", error));
    EXPECT_NE(std::system(("python3 '" + check + "' '" + app.File("dabmap.kml") + "' '" + app.File("dabmap.geojson") +
                           "' 3 >/dev/null 2>&1")
                              .c_str()),
              0);
}

TEST(DabMapExport, AFailedWriteLeavesTheOlderFileWholeAndSaysWhy) {
    test::TempFolder app;
    const DabMapRows rows = SampleRows(5);
    const struct {
        const char* name;
        // Both exporters share this signature, so one loop puts them through the same failures.
        bool (*write)(const DabMapRows&, const std::string&, const std::string&, std::string&);
    } writers[] = {{"dabmap.kml", &ExportDabKml}, {"dabmap.geojson", &ExportDabGeoJson}};
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        const std::string path = app.Write(w.name, "older file");
        // The temporary file's place is taken by a folder: the new file cannot be written.
        std::filesystem::create_directory(path + ".~tmp");
        std::string error;
        EXPECT_FALSE(w.write(rows, path, "PWR", error));
        // The message must name the target path, so that the user can tell which file was not
        // written.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(*ReadFileBytes(path), "older file");
        // A missing folder fails the same way, creating nothing.
        const std::string missing = app.File(std::string("gone/") + w.name);
        // The same error string is passed again, still holding the first failure's message, so the
        // next check shows only that it is not left empty.
        EXPECT_FALSE(w.write(rows, missing, "PWR", error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(app.File("gone")));
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
