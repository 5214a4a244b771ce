#pragma once
// Geometry of the municipal boundaries that the sample-data builder turns into the demographic
// base and the boundary files: areas on the WGS84 ellipsoid and a point inside a municipality.
// Coordinates are decimal degrees, longitude east positive.

#include <vector>

namespace nebw {

struct LonLat {
    double lon = 0;
    double lat = 0;
    bool operator==(const LonLat&) const = default;
};

// A closed ring; a last vertex repeating the first is allowed and changes nothing.
using Ring = std::vector<LonLat>;

struct BoundaryPolygon {
    Ring outer;
    std::vector<Ring> holes;
};

// Area enclosed by the ring on the WGS84 ellipsoid, km2, whatever its direction. The ring is taken
// into Lambert's cylindrical equal-area projection of the ellipsoid (authalic latitude), where areas
// are exact; edges are straight there, which on boundary edges of a few hundred metres differs from
// the geodesic by far less than the 0.5 % asked of the table.
double RingAreaKm2(const Ring& ring);
// Outer ring less its holes, km2.
double PolygonAreaKm2(const BoundaryPolygon& polygon);

// Even-odd rule over the outer ring and the holes; a point on an edge may fall either way.
bool PointInPolygon(const BoundaryPolygon& polygon, LonLat point);

// A point strictly inside the polygon (outside its holes): the centroid of the outer ring when it
// lies inside, otherwise the middle of the widest inside stretch of the parallel through the
// middle of the ring's latitude range.
LonLat PointInsidePolygon(const BoundaryPolygon& polygon);

}  // namespace nebw
