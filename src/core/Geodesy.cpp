/*
 * Turns pairs of arc-second coordinates into ellipsoidal distances, bearings and depression
 * angles, and projects a point in decimal degrees along a bearing. The distance comes from an
 * iteration on the ellipsoid, while bearings and projected points use spherical formulas, so the
 * two do not invert each other exactly. The four-number distance prepares both ends and hands them
 * to the overload that iterates; DistAzEl builds on that result. No state is kept between calls.
 */
#include "core/Geodesy.h"

#include "core/Numeric.h"

#include <cmath>

namespace nebw {

namespace {

// WGS84
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.3142;
constexpr double kF = 1 / 298.257223563;
constexpr double kSphereRadius = 6378137.0;     // DestinationPoint

}  // namespace

double DegToRad(double degrees) { return degrees * kPi / 180; }

double RadToDeg(double radians) { return radians * 180 / (4 * std::atan(1.0)); }

double ArcSin(double x) { return std::atan(x / std::sqrt(1 - x * x)); }

// Divides the smaller magnitude by the larger, so the quotient stays within 1 and no branch
// divides by zero. On the negative x axis the last half applies: (0, -1) gives -pi, not pi.
double Atan2(double y, double x) {
    if (x == 0 && y == 0) return 0;
    if (y > 0) {
        if (x >= y) return std::atan(y / x);
        if (x <= -y) return std::atan(y / x) + kPi;
        return kPi / 2 - std::atan(x / y);
    }
    if (x >= -y) return std::atan(y / x);
    if (x <= y) return std::atan(y / x) - kPi;
    return -std::atan(x / y) - kPi / 2;
}

GeodesicEnd GeodesicEndOf(double lat, double lon) {
    const double U = std::atan((1 - kF) * std::tan(DegToRad(lat / 3600)));
    return {lat, lon, std::sin(U), std::cos(U)};
}

double GeodesicDistance(double latA, double latB, double lonA, double lonB) {
    return GeodesicDistance(GeodesicEndOf(latA, lonA), GeodesicEndOf(latB, lonB));
}

double GeodesicDistance(const GeodesicEnd& a, const GeodesicEnd& b) {
    // L needs no wrapping at the 180-degree meridian, because lambda enters the formulas only
    // through its sine and cosine.
    const double L = DegToRad(b.lon / 3600 - a.lon / 3600);  // each end in degrees first
    const double sinU1 = a.sinU, cosU1 = a.cosU;
    const double sinU2 = b.sinU, cosU2 = b.cosU;

    double lambda = L, lambdaPrev = 6.28318530717958;
    int iterationsLeft = 100;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    // Each pass recomputes the spherical arc sigma from lambda, then corrects lambda by a term of
    // the order of the flattening.
    while (std::fabs(lambda - lambdaPrev) > 1e-12 && iterationsLeft >= 1) {
        --iterationsLeft;
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double t1 = cosU2 * sinLambda;
        const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        sinSigma = std::sqrt(t1 * t1 + t2 * t2);
        if (sinSigma == 0) return 0;  // coincident points
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = Atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;  // equatorial line
        const double C = kF / 16 * cosSqAlpha * (4 + kF * (4 - 3 * cosSqAlpha));
        lambdaPrev = lambda;
        lambda = L + (1 - C) * kF * sinAlpha *
                         (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (2 * cos2SigmaM * cos2SigmaM - 1)));
    }
    if (iterationsLeft == 0) return 0;  // did not settle (nearly antipodal points)

    // Along the equator cosSqAlpha is 0, so A is 1, B is 0 and the result is kB * sigma: about
    // 111319.49 m for one degree of longitude.
    const double uSq = cosSqAlpha * (kA * kA - kB * kB) / (kB * kB);
    const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    const double deltaSigma =
        B * sinSigma *
        (cos2SigmaM + B / 4 *
                          (cosSigma * (2 * cos2SigmaM * cos2SigmaM - 1) -
                           B / 6 * cos2SigmaM * (4 * sinSigma * sinSigma - 3) * (4 * cos2SigmaM * cos2SigmaM - 3)));
    return kB * A * (sigma - deltaSigma);
}

DistAzElRecord DistAzEl(double lat1, double lat2, double lon1, double lon2, double h1, double h2) {
    DistAzElRecord r;
    r.distance = static_cast<float>(GeodesicDistance(lat1, lat2, lon1, lon2));
    auto rad = [](double arcSeconds) { return arcSeconds / 3600 / (180 / kPi); };
    const double p1 = rad(lat1), p2 = rad(lat2);
    const double dLon = rad(lon2) - rad(lon1);
    const double theta = Atan2(std::cos(p2) * std::sin(dLon),
                               std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dLon));
    // The offset makes negative angles positive: due west, -90, becomes 270, while due east, 90,
    // becomes 450 and then 90.
    double a = 360 + theta * 180 / kPi;
    if (a >= 360) a -= 360;
    // Rounding comes after the wrap, so 359.7 is stored as 360, not 0.
    r.azimuth = static_cast<std::int16_t>(RoundHalfEven(a));
    // A distance of 0 would divide by zero, so depression then keeps its default 0. For heights
    // 200 and 100 at 1000 m it is 5.7106 + 0.0033 degrees.
    if (r.distance > 0) {
        const double d = r.distance;
        // Plus a fixed 3.28e-6 degrees per metre of distance, whatever the propagation settings.
        r.depression = static_cast<float>(std::atan((h1 - h2) / d) * 180 / kPi + d * 3.28 / 1000000);
    }
    return r;
}

GeoPointDeg DestinationPoint(GeoPointDeg start, double distance, double bearing) {
    const double delta = distance / kSphereRadius;
    const double phi1 = DegToRad(start.lat);
    const double theta = DegToRad(bearing);
    // phi2 is already in degrees, hence the conversion back to radians in the longitude step
    // below.
    const double phi2 =
        RadToDeg(ArcSin(std::sin(delta) * std::cos(phi1) * std::cos(theta) + std::cos(delta) * std::sin(phi1)));
    const double dLambda = RadToDeg(Atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                          std::cos(delta) - std::sin(phi1) * std::sin(DegToRad(phi2))));
    return {start.lon + dLambda, phi2};
}

}  // namespace nebw
