#pragma once
// Recommendation ITU-R P.1546-6, Annex 5: the field strength of a point-to-area path from the
// tabulated curves (P1546Curves.h) and the corrections (P1546Corrections.h).
//
// Two entries share one set of formulas:
//  - P1546FieldStrength takes the Recommendation's own inputs (effective height, land and sea
//    lengths with warm or cold sea, clearance angles, clutter heights at both ends, the receiver's
//    environment) and reproduces the ITU-R reference results;
//  - P1546PathField is the program's model: it derives those inputs from a TerrainProfile (sea
//    where the height is exactly 0, h1 from the mean of the profile points, clearance angles with
//    earth curvature, one clutter class for both ends, warm-sea curves) and returns the field terms
//    the field-strength computation adds up.
//
// Units: distances km, heights m, f MHz, angles degrees, fields dB(µV/m), percentages %.
// Both entries are reentrant and allocate nothing; they read the curve table only.

#include <cstdint>
#include <optional>

#include "core/FieldResult.h"
#include "core/P1546Curves.h"
#include "core/TerrainProfile.h"

namespace nebw {

// The field -99 dB(µV/m) that marks an input the model cannot serve.
inline constexpr double kP1546Rejected = -99;

// Every quantity of one computation, in the order the steps produce them.
struct P1546Steps {
    bool rejected = false;  // time outside 1..50 %, path outside 0..1000 km or f not above 0
    double dtot = 0, dland = 0, dsea = 0;
    double h1 = 0;                // effective height used by the curves
    double thetaTx = 0;           // transmitter clearance angle (troposcatter)
    double thetaRx = 0;           // receiver clearance angle (before the 0.55..40 limit)
    double Emax = 0;              // with the slope correction
    double Eland = 0, Esea = 0;   // fields of the curve sets, 0 for a set not evaluated
    double Ecurves = 0;           // after the mixed-path rule
    double tcaNu = 0, tcaCorrection = 0;
    double thetaS = 0, Ets = 0;   // troposcatter angle and field
    double R2p = 0;               // clutter height of the receiving-height correction
    double rxHeightCorrection = 0;
    double txClutterCorrection = 0;
    double slopeCorrection = 0;
    std::optional<double> Eshort;     // paths under 1 km
    std::optional<double> Elocation;  // location percentages other than 50
    double E1kW = 0;  // final field for 1 kW e.r.p.
    double E = 0;     // final field for the e.r.p. of the call
    double Lb = 0;    // equivalent basic transmission loss, 139.3 - E1kW + 20 log f
};

// --- The Recommendation's own computation ------------------------------------------------------

// Environment of the receiving antenna (the reference's "area").
enum class P1546Environment { Sea, Rural, Suburban, Urban, DenseUrban };

struct P1546Inputs {
    double f = 100;    // MHz
    double t = 50;     // % of time, 1..50
    double q = 50;     // % of locations
    double dland = 0;  // km of land (and inland) path
    double dsea = 0;   // km of sea (and coastal) path
    P1546SeaCurves sea = P1546SeaCurves::Cold;
    double heff = 0;   // effective height of the transmitting antenna, m (Annex 5 §3)
    double ha = 10;    // transmitting antenna height above ground, m
    double h2 = 10;    // receiving antenna height above ground, m
    double htter = 0, hrter = 0;  // terrain heights at the two terminals, m amsl
    double R1 = 0;     // clutter height around the transmitter, m
    double R2 = 10;    // clutter height around the receiver, m
    P1546Environment area = P1546Environment::Rural;
    double thetaEff1 = 0;  // transmitter terminal clearance angle θeff1 (troposcatter)
    double tca = 0;        // receiver terrain clearance angle
    double wa = 500;       // side of the square of the location variability, m
    double Ptx = 1;        // e.r.p., kW
};

// h1 = heff, at least 3 m on an all-sea path, at most 3000 m; the open ("Rural") receiver takes
// Kh2 log(h2/10); the location variability applies off the sea with σ of LocationSigma(f, wa).
P1546Steps P1546FieldStrength(const P1546CurveTable& table, const P1546Inputs& in);

// --- The program's model ------------------------------------------------------------------------

// What the model reads besides the profile: station fields and propagation settings.
struct P1546Settings {
    double TxFreqMHz = 0;
    float TxHeightAgl = 0;    // ha, m
    float TxHeightAsl = 0;    // antenna height above sea level, m
    int PropTimePercent = 50;
    int PropLocationPercent = 50;
    float PropRxHeight = 0;   // h2, m above ground
    int PropClutter = 1;      // ClutterType 1..5
};

// Representative clutter height R of a clutter type: 0, 10, 10, 15, 20 m for types 1..5, 0 for
// any other type.
double P1546ClutterHeight(int clutterType);

// True when value < min or value > max.
bool OutOfRange(double value, double min, double max);

// h1 over the profile (point 0 at the station, h(0) already raised to the station ground):
// ha + h(0) minus the mean terrain height between 0.2 dtot and dtot (paths under 15 km) or
// between 3 and 15 km. A profile without a point in that range takes the mean of all its points.
double P1546TxEffectiveHeight(const TerrainProfile& profile, double h0, double dtot, double ha);

struct P1546PathOutcome {
    // E: the field for the e.r.p. (the free-space field argument's counterpart), loss1 0,
    // loss2 the free-space field minus E; rejected: E -99, loss1 0, loss2 99.
    FieldResult field;
    double erpField = 0;        // the field for the e.r.p. in double (-99 when rejected)
    double freeSpaceField = 0;  // the caller's free-space field, or 0 when rejected
    std::optional<std::int32_t> CalcEffHeight;  // h1 rounded half to even, before the 3000 m limit
    P1546Steps steps;
};

// The path computation of one station toward one point over `profile` (distances m, heights m,
// 0 meaning sea; point 0 at the station). erpKw: the e.r.p. toward the point; freeSpaceField: the
// caller's free-space field for that e.r.p.
P1546PathOutcome P1546PathField(const P1546CurveTable& table, const P1546Settings& settings,
                                const TerrainProfile& profile, double erpKw, double freeSpaceField);

}  // namespace nebw
