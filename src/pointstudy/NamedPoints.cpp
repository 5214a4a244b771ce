/*
 * Computes the level or the delay of the ticked transmitter slots at the listed points and turns
 * the figures into grid text. NamedPointsField and NamedPointsDelay both run through Compute,
 * which works on a copy of the rows and returns a whole table, or nullopt when it computes
 * nothing. The caller passes that table to ApplyNamedPointsTable, which puts rows and figures into
 * the state together. The table also carries each row's place and the column keys from
 * PointSlotKeysOf, so that figures stay tied to the inputs they came from.
 */
#include "pointstudy/NamedPoints.h"

#include "core/Geodesy.h"
#include "core/Interaction.h"
#include "core/MapWindow.h"
#include "core/MissingTerrain.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TerrainTiles.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace nebw {

namespace {

// The receiving point of a delay stands this high above the terrain (m).
constexpr float kDelayPointAboveGround = 10;

enum class Figure { Level, Delay };

// The last column to compute, as an index. The lower bound of -1 makes loops up to it run zero
// times, and the upper bound keeps them inside the arrays even when TxLast is larger.
int LastColumn(const NamedPointsInputs& in) { return std::clamp(in.TxLast, -1, kPointTableSlots - 1); }

std::optional<NamedPointsTable> Compute(Figure figure, const PointStudyState& study, const NamedPointsInputs& in,
                                        UserInteraction& ui) {
    // Tested before the coordinates, so a request during a running study ends without any message.
    if (in.StudyRunning) return std::nullopt;
    // A coordinate no form reads is refused by its box before any row is computed: read as 0 it
    // would give a figure for a point in the Gulf of Guinea.
    if (const std::optional<std::string> refusal = UnreadablePointRefusal(study)) {
        ui.Message(*refusal);
        return std::nullopt;
    }
    NamedPointsTable table;
    table.kind = figure == Figure::Level ? PointTable::Field : PointTable::Delay;
    // The coordinate texts are normalised in this copy. The state the user sees is untouched until
    // ApplyNamedPointsTable.
    table.points = study.points;
    table.columns = PointSlotKeysOf(in);
    const int last = LastColumn(in);
    for (int k = 0; k < kStudyPointCount; ++k) {
        StudyPoint& point = table.points[static_cast<std::size_t>(k)];
        // A skipped row keeps its index: its place, marker and cells stay at their defaults, and
        // later rows do not move up.
        if (!PointRowUsable(point)) continue;
        // Every usable row reads (checked above): its boxes show their CoordinateTexts.
        point.Longitude = ReadCoordinate(point.Longitude, 0, CoordinateForm::Typed).text;
        // Both texts are rewritten before PointRowPlaceOf reads them, so the place comes from
        // exactly the text the table hands back.
        point.Latitude = ReadCoordinate(point.Latitude, 1, CoordinateForm::Typed).text;
        // The place the figures are kept under is the one they are computed at.
        const PointRowPlace place = PointRowPlaceOf(point);
        table.places[static_cast<std::size_t>(k)] = place;
        const ArcSecondCoordinate lon = place.lon;
        const ArcSecondCoordinate lat = place.lat;
        table.markers[static_cast<std::size_t>(k)] = PointMarkerPlaceAt(in.field.map, lon, lat);
        for (int t = 0; t <= last; ++t) {
            // An empty key marks a slot that is not ticked, so its cell stays an empty string
            // instead of showing a figure.
            if (!table.columns[static_cast<std::size_t>(t)]) continue;
            // Cells lie row by row, kPointTableSlots to a row: with 20 slots, point index 2 and
            // slot 3 use cell 43. The missing-terrain lists share this index.
            std::string& cell = table.cells[static_cast<std::size_t>(kPointTableSlots * k + t)];
            cell = figure == Figure::Level ? FieldCellText(NamedPointLevel(in.field, lon, lat, t))
                                           : DelayCellText(NamedPointDelay(in.field, lon, lat, t));
            // The level reads the terrain of the path from the station, the delay that of the point.
            const TransmitterRecord& tx = in.field.stations.Transmitter(t);
            table.missingTerrain[static_cast<std::size_t>(kPointTableSlots * k + t)] =
                figure == Figure::Level ? MissingTileNamesAlong(in.field.tiles, tx.TxLat, tx.TxLon, lat, lon)
                                        : MissingTileNamesAlong(in.field.tiles, lat, lon, lat, lon);
        }
    }
    return table;
}

}  // namespace

const char* PointTableTitle(PointTable kind) {
    return kind == PointTable::Field ? kFieldTableTitle : kDelayTableTitle;
}

void NamedPointsAtLoad(PointStudyState& study, ArcSecondCoordinate MapCentreLon, ArcSecondCoordinate MapCentreLat) {
    // The whole state is reset first, which also drops figures of an earlier list. Doing it after
    // the first row is filled would wipe that row.
    study = PointStudyState{};
    StudyPoint& first = study.Point(0);
    first.Name = "Punto n. 01";
    first.Longitude = FormatCoord(MapCentreLon, 0);
    first.Latitude = FormatCoord(MapCentreLat, 1);
}

