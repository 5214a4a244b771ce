#include "studies/StudyFrame.h"
#include "studies/StudyFrameWalk.h"

#include "core/Colours.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/PixelSurface.h"
#include "core/PropagationSettings.h"
#include "startup/OptionFiles.h"
#include "stations/StationSlots.h"
#include "stations/StationsFile.h"
#include "studies/QualityStudies.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <ctime>
#include <vector>

namespace nebw {

namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kBlack = 0;
constexpr std::int32_t kRed = 255;
constexpr std::int32_t kLegendShadowGrey = 50 + 256 * 50 + 65536 * 50;


constexpr float kShadowedFromDb = 6.0f;
constexpr float kNotComputed = -1.0f;     // the fine grids' mark beyond a station's radius
constexpr std::int32_t kLosNotComputedImage = 128;
constexpr std::int32_t kLosNotComputedCode = 128;
constexpr std::int32_t kLosInSightCode = 1;
constexpr std::int32_t kLosShadowedCode = 0;

constexpr int kNoServerSlot = 20;
constexpr double kSeaCode = -128;
constexpr double kNotServedCode = 9999;
constexpr int kNotServedClass = 5;

// LevelScaleTable entries the coverage study reads.
constexpr int kSeaColourEntry = 5;
constexpr int kMinServedEntry = 4;
constexpr int kFirstDifferenceEntry = 35;  // thresholds 35..41, colours 35..42
constexpr int kDifferenceClasses = 8;
constexpr int kFirstDifferenceClass = 10;

const char* const kFieldUnit = " dB\xC2\xB5V/m";
const char* const kDifferenceUnit = " dB";

enum class CoverageMode { FieldStrength, BestServer, FieldDifference };

CoverageMode CoverageModeOf(const StudyOptions& o) {
    if (o.stDiffDB.value && o.stDiffDB.enabled) return CoverageMode::FieldDifference;
    if (o.stBestSvr.enabled && o.stBestSvr.value) return CoverageMode::BestServer;
    return CoverageMode::FieldStrength;
}

LegendKind LegendKindOf(CoverageMode mode) {
    switch (mode) {
    case CoverageMode::BestServer: return LegendKind::BestServer;
    case CoverageMode::FieldDifference: return LegendKind::FieldDifference;
    case CoverageMode::FieldStrength: break;
    }
    return LegendKind::FieldStrength;
}

StudyLegend LineOfSightLegend() {
    StudyLegend legend;
    legend.title = "Line of Sight";
    legend.captions[0] = "In Sight";
    legend.captions[1] = "Shadowed";
    legend.colours[0] = kWhite;
    legend.colours[1] = kLegendShadowGrey;
    legend.visible[0] = legend.visible[1] = true;
    legend.populationCaptionVisible = false;
    return legend;
}

StudyLegend CoverageLegend(CoverageMode mode, const LevelScaleTable& levels) {
    StudyLegend legend;
    switch (mode) {
    case CoverageMode::BestServer:
        legend.title = "Best Server";
        legend.populationCaptionVisible = false;
        break;
    case CoverageMode::FieldDifference: {
        legend.title = "Field Difference";
        auto D = [&](int k) { return LegendNumberText(levels.LevelScaleValue(kFirstDifferenceEntry + k - 1)); };
        legend.captions[0] = "<" + D(1) + kDifferenceUnit;
        for (int k = 1; k <= 6; ++k)
            legend.captions[static_cast<std::size_t>(k)] = D(k) + " to" + D(k + 1) + kDifferenceUnit;
        legend.captions[7] = ">" + D(7) + kDifferenceUnit;
        for (int i = 0; i < kDifferenceClasses; ++i) {
            legend.visible[static_cast<std::size_t>(i)] = true;
            legend.colours[static_cast<std::size_t>(i)] = levels.LevelScaleColour(kFirstDifferenceEntry + i);
        }
        legend.populationCaptionVisible = false;
        break;
    }
    case CoverageMode::FieldStrength: legend = FieldStrengthLegend(levels); break;
    }
    return legend;
}

void FillCoverageLegendColours(std::array<std::int32_t, kLegendColours>& colour, const LevelScaleTable& levels) {
    colour[0] = levels.LevelScaleColour(kSeaColourEntry);
    for (int k = 1; k <= 4; ++k) colour[static_cast<std::size_t>(k)] = levels.LevelScaleColour(k);
    colour[kNotServedClass] = kWhite;
    for (int i = 0; i < kDifferenceClasses; ++i)
        colour[static_cast<std::size_t>(kFirstDifferenceClass + i)] =
            levels.LevelScaleColour(kFirstDifferenceEntry + i);
}

}  // namespace

