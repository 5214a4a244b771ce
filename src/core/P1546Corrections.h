#pragma once
// Recommendation ITU-R P.1546-6, Annex 5 §§9-18: the corrections applied to the field of the
// curves, and the small functions the curves and the corrections share (J(ν), D06, the slant
// distance and the inverse complementary normal distribution).
//
// Distances km, heights m, frequencies MHz, angles degrees, fields dB(µV/m), corrections dB.
// Every function is pure.

namespace nebw {

// J(ν), the knife-edge loss of the Recommendation (§4.3). Callers take 0 for ν <= -0.7806.
double P1546KnifeEdgeLoss(double nu);
// J(ν) where it is defined, 0 at and below ν = -0.7806.
double P1546KnifeEdgeLossAbove(double nu);
inline constexpr double kP1546NuThreshold = -0.7806;
// Lowest transmitting effective height of the sea curves (Annex 5 §4.2), m.
inline constexpr double kP1546SeaMinH1 = 1.0;

// D06 (§18): the distance at which a sea path has 0.6 Fresnel clearance. Negative heights count as
// 0 here, and the result is never below 0.001 km (also when both heights are 0).
double FresnelClearanceDistance(double f, double h1, double h2);

// Straight distance between the antennas, both heights above sea level (§14).
double SlantDistance(double ha, double h2, double d, double h0, double hn);
// 20 log(d / slant distance): 0 for equal antenna heights above sea level, negative otherwise.
double SlantDistanceCorrection(double ha, double h2, double d, double h0, double hn);

// Terrain clearance angle correction (§11) for the receiver clearance angle θ, limited to
// 0.55°..40° first; ν is that of the limited angle.
double ClearanceAngleNu(double f, double theta);
double ClearanceAngleCorrection(double f, double theta);

// Troposcatter (§13): the scatter angle θs (degrees, not below 0) and the field for 1 kW.
double TroposcatterAngle(double d, double thetaTx, double thetaRx);
double TroposcatterField(double d, double f, double t, double thetaTx, double thetaRx);

// Kh2 = 3.2 + 6.2 log f.
double ReceivingHeightFactor(double f);
// R' (§9 (27)): the clutter height as seen along the arriving ray, at least 1 m.
double ModifiedClutterHeight(double h1, double d, double R);
// Receiving antenna height correction (§9). Land (pathKind 0): clutter type 2 or more uses the
// clutter formula with R', below 2 the open-area formula Kh2 log(h2/10); sea (pathKind 1): by the
// 0.6 Fresnel clearance distances for h2 below 10 m, with h1 at least kP1546SeaMinH1.
double RxHeightCorrection(double h1, double d, double R, double h2, double f, int clutterType,
                          int pathKind);

// Transmitting antenna against the clutter R around its site (§10).
double ClutterDiffractionCorrection(double ha, double R, double f);

// Paths shorter than 1 km (§15); E1 is the field already computed for 1 km.
double ShortPathField(double ha, double h2, double d, double E1, double h0, double hn);

// Location standard deviation σ (dB) for a square of side wa (m), and the field exceeded at q %
// of locations (§12); clutter types 0 and 1 leave E unchanged.
double LocationSigma(double f, double wa);
double LocationVariability(double E, double q, double f, double wa, int clutterType);

// The Recommendation's inverse complementary normal distribution (§16): the value exceeded with
// probability x. x is not limited: I(0) = -2.515517, I(1) = +2.515517.
double P1546InverseNormalT(double x);
double P1546InverseNormalXi(double x);
double P1546InverseNormal(double x);

}  // namespace nebw
