// The field of one station at one point, with every propagation model.

#include "core/FieldStrength.h"

#include <cmath>
#include <stdexcept>

#include "core/Geodesy.h"
#include "core/GreatCircleProfile.h"
#include "core/MapWindow.h"
#include "core/Numeric.h"
#include "core/OwnCurves.h"
#include "core/P1546.h"
#include "core/P1812.h"
#include "core/PathAnalysis.h"
#include "core/TerrainTiles.h"

namespace nebw {

namespace {

constexpr double kProfileStep = 105;  // metres between profile points

// Degrees into 0 <= a < 360 (a rotation of a full turn or more, or a negative angle, must not read
// outside the pattern tables).
double WrapDegrees(double a) {
    // fmod keeps the sign of its first argument, so -30 is still -30 here and becomes 330 on the
    // next line.
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    // Adding 360 to a tiny negative angle such as -1e-20 rounds to exactly 360.0. Returning 0 then
    // keeps the column index AntennaGain derives from it at 35 or less.
    return a >= 360 ? 0.0 : a;
}

int WrapWholeDegrees(int a) {
    // The remainder takes the sign of a, so -330 stays -330 and needs the added turn to become 30.
    a %= 360;
    return a < 0 ? a + 360 : a;
}

// The profile buffer of this thread: room for a path of kProfileReserve steps at once, so that the
// paths of an area study fit without growing it; a longer path grows it once.
constexpr std::size_t kProfileReserve = 4096;  // 430 km
// A thread gets the same buffer at each call, so its contents last only until that thread computes
// its next path. Threads never share one, which is why no lock is needed.
TerrainProfile& ThreadProfile() {
    thread_local TerrainProfile profile = [] {
        TerrainProfile p;
        p.reserve(kProfileReserve);
        return p;
    }();
    return profile;
}

}  // namespace

// The refractivity is the map window's and not the station's: transmitters computed against one
// map share DeltaN and N0 wherever they stand.
P1812Settings P1812SettingsOf(const TransmitterRecord& tx, const PropagationSettings& prop, const MapWindow& map) {
    P1812Settings s;
    s.TxHeightAgl = tx.TxHeightAgl;
    s.TxFreqMHz = tx.TxFreqMHz;
    s.TxLat = tx.TxLat;
    s.TxPolarization = tx.TxPolarization;
    s.PropRxHeight = prop.PropRxHeight;
    s.PropTimePercent = prop.PropTimePercent;
    s.PropLocationPercent = prop.PropLocationPercent;
    s.PropClutter = prop.PropClutter;
    s.DeltaN = map.DeltaN;
    s.N0 = map.N0;
    return s;
}

P1546Settings P1546SettingsOf(const TransmitterRecord& tx, const PropagationSettings& prop) {
    P1546Settings s;
    s.TxFreqMHz = tx.TxFreqMHz;
    s.TxHeightAgl = tx.TxHeightAgl;
    s.TxHeightAsl = tx.TxHeightAsl;
    s.PropTimePercent = prop.PropTimePercent;
    s.PropLocationPercent = prop.PropLocationPercent;
    s.PropRxHeight = prop.PropRxHeight;
    s.PropClutter = prop.PropClutter;
    return s;
}

// Interpolates along the depression in the two neighbouring azimuth columns, then between those
// two results. The table holds relative field, so the interpolated value is squared into power at
// the end.
double AntennaGain(double relAz, double relDepression, const AntennaPattern& pattern) {
    relAz = WrapDegrees(relAz);
    const int a0 = static_cast<int>(Int(relAz / 10));
    // Past the last column the neighbour is column 0: at 355 degrees a0 is 35, a1 is 0 and theta
    // is 0.5.
    const int a1 = a0 + 1 == VerticalFieldMatrix::kAzimuths ? 0 : a0 + 1;
    const double theta = relAz / 10 - a0;

    const double x = relDepression;
    // The rows are unevenly spaced: 1 degree apart from -10 to 0 (rows 0 to 10), half a degree up
    // to 10 (row 30), 1 degree up to 20 (row 40), then 2 degrees. s is that step. Neighbouring
    // branches agree on the row at 0, 10 and 20, so the gain does not jump there. A depression of
    // 3.3 gives r = 10 + 6 = 16 and rNext = 17.
    int r = 0, rNext = 0;
    double s = 1;
    if (!(x >= -10)) {
        r = rNext = 0;  // also a depression that is not a number
    } else if (x <= 0) {
        r = 10 + static_cast<int>(Int(x));
        rNext = 10 + static_cast<int>(Int(x + 1));
    } else if (x <= 10) {
        s = 0.5;
        r = 10 + static_cast<int>(Int(x / 0.5));
        rNext = 10 + static_cast<int>(Int((x + 0.5) / 0.5));
    } else if (x <= 20) {
        r = 20 + static_cast<int>(Int(x));
        rNext = 20 + static_cast<int>(Int(x + 1));
    } else if (x <= 37) {
        s = 2;
        r = 30 + static_cast<int>(Int(x / 2));
        rNext = 30 + static_cast<int>(Int((x + 2) / 2));
    } else {
        r = rNext = 49;
    }
    // For a depression of 3.3 this is 6.6 - 6 = 0.6 of the way from row 16 to row 17. The clamped
    // ends have equal rows and take 0, so a depression that is not a number does not spread into
    // the gain.
    const double phi = r == rNext ? 0.0 : x / s - Int(x / s);
    const VerticalFieldMatrix& M = pattern.AntennaMatrix;
    const auto v = [&](int a) {
        const double lower = M.AtAzimuthRow(a, r);
        return lower + phi * (M.AtAzimuthRow(a, rNext) - lower);
    };
    const double v0 = v(a0);
    const double g = v0 + theta * (v(a1) - v0);
    // The floor keeps the logarithms of the gain in FieldStrengthAt finite: 1e-8 counts as -80 dB.
    return g == 0 ? 1e-8 : g * g;
}

// Works out the geometry and antenna gain first, then the free-space field, then the losses over
// the terrain. The order matters: the P.1812 call takes erpTerm, and the P.1546 call takes E and
// may replace it.
FieldComputation FieldStrengthAt(const FieldContext& ctx, ArcSecondCoordinate lon, ArcSecondCoordinate lat,
                                 int station, int useTerrain, std::optional<int> modelChoice) {
    const TransmitterRecord& tx = ctx.stations.Transmitter(station);
    const AntennaPattern& pattern = ctx.stations.Pattern(station);
    const PropagationSettings& prop = ctx.prop;
    FieldComputation out;

    const float rxh = TerrainHeight(ctx.tiles, lon, lat) + prop.PropRxHeight;
    out.rxHeight = rxh;
    const DistAzElRecord dae = DistAzEl(tx.TxLat, lat, tx.TxLon, lon, tx.TxHeightAsl, rxh);
    const double d = dae.distance;
    const int az = dae.azimuth;
    out.result.delay = static_cast<float>(d / 300 + tx.TxDelayUs);
    // With an azimuth of 20 and a rotation of 350 the difference is -330, which wraps to 30.
    out.AntRelAzimuth = WrapWholeDegrees(az - tx.TxRotation);
    int reverse = az - 180;
    if (reverse < 0) reverse += 360;
    out.result.reverseAzimuth = static_cast<float>(WrapWholeDegrees(reverse));
    out.AntRelDepression = dae.depression - tx.TxTilt;
    out.AntGain = AntennaGain(out.AntRelAzimuth, out.AntRelDepression, pattern);

    std::string model = prop.PropModelName;
    const bool itu = IsItuModel(model);
    const double f = tx.TxFreqMHz, P = tx.TxPowerW, G = tx.TxGain, L = tx.TxMiscLoss;
    const double p = pattern.HorizontalPatternTable.AtDegree(out.AntRelAzimuth);
    double E = 100, erpTerm = 0;
    // Keeps a zero distance and a zero pattern value out of the divisions and logarithms below; E
    // and erpTerm then keep their starting values.
    const bool radiates = d > 0 && p > 0;
    if (radiates) {
        if (itu) {
            const double logF = Log10(f / 1000);
            // G - 2.15 turns a gain over an isotropic antenna into one over a dipole, and P / 1000
            // is in kW. The frequency term cancels in E: 1000 W with G = 2.15, no loss and full
            // pattern gives 199.36 - 92.4 = 106.96 dBµV/m at 1 km, whatever f is.
            erpTerm = 199.36 + 20 * logF + 10 * Log10(P / 1000) + G - 2.15 + 10 * Log10(out.AntGain * p) - L;
            const double dh = (tx.TxHeightAsl - rxh) / 1000.0;
            // Slant distance in km, from the path length and the height difference of the two
            // antennas.
            const double s = std::sqrt((d / 1000) * (d / 1000) + dh * dh);
            E = erpTerm - (92.4 + 20 * logF + 20 * Log10(s));
        } else {
            // Here G stays relative to an isotropic antenna, and d is used without the height
            // difference: 1000 W with G = 0 and full pattern gives about 104.8 dBµV/m at 1000 m.
            E = 20 * Log10(1e6 * std::sqrt(30 * P * std::pow(10.0, G / 10) * p * out.AntGain) / d) - L;
        }
    }

    double loss1 = 0, loss2 = 0;
    if (useTerrain != 0) {
        TerrainProfile& profile = ThreadProfile();
        GreatCircleProfile(ctx.tiles, tx.TxLat, tx.TxLon, lat, lon, kProfileStep, profile);
        const double Dp = profile.back().distance;
        int seaPoints = 0;
        for (const ProfilePoint& pt : profile) seaPoints += pt.height == 0;
        // Points at exactly height 0 count as sea, so 30 of 120 points give 25. A path of 100 m or
        // less counts as land.
        const double seaShare = Dp <= 100 ? 0.0 : 100.0 * seaPoints / static_cast<double>(profile.size());
        out.CalcSeaPath = seaShare;

        if (itu) {
            if (modelChoice) {
                switch (*modelChoice) {
                    // Exactly 50 % sea still selects P.1812.
                    case kModelChoiceAutomatic: model = seaShare > 50 ? kModelP1546 : kModelP1812; break;
                    case kModelChoiceP1812: model = kModelP1812; break;
                    case kModelChoiceP1546: model = kModelP1546; break;
                    default: break;
                }
                out.chosenModel = model;
            }
            // An ITU-R model that is not P.1812 falls through to P.1546. With a profile of zero
            // length neither runs and both losses stay 0.
            if (Dp > 0 && IsP1812Model(model)) {
                const FieldResult r = P1812PathLoss(P1812SettingsOf(tx, prop, ctx.map), profile, erpTerm);
                loss1 = r.loss1;
                loss2 = r.loss2;
                // The effective height the point studies show: the antenna over the mean terrain.
                if (!ctx.resultOnly)
                    out.CalcEffHeight = static_cast<std::int32_t>(RoundToInteger(P1546TxEffectiveHeight(
                        profile, profile.front().height, Dp / 1000, tx.TxHeightAgl)));
            } else if (Dp > 0) {
                if (!ctx.p1546) throw std::logic_error("the P.1546 curve table is not loaded");
                // The e.r.p. in kW, which only P.1546 reads.
                const double erpKw = radiates ? P * std::pow(10.0, (G - L - 2.15) / 10) * p * out.AntGain / 1000 : 0;
                const P1546PathOutcome r = P1546PathField(*ctx.p1546, P1546SettingsOf(tx, prop), profile, erpKw, E);
                E = r.freeSpaceField;  // 0 when the model rejects the path
                loss1 = r.field.loss2;
                loss2 = r.field.loss1;
                if (r.CalcEffHeight) out.CalcEffHeight = *r.CalcEffHeight;
            }
        } else {
            // The path height found here is both the reported effective height and an input of the
            // own curves, so the diffraction must come first. Models other than the own curves
            // leave loss2 at 0.
            const PathAnalysisResult r = ProfileDiffraction(profile, f, tx.TxHeightAsl, rxh, d);
            loss1 = r.loss;
            out.CalcEffHeight = r.pathHeight;
            if (model == kOwnCurvesModelName) {
                if (!ctx.ownCurves) throw std::logic_error("the own-curve table is not loaded");
                loss2 = NEBCurve(*ctx.ownCurves, OwnCurveStation{tx.TxHeightAsl, f}, r.pathHeight, rxh, Dp);
            }
        }
    }

    out.result.E = static_cast<float>(E);
    out.result.loss1 = static_cast<float>(loss1);
    out.result.loss2 = static_cast<float>(loss2);
    // Without terrain, or with a model outside ITU-R, the choice was not applied, so the
    // configured name is reported.
    if (modelChoice) out.result.model = itu && useTerrain != 0 ? model : prop.PropModelName;
    return out;
}

}  // namespace nebw
