/*
 * Turns the attributes of two stations, plus a delay difference or azimuths where needed, into the
 * C/I thresholds or the single ratio in dB that a pair must meet. FM pairs are first reduced to a
 * whole-kHz offset or a delay difference, which selects a table row; the thresholds found there
 * feed the class decision. TV and COFDM pairs instead compare channels and subtract antenna and
 * polarisation discrimination. Nothing is stored between calls, so results depend on the arguments
 * and constant tables alone.
 */
#include "studies/InterferenceTables.h"

#include "core/Numeric.h"

#include <cmath>

namespace nebw {

namespace {

// Rows must be in ascending order of upTo, since the first match wins: offset 75 fails 25 and
// stops at 75, while 76 goes on to the row of 125.
template <class Key, std::size_t N>
FmProtectionThresholds RowOf(const std::array<FmThresholdRow<Key>, N>& table, Key key, bool stereo) {
    for (const auto& row : table) {
        if (key <= row.upTo) return stereo ? row.stereo : row.mono;
    }
    // A NaN key gets here because it fails every comparison, even against infinity.
    return stereo ? table.back().stereo : table.back().mono;
}

// Azimuths 10 and 350 give -340, hence 20. With inputs 0..360 the result can be 360 itself (360
// and 0), so the discrimination table must accept that index.
std::int32_t AngleBetween(int fromAzimuth, int toAzimuth) {
    int angle = fromAzimuth - toAzimuth;
    if (angle < 0) angle += 360;
    return angle;
}

bool CrossedSinglePolarisations(const StationRecord& a, const StationRecord& b) {
    return a.TxPolarization != 2 && b.TxPolarization != 2 && a.TxPolarization != b.TxPolarization;
}

}  // namespace

std::int32_t FrequencyOffsetKhz(double freqMHzA, double freqMHzB) {
    // Rounding also removes binary noise: 100.1 - 100.0 gives slightly under 100 kHz, which
    // becomes exactly 100 before the table edges are tested.
    const std::int64_t khz = RoundToInteger(std::fabs(1000.0 * (freqMHzA - freqMHzB)));
    if (khz > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (khz < 0) return 0;  // only a NaN frequency gets here (RoundToInteger gives 0 for NaN)
    return static_cast<std::int32_t>(khz);
}

int RxAntennaBand(double freqMHz) {
    if (freqMHz < 87) return 1;
    if (freqMHz > 120 && freqMHz < 300) return 2;
    if (freqMHz > 460) return 3;
    return 0;
}

FmProtectionThresholds FmProtectionRatios(std::int32_t offsetKhz, bool wantedStereo) {
    return RowOf(FmProtectionRatioTable, offsetKhz, wantedStereo);
}

FmProtectionThresholds FmIsofrequencyProtectionRatios(float delayDifferenceUs, bool wantedStereo) {
    return RowOf(FmIsofrequencyProtectionTable, delayDifferenceUs, wantedStereo);
}

// Where all four thresholds are -30, only 5, 4 and 1 can come out. A NaN ratio fails every test
// and gives 1.
int FmPairClass(float carrierToInterference, const FmProtectionThresholds& t) {
    const float ci = carrierToInterference;
    if (ci > t.T1) return 5;
    if (ci >= t.T2 && ci <= t.T1) return 4;
    if (ci >= t.T3 && ci <= t.T2) return 3;
    if (ci >= t.T4 && ci <= t.T3) return 2;
    return 1;
}

std::int32_t FmInterferenceRatio(std::int32_t offsetKhz, bool wantedStereo) {
    for (const auto& row : FmInterferenceProtectionTable) {
        if (offsetKhz <= row.upTo) return wantedStereo ? row.stereo : row.mono;
    }
    const auto& last = FmInterferenceProtectionTable.back();
    return wantedStereo ? last.stereo : last.mono;
}

std::int32_t InterferenceProtectionRatio(std::string_view service, const StationRecord& wanted,
                                         const StationRecord& other, int wantedAzimuth,
                                         int otherAzimuth, const RxDiscriminationTable& rx) {
    std::int32_t ratio = kNoProtectionRatio;
    if (service == "RADIO") {
        ratio = FmInterferenceRatio(FrequencyOffsetKhz(wanted.TxFreqMHz, other.TxFreqMHz),
                                    wanted.TxStereo);
    } else if (service == "TV") {
        if (wanted.TxChannel == other.TxChannel) {
            // The antenna table is read for co-channel pairs only, so an angle outside it cannot
            // throw for other pairs.
            ratio = TvOffsetProtectionRatio(wanted.TxOffsetClass, other.TxOffsetClass) -
                    rx(AngleBetween(wantedAzimuth, otherAzimuth), RxAntennaBand(other.TxFreqMHz));
        }
    } else if (service == "DAB VHF") {
        if (wanted.TxChannel == other.TxChannel) ratio = 18;
    }
    // This also applies to the no-ratio value, which then comes back as -1014 rather than -999.
    if (CrossedSinglePolarisations(wanted, other)) ratio -= kCrossPolarDiscrimination;
    return ratio;
}

float CofdmRequiredRatio(std::string_view service, const StationRecord& bestServer,
                         const StationRecord& other, int bestServerAzimuth, int otherAzimuth,
                         const CofdmParameterSet& cofdm, const RxDiscriminationTable& rx) {
    // Returning before any discrimination keeps this value exactly -999.
    if (bestServer.TxChannel != other.TxChannel) return static_cast<float>(kNoProtectionRatio);
    std::int32_t discrimination = 0;
    if (cofdm.CofdmRxToBestServer == 1 && service.starts_with("DVBT")) {
        discrimination = rx(AngleBetween(bestServerAzimuth, otherAzimuth), RxAntennaBand(other.TxFreqMHz));
    }
    if (CrossedSinglePolarisations(bestServer, other)) discrimination += kCrossPolarDiscrimination;
    // Receiving antenna and polarisation together never count for more than this.
    if (discrimination > kCrossPolarDiscrimination) discrimination = kCrossPolarDiscrimination;
    // With a C/N of 20, antenna 12 plus polarisation 15 makes 27, cut to 15, so 5 is required.
    return cofdm.CofdmCN - static_cast<float>(discrimination);
}

}  // namespace nebw
