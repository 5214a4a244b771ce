/*
 * Turns the fields and delays held for each station slot into a coloured map, by one of four
 * studies that share a single runner. RunPairStudy sets up the legend, builds one constant
 * PairStudy from the run, then walks the map in blocks. For each block a compute step reads the
 * slot grids, asks PairStudy for a verdict and stores an Outcome per fine point; an apply step
 * later paints and stores those outcomes. Pair figures that do not depend on the point are
 * prepared in the constructor, before the walk starts. The map gets its content kind only after a
 * complete walk.
 */
#include "studies/QualityStudies.h"

#include "core/Numeric.h"
#include "startup/NewProject.h"
#include "stations/StationSlots.h"
#include "studies/StudyFrameWalk.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace nebw {

namespace {

using study_frame::EndSteps;
using study_frame::Frame;
using study_frame::RunningGuard;
using study_frame::ShowRunning;
using study_frame::StartSteps;
using study_frame::TakeDateAndTime;

constexpr std::int32_t kWhite = 0xFFFFFF;
// Compared by exact equality, which works because -1 has an exact float form.
constexpr float kNotComputed = -1.0f;

// LevelScaleTable entries these studies read.
constexpr int kMinServedEntry = 4;
constexpr int kSeaColourEntry = 5;
constexpr int kFirstLackEntry = 17;      // thresholds 17..23, colours 17..24
constexpr int kLackBands = 8;
constexpr int kFirstQualityEntry = 26;   // colours of the quality classes
constexpr int kSameNetworkEntry = 33;

constexpr int kQualityWhiteSlot = 6;
constexpr int kNotServedSlot = 9;
constexpr std::int32_t kNoCode = -128;   // sea and points without a class; stored as 128

constexpr MapContentKind kFmQualityKind = MapContentKind::FmQuality;
constexpr MapContentKind kFmInterferenceKind = MapContentKind::Interference;
constexpr MapContentKind kCofdmKind = MapContentKind::CofdmQuality;

const char* const kLackUnit = " dB";

// The angle is directed, not the smaller of the two: 10 from 350 gives 20, but 350 from 10 gives
// 340. One wrap is enough as long as both azimuths lie within one turn.
int AngleBetween(int fromAzimuth, int toAzimuth) {
    int angle = fromAzimuth - toAzimuth;
    if (angle < 0) angle += 360;
    return angle;
}

// A code of 2 on either side rules the pair out, so two stations count as crossed when their codes
// differ and neither is 2. The test gives the same answer with a and b swapped.
bool CrossedSinglePolarisations(const StationRecord& a, const StationRecord& b) {
    return a.TxPolarization != 2 && b.TxPolarization != 2 && a.TxPolarization != b.TxPolarization;
}

// The value is clamped before the cast because converting an out-of-range double to a 16-bit
// integer is undefined in C++: 40000 becomes 32767. NaN needs its own test, since it passes
// through clamp unchanged.
std::int16_t RoundToInt16(float value) {
    const double whole = RoundHalfEven(static_cast<double>(value));
    if (std::isnan(whole)) return 0;
    return static_cast<std::int16_t>(std::clamp(whole, double(std::numeric_limits<std::int16_t>::min()),
                                                double(std::numeric_limits<std::int16_t>::max())));
}

}  // namespace

// The setup keeps pointers to the run's stations and discrimination table, so the run must outlive
// it and any PairStudy made from it. Without COFDM parameters in the run, the defaults of the
// parameter set stay in place.
PairStudySetup PairStudySetupOf(const StudyRun& run) {
    PairStudySetup setup;
    setup.PrjService = run.PrjService;
    setup.stations = &run.stations;
    setup.TxLast = run.stations.TxLast;
    setup.txEnable = run.studies.columns.txEnable;
    setup.txInterf = run.studies.columns.txInterf;
    setup.stCover = run.studies.options.stCover.value;
    setup.minField = static_cast<float>(run.levels.LevelScaleValue(kMinServedEntry));
    setup.sameNetworkAllowance = static_cast<float>(run.levels.LevelScaleValue(kSameNetworkEntry));
    if (run.cofdm) setup.cofdm = *run.cofdm;
    setup.rx = run.RxDiscrimination;
    return setup;
}

