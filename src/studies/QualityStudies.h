#pragma once
// The interference and quality studies of a network: FM quality (five classes by C/I against
// protection-ratio thresholds chosen by frequency offset), FM isofrequency quality (the thresholds
// chosen by the difference of arrival delays), FM interference (the lack of protection ratio in
// eight bands) and COFDM network quality (the single-frequency network judged against C/N and the
// guard interval). Each classifies a fine point from that point's values alone, so the points of a
// map are worked out on all cores.

#include "startup/OptionFiles.h"
#include "studies/InterferenceTables.h"
#include "studies/StudyFrame.h"
#include "studies/StudySettings.h"

#include <array>
#include <cstdint>
#include <string>

namespace nebw {

class RxDiscriminationTable;
struct StationSlots;

// What a point's classification reads, per slot 0..19: the field (dBµV/m, -1 beyond the slot's
// radius) and arrival delay (µs) at the point, and at the block's first corner whether a current
// field is held and the direction back to the station (whole degrees).
struct StudyPointValues {
    std::array<float, kStudySlots> field{};
    std::array<float, kStudySlots> delay{};
    std::array<bool, kStudySlots> cornerDone{};
    std::array<int, kStudySlots> azimuth{};
};

// What stays the same over a run. A slot takes part when its "Study" box is ticked; with its
// "Interferent" box ticked too it is an interferer, otherwise it is wanted, and the wanted slots
// are also rated against each other as one network, unless "Field Strength" is selected.
struct PairStudySetup {
    std::string PrjService = "RADIO";
    const StationSlots* stations = nullptr;
    int TxLast = 0;
    std::array<bool, kStudySlots> txEnable{};
    std::array<bool, kStudySlots> txInterf{};
    bool stCover = false;
    float minField = 0;                   // the weakest field that serves, dBµV/m
    float sameNetworkAllowance = 0;       // dB granted against a transmitter of the same network
    CofdmParameterSet cofdm;
    const RxDiscriminationTable* rx = nullptr;  // none: no receiving-antenna discrimination
};

// A setup from the run's options (level-scale entries 4 and 33) and the study settings.
PairStudySetup PairStudySetupOf(const StudyRun& run);

inline constexpr std::int16_t kNoQualityClass = 99;
inline constexpr std::int16_t kNoProtectionLack = 1000;     // not wanted here, or no value
inline constexpr std::int16_t kNothingToCompare = -1000;    // wanted, but no pair mattered

struct FmQualityPoint {
    bool served = false;                 // some wanted slot reaches the point
    std::int16_t best = 0;               // 5 "Excellent" .. 1 "Bad"; 0 no class
    std::array<std::int16_t, kStudySlots> slotClass{};  // 99 for a slot without a class
};

struct FmInterferencePoint {
    std::int16_t value = kNoProtectionLack;  // lack of protection ratio, dB, of the best wanted slot
    std::array<std::int16_t, kStudySlots> wantedLevel{};  // worst pair per wanted slot, rounded
};

struct CofdmPoint {
    int legendSlot = 9;      // 1 "S/I OK", 2 "S/I Fault - GI OK", 3 "S/I Fault - GI Fault", 9 not served
    std::int16_t cellClass = 3;  // what the population count reads: 0, 1, 2, or 3 not served
};

// The per-pair figures of a run worked out once: roles, protection-ratio thresholds by offset, the
// fixed parts of the protection and required ratios. Classifies points of a block; safe to use
// from several threads at once.
class PairStudy {
public:
    explicit PairStudy(const PairStudySetup& setup);

    FmQualityPoint FmQuality(const StudyPointValues& v) const;
    FmQualityPoint FmIsofrequency(const StudyPointValues& v) const;
    FmInterferencePoint FmInterference(const StudyPointValues& v) const;
    CofdmPoint CofdmQuality(const StudyPointValues& v) const;

    // The ratios as the classifications use them, equal to InterferenceProtectionRatio and
    // CofdmRequiredRatio of the two stations.
    std::int32_t ProtectionRatio(int w, int j, const StudyPointValues& v) const;
    float RequiredRatio(int b, int i, const StudyPointValues& v) const;

private:
    FmQualityPoint Quality(const StudyPointValues& v, bool byDelay) const;

    struct Pair {
        std::int32_t fixedRatio = kNoProtectionRatio;  // protection ratio before the antenna
        std::int8_t ratioBand = -1;                     // receiving-antenna band, -1 none
        bool sameChannel = false;
        std::int8_t requiredBand = -1;
        std::int8_t crossed = 0;                        // dB for crossed single polarisations
        FmProtectionThresholds byOffset{};
    };
    const Pair& At(int a, int b) const { return pairs_[static_cast<std::size_t>(a * kStudySlots + b)]; }

    PairStudySetup setup_;
    int last_ = 0;
    std::array<bool, kStudySlots> wanted_{};
    std::array<bool, kStudySlots> interferer_{};
    std::array<bool, kStudySlots> stereo_{};
    // Per wanted slot, the slots it is rated against.
    std::array<std::array<std::int8_t, kStudySlots>, kStudySlots> rated_{};
    std::array<int, kStudySlots> ratedCount_{};
    std::array<Pair, kStudySlots * kStudySlots> pairs_{};
};

// Band 1..8 of a protection-ratio lack (thresholds of level-scale entries 17..23; a value on a
// shared edge falls in the lower band), 9 for no value or one that meets no band.
int FmInterferenceClass(int value, const LevelScaleTable& levels);

// The studies, in the frame of Study_Coverage. Each returns true when the walk completed: the map
// then shows FM interference (MapContentKind 4), COFDM quality (5) or FM quality (6).
bool Study_FM_Quality(StudyRun& run);
bool interfe_isof(StudyRun& run);
bool Study_FM_Interfernce(StudyRun& run);
bool Study_COFDM_Quality(StudyRun& run);

// The legends of these studies (the protection-ratio lack, FM and COFDM quality); the quality one
// for any other kind.
StudyLegend PairStudyLegend(LegendKind kind, const LevelScaleTable& levels);

// An area study: true when its walk completed.
using AreaStudy = bool (*)(StudyRun&);
// The study routine of a choice; null for StudyToRun::None. The one place a choice becomes a
// study: the study settings' Run Study, the refresh, the grid export and the flows all come here.
AreaStudy AreaStudyOf(StudyToRun study);

}  // namespace nebw
