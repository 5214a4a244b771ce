// The echo pattern of one map point.

#include "pointstudy/EchoPattern.h"

#include "core/NumberText.h"
#include "core/Numeric.h"
#include "pointstudy/MapPointStudy.h"
#include "startup/NewProject.h"
#include "stations/StationSlots.h"
#include "studies/InterferenceTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace nebw {

namespace {

// Turns the signals arriving at one map point into a drawable chart of level against delay, in
// twips. EchoSlotsAt computes level, delay and arrival direction for each enabled station slot;
// EchoPattern then picks a reference, drops echoes too weak beside it, lowers the rest by
// EchoCoChannelCorrection and lays out grid, bars and the two bands around the guard interval.
// Slot number is the shared index of all per-slot vectors. The steps build on each other: the top
// level and first arrival need corrected levels, and the scale needs the delays of the echoes
// kept.
constexpr double kPlotLeft = 1000;
constexpr double kPlotRight = 9000;
constexpr double kPlotTop = 1000;
constexpr double kPlotBottom = 9000;
constexpr double kPlotSpan = 8000;
constexpr double kTwipsPerDb = 200;
constexpr double kDelayStep = 20;  // µs between delay lines
constexpr double kMinLineSpacing = 150;  // twips: 10 pixels between delay lines at the least
constexpr double kDigitWidth = 100;      // twips a digit of the delay numbers takes, at most
constexpr double kNumberGap = 100;       // twips between two delay numbers
constexpr float kLevelRange = 40;  // dB shown below the top level

// A prefix test: any service text that goes on after DVBT passes as well, and a shorter text
// fails.
bool DvbtService(const std::string& service) { return service.compare(0, 4, "DVBT") == 0; }

// The angle between the reference's arrival and another's, 0..360 whole degrees.
int ArrivalAngle(float ref, float other) {
    // The difference is not folded to 180: reference 10 and other 350 give -340, then 20, while
    // 350 and 10 give 340.
    long a = std::lround(ref) - std::lround(other);
    if (a < 0) a += 360;
    return static_cast<int>(((a % 361) + 361) % 361);
}

}  // namespace

// The dB to take off slot i's level as heard with the aerial set for slot ref. A different channel
// number returns at once, outside the cap below; otherwise receiving pattern and polarization add
// up. An index outside the slots throws.
float EchoCoChannelCorrection(const EchoInputs& in, int ref, int i) {
    const EchoSlot& r = in.txSlots.at(static_cast<std::size_t>(ref));
    const EchoSlot& s = in.txSlots.at(static_cast<std::size_t>(i));
    if (LeadingNumber(r.channel) != LeadingNumber(s.channel)) return kOtherChannelDb;
    float c = 0;
    if (in.CofdmRxToBestServer == 1 && DvbtService(in.PrjService) && in.rx)
        c = (*in.rx)(ArrivalAngle(r.reverseAzimuth, s.reverseAzimuth), RxAntennaBand(s.freqMHz));
    // Polarization 2 on either side counts as matching, so it never adds the cross-polar loss.
    if (r.polarization != 2 && s.polarization != 2 && r.polarization != s.polarization) c += kCrossPolarDb;
    // The pattern loss and the cross-polar loss together count for no more than the cross-polar
    // figure.
    if (c > kCrossPolarDb) c = kCrossPolarDb;
    return c;
}

