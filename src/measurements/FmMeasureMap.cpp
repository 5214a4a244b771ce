/*
 * Works out how a loaded FM log is drawn and described: each sample's level, S/N, colour class,
 * pixel and mark, plus the legend, panel texts and misureaccess.txt lines. FmDrawing reads the
 * settings, takes the values of one slot or the maxima from BestOverSlots, then smooths, places,
 * classes and marks the samples in rising order, since smoothing and lines depend on the samples
 * before. MisRefLevel carries state between drawings: mode 0 clears it, a single-frequency drawing
 * without Check2 fills it, and a difference drawing subtracts it.
 */
#include "measurements/FmMeasureMap.h"

#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nebw {

namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kBlack = 0;
constexpr int kCentreLimit = 45;  // the centre filter keeps readings within -45..45

// The plain number text with a blank before a value that is not negative (" 90", "-5", " .5").
std::string NumText(double value, int significant = 15) {
    std::string t = NumberText(value, significant);
    return value >= 0 ? " " + t : t;
}

const FmSampleRow kNoRow{};

bool CentreOutside(std::int32_t centre) { return centre < -kCentreLimit || centre > kCentreLimit; }

// A level after the smoothing of the track: a drop is shown as the mean of the two levels.
float Smoothed(float value, float previous) { return value > 0 && value < previous ? (previous + value) / 2 : value; }

}  // namespace

std::vector<FmSlotMatch> SlotMatches(const FmSampleStore& store, std::string_view Combo1) {
    std::vector<FmSlotMatch> matches;
    // The number is looked up for each slot because the same choice can have different numbers in
    // different code lists.
    for (int k : store.SlotsWithSamples()) matches.push_back({k, store.PiNumber(k, Combo1), store.RowsOf(k)});
    return matches;
}

namespace {

// What the all-frequency drawing takes of each sample over the slots with samples: the largest
// level (K added) and the largest S/N of the slots whose code is the RDS-PI choice, each on its
// own, and the position of the first slot, in rising order, that has one (latitude and longitude
// each on its own). Worked out slot by slot, each slot's rows in sample order, which keeps the
// reading in step with memory; a slot without a row for a sample counts as a row of zeros.
struct BestOfSlots {
    std::vector<float> level, sn;
    std::vector<double> lat, lon;
};

BestOfSlots BestOverSlots(const std::vector<FmSlotMatch>& slots, int last, float K, bool centreFilter) {
    const std::size_t size = static_cast<std::size_t>(last) + 1;
    BestOfSlots b{std::vector<float>(size, 0.0f), std::vector<float>(size, 0.0f), std::vector<double>(size, 0.0),
                  std::vector<double>(size, 0.0)};
    for (const FmSlotMatch& m : slots) {
        // Such a slot counts a missing row as a match with level K and S/N 0, so with K = 17 a
        // best level of 0 becomes 17. Centre 0 passes the filter, so no test is needed there.
        const bool emptyRowMatches = m.pi == 0;  // a row of zeros carries the empty code
        for (int n = 1; n <= last; ++n) {
            const std::size_t i = static_cast<std::size_t>(n);
            const FmSampleRow* r = m.rows.Row(n);
            if (!r) {
                if (emptyRowMatches && K > b.level[i]) b.level[i] = K;
                continue;
            }
            // Read before the code test: a slot with another code still gives the position, though
            // not level or S/N.
            if (b.lon[i] == 0) b.lon[i] = r->lon;
            if (b.lat[i] == 0) b.lat[i] = r->lat;
            if (r->pi != m.pi) continue;
            float level = K + r->level;
            float sn = static_cast<float>(r->sn);
            if (centreFilter && CentreOutside(r->center)) level = sn = 0;
            if (level > b.level[i]) b.level[i] = level;
            if (sn > b.sn[i]) b.sn[i] = sn;
        }
    }
    return b;
}

}  // namespace

namespace {
NumberBoxText KBox(const std::string& text) { return {"K Aggiuntivo", text, Quantity::FieldCorrection, false, BoxType::Single}; }
// "Sens.Pallino" is the largest step, in seconds of arc, that still joins two samples into a track.
NumberBoxText SensitivityBox(const std::string& text) { return {"Sens.Pallino", text, Quantity::TrackGap, false, BoxType::Single}; }
}  // namespace