// The last slot is clamped so that every later loop stays inside the fixed arrays, even with a
// negative or too large TxLast. A ticked slot gets exactly one role, wanted or interferer; an
// unticked slot gets neither and stays out of all comparisons.
PairStudy::PairStudy(const PairStudySetup& setup) : setup_(setup), last_(std::clamp(setup.TxLast, 0, kStudySlots - 1)) {
    const auto at = [](int k) { return static_cast<std::size_t>(k); };
    const StationSlots* stations = setup.stations;
    for (int k = 0; k <= last_; ++k) {
        wanted_[at(k)] = setup.txEnable[at(k)] && !setup.txInterf[at(k)];
        interferer_[at(k)] = setup.txEnable[at(k)] && setup.txInterf[at(k)];
        stereo_[at(k)] = stations && stations->Slot(k).TxStereo;
    }
    // Builds the list of rivals for each wanted slot, so the point loops need not test roles
    // again. Interferers are listed in either mode, other wanted slots only while stCover is off.
    // With slots 0 and 1 wanted and 2 an interferer, slot 0 is rated against 1 and 2, or against 2
    // alone when stCover is on.
    for (int w = 0; w <= last_; ++w) {
        if (!wanted_[at(w)]) continue;
        for (int k = 0; k <= last_; ++k) {
            if (k == w || !setup.txEnable[at(k)]) continue;
            if (setup.txInterf[at(k)] || !setup.stCover)
                rated_[at(w)][at(ratedCount_[at(w)]++)] = static_cast<std::int8_t>(k);
        }
    }
    // Roles and rival lists are complete by now, so without stations the object still classifies:
    // each pair keeps its default of different channels, no antenna band and no protection ratio.
    if (!stations) return;
    const std::string& service = setup.PrjService;
    const bool rxToBestServer = setup.cofdm.CofdmRxToBestServer == 1 && service.starts_with("DVBT") && setup.rx;
    for (int a = 0; a <= last_; ++a) {
        for (int b = 0; b <= last_; ++b) {
            const StationRecord& A = stations->Slot(a);
            const StationRecord& B = stations->Slot(b);
            // The table is directional: A is the station being protected and B the one disturbing
            // it. Stereo is taken from A and the antenna band from B, so the entry for (a, b) can
            // differ from (b, a), and callers must pass the wanted slot first.
            Pair& p = pairs_[at(a * kStudySlots + b)];
            p.sameChannel = A.TxChannel == B.TxChannel;
            p.crossed = CrossedSinglePolarisations(A, B) ? kCrossPolarDiscrimination : 0;
            const std::int32_t offset = FrequencyOffsetKhz(A.TxFreqMHz, B.TxFreqMHz);
            p.byOffset = FmProtectionRatios(offset, A.TxStereo);
            std::int32_t ratio = kNoProtectionRatio;
            // The service decides which pairs have a ratio at all. RADIO rates any offset, TV and
            // DAB VHF only stations on the same channel; everything else keeps kNoProtectionRatio.
            if (service == "RADIO") {
                ratio = FmInterferenceRatio(offset, A.TxStereo);
            } else if (service == "TV") {
                if (p.sameChannel) {
                    ratio = TvOffsetProtectionRatio(A.TxOffsetClass, B.TxOffsetClass);
                    if (setup.rx) p.ratioBand = static_cast<std::int8_t>(RxAntennaBand(B.TxFreqMHz));
                }
            } else if (service == "DAB VHF") {
                if (p.sameChannel) ratio = 18;
            }
            // The polarisation part does not vary over the map, so it is taken off here once; the
            // antenna part depends on directions at the point and is left to ProtectionRatio.
            p.fixedRatio = ratio - p.crossed;
            if (rxToBestServer) p.requiredBand = static_cast<std::int8_t>(RxAntennaBand(B.TxFreqMHz));
        }
    }
}