StudyLegend StudyLegendOf(LegendKind kind, const LevelScaleTable& levels) {
    switch (kind) {
    case LegendKind::LineOfSight: return LineOfSightLegend();
    case LegendKind::FieldStrength: return CoverageLegend(CoverageMode::FieldStrength, levels);
    case LegendKind::BestServer: return CoverageLegend(CoverageMode::BestServer, levels);
    case LegendKind::FieldDifference: return CoverageLegend(CoverageMode::FieldDifference, levels);
    case LegendKind::ProtectionLack:
    case LegendKind::Quality:
    case LegendKind::CofdmQuality: break;
    }
    return PairStudyLegend(kind, levels);
}

namespace study_frame {

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

RunningGuard::~RunningGuard() {
    if (!armed_) return;
    try {
        if (restore_) restore_();
        // The progress began together with the flag (and may have been left open at its end).
        const bool begun = run_.studies.StudyRunning || run_.outcome.progressOpen;
        run_.studies.StudyRunning = false;
        run_.outcome.progressOpen = false;
        if (begun) run_.ui.EndProgress();
    } catch (...) {
        // Already leaving through an exception; the flag above is what matters.
    }
}

void StartSteps(StudyRun& run, LegendKind legend) {
    run.MapContentKind = MapContentKind::Nothing;
    run.studies.legend.Set(legend, run.levels);
    run.outcome.legendSet = true;
}

void ShowRunning(StudyRun& run) {
    run.ui.BeginProgress(true);
    run.studies.StudyRunning = true;
    // An Esc pressed before this study must neither stop it nor cut its population count short.
    run.StudyStop = false;
    if (run.PopStop) *run.PopStop = false;
}

void TakeDateAndTime(StudyRun& run) {
    const std::time_t when = std::time(nullptr);
    run.studies.StudyDate = run.today ? run.today() : StationSaveDate(when);
    run.studies.StudyTime = run.now ? run.now() : StationSaveTime(when);
}

void EndSteps(StudyRun& run, bool calcPop, bool progressFirst) {
    run.studies.StudyRunning = false;
    if (progressFirst)
        run.ui.EndProgress();
    else
        run.outcome.progressOpen = true;
    run.ui.SetStatus("Loading Geodetail...");
    run.outcome.overlays = calcPop;
}

Frame::Frame(StudyRun& run, bool beyondLastCell)
    : run_(run),
      studies_(run.studies),
      image_(run.studies.StudyImage.Repaint()),
      N_(run.map.MapGridSize),
      s_(run.studies.StudyResolution == 1 ? 1 : 2),
      lastBlock_(beyondLastCell ? N_ : N_ - 1),
      ctx_{run.map, run.stations, run.field, s_},
      clock_(run.clock ? run.clock : std::function<double()>(MonotonicSeconds)),
      transparency_(static_cast<float>(run.MapTransparency / 100.0)),
      pixels_(run.surface.Width() > 0 && run.surface.Height() > 0) {
    const int last = std::min<int>(run.stations.TxLast, kStudySlots - 1);
    // Every slot the study's workers may touch (the enabled ones, and the class grids of slots
    // 0..TxLast) gets its grids here, on the calling thread, before any work is spread out.
    studies_.ReserveSlots(std::max(last, 0));
    for (int k = 0; k <= last; ++k)
        if (studies_.columns.txEnable[static_cast<std::size_t>(k)]) enabledSlots_.push_back(k);
}

bool Frame::Precompute() {
    if (enabledSlots_.empty() || run_.plainWalk) return true;
    std::vector<StudyBlock> blocks;
    const auto side = static_cast<std::size_t>(lastBlock_ / s_ + 1);
    blockIndex_.assign(side * side, -1);
    for (int P2 = 0; P2 <= lastBlock_; P2 += s_) {
        for (int P3 = 0; P3 <= lastBlock_; P3 += s_) {
            if (!Computed(P2, P3)) continue;
            blockIndex_[BlockSlot(P2, P3)] = static_cast<int>(blocks.size());
            blocks.push_back({P3, P2});
        }
    }
    if (blocks.empty()) return true;
    const bool complete = PrecomputeCorners(
        blocks, enabledSlots_, ctx_, studies_.TxCornerGrids, run_.workers,
        [this](int rowsDone, int rows) {
            // One progress for the whole study: the corners take its first part, the walk the rest.
            const double fraction = (rows > 0 ? static_cast<double>(rowsDone) / rows : 0.0) * kCornersAheadShare;
            walkFrom_ = kCornersAheadShare;
            run_.ui.SetProgress(fraction);
            run_.ui.SetStatus("Run Study...: " + FormatNumber(fraction, "#0 %"));
        },
        [this] {
            run_.ui.YieldInLoop();
            return run_.StudyStop;
        },
        &withinRadius_);
    if (complete) return true;
    run_.StudyStop = false;
    return false;
}

bool Frame::RowStart(int P2) {
    if (!RowStartDue(P2)) return false;
    const double fraction = walkFrom_ + (1.0 - walkFrom_) * (static_cast<double>(P2) / N_);
    run_.ui.SetProgress(fraction);
    run_.ui.SetStatus("Run Study...: " + FormatNumber(fraction, "#0 %"));
    CornerLine();
    run_.ui.YieldInLoop();
    return true;
}

bool Frame::StopBeforeBlock() {
    if (run_.StudyStop) {
        run_.StudyStop = false;
        return true;
    }
    // Not renewed here: once two seconds have passed, every block yields until the next progress
    // refresh. The clock is read every few blocks until then.
    if (!late_ && blocksSinceClock_++ % kBlocksPerClockReading == 0) late_ = clock_() > t0_ + kYieldAfterSeconds;
    if (late_) run_.ui.YieldInLoop();
    return false;
}

void Frame::CornerLine() { run_.surface.FillRect(0, 0, 0, 0, foreColour_); }

void Frame::PointSteps(double x, double y, int c, int r, bool served, std::int32_t classColour, double code) {
    foreColour_ = PointStepsOf(x, y, c, r, served, classColour, code);
}

std::int32_t Frame::PointStepsOf(double x, double y, int c, int r, bool served, std::int32_t classColour,
                                 double code) const {
    image_.At(c, r) = classColour == studies_.LegendColour[0] ? 0 : classColour;
    if (studies_.StudyForAmExport) studies_.StudyCodes.At(c, r) = static_cast<std::int16_t>(ExportByte(code));
    if (!pixels_) return classColour;
    std::int32_t shown = BlendColours(studies_.ElevationColourGrid.At(c, r), classColour, transparency_);
    if (!served) shown = GreyOf(shown);
    PaintPixels(x, y, shown);
    return shown;
}

void Frame::PointStepsWithoutExport(int c, int r, bool served, std::int32_t classColour) {
    image_.At(c, r) = classColour == studies_.LegendColour[0] ? 0 : classColour;
    if (!pixels_) {
        foreColour_ = classColour;
        return;
    }
    std::int32_t shown = BlendColours(studies_.ElevationColourGrid.At(c, r), classColour, transparency_);
    if (!served) shown = GreyOf(shown);
    Paint(c, r, shown);
}

void Frame::Paint(double x, double y, std::int32_t colour) {
    foreColour_ = colour;
    PaintPixels(x, y, colour);
}

void Frame::PaintPixels(double x, double y, std::int32_t colour) const {
    const FinePixelRect p = FinePointPixels(x, y, N_, run_.MapCellPixels);
    if (!p.Empty()) run_.surface.FillRect(p.left, p.top, p.right, p.bottom, colour);
}

bool Frame::IsSea(int P2, int P3) const {
    // FineHeightGrid holds no heights beyond the map's last cell, so the coverage walk's extra row
    // and column would read as sea and spoil the north and east edges.
    if (P2 >= N_ || P3 >= N_) return false;
    return SeaBlock(studies_, P3, P2, s_);
}

}  // namespace study_frame