PointSlotKeys PointSlotKeysOf(const NamedPointsInputs& in) {
    // The vector has its full length whatever TxLast is, because Compute indexes it by slot. Slots
    // past the last column or not ticked keep an empty entry.
    PointSlotKeys columns(static_cast<std::size_t>(kPointTableSlots));
    for (int t = 0; t <= LastColumn(in); ++t)
        if (in.txEnable[static_cast<std::size_t>(t)])
            columns[static_cast<std::size_t>(t)] = CornerKeyOf(in.field, in.ownCurveLoads, t);
    return columns;
}

std::optional<std::string> UnreadablePointRefusal(const PointStudyState& study) {
    for (int k = 0; k < kStudyPointCount; ++k) {
        const StudyPoint& point = study.Point(k);
        if (!PointRowUsable(point)) continue;
        // Longitude is tried first, so a row with two unreadable texts is refused for "Long.". The
        // flag is 0 for a longitude and 1 for a latitude, as in the other coordinate calls.
        for (const auto& [text, caption, flag] : {std::tuple{&point.Longitude, "Long.", 0}, std::tuple{&point.Latitude, "Latit.", 1}}) {
            CoordinateBoxReading box = ReadCoordinateBox(std::string(caption) + " of point " + std::to_string(k + 1), *text, flag);
            if (box.Refused()) return std::move(box.refusal);
        }
    }
    return std::nullopt;
}

int LastPointRow(const StudyPointRows& points) {
    // The search runs from the end, so gaps are counted: with only rows 1 and 5 filled the result
    // is 5. One coordinate is enough here, though a row needs both to be computed.
    for (int n = kStudyPointCount; n > 0; --n) {
        const StudyPoint& point = points[static_cast<std::size_t>(n - 1)];
        if (!point.Longitude.empty() || !point.Latitude.empty()) return n;
    }
    return 0;
}

std::string FieldCellText(float level) { return FormatSingle(level, "#0.0"); }

std::string DelayCellText(float delayUs) {
    // Whole microseconds in 32 bits: a point some 640,000 km away is beyond any map.
    const double rounded = RoundHalfEven(static_cast<double>(delayUs));
    // The bounds are applied while the value is still a double, since casting a double outside the
    // 32-bit range is undefined. A delay of 2.5 shows "2" and 3.5 shows "4".
    const double bounded = std::clamp(rounded, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return std::to_string(static_cast<std::int32_t>(bounded));
}

float NamedPointLevel(const FieldContext& field, ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot) {
    const FieldResult res = FieldStrengthAt(field, lon, lat, slot, 2).result;
    return res.E - res.loss1 - res.loss2;
}

float NamedPointDelay(const FieldContext& field, ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot) {
    const TransmitterRecord& tx = field.stations.Transmitter(slot);
    const float ground = TerrainHeight(field.tiles, lon, lat);
    // The path ends kDelayPointAboveGround over the terrain, while PointStudyRowAt ends it on the
    // ground itself, so the two distances need not be identical.
    const DistAzElRecord path = DistAzEl(tx.TxLat, lat, tx.TxLon, lon, tx.TxHeightAsl, ground + kDelayPointAboveGround);
    // The result keeps its fraction and DelayCellText rounds it: 90000 m gives 300 µs, and a
    // station delay of 12.4 makes 312.4, shown as "312".
    return path.distance / 300.0f + tx.TxDelayUs;
}

std::optional<NamedPointsTable> NamedPointsField(const PointStudyState& study, const NamedPointsInputs& in,
                                                 UserInteraction& ui) {
    return Compute(Figure::Level, study, in, ui);
}

std::optional<NamedPointsTable> NamedPointsDelay(const PointStudyState& study, const NamedPointsInputs& in,
                                                 UserInteraction& ui) {
    return Compute(Figure::Delay, study, in, ui);
}

void ApplyNamedPointsTable(PointStudyState& study, const NamedPointsTable& table) {
    // Rows and figures are replaced together, because the cells were computed from the normalised
    // texts in table.points and not from those the state held before.
    study.points = table.points;
    study.PointTableKind = table.kind;
    study.SetFigures(table.kind, table.cells, table.places, table.columns, table.missingTerrain);
}

std::string PointGridTerrainNote(const PointStudyState& study, const PointSlotKeys& now) {
    std::string rows;
    std::vector<std::string> tiles;
    // Rows after the last one with a coordinate text are left out, and k + 1 turns the index into
    // the number shown: indices 1 and 4 give "P2, P5".
    for (int k = 0; k < LastPointRow(study.points); ++k) {
        const std::vector<std::string> row = study.RowMissingTerrain(k, now);
        if (row.empty()) continue;
        rows += (rows.empty() ? "P" : ", P") + std::to_string(k + 1);
        // A tile shared by several rows is named once, in the order in which it was first met.
        for (const std::string& tile : row)
            if (std::find(tiles.begin(), tiles.end(), tile) == tiles.end()) tiles.push_back(tile);
    }
    return rows.empty() ? std::string() : rows + ": " + MissingTerrainMark(tiles);
}

std::string NormaliseTypedPointCoord(const std::string& text, int latitudeFlag, UserInteraction& ui) {
    // An emptied box simply means no coordinate, so it returns before NormaliseCoordText could
    // complain about it.
    if (text.empty()) return text;
    return NormaliseCoordText(text, latitudeFlag, ui);
}

}  // namespace nebw
