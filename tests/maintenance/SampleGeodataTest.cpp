// Boundary geometry of the sample-data builder, and the sample geodata of the built program folder.

#include "maintenance/SampleGeodata.h"

#include "core/NumberText.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "maintenance/BoundaryTiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <numbers>
#include <set>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

// "#.0000000": an optional "-", digits (none for 0), ".", seven digits.
bool IsTileValue(const std::string& v) {
    const std::size_t start = !v.empty() && v[0] == '-' ? 1 : 0;
    const std::size_t point = v.find('.');
    if (point == std::string::npos || v.size() != point + 8) return false;
    for (std::size_t k = start; k < v.size(); ++k)
        if (k != point && (v[k] < '0' || v[k] > '9')) return false;
    return point == start || v[start] != '0';
}

// Area of the cell lon0..lon0+1, lat0..lat0+1 on WGS84 by numerical integration of M N cos(phi),
// independent of the authalic latitude the code uses. km2.
double EllipsoidCellAreaKm2(double lat0) {
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    const int steps = 20000;
    const double h = std::numbers::pi / 180 / steps;
    double sum = 0;
    for (int k = 0; k < steps; ++k) {
        const double phi = lat0 * std::numbers::pi / 180 + (k + 0.5) * h;
        const double w = 1 - e2 * std::sin(phi) * std::sin(phi);
        sum += a * (1 - e2) / std::pow(w, 1.5) * a / std::sqrt(w) * std::cos(phi) * h;
    }
    return sum * std::numbers::pi / 180 / 1e6;
}

TEST(BoundaryGeometry, AreaOfADegreeCellOnTheEllipsoid) {
    for (const double lat0 : {0.0, 38.0, 45.0, 70.0}) {
        SCOPED_TRACE(lat0);
        const Ring cell{{15, lat0}, {16, lat0}, {16, lat0 + 1}, {15, lat0 + 1}, {15, lat0}};
        const double expected = EllipsoidCellAreaKm2(lat0);
        EXPECT_NEAR(RingAreaKm2(cell), expected, expected * 0.001);
        // Direction does not matter; a hole is taken off.
        const Ring reversed(cell.rbegin(), cell.rend());
        EXPECT_NEAR(RingAreaKm2(reversed), RingAreaKm2(cell), 1e-9);
        const Ring quarter{{15, lat0}, {15.5, lat0}, {15.5, lat0 + 0.5}, {15, lat0 + 0.5}};
        const BoundaryPolygon withHole{cell, {quarter}};
        EXPECT_NEAR(PolygonAreaKm2(withHole), expected - RingAreaKm2(quarter), expected * 0.001);
    }
    // A degree cell at 38 N: about 111.0 km by 87.2 km.
    EXPECT_NEAR(RingAreaKm2({{15, 38}, {16, 38}, {16, 39}, {15, 39}}), 9683, 10);
}

TEST(BoundaryGeometry, PointInsideAConcaveRingAndOutsideItsHole) {
    // A U open to the north: its centroid falls in the gap between the arms.
    const Ring u{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    const BoundaryPolygon polygon{u, {}};
    EXPECT_FALSE(PointInPolygon(polygon, {1.5, 1.6}));
    const LonLat p = PointInsidePolygon(polygon);
    EXPECT_TRUE(PointInPolygon(polygon, p)) << p.lon << " " << p.lat;

    // A square whose centre lies in a hole.
    const Ring square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const BoundaryPolygon holed{square, {{{1, 1}, {3, 1}, {3, 3}, {1, 3}}}};
    const LonLat q = PointInsidePolygon(holed);
    EXPECT_TRUE(PointInPolygon(holed, q)) << q.lon << " " << q.lat;

    // A convex ring keeps its centroid.
    const LonLat c = PointInsidePolygon({square, {}});
    EXPECT_NEAR(c.lon, 2, 1e-12);
    EXPECT_NEAR(c.lat, 2, 1e-12);
}

// The built sample.
class SampleGeodata : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(app / "istat16.idd") || !fs::exists(app / "geo" / "itctybound.ctb"))
            GTEST_SKIP() << "no sample geodata in this build";
    }
    const fs::path app{NEBW_BUILT_APP_DIR};
    const fs::path geo = app / "geo";
};

