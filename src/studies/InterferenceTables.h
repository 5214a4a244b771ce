#pragma once
// Protection ratios of the FM quality, FM isofrequency, FM interference and COFDM network quality
// studies: the constant tables and the per-pair ratios, as functions of the two stations' fields
// only, so that a study can evaluate its pairs in any order and on any thread.

#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace nebw {

// Frequency offset between two stations in whole kHz: |1000 x (a - b)| rounded to the nearest
// whole number, an exact half going to the even neighbour. Held in 32 bits so that frequencies far
// outside the FM band still give a large offset (and thus the last row of a table) instead of
// overflowing; offsets beyond the 32-bit range saturate.
std::int32_t FrequencyOffsetKhz(double freqMHzA, double freqMHzB);

// Receiving-antenna band of a frequency in MHz: 1 below 87, 2 above 120 and below 300, 3 above
// 460, and 0 (no discrimination) everywhere else, that is from 87 to 120 and from 300 to 460 MHz.
// The band never depends on an earlier evaluation.
int RxAntennaBand(double freqMHz);

// ---- FM quality (pair classes 5 "Excellent" .. 1 "Bad") ----

// Four C/I thresholds in dB, T1 >= T2 >= T3 >= T4.
struct FmProtectionThresholds {
    std::int16_t T1;
    std::int16_t T2;
    std::int16_t T3;
    std::int16_t T4;
    bool operator==(const FmProtectionThresholds&) const = default;
};

// One row of a threshold table: the row holds the closed range from the previous row's upper edge
// up to its own. Rows are tested from the top, so a value on an edge belongs to the earlier row;
// the last row takes everything beyond.
template <class Key>
struct FmThresholdRow {
    Key upTo;
    FmProtectionThresholds stereo;  // the wanted emission is stereo
    FmProtectionThresholds mono;
};

// Thresholds by frequency offset in whole kHz.
inline constexpr std::array<FmThresholdRow<std::int32_t>, 9> FmProtectionRatioTable{{
    {25, {40, 30, 20, 13}, {31, 21, 11, 4}},
    {75, {45, 32, 22, 14}, {18, 5, -5, -13}},
    {125, {38, 23, 13, 3}, {18, 3, -7, -17}},
    {175, {22, 11, 1, -7}, {12, 1, -9, -17}},
    {225, {9, 0, -8, -14}, {8, -1, -9, -15}},
    {275, {-3, -11, -15, -18}, {-3, -11, -15, -18}},
    {325, {-13, -17, -19, -22}, {-13, -17, -19, -22}},
    {500, {-30, -30, -30, -30}, {-30, -30, -30, -30}},
    {std::numeric_limits<std::int32_t>::max(), {-99, -99, -99, -99}, {-99, -99, -99, -99}},
}};

// Thresholds by the difference of the arrival delays in µs, for stations sharing one frequency.
inline constexpr std::array<FmThresholdRow<float>, 5> FmIsofrequencyProtectionTable{{
    {5.0f, {20, 10, 2, 1}, {10, 4, 2, 1}},
    {15.0f, {18, 15, 12, 8}, {15, 8, 3, 1}},
    {50.0f, {33, 28, 20, 15}, {24, 18, 10, 6}},
    {200.0f, {38, 33, 28, 20}, {30, 24, 14, 10}},
    {std::numeric_limits<float>::infinity(), {40, 40, 33, 25}, {40, 33, 24, 16}},
}};

// The row of an offset (kHz, never negative) or of a delay difference (µs, never negative; a NaN
// difference takes the last row).
FmProtectionThresholds FmProtectionRatios(std::int32_t offsetKhz, bool wantedStereo);
FmProtectionThresholds FmIsofrequencyProtectionRatios(float delayDifferenceUs, bool wantedStereo);

// Class of a wanted station against one other station from C/I (dB, single precision): above T1
// 5; then, both ends included and tested in this order, T2..T1 4, T3..T2 3, T4..T3 2; below T4 1.
// C/I equal to T1 or T2 thus gives 4, equal to T3 3, equal to T4 2.
int FmPairClass(float carrierToInterference, const FmProtectionThresholds& t);

