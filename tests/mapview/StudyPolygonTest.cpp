/*
 * Follows the study polygon from a typed vertex count through point tests, dragging, hiding,
 * saving and reopening to the count of residents inside it. A vertex is held twice, as longitude
 * and latitude in arc-seconds and as grid cells with y from the top, and the tests check that both
 * forms move together or stay untouched. File tests work in a temporary folder and pass a
 * ScriptedInteraction, which supplies the answers and records what was shown, so refusals can be
 * compared as text.
 */
#include "mapview/StudyPolygon.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/LineEnds.h"
#include "support/TempFolder.h"
#include "support/MessinaMap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Arc-seconds in a degree. Map and polygon hold arc-seconds, while the tests and the demographic
// table write degrees, so values are multiplied or divided by this at that border.
constexpr double kS = 3600;

using test::MessinaMap;

// A polygon given by its grid positions only (cells, y from the top), as the inside test reads it.
StudyPolygon Outline(const std::vector<std::pair<double, double>>& points) {
    // Points go into the polygon's slots by index, so a caller must not pass more points than
    // there are slots. The geographic arrays keep their defaults; use OnMap where a function reads
    // them.
    StudyPolygon p;
    p.PolygonCount = static_cast<int>(points.size());
    p.PolygonOn = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        p.StudyPolygonX[i] = points[i].first;
        p.StudyPolygonY[i] = points[i].second;
    }
    return p;
}

// A polygon on the map through these grid positions, with its geographic vertices.
StudyPolygon OnMap(const MapWindow& map, const std::vector<std::pair<double, double>>& points) {
    StudyPolygon p = Outline(points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // PixelToGeo takes y from the bottom while the polygon stores it from the top, hence the
        // flip: on a 200-cell grid a vertex at y = 50 is converted at 150.
        const ArcSecondPoint g = PixelToGeo(map, points[i].first, map.MapGridSize - points[i].second);
        p.StudyPolygonLon[i] = g.lon;
        p.StudyPolygonLat[i] = g.lat;
    }
    return p;
}

TEST(NewPolygon, ReadsTheAnsweredCount) {
    // Accepted counts run from 3 to 99 after rounding halves to even: "3.5" becomes 4, "2.5"
    // becomes 2 and is refused, "99.5" becomes 100 and is refused. The whole answer must be a
    // number, so "12abc" fails, yet an exponent is fine and "1e1" gives 10.
    const std::pair<std::optional<std::string>, std::optional<int>> cases[] = {
        {"12", 12},     {"3.5", 4},          {"2.5", std::nullopt}, {"2", std::nullopt},
        {"100", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {std::nullopt, std::nullopt},
        {"3", 3},       {"99", 99},          {" 7 points", std::nullopt}, {"99.5", std::nullopt},
        {"12abc", std::nullopt}, {"1.2.3", std::nullopt}, {"1 2", std::nullopt}, {"1e1", 10},
    };
    for (const auto& [answer, count] : cases) {
        SCOPED_TRACE(answer.value_or("<cancel>"));
        const NewPolygonAnswer read = NewPolygonCount(answer);
        EXPECT_EQ(read.count, count);
        // Anything but a count or a cancel is told, naming the prompt.
        EXPECT_EQ(read.refusal.empty(), count || !answer) << read.refusal;
        if (!read.refusal.empty()) {
            // rfind with position 0 can match only at the start, which makes it a prefix test; the
            // file tests below use the same idiom on their messages.
            EXPECT_EQ(read.refusal.rfind("\"Number of Poligonal Point\": ", 0), 0u) << read.refusal;
        }
    }
}

TEST(NewPolygon, PlacesTheVerticesClockwiseFromNorth) {
    const MapWindow map = MessinaMap();
    StudyPolygon p;
    MakeRegularPolygon(p, 12, map);
    EXPECT_EQ(p.PolygonCount, 12);
    EXPECT_TRUE(p.PolygonOn);
    // Twelve vertices stand 30 degrees apart on a circle of 80 cells round (100, 100). Index 3 is
    // therefore a quarter turn on, at (180, 100), and index 6 is south at y = 180 because y grows
    // downwards.
    const std::pair<int, std::pair<double, double>> expected[] = {
        {0, {100, 20}}, {3, {180, 100}}, {6, {100, 180}}, {9, {20, 100}}};
    for (const auto& [i, xy] : expected) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(p.StudyPolygonX[static_cast<std::size_t>(i)], xy.first, 1e-6);
        EXPECT_NEAR(p.StudyPolygonY[static_cast<std::size_t>(i)], xy.second, 1e-6);
    }
    // The geographic vertex is the truth: the north vertex lies on the centre's meridian.
    EXPECT_NEAR(p.StudyPolygonLon[0], map.MapCentreLon, 1e-6);
    EXPECT_GT(p.StudyPolygonLat[0], map.MapCentreLat);
}

