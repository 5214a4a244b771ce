// The study of one map point.

#include "pointstudy/MapPointStudy.h"

#include "core/Geodesy.h"
#include "core/MissingTerrain.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/PathAnalysis.h"
#include "core/TerrainTiles.h"
#include "stations/StationSlots.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace nebw {

namespace {

constexpr double kMetresPerMicrosecond = 300;
constexpr double kEffectiveHeightStep = 10;  // arc-seconds

std::string Figure(float value) { return FormatSingle(value, "##0.0"); }

}  // namespace

std::vector<int> PointStudySlots(const std::array<bool, 20>& txEnable, int TxLast) {
    std::vector<int> txSlots;
    // TxLast is an index, so it is capped at the last box of the array: 25 becomes 19. A negative
    // TxLast gives an empty list.
    const int last = std::min(TxLast, static_cast<int>(txEnable.size()) - 1);
    for (int i = 0; i <= last; ++i)
        if (txEnable[static_cast<std::size_t>(i)]) txSlots.push_back(i);
    return txSlots;
}

std::string PointStudyRowName(int slot, std::string_view TxSiteName) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", slot + 1);
    return "TX " + std::string(number) + ": " + std::string(TxSiteName);
}

std::string PointStudyCaption(ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    return "Point: " + FormatCoord(lon, 0) + " - " + FormatCoord(lat, 1);
}

PointStudyCells PointStudyHeadingRow(ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    // The order here must match the indices that PointStudyRowAt fills, including
    // kPointStudyFieldColumn and kPointStudyHeightColumn, or figures would stand under the wrong
    // heading.
    return {PointStudyCaption(lon, lat), "Dist (Km)", "Azm (\u00B0)", "Znt (\u00B0)", "Field FS", "Loss (dB)",
            "FIELD",                     "Heq (m)",   "% Sea (%)",    "Delay (\u00B5s)"};
}

std::int32_t RoundedDelay(double microseconds) {
    // The value is rounded into 64 bits and clamped before the cast, so the cast cannot overflow:
    // 2.5 gives 2, 3.5 gives 4, and 3e9 gives 2147483647.
    const std::int64_t whole = RoundToInteger(microseconds);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(whole, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

PointStudyRow PointStudyRowAt(const FieldContext& ctx, const StationSlots& stations, ArcSecondCoordinate lon,
                              ArcSecondCoordinate lat, int slot) {
    const StationRecord& tx = stations.Slot(slot);
    PointStudyRow row;
    row.slot = slot;
    PointStudyFigures& f = row.figures;

    // The same ground height ends both the DistAzEl path and the path analysis below, so the
    // angles and the effective height refer to one receiving point.
    const float ground = TerrainHeight(ctx.tiles, lon, lat);
    const DistAzElRecord path = DistAzEl(tx.TxLat, lat, tx.TxLon, lon, tx.TxHeightAsl, ground);
    f.distance = path.distance;
    f.azimuth = path.azimuth;
    f.depression = path.depression;
    // The sum is rounded once, after the station's delay is added: 45000 m gives 150 µs, and with
    // a station delay of 2.5 the 152.5 becomes 152.
    f.delay = RoundedDelay(static_cast<double>(path.distance) / kMetresPerMicrosecond + tx.TxDelayUs);

    const FieldComputation field = FieldStrengthAt(ctx, lon, lat, slot, 2);
    f.E = field.result.E;
    f.loss = field.result.loss1 + field.result.loss2;
    // The losses are taken off one after the other, as NamedPointLevel does. Subtracting f.loss
    // instead could differ in the last bit in single precision.
    f.field = field.result.E - field.result.loss1 - field.result.loss2;
    f.seaPercent = field.CalcSeaPath;

    const PathAnalysisResult analysis =
        PathAnalysis(ctx.tiles, tx.TxLat, lat, tx.TxLon, lon, tx.TxHeightAsl, ground, tx.TxFreqMHz, kEffectiveHeightStep);
    f.effectiveHeight = analysis.effectiveHeight;

    PointStudyCells& c = row.cells;
    c[0] = PointStudyRowName(slot, tx.TxSiteName);
    c[1] = Figure(f.distance / 1000.0f);
    c[2] = std::to_string(f.azimuth);
    c[3] = Figure(f.depression);
    c[4] = Figure(f.E);
    c[5] = Figure(f.loss);
    c[kPointStudyFieldColumn] = Figure(f.field);
    c[kPointStudyHeightColumn] = f.effectiveHeight == 0 ? "N.C." : std::to_string(f.effectiveHeight);
    c[8] = FormatNumber(f.seaPercent, "##0.0");
    c[9] = std::to_string(f.delay);
    // This call takes latitude before longitude for both ends, unlike the functions above that
    // take lon, lat.
    row.missingTerrain = MissingTileNamesAlong(ctx.tiles, tx.TxLat, tx.TxLon, lat, lon);
    return row;
}

PointStudyTable PointStudyAt(const FieldContext& ctx, const StationSlots& stations,
                             const std::array<bool, 20>& txEnable, ArcSecondCoordinate lon,
                             ArcSecondCoordinate lat) {
    PointStudyTable table;
    table.lon = lon;
    table.lat = lat;
    table.heading = PointStudyHeadingRow(lon, lat);
    // Rows are packed, so a row's index is not its slot: with slots 0 and 3 ticked, rows[1] is
    // slot 3 and only row.slot tells so.
    for (int slot : PointStudySlots(txEnable, stations.TxLast))
        table.rows.push_back(PointStudyRowAt(ctx, stations, lon, lat, slot));
    return table;
}

std::string PointStudyClipboardText(const std::vector<PointStudyCells>& rows) {
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A separator goes before each item except the first, so no trailing CR or TAB is left to
        // paste as an extra empty row or cell.
        if (r > 0) text += '\r';
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0) text += '\t';
            text += rows[r][c];
        }
    }
    return text;
}

}  // namespace nebw