// Takes the antenna's discrimination off the prepared ratio, using the angle between the
// directions to the two stations. A band is set only when the setup has a table, so the band test
// also protects the dereference of rx.
std::int32_t PairStudy::ProtectionRatio(int w, int j, const StudyPointValues& v) const {
    const Pair& p = At(w, j);
    std::int32_t ratio = p.fixedRatio;
    if (p.ratioBand >= 0)
        ratio -= (*setup_.rx)(AngleBetween(v.azimuth[static_cast<std::size_t>(w)], v.azimuth[static_cast<std::size_t>(j)]),
                              p.ratioBand);
    return ratio;
}

// The margin, in dB, by which slot b must exceed slot i. On a shared channel it is C/N less the
// discrimination: a C/N of 20 with 6 dB from the antenna and no crossing leaves 14, provided the
// cap is not reached.
float PairStudy::RequiredRatio(int b, int i, const StudyPointValues& v) const {
    const Pair& p = At(b, i);
    if (!p.sameChannel) return static_cast<float>(kNoProtectionRatio);
    std::int32_t discrimination = 0;
    if (p.requiredBand >= 0)
        discrimination = (*setup_.rx)(
            AngleBetween(v.azimuth[static_cast<std::size_t>(b)], v.azimuth[static_cast<std::size_t>(i)]), p.requiredBand);
    discrimination += p.crossed;
    // Receiving antenna and polarisation together never count for more than this.
    if (discrimination > kCrossPolarDiscrimination) discrimination = kCrossPolarDiscrimination;
    return setup_.cofdm.CofdmCN - static_cast<float>(discrimination);
}

FmQualityPoint PairStudy::FmQuality(const StudyPointValues& v) const { return Quality(v, false); }
FmQualityPoint PairStudy::FmIsofrequency(const StudyPointValues& v) const { return Quality(v, true); }

// Takes the worst pair for each wanted slot, then the best slot for the point. If slot 0 has pairs
// of class 4 and 2 and slot 1 has one of class 3, they get 2 and 3 and the point gets 3. A slot
// that is too weak, or has no rival to be rated against, keeps 99 and does not compete.
FmQualityPoint PairStudy::Quality(const StudyPointValues& v, bool byDelay) const {
    FmQualityPoint point;
    point.slotClass.fill(kNoQualityClass);
    for (int w = 0; w <= last_; ++w) {
        const auto W = static_cast<std::size_t>(w);
        if (!wanted_[W]) continue;
        const float Ew = v.field[W];
        // Set ahead of the threshold test, so a field that is present but below minField still
        // marks the point as served, although it yields no class.
        if (Ew != kNotComputed) point.served = true;
        if (!(Ew >= setup_.minField)) continue;
        std::int16_t cls = kNoQualityClass;
        for (int n = 0; n < ratedCount_[W]; ++n) {
            const auto K = static_cast<std::size_t>(rated_[W][static_cast<std::size_t>(n)]);
            // A rival without a current field at the block's corner leaves the pair at the top
            // class, so it cannot pull the slot down, yet the slot still gets a class.
            int pair = 5;
            if (v.cornerDone[K]) {
                const FmProtectionThresholds t =
                    byDelay ? FmIsofrequencyProtectionRatios(std::fabs(v.delay[W] - v.delay[K]), stereo_[W])
                            : At(w, static_cast<int>(K)).byOffset;
                // C/I is a plain difference because both fields are in dB. With 60 wanted, 50 from
                // a rival of the same network and an allowance of 3, the pair is judged at 13; an
                // outside interferer would be judged at 10.
                float ci = Ew - v.field[K];
                if (!interferer_[K]) ci += setup_.sameNetworkAllowance;
                pair = FmPairClass(ci, t);
            }
            cls = std::min<std::int16_t>(cls, static_cast<std::int16_t>(pair));
        }
        point.slotClass[W] = cls;
    }
    // The 99 marker has to be skipped explicitly: it is larger than any real class and would
    // otherwise win this maximum.
    for (int w = 0; w <= last_; ++w) {
        const std::int16_t cls = point.slotClass[static_cast<std::size_t>(w)];
        if (wanted_[static_cast<std::size_t>(w)] && cls != kNoQualityClass && cls > point.best) point.best = cls;
    }
    return point;
}