using study_frame::EndSteps;
using study_frame::Frame;
using study_frame::RunningGuard;
using study_frame::ShowRunning;
using study_frame::StartSteps;
using study_frame::TakeDateAndTime;

StudyLegend FieldStrengthLegend(const LevelScaleTable& levels) {
    StudyLegend legend;
    legend.title = "Field Strength";
    auto T = [&](int k) { return LegendNumberText(levels.LevelScaleValue(k)); };
    legend.captions[0] = ">" + T(1) + kFieldUnit;
    legend.captions[1] = T(2) + " to" + T(1) + kFieldUnit;
    legend.captions[2] = T(3) + " to" + T(2) + kFieldUnit;
    legend.captions[3] = T(4) + " to" + T(3) + kFieldUnit;
    legend.captions[4] = "<" + T(4) + kFieldUnit;
    for (int i = 0; i < 5; ++i) legend.visible[static_cast<std::size_t>(i)] = true;
    for (int i = 0; i < 4; ++i) legend.colours[static_cast<std::size_t>(i)] = levels.LevelScaleColour(i + 1);
    legend.colours[4] = kWhite;
    legend.populationCaptionVisible = true;
    return legend;
}

std::string StudyProgressText(int row, int N) {
    return "Run Study...: " + FormatNumber(N != 0 ? static_cast<double>(row) / N : 0.0, "#0 %");
}