EchoPatternChart EchoPattern(const EchoInputs& in) {
    EchoPatternChart p;
    const int n = static_cast<int>(in.txSlots.size());
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    p.L.assign(at(n), 0);
    p.D.assign(at(n), 0);
    p.A.assign(at(n), 0);
    p.W.assign(at(n), false);
    p.correction.assign(at(n), 0);
    p.bars.assign(at(n), EchoBar{});

    bool anyTakesPart = false;
    // The strict comparison below leaves the lowest slot as reference when levels tie.
    float best = -99999;
    for (int i = 0; i < n; ++i) {
        const EchoSlot& s = in.txSlots[at(i)];
        if (!s.takesPart) continue;
        anyTakesPart = true;
        p.D[at(i)] = RoundedDelay(s.delay);
        p.L[at(i)] = s.level;
        p.A[at(i)] = s.reverseAzimuth;
        if (p.L[at(i)] > best) {
            best = p.L[at(i)];
            p.ref = i;
        }
    }
    // A reference chosen by the caller wins over the strongest slot; an index out of range is
    // ignored.
    if (in.reference && *in.reference >= 0 && *in.reference < n) p.ref = *in.reference;
    const int ref = p.ref;

    if (ref < n) p.W[at(ref)] = true;
    for (int i = 0; i < n; ++i) {
        if (!in.txSlots[at(i)].takesPart) continue;
        // Judged on uncorrected levels: an echo exactly kEchoWindowDb down stays, a weaker one
        // gets no bar and does not stretch the delay scale.
        if (p.L[at(ref)] - kEchoWindowDb > p.L[at(i)]) {
            p.W[at(i)] = false;
            continue;
        }
        p.W[at(i)] = true;
        p.Dmax = std::max(p.Dmax, p.D[at(i)]);
        p.Dmin = std::min(p.Dmin, p.D[at(i)]);
    }

    for (int i = 0; i < n; ++i) {
        if (!in.txSlots[at(i)].takesPart || !p.W[at(i)] || i == ref) continue;
        p.correction[at(i)] = EchoCoChannelCorrection(in, ref, i);
        p.L[at(i)] -= p.correction[at(i)];
    }

    for (int i = 0; i < n; ++i)
        if (in.txSlots[at(i)].takesPart && p.L[at(i)] > p.T) p.T = p.L[at(i)];
    // The first arrival is the earliest wanted echo less than CofdmCN below the top; the guard
    // interval is counted from it. With equal delays the reference keeps the place.
    p.F = ref;
    std::int32_t first = ref < n ? p.D[at(ref)] : 0;
    for (int i = 0; i < n; ++i) {
        const EchoSlot& s = in.txSlots[at(i)];
        if (!s.takesPart || !p.W[at(i)] || s.interferer) continue;
        if (p.L[at(i)] > p.T - in.CofdmCN && p.D[at(i)] < first) {
            p.F = i;
            first = p.D[at(i)];
        }
    }

    // The frame: levels every 2 dB down to 40 dB below the top, delays every 20 µs after Dmin.
    const std::int64_t spread = static_cast<std::int64_t>(p.Dmax) - p.Dmin;
    // The axis covers at least the guard interval, rounded up past the next 20 µs line. A span of
    // 224 gives 12 steps, 240 µs, so k is 8000 / 240 = 33.3 twips per µs.
    p.S = spread > in.CofdmGiTime ? static_cast<double>(spread) : static_cast<double>(in.CofdmGiTime);
    p.k = kPlotSpan / (kDelayStep * (Int(p.S / kDelayStep) + 1));
    // Lines every 20 µs while they stay apart; over wider spans (an SFN of long delays, up to the
    // editor's 16.8 s) every 40, 100, 200, 400, 1000 ... µs, the first that leaves
    // kMinLineSpacing between lines: at 20 µs they would fill the plot black.
    double step = kDelayStep;
    // For a span of 2000 µs k is 8000 / 2020 = 3.96: 20 µs gives 79 twips, too close, and 40 µs
    // gives 158, which ends both loops.
    for (int decade = 1; step * p.k < kMinLineSpacing; decade *= 10)
        for (const int m : {2, 5, 10}) {
            step = kDelayStep * m * decade;
            if (step * p.k >= kMinLineSpacing) break;
        }
    const std::size_t delayLines = static_cast<std::size_t>(8100 / (step * p.k)) + 2;
    p.grid.reserve(21 + delayLines);
    p.texts.reserve(22 + delayLines + 1);
    for (int y = 0; y <= 8000; y += 400) {
        p.grid.push_back({kPlotLeft, kPlotTop + y, kPlotRight, kPlotTop + y});
        p.texts.push_back({700, 900.0 + y, std::to_string(y / 200)});
    }
    p.texts.push_back({300, 4900, "dB"});
    // Every line numbered, or every second, third ... line where the widest number (the last
    // line's) would run into the next.
    const int lastLine = static_cast<int>(8100 / (step * p.k));
    const double widest =
        kDigitWidth * static_cast<double>(std::to_string(static_cast<long long>(lastLine * step)).size()) + kNumberGap;
    // With that 40 µs step the last line is number 51, at 2040 µs: four digits need 500 twips, 500
    // / 158.4 rounds up to 4, and every fourth line is numbered.
    const int numberEvery = std::max(1, static_cast<int>(std::ceil(widest / (step * p.k))));
    for (int j = 0;; ++j) {
        const double x = j * step * p.k;
        // The 100 twips beyond the plot's 8000 keep rounding from losing a line at the right edge.
        if (x > 8100) break;
        p.grid.push_back({kPlotLeft + x, kPlotTop, kPlotLeft + x, kPlotBottom});
        if (j % numberEvery == 0)
            p.texts.push_back({900 + x, 9050, std::to_string(static_cast<long long>(j * step))});
    }
    p.texts.push_back({5000, 9250, "\u00B5s"});

    // Starts 50 twips left of the delay's place on the axis; the bands below allow for that shift.
    const auto barLeft = [&](int i) { return kPlotLeft + p.k * (static_cast<double>(p.D[at(i)]) - p.Dmin) - 50; };
    for (int i = 0; i < n; ++i) {
        const EchoSlot& s = in.txSlots[at(i)];
        if (!s.takesPart || !p.W[at(i)]) continue;
        EchoBar& bar = p.bars[at(i)];
        bar.shown = true;
        if (s.interferer)
            bar.colour = kEchoInterfererColour;
        else
            bar.colour = s.polarization == in.txSlots[at(ref)].polarization ? kEchoWantedColour : kEchoCrossPolarColour;
        // Never negative, since T is the highest level of the slots taking part. At 10 dB down the
        // bar starts at 3000 and is 6000 high, its foot staying at 9000; from 40 dB down it has no
        // height but keeps its label position.
        const float g = p.T - p.L[at(i)];
        if (g < kLevelRange) {
            bar.top = kPlotTop + kTwipsPerDb * g;
            bar.height = kPlotSpan - kTwipsPerDb * g;
        } else {
            bar.top = kPlotBottom;
            bar.height = 0;
        }
        bar.left = barLeft(i);
        bar.labelLeft = bar.left - 50;
        bar.labelTop = bar.top - 300;
    }

    p.bandsShown = anyTakesPart;
    if (anyTakesPart) {
        const double height = kTwipsPerDb * in.CofdmCN;
        // The band after starts where the guard interval ends. With the first arrival at Dmin, k
        // 33.3 and 224 µs it begins at 8467 and is 533 wide; a start beyond the plot gives width
        // 0.
        const double e3 = barLeft(p.F) + 50 + p.k * in.CofdmGiTime;
        p.bandAfter = {e3, kPlotTop, e3 < kPlotRight ? kPlotRight - e3 : 0, height};
        const double e2 = barLeft(p.F) - 10;
        p.bandBefore = {kPlotLeft, kPlotTop, e2 > kPlotLeft ? e2 - kPlotLeft : 0, height};
    }
    return p;
}

// One entry for each slot from 0 to TxLast, as far as txEnable reaches. A disabled slot keeps its
// entry, so that positions remain slot numbers, but its field strength is not computed.
std::vector<EchoSlot> EchoSlotsAt(const FieldContext& ctx, const StationSlots& stations,
                                  const std::array<bool, 20>& txEnable, const std::array<bool, 20>& txInterf,
                                  ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    std::vector<EchoSlot> txSlots;
    for (int i = 0; i <= stations.TxLast && i < static_cast<int>(txEnable.size()); ++i) {
        const StationRecord& tx = stations.Slot(i);
        EchoSlot s;
        s.takesPart = txEnable[static_cast<std::size_t>(i)];
        s.interferer = txInterf[static_cast<std::size_t>(i)];
        s.channel = tx.TxChannel;
        s.polarization = tx.TxPolarization;
        s.freqMHz = tx.TxFreqMHz;
        if (s.takesPart) {
            const FieldResult r = FieldStrengthAt(ctx, lon, lat, i, 2).result;
            s.level = r.E - r.loss1 - r.loss2;
            s.delay = r.delay;
            s.reverseAzimuth = r.reverseAzimuth;
        }
        txSlots.push_back(std::move(s));
    }
    return txSlots;
}

}  // namespace nebw