// Here a larger number is worse, so the directions are reversed from Quality: the maximum over a
// slot's rivals, then the minimum over the wanted slots. Slots with lacks of 12 and 5 give the
// point 5.
FmInterferencePoint PairStudy::FmInterference(const StudyPointValues& v) const {
    FmInterferencePoint point;
    point.wantedLevel.fill(kNoProtectionLack);
    for (int w = 0; w <= last_; ++w) {
        const auto W = static_cast<std::size_t>(w);
        if (!wanted_[W] || !(v.field[W] > setup_.minField)) continue;
        float worst = kNothingToCompare;
        for (int n = 0; n < ratedCount_[W]; ++n) {
            const int j = rated_[W][static_cast<std::size_t>(n)];
            const auto J = static_cast<std::size_t>(j);
            // The lack is how far the real margin falls short of the ratio: a ratio of 37 with 60
            // wanted and 50 disturbing gives 37 - 10 = 27. A negative result means protection to
            // spare.
            float lack = static_cast<float>(ProtectionRatio(w, j, v)) + (v.field[J] - v.field[W]);
            // Replaces whatever the stale field gave, and must come before the allowance: with 3
            // dB granted, a rival of the same network then counts as -4 and an outside interferer
            // as -1.
            if (!v.cornerDone[J]) lack = -1;
            if (!interferer_[J]) lack -= setup_.sameNetworkAllowance;
            if (lack > worst) worst = lack;
        }
        point.wantedLevel[W] = RoundToInt16(worst);
    }
    // A slot at kNothingToCompare is left out, since -1000 would win the minimum. If no slot has a
    // usable level, the point keeps kNoProtectionLack.
    for (int w = 0; w <= last_; ++w) {
        const std::int16_t level = point.wantedLevel[static_cast<std::size_t>(w)];
        if (wanted_[static_cast<std::size_t>(w)] && level != kNothingToCompare && level < point.value)
            point.value = level;
    }
    return point;
}

// Judges the point in stages, each of which may settle it: no server, an interferer too strong, a
// server outside its own guard window, and last the echoes from the other wanted slots. Both
// returned figures grow with the severity of the fault.
CofdmPoint PairStudy::CofdmQuality(const StudyPointValues& v) const {
    const auto E = [&](int k) { return v.field[static_cast<std::size_t>(k)]; };
    const auto T = [&](int k) { return v.delay[static_cast<std::size_t>(k)]; };
    constexpr CofdmPoint kFault{3, 2};

    // Best server: the strongest wanted signal above the threshold; on equal fields the later slot.
    int b = -1;
    for (int k = 0; k <= last_; ++k)
        if (wanted_[static_cast<std::size_t>(k)] && E(k) > setup_.minField && (b < 0 || E(k) >= E(b))) b = k;
    if (b < 0) return {kNotServedSlot, 3};

    // Of the interferers only the strongest counts, and only by level.
    int x = -1;
    for (int k = 0; k <= last_; ++k)
        if (interferer_[static_cast<std::size_t>(k)] && (x < 0 || E(k) >= E(x))) x = k;
    // Guard time cannot help against an outside interferer, so a margin that is too small is a
    // full fault at once, whatever its delay. With 20 dB required, 60 against 45 leaves 15 and
    // fails.
    if (x >= 0 && E(x) != 0 && E(b) - E(x) < RequiredRatio(b, x, v)) return kFault;

    // The guard interval opens at the earliest significant wanted arrival.
    int r = b;
    float t = T(b);
    for (int i = 0; i <= last_; ++i) {
        if (!wanted_[static_cast<std::size_t>(i)]) continue;
        if (E(b) - E(i) < RequiredRatio(b, i, v) && T(i) < t) {
            r = i;
            t = T(i);
        }
    }
    const float windowEnd = static_cast<float>(setup_.cofdm.CofdmGiTime) + T(r);
    if (windowEnd < T(b)) return kFault;

    // Keeps the worst verdict over the other wanted slots. One that is weak enough, or has no
    // current field, gives 0 whatever its delay. Otherwise the delay decides: with the window
    // ending at 53, an arrival at 50 gives 1, while one at exactly 53 is outside and gives 2.
    std::int16_t q = 0;
    for (int i = 0; i <= last_; ++i) {
        if (!wanted_[static_cast<std::size_t>(i)] || i == b) continue;
        const bool ok = E(b) - E(i) > RequiredRatio(b, i, v) || !v.cornerDone[static_cast<std::size_t>(i)];
        const bool inside = windowEnd > T(i);
        const std::int16_t qi = ok ? 0 : (inside ? 1 : 2);
        if (qi > q) q = qi;
    }
    return {q + 1, q};
}

