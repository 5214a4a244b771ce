#pragma once
// Distances on the WGS84 ellipsoid (Vincenty's inverse method), azimuth and depression from a
// point with height, and the destination point on a sphere.

#include <cstdint>

namespace nebw {

double DegToRad(double degrees);       // with pi = 3.14159265358979
double RadToDeg(double radians);       // with pi = 4 atan(1)
double ArcSin(double x);               // atan(x / sqrt(1 - x^2)); |x| < 1
double Atan2(double y, double x);      // y first; result in [-pi, pi), 0 for (0, 0)

// Metres between two ArcSecondCoordinate points; arguments: both latitudes, then both longitudes.
// 0 for coincident points and when the iteration does not settle (nearly antipodal points).
double GeodesicDistance(double latA, double latB, double lonA, double lonB);

// One end of GeodesicDistance with what depends on it alone worked out: many distances from one
// point (a station, a map corner) then take it once. The distances are those of the plain form,
// bit for bit.
struct GeodesicEnd {
    double lat = 0;  // arc-seconds
    double lon = 0;
    double sinU = 0;  // of the reduced latitude
    double cosU = 0;
};
GeodesicEnd GeodesicEndOf(double lat, double lon);
double GeodesicDistance(const GeodesicEnd& a, const GeodesicEnd& b);

struct DistAzElRecord {
    float distance = 0;        // metres, ellipsoidal
    std::int16_t azimuth = 0;  // whole degrees clockwise from north, 0..360 (spherical)
    float depression = 0;      // degrees below the horizontal at point 1, plus 3.28e-6 deg/m
};

// Arguments in the order of GeodesicDistance, then the heights above sea level of both points (m).
DistAzElRecord DistAzEl(double lat1, double lat2, double lon1, double lon2, double h1, double h2);

// A point in decimal degrees.
struct GeoPointDeg {
    double lon = 0;
    double lat = 0;
};

// Point reached from start after `distance` metres on `bearing` degrees, on a sphere of 6378137 m.
// The longitude is not wrapped to +-180.
GeoPointDeg DestinationPoint(GeoPointDeg start, double distance, double bearing);

}  // namespace nebw
