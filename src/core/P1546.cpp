// P.1546-6 path computation: the Recommendation's entry and the program's model, both through
// one sequence of corrections.

#include "core/P1546.h"

#include <algorithm>
#include <cmath>

#include "core/Geodesy.h"
#include "core/Numeric.h"
#include "core/P1546Corrections.h"

namespace nebw {

namespace {

// Everything the sequence of Annex 5 steps reads, however the entry derived it.
struct PathTerms {
    double f = 0, t = 0, q = 50;
    double dland = 0, dsea = 0, dtot = 0;
    bool landSet = false, seaSet = false;  // curve sets to evaluate
    P1546SeaCurves seaCurves = P1546SeaCurves::Warm;
    double h1 = 0;
    double ha = 0, h2 = 0, h0 = 0, hn = 0;
    double thetaTx = 0, thetaRx = 0;
    // Receiving-height correction: clutter height, clutter type and path kind it is taken for.
    double Rrx = 0;
    int rxClutterType = 1;
    int rxPathKind = kP1546Land;
    double Rtx = 0;  // clutter around the transmitting antenna
    bool locationVariability = false;
    double wa = 100;
    double erpKw = 1;
};

// Running maximum of the clearance-angle argument rise / run - run / (2 a) over the profile
// points (rise: terrain above the antenna, run: horizontal distance, both in metres). A point
// whose argument is not a number (a repeated distance) takes no part.
class MaxArgument {
public:
    static constexpr double kCurvature = 2 * 6371000.0;  // m: run / (2 a), earth radius of the profile