// Thresholds are cut to whole numbers before comparing, as the value is whole too. A value equal
// to entry 17 is in band 2, because the first test is strict. The bands are tried upwards and rely
// on ascending thresholds; in a table out of order a value can meet none and gets 9.
int FmInterferenceClass(int value, const LevelScaleTable& levels) {
    if (value == kNoProtectionLack) return kNotServedSlot;
    const auto T = [&](int k) { return static_cast<int>(levels.LevelScaleValue(k)); };
    if (value < T(kFirstLackEntry)) return 1;
    for (int n = 1; n <= 6; ++n)
        if (T(16 + n) <= value && value <= T(17 + n)) return n + 1;
    if (value > T(kFirstLackEntry + 6)) return kLackBands;
    return kNotServedSlot;
}

namespace {

// Chooses the verdict, the legend, the colours and the final content kind. The two FM quality
// kinds share everything except how thresholds are chosen and whether points are passed on with an
// export code.
enum class PairKind { FmQuality, FmIsofrequency, FmInterference, Cofdm };

// Captions run from class 5 down, so entry i describes class 5 - i. PairPointOutcome uses the same
// reversed order for its colours, and the two must be changed together.
StudyLegend QualityLegend(const LevelScaleTable& levels) {
    StudyLegend legend;
    legend.title = "Quality";
    const char* const captions[] = {"5. Excellent", "4. Good", "3. Fair", "2. Poor", "1. Bad"};
    for (std::size_t i = 0; i < 5; ++i) {
        legend.captions[i] = captions[i];
        legend.visible[i] = true;
        legend.colours[i] = levels.LevelScaleColour(kFirstQualityEntry + static_cast<int>(i));
    }
    legend.populationCaptionVisible = true;
    return legend;
}

// Seven thresholds make eight bands: one open end below, six ranges between neighbours and one
// open end above. Entry n describes band n + 1 of FmInterferenceClass.
StudyLegend LackLegend(const LevelScaleTable& levels) {
    StudyLegend legend;
    legend.title = "Quality - Prot.Ratio Lack";
    const auto T = [&](int k) { return LegendNumberText(levels.LevelScaleValue(k)); };
    legend.captions[0] = "<" + T(17) + kLackUnit;
    for (int n = 1; n <= 6; ++n) legend.captions[static_cast<std::size_t>(n)] = T(16 + n) + " to" + T(17 + n) + kLackUnit;
    legend.captions[7] = ">" + T(23) + kLackUnit;
    for (std::size_t n = 0; n < kLackBands; ++n) {
        legend.visible[n] = true;
        legend.colours[n] = levels.LevelScaleColour(kFirstLackEntry + static_cast<int>(n));
    }
    legend.populationCaptionVisible = true;
    return legend;
}

StudyLegend CofdmLegend(const LevelScaleTable& levels) {
    StudyLegend legend;
    legend.title = "Quality";
    const char* const captions[] = {"S/I OK", "S/I Fault - GI OK", "S/I Fault - GI Fault"};
    for (std::size_t n = 0; n < 3; ++n) {
        legend.captions[n] = captions[n];
        legend.visible[n] = true;
        legend.colours[n] = levels.LevelScaleColour(kFirstQualityEntry + static_cast<int>(n));
    }
    legend.populationCaptionVisible = true;
    return legend;
}

// Slot numbers here are the ones PairPointOutcome looks up: 0 for sea, then the classes from 1,
// then white at 6 for FM quality or 9 for the other kinds. Slots a kind does not use are left as
// they were.
void FillLegendColours(PairKind kind, std::array<std::int32_t, kLegendColours>& colour, const LevelScaleTable& levels) {
    colour[0] = levels.LevelScaleColour(kSeaColourEntry);
    switch (kind) {
    case PairKind::FmQuality:
    case PairKind::FmIsofrequency:
        for (int n = 1; n <= 5; ++n) colour[static_cast<std::size_t>(n)] = levels.LevelScaleColour(kFirstQualityEntry + n - 1);
        colour[kQualityWhiteSlot] = kWhite;
        break;
    case PairKind::FmInterference:
        for (int n = 1; n <= kLackBands; ++n) colour[static_cast<std::size_t>(n)] = levels.LevelScaleColour(16 + n);
        colour[kNotServedSlot] = kWhite;
        break;
    case PairKind::Cofdm:
        for (int n = 0; n < 3; ++n) colour[static_cast<std::size_t>(n + 1)] = levels.LevelScaleColour(kFirstQualityEntry + n);
        colour[kNotServedSlot] = kWhite;
        break;
    }
}

// What a fine point shows and stores, worked out ahead of painting.
struct Outcome {
    std::int32_t colour = 0;
    // Goes to PointSteps with the colour; the isofrequency study paints without it.
    std::int32_t code = kNoCode;
    // Worked out for each fine point, but RunPairStudy stores just that of a block's first point.
    std::int16_t cellClass = 0;
    bool served = true;
};

// The study's start: the legend and its colours; for the FM interference every slot's classes
// reset first.
void StartPairStudy(StudyRun& run, PairKind kind) {
    StudyState& studies = run.studies;
    const LevelScaleTable& levels = run.levels;
    const int N = run.map.MapGridSize;
    // The reset is needed because the walk writes classes only at computed points and for slots up
    // to the last one; the rest would keep values from an earlier run. Both ends are included, so
    // a grid size of 100 means 201 by 201 points per slot.
    if (kind == PairKind::FmInterference) {
        for (int k = 0; k < kStudySlots; ++k)
            for (int c = 0; c <= 2 * N; ++c)
                for (int r = 0; r <= 2 * N; ++r) studies.TxClassGrid.At(k, c, r) = kNoProtectionLack;
        studies.legend.Set(LegendKind::ProtectionLack, levels);
        run.outcome.legendSet = true;
        FillLegendColours(kind, studies.LegendColour, levels);
        run.ui.Yield();
        run.MapContentKind = MapContentKind::Nothing;
    } else {
        StartSteps(run, kind == PairKind::Cofdm ? LegendKind::CofdmQuality : LegendKind::Quality);
        FillLegendColours(kind, studies.LegendColour, levels);
    }
    ShowRunning(run);
}

// What a computed fine point (c, r) of block (P2, P3) shows, from the values `v` of its stations;
// the FM studies also note each slot's class (the quality at the block's own position, the block's
// last point staying; the interference at the point).
Outcome PairPointOutcome(StudyRun& run, PairKind kind, const PairStudy& pairs, const StudyPointValues& v, int last,
                         int P2, int P3, int c, int r) {
    StudyState& studies = run.studies;
    const auto colourOf = [&](int slot) { return studies.LegendColour.at(static_cast<std::size_t>(slot)); };
    Outcome o;
    switch (kind) {
    case PairKind::FmQuality:
    case PairKind::FmIsofrequency: {
        const FmQualityPoint p = kind == PairKind::FmQuality ? pairs.FmQuality(v) : pairs.FmIsofrequency(v);
        // The class grid is indexed column first, then row, at block positions, while the corner
        // grids take (P2, P3). Different blocks write different cells, so parallel blocks do not
        // collide here.
        for (int w = 0; w <= last; ++w) studies.TxClassGrid.At(w, P3, P2) = p.slotClass[static_cast<std::size_t>(w)];
        // Reverses the class into a colour slot: 5 gives slot 1, 1 gives slot 5, and 0, no class,
        // gives the white slot 6.
        o.colour = colourOf(kQualityWhiteSlot - p.best);
        o.code = p.best != 0 ? p.best : kNoCode;
        o.cellClass = p.best;
        o.served = p.served;
        break;
    }
    case PairKind::FmInterference: {
        const FmInterferencePoint p = pairs.FmInterference(v);
        for (int w = 0; w <= last; ++w) studies.TxClassGrid.At(w, c, r) = p.wantedLevel[static_cast<std::size_t>(w)];
        o.colour = colourOf(FmInterferenceClass(p.value, run.levels));
        // A point without a value gets the no-code mark here, while its cell class below stays at
        // 1000.
        o.code = p.value != kNoProtectionLack ? p.value : kNoCode;
        o.cellClass = p.value;
        o.served = true;
        break;
    }
    case PairKind::Cofdm: {
        const CofdmPoint p = pairs.CofdmQuality(v);
        o.colour = colourOf(p.legendSlot);
        o.code = p.legendSlot == kNotServedSlot ? kNoCode : p.legendSlot;
        o.cellClass = p.cellClass;
        o.served = true;
        break;
    }
    }
    return o;
}

// The study's end: the date, the map's content and (COFDM) the corner line when complete; the
// end steps.
void FinishPairStudy(StudyRun& run, PairKind kind, Frame& frame, bool complete) {
    // A walk that was broken off skips this block, so the map is not labelled as a finished study;
    // the end steps below run in both cases.
    if (complete) {
        TakeDateAndTime(run);
        switch (kind) {
        case PairKind::FmQuality:
        case PairKind::FmIsofrequency: run.MapContentKind = kFmQualityKind; break;
        case PairKind::FmInterference: run.MapContentKind = kFmInterferenceKind; break;
        case PairKind::Cofdm:
            run.MapContentKind = kCofdmKind;
            frame.CornerLine();
            run.ui.Yield();
            break;
        }
    }
    // The FM quality studies take their progress down before the overlay refresh.
    EndSteps(run, true, kind == PairKind::FmQuality || kind == PairKind::FmIsofrequency);
}

// A call made while a study is running returns false before anything is changed. The guard is
// dismissed only after the end steps, so it is still active if something throws on the way.
bool RunPairStudy(StudyRun& run, PairKind kind) {
    StudyState& studies = run.studies;
    if (studies.StudyRunning) return false;
    RunningGuard guard(run);
    StartPairStudy(run, kind);

    Frame frame(run, false);
    // Built once and shared read-only by all compute calls. It refers to the run's stations, which
    // must stay in place until the walk is over.
    const PairStudy pairs(PairStudySetupOf(run));
    const int s = frame.Step();
    const int last = std::clamp<int>(run.stations.TxLast, 0, kStudySlots - 1);
    study_frame::FinePointOutcomes<Outcome> outcomes;

    // Precomputed once, as it is the same for every point that is not computed. The cell class
    // matches what each study gives a computed point with no result: 1000, 3 or 0.
    Outcome sea;
    sea.colour = studies.LegendColour[0];
    sea.cellClass = kind == PairKind::FmInterference ? kNoProtectionLack : kind == PairKind::Cofdm ? 3 : 0;

    // Values live in a local object, so calls on different threads share none. The corner figures
    // are read once and hold for the whole block; field and delay are read anew for each fine
    // point. P2 runs along rows and P3 along columns: with a step of 2, block (10, 6) covers
    // columns 12 to 15 and rows 20 to 23.
    const auto compute = [&](int P2, int P3, bool computed) {
        StudyPointValues v;
        for (const int k : frame.EnabledSlots()) {
            const auto K = static_cast<std::size_t>(k);
            v.cornerDone[K] = studies.TxCornerGrids.TxCornerDone.At(k, P2, P3) != 0;
            v.azimuth[K] = static_cast<int>(studies.TxCornerGrids.TxCornerAzimuth.At(k, P2, P3));
        }
        for (int j = 0; j < 2 * s; ++j)
            for (int i = 0; i < 2 * s; ++i) {
                const int c = 2 * P3 + i;
                const int r = 2 * P2 + j;
                if (!computed) {
                    outcomes.At(c, r) = sea;
                    continue;
                }
                for (const int k : frame.EnabledSlots()) {
                    v.field[static_cast<std::size_t>(k)] = studies.TxFieldGrid.At(k, c, r);
                    v.delay[static_cast<std::size_t>(k)] = studies.TxDelayGrid.At(k, c, r);
                }
                outcomes.At(c, r) = PairPointOutcome(run, kind, pairs, v, last, P2, P3, c, r);
            }
    };
    // Takes the verdicts ready-made from outcomes, so compute must have filled the block first.
    // One cell class stands for the whole block, that of its first point.
    const auto apply = [&](int P2, int P3, bool) {
        frame.ForBlockPoints(P2, P3, [&](int c, int r, int i, int j) {
            const Outcome& o = outcomes.At(c, r);
            if (i == 0 && j == 0) studies.CellClassGrid.At(P2, P3) = o.cellClass;
            if (kind == PairKind::FmIsofrequency)
                frame.PointStepsWithoutExport(c, r, o.served, o.colour);
            else
                frame.PointSteps(c, r, c, r, o.served, o.colour, o.code);
        });
    };
    // The walk is skipped when the precomputation fails, and the run then ends as incomplete
    // through the same finishing steps.
    const bool complete = frame.Precompute() && frame.WalkParallel(compute, apply);
    FinishPairStudy(run, kind, frame, complete);
    guard.Dismiss();
    run.outcome.complete = complete;
    return complete;
}

}  // namespace

