/*
 * Measures boundary polygons in square kilometres on the WGS84 ellipsoid and finds a
 * representative point inside them. Areas come from an equal-area projection, with the holes
 * subtracted from the outer ring. The inside test counts edge crossings, and the point search
 * tries the centroid first, then falls back to the middle of the widest inside stretch of one
 * parallel. Coordinates are in degrees, and the functions share only constants.
 */
#include "maintenance/SampleGeodata.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nebw {

namespace {

// WGS84.
constexpr double kSemiMajorAxis = 6378137.0;                 // m
constexpr double kFlattening = 1 / 298.257223563;
const double kEccentricitySquared = kFlattening * (2 - kFlattening);
const double kEccentricity = std::sqrt(kEccentricitySquared);

// q(phi) of the authalic latitude: the zone from the equator to phi covers a^2 q(phi) / 2 per radian
// of longitude.
double AuthalicQ(double latDegrees) {
    const double s = std::sin(latDegrees * std::numbers::pi / 180);
    const double e = kEccentricity;
    return (1 - kEccentricitySquared) *
           (s / (1 - kEccentricitySquared * s * s) - std::log((1 - e * s) / (1 + e * s)) / (2 * e));
}

// Twice the signed area, in the projection x = longitude (radians), y = q(latitude).
double SignedDoubleArea(const Ring& ring) {
    if (ring.size() < 3) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const LonLat& a = ring[i];
        // The modulo closes the ring. A ring that repeats its first point adds an edge of zero
        // width, so both forms give the same sum.
        const LonLat& b = ring[(i + 1) % ring.size()];
        // Longitude differences stay in degrees here; RingAreaKm2 converts them to radians.
        sum += (b.lon - a.lon) * (AuthalicQ(a.lat) + AuthalicQ(b.lat));
    }
    return sum;
}

bool InsideRing(const Ring& ring, LonLat p) {
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const LonLat& a = ring[i];
        const LonLat& b = ring[j];
        // Counting a vertex on the parallel as not above it makes adjoining edges agree, and skips
        // horizontal edges, which would divide by zero.
        if ((a.lat > p.lat) != (b.lat > p.lat) &&
            p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
            inside = !inside;
    }
    return inside;
}

// Longitudes where the parallel `lat` crosses the ring's edges.
void Crossings(const Ring& ring, double lat, std::vector<double>& out) {
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const LonLat& a = ring[i];
        const LonLat& b = ring[j];
        if ((a.lat > lat) != (b.lat > lat)) out.push_back((b.lon - a.lon) * (lat - a.lat) / (b.lat - a.lat) + a.lon);
    }
}

}  // namespace

double RingAreaKm2(const Ring& ring) {
    const double radians = std::numbers::pi / 180;
    // The absolute value makes winding direction irrelevant. A one-degree square on the equator
    // gives about 12,300.
    return std::abs(SignedDoubleArea(ring)) / 2 * radians * kSemiMajorAxis * kSemiMajorAxis / 2 / 1e6;
}

double PolygonAreaKm2(const BoundaryPolygon& polygon) {
    double area = RingAreaKm2(polygon.outer);
    for (const Ring& hole : polygon.holes) area -= RingAreaKm2(hole);
    return area;
}

bool PointInPolygon(const BoundaryPolygon& polygon, LonLat point) {
    if (polygon.outer.empty() || !InsideRing(polygon.outer, point)) return false;
    for (const Ring& hole : polygon.holes)
        if (!hole.empty() && InsideRing(hole, point)) return false;
    return true;
}

LonLat PointInsidePolygon(const BoundaryPolygon& polygon) {
    const Ring& ring = polygon.outer;
    if (ring.empty()) return {};
    // Centroid in plain degrees: the rings are small enough for the distortion not to matter here.
    double a2 = 0, cx = 0, cy = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const LonLat& p = ring[i];
        const LonLat& q = ring[(i + 1) % ring.size()];
        const double cross = p.lon * q.lat - q.lon * p.lat;
        a2 += cross;
        cx += (p.lon + q.lon) * cross;
        cy += (p.lat + q.lat) * cross;
    }
    if (a2 != 0) {
        const LonLat centroid{cx / (3 * a2), cy / (3 * a2)};
        // The centroid of a crescent lies outside it, and that of a ring-shaped area may fall in
        // the hole, so it is tested first.
        if (PointInPolygon(polygon, centroid)) return centroid;
    }
    const auto [south, north] = std::minmax_element(ring.begin(), ring.end(),
                                                    [](const LonLat& x, const LonLat& y) { return x.lat < y.lat; });
    double lat = (south->lat + north->lat) / 2;
    // A parallel through a vertex makes the crossing count ambiguous; nudge it off.
    for (const LonLat& p : ring)
        if (p.lat == lat) lat += (north->lat - south->lat) * 1e-7;
    std::vector<double> xs;
    Crossings(ring, lat, xs);
    for (const Ring& hole : polygon.holes) Crossings(hole, lat, xs);
    std::sort(xs.begin(), xs.end());
    // Stays the answer when the parallel crosses nothing, as with a ring of one latitude.
    LonLat best = ring.front();
    double widest = -1;
    // Sorted crossings pair up as entry and exit. With the outer ring at 0 and 10 and a hole at 2
    // and 4, the spans are 0 to 2 and 4 to 10, so longitude 7 is chosen.
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        if (xs[k + 1] - xs[k] > widest) {
            widest = xs[k + 1] - xs[k];
            best = {(xs[k] + xs[k + 1]) / 2, lat};
        }
    }
    return best;
}

}  // namespace nebw
