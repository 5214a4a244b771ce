// P.1812-6 combination of the propagation mechanisms, location variability, and the two entries.

#include "core/P1812.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/Numeric.h"

namespace nebw {

namespace {

// Percentages at which the time-variability formulas are defined.
double ClampTimePercent(double p) { return std::clamp(p, 1.0, 50.0); }

// One workspace lives per thread, so the path spans in a result from an overload without a
// workspace argument hold only until that thread's next such call. Read or copy them before
// computing another path.
P1812Workspace& ThreadWorkspace() {
    thread_local P1812Workspace ws;
    return ws;
}

}  // namespace

// The cut-offs cost nothing noticeable: at |x| = 10 the true value differs from 1 by about 4e-9.
double TanH(double x) {
    if (x > 10) return 1;
    if (x < -10) return -1;
    return std::tanh(x);
}

double InverseNormalT(double x) { return std::sqrt(-2 * std::log(x)); }

double InverseNormalXi(double x) {
    const double t = InverseNormalT(x);
    return (2.515516698 + 0.802853 * t + 0.010328 * t * t) /
           (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
}

// The approximation holds for the lower half only, so x above 0.5 is mirrored with a change of
// sign: 0.1 gives about 1.28 and 0.9 about -1.28. The clamp keeps both logarithms away from 0.
double InverseNormal(double x) {
    x = std::clamp(x, 0.000001, 0.999999);
    if (x <= 0.5) return InverseNormalT(x) - InverseNormalXi(x);
    return -(InverseNormalT(1 - x) - InverseNormalXi(1 - x));
}

// Heights come in metres and d in km, hence the division. With d = 0 the height difference alone
// is the distance, which P1812PathLoss uses for a profile without length.
double P1812FreeSpaceLoss(double f, double d, double hts, double hrs) {
    const double dh = (hts - hrs) / 1000;
    const double dfs = std::sqrt(d * d + dh * dh);
    return 92.4 + 20 * Log10(f) + 20 * Log10(dfs);
}

void P1812CombineLosses(double p, int polarization, double N0, double Act, double Acr,
                        P1812Result& r, bool reportLdb) {
    const P1812PathParameters& path = r.path;
    const double d = path.d;
    const double beta0 = path.beta0;
    const double omega = path.omega;

    // Line of sight with its short-term enhancements.
    r.Lbfs = P1812FreeSpaceLoss(path.f, d, path.hts, path.hrs);
    // At most 2.6 dB, approached as the two horizon distances grow. The logarithm is 0 at 50 % and
    // negative below it, so a smaller time percentage lowers the loss.
    const double enhancement = 2.6 * (1 - std::exp(-0.1 * (path.dlt + path.dlr)));
    r.Lb0p = r.Lbfs + enhancement * Log10(p / 50);
    r.Lb0b = r.Lbfs + enhancement * Log10(beta0 / 50);

    // Diffraction at the median radius and at the radius exceeded for β0 % of time.
    r.d50 = P1812DiffractionLoss(path, path.ae, polarization);
    // When this is skipped, db keeps whatever r held before, so callers hand in a fresh result.
    // Ldp does not read Ldb at p = 50.
    if (p != 50 || reportLdb) r.db = P1812DiffractionLoss(path, path.ab, polarization);
    r.Ld50 = r.d50.Ld;
    r.Ldb = r.db.Ld;
    // Fi falls from 1 at β0 to about 0 at 50 %, sliding Ldp from Ldb to Ld50. With β0 = 5 and p =
    // 10 it is 1.28 / 1.645, about 0.78.
    r.Fi = p > beta0 ? InverseNormal(p / 100) / InverseNormal(beta0 / 100) : 1.0;
    r.Ldp = p == 50 ? r.Ld50 : r.Ld50 + r.Fi * (r.Ldb - r.Ld50);
    r.Lbd50 = r.Lbfs + r.Ld50;
    r.Lbd = r.Lb0p + r.Ldp;

    r.Lbs = P1812TroposcatterLoss(path, p, N0);
    r.Act = Act;
    r.Acr = Acr;
    r.Lba = P1812DuctingLoss(path, p, Act, Acr);

    // Blending: Fj from line of sight to beyond horizon, Fk from short to long paths.
    r.Fj = 1 - 0.5 * (1 + TanH(3 * 0.8 * (path.theta - 0.3) / 0.3));
    // Fk is about 0.95 at 0 km, exactly 0.5 at 20 km and about 0.0025 at 60 km.
    r.Fk = 1 - 0.5 * (1 + TanH(3 * 0.5 * (d - 20) / 20));

    // The two forms meet at p = β0, where Fi is 1 and Lb0p equals Lb0b. The sea share takes its
    // part out of the diffraction loss, and an all-sea path drops it from the first form.
    r.Lminb0p = p < beta0 ? r.Lb0p + (1 - omega) * r.Ldp
                          : r.Lbd50 + (r.Lb0b + (1 - omega) * r.Ldp - r.Lbd50) * r.Fi;
    constexpr double eta = 2.5;
    // η ln(e^(a/η) + e^(b/η)) written around the larger term so that the exponentials cannot
    // overflow for the large losses of long paths.
    const double hi = std::max(r.Lba, r.Lb0p), lo = std::min(r.Lba, r.Lb0p);
    // The exponent is never positive, so the result lies between hi and hi + 1.73 dB, the upper
    // end being reached when both losses are equal.
    r.Lminbap = hi + eta * std::log1p(std::exp((lo - hi) / eta));
    // Lbda never exceeds Lbd: ducting can lower the diffraction loss but not raise it, and Fk near
    // 1 on short paths leaves Lbd almost unchanged.
    r.Lbda = r.Lminbap > r.Lbd ? r.Lbd : r.Lminbap + (r.Lbd - r.Lminbap) * r.Fk;
    r.Lbam = r.Lbda + (r.Lminb0p - r.Lbda) * r.Fj;
    // -5 log10(10^(-0.2 Lbs) + 10^(-0.2 Lbam)), factored the same way.
    const double lmin = std::min(r.Lbs, r.Lbam), lmax = std::max(r.Lbs, r.Lbam);
    // Two equal losses combine to 1.5 dB below either; a loss far above the other hardly counts.
    r.Lbu = lmin - 5 * Log10(1 + std::pow(10.0, -0.2 * (lmax - lmin)));
}

// The share falls linearly over the 10 m above the clutter: R = 10 and hrg = 14 give 0.6.
double P1812HeightShare(double hrg, double R) {
    if (hrg <= R) return 1;
    if (hrg <= R + 10) return 1 - (hrg - R) / 10;
    return 0;
}

// Above 50 % of locations the deviate is negative and the loss rises: pL = 90 with sigmaL 5.5 and
// uh 1 adds about 7 dB. Below 50 % it falls, but not under Lb0p.
double P1812LocationLoss(double Lb0p, double Lbu, double uh, double sigmaL, double pL) {
    return std::max(Lb0p, Lbu - uh * sigmaL * InverseNormal(pL / 100));
}

P1812Result P1812BasicLoss(const P1812BasicInputs& in, P1812Workspace& ws) {
    const int n = static_cast<int>(in.d.size());
    if (n < 2 || in.h.size() < in.d.size() || in.R.size() < in.d.size() ||
        in.zone.size() < in.d.size())
        throw std::invalid_argument("P.1812 profile needs at least two points with h, R and zone");
    // Written as a negation so that NaN is refused too.
    if (!(in.f > 0)) throw std::invalid_argument("P.1812 frequency must be above 0");
    P1812CheckDistances(n, [&](int i) { return in.d[static_cast<std::size_t>(i)]; });
    const P1812ZoneLengths zones = P1812LoadBasicProfile(in, ws);

    P1812Result r;
    P1812PathParameters& path = r.path;
    // This needs the arrays just loaded into ws and sets path.d, which the latitude of the path
    // centre below depends on.
    P1812PreparePath(path, ws, n, in.htg, in.hrg, in.f, in.DN);
    path.omega = zones.omega;
    path.dtm = zones.dtm;
    path.dlm = zones.dlm;
    path.phi = GreatCirclePointLatitude(in.latT, in.lonT, in.latR, in.lonR, path.d / 2);
    path.beta0 = Beta0Percent(path.phi, path.dtm, path.dlm);
    // The clutter next to the receiver governs the height share of the location variability.
    path.R = n > 2 ? in.R[static_cast<std::size_t>(n - 2)] : 0.0;
    P1812AnalyseGeometry(path, ws);

    const double p = ClampTimePercent(in.p);
    // The horizon distances exist only after P1812AnalyseGeometry, so the coupling cannot be
    // computed earlier.
    const double Act = P1812CoastalCoupling(in.dct, path.dlt, path.hts, path.omega);
    const double Acr = P1812CoastalCoupling(in.dcr, path.dlr, path.hrs, path.omega);
    P1812CombineLosses(p, in.polarization, in.N0, Act, Acr, r);
    r.uh = P1812HeightShare(in.hrg, path.R);
    r.Lb = P1812LocationLoss(r.Lb0p, r.Lbu, r.uh, in.sigmaL, in.pL);
    r.Ep = 199.36 + 20 * Log10(in.f) - r.Lb + 10 * Log10(in.Ptx);
    return r;
}

P1812Result P1812BasicLoss(const P1812BasicInputs& in) {
    return P1812BasicLoss(in, ThreadWorkspace());
}

FieldResult P1812PathLoss(const P1812Settings& settings, const TerrainProfile& profile, double erpTerm,
                          P1812Workspace& ws, P1812Result* details) {
    const double f = settings.TxFreqMHz / 1000;
    if (!(f > 0)) throw std::invalid_argument("P.1812 frequency must be above 0");
    FieldResult out;
    const std::size_t n = profile.size();
    // Profile distances are in metres; taking the difference of the ends lets the first point
    // start at any distance.
    const double length = n >= 2 ? (profile.back().distance - profile.front().distance) / 1000 : 0;
    if (!(length > 0)) {
        // No path to analyse: free space over the height difference of the antennas.
        const double h0 = n > 0 ? profile.front().height : 0;
        const double hn = n > 0 ? profile.back().height : 0;
        const double Lbfs = P1812FreeSpaceLoss(f, 0, settings.TxHeightAgl + h0, settings.PropRxHeight + hn);
        out.E = static_cast<float>(erpTerm - Lbfs);
        out.loss1 = 0;
        if (details) {
            *details = P1812Result{};
            details->Lbfs = details->Lb = Lbfs;
            details->Ep = erpTerm - Lbfs;
        }
        return out;
    }

    P1812Result local;
    P1812Result& r = details ? *details : local;
    // Clears what an earlier call left in details; otherwise db would show old values at p = 50,
    // where it is not computed.
    r = P1812Result{};
    r.path = P1812AnalysePath(settings, profile, ws);
    const double p = ClampTimePercent(settings.PropTimePercent);
    P1812CombineLosses(p, settings.TxPolarization, settings.N0, 0, 0, r, false);
    r.uh = P1812HeightShare(settings.PropRxHeight, r.path.R);
    r.Lb = P1812LocationLoss(r.Lb0p, r.Lbu, r.uh, kP1812LocationSigma,
                             settings.PropLocationPercent);
    r.Ep = erpTerm - r.Lb;
    out.E = static_cast<float>(erpTerm - r.Lbfs);
    out.loss1 = static_cast<float>(r.Lb - r.Lbfs);
    return out;
}

FieldResult P1812PathLoss(const P1812Settings& settings, const TerrainProfile& profile, double erpTerm) {
    return P1812PathLoss(settings, profile, erpTerm, ThreadWorkspace());
}

}  // namespace nebw