bool Study_FM_Quality(StudyRun& run) { return RunPairStudy(run, PairKind::FmQuality); }
bool interfe_isof(StudyRun& run) { return RunPairStudy(run, PairKind::FmIsofrequency); }
bool Study_FM_Interfernce(StudyRun& run) { return RunPairStudy(run, PairKind::FmInterference); }
bool Study_COFDM_Quality(StudyRun& run) { return RunPairStudy(run, PairKind::Cofdm); }

// The isofrequency study is not among the choices and is reached only through interfe_isof. The
// result can be null, so callers must test it before calling.
AreaStudy AreaStudyOf(StudyToRun study) {
    switch (study) {
        case StudyToRun::LoS: return &Study_LoS;
        case StudyToRun::Coverage: return &Study_Coverage;
        case StudyToRun::FmInterference: return &Study_FM_Interfernce;
        case StudyToRun::CofdmQuality: return &Study_COFDM_Quality;
        case StudyToRun::FmQuality: return &Study_FM_Quality;
        case StudyToRun::None: break;
    }
    return nullptr;
}

StudyLegend PairStudyLegend(LegendKind kind, const LevelScaleTable& levels) {
    switch (kind) {
    case LegendKind::ProtectionLack: return LackLegend(levels);
    case LegendKind::CofdmQuality: return CofdmLegend(levels);
    default: break;
    }
    return QualityLegend(levels);
}

}  // namespace nebw