TEST_F(SampleGeodata, TerrainTilesCoverTheWholeRectangleOfSicilyAndCalabria) {
    if (!fs::exists(geo / "E015N38.dem")) GTEST_SKIP() << "no sample terrain in this build";
    // Every map window over the area finds its tiles: the open-sea squares are there too, as zeros.
    // The squares north of 40 N hold land the grids miss: no file, so the program names them.
    int tiles = 0;
    for (int lon = 12; lon <= 17; ++lon) {
        for (int lat = 36; lat <= 40; ++lat) {
            const std::string name = BoundaryTileName(std::to_string(lon), std::to_string(lat)) + ".dem";
            if (lat == 40) {
                EXPECT_FALSE(fs::exists(geo / name)) << name;
                continue;
            }
            EXPECT_EQ(fs::file_size(geo / name), 722402u) << name;
            ++tiles;
        }
    }
    EXPECT_EQ(tiles, 24);
    const std::optional<std::string> sea = ReadFileBytes((geo / "E014N39.dem").string());
    ASSERT_TRUE(sea.has_value());
    std::uint8_t low = 0, high = 0;
    EncodeTileSample(0, low, high);
    std::string zeros;
    for (std::size_t k = 0; k < sea->size() / 2; ++k) zeros += {static_cast<char>(low), static_cast<char>(high)};
    EXPECT_TRUE(*sea == zeros);
}

TEST_F(SampleGeodata, LineTilesHoldSegmentsUnderTheirFirstPoint) {
    std::map<std::string, std::set<std::string>> tilesByExtension;
    std::set<std::pair<std::string, std::string>> municipalEdges;
    int municipalSegments = 0;
    for (const auto& entry : fs::directory_iterator(geo)) {
        const std::string file = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (extension != ".ad4" && extension != ".ad3" && extension != ".coa") continue;
        SCOPED_TRACE(file);
        tilesByExtension[extension].insert(entry.path().stem().string());
        const std::string bytes = ReadFileBytes(entry.path().string()).value();
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        const std::vector<std::string> lines = SplitLines(bytes);
        ASSERT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(lines.size()));
        for (const std::string& line : lines) {
            const std::vector<std::string> f = SplitText(line, '\t');
            ASSERT_EQ(f.size(), 4u) << line;
            for (const std::string& v : f) ASSERT_TRUE(IsTileValue(v)) << line;
            ASSERT_EQ(BoundaryTileName(f[0], f[1]), entry.path().stem().string()) << line;
            if (extension == ".ad4") {
                const std::string a = f[0] + "," + f[1], b = f[2] + "," + f[3];
                EXPECT_NE(a, b) << line;
                EXPECT_TRUE(municipalEdges.insert(a < b ? std::pair(a, b) : std::pair(b, a)).second) << "twice: " << line;
                ++municipalSegments;
            }
        }
    }
    EXPECT_GT(municipalSegments, 50000);
    // The coast of the extract, 12..18 E and 36..41 N; a segment that starts on its eastern or
    // northern edge lands in the next tile.
    const std::set<std::string>& coast = tilesByExtension[".coa"];
    for (const char* name : {"E012N37", "E013N38", "E015N36", "E015N38", "E016N38", "E017N39", "E015N40"})
        EXPECT_TRUE(coast.count(name)) << name;
    for (const std::string& name : coast) {
        const int lon = std::stoi(name.substr(1, 3)), lat = std::stoi(name.substr(5, 2));
        EXPECT_TRUE(name[0] == 'E' && name[4] == 'N' && lon >= 12 && lon <= 18 && lat >= 36 && lat <= 41) << name;
    }
    // Municipal and provincial boundaries around the Strait, Pantelleria and Lampedusa.
    for (const char* name : {"E015N38", "E016N38", "E011N36", "E012N35"}) EXPECT_TRUE(tilesByExtension[".ad4"].count(name)) << name;
    for (const char* name : {"E015N38", "E016N38", "E014N37"}) EXPECT_TRUE(tilesByExtension[".ad3"].count(name)) << name;
}

struct BaseLine {
    std::vector<std::string> fields;
    double lon() const { return LeadingNumber(fields[22]); }
    double lat() const { return LeadingNumber(fields[23]); }
};