int FieldStrengthClass(float F, const LevelScaleTable& levels, int previous) {
    const auto T = [&](int k) { return static_cast<float>(levels.LevelScaleValue(k)); };
    if (F > T(1)) return 1;
    if (T(2) <= F && F <= T(1)) return 2;
    if (T(3) <= F && F <= T(2)) return 3;
    if (T(4) <= F && F <= T(3)) return 4;
    if (F < T(4)) return 5;
    return previous;
}

int FieldDifferenceClass(float d, const LevelScaleTable& levels, int previous) {
    const auto D = [&](int k) { return static_cast<float>(levels.LevelScaleValue(kFirstDifferenceEntry + k - 1)); };
    if (d < D(1)) return kFirstDifferenceClass;
    for (int k = 1; k <= 6; ++k)
        if (D(k) <= d && d <= D(k + 1)) return kFirstDifferenceClass + k;
    if (d > D(7)) return kFirstDifferenceClass + 7;
    return previous;
}

std::int32_t ExportByte(double code) {
    if (std::isnan(code)) return 0;
    const double whole = std::clamp(std::floor(code), -128.0, 127.0);
    const auto byte = static_cast<std::int32_t>(whole);
    return byte < 0 ? byte + 256 : byte;
}

std::string LegendNumberText(int value) {
    return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

FinePixelRect FinePointPixels(double c, double r, int N, double MapCellPixels) {
    const double X = c * 0.5;
    const double Y = N - r * 0.5;
    const auto px = [&](double v) { return static_cast<int>(RoundHalfEven(v * MapCellPixels)); };
    return {px(X), px(Y - 0.5), px(X + 0.5) - 1, px(Y) - 1};
}

namespace {

// A fine point's picture colour, StudyImage colour and export code, worked out on any thread ahead
// of painting.
struct LineOfSightOutcome {
    std::int32_t shown = 0;
    std::int32_t image = 0;
    std::int16_t code = 0;
};

// The outcome of a point whose line-of-sight loss is `v` over ground of elevation colour `elevation`.
LineOfSightOutcome LineOfSightOutcomeOf(float v, std::int32_t elevation) {
    if (v == kNotComputed)
        return {GreyOf(BlendColours(elevation, kWhite, 0.85f)), kLosNotComputedImage,
                static_cast<std::int16_t>(kLosNotComputedCode)};
    if (v < kShadowedFromDb)
        return {BlendColours(elevation, kWhite, 0.1f), kWhite, static_cast<std::int16_t>(kLosInSightCode)};
    return {BlendColours(elevation, kBlack, 0.82f), kRed, static_cast<std::int16_t>(kLosShadowedCode)};
}

}  // namespace

bool Study_LoS(StudyRun& run) {
    StudyState& studies = run.studies;
    if (studies.StudyRunning) return false;
    std::string remembered;  // the model name switched away from, until it is put back
    auto clearLossTerms = [&] {
        studies.TxCornerGrids.TxCornerLoss1.Clear();
        studies.TxCornerGrids.TxCornerValid.Clear();
        studies.TxCornerGrids.TxCornerDone.Clear();
    };
    RunningGuard guard(run);

    StartSteps(run, LegendKind::LineOfSight);
    for (int i = 0; i < kStudySlots; ++i) {
        if (studies.columns.txEnable[static_cast<std::size_t>(i)]) {
            run.stations.TxCurrent = static_cast<std::int16_t>(i);
            break;
        }
    }
    ShowRunning(run);

    // The first loss term is read as a diffraction loss: under the ITU-R models it is the model's
    // excess over free space, which would shadow clear paths, so those run as free space.
    guard.restore_ = [&] {
        if (remembered.empty()) return;
        run.propagation.PropModelName = remembered;
        remembered.clear();
        clearLossTerms();
    };
    if (IsItuModel(run.propagation.PropModelName)) {
        remembered = run.propagation.PropModelName;
        clearLossTerms();
        run.propagation.PropModelName = kModelFreeSpace;
    }

    Frame frame(run, false);
    const int tx = run.stations.TxCurrent;
    const bool exportMode = studies.StudyForAmExport;
    study_frame::FinePointOutcomes<LineOfSightOutcome> outcomes;
    StudyImageGrid& image = studies.StudyImage.Repaint();
    const auto compute = [&](int P2, int P3, bool) {
        frame.ForBlockPoints(P2, P3, [&](int c, int r, int, int) {
            outcomes.At(c, r) = LineOfSightOutcomeOf(studies.TxLosGrid.At(tx, c, r), studies.ElevationColourGrid.At(c, r));
        });
    };
    const auto paint = [&](int P2, int P3) {
        std::int32_t shown = 0;
        frame.ForBlockPoints(P2, P3, [&](int c, int r, int, int) {
            const LineOfSightOutcome& o = outcomes.At(c, r);
            image.At(c, r) = o.image;
            if (exportMode) studies.StudyCodes.At(c, r) = o.code;
            frame.PaintPixels(c, r, shown = o.shown);
        });
        return shown;
    };
    const bool complete = frame.Precompute() && frame.WalkPainted(compute, [](int, int, bool) {}, paint);

    if (complete) run.MapContentKind = MapContentKind::LineOfSight;
    guard.restore_();
    TakeDateAndTime(run);
    EndSteps(run, false);
    guard.Dismiss();
    run.outcome.complete = complete;
    return complete;
}

namespace {

// The transmitters a coverage study looks at: those counted (enabled, not interferers; the field
// and best-server modes take the best of them), and for the field difference the wanted one (the
// first counted) and the other (the last enabled besides it).
struct CoverageSlots {
    std::vector<int> counted;
    int wanted = 0;
    int other = 0;
    bool otherIsInterferer = false;
};

CoverageSlots CoverageSlotsOf(const Frame& frame, const StudyColumns& columns) {
    CoverageSlots slots;
    for (const int k : frame.EnabledSlots())
        if (!columns.txInterf[static_cast<std::size_t>(k)]) slots.counted.push_back(k);
    if (!slots.counted.empty()) slots.wanted = slots.counted.front();
    for (const int k : frame.EnabledSlots())
        if (k != slots.wanted) slots.other = k;
    slots.otherIsInterferer = columns.txInterf[static_cast<std::size_t>(slots.other)];
    return slots;
}

// What a fine point shows, worked out on any thread ahead of painting. The class is the one a
// point's own value selects; kCarriedClass where it selects none and takes the class of the point
// painted before it, which only the walk in its order knows.
constexpr std::int8_t kCarriedClass = -1;
constexpr std::int8_t kFixedColour = -2;  // sea and best server: the colour needs no class
struct CoverageOutcome {
    double code = 0;
    float level = 0;
    std::int32_t colour = 0;
    std::int8_t cls = kFixedColour;
    bool inRadius = false;
    bool setsLevel = false;  // the point sets CalcLevel
};

// What a block's points leave to the walk after them: the class of its last point that selects one
// (kCarriedClass: none does), whether its first points take the class of the point before the
// block, and the level of its last point that sets CalcLevel.
struct CoverageBlockCarry {
    std::int8_t lastClass = kCarriedClass;
    bool leadingCarried = false;
    bool setsLevel = false;
    float level = 0;
};

// What every point's outcome reads.
struct CoverageInputs {
    StudyState& studies;  // the grids the points read
    const Frame& frame;
    const CoverageSlots& slots;
    CoverageMode mode;
    const LevelScaleTable& levels;
    float T4;  // the lowest served field
    const StationSlots& stations;
};

// The field difference of the wanted transmitter over the other at fine point (c, r).
void FieldDifferenceOutcome(const CoverageInputs& in, int c, int r, CoverageOutcome& o) {
    for (const int k : in.frame.EnabledSlots())
        if (in.studies.TxFieldGrid.At(k, c, r) != kNotComputed) o.inRadius = true;
    const float fw = in.studies.TxFieldGrid.At(in.slots.wanted, c, r);
    const float fo = in.studies.TxFieldGrid.At(in.slots.other, c, r);
    const bool served = fw >= in.T4 || (!in.slots.otherIsInterferer && fo >= in.T4);
    const float d = fw - fo;
    if (served) {
        o.cls = static_cast<std::int8_t>(FieldDifferenceClass(d, in.levels, kCarriedClass));
        o.code = std::floor(d);
    } else {
        o.cls = kNotServedClass;
        o.code = kNotServedCode;
    }
}

// The best counted field at fine point (c, r) of block (P2, P3): its class, or its server's colour.
void BestFieldOutcome(const CoverageInputs& in, int c, int r, int P2, int P3, CoverageOutcome& o) {
    float level = 0;
    int best = 0;
    for (const int k : in.slots.counted) {
        const float f = in.studies.TxFieldGrid.At(k, c, r);
        if (f != kNotComputed) o.inRadius = true;
        const float candidate = in.studies.TxCornerGrids.TxCornerDone.At(k, P2, P3) ? f : 0.0f;
        if (candidate > level) {
            level = candidate;
            best = k;
        }
    }
    if (level < in.T4) best = kNoServerSlot;
    o.level = level;
    o.setsLevel = true;
    if (in.mode == CoverageMode::BestServer) {
        o.colour = in.stations.Slot(best).TxColour;
        o.code = best + 1;
    } else {
        o.cls = static_cast<std::int8_t>(FieldStrengthClass(level, in.levels, kCarriedClass));
        o.code = std::floor(level);
    }
}

// What fine point (c, r) of block (P2, P3) shows; a block not computed is sea.
CoverageOutcome PointOutcome(const CoverageInputs& in, int c, int r, int P2, int P3, bool computed) {
    CoverageOutcome o;
    if (!computed) {
        o.inRadius = true;
        o.colour = in.studies.LegendColour[0];
        o.code = kSeaCode;
    } else if (in.mode == CoverageMode::FieldDifference) {
        FieldDifferenceOutcome(in, c, r, o);
    } else {
        BestFieldOutcome(in, c, r, P2, P3, o);
    }
    return o;
}

// Working grids of a printing run: each walked point's code and in-radius flag, for the print
// pass.
struct CoveragePrintGrids {
    FineGrid<double> CellCodeGrid;
    FineGrid<std::uint8_t> CellInRadiusGrid;
};

// The print pass of a field-strength page: each fine point printed as four quarter-cell
// sub-points interpolated from its neighbours' codes, so the class edges come out smoother on
// paper. `lastClass` is carried on from the walk.
void PrintCoverageSubPoints(StudyRun& run, Frame& frame, const CoveragePrintGrids& print, int& lastClass) {
    run.ui.SetStatus("Finalizing print...");
    run.ui.Yield();
    StudyState& studies = run.studies;
    const auto& legendColour = studies.LegendColour;
    const auto& V = print.CellCodeGrid;
    // StudyImage and the elevation colour are read at the sub-point rounded half to even.
    const auto at = [](double v) { return static_cast<int>(RoundHalfEven(v)); };
    const auto subPoint = [&](int c, int r, int a, int b, bool inRadius) {
        const double L = V.At(c, r) + a * (V.At(c + 1, r) - V.At(c, r)) / 2;
        const double U = V.At(c, r + 1) + a * (V.At(c + 1, r + 1) - V.At(c, r + 1)) / 2;
        const auto level = static_cast<float>(L + b * (U - L) / 2);
        studies.CalcLevel = level;
        std::int32_t colour;
        if (level == static_cast<float>(kSeaCode)) {
            colour = legendColour[0];
        } else {
            lastClass = FieldStrengthClass(level, run.levels, lastClass);
            colour = legendColour.at(static_cast<std::size_t>(lastClass));
        }
        const double x = c + a / 2.0;
        const double y = r + b / 2.0;
        frame.PointSteps(x, y, at(x), at(y), inRadius, colour, V.At(c, r));
    };
    const int N = frame.N();
    for (int c = 0; c <= 2 * N - 1; ++c)
        for (int r = 0; r <= 2 * N - 1; ++r) {
            const bool inRadius = print.CellInRadiusGrid.At(c, r) != 0;
            for (int a = 0; a <= 1; ++a)
                for (int b = 0; b <= 1; ++b) subPoint(c, r, a, b, inRadius);
        }
}

}  // namespace

bool Study_Coverage(StudyRun& run) {
    StudyState& studies = run.studies;
    if (studies.StudyRunning) return false;
    RunningGuard guard(run);

    // The study settings cannot change while the study runs, so one reading serves every point.
    const StudyOptions options = studies.options;
    const CoverageMode mode = CoverageModeOf(options);
    const LevelScaleTable& levels = run.levels;

    StartSteps(run, LegendKindOf(mode));
    FillCoverageLegendColours(studies.LegendColour, levels);
    ShowRunning(run);

    Frame frame(run, true);
    const auto& legendColour = studies.LegendColour;
    const CoverageSlots slots = CoverageSlotsOf(frame, studies.columns);
    const CoverageInputs inputs{studies, frame, slots, mode, levels,
                                static_cast<float>(levels.LevelScaleValue(kMinServedEntry)), run.stations};
    const std::unique_ptr<CoveragePrintGrids> print =
        run.MapPrinting ? std::make_unique<CoveragePrintGrids>() : nullptr;
    int lastClass = 0;  // carried to points whose value selects no class (a field that is not a number)
    study_frame::FinePointOutcomes<CoverageOutcome> outcomes;
    // By the block's first point: what its points leave to the walk after it.
    study_frame::FinePointOutcomes<CoverageBlockCarry> carries;

    // The points' outcomes, with the colour of every point whose class the block itself tells:
    // its own, or that of a point of the block before it. Only the block's first points that
    // carry a class wait for the walk's turn.
    const auto compute = [&](int P2, int P3, bool computed) {
        CoverageBlockCarry carry;
        frame.ForBlockPoints(P2, P3, [&](int c, int r, int, int) {
            CoverageOutcome& o = outcomes.At(c, r) = PointOutcome(inputs, c, r, P2, P3, computed);
            if (print) {
                print->CellCodeGrid.At(c, r) = o.code;
                print->CellInRadiusGrid.At(c, r) = o.inRadius ? 1 : 0;
            }
            if (o.cls == kCarriedClass && carry.lastClass == kCarriedClass) {
                carry.leadingCarried = true;
            } else if (o.cls != kFixedColour) {
                if (o.cls != kCarriedClass) carry.lastClass = o.cls;
                o.colour = legendColour.at(static_cast<std::size_t>(carry.lastClass));
                o.cls = kFixedColour;
            }
            if (o.setsLevel) {
                carry.setsLevel = true;
                carry.level = o.level;
            }
        });
        carries.At(2 * P3, 2 * P2) = carry;
    };
    // In walk order: the block's leading points take the class of the point painted before the
    // block, and the class and CalcLevel its points leave go on to the next; the colours are then
    // fixed and the painting may go on any thread.
    const auto settle = [&](int P2, int P3, bool) {
        const CoverageBlockCarry& carry = carries.At(2 * P3, 2 * P2);
        if (carry.leadingCarried) {
            const std::int32_t colour = legendColour.at(static_cast<std::size_t>(lastClass));
            frame.ForBlockPoints(P2, P3, [&](int c, int r, int, int) {
                CoverageOutcome& o = outcomes.At(c, r);
                if (o.cls != kCarriedClass) return;
                o.colour = colour;
                o.cls = kFixedColour;
            });
        }
        if (carry.lastClass != kCarriedClass) lastClass = carry.lastClass;
        if (carry.setsLevel) studies.CalcLevel = carry.level;
    };
    const auto paint = [&](int P2, int P3) {
        std::int32_t shown = 0;
        frame.ForBlockPoints(P2, P3, [&](int c, int r, int, int) {
            const CoverageOutcome& o = outcomes.At(c, r);
            shown = frame.PointStepsOf(c, r, c, r, o.inRadius, o.colour, o.code);
        });
        return shown;
    };
    const bool complete = frame.Precompute() && frame.WalkPainted(compute, settle, paint);

    if (complete) {
        run.MapContentKind = MapContentKind::Coverage;
        const bool fieldStrengthPage =
            !options.stBestSvr.value && !(options.stDiffDB.value && options.stDiffDB.enabled);
        if (run.MapPrinting && fieldStrengthPage) PrintCoverageSubPoints(run, frame, *print, lastClass);
    }
    TakeDateAndTime(run);
    EndSteps(run, true);
    guard.Dismiss();
    run.outcome.complete = complete;
    return complete;
}

}  // namespace nebw
