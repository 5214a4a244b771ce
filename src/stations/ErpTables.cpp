/*
 * Works out a station's effective radiated power by direction and formats it as the texts of the
 * ERP tables. Look turns an azimuth and elevation into angles relative to the antenna and fetches
 * both power ratios. ErpAbove makes decibels of them, while the searches for a maximum compare
 * only the product of the ratios. ComputeErpTables fills the per-azimuth rows first, then finds
 * the strongest direction overall and reports that one in detail.
 */
#include "stations/ErpTables.h"

#include "core/FieldStrength.h"
#include "core/NumberText.h"

#include <algorithm>
#include <cmath>

namespace nebw {

namespace {

// The elevation search runs over whole tenths of a degree, so that 0 and 40 are met exactly.
constexpr int kFirstTenth = -100;
constexpr int kLastTenth = 400;
constexpr double kLowestDav = -99.9;

struct Direction {
    int relAzimuth = 0;
    double relDepression = 0;
    double H = 0;  // horizontal power ratio
    double V = 0;  // vertical power ratio
};

// Rotation and tilt are taken off here, so the pattern is read in the antenna's own frame:
// elevation 5 with a tilt of 2 reads the vertical table at 3.
Direction Look(const StationRecord& s, const AntennaPattern& pattern, int azimuth, double elevation) {
    Direction d;
    d.relAzimuth = ErpRelativeAzimuth(azimuth, s.TxRotation);
    d.relDepression = elevation - s.TxTilt;
    d.H = pattern.HorizontalPatternTable.AtDegree(d.relAzimuth);
    d.V = AntennaGain(d.relAzimuth, d.relDepression, pattern);
    return d;
}

// ERP in dB above `reference` watts, or kErpNoPower where the product has no logarithm.
double ErpAbove(const StationRecord& s, const AntennaPattern& pattern, int azimuth, double elevation, double reference) {
    const Direction d = Look(s, pattern, azimuth, elevation);
    // Written as a negated test so that a NaN is turned away along with zero and negative values,
    // before the logarithm.
    if (!(d.H > 0)) return kErpNoPower;
    // For example, 12.14 dBi becomes 10 dBd, a ratio of 10; with the flag at 0 the gain is taken
    // as dBd already.
    const double g = std::pow(10.0, (s.TxGain - 2.14 * s.TxGainIsDbi) / 10);  // gain in dBd as a ratio
    const double product = d.H * d.V * g * s.TxPowerW / reference;
    if (!(product > 0)) return kErpNoPower;
    return 10 * std::log10(product) - s.TxMiscLoss;
}

double Dav(const StationRecord& s, const AntennaPattern& pattern, int azimuth, double elevation) {
    return ErpAbove(s, pattern, azimuth, elevation, 1000);
}

// Gain, power and loss are the same in every direction of a station, so this product alone ranks
// directions.
double Product(const StationRecord& s, const AntennaPattern& pattern, int azimuth, double elevation) {
    const Direction d = Look(s, pattern, azimuth, elevation);
    return d.V * d.H;
}

}  // namespace

int ErpRelativeAzimuth(int azimuth, int rotation) {
    // The remainder keeps the sign of the dividend: azimuth 10 with rotation 350 gives -340, which
    // becomes 20.
    const int a = (azimuth - rotation) % 360;
    return a < 0 ? a + 360 : a;
}

double ErpDbw(const StationRecord& station, const AntennaPattern& pattern, int azimuth, double elevation) {
    return ErpAbove(station, pattern, azimuth, elevation, 1);
}

double ElevationOfGreatestErp(const StationRecord& station, const AntennaPattern& pattern, int azimuth) {
    double best = 0, bestElevation = 0;
    for (int k = kFirstTenth; k <= kLastTenth; ++k) {
        const double e = k / 10.0;
        const double p = Product(station, pattern, azimuth, e);
        if (p > best) {
            best = p;
            bestElevation = e;
        }
    }
    // The strict comparison above keeps the first of equal elevations, which would be -10 for a
    // flat pattern; a tie goes to the horizon instead, also when no elevation has power.
    if (Product(station, pattern, azimuth, 0) >= best) return 0;
    return bestElevation;
}

ErpTableTexts ComputeErpTables(const StationRecord& station, const AntennaPattern& pattern) {
    ErpTableTexts t;
    for (int i = 0; i < kErpDavColumns; ++i)
        t.dbKH[static_cast<std::size_t>(i)] = FormatNumber(std::max(Dav(station, pattern, 30 * i, 0), kLowestDav), "#0.0");
    for (int i = 0; i < kErpDbwColumns; ++i) {
        const auto c = static_cast<std::size_t>(i);
        const int A = 10 * i;
        t.dbwH[c] = FormatNumber(ErpDbw(station, pattern, A, 0), "#0.0");
        const double e = ElevationOfGreatestErp(station, pattern, A);
        t.dbwM[c] = FormatNumber(ErpDbw(station, pattern, A, e), "#0.0");
        t.dbwT[c] = FormatNumber(e, "#0.0");
    }

    // One running maximum over every direction. The horizon of an azimuth takes over a tie only
    // when the maximum belongs to that same azimuth: moving just the elevation would pair one
    // direction's azimuth with another's elevation.
    double best = 0, bestElevation = -10;
    int bestAzimuth = 0;
    for (int A = 0; A < 360; ++A) {
        for (int k = kFirstTenth; k <= kLastTenth; ++k) {
            const double e = k / 10.0;
            const double p = Product(station, pattern, A, e);
            // Equal maxima in different azimuths stay with the lowest azimuth.
            if (p > best) {
                best = p;
                bestAzimuth = A;
                bestElevation = e;
            }
        }
        const double horizon = Product(station, pattern, A, 0);
        if (horizon >= best && bestAzimuth == A) {
            best = horizon;
            bestElevation = 0;
        }
    }
    const double dav = Dav(station, pattern, bestAzimuth, bestElevation);
    // dav is in dB above 1 kW, hence the 30 added for dBW: 10 gives 10.0000 KW and 40.0 dBW.
    t.erpmax = FormatNumber(std::pow(10.0, dav / 10), "#0.0000") + " KW    (" + FormatNumber(dav + 30, "#0.0") + " dBW)";
    t.angmax = std::to_string(bestAzimuth) + " \xC2\xB0N";
    t.tiltmax = FormatNumber(bestElevation, "#0.0") + " \xC2\xB0";

    const Direction last = Look(station, pattern, bestAzimuth, bestElevation);
    t.AntRelAzimuth = last.relAzimuth;
    t.AntRelDepression = last.relDepression;
    t.AntGain = last.V;
    return t;
}

}  // namespace nebw