TEST_F(SampleGeodata, DemographicBaseOfBothRegions) {
    const std::string bytes = ReadFileBytes((app / "istat16.idd").string()).value();
    // Windows-1252: "Cesarò" with ò as the single byte F2.
    EXPECT_NE(bytes.find("\tCesar\xF2\t"), std::string::npos);
    const std::vector<std::string> lines = SplitLines(bytes);
    ASSERT_EQ(lines.size(), 795u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 795);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 795);
    ASSERT_GE(SplitText(lines[1], '\t').size(), 24u);
    EXPECT_GE(TrimBlanks(SplitText(lines[1], '\t')[1]).size(), 3u);  // a region, not a country code

    // Rough boxes of the provinces, degrees: west, south, east, north.
    const std::map<std::string, std::array<double, 4>> boxes = {
        {"078", {15.7, 39.0, 17.1, 40.2}}, {"079", {16.0, 38.4, 17.0, 39.2}}, {"080", {15.6, 37.9, 16.6, 38.6}},
        {"081", {11.9, 36.7, 13.1, 38.2}}, {"082", {12.9, 37.5, 14.3, 38.8}}, {"083", {14.1, 37.8, 15.7, 38.9}},
        {"084", {12.3, 35.4, 14.1, 37.8}}, {"085", {13.6, 36.9, 14.5, 37.8}}, {"086", {14.0, 37.2, 14.9, 37.9}},
        {"087", {14.3, 37.0, 15.3, 38.0}}, {"088", {14.3, 36.6, 15.0, 37.2}}, {"089", {14.7, 36.6, 15.4, 37.5}},
        {"101", {16.6, 38.8, 17.3, 39.5}}, {"102", {15.8, 38.4, 16.5, 38.9}},
    };
    long residents = 0;
    std::map<std::string, BaseLine> byName;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        ASSERT_EQ(lines[i].back(), '\t');
        BaseLine line{SplitText(lines[i], '\t')};
        ASSERT_EQ(line.fields.size(), 25u);
        EXPECT_EQ(line.fields[0], std::to_string(i));
        for (int k = 9; k <= 19; ++k) EXPECT_EQ(line.fields[k], "0");
        residents += std::stol(line.fields[20]);
        const auto box = boxes.find(line.fields[5]);
        ASSERT_NE(box, boxes.end());
        const auto [west, south, east, north] = box->second;
        EXPECT_TRUE(line.lon() > west && line.lon() < east && line.lat() > south && line.lat() < north);
        EXPECT_GT(LeadingNumber(line.fields[21]), 0);
        byName[line.fields[8]] = line;
    }
    EXPECT_EQ(residents, 6961954);
    for (const auto& [name, people] : {std::pair<std::string, const char*>{"Palermo", "657561"}, {"Messina", "243262"}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(byName.count(name));
        EXPECT_EQ(byName[name].fields[20], people);
        EXPECT_EQ(byName[name].fields[3], "1");
    }
    EXPECT_EQ(byName["Taormina"].fields[3], "0");
    EXPECT_NEAR(LeadingNumber(byName["Messina"].fields[21]), 213.75, 213.75 * 0.05);
    EXPECT_EQ(byName["Messina"].fields[4], "083048");
    EXPECT_EQ(byName["Messina"].fields[6], "ME");
    EXPECT_EQ(byName["Messina"].fields[7], "F158");
}

TEST_F(SampleGeodata, BoundaryPolygonsStartWithTheTownPoint) {
    const std::vector<std::string> base = ReadTextLines((app / "istat16.idd").string()).value();
    std::set<std::pair<double, double>> points;
    for (std::size_t i = 1; i < base.size(); ++i) {
        const auto f = SplitText(base[i], '\t');
        points.insert({LeadingNumber(f[22]), LeadingNumber(f[23])});
    }
    const std::vector<std::string> lines = ReadTextLines((geo / "itctybound.ctb").string()).value();
    // 906 outer rings: 404 + 21 more pieces in Calabria, 391 + 90 in Sicily (islands).
    EXPECT_EQ(lines.size(), 906u);
    std::set<std::pair<double, double>> referenced;
    for (const std::string& line : lines) {
        const auto f = SplitText(line, '|');
        ASSERT_GE(f.size(), 8u) << line;  // the point and at least three vertices
        ASSERT_EQ(f.size() % 2, 0u) << line;
        for (const std::string& v : f) {
            double x = 0;
            ASSERT_TRUE(ParseWholeNumber(v, x)) << v;
            EXPECT_EQ(NumberText(x, 15), v);
        }
        referenced.insert({LeadingNumber(f[0]), LeadingNumber(f[1])});
    }
    // Every municipality of the base, plus Misiliscemi (2021), which has boundaries but no line.
    EXPECT_EQ(referenced.size(), points.size() + 1);
    int known = 0;
    for (const auto& p : referenced) known += points.count(p) ? 1 : 0;
    EXPECT_EQ(known, static_cast<int>(points.size()));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