// ---- FM interference (protection ratio lack) ----

struct FmInterferenceRow {
    std::int32_t upTo;  // kHz; closed ranges, an edge belongs to the earlier row
    std::int16_t stereo;
    std::int16_t mono;
};

inline constexpr std::array<FmInterferenceRow, 10> FmInterferenceProtectionTable{{
    {25, 45, 36},
    {75, 51, 24},
    {125, 33, 13},
    {175, 17, 7},
    {225, 7, 6},
    {275, 2, 2},
    {325, -7, -7},
    {375, -15, -15},
    {425, -19, -19},
    {std::numeric_limits<std::int32_t>::max(), -50, -50},
}};

// Ratio in dB of an FM sound pair by offset in whole kHz; the stereo column when the wanted
// emission is stereo.
std::int32_t FmInterferenceRatio(std::int32_t offsetKhz, bool wantedStereo);

// Analogue TV co-channel ratio in dB by the offset classes (0 none, 1 non-precision, 2 precision)
// of the wanted and the other station, before receiving antenna and polarisation.
constexpr std::int32_t TvOffsetProtectionRatio(int wantedOffsetClass, int otherOffsetClass) {
    if (otherOffsetClass == 1 && wantedOffsetClass > 0) return 40;
    if (otherOffsetClass == 2 && wantedOffsetClass == 1) return 40;
    if (otherOffsetClass == 2 && wantedOffsetClass == 2) return 27;
    return 52;
}

// The same ratios as a matrix: [wanted offset class][other offset class].
inline constexpr std::array<std::array<std::int32_t, 3>, 3> TvOffsetProtectionMatrix{{
    {TvOffsetProtectionRatio(0, 0), TvOffsetProtectionRatio(0, 1), TvOffsetProtectionRatio(0, 2)},
    {TvOffsetProtectionRatio(1, 0), TvOffsetProtectionRatio(1, 1), TvOffsetProtectionRatio(1, 2)},
    {TvOffsetProtectionRatio(2, 0), TvOffsetProtectionRatio(2, 1), TvOffsetProtectionRatio(2, 2)},
}};

// Ratio returned for a pair that never matters: another channel, or a service without ratios.
inline constexpr std::int32_t kNoProtectionRatio = -999;
// What crossed single polarisations (vertical against horizontal) are worth, dB.
inline constexpr std::int32_t kCrossPolarDiscrimination = 15;

// Protection ratio in dB of the wanted station against the other one, by the project's service:
//   "RADIO"   the FM interference table by frequency offset and the wanted station's stereo flag;
//   "TV"      on the same channel text the offset-class ratio less the receiving-antenna
//             discrimination (band from the other station's frequency, angle = wanted azimuth -
//             other azimuth, plus 360 when negative); on another channel text -999;
//   "DAB VHF" 18 on the same channel text, -999 on another;
//   any other service -999.
// Then, whatever the service, crossed single polarisations lower the ratio by 15 dB.
// Azimuths are the whole-degree directions (0..360) from the point back to each station; an angle
// outside the discrimination table throws std::out_of_range.
std::int32_t InterferenceProtectionRatio(std::string_view service, const StationRecord& wanted,
                                         const StationRecord& other, int wantedAzimuth,
                                         int otherAzimuth, const RxDiscriminationTable& rx);

// ---- COFDM network quality ----

// Required ratio in dB of a station against the best server: -999 on another channel text;
// otherwise the required C/N less a discrimination D, where D is the receiving-antenna
// discrimination (DVB-T services with the antenna pointing to the best server only; band from the
// other station's frequency, angle = best azimuth - other azimuth, plus 360 when negative), plus
// 15 dB for crossed single polarisations, never more than 15 dB in all.
float CofdmRequiredRatio(std::string_view service, const StationRecord& bestServer,
                         const StationRecord& other, int bestServerAzimuth, int otherAzimuth,
                         const CofdmParameterSet& cofdm, const RxDiscriminationTable& rx);

}  // namespace nebw
