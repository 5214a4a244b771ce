#pragma once
// The terrain along the great circle between two points, sampled at a fixed step on a sphere of
// 6371000 m: point 0 is the first end, point n the second; inner point i lies at exactly i * step
// and the last interval is between one and two steps (a path shorter than one step gives its two
// ends). n = max(1, floor(D / step)); coincident ends give one point.

#include "core/Coordinates.h"
#include "core/TerrainProfile.h"

namespace nebw {

class TileCache;

inline constexpr double kProfileEarthRadius = 6371000;  // metres
inline constexpr double kProfileDefaultStep = 90;       // metres, for a step <= 0 (or no number)
// The most intervals one profile takes: half the globe at 5 m. A shorter step is widened to it.
inline constexpr double kMaxProfilePoints = 1 << 22;

// Ends in arc-seconds, latitude before longitude for each end; step in metres. Fills `profile`
// (its previous content is discarded) and returns the number of points.
int GreatCircleProfile(TileCache& tiles, ArcSecondCoordinate lat1, ArcSecondCoordinate lon1,
                       ArcSecondCoordinate lat2, ArcSecondCoordinate lon2, double step, TerrainProfile& profile);
// The same with the ends in decimal degrees.
int BuildGreatCircleProfile(TileCache& tiles, double lat1, double lon1, double lat2, double lon2, double step,
                            TerrainProfile& profile);

// The profile's own angle helpers (pi = 3.14159265358979).
double ProfileDegToRad(double degrees);
double ProfileRadToDeg(double radians);
// y first; (0, -1) gives +pi, (0, 0) gives 0.
double ProfileAtan2(double y, double x);
// Into -pi..pi by whole turns; exactly +-pi stays.
double WrapAngle(double a);

}  // namespace nebw