float FmViewSettings::K() const { return static_cast<float>(BoxValue(KBox(posta1)).value_or(0)); }
double FmViewSettings::Sensitivity() const { return BoxValue(SensitivityBox(posta2)).value_or(0); }

std::optional<std::string> FmViewSettings::BoxesRefusal() const {
    return NotANumberMessage({KBox(posta1), SensitivityBox(posta2)});
}
// Both boxes ticked give 0, just as neither does.
int FmViewSettings::Mode() const { return Check1 && !Check2 ? 1 : Check2 && !Check1 ? 2 : 0; }

void FmReferenceLevels::Store(int sample, double level) {
    // Clamped in 64 bits before narrowing, so 40000 is stored as 32767 instead of wrapping. at()
    // throws for a sample number outside the table.
    const std::int64_t r = RoundToInteger(level);
    at(sample) = static_cast<std::int16_t>(std::clamp<std::int64_t>(r, std::numeric_limits<std::int16_t>::min(),
                                                                     std::numeric_limits<std::int16_t>::max()));
}

FmDrawingKind DrawingKindOf(const FmViewSettings& s) {
    return s.Check2 ? FmDrawingKind::Difference : s.QUA ? FmDrawingKind::Quality : FmDrawingKind::Level;
}

FmLegend FmLegendOf(FmDrawingKind kind, const LevelScaleTable& levels) {
    FmLegend legend;
    switch (kind) {
    case FmDrawingKind::Level: {
        legend.title = "Field Strength";
        const auto T = [&](int i) { return NumText(levels.LevelScaleValue(i)); };
        const std::string unit = " dB\xC2\xB5V/m";
        // NumText brings its own blank before values that are not negative, so " to" has none
        // after it: thresholds 90 and 80 give " 80 to 90".
        legend.rows = {">" + T(1) + unit, T(2) + " to" + T(1) + unit, T(3) + " to" + T(2) + unit,
                       T(4) + " to" + T(3) + unit, "<" + T(4) + unit};
        for (int i = 1; i <= 4; ++i) legend.swatches.push_back(levels.LevelScaleColour(i));
        legend.swatches.push_back(kWhite);
        break;
    }
    case FmDrawingKind::Quality:
        legend.title = "Quality";
        legend.rows = {"Excellent", "Good", "Fair", "Poor", "Bad"};
        for (int i = 26; i <= 30; ++i) legend.swatches.push_back(levels.LevelScaleColour(i));
        break;
    case FmDrawingKind::Difference:
        legend.title = "Difference (dB)";
        legend.rows.push_back("> 20");
        // i = 1 gives " 15 to 20" and i = 7 gives "-15 to-10"; with the rows before and after
        // there are nine, one for each difference class.
        for (int i = 1; i <= 7; ++i) legend.rows.push_back(NumText(20 - 5 * i) + " to" + NumText(25 - 5 * i));
        legend.rows.push_back("< -15");
        for (int i = 17; i <= 24; ++i) legend.swatches.push_back(levels.LevelScaleColour(i));
        legend.swatches.push_back(kWhite);
        break;
    }
    return legend;
}

// The index is the class number that the class functions return. Entries a kind does not use keep
// their former colour.
void SetFmLegendColours(std::array<std::int32_t, kLegendColours>& LegendColour, FmDrawingKind kind,
                        const LevelScaleTable& levels) {
    switch (kind) {
    case FmDrawingKind::Level:
        for (int i = 1; i <= 4; ++i) LegendColour[static_cast<std::size_t>(i)] = levels.LevelScaleColour(i);
        LegendColour[5] = kWhite;
        break;
    case FmDrawingKind::Quality:
        for (int i = 1; i <= 5; ++i) LegendColour[static_cast<std::size_t>(i)] = levels.LevelScaleColour(25 + i);
        break;
    case FmDrawingKind::Difference:
        for (int i = 1; i <= 8; ++i) LegendColour[static_cast<std::size_t>(i)] = levels.LevelScaleColour(16 + i);
        LegendColour[9] = kWhite;
        LegendColour[kFmZeroClass] = kBlack;
        break;
    }
    LegendColour[0] = levels.LevelScaleColour(5);
}

