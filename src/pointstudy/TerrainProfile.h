#pragma once
// The terrain profile from the current transmitter to one map point, shown while a mouse button
// is held on the point: the panel of path quantities and the chart of the path (terrain raised by
// the earth bulge, curved sea level, first Fresnel zone, line of sight and a height scale), both
// as plain data. The profile window paints the chart's shapes and texts; tests read them.

#include "core/ChartShape.h"
#include "core/Coordinates.h"
#include "core/FieldStrength.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nebw {

struct MapWindow;

// Terrain height (m above sea level) at a longitude and latitude in arc-seconds.
using ProfileHeightAt = std::function<float(ArcSecondCoordinate lon, ArcSecondCoordinate lat)>;

// ---- The chart ----

// The chart stands in the pixel square 60..560 (y downwards).
inline constexpr double kProfileChartLeft = 60;
inline constexpr double kProfileChartRight = 560;
inline constexpr double kProfileChartTop = 60;
inline constexpr double kProfileChartBottom = 560;

// What the chart reads of the transmitter and the point.
struct ProfileChartInputs {
    ArcSecondCoordinate TxLat = 0;
    ArcSecondCoordinate TxLon = 0;
    double TxHeightAsl = 0;   // h_TX, antenna above sea level
    double TxHeightAgl = 0;   // antenna above ground
    double TxFreqMHz = 100;
    ArcSecondCoordinate Long2 = 0;
    ArcSecondCoordinate Lati2 = 0;
    double hRx = 0;           // receiving antenna above sea level
    double PropRxHeight = 0;  // receiving antenna above ground
};

// One level of the height scale.
struct ProfileTick {
    double row = 0;        // pixel row of the level
    double metres = 0;     // its height above sea level
    std::string text;      // as printed: a blank in place of a positive sign
};

struct ProfileChart {
    // The path: span in arc-seconds, steps of 3 arc-seconds (n), geodesic length, sample count.
    double s = 0;
    double n = 0;
    double D = 0;
    int K = 0;
    // The scan.
    double top = 0;
    double bottom = 0;
    int seaCount = 0;
    double seaShare = 0;  // 0..1
    // The scale: height range, step, metres per pixel, lowest level and the row of sea level.
    double R = 0;
    double L = 0;
    double mpp = 0;
    int k0 = 1;
    double y0 = kProfileChartBottom;
    // Vertex lists in whole pixels (halves to the even neighbour), in sample order; empty when
    // the point is the transmitter's own position.
    std::vector<ChartPoint> land;
    std::vector<ChartPoint> sea;
    std::vector<ChartPoint> upperFresnel;
    std::vector<ChartPoint> lowerFresnel;
    std::vector<ChartPoint> seaLevel;
    std::vector<ProfileTick> ticks;
    std::vector<std::vector<ChartPoint>> grid;  // one dotted line per level
    // The last terrain sample looked up (none without samples).
    bool probed = false;
    ArcSecondCoordinate ProbeLon = 0;
    ArcSecondCoordinate ProbeLat = 0;
    float DemPointHeight = 0;
    // Everything in painting order: frame, land, sea, Fresnel lines, line of sight, scale.
    std::vector<ChartShape> shapes;
};

// Height step of the scale for a range of R metres.
double ProfileScaleStep(double R);
// A row rounded to a whole pixel, halves to the even neighbour.
double ProfileRound(double pixel);
// The sea share as the window shows it ("#0.0 %").
std::string ProfileSeaShareText(double share);

ProfileChart DrawProfileChart(const ProfileChartInputs& in, const ProfileHeightAt& heightAt);

// ---- The window ----

// The transmitter as the window reads it.
struct ProfileTransmitter {
    int TxCurrent = 0;
    std::string TxSiteName;
    ArcSecondCoordinate TxLat = 0;
    ArcSecondCoordinate TxLon = 0;
    double TxHeightAsl = 0;
    double TxHeightAgl = 0;
    double TxFreqMHz = 100;
    double TxDelayUs = 0;
};

// The panel's value texts.
struct ProfilePanel {
    std::string path;       // Label3, km
    std::string azimuth;    // Label4
    std::string tilt;       // Label11
    std::string freeSpace;  // Label15
    std::string loss;       // Label18
    std::string field;      // Label5
    bool heqVisible = false;  // Label23(0), Label22, Label24
    std::string heq;          // Label22; empty: keeps its text
    std::string seaPath;      // Label26
    std::string delay;        // Label27
};

enum class ProfileOutcome {
    OffMap,   // the point is on or outside the map's edge: nothing happens (true)
    TooFar,   // the path is longer than 600 km: the window stays hidden (false)
    Shown,    // the window is filled and shown (true)
};

struct ProfileFill {
    ProfileOutcome outcome = ProfileOutcome::OffMap;
    ArcSecondCoordinate Long2 = 0;
    ArcSecondCoordinate Lati2 = 0;
    std::string caption;  // set for TooFar and Shown
    ProfilePanel panel;   // Shown only
    ProfileChart chart;   // Shown only
    double CalcSeaPath = 0;         // the chart's sea share
    std::int32_t CalcEffHeight = 0; // what the field computation left
};

// The window caption toward a point (an empty name: the point's coordinates).
std::string ProfileCaption(int TxCurrent, const std::string& TxSiteName, const std::string& name,
                           ArcSecondCoordinate Long2, ArcSecondCoordinate Lati2);
// Strictly inside a map of `gridSize` cells per side.
bool ProfilePointInside(double xxp, double yyp, int gridSize);
// Paths up to 600 km are profiled.
bool ProfileWithinReach(double distanceMetres);
// Path length, azimuth, tilt and arrival delay of the panel.
void ProfilePathTexts(double distanceMetres, int azimuth, double depression, double TxDelayUs, ProfilePanel& panel);
// Free-space field, overall loss, received field and the effective-height row.
void ProfileFieldTexts(const FieldComputation& field, const std::string& PropModelName, ProfilePanel& panel);

// The whole filling for a press at (xxp, yyp), map cells from the west and from the top edge.
// Returns what the window shows; the field comes from FieldStrengthAt over the terrain with the
// project's model setting.
ProfileFill FillProfile(double xxp, double yyp, const std::string& name, const MapWindow& map,
                        const ProfileTransmitter& tx, double PropRxHeight, const std::string& PropModelName,
                        const ProfileHeightAt& heightAt, const FieldContext& fieldContext);

}  // namespace nebw
