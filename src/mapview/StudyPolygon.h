#pragma once
// The study polygon: a closed outline laid over the map, made anew as a regular polygon, saved to
// and read from a polygon file (.pol), dragged vertex by vertex, and asked how many residents of
// the demographic table live inside it.
//
// The vertex longitudes and latitudes are the polygon's truth; the grid positions (cells from the
// west edge and from the TOP edge, as on screen) are derived for the map window of the last
// drawing and are what the inside test reads.
//
// Polygon file: Windows-1252 text, one line per vertex, each ended by CR LF, three TAB fields:
// "Point 01" (the 1-based vertex number, at least two digits), longitude and latitude as
// CoordinateText.

#include "core/MapWindow.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

class UserInteraction;

inline constexpr int kPolygonSlots = 101;         // slots 0..100: the most a file can bring
inline constexpr int kNewPolygonMinPoints = 3;
inline constexpr int kNewPolygonMaxPoints = 99;
inline constexpr double kNewPolygonRadius = 0.4;  // of the grid size, around the map centre

inline constexpr const char* kNewPolygonPrompt = "Number of Poligonal Point (values range: 3 - 99)";
inline constexpr const char* kNewPolygonTitle = "Polig Point";
inline constexpr const char* kNewPolygonDefault = "12";
inline constexpr const char* kOpenPolygonError = "OpenPolygonal error... ";
inline constexpr const char* kSavePolygonError = "SavePolygonal error... ";
inline constexpr const char* kPolygonOverwrite = "File already existing. Overwrite?";
inline constexpr const char* kPolygonDemographicMissing = "Unable to find Demographic dBase";

struct StudyPolygon {
    std::array<double, kPolygonSlots> StudyPolygonLon{};  // arc-seconds
    std::array<double, kPolygonSlots> StudyPolygonLat{};
    std::array<double, kPolygonSlots> StudyPolygonX{};    // cells from the west edge
    std::array<double, kPolygonSlots> StudyPolygonY{};    // cells from the top edge
    int PolygonCount = 0;
    bool PolygonOn = false;  // shown and active

    // PolygonCount kept within the slots, so no loop can run past them.
    int Count() const;
};

// One edge in grid cells (y from the top): edge i runs from vertex i to vertex i + 1, the last
// back to vertex 0.
struct PolygonEdge {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
PolygonEdge EdgeOf(const StudyPolygon& polygon, int i);
// The edge ending at vertex i: i - 1, or the last edge for vertex 0.
int EdgeEndingAt(int i, int PolygonCount);

// Even-odd crossing test of a point (cells, y from the top) against the vertex grid positions,
// strict as the studies count: a point on the crossing abscissa of an edge is not crossed by it.
// A self-intersecting polygon's doubly covered part is outside.
bool InsidePolygon(const StudyPolygon& polygon, double x, double y);

// PoligonalDraw's model part: the grid position of every vertex for this map window. Nothing
// happens unless the polygon is on.
void PolygonGridPositions(StudyPolygon& polygon, const MapWindow& map);

// The vertex drag: vertex i follows the pointer (u, v: cells, v from the top). An index that
// names no vertex changes nothing.
void DragVertex(StudyPolygon& polygon, int i, double u, double v, const MapWindow& map);

// New Polygon's answer: a number (as every number box reads one) rounded half to even, within
// 3..99; otherwise the refusal naming the prompt. A cancelled prompt gives neither.
struct NewPolygonAnswer {
    std::optional<int> count;
    std::string refusal;
};
NewPolygonAnswer NewPolygonCount(std::optional<std::string> answer);
// n vertices on a circle of 0.4 N cells round the map centre, vertex 0 due north, clockwise;
// the polygon on and drawn for this window.
void MakeRegularPolygon(StudyPolygon& polygon, int n, const MapWindow& map);

// Hide Polygon: the vertices stay; only New or Open Polygon shows them again.
void HidePolygon(StudyPolygon& polygon);

// ---- Polygon file ----

// The file's bytes for vertices 0..n-1.
std::string PolygonFileBytes(const StudyPolygon& polygon);

// Save Polygon once the file is chosen: asks before replacing an existing file (No changes
// nothing and returns false); writes the file through a complete temporary file; reports a
// failure as "SavePolygonal error... " and the reason. Saving hides the polygon, written or not.
bool SavePolygonFile(const std::string& path, StudyPolygon& polygon, UserInteraction& ui);

// The vertices of a polygon file's bytes (Windows-1252). Lines end at CR LF, LF or CR, a byte-order
// mark is read past; empty lines (blanks only included) are skipped; fields after the third are not
// read. A line without a longitude and a latitude that read as coordinates refuses the whole file
// (no vertex), as does a file of no vertex and a file cut before its last line end (the program
// writes the file). A name of the writer's form "Point NN" must be its line's vertex number
// (`misplaced` otherwise, no vertex); any other name is not read. Beyond 101 vertex lines the
// first 101 are kept and `truncated` says so.
struct PolygonFileRead {
    std::vector<ArcSecondPoint> vertices;
    bool truncated = false;
    int damagedLine = 0;  // 1-based number of the first line of no vertex; 0 none
    std::string refusal;  // "File not correct...\n<name>" when refused
    // A vertex named "Point NN" whose number is not its place in the file (lines swapped or lost):
    // the file is refused, no vertex kept. line 0: none.
    struct Misplaced {
        int line = 0;
        int named = 0;
        int place = 0;
    } misplaced;
};
PolygonFileRead ReadPolygonText(std::string_view bytes);

// Open Polygon once the file is chosen: reads the whole file first and changes the polygon only
// when it could be read; then the vertices, PolygonCount and PolygonOn (drawn for this window).
// A file with a line of no coordinates, a vertex out of its place or no vertex at all is refused
// naming the file.
// Failures show "OpenPolygonal error... " and the reason, once; a file with more than 101
// vertices is loaded up to the 101st and reported the same way. False when nothing was loaded.
bool OpenPolygonFile(const std::string& path, StudyPolygon& polygon, const MapWindow& map, UserInteraction& ui);

// ---- Residents inside ----

// Residents of the demographic table's bytes (read through DemographicBaseLayout) whose point lies
// strictly inside the map and inside the polygon; nullopt for a table the reader refuses.
// `message`, when given, receives the reader's damaged-lines message or refusal, naming `path`.
std::optional<double> PolygonPopulation(std::string_view demographicBytes, const StudyPolygon& polygon,
                                        const MapWindow& map, const std::string& path = {},
                                        std::string* message = nullptr);
// "People living inside active polygonal = 243 262" CR LF " according file [<path>]".
std::string PolygonPopulationMessage(double total, const std::string& DbDemographicPath);
// popolpolig: counts over DbDemographicPath and shows the message, after the damaged lines left
// out; a missing or unreadable file shows "Unable to find Demographic dBase", and a table of no
// municipality its refusal, and gives nullopt.
std::optional<double> popolpolig(const std::string& DbDemographicPath, const StudyPolygon& polygon,
                                 const MapWindow& map, UserInteraction& ui);

}  // namespace nebw
