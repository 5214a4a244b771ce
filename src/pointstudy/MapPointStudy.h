#pragma once
// The study of one map point: for every transmitter slot taking part in studies, the path from the
// station to the point (distance, azimuth, depression), the field before losses, the path loss,
// the received field, the station's effective height, the sea share of the path and the arrival
// delay, each as a number and as the text the point-study window shows.

#include "core/Coordinates.h"
#include "core/FieldStrength.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

struct StationSlots;

inline constexpr int kPointStudyColumns = 10;
using PointStudyCells = std::array<std::string, kPointStudyColumns>;

// The figures of one slot at the point.
struct PointStudyFigures {
    float distance = 0;               // m, station to the point
    int azimuth = 0;                  // whole degrees from the station toward the point
    float depression = 0;             // degrees below the horizontal at the station antenna
    float E = 0;                      // dBµV/m before losses
    float loss = 0;                   // loss1 + loss2, dB
    float field = 0;                  // E - loss1 - loss2, dBµV/m
    std::int32_t effectiveHeight = 0; // m, of the path analysis at the station's frequency
    double seaPercent = 0;            // sea share of the field computation's profile, %
    std::int32_t delay = 0;           // µs, distance / 300 + the station's delay, halves to even
};

struct PointStudyRow {
    int slot = 0;
    PointStudyFigures figures;
    PointStudyCells cells;  // column 0 the row name, 1..9 the figures as shown
    // The terrain tiles on the path that were missing or short (read as 0 m): the row's figures
    // were computed over missing terrain, and the window marks the row so.
    std::vector<std::string> missingTerrain;
};

// The whole table: the heading row (the point caption and the nine headings) and one row per
// taking-part slot in slot order.
struct PointStudyTable {
    ArcSecondCoordinate lon = 0;
    ArcSecondCoordinate lat = 0;
    PointStudyCells heading;
    std::vector<PointStudyRow> rows;
};

// The slots 0..TxLast whose "Study" box is ticked, in ascending order.
std::vector<int> PointStudySlots(const std::array<bool, 20>& txEnable, int TxLast);
// "TX " + slot + 1 as two digits + ": " + the site name: "TX 03: MONTE" for slot 2.
std::string PointStudyRowName(int slot, std::string_view TxSiteName);
// "Point: " + the longitude's and the latitude's CoordinateText joined by " - ".
std::string PointStudyCaption(ArcSecondCoordinate lon, ArcSecondCoordinate lat);
// Row 0: the caption, "Dist (Km)", "Azm (°)", "Znt (°)", "Field FS", "Loss (dB)", "FIELD",
// "Heq (m)", "% Sea (%)", "Delay (µs)".
PointStudyCells PointStudyHeadingRow(ArcSecondCoordinate lon, ArcSecondCoordinate lat);
// The column of the received field, the one shown bold and red.
inline constexpr int kPointStudyFieldColumn = 6;
// The column of the effective height, shown "N.C." when it is 0.
inline constexpr int kPointStudyHeightColumn = 7;

// An arrival delay in whole microseconds: rounded to the nearest integer, halves to the even
// neighbour, held in 32 bits (saturating far beyond any path on earth).
std::int32_t RoundedDelay(double microseconds);

// One slot's row at (lon, lat): the ground height there, DistAzEl from the station antenna to the
// ground, FieldStrengthAt over the terrain with the project's model (never a model choice), and
// PathAnalysis at the station's frequency in 10 arc-second steps for the effective height.
PointStudyRow PointStudyRowAt(const FieldContext& ctx, const StationSlots& stations, ArcSecondCoordinate lon,
                              ArcSecondCoordinate lat, int slot);
// The whole table at (lon, lat).
PointStudyTable PointStudyAt(const FieldContext& ctx, const StationSlots& stations,
                             const std::array<bool, 20>& txEnable, ArcSecondCoordinate lon,
                             ArcSecondCoordinate lat);

// The table as the clipboard takes it: cells joined by TAB, rows by CR, nothing after the last.
std::string PointStudyClipboardText(const std::vector<PointStudyCells>& rows);
inline constexpr const char* kPointStudyCopiedMessage = "Copied in Clipboard";

}  // namespace nebw
