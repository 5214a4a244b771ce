#pragma once
// Recommendation ITU-R P.1812-6, Annex 1: the basic transmission loss Lb of one terrestrial path,
// not exceeded for p % of time and pL % of locations (VHF/UHF point-to-area services).
//
// Two entries share one set of formulas:
//  - P1812BasicLoss takes the Recommendation's own inputs (per-point clutter heights and
//    radio-climatic zones, both end positions, ΔN and N0 of the path centre, coast distances) and
//    reproduces the ITU-R reference results;
//  - P1812PathLoss is the program's model: it derives those inputs from a TerrainProfile (sea where
//    the height is exactly 0, one clutter height for the whole path, β0 at the station latitude,
//    ΔN and N0 of the map centre, terminals always far from the coast) and returns the field terms
//    the field-strength computation adds up.
//
// Units throughout: distances km, heights m, f GHz, angles mrad, losses dB, percentages %.
// Symbols follow the Recommendation: Lb0p, Ldβ -> Ldb, θt -> theta_t, h'ts -> htsP, ...
//
// Nothing allocates per call once a P1812Workspace has grown to the longest profile seen; the
// overloads without a workspace use one per thread. All functions are reentrant.

#include <cmath>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/FieldResult.h"
#include "core/KnifeEdge.h"
#include "core/TerrainProfile.h"

namespace nebw {

// --- Shared mathematical helpers -------------------------------------------------------------

// Hyperbolic tangent, saturated to +-1 beyond |x| > 10.
double TanH(double x);
// T(x) = sqrt(-2 ln x) of the inverse normal approximation.
double InverseNormalT(double x);
// ξ(x), the rational correction of the inverse normal approximation.
double InverseNormalXi(double x);
// I(x): the deviate exceeded with probability x (x clamped into 0.000001..0.999999).
double InverseNormal(double x);
// Principal arccosine in radians; arguments that rounding carries beyond +-1 are clamped.
double ArcCos(double x);
// β0 (%): time percentage of non-zero refractivity lapse rate, for latitude φ (degrees), the
// longest land section dtm (km) and the longest inland section dlm (km).
double Beta0Percent(double phi, double dtm, double dlm);
// τ of the longest inland section dlm (km), shared by β0 and the ducting model.
double P1812Tau(double dlm);

// The per-point loops run four lanes wide on processors with AVX2 and two lanes wide on any other
// x86-64; both forms give the same bits. true makes every thread run the two-lane form (for tests
// that compare them), false restores the processor's choice.
void P1812ForceTwoLanes(bool force);

// --- Path parameters ----------------------------------------------------------------------------

// Scratch arrays of one path computation. Grows to the longest profile and is then reused; one
// per thread (or per caller) keeps the computation free of allocations.
struct P1812Workspace {
    std::vector<double> di, hi, gi;  // distances (km), terrain heights, diffraction heights (m)
    std::vector<double> invT;        // 1/di
    std::vector<double> invR;        // 1/(d - di)
    std::vector<double> span2;       // di (d - di), km^2
    std::vector<double> nuScale2;    // 0.002 d / (λ di (d - di)): the squared Fresnel factor of ν
    void Resize(int n);
};

// Start of every maximum search over the profile.
inline constexpr double kP1812Lowest = -9999;

// ν = t sqrt(nuScale2) is maximised as t |t| nuScale2, which rises with ν and needs no root per
// point.
inline double SignedSquareNu(double t, double nuScale2) { return t * std::abs(t) * nuScale2; }
inline double NuFromSignedSquare(double k) { return k < 0 ? -std::sqrt(-k) : std::sqrt(k); }

// The path parameters of one computation. The spans view the workspace they were built in and
// stay valid only while it is not reused.
struct P1812PathParameters {
    int n = 0;  // profile points, 0 = transmitter, n - 1 = receiver
    std::span<const double> di, hi, gi;
    std::span<const double> invT, invR, span2, nuScale2;