FmPanelTexts FmPanelTextsOf(const FmViewSettings& s) {
    FmPanelTexts p;
    std::string name = s.tx1;
    if (const std::size_t cut = name.find_last_of("\\/"); cut != std::string::npos) name.erase(0, cut + 1);
    // Drops the last four characters as the extension, dot included: "giro.log" shows "giro", and
    // a name under four characters shows nothing.
    p.logFile = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
    p.frequency = s.Check6 ? FormatNumber(BoxNumber(s.Combo2).value_or(0), "#00.000") + " MHz" : "ALL";
    if (s.Check5) {
        double code = 0;
        // A whole number is padded to four digits, 501 as "0501"; other text is shown as chosen.
        p.pi = (ParseWholeNumber(s.Combo1, code) ? FormatNumber(code, "0000") : s.Combo1) + " Hex";
    } else {
        p.pi = "ALL";
    }
    p.centreFilter = s.Check3 ? "ON" : "OFF";
    p.offset = FormatSingle(s.K(), "#0.0") + " dB";
    return p;
}

int FmLevelClass(double v, const LevelScaleTable& levels) {
    const double T1 = levels.LevelScaleValue(1), T2 = levels.LevelScaleValue(2), T3 = levels.LevelScaleValue(3),
                 T4 = levels.LevelScaleValue(4);
    // The tests expect thresholds that fall from T1 to T4. With 90, 80, 70, 60 a value of 90 or 80
    // gives class 2, 60 gives 4 and 59.9 gives 5.
    if (v > T1) return 1;
    if (v >= T2 && v <= T1) return 2;
    if (v >= T3 && v <= T2) return 3;
    if (v >= T4 && v <= T3) return 4;
    return 5;
}

int FmQualityClass(double v) {
    if (v > 40) return 1;
    if (v >= 35) return 2;
    if (v >= 30) return 3;
    if (v >= 25) return 4;
    return 5;
}

int FmDifferenceClass(double v) {
    // A value of 20 is class 2 and -15 is class 8. A value of 0 gives 5 here, which FmDrawing
    // replaces with kFmZeroClass.
    if (v > 20) return 1;
    for (int c = 2; c <= 8; ++c)
        if (v >= 25 - 5 * c) return c;  // 15..20 -> 2, ..., -15..-10 -> 8
    return 9;
}

std::string MisureAccessLine(const FmDrawnSample& s) {
    // Level and S/N are floats, which hold about 7 significant digits; more would print conversion
    // noise.
    return NumText(s.level, 7) + "\t" + NumText(s.lat) + "\t" + NumText(s.lon) + "\t" + NumText(s.n) + "\t" +
           NumText(s.sn, 7);
}

std::string MisureAccessText(const FmDrawingResult& drawing) {
    std::string text;
    for (const FmDrawnSample& s : drawing.samples)
        if (s.accessLine) text += MisureAccessLine(s) + "\r\n";
    return text;
}

void WriteMisureAccess(const std::string& appPath, const FmDrawingResult& drawing) {
    ReplaceFileContents(JoinPath(appPath, kMisureAccessFileName), MisureAccessText(drawing));
}

std::string ZoomLevelText(double MapScale) { return "Zoom Lev: " + FormatNumber(MapScale / 1000, "#0.0"); }

