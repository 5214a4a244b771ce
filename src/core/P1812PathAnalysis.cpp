// P.1812-6 path-profile analysis: β0, horizons, angular distance, smooth earth, roughness.

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Numeric.h"
#include "core/P1812.h"
#include "core/P1812Lanes.h"

namespace nebw {

namespace {
constexpr double kDegToRad = kPi / 180;
}  // namespace

void P1812Workspace::Resize(int n) {
    // Grown at once to room for the paths of an area study (430 km at the 105 m step), so that
    // later, longer paths need no new memory; beyond that to the path's length.
    constexpr std::size_t kFirstSize = 4096;
    const auto size = static_cast<std::size_t>(n);
    if (di.size() >= size) return;
    const std::size_t grown = std::max(size, kFirstSize);
    for (auto* v : {&di, &hi, &gi, &invT, &invR, &span2, &nuScale2}) v->resize(grown);
}

void P1812ForceTwoLanes(bool force) {
    p1812lanes::ForceTwoLanes().store(force, std::memory_order_relaxed);
}

double P1812Tau(double dlm) { return 1 - std::exp(-4.12e-4 * std::pow(std::abs(dlm), 2.41)); }

double Beta0Percent(double phi, double dtm, double dlm) {
    const double tau = P1812Tau(dlm);
    double mu1 = std::pow(std::pow(10.0, -dtm / (16 - 6.6 * tau)) +
                              std::pow(10.0, -5 * (0.496 + 0.354 * tau)),
                          0.2);
    mu1 = std::min(mu1, 1.0);
    const double absPhi = std::abs(phi);
    if (absPhi <= 70) {
        const double mu4 = std::pow(mu1, -0.935 + 0.0176 * absPhi);
        return std::pow(10.0, -0.015 * absPhi + 1.67) * mu1 * mu4;
    }
    const double mu4 = std::pow(mu1, 0.3);
    return 4.17 * mu1 * mu4;
}

namespace {

using namespace p1812lanes;

// The running sections of a profile classified by zone, point after point.
struct ZoneRun {
    double sea = 0, land = 0, inland = 0;
    P1812ZoneLengths out;
    // Point of zone `zone` owning length len.
    NEBW_P1812_LANE void Add(int zone, double len) {
        if (zone == 1) {
            sea += len;
            land = inland = 0;
            return;
        }
        land += len;
        inland = zone == 3 ? 0 : inland + len;
        out.dtm = std::max(out.dtm, land);
        out.dlm = std::max(out.dlm, inland);
    }
    NEBW_P1812_LANE P1812ZoneLengths Finish(double d) {
        out.omega = d > 0 ? sea / d : 0;
        return out;
    }
};

// Copies the Recommendation's profile into ws (distances, heights and heights plus clutter at
// points 0..n-1) and runs the zone sections over it: each point owns the half intervals on both
// sides. The copies run on vectors while the sections, which add up point after point, go on
// beside them.
template <class L>
NEBW_P1812_LANE P1812ZoneLengths CopyBasicProfileBody(const double* d, const double* h,
                                                      const double* R, const int* zone, int n,
                                                      double* di, double* hi, double* gi) {
    using V = typename L::V;
    constexpr int W = L::kWidth;
    ZoneRun run;
    run.Add(zone[0], 0.5 * (d[0] + d[1]) - d[0]);
    di[0] = d[0];
    hi[0] = h[0];
    gi[0] = h[0] + R[0];
    int i = 1;
    const int last = n - 1;
    for (; i + W <= last; i += W) {
        const V dv = Load<V>(d + i), hv = Load<V>(h + i);
        Store(di + i, dv);
        Store(hi + i, hv);
        Store(gi + i, hv + Load<V>(R + i));
        const V len = 0.5 * (dv + Load<V>(d + i + 1)) - 0.5 * (Load<V>(d + i - 1) + dv);
        for (int l = 0; l < W; ++l) run.Add(zone[i + l], len[l]);
    }
    for (; i < last; ++i) {
        di[i] = d[i];
        hi[i] = h[i];
        gi[i] = h[i] + R[i];
        run.Add(zone[i], 0.5 * (d[i] + d[i + 1]) - 0.5 * (d[i - 1] + d[i]));
    }
    di[last] = d[last];
    hi[last] = h[last];
    gi[last] = h[last] + R[last];
    run.Add(zone[last], d[last] - 0.5 * (d[last - 1] + d[last]));
    return run.Finish(d[last]);
}
NEBW_P1812_LANE_LOOP(P1812ZoneLengths, CopyBasicProfile,
                     (const double* d, const double* h, const double* R, const int* zone, int n,
                      double* di, double* hi, double* gi),
                     (d, h, R, zone, n, di, hi, gi))

// Copies a terrain profile of n points into ws's arrays: distances in km, heights, and heights
// plus the clutter height R; returns how many points are sea (height exactly 0).
template <class L>
NEBW_P1812_LANE int CopyTerrainProfileBody(const ProfilePoint* p, int n, double R, double* di,
                                           double* hi, double* gi) {
    using V = typename L::V;
    using M = typename L::M;
    constexpr int W = L::kWidth;
    int i = 0;
    int seaPoints = 0;
    if (n >= W) {
        M sea{};
        for (; i + W <= n; i += W) {
            V dv, hv;
            for (int l = 0; l < W; ++l) {
                dv[l] = p[i + l].distance;
                hv[l] = p[i + l].height;
            }
            Store(di + i, dv / 1000);
            Store(hi + i, hv);
            Store(gi + i, hv + R);
            sea -= hv == 0;  // a true lane is -1
        }
        for (int l = 0; l < W; ++l) seaPoints += static_cast<int>(sea[l]);
    }
    for (; i < n; ++i) {
        const double h = p[i].height;
        di[i] = p[i].distance / 1000;
        hi[i] = h;
        gi[i] = h + R;
        if (h == 0) ++seaPoints;  // sea is terrain at exactly 0 m
    }
    return seaPoints;
}
NEBW_P1812_LANE_LOOP(int, CopyTerrainProfile,
                     (const ProfilePoint* p, int n, double R, double* di, double* hi, double* gi),
                     (p, n, R, di, hi, gi))

}  // namespace

P1812ZoneLengths P1812ZoneSections(std::span<const double> di, std::span<const int> zone) {
    const std::size_t n = std::min(di.size(), zone.size());
    if (n < 2) return {};
    ZoneRun run;
    for (std::size_t i = 0; i < n; ++i) {
        // Each point owns the half intervals on both sides.
        const double from = i == 0 ? di[0] : 0.5 * (di[i - 1] + di[i]);
        const double to = i == n - 1 ? di[n - 1] : 0.5 * (di[i] + di[i + 1]);
        run.Add(zone[i], to - from);
    }
    return run.Finish(di[n - 1]);
}

P1812ZoneLengths P1812LoadBasicProfile(const P1812BasicInputs& in, P1812Workspace& ws) {
    const int n = static_cast<int>(in.d.size());
    ws.Resize(n);
    return CopyBasicProfile(in.d.data(), in.h.data(), in.R.data(), in.zone.data(), n,
                            ws.di.data(), ws.hi.data(), ws.gi.data());
}

double GreatCirclePointLatitude(double latT, double lonT, double latR, double lonR,
                                double dpnt) {
    const double pt = latT * kDegToRad, pr = latR * kDegToRad;
    const double dl = (lonR - lonT) * kDegToRad;
    const double bearing = std::atan2(std::sin(dl) * std::cos(pr),
                                      std::cos(pt) * std::sin(pr) -
                                          std::sin(pt) * std::cos(pr) * std::cos(dl));
    const double arc = dpnt / 6371;
    const double s = std::sin(pt) * std::cos(arc) + std::cos(pt) * std::sin(arc) * std::cos(bearing);
    return std::asin(std::clamp(s, -1.0, 1.0)) / kDegToRad;
}

void P1812PreparePath(P1812PathParameters& path, P1812Workspace& ws, int n, double htg, double hrg,
                      double f, double deltaN) {
    const auto un = static_cast<std::size_t>(n);
    // The diffraction heights of the terminals are the bare terrain.
    ws.gi[0] = ws.hi[0];
    ws.gi[un - 1] = ws.hi[un - 1];
    path.n = n;
    path.di = {ws.di.data(), un};
    path.hi = {ws.hi.data(), un};
    path.gi = {ws.gi.data(), un};
    path.d = ws.di[un - 1];
    path.f = f;
    path.lambda = 0.2998 / f;
    path.hts = htg + ws.hi[0];
    path.hrs = hrg + ws.hi[un - 1];
    // k50 = 157 / (157 - ΔN) has no finite value from 157 N-units/km up.
    const double dn = deltaN >= 157 ? 156.0 : deltaN;
    path.ae = 6371 * (157 / (157 - dn));
    path.ab = 6371 * 3.0;
}

namespace {

using namespace p1812lanes;

// What one pass over the intermediate points gathers for the geometry.
struct GeometryPass {
    double xMax = kP1812Lowest;  // highest elevation term seen from the transmitter...
    int iMax = 0;                // ... and its first point
    double yMax = kP1812Lowest;  // the same seen from the receiver
    int jMax = 0;
    double hobs = kP1812Lowest, aobt = kP1812Lowest, aobr = kP1812Lowest;
    double s1 = 0, s2 = 0;  // smooth-earth sums, over the intervals ending at points 1..last-1
};

struct GeometryInputs {
    const double* di;
    const double* hi;
    int last;
    double d, hts, hrs, halfCurv, fresnel, slope;
};

struct GeometryFactors {
    double* invT;
    double* invR;
    double* span2;
    double* nuScale2;
};

// One pass over points 1..last-1: the per-point factors of the path, both elevation maxima, the
// obstruction maxima of the diffraction surface and the smooth-earth sums, the last two in the
// order the scalar loops used (the sums point after point).
template <class L>
NEBW_P1812_LANE void ScanGeometryBody(const GeometryInputs& in, const GeometryFactors& out,
                                      GeometryPass& r) {
    using V = typename L::V;
    using M = typename L::M;
    constexpr int W = L::kWidth;
    const double* di = in.di;
    const double* hi = in.hi;
    const int last = in.last;
    const double d = in.d, hts = in.hts, hrs = in.hrs;
    const double halfCurv = in.halfCurv, fresnel = in.fresnel, slope = in.slope;
    double* invT = out.invT;
    double* invR = out.invR;
    double* span2 = out.span2;
    double* nuScale2 = out.nuScale2;
    double s1 = 0, s2 = 0;
    int i = 1;
    if (last - 1 >= W) {
        ArgMax<L> x4(kP1812Lowest), y4(kP1812Lowest);
        V hobs = Splat<V>(kP1812Lowest), aobt = hobs, aobr = hobs;
        for (; i + W <= last; i += W) {
            const M points = L::Iota() + i;
            const V dv = Load<V>(di + i), hv = Load<V>(hi + i);
            const V dr = d - dv;
            const V sp = dv * dr;
            const V q = 1 / sp;
            const V it = dr * q, ir = dv * q;
            Store(invT + i, it);
            Store(invR + i, ir);
            Store(span2 + i, sp);
            Store(nuScale2 + i, fresnel * q);
            x4.Take((hv - hts) * 0.001 * it - dv * halfCurv, points);
            y4.Take((hv - hrs) * 0.001 * ir - dr * halfCurv, points);
            const V H = hv - (hts + slope * dv);
            hobs = Max(hobs, H);
            aobt = Max(aobt, H * it);
            aobr = Max(aobr, H * ir);
            const V dp = Load<V>(di + i - 1), hp = Load<V>(hi + i - 1);
            const V step = dv - dp;
            const V t1 = step * (hv + hp);
            const V t2 = step * (hv * (2 * dv + dp) + hp * (dv + 2 * dp));
            for (int l = 0; l < W; ++l) {
                s1 += t1[l];
                s2 += t2[l];
            }
        }
        x4.Fold(r.xMax, r.iMax);
        y4.Fold(r.yMax, r.jMax);
        r.hobs = Fold(hobs, r.hobs);
        r.aobt = Fold(aobt, r.aobt);
        r.aobr = Fold(aobr, r.aobr);
    }
    for (; i < last; ++i) {
        const double dr = d - di[i];
        const double sp = di[i] * dr;
        const double q = 1 / sp;
        const double it = dr * q, ir = di[i] * q;
        invT[i] = it;
        invR[i] = ir;
        span2[i] = sp;
        nuScale2[i] = fresnel * q;
        const double x = (hi[i] - hts) * 0.001 * it - di[i] * halfCurv;
        if (x > r.xMax) {
            r.xMax = x;
            r.iMax = i;
        }
        const double y = (hi[i] - hrs) * 0.001 * ir - dr * halfCurv;
        if (y > r.yMax) {
            r.yMax = y;
            r.jMax = i;
        }
        const double H = hi[i] - (hts + slope * di[i]);
        r.hobs = std::max(r.hobs, H);
        r.aobt = std::max(r.aobt, H * it);
        r.aobr = std::max(r.aobr, H * ir);
        const double step = di[i] - di[i - 1];
        s1 += step * (hi[i] + hi[i - 1]);
        s2 += step * (hi[i] * (2 * di[i] + di[i - 1]) + hi[i - 1] * (di[i] + 2 * di[i - 1]));
    }
    r.s1 = s1;
    r.s2 = s2;
}
NEBW_P1812_LANE_LOOP(void, ScanGeometry,
                     (const GeometryInputs& in, const GeometryFactors& out, GeometryPass& r),
                     (in, out, r))

// The point of highest ν over the direct line of a line-of-sight path (the first of equals;
// point 0 when no point is above -infinity).
template <class L>
NEBW_P1812_LANE int LineOfSightPointBody(const double* di, const double* hi, const double* span2,
                                         const double* nuScale2, int last, double curv,
                                         double hts, double slope) {
    using V = typename L::V;
    constexpr int W = L::kWidth;
    double nuMax = -std::numeric_limits<double>::infinity();
    int im = 0;
    int i = 1;
    if (last - 1 >= W) {
        ArgMax<L> nu4(nuMax);
        for (; i + W <= last; i += W) {
            const V t =
                Load<V>(hi + i) + curv * Load<V>(span2 + i) - (hts + slope * Load<V>(di + i));
            nu4.Take(t * Abs(t) * Load<V>(nuScale2 + i), L::Iota() + i);
        }
        nu4.Fold(nuMax, im);
    }
    for (; i < last; ++i) {
        const double t = hi[i] + curv * span2[i] - (hts + slope * di[i]);
        const double nu = SignedSquareNu(t, nuScale2[i]);
        if (nu > nuMax) {
            nuMax = nu;
            im = i;
        }
    }
    return im;
}
NEBW_P1812_LANE_LOOP(int, LineOfSightPoint,
                     (const double* di, const double* hi, const double* span2,
                      const double* nuScale2, int last, double curv, double hts, double slope),
                     (di, hi, span2, nuScale2, last, curv, hts, slope))

// Highest terrain above the ducting model's smooth earth over points from..to.
template <class L>
NEBW_P1812_LANE double RoughnessHeightBody(const double* di, const double* hi, int from, int to,
                                           double hst, double m) {
    using V = typename L::V;
    constexpr int W = L::kWidth;
    double hm = kP1812Lowest;
    int i = from;
    if (to - from + 1 >= W) {
        V hm4 = Splat<V>(hm);
        for (; i + W <= to + 1; i += W)
            hm4 = Max(hm4, Load<V>(hi + i) - (hst + m * Load<V>(di + i)));
        hm = Fold(hm4, hm);
    }
    for (; i <= to; ++i) hm = std::max(hm, hi[i] - (hst + m * di[i]));
    return hm;
}
NEBW_P1812_LANE_LOOP(double, RoughnessHeight,
                     (const double* di, const double* hi, int from, int to, double hst, double m),
                     (di, hi, from, to, hst, m))

}  // namespace

void P1812AnalyseGeometry(P1812PathParameters& path, P1812Workspace& ws) {
    const int n = path.n;
    const int last = n - 1;
    const double* di = ws.di.data();
    const double* hi = ws.hi.data();
    const double d = path.d;
    const double hts = path.hts, hrs = path.hrs;
    const double ae = path.ae;
    const double halfCurv = 0.5 / ae;  // km^-1: the earth-curvature term of the elevation angles
    const double slope = (hrs - hts) / d;

    // Per-point factors every step below and the diffraction model reuse, with the elevation
    // angles, θ = 1000 atan(x) (atan rises monotonically, so the maxima are found on x), the
    // obstruction of the diffraction surface and the least-squares sums, in one pass.
    double* invT = ws.invT.data();
    double* invR = ws.invR.data();
    double* span2 = ws.span2.data();
    double* nuScale2 = ws.nuScale2.data();
    GeometryPass g;
    ScanGeometry({di, hi, last, d, hts, hrs, halfCurv, 0.002 * d / path.lambda, slope},
                 {invT, invR, span2, nuScale2}, g);
    const auto un = static_cast<std::size_t>(n);
    path.invT = {invT, un};
    path.invR = {invR, un};
    path.span2 = {span2, un};
    path.nuScale2 = {nuScale2, un};

    const double xTd = (hrs - hts) / (1000 * d) - d * halfCurv;
    path.transHorizon = n > 2 && g.xMax > xTd;
    if (path.transHorizon) {
        path.theta_t = 1000 * std::atan(g.xMax);
        path.ilt = g.iMax;
        path.dlt = di[g.iMax];
        path.theta_r = 1000 * std::atan(g.yMax);
        path.ilr = g.jMax;
        path.dlr = d - di[g.jMax];
    } else {
        path.theta_t = 1000 * std::atan(xTd);
        const int im = LineOfSightPoint(di, hi, span2, nuScale2, last, 500 / ae, hts, slope);
        path.ilt = path.ilr = im;
        path.dlt = di[im];
        path.dlr = d - path.dlt;
        path.theta_r = 1000 * std::atan((hts - hrs) / (1000 * d) - d * halfCurv);
    }
    path.theta = 1000 * d / ae + path.theta_t + path.theta_r;

    // Least-squares smooth earth through the terrain: the pass summed the intervals up to the
    // last intermediate point, the one ending at the receiver follows.
    double s1 = g.s1, s2 = g.s2;
    if (last >= 1) {
        const double step = di[last] - di[last - 1];
        s1 += step * (hi[last] + hi[last - 1]);
        s2 += step * (hi[last] * (2 * di[last] + di[last - 1]) +
                      hi[last - 1] * (di[last] + 2 * di[last - 1]));
    }
    const double d2 = d * d;
    path.hstRaw = (2 * s1 * d - s2) / d2;
    path.hsrRaw = (s2 - s1 * d) / d2;

    // Smooth surface of the diffraction model, lowered under the highest obstruction.
    double hstp = path.hstRaw, hsrp = path.hsrRaw;
    if (g.hobs > 0) {
        const double gt = g.aobt / (g.aobt + g.aobr);
        const double gr = g.aobr / (g.aobt + g.aobr);
        hstp -= g.hobs * gt;
        hsrp -= g.hobs * gr;
    }
    path.hstp = std::min(hstp, hi[0]);
    path.hsrp = std::min(hsrp, hi[last]);
    path.htsP = hts - path.hstp;
    path.hrsP = hrs - path.hsrp;

    // Smooth earth of the ducting model.
    path.hst = std::min(path.hstRaw, hi[0]);
    path.hsr = std::min(path.hsrRaw, hi[last]);
    const double m = (path.hsr - path.hst) / d;
    path.hte = hts - path.hst;
    path.hre = hrs - path.hsr;
    path.hm = RoughnessHeight(di, hi, path.ilt, path.ilr, path.hst, m);
}

double P1812ClutterHeight(int clutterClass) {
    switch (clutterClass) {
        case 3: return 10;
        case 4: return 15;
        case 5: return 20;
        default: return 0;
    }
}

P1812PathParameters P1812AnalysePath(const P1812Settings& settings, const TerrainProfile& profile,
                                     P1812Workspace& ws) {
    const int n = static_cast<int>(profile.size());
    if (n < 2 || !(profile.back().distance > profile.front().distance))
        throw std::invalid_argument("P.1812 path analysis needs a profile of two or more points");
    P1812CheckDistances(n, [&](int i) { return profile[static_cast<std::size_t>(i)].distance; });
    ws.Resize(n);
    const double R = P1812ClutterHeight(settings.PropClutter);
    // Sea is terrain at exactly 0 m.
    const int seaPoints =
        CopyTerrainProfile(profile.data(), n, R, ws.di.data(), ws.hi.data(), ws.gi.data());
    P1812PathParameters path;
    P1812PreparePath(path, ws, n, settings.TxHeightAgl, settings.PropRxHeight,
                     settings.TxFreqMHz / 1000, settings.DeltaN);
    // The whole land length, 99 % of it inland, and the station latitude stand in for the longest
    // land and inland sections and the path-centre latitude.
    path.omega = static_cast<double>(seaPoints) / n;
    path.dtm = path.d * (1 - path.omega);
    path.dlm = 0.99 * path.dtm;
    path.phi = settings.TxLat / 3600;
    path.beta0 = Beta0Percent(path.phi, path.dtm, path.dlm);
    path.R = R;
    P1812AnalyseGeometry(path, ws);
    return path;
}

}  // namespace nebw
