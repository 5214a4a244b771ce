#pragma once
// How terrain obstructs a radio path: the worst knife edge inside the first Fresnel zone and its
// diffraction loss, with the earth's bulge added to the terrain.

#include "core/Coordinates.h"
#include "core/KnifeEdge.h"
#include "core/TerrainProfile.h"

#include <cstdint>

namespace nebw {

class TileCache;

inline constexpr double kBulgeDivisor = 16965844.42;     // 2 x effective earth radius (k = 4/3), m
inline constexpr double kEdgeThreshold = -0.78;          // below this v an edge costs nothing
inline constexpr double kPathHeightSumCap = 1000000000;  // the height sums stop growing here
// The most steps one walk takes: the longest line on the globe at 0.75 arc-seconds.
inline constexpr double kMaxWalkSteps = 2000000;

struct PathAnalysisResult {
    float loss = 0;                        // dB; 0 when no edge was found
    ArcSecondCoordinate obstacleLat = 0;   // worst edge (PathAnalysis), meaningful when loss > 0
    ArcSecondCoordinate obstacleLon = 0;
    float obstacleHeight = 0;              // terrain at the worst edge without bulge, m
    std::int32_t effectiveHeight = 0;      // m, PathAnalysis only
    std::int32_t pathHeight = 0;           // PathAnalysis: mean terrain + bulge; ProfileDiffraction: Heq
    float seaFraction = 0;                 // 0..1 of the path length over height 0, PathAnalysis only

    // PathAnalysis totals: terrain height of the last sample, metres of path over sea, sum of
    // terrain + bulge over the samples.
    float DemPointHeight = 0;
    double CalcSeaPath = 0;
    double CalcEffHeight = 0;
};


// Height of the earth's bulge in metres at d1, d2 metres from the two ends.
double EarthBulge(double d1, double d2);

// Walks the straight line (in coordinate space) between two ends given in the order of
// GeodesicDistance (both latitudes, then both longitudes, arc-seconds), with end heights h1, h2 in
// metres above sea level, every `step` arc-seconds, and judges the worst edge. Ends are not sampled.
// The walk takes at most kMaxWalkSteps steps (a shorter step is widened); ends that coincide, a
// step that is no positive number or a non-finite length give the empty result.
PathAnalysisResult PathAnalysis(TileCache& tiles, ArcSecondCoordinate lat1, ArcSecondCoordinate lat2,
                                ArcSecondCoordinate lon1, ArcSecondCoordinate lon2, double h1, double h2,
                                double freqMHz, double step);

// Diffraction over a station-to-point profile: main edge plus one secondary edge on each side.
// txFreqMHz and txHeightAsl are the station's TxFreqMHz and TxHeightAsl; rxHeight the receiving
// antenna above sea level; distance the path length in metres. Fills loss and pathHeight (Heq).
// The end points are never taken as edges, and a one-point profile gives loss 0.
PathAnalysisResult ProfileDiffraction(const TerrainProfile& profile, double txFreqMHz, double txHeightAsl,
                                      double rxHeight, double distance);

}  // namespace nebw
