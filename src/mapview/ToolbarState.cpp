/*
 * Turns plain values such as the map scale, the detail levels and the kind of map into captions,
 * button states, colours and the action a repaint runs. No widget is touched here: ToolBarCk
 * returns a ToolbarState for the command bar to copy to its controls, and RefreshStudy narrows the
 * action chosen by RefreshActionFor down to a study. The results depend on the arguments and
 * constant tables alone, so the functions need no order of calls. JoinedMapLayers is the exception
 * that writes to the state passed in.
 */
#include "mapview/ToolbarState.h"

#include "mapview/MapViewState.h"
#include "startup/SettingsFile.h"

#include <algorithm>
#include <array>

namespace nebw {

namespace {

constexpr int kLastZoomLevel = kZoomLevelCount - 1;
constexpr int kLastDetailLevel = 7;

// The clamp matters because ToolBarCk can compute a target of -1 or kLastZoomLevel + 1 at the ends
// of the table.
std::string WidthText(const ZoomLevelWidths& table, int index) {
    return std::to_string(table[static_cast<std::size_t>(std::clamp(index, 0, kLastZoomLevel))]);
}

// Captions of one level: the next higher level, the current one, the next lower one.
struct StepperRow {
    const char* less;
    const char* title;
    const char* more;
};
// The row number is the detail level, so the order of the rows is part of the meaning: row 0 shows
// the most and row 7 the least. StepperFor reads kTownRows the same way.
constexpr std::array<StepperRow, 8> kBoundaryRows{{
    {">1K", "Lim. All", ""},
    {">2K", "Lim. >1K", "All"},
    {">5K", "Lim. >2K", "1K"},
    {">10K", "Lim. >5K", ">2K"},
    {">20K", "Lim. >10K", ">5K"},
    {">50K", "Lim. >20K", ">10K"},
    {">100K", "Lim. >50K", ">20K"},
    {"", "Lim. >100K", ">50K"},
}};

constexpr std::array<StepperRow, 8> kTownRows{{
    {"1K", "All", "--"},
    {"2K", "Town", "All"},
    {"5K", "Town", "1K"},
    {"10K", "Town", "2K"},
    {"20K", "Town", "5K"},
    {"50K", "Town", "10K"},
    {"100K", "City", "20K"},
    {"--", "City", ">50K"},
}};

std::optional<LevelStepper> StepperFor(const std::array<StepperRow, 8>& rows, int level) {
    if (level < 0 || level > kLastDetailLevel) return std::nullopt;
    const StepperRow& row = rows[static_cast<std::size_t>(level)];
    LevelStepper s;
    s.less = row.less;
    s.title = row.title;
    s.more = row.more;
    // "Less" raises the level and "more" lowers it, so level 7 blocks the first button and level 0
    // the second.
    s.lessEnabled = level != kLastDetailLevel;
    s.moreEnabled = level != 0;
    return s;
}

}  // namespace

ToolbarState ToolBarCk(double mapScale, int zoomLevelIndex, const ZoomLevelWidths& table, int boundaryDetailLevel,
                       int townDensityLevel) {
    ToolbarState t;
    t.ZoomLevelIndex = std::clamp(zoomLevelIndex, 0, kLastZoomLevel);

    const double k = mapScale / 1000;
    // Wider than every step: the index stays and both targets name the widest step.
    int zoomInTarget = kLastZoomLevel;
    int zoomOutTarget = kLastZoomLevel;
    for (int i = 0; i <= kLastZoomLevel; ++i) {
        const std::int32_t width = table[static_cast<std::size_t>(i)];
        // The table must ascend, because the first width that reaches k wins. With neighbouring
        // steps of 50 and 100 km, a scale of 70000 gives k = 70: the loop stops at 100 and offers
        // 50 for zooming in and 100 for zooming out. At exactly 100, zooming out moves on to the
        // step after it.
        if (k <= width) {
            t.ZoomLevelIndex = i;
            zoomInTarget = i - 1;
            // Between two steps, zooming out goes to the wider of the two.
            zoomOutTarget = k == width ? i + 1 : i;
            break;
        }
    }

    // One step of slack at the narrow end; the wide end counts as reached just below the widest.
    if (k <= table.front() + 1) {
        t.lblZot = WidthText(table, zoomOutTarget);
        t.imgZinEnabled = false;
    } else if (k <= table.back() - 1) {
        t.lblZin = WidthText(table, zoomInTarget);
        t.lblZot = WidthText(table, zoomOutTarget);
    } else {
        t.lblZin = WidthText(table, zoomInTarget);
        t.imgZotEnabled = false;
    }

    t.boundary = StepperFor(kBoundaryRows, boundaryDetailLevel);
    t.town = StepperFor(kTownRows, townDensityLevel);
    return t;
}

SwitchLook LayerSwitchLook(bool on) {
    // Red sits in the lowest byte, so 255 alone is pure red, while the pale yellow is red 255,
    // green 255 and blue 144.
    constexpr std::int32_t kPaleYellow = 255 + 256 * 255 + 65536 * 144;
    constexpr std::int32_t kRed = 255;
    constexpr std::int32_t kLightGrey = 240 + 256 * 240 + 65536 * 240;
    constexpr std::int32_t kBlack = 0;
    return on ? SwitchLook{kPaleYellow, kRed} : SwitchLook{kLightGrey, kBlack};
}

RefreshAction RefreshActionFor(bool MpActive, bool PdvShown, MapContentKind kind, std::string_view PrjService) {
    // These two tests come before the switch because either state overrides whatever kind the map
    // last had.
    if (MpActive) return RefreshAction::MakeMpMap;
    if (PdvShown) return RefreshAction::OverlaysWithPdv;
    switch (kind) {
    case MapContentKind::Nothing: return RefreshAction::OverlaysOnly;
    case MapContentKind::Elevation: return RefreshAction::ShowMap;
    case MapContentKind::LineOfSight: return RefreshAction::StudyLoS;
    case MapContentKind::Coverage: return RefreshAction::StudyCoverage;
    case MapContentKind::Interference: return RefreshAction::StudyFmInterference;
    case MapContentKind::CofdmQuality: return RefreshAction::StudyCofdmQuality;
    case MapContentKind::FmQuality: return RefreshAction::StudyFmQuality;
    case MapContentKind::MultiProjectMap: return RefreshAction::MakeMpMap;
    case MapContentKind::Measurements:
        // Only the two services with a measurement viewer have samples to draw.
        if (PrjService == "RADIO") return RefreshAction::ViewMisFm;
        if (PrjService == "DAB VHF") return RefreshAction::ViewMisDab;
        return RefreshAction::Nothing;
    default: return RefreshAction::Nothing;
    }
}

StudyToRun RefreshStudy(RefreshAction action) {
    switch (action) {
    case RefreshAction::StudyLoS: return StudyToRun::LoS;
    case RefreshAction::StudyCoverage: return StudyToRun::Coverage;
    case RefreshAction::StudyFmInterference: return StudyToRun::FmInterference;
    case RefreshAction::StudyCofdmQuality: return StudyToRun::CofdmQuality;
    case RefreshAction::StudyFmQuality: return StudyToRun::FmQuality;
    default: return StudyToRun::None;
    }
}

void JoinedMapLayers(Settings& settings, MapViewState& view) {
    for (bool* shown : {&settings.MapShowTownBounds, &settings.MapShowProvBounds, &settings.MapShowRoads,
                        &settings.MapShowHighways, &settings.MapShowRegionBounds, &settings.MapShowSites})
        *shown = false;
    // Level 7 is the top of the range StepperFor accepts, the one that shows the fewest towns and
    // boundaries.
    view.TownDensityLevel = 7;
    view.BoundaryDetailLevel = 7;
}

}  // namespace nebw