    void Take(double rise, double run) {
        if (any_ && run > 0) {
            // With run > 0 the argument beats the maximum only when rise > (max + run / 2a) run:
            // most points fail this test and never pay for the divisions. The margin keeps every
            // point that rounding could put either side of it.
            const double bound = (value_ + run * (1 / kCurvature)) * run;
            if (rise < bound - 1e-9 * std::abs(bound)) return;
        }
        const double arg = rise / run - run / kCurvature;
        if (std::isnan(arg) || (any_ && arg <= value_)) return;
        value_ = arg;
        any_ = true;
    }
    // The largest angle in radians, or `none` when no point took part.
    double Angle(double none) const { return any_ ? std::atan(value_) : none; }

private:
    double value_ = 0;
    bool any_ = false;
};

// The first index 0..n-1 where a condition that holds from some index on holds; n when none.
template <typename Condition>
int FirstIndexWhere(int n, Condition holds) {
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (holds(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void Reject(P1546Steps& s) {
    s.rejected = true;
    s.E1kW = s.E = kP1546Rejected;
}

// Steps 10 to 22: curves, mixed path, clearance angle, troposcatter, the antenna and clutter
// corrections, short paths, location variability and the maximum field.
P1546Steps Combine(const P1546CurveTable& table, const PathTerms& in) {
    P1546Steps s;
    s.dtot = in.dtot;
    s.dland = in.dland;
    s.dsea = in.dsea;
    s.h1 = in.h1;
    s.thetaTx = in.thetaTx;
    s.thetaRx = in.thetaRx;

    // Paths under 1 km are computed at 1 km and then brought to their length by the short-path
    // rule.
    const bool shortPath = in.dtot < 1;
    const double d = shortPath ? 1.0 : in.dtot;
    const ValueBracket bracket = shortPath ? ValueBracket{1, 1, 0, 0} : NominalDistances(in.dtot);

    s.Emax = MaxFieldStrength(in.t, in.dland, in.dsea) +
             SlantDistanceCorrection(in.ha, in.h2, in.dtot, in.h0, in.hn);
    if (in.landSet)
        s.Eland = P1546CurveField(table, kP1546Land, in.h1, bracket, d, in.f, s.Emax, in.t, in.seaCurves);
    // The sea curves are defined from h1 = 1 m up (Annex 5 §4.2); a lower terrain h1 on a mixed
    // path reads them at 1 m. The land set keeps its own rule for heights below 0.
    if (in.seaSet)
        s.Esea = P1546CurveField(table, kP1546Sea, std::max(in.h1, kP1546SeaMinH1), bracket, d, in.f, s.Emax, in.t,
                                 in.seaCurves);
    double E = MixedPathField(s.Eland, s.Esea, in.dland, in.dsea);
    s.Ecurves = E;

    s.tcaNu = ClearanceAngleNu(in.f, in.thetaRx);
    s.tcaCorrection = ClearanceAngleCorrection(in.f, in.thetaRx);
    E += s.tcaCorrection;

    s.thetaS = TroposcatterAngle(d, in.thetaTx, in.thetaRx);
    s.Ets = TroposcatterField(d, in.f, in.t, in.thetaTx, in.thetaRx);
    if (s.Ets > E) E = s.Ets;

    s.R2p = in.rxPathKind == kP1546Land && in.rxClutterType >= 2
                ? ModifiedClutterHeight(in.h1, d, in.Rrx)
                : 10.0;
    s.rxHeightCorrection =
        RxHeightCorrection(in.h1, d, in.Rrx, in.h2, in.f, in.rxClutterType, in.rxPathKind);
    E += s.rxHeightCorrection;

    s.txClutterCorrection = ClutterDiffractionCorrection(in.ha, in.Rtx, in.f);
    E += s.txClutterCorrection;

    s.slopeCorrection = SlantDistanceCorrection(in.ha, in.h2, d, in.h0, in.hn);
    E += s.slopeCorrection;

    if (in.dtot < 0.9999999999) {
        E = ShortPathField(in.ha, in.h2, in.dtot, E, in.h0, in.hn);
        s.Eshort = E;
    }
    if (in.locationVariability && in.q != 50) {
        E += LocationSigma(in.f, in.wa) * P1546InverseNormal(in.q / 100);
        s.Elocation = E;
    }
    if (E > s.Emax) E = s.Emax;

    s.E1kW = E;
    s.E = E + 10 * Log10(in.erpKw);
    s.Lb = 139.3 - E + 20 * Log10(in.f);
    return s;
}

}  // namespace

// --- The Recommendation's own computation ------------------------------------------------------

P1546Steps P1546FieldStrength(const P1546CurveTable& table, const P1546Inputs& in) {
    const double dtot = in.dland + in.dsea;
    if (OutOfRange(in.t, 1, 50) || OutOfRange(dtot, 0, 1000) || !(in.f > 0) || in.dland < 0 ||
        in.dsea < 0) {
        P1546Steps s;
        s.dtot = dtot;
        s.dland = in.dland;
        s.dsea = in.dsea;
        Reject(s);
        return s;
    }
    PathTerms p;
    p.f = in.f;
    p.t = in.t;
    p.q = in.q;
    p.dland = in.dland;
    p.dsea = in.dsea;
    p.dtot = dtot;
    p.seaSet = in.dsea > 0;
    p.landSet = in.dland > 0 || !p.seaSet;
    p.seaCurves = in.sea;
    // Annex 5 §3.3: on an all-sea path h1 is at least 3 m; a mixed path keeps the land value.
    p.h1 = std::min(p.landSet ? in.heff : std::max(in.heff, 3.0), 3000.0);
    p.ha = in.ha;
    p.h2 = in.h2;
    p.h0 = in.htter;
    p.hn = in.hrter;
    p.thetaTx = in.thetaEff1;
    p.thetaRx = in.tca;
    p.Rrx = in.R2;
    switch (in.area) {
        case P1546Environment::Sea: p.rxPathKind = kP1546Sea; break;
        case P1546Environment::Rural: p.rxClutterType = 1; break;  // open area: Kh2 log(h2/10)
        case P1546Environment::Suburban: p.rxClutterType = 3; break;
        case P1546Environment::Urban: p.rxClutterType = 4; break;
        case P1546Environment::DenseUrban: p.rxClutterType = 5; break;
    }
    p.Rtx = in.R1;
    // No location variability for a receiver adjacent to the sea.
    p.locationVariability = in.area != P1546Environment::Sea;
    p.wa = in.wa;
    p.erpKw = in.Ptx;
    return Combine(table, p);
}

// --- The program's model ------------------------------------------------------------------------

double P1546ClutterHeight(int clutterType) {
    switch (clutterType) {
        case 2: case 3: return 10;
        case 4: return 15;
        case 5: return 20;
        default: return 0;
    }
}

bool OutOfRange(double value, double min, double max) { return value < min || value > max; }

double P1546TxEffectiveHeight(const TerrainProfile& profile, double h0, double dtot, double ha) {
    const int n = static_cast<int>(profile.size());
    const auto km = [&](int i) { return profile[i].distance / 1000; };
    // Distances rise along the profile: the points of the range form one run of indices.
    int first, last;
    if (dtot < 15) {
        first = FirstIndexWhere(n, [&](int i) { return km(i) >= 0.2 * dtot; });
        last = n - 1;
    } else {
        first = FirstIndexWhere(n, [&](int i) { return km(i) >= 3; });
        last = FirstIndexWhere(n, [&](int i) { return km(i) > 15; }) - 1;
    }
    if (first > last) {
        // Only a profile far coarser than the study step can miss the whole range.
        first = 0;
        last = n - 1;
    }
    double sum = 0;
    for (int i = first; i <= last; ++i) sum += i == 0 ? h0 : profile[i].height;
    return (ha + h0) - sum / (last - first + 1);
}

P1546PathOutcome P1546PathField(const P1546CurveTable& table, const P1546Settings& settings,
                                const TerrainProfile& profile, double erpKw, double freeSpaceField) {
    P1546PathOutcome out;
    out.freeSpaceField = freeSpaceField;
    const auto reject = [&]() {
        Reject(out.steps);
        out.erpField = kP1546Rejected;
        out.freeSpaceField = 0;
        out.field.E = static_cast<float>(kP1546Rejected);
        out.field.loss1 = 0;
        out.field.loss2 = static_cast<float>(-kP1546Rejected);
        return out;
    };
    if (profile.empty()) return reject();

    const int n = static_cast<int>(profile.size()) - 1;
    const double f = settings.TxFreqMHz;
    const double t = settings.PropTimePercent;
    const double h2 = settings.PropRxHeight;
    const int clutter = settings.PropClutter;
    const double R = P1546ClutterHeight(clutter);

    const double ha = settings.TxHeightAgl < 1 ? 1.0 : static_cast<double>(settings.TxHeightAgl);
    const double h0 = profile[0].height;
    const double hn = profile[n].height;
    const double dtot = profile[n].distance / 1000;
    out.steps.dtot = dtot;

    // The station stands at least on the ground its antenna height was measured from.
    double hStation = h0;
    const float ground = settings.TxHeightAsl - settings.TxHeightAgl;
    if (static_cast<float>(hStation) < ground) hStation = ground;
    const double hEnd = n == 0 ? hStation : hn;

    if (OutOfRange(t, 1, 50) || OutOfRange(dtot, 0, 1000) || !(f > 0)) return reject();

    // The sea points and the two clearance angles. An arctangent rises with its argument, so the
    // largest argument gives the largest angle.
    constexpr double kNoAngle = -99.999;          // rad: no point took part
    const double hRx = h2 + hEnd;
    const double hTx = static_cast<double>(settings.TxHeightAgl) + hStation;
    const double dtotM = 1000 * dtot;
    int seaPoints = hStation == 0 ? 1 : 0;
    MaxArgument rx, tx;
    for (int i = 1; i <= n; ++i) {
        const double h = profile[i].height;
        const double dm = profile[i].distance;
        if (h == 0) ++seaPoints;
        tx.Take(h - hTx, dm);
    }
    // The receiver looks back over the last 16 km; on a shorter path the station point (with its
    // raised ground) takes part too.
    const int firstRx = FirstIndexWhere(n, [&](int i) { return dtot - profile[i].distance / 1000 < 16; });
    for (int i = firstRx; i < n; ++i) {
        const double delta = dtotM - profile[i].distance;
        rx.Take((i == 0 ? hStation : profile[i].height) - hRx, delta);
    }
    const double thetaRx = RadToDeg(rx.Angle(kNoAngle));
    const double thetaTx = RadToDeg(tx.Angle(kNoAngle));

    // Sea share. When every point, the station's too, lies at height 0 the path is all sea
    // (counting the station point would make the sea longer than the path).
    if (seaPoints > n) seaPoints = n;
    const bool allSea = n > 0 && seaPoints == n;
    const bool mixed = seaPoints > 0 && seaPoints < n;
    const double dsea = n > 0 ? static_cast<double>(seaPoints) / n * dtot : 0.0;
    const double dland = dtot - dsea;

    double h1 = P1546TxEffectiveHeight(profile, hStation, dtot, ha);
    out.CalcEffHeight = static_cast<std::int32_t>(RoundToInteger(h1));
    if (h1 > 3000) h1 = 3000;

    PathTerms p;
    p.f = f;
    p.t = t;
    p.q = settings.PropLocationPercent;
    p.dland = dland;
    p.dsea = dsea;
    p.dtot = dtot;
    p.landSet = !allSea;
    p.seaSet = allSea || mixed;
    p.seaCurves = P1546SeaCurves::Warm;
    p.h1 = h1;
    p.ha = ha;
    p.h2 = h2;
    p.h0 = h0;
    p.hn = hn;
    p.thetaTx = thetaTx;
    p.thetaRx = thetaRx;
    p.Rrx = R;
    p.rxClutterType = clutter;
    p.rxPathKind = p.seaSet ? kP1546Sea : kP1546Land;
    p.Rtx = R;
    p.locationVariability = clutter > 1;
    p.wa = 100;
    p.erpKw = erpKw;
    out.steps = Combine(table, p);

    out.erpField = out.steps.E;
    out.field.E = static_cast<float>(out.steps.E);
    out.field.loss1 = 0;
    out.field.loss2 = static_cast<float>(freeSpaceField - out.steps.E);
    return out;
}

}  // namespace nebw