FmDrawingResult FmDrawing(const FmSampleStore& store, const FmViewSettings& settings, FmReferenceLevels& MisRefLevel,
                          const LevelScaleTable& levels, const MapWindow& map, double MapCellPixels) {
    FmDrawingResult result;
    result.kind = DrawingKindOf(settings);
    result.mode = settings.Mode();
    result.Check2Enabled = result.mode != 2;
    result.Check2Value = result.mode == 2 ? false : settings.Check2;
    const float K = settings.K();
    const double sensitivity = settings.Sensitivity();
    // Has to come before the walk, which may store new levels. It also precedes the return below,
    // so a mode 0 call that draws nothing still clears the table.
    if (result.mode == 0) MisRefLevel.Clear();

    const bool oneFrequency = settings.Check6;
    if (oneFrequency && (settings.NFreMis < 0 || settings.NFreMis > kFmLastSlot)) return result;
    result.drawn = true;
    const int slot = static_cast<int>(settings.NFreMis);
    const std::vector<FmSlotMatch> slots = SlotMatches(store, settings.Combo1);
    const std::int64_t onePi = oneFrequency ? store.PiNumber(slot, settings.Combo1) : -1;
    const FmSampleStore::SlotRows oneRows = oneFrequency ? store.RowsOf(slot) : FmSampleStore::SlotRows{};

    const double c = MapCellPixels;
    const double edge = map.MapGridSize * c;
    double prevLat = 0, prevLon = 0, prevX = 0, prevY = 0;
    float prevLevel = 0, prevSn = 0;
    // Keeps n a valid index of the reference table and the best arrays; a negative count draws
    // nothing.
    const int last = std::clamp(store.MisLastSample, 0, kFmLastSampleNumber);
    result.samples.reserve(static_cast<std::size_t>(last));
    const BestOfSlots best = oneFrequency ? BestOfSlots{} : BestOverSlots(slots, last, K, settings.Check3);

    for (int n = 1; n <= last; ++n) {
        FmDrawnSample d;
        d.n = n;
        float L = 0, s = 0;
        if (!oneFrequency) {
            L = best.level[static_cast<std::size_t>(n)];
            s = best.sn[static_cast<std::size_t>(n)];
            d.lat = best.lat[static_cast<std::size_t>(n)];
            d.lon = best.lon[static_cast<std::size_t>(n)];
            // prevLevel keeps the unsmoothed level: 60, 40, 30 is shown as 60, 50, 35.
            d.level = Smoothed(L, prevLevel);
            prevLevel = L;
        } else {
            const FmSampleRow* r = oneRows.Row(n);
            if (!r) r = &kNoRow;
            L = K + r->level;
            // The filters set only the level to 0; the S/N that picks the quality class is read
            // without them.
            if (settings.Check3 && CentreOutside(r->center)) L = 0;
            if (settings.Check5 && r->pi != onePi) L = 0;
            d.lat = r->lat;
            d.lon = r->lon;
            s = static_cast<float>(r->sn);
            d.level = Smoothed(L, prevLevel);
            prevLevel = L;
            // Unlike the level, the S/N is compared with the smoothed value before it: 40, 20, 10
            // becomes 40, 30, 20.
            s = Smoothed(s, prevSn);
            prevSn = s;
            if (!settings.Check2) MisRefLevel.Store(n, d.level);
        }
        d.sn = s;

        const GridPoint g = GeoToPixel(map, d.lon, d.lat);
        d.x = g.x * c;
        // Grid rows count upwards and picture rows downwards: with 100 cells of 5 pixels, g.y = 90
        // gives y = 50.
        d.y = (map.MapGridSize - g.y) * c;
        if (result.kind == FmDrawingKind::Difference) {
            // A reference of 0 or less counts as none. prevLevel is already set, so the
            // subtraction does not reach the smoothing of the next sample.
            if (MisRefLevel.at(n) > 0) d.level -= MisRefLevel.at(n);
            d.colourClass = FmDifferenceClass(d.level);
        } else {
            d.colourClass = result.kind == FmDrawingKind::Level ? FmLevelClass(d.level, levels) : FmQualityClass(s);
            d.accessLine = true;
        }
        // Comes after the classing so that it overrides it, in a quality drawing too, whatever the
        // S/N.
        if (d.level == 0) d.colourClass = kFmZeroClass;
        if (d.x < edge && d.y < edge) {
            // Plain distance in arc-seconds, with no correction for longitude narrowing away from
            // the equator. The first sample is measured from 0, 0, which normally exceeds the
            // sensitivity and gives a dot.
            const double step = std::sqrt((d.lat - prevLat) * (d.lat - prevLat) + (d.lon - prevLon) * (d.lon - prevLon));
            if (step > sensitivity) {
                d.mark = FmMark::Dot;
                d.lineWidth = 2;
            } else if (prevX != 0 && prevY != 0) {
                // Needs an earlier point to start from; while prevX or prevY is 0 the mark stays
                // Nothing.
                d.mark = FmMark::Line;
                d.lineWidth = 8;
                d.fromX = prevX;
                d.fromY = prevY;
            }
            // Moves only for samples that pass the edge test, while prevLat and prevLon follow
            // every sample, so a line starts at the last point that passed.
            prevX = d.x;
            prevY = d.y;
        }
        prevLat = d.lat;
        prevLon = d.lon;
        // Samples without a mark are kept too, so entry i holds sample number i + 1.
        result.samples.push_back(d);
    }
    return result;
}

}  // namespace nebw