TEST(InsidePolygon, CountsByTheEvenOddRuleStrictly) {
    const StudyPolygon square = Outline({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    // A pentagram drawn in one stroke: its middle is covered twice.
    const StudyPolygon star = Outline({{100, 20}, {147, 165}, {24, 75}, {176, 75}, {53, 165}});
    // A bow-tie: two triangles meeting at (5, 5).
    const StudyPolygon bowTie = Outline({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    struct Case {
        const char* what;
        // A reference, so the shapes above must outlive the table of cases.
        const StudyPolygon& polygon;
        double x, y;
        bool inside;
    };
    // The boundary rows fix which sides belong to the square: left and top count as inside, right
    // and bottom as outside. Two squares side by side therefore do not both claim a point on their
    // shared edge.
    const Case cases[] = {
        {"square middle", square, 15, 15, true},
        {"left of the square", square, 5, 15, false},
        {"on the right edge's crossing abscissa", square, 20, 15, false},
        {"on the left edge's crossing abscissa", square, 10, 15, true},
        {"level with the top vertices", square, 15, 10, true},
        {"level with the bottom vertices", square, 15, 20, false},
        {"star middle, covered twice", star, 100, 100, false},
        {"star tip", star, 100, 40, true},
        {"star outside", star, 10, 10, false},
        {"bow-tie left wing", bowTie, 2, 5, true},
        {"bow-tie right wing", bowTie, 8, 5, true},
        {"bow-tie above the crossing", bowTie, 5, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An odd number of edge crossings to the right means inside. The bow-tie's edges cross y =
        // 2 at x = 0, 2, 8 and 10, two of them beyond 5, so (5, 2) is outside; they cross y = 5 at
        // 0, 5, 5 and 10, three of them beyond 2, so (2, 5) is inside.
        EXPECT_EQ(InsidePolygon(c.polygon, c.x, c.y), c.inside);
    }
    // A default polygon has no vertices and so encloses nothing.
    EXPECT_FALSE(InsidePolygon(StudyPolygon{}, 15, 15));
    // A count beyond the slots reads only the slots.
    StudyPolygon overfull = square;
    overfull.PolygonCount = 5000;
    EXPECT_NO_THROW(InsidePolygon(overfull, 15, 15));
}

TEST(VertexDrag, MovesTheVertexAndBothOfItsEdges) {
    const MapWindow map = MessinaMap();
    StudyPolygon p = OnMap(map, {{50, 50}, {150, 50}, {150, 150}, {100, 180}, {50, 150}});
    DragVertex(p, 0, 33.5, 44.25, map);
    // The same conversion as the drag should make, with y flipped to 155.75, so the geographic
    // values can be compared exactly.
    const ArcSecondPoint g = PixelToGeo(map, 33.5, 200 - 44.25);
    EXPECT_EQ(p.StudyPolygonLon[0], g.lon);
    EXPECT_EQ(p.StudyPolygonLat[0], g.lat);
    // An edge carries the number of the vertex it starts from. With five vertices, edge 4 runs
    // from vertex 4 back to vertex 0, so moving vertex 0 changes edges 0 and 4 and both must show
    // the new end.
    EXPECT_EQ(EdgeEndingAt(0, 5), 4);
    const PolygonEdge first = EdgeOf(p, 0);
    const PolygonEdge last = EdgeOf(p, 4);
    EXPECT_EQ(first.x1, 33.5);
    EXPECT_EQ(first.y1, 44.25);
    EXPECT_EQ(first.x2, 150);
    EXPECT_EQ(last.x1, 50);
    EXPECT_EQ(last.x2, 33.5);
    EXPECT_EQ(last.y2, 44.25);

    // An index that names no vertex changes nothing.
    const StudyPolygon before = p;
    // Valid indices are 0 to 4 here. Slot 5 exists in the array but holds no vertex, so the limit
    // has to be the polygon's count and not the array's size.
    DragVertex(p, 5, 1, 1, map);
    DragVertex(p, -1, 1, 1, map);
    EXPECT_EQ(p.StudyPolygonX, before.StudyPolygonX);
    EXPECT_EQ(p.StudyPolygonLon, before.StudyPolygonLon);
}

TEST(HidePolygon, KeepsTheVertices) {
    const MapWindow map = MessinaMap();
    StudyPolygon p;
    MakeRegularPolygon(p, 5, map);
    const StudyPolygon before = p;
    HidePolygon(p);
    EXPECT_FALSE(p.PolygonOn);
    EXPECT_EQ(p.PolygonCount, 5);
    EXPECT_EQ(p.StudyPolygonLon, before.StudyPolygonLon);
    // Drawing an inactive polygon changes nothing.
    MapWindow other;
    // Another centre and scale, so recomputed grid positions would differ from the saved ones and
    // an unwanted update would show.
    SetMapWindowGeometry(other, 15 * kS, 38 * kS, 500000, 200);
    PolygonGridPositions(p, other);
    EXPECT_EQ(p.StudyPolygonX, before.StudyPolygonX);
}

TEST(PolygonFile, SaveWritesNumberedLinesAndHidesThePolygon) {
    test::TempFolder folder;
    const MapWindow map = MessinaMap();
    StudyPolygon p;
    MakeRegularPolygon(p, 12, map);
    const std::string path = folder.File("Polig.pol");
    ScriptedInteraction ui;
    ASSERT_TRUE(SavePolygonFile(path, p, ui));
    EXPECT_FALSE(p.PolygonOn);
    EXPECT_TRUE(ui.shown.empty());

    const std::string bytes = ReadFileBytes(path).value();
    const std::vector<std::string_view> lines = SplitCrLf(bytes);
    ASSERT_EQ(lines.size(), 13u);  // twelve lines, each ended by CR LF
    // Splitting leaves an empty piece after the final CR LF. Text here would mean the last line
    // was left unended, which the reader treats as a vertex cut short.
    EXPECT_TRUE(lines[12].empty());
    // The point number is padded to two digits, and the fields are separated by tabs. The second
    // argument of FormatCoord is 0 for a longitude and 1 for a latitude.
    EXPECT_EQ(lines[0], "Point 01\t" + Utf8ToCp1252(FormatCoord(p.StudyPolygonLon[0], 0)) + "\t" +
                            Utf8ToCp1252(FormatCoord(p.StudyPolygonLat[0], 1)));
    EXPECT_EQ(lines[11].substr(0, 9), "Point 12\t");
    EXPECT_NE(bytes.find("\xB0"), std::string::npos);  // the degree sign as one Windows-1252 byte
    // In UTF-8 the degree sign is C2 B0, so a C2 byte would show that the text was written without
    // conversion.
    EXPECT_EQ(bytes.find("\xC2"), std::string::npos);

    // Open brings the same vertices back, drawn and on.
    StudyPolygon opened;
    ASSERT_TRUE(OpenPolygonFile(path, opened, map, ui));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(opened.PolygonCount, 12);
    EXPECT_TRUE(opened.PolygonOn);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // The file holds tenths of an arc-second.
        EXPECT_NEAR(opened.StudyPolygonLon[i], p.StudyPolygonLon[i], 0.05 + 1e-9);
        // Rounding to a tenth moves a value by at most half a tenth, hence 0.05; the 1e-9 absorbs
        // floating-point error at exact halves.
        EXPECT_NEAR(opened.StudyPolygonLat[i], p.StudyPolygonLat[i], 0.05 + 1e-9);
        EXPECT_NEAR(opened.StudyPolygonX[i], p.StudyPolygonX[i], 0.01);
        EXPECT_NEAR(opened.StudyPolygonY[i], p.StudyPolygonY[i], 0.01);
    }
}

TEST(PolygonFile, SaveAsksBeforeReplacingAndReportsAFailure) {
    test::TempFolder folder;
    const MapWindow map = MessinaMap();
    StudyPolygon p;
    MakeRegularPolygon(p, 4, map);
    const std::string path = folder.Write("old.pol", "old");
    ScriptedInteraction ui;
    // Answering No has to keep the old bytes, return false and leave the polygon on: declining the
    // overwrite does not hide it, unlike a save that was tried and failed.
    ui.answers = {Answer::No};
    EXPECT_FALSE(SavePolygonFile(path, p, ui));
    EXPECT_EQ(ui.shown.at(0).text, "File already existing. Overwrite?");
    EXPECT_EQ(ReadFileBytes(path).value(), "old");
    EXPECT_TRUE(p.PolygonOn);

    ui.answers = {Answer::Yes};
    EXPECT_TRUE(SavePolygonFile(path, p, ui));
    // Four vertex lines and the empty piece after the last line end.
    EXPECT_EQ(SplitCrLf(ReadFileBytes(path).value()).size(), 5u);

    // A folder that does not exist: reported, and the polygon is hidden all the same.
    p.PolygonOn = true;
    // A fresh recorder, so that the message count below covers this failure alone.
    ScriptedInteraction failing;
    EXPECT_FALSE(SavePolygonFile(folder.File("none/p.pol"), p, failing));
    ASSERT_EQ(failing.Messages().size(), 1u);
    EXPECT_EQ(failing.Messages()[0].rfind("SavePolygonal error... ", 0), 0u);
    EXPECT_FALSE(p.PolygonOn);
}

// Builds one file line from degrees. The number is not padded, so these tests also show that
// "Point 1" reads like the writer's "Point 01". The result is UTF-8; callers pass it through
// Utf8ToCp1252 to get the bytes a saved file holds.
std::string VertexLine(int number, double lonDeg, double latDeg, const char* end = "\r\n") {
    return "Point " + std::to_string(number) + "\t" + FormatCoord(lonDeg * kS, 0) + "\t" +
           FormatCoord(latDeg * kS, 1) + end;
}

TEST(PolygonFile, ReadsEveryLineEndAndSkipsEmptyLines) {
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (const char* end : ends) {
        // For the one-character ends, end[1] is the string's terminating zero, so LF is traced as
        // "10,0".
        SCOPED_TRACE(testing::Message() << int(end[0]) << "," << int(end[1]));
        // An empty line follows the first vertex and a line of two blanks follows the second. Both
        // must be skipped without counting as damage.
        const std::string text = VertexLine(1, 15.1, 38.1, end) + end + VertexLine(2, 15.2, 38.2, end) + "  " + end +
                                 VertexLine(3, 15.3, 38.3, end);
        const PolygonFileRead read = ReadPolygonText(Utf8ToCp1252(text));
        ASSERT_EQ(read.vertices.size(), 3u);
        EXPECT_FALSE(read.truncated);
        EXPECT_EQ(read.damagedLine, 0);
        EXPECT_NEAR(read.vertices[1].lon, 15.2 * kS, 0.05);
        EXPECT_NEAR(read.vertices[2].lat, 38.3 * kS, 0.05);
    }
    // A name of another form than the writer's is not read, nor fields beyond the third.
    const PolygonFileRead named = ReadPolygonText(Utf8ToCp1252("x\t" + FormatCoord(54000, 0) + "\t" +
                                                               FormatCoord(136800, 1) + "\tmore\tfields\r\n"));
    ASSERT_EQ(named.vertices.size(), 1u);
    EXPECT_NEAR(named.vertices[0].lon, 54000, 0.05);
    EXPECT_NEAR(named.vertices[0].lat, 136800, 0.05);
    // Coordinates that read as none refuse the file and name their line.
    const PolygonFileRead damaged = ReadPolygonText(Utf8ToCp1252(VertexLine(1, 15.1, 38.1) + "P\tabc\tdef\r\n"));
    EXPECT_EQ(damaged.vertices.size(), 0u);
    // Lines are numbered from 1, which leaves 0 free to mean no damage. The valid first vertex is
    // dropped too, so a caller never receives part of a damaged outline.
    EXPECT_EQ(damaged.damagedLine, 2);
    EXPECT_FALSE(damaged.refusal.empty());
    // A byte-order mark reads as the saved file; a last line without its line end is a vertex cut
    // short, as the program ends every line it writes.
    const PolygonFileRead marked = ReadPolygonText("\xEF\xBB\xBF" + VertexLine(1, 15.1, 38.1) + VertexLine(2, 15.2, 38.2));
    // The text behind the mark stays in UTF-8 here, so its two-byte degree signs must be
    // understood as well as the single Windows-1252 byte.
    ASSERT_EQ(marked.vertices.size(), 2u);
    EXPECT_NEAR(marked.vertices[1].lat, 38.2 * kS, 0.05);
    const PolygonFileRead unended =
        ReadPolygonText(Utf8ToCp1252(VertexLine(1, 15.1, 38.1) + VertexLine(2, 15.2, 38.2, "")));
    EXPECT_EQ(unended.vertices.size(), 0u);
    EXPECT_EQ(unended.damagedLine, 2);
}

TEST(PolygonFile, OpenKeepsAtMost101VerticesAndSaysSoOnce) {
    test::TempFolder folder;
    const MapWindow map = MessinaMap();
    std::string text;
    // The step of 0.001 degree is 3.6 arc-seconds, far above the 0.05 tolerance used below, so the
    // vertex in slot 100 cannot be mistaken for a neighbour.
    for (int i = 0; i < 103; ++i) text += VertexLine(i + 1, 15 + i * 0.001, 38);
    const std::string path = folder.Write("big.pol", Utf8ToCp1252(text));
    StudyPolygon p;
    ScriptedInteraction ui;
    ASSERT_TRUE(OpenPolygonFile(path, p, map, ui));
    EXPECT_EQ(p.PolygonCount, 101);
    EXPECT_TRUE(p.PolygonOn);
    EXPECT_NEAR(p.StudyPolygonLon[100], (15 + 100 * 0.001) * kS, 0.05);
    // Dropping the two surplus vertices is a notice and not a refusal: the open still returns true
    // and the polygon is switched on.
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("OpenPolygonal error... ", 0), 0u);
}

TEST(PolygonFile, AFailedOpenLeavesThePolygonAsItWas) {
    test::TempFolder folder;
    const MapWindow map = MessinaMap();
    StudyPolygon p;
    MakeRegularPolygon(p, 6, map);
    const StudyPolygon before = p;
    const std::string shortLine = folder.Write(
        "short.pol", Utf8ToCp1252(VertexLine(1, 15.1, 38.1) + "Point 2\t" + FormatCoord(15.2 * kS, 0) + "\r\n"));
    // Two ways to fail, a line lacking its latitude and a file that cannot be read, must both
    // leave one message and the old polygon. The new vertices may therefore replace the old ones
    // only after the whole file has been accepted.
    for (const std::string& path : {shortLine, folder.File("missing.pol")}) {
        SCOPED_TRACE(path);
        ScriptedInteraction ui;
        EXPECT_FALSE(OpenPolygonFile(path, p, map, ui));
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].rfind("OpenPolygonal error... ", 0), 0u);
        EXPECT_EQ(p.PolygonCount, 6);
        EXPECT_TRUE(p.PolygonOn);
        EXPECT_EQ(p.StudyPolygonLon, before.StudyPolygonLon);
        EXPECT_EQ(p.StudyPolygonX, before.StudyPolygonX);
    }
}

// Damaged polygon files (empty, 2000 random bytes, a good file cut inside a line, a vertex of
// letters or off the globe, vertices out of their places): refused naming the file, the polygon on
// the map as it was.
TEST(PolygonFile, DamagedFilesLeaveThePolygonAsItWas) {
    test::TempFolder folder;
    const MapWindow map = MessinaMap();
    StudyPolygon p;
    MakeRegularPolygon(p, 6, map);
    const StudyPolygon before = p;
    const std::string good = VertexLine(1, 15.1, 38.1) + VertexLine(2, 15.2, 38.2) + VertexLine(3, 15.3, 38.1);
    std::string noise;
    // A fixed formula gives the same bytes on each run. As 167 is odd, 256 consecutive steps pass
    // through all 256 byte values, control characters included.
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    std::string letters = good;
    letters.replace(letters.find("E 15", letters.find("Point 2")), 4, "E abc");
    const struct {
        const char* name;
        // Two rows cut the good text. find("Point 3") + 12 keeps "Point 3", the tab and "E 15", so
        // the latitude is gone; size() - 2 removes just the last CR LF, leaving complete digits
        // that must still be refused.
        std::string text;
        // Left empty where the exact wording is not fixed; then only the common prefix is checked.
        std::string message;
    } cases[] = {
        {"empty", "", "OpenPolygonal error... File not correct...\nthe.pol"},
        {"empty lines only", "\r\n\r\n", "OpenPolygonal error... File not correct...\nthe.pol"},
        {"2000 random bytes", noise, ""},
        {"cut inside line 3", good.substr(0, good.find("Point 3") + 12),
         "OpenPolygonal error... the.pol: line 3 has no longitude and latitude"},
        {"a vertex of letters", letters, "OpenPolygonal error... the.pol: line 2 has no longitude and latitude"},
        {"the last line without its end", good.substr(0, good.size() - 2),
         "OpenPolygonal error... the.pol: line 3 has no longitude and latitude"},
        {"a latitude off the globe", VertexLine(1, 15.1, 38.1) + "Point 2\t" + FormatCoord(15.2 * kS, 0) +
                                         "\tN 91\xC2\xB0" "00'00.0''\r\n",
         "OpenPolygonal error... the.pol: line 2 has no longitude and latitude"},
        // Vertices named by their number stand in their places: swapped or lost lines redraw the
        // outline.
        {"two vertices swapped", VertexLine(1, 15.1, 38.1) + VertexLine(3, 15.3, 38.1) + VertexLine(2, 15.2, 38.2),
         "OpenPolygonal error... the.pol: line 2 holds point 03 in the place of point 02"},
        {"a vertex lost", VertexLine(1, 15.1, 38.1) + VertexLine(3, 15.3, 38.1),
         "OpenPolygonal error... the.pol: line 2 holds point 03 in the place of point 02"},
        {"a vertex written twice", VertexLine(1, 15.1, 38.1) + VertexLine(1, 15.1, 38.1) + VertexLine(2, 15.2, 38.2),
         "OpenPolygonal error... the.pol: line 2 holds point 01 in the place of point 02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        // The same file name is rewritten for each case, so the expected messages can quote it.
        // They hold the bare name without the temporary folder.
        EXPECT_FALSE(OpenPolygonFile(folder.Write("the.pol", Utf8ToCp1252(c.text)), p, map, ui));
        ASSERT_EQ(ui.Messages().size(), 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(ui.Messages()[0], c.message);
        }
        EXPECT_EQ(ui.Messages()[0].rfind("OpenPolygonal error... ", 0), 0u);
        EXPECT_EQ(p.PolygonCount, 6);
        EXPECT_TRUE(p.PolygonOn);
        EXPECT_EQ(p.StudyPolygonLon, before.StudyPolygonLon);
    }
    // The counter-check: the undamaged text opens under the same name, so the refusals above come
    // from the damage and not from the way the lines are built.
    ScriptedInteraction ui;
    EXPECT_TRUE(OpenPolygonFile(folder.Write("the.pol", Utf8ToCp1252(good)), p, map, ui));
    EXPECT_EQ(p.PolygonCount, 3);
}

// All the digits a double needs to read back as itself.
std::string Digits(double value) {
    // Seventeen significant digits with sign, point and exponent take at most 24 characters, so 40
    // leave room for the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// One municipality line of the demographic table with its residents and point.
std::string Municipality(const std::string& name, const std::string& residents, double lonDeg, double latDeg) {
    // The row has 24 tab-separated columns counted from 0: the name in 8, residents in 20,
    // longitude and latitude in degrees in 22 and 23. The zeros only hold the other columns in
    // place; with fewer fields the line would count as damaged.
    std::vector<std::string> f(24, "0");
    f[8] = name;
    f[20] = residents;
    f[21] = "12.5";
    f[22] = Digits(lonDeg);
    f[23] = Digits(latDeg);
    std::string line;
    for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "\t" : "") + f[i];
    return line + "\r\n";
}

TEST(PolygonPopulation, CountsTheMunicipalitiesInsideOnTheMap) {
    test::TempFolder folder;
    const MapWindow map = MessinaMap();
    // A polygon reaching beyond the west edge of the map.
    const StudyPolygon p = OnMap(map, {{-20, 40}, {120, 40}, {120, 160}, {-20, 160}});
    // Turns a grid position with y from the top into the degrees a table row needs, so each
    // municipality can be placed by cell.
    const auto geo = [&](double x, double yTop) {
        const ArcSecondPoint g = PixelToGeo(map, x, 200 - yTop);
        return std::pair{g.lon / kS, g.lat / kS};
    };
    const auto [inLon, inLat] = geo(100.3, 99.7);
    const auto [in2Lon, in2Lat] = geo(10.1, 150.2);
    const auto [edgeLon, edgeLat] = geo(0, 100);
    const auto [offLon, offLat] = geo(-10, 100);
    const auto [outLon, outLat] = geo(150, 100);
    const std::string table = "IdTown\tReg\tProv\tCap\t4\t5\t6\t7\tName\r\n" +
                              Municipality("Inside", "243262", inLon, inLat) +
                              Municipality("Also", "1000", in2Lon, in2Lat) +
                              Municipality("Edge", "50", edgeLon, edgeLat) +  // xp = 0: never counted
                              Municipality("Off", "70", offLon, offLat) +     // inside the polygon, off the map
                              Municipality("Out", "90", outLon, outLat) + "short\tline\r\n" + "\r\n";
    // Guards the Edge row: once written as text and read back, its x must be exactly 0. A tiny
    // positive value would put it on the map and change the total.
    ASSERT_EQ(GeoToPixel(map, LeadingNumber(Digits(edgeLon)) * kS, LeadingNumber(Digits(edgeLat)) * kS).x, 0);
    // 243262 + 1000. Edge at x = 0 and Off at x = -10 lie within the polygon but do not count as
    // on the map, and Out at x = 150 is past the polygon's side at 120.
    EXPECT_EQ(PolygonPopulation(table, p, map), 244262);

    const std::string path = folder.Write("base.idd", table);
    ScriptedInteraction ui;
    // A single cell round (100.3, 99.7), which holds Inside and none of the other rows.
    const StudyPolygon one = OnMap(map, {{100, 99}, {101, 99}, {101, 100}, {100, 100}});
    EXPECT_EQ(popolpolig(path, one, map, ui), 243262);
    // The short line is left out and told before the figure.
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{DamagedLinesMessage(path, {1, 7}),
                                                       "People living inside active polygonal = 243 262\r\n"
                                                       " according file [" + path + "]"}));

    ScriptedInteraction none;
    // Nobody lives in this triangle, which gives a real result of 0, unlike the missing table
    // below, which gives no value.
    const StudyPolygon empty = OnMap(map, {{150, 10}, {160, 10}, {160, 20}});
    EXPECT_EQ(popolpolig(path, empty, map, none), 0);
    // Index 1, because the damaged line is told first. The 42 characters end with the CR after the
    // figure, so a longer number beginning with 0 would not pass.
    EXPECT_EQ(none.Messages().at(1).substr(0, 42), "People living inside active polygonal = 0\r");

    ScriptedInteraction missing;
    EXPECT_EQ(popolpolig(folder.File("none.idd"), one, map, missing), std::nullopt);
    EXPECT_EQ(missing.Messages(), std::vector<std::string>{"Unable to find Demographic dBase"});
}

