#pragma once
// The named-point study: for every point of the list whose two coordinate texts are filled in and
// every transmitter slot that takes part in studies, the received level (Field) or the arrival
// delay (Delay) of that transmitter at the point, and a numbered marker on the map for every point
// strictly inside the map window.
//
// Field and Delay compute a whole new table from the rows as they stand and hand it back; the
// caller applies it to the point-study state and puts the markers on the map. Nothing is computed
// while an area study runs.

#include "core/Coordinates.h"
#include "core/FieldStrength.h"
#include "mapview/PointMarkers.h"
#include "pointstudy/PointStudyState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace nebw {

static_assert(kPointMarkerCount == kStudyPointCount, "a marker for every point of the list");

class UserInteraction;
struct MapWindow;

inline constexpr const char* kFieldTableTitle = "Field Strength (dBµV/m) for each TX";
inline constexpr const char* kDelayTableTitle = "Delay (µs) for each TX";
// The title over the grid for what it holds.
const char* PointTableTitle(PointTable kind);

// The rows as the window starts: point 1 "Punto n. 01" at the centre of the map window, the other
// nineteen empty; an empty Field grid.
void NamedPointsAtLoad(PointStudyState& study, ArcSecondCoordinate MapCentreLon, ArcSecondCoordinate MapCentreLat);

// The refusal of the first row that holds both coordinates of which one does not read, naming its
// box ("Long. of point 3"); none when every such row reads. A row without both is no point.
std::optional<std::string> UnreadablePointRefusal(const PointStudyState& study);

// The number of rows that the point list file and the exports take: the index (1..20) of the last
// row whose longitude or latitude text is not empty; 0 when none has one.
int LastPointRow(const StudyPointRows& points);

// What Field and Delay read besides the rows.
struct NamedPointsInputs {
    const FieldContext& field;  // the map window, the slots, the model setting and the terrain
    std::uint64_t ownCurveLoads = 0;  // how often the own-curve table ctx.ownCurves was filled
    int TxLast = 0;
    std::array<bool, kPointTableSlots> txEnable{};  // the study settings' "Study" row
    bool StudyRunning = false;
};

// The inputs of now of the grid's columns: the corner key of every ticked slot 0..TxLast.
PointSlotKeys PointSlotKeysOf(const NamedPointsInputs& in);

// A computed table: the rows with their coordinate texts normalised, the 400 cell texts, what
// they hold, the 20 marker places, and what the figures were computed from (each row's place and
// the columns' inputs).
struct NamedPointsTable {
    PointTable kind = PointTable::Field;
    StudyPointRows points{};
    PointTableCells cells{};
    PointMarkerPlaces markers{};
    std::array<PointRowPlace, kStudyPointCount> places{};
    PointSlotKeys columns;
    PointCellTiles missingTerrain{};  // by cell: the missing tiles its figure was computed over
};

// The texts of one cell.
std::string FieldCellText(float level);        // "#0.0"
std::string DelayCellText(float delayUs);      // whole microseconds, halves to the even neighbour
// The received level of slot t at a point: E - loss1 - loss2 of the field over the terrain with
// the project's model, in single precision.
float NamedPointLevel(const FieldContext& field, ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot);
// The arrival delay of slot t at a point, µs: the geodesic distance from the station to the point
// (10 m above the terrain) over 300, plus the station's own delay; single precision.
float NamedPointDelay(const FieldContext& field, ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot);

// Field and Delay. A usable row whose coordinate text no form reads is refused first, naming its
// box, and nothing is computed (nullopt). Otherwise row by row, each usable row's coordinate texts
// are normalised, its marker placed, and its cells of the ticked slots 0..TxLast computed; every
// other cell stays empty. nullopt, with nothing shown, while a study runs.
std::optional<NamedPointsTable> NamedPointsField(const PointStudyState& study, const NamedPointsInputs& in,
                                                 UserInteraction& ui);
std::optional<NamedPointsTable> NamedPointsDelay(const PointStudyState& study, const NamedPointsInputs& in,
                                                 UserInteraction& ui);

// The grid's note of the rows 1..n computed over missing terrain, as the window shows and prints it
// under the grid: "P2, P5: " and the mark of their tiles; "" when no row of now is.
std::string PointGridTerrainNote(const PointStudyState& study, const PointSlotKeys& now);

// The rows, the kind and the figures with their key of a computed table into the state.
void ApplyNamedPointsTable(PointStudyState& study, const NamedPointsTable& table);

// A coordinate box left by the user: an empty text stays; any other has its "," read as "." and
// becomes its CoordinateText, or shows "Invalid Coodinates" and is cleaned.
std::string NormaliseTypedPointCoord(const std::string& text, int latitudeFlag, UserInteraction& ui);

}  // namespace nebw
