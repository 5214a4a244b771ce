// P.1812-6 path-profile analysis: β0, horizons, angular distance, smooth earth, roughness.

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Numeric.h"
#include "core/P1812.h"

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

P1812ZoneLengths P1812ZoneSections(std::span<const double> di, std::span<const int> zone) {
    P1812ZoneLengths out;
    const std::size_t n = std::min(di.size(), zone.size());
    if (n < 2) return out;
    const double d = di[n - 1];
    double sea = 0, land = 0, inland = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Each point owns the half intervals on both sides.
        const double from = i == 0 ? di[0] : 0.5 * (di[i - 1] + di[i]);
        const double to = i == n - 1 ? di[n - 1] : 0.5 * (di[i] + di[i + 1]);
        const double len = to - from;
        if (zone[i] == 1) {
            sea += len;
            land = inland = 0;
            continue;
        }
        land += len;
        inland = zone[i] == 3 ? 0 : inland + len;
        out.dtm = std::max(out.dtm, land);
        out.dlm = std::max(out.dlm, inland);
    }
    out.omega = d > 0 ? sea / d : 0;
    return out;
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

void P1812AnalyseGeometry(P1812PathParameters& path, P1812Workspace& ws) {
    const int n = path.n;
    const int last = n - 1;
    const double* di = ws.di.data();
    const double* hi = ws.hi.data();
    const double d = path.d;
    const double hts = path.hts, hrs = path.hrs;
    const double ae = path.ae;
    const double halfCurv = 0.5 / ae;  // km^-1: the earth-curvature term of the elevation angles

    // Per-point factors every loop below and the diffraction model reuse.
    double* invT = ws.invT.data();
    double* invR = ws.invR.data();
    double* span2 = ws.span2.data();
    double* nuScale2 = ws.nuScale2.data();
    const double fresnel = 0.002 * d / path.lambda;
    for (int i = 1; i < last; ++i) {
        const double dr = d - di[i];
        const double s2 = di[i] * dr;
        const double q = 1 / s2;  // one division serves both reciprocals
        invT[i] = dr * q;
        invR[i] = di[i] * q;
        span2[i] = s2;
        nuScale2[i] = fresnel * q;
    }
    const auto un = static_cast<std::size_t>(n);
    path.invT = {invT, un};
    path.invR = {invR, un};
    path.span2 = {span2, un};
    path.nuScale2 = {nuScale2, un};

    // Elevation angles: θ = 1000 atan(x); atan rises monotonically, so the maxima are found on x.
    double xMax = kP1812Lowest;
    int iMax = 0;
    for (int i = 1; i < last; ++i) {
        const double x = (hi[i] - hts) * 0.001 * invT[i] - di[i] * halfCurv;
        if (x > xMax) {
            xMax = x;
            iMax = i;
        }
    }
    const double xTd = (hrs - hts) / (1000 * d) - d * halfCurv;
    path.transHorizon = n > 2 && xMax > xTd;
    if (path.transHorizon) {
        path.theta_t = 1000 * std::atan(xMax);
        path.ilt = iMax;
        path.dlt = di[iMax];
        double yMax = kP1812Lowest;
        int jMax = 0;
        for (int i = 1; i < last; ++i) {
            const double y = (hi[i] - hrs) * 0.001 * invR[i] - (d - di[i]) * halfCurv;
            if (y > yMax) {
                yMax = y;
                jMax = i;
            }
        }
        path.theta_r = 1000 * std::atan(yMax);
        path.ilr = jMax;
        path.dlr = d - di[jMax];
    } else {
        path.theta_t = 1000 * std::atan(xTd);
        const double curv = 500 / ae;
        const double slope = (hrs - hts) / d;
        double nuMax = -std::numeric_limits<double>::infinity();
        int im = 0;
        for (int i = 1; i < last; ++i) {
            const double t = hi[i] + curv * span2[i] - (hts + slope * di[i]);
            const double nu = SignedSquareNu(t, nuScale2[i]);
            if (nu > nuMax) {
                nuMax = nu;
                im = i;
            }
        }
        path.ilt = path.ilr = im;
        path.dlt = di[im];
        path.dlr = d - path.dlt;
        path.theta_r = 1000 * std::atan((hts - hrs) / (1000 * d) - d * halfCurv);
    }
    path.theta = 1000 * d / ae + path.theta_t + path.theta_r;

    // Least-squares smooth earth through the terrain.
    double s1 = 0, s2 = 0;
    for (int i = 1; i < n; ++i) {
        const double step = di[i] - di[i - 1];
        s1 += step * (hi[i] + hi[i - 1]);
        s2 += step * (hi[i] * (2 * di[i] + di[i - 1]) + hi[i - 1] * (di[i] + 2 * di[i - 1]));
    }
    const double d2 = d * d;
    path.hstRaw = (2 * s1 * d - s2) / d2;
    path.hsrRaw = (s2 - s1 * d) / d2;

    // Smooth surface of the diffraction model, lowered under the highest obstruction.
    double hobs = kP1812Lowest, aobt = kP1812Lowest, aobr = kP1812Lowest;
    const double slope = (hrs - hts) / d;
    for (int i = 1; i < last; ++i) {
        const double H = hi[i] - (hts + slope * di[i]);
        hobs = std::max(hobs, H);
        aobt = std::max(aobt, H * invT[i]);
        aobr = std::max(aobr, H * invR[i]);
    }
    double hstp = path.hstRaw, hsrp = path.hsrRaw;
    if (hobs > 0) {
        const double gt = aobt / (aobt + aobr);
        const double gr = aobr / (aobt + aobr);
        hstp -= hobs * gt;
        hsrp -= hobs * gr;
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
    double hm = kP1812Lowest;
    for (int i = path.ilt; i <= path.ilr; ++i) hm = std::max(hm, hi[i] - (path.hst + m * di[i]));
    path.hm = hm;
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
    ws.Resize(n);
    const double R = P1812ClutterHeight(settings.PropClutter);
    int seaPoints = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        const double h = profile[i].height;
        ws.di[i] = profile[i].distance / 1000;
        ws.hi[i] = h;
        ws.gi[i] = h + R;
        if (h == 0) ++seaPoints;  // sea is terrain at exactly 0 m
    }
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