// The polygon count reads the base as the covered-population count does: any line ends, a mark
// or no final line end alike; a table of no municipality is refused, giving no figure.
TEST(PolygonPopulation, LineEndsAndARefusedTable) {
    test::TempFolder folder;
    const MapWindow map = MessinaMap();
    const ArcSecondPoint at = PixelToGeo(map, 100.3, 200 - 99.7);
    const std::string title = "IdTown\tReg\tProv\tCap\t4\t5\t6\t7\tName\r\n";
    // Both rows share one point inside the polygon, so an intact table gives 1234 + 10 = 1244.
    const std::string good = title + Municipality("Inside", "1234", at.lon / kS, at.lat / kS) +
                             Municipality("Other", "10", at.lon / kS, at.lat / kS);
    const StudyPolygon one = OnMap(map, {{100, 99}, {101, 99}, {101, 100}, {100, 100}});
    struct Case {
        const char* name;
        std::string bytes;
        // No value means the table was refused, which differs from a count of 0.
        std::optional<double> total;
        // One for the figure or the refusal, and one more when a damaged line is told before the
        // figure.
        std::size_t messages;
    } cases[] = {
        {"CR LF", good, 1244, 1},
        {"LF", test::WithLineEnds(good, "\n"), 1244, 1},
        {"CR", test::WithLineEnds(good, "\r"), 1244, 1},
        {"a byte-order mark", "\xEF\xBB\xBF" + good, 1244, 1},
        {"no final line end", good.substr(0, good.size() - 2), 1244, 1},
        {"letters in the residents", title + Municipality("Inside", "12x4", at.lon / kS, at.lat / kS) +
                                         Municipality("Other", "10", at.lon / kS, at.lat / kS),
         10, 2},
        {"the title alone", title, std::nullopt, 1},
    };
    // Unlike a polygon file, this table may lack its final line end: the last municipality still
    // counts and the total stays 1244.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write("base.idd", c.bytes);
        ScriptedInteraction ui;
        EXPECT_EQ(popolpolig(path, one, map, ui), c.total);
        ASSERT_EQ(ui.Messages().size(), c.messages);
        if (c.messages == 2) {
            EXPECT_EQ(ui.Messages()[0], DamagedLinesMessage(path, {1, 2}));
        }
        if (!c.total) {
            EXPECT_EQ(ui.Messages()[0], FileNotCorrectMessage(path));
        }
    }
}