    double d = 0;       // path length
    double f = 0;       // GHz
    double lambda = 0;  // m
    double hts = 0, hrs = 0;  // antenna heights above sea level
    double ae = 0;      // median effective earth radius
    double ab = 0;      // effective earth radius exceeded for β0 % of time (aβ)
    double omega = 0;   // sea fraction ω
    double dtm = 0, dlm = 0;
    double phi = 0;     // latitude used for β0, degrees
    double beta0 = 0;
    double R = 0;       // clutter height that governs the location variability at the receiver

    bool transHorizon = false;
    double theta_t = 0, theta_r = 0;
    int ilt = 0, ilr = 0;
    double dlt = 0, dlr = 0;
    double theta = 0;
    double hstRaw = 0, hsrRaw = 0;  // smooth-earth heights at the ends before limiting
    double hst = 0, hsr = 0;        // the same limited to the terminal ground (ducting model)
    double hstp = 0, hsrp = 0;      // smooth surface of the diffraction model
    double htsP = 0, hrsP = 0;      // h'ts, h'rs: antenna heights above that surface
    double hte = 0, hre = 0;        // effective heights of the ducting model
    double hm = 0;                  // terrain roughness
};

// The set-up both entries share once ws holds di, hi and gi (terrain plus clutter at every point)
// for n points: puts the two ends of gi back on the terrain and sets the spans, d, f, λ, hts, hrs
// and the effective earth radii (ΔN at or above 157 N-units/km, which has no finite k50, is taken
// as 156).
void P1812PreparePath(P1812PathParameters& path, P1812Workspace& ws, int n, double htg, double hrg,
                      double f, double deltaN);

// The steps both entries share: from di, hi, gi, hts, hrs, f, ae and aβ (already set in path and
// in the workspace) to the horizons, the path angular distance, the smooth-earth heights and the
// terrain roughness.
void P1812AnalyseGeometry(P1812PathParameters& path, P1812Workspace& ws);

// Longest continuous sections and sea share of a profile classified by radio-climatic zone
// (1 sea, 3 coastal land, any other code inland). Each point owns half of each adjoining interval.
struct P1812ZoneLengths {
    double omega = 0;  // sea length / d
    double dtm = 0;    // longest continuous land (coastal or inland) section, km
    double dlm = 0;    // longest continuous inland section, km
};
P1812ZoneLengths P1812ZoneSections(std::span<const double> di, std::span<const int> zone);

// Latitude (degrees) of the point at distance dpnt (km) from the transmitter along the great
// circle towards the receiver, on a sphere of 6371 km. The path centre takes dpnt = half the
// profile length, which may differ a little from the great-circle distance of the two ends.
double GreatCirclePointLatitude(double latT, double lonT, double latR, double lonR, double dpnt);

// --- Diffraction (delta-Bullington) ---------------------------------------------------------------

struct P1812DiffractionTerms {
    double Lbulla = 0;  // Bullington loss of the actual (clutter) profile
    double Lbulls = 0;  // Bullington loss of the smooth profile
    double Ldsph = 0;   // spherical-earth loss
    double Ld = 0;      // Lbulla + max(Ldsph - Lbulls, 0)
};

// J(ν), the knife-edge loss (dB) for every ν; the callers apply the -0.78 threshold.
inline double KnifeEdgeLoss(double nu) { return KnifeEdgeJ(nu); }

// Bullington loss for effective radius ap (km). heights holds one value per profile point (only
// the intermediate points are read); an empty span means 0 at every point (the smooth path).
double P1812BullingtonLoss(const P1812PathParameters& path, double ap,
                           std::span<const double> heights, double h1, double h2);
double P1812SphericalEarthLoss(const P1812PathParameters& path, double ap, int polarization);
// First-term loss for the path's h'ts, h'rs, mixed over land and sea by ω.
double P1812FirstTermLoss(const P1812PathParameters& path, double adft, int polarization);
// First-term loss over one ground type (relative permittivity epsr, conductivity sigma S/m);
// polarization 1 is horizontal, any other value vertical.
double P1812FirstTermMedium(double adft, double f, double d, double htsP, double hrsP,
                            double epsr, double sigma, int polarization);
P1812DiffractionTerms P1812DiffractionLoss(const P1812PathParameters& path, double ap,
                                           int polarization);

// --- Troposcatter and ducting -----------------------------------------------------------------------

// Lbs for frequency f, path length d, angular distance θ, time percentage p and sea-level
// refractivity N0.
double P1812TroposcatterLoss(double f, double d, double theta, double p, double N0);
double P1812TroposcatterLoss(const P1812PathParameters& path, double p, double N0);
// Alf: the low-frequency term of the fixed ducting coupling (0 from 0.5 GHz up).
double P1812DuctingAlf(double f);
// Act or Acr: over-sea surface-duct coupling of one terminal at distance dc from the coast,
// with horizon distance dl and antenna height hs (amsl).
double P1812CoastalCoupling(double dc, double dl, double hs, double omega);
// Lba; Act and Acr are the coastal coupling corrections of the two terminals.
double P1812DuctingLoss(const P1812PathParameters& path, double p, double Act = 0,
                        double Acr = 0);

// --- Combination ------------------------------------------------------------------------------

// Every quantity of one computation, for callers that show them and tests that localise a
// difference.
struct P1812Result {
    P1812PathParameters path;  // its spans view the workspace of the call
    double Lbfs = 0, Lb0p = 0, Lb0b = 0;
    P1812DiffractionTerms d50;  // at ae
    P1812DiffractionTerms db;   // at aβ
    double Ld50 = 0, Ldb = 0, Ldp = 0, Lbd50 = 0, Lbd = 0;
    double Fi = 0, Fj = 0, Fk = 0;
    double Lbs = 0, Act = 0, Acr = 0, Lba = 0;
    double Lminb0p = 0, Lminbap = 0, Lbda = 0, Lbam = 0;
    double Lbu = 0;  // basic transmission loss for p % of time and 50 % of locations
    double uh = 0;   // share of the location variability that applies at the receiving height
    double Lb = 0;   // not exceeded for p % of time and pL % of locations
    double Ep = 0;   // field strength, dB(µV/m), for the transmitter power of the call
};

// Lbfs over the distance d (km) with the height difference of the antennas (m amsl).
double P1812FreeSpaceLoss(double f, double d, double hts, double hrs);
// Line of sight, diffraction, troposcatter, ducting and their combination into Lbu (fills every
// loss field of result; result.path must hold the analysed path). At p = 50 % the diffraction at
// aβ does not enter Lbu; with reportLdb false it is then not computed and db, Ldb stay 0.
void P1812CombineLosses(double p, int polarization, double N0, double Act, double Acr,
                        P1812Result& result, bool reportLdb = true);
// Share of the location variability at receiving height hrg above ground below/above clutter R.
double P1812HeightShare(double hrg, double R);
// Lb = max(Lb0p, Lbu - uh σL I(pL/100)).
double P1812LocationLoss(double Lb0p, double Lbu, double uh, double sigmaL, double pL);

// Refuses, with std::invalid_argument, a profile whose distances go back (or are no numbers), that
// has no length, or whose inner points do not all lie strictly between the ends: the formulas
// divide by each inner point's spans to the two ends, and an inner point at an end's distance
// made the diffraction loss NaN (hidden in the combination behind the troposcatter term). One
// pass, cheap beside the geometry's.
template <typename DistanceAt>
void P1812CheckDistances(int n, DistanceAt distanceAt) {
    for (int i = 1; i < n; ++i) {
        if (!(distanceAt(i) >= distanceAt(i - 1)))
            throw std::invalid_argument("P.1812 profile distances must not decrease");
    }
    if (n < 2 || !(distanceAt(n - 1) > distanceAt(0)))
        throw std::invalid_argument("P.1812 profile needs two or more points and a length");
    if (n > 2 && !(distanceAt(1) > distanceAt(0) && distanceAt(n - 2) < distanceAt(n - 1)))
        throw std::invalid_argument("P.1812 profile has an inner point at the distance of an end");
}

// --- The Recommendation's own computation ------------------------------------------------------

struct P1812BasicInputs {
    double f = 0;  // GHz
    double p = 50;
    std::span<const double> d;  // km from the transmitter, increasing
    std::span<const double> h;  // terrain heights, m amsl
    std::span<const double> R;  // representative clutter heights, m (terminal values unused)
    std::span<const int> zone;  // radio-climatic zones: 1 sea, 3 coastal land, 4 inland
    double htg = 0, hrg = 0;    // antenna heights above ground, m
    int polarization = 1;       // 1 horizontal, 2 vertical
    double latT = 0, lonT = 0, latR = 0, lonR = 0;  // degrees, north and east positive
    double pL = 50;
    double sigmaL = 0;  // dB
    double Ptx = 1;     // transmitter power (e.r.p.), kW
    double DN = 45;     // ΔN, N-units/km
    double N0 = 325;    // N-units
    double dct = 500, dcr = 500;  // terminal distances from the coast, km
};

// The entry's first pass: grows ws to the profile and fills di, hi and gi (h + R) from in, with
// the zone sections of in.d and in.zone (as P1812ZoneSections). in holds two or more points.
P1812ZoneLengths P1812LoadBasicProfile(const P1812BasicInputs& in, P1812Workspace& ws);

P1812Result P1812BasicLoss(const P1812BasicInputs& in, P1812Workspace& ws);
P1812Result P1812BasicLoss(const P1812BasicInputs& in);

// --- The program's model ------------------------------------------------------------------------

// Representative clutter height of a clutter class 1..5 (others count as 1).
double P1812ClutterHeight(int clutterClass);

// What one model computation reads besides the profile: station fields and propagation settings.
struct P1812Settings {
    double TxHeightAgl = 0;       // htg, m
    double TxFreqMHz = 0;
    double TxLat = 0;             // station latitude, arc-seconds
    int TxPolarization = 1;       // 1 horizontal; 0 (vertical) and 2 (dual) count as vertical
    double PropRxHeight = 0;      // hrg, m
    int PropTimePercent = 50;     // clamped into 1..50
    int PropLocationPercent = 50;
    int PropClutter = 1;          // ClutterType 1..5
    // Refractivity of the map centre: always the map window's values (0 when no map could serve
    // it), never a default of their own.
    double DeltaN = 0;
    double N0 = 0;
};

// Location standard deviation of the model, dB.
inline constexpr double kP1812LocationSigma = 5.5;

// The model's path analysis: fills ws from the profile and returns the analysed path. Throws
// std::invalid_argument for a profile of fewer than two points or of zero length.
P1812PathParameters P1812AnalysePath(const P1812Settings& settings, const TerrainProfile& profile,
                                     P1812Workspace& ws);

// What the field-strength computation adds up: E = erpTerm - Lbfs, loss1 = Lb - Lbfs, loss2 = 0,
// so that E - loss1 - loss2 = erpTerm - Lb; the three field terms are single precision, each
// rounded from its double value. Delay, reverse azimuth and model belong to the caller.
// erpTerm = 199.36 + 20 log10 f (GHz) + the station's e.r.p. toward the point in dB(kW).
// Throws std::invalid_argument for a frequency that is not above 0. A profile of fewer than two
// points or of zero length gives free space over the height difference of the antennas.
// `details`, when given, receives every quantity of the computation (Lb and Lbfs in double), but
// for Ldb and db at p = 50 %, which are left 0.
FieldResult P1812PathLoss(const P1812Settings& settings, const TerrainProfile& profile, double erpTerm,
                          P1812Workspace& ws, P1812Result* details = nullptr);
FieldResult P1812PathLoss(const P1812Settings& settings, const TerrainProfile& profile, double erpTerm);

}  // namespace nebw