TEST(PolygonPopulation, CountsMessinaOnTheSampleTable) {
    const std::filesystem::path base = std::filesystem::path(NEBW_BUILT_APP_DIR) / "istat16.idd";
    // The sample table may be absent from the build folder; the test is then skipped and does not
    // fail.
    if (!std::filesystem::exists(base)) GTEST_SKIP() << "no sample demographic table in the built program folder";
    const std::string bytes = ReadFileBytes(base.string()).value();
    double lon = 0, lat = 0;
    for (std::string_view line : SplitCrLf(bytes)) {
        const std::vector<std::string> f = SplitText(line, '\t');
        // The size check comes first, since columns 8, 22 and 23 exist only in a full row. The
        // loop does not stop at a match, so the last row of that name would win.
        if (f.size() >= 24 && TrimBlanks(f[8]) == "Messina") {
            lon = std::stod(f[22]) * kS;
            lat = std::stod(f[23]) * kS;
        }
    }
    // Zero is the starting value, so it means that no row matched; going on would centre the map
    // on the wrong place.
    ASSERT_NE(lon, 0);
    MapWindow map;
    map.MapCentreLon = lon;
    map.MapCentreLat = lat;
    // Centres the window on the town and keeps the scale and grid size the window starts with.
    SetMapWindowGeometry(map, lon, lat, map.MapScale, map.MapGridSize);
    // A square of a tenth of a cell (20 m) round Messina's point alone.
    const GridPoint m = GeoToPixel(map, lon, lat);
    // Back to y from the top, as OnMap expects. The 200 has to equal the window's grid size, or
    // the square would miss the point.
    const double x = m.x, y = 200 - m.y;
    const StudyPolygon p = OnMap(map, {{x - 0.05, y - 0.05}, {x + 0.05, y - 0.05}, {x + 0.05, y + 0.05},
                                       {x - 0.05, y + 0.05}});
    ScriptedInteraction ui;
    popolpolig(base.string(), p, map, ui);
    // Exactly one message also shows that no line of the sample table was reported as damaged.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"People living inside active polygonal = 243 262\r\n"
                                                      " according file [" + base.string() + "]"});
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
