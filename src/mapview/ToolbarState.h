#pragma once
// What the toolbar shows for the map state: zoom step and captions, the town and boundary level
// steppers, and the look of the layer switches.

#include "core/MapContentKind.h"
#include "startup/NewProject.h"  // ZoomLevelWidths
#include "studies/StudySettings.h"  // StudyToRun

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nebw {

struct LevelStepper {
    std::string less;      // lblNom / lblLim: caption of the next higher level
    std::string title;     // lblNomi / lblLimiti: the current level
    std::string more;      // lblNop / lblLip: caption of the next lower level
    bool lessEnabled = true;  // imgNom / imgLim
    bool moreEnabled = true;  // imgNop / imgLip
};

struct ToolbarState {
    int ZoomLevelIndex = 0;
    std::string lblZin;       // next smaller width in km, empty at the smallest
    std::string lblZot;       // next larger width in km, empty at the largest
    bool imgZinEnabled = true;
    bool imgZotEnabled = true;
    std::optional<LevelStepper> boundary;  // nullopt: level outside 0..7, controls left as they are
    std::optional<LevelStepper> town;      // nullopt: captions left as they are, both buttons enabled
};

// The toolbar for a map scale (MapScale / 1000 is compared with the zoom widths) and the levels.
// `zoomLevelIndex` is kept (clamped to 0..10) when the scale is wider than every step; the zoom-in
// caption then names the widest step.
ToolbarState ToolBarCk(double mapScale, int zoomLevelIndex, const ZoomLevelWidths& table, int boundaryDetailLevel,
                       int townDensityLevel);

// A layer switch label: pale yellow with red text when on, light grey with black text when off
// (colours red + 256 green + 65536 blue).
struct SwitchLook {
    std::int32_t back = 0;
    std::int32_t text = 0;
};
SwitchLook LayerSwitchLook(bool on);

struct Settings;
struct MapViewState;
// The layers of a joined map: the six layer switches off, town density and boundary level 7.
void JoinedMapLayers(Settings& settings, MapViewState& view);

// What repainting the map runs for what it shows.
enum class RefreshAction {
    Nothing,
    MakeMpMap,           // the multi-project window's joined map
    OverlaysWithPdv,     // the map under a protection-point result redrawn, its markers over it
    OverlaysOnly,        // Comuni without the population count
    ShowMap,
    StudyLoS,
    StudyCoverage,
    StudyFmInterference,
    StudyCofdmQuality,
    StudyFmQuality,
    ViewMisFm,           // the FM drive-test viewer
    ViewMisDab,          // the DAB receiver log viewer
};
// First rule that applies: multi-project mode, a protection-point result on the map, then by
// MapContentKind (kind 8 by service; kind 6 is always the FM quality study).
RefreshAction RefreshActionFor(bool MpActive, bool PdvShown, MapContentKind kind, std::string_view PrjService);
// The study a refresh reruns; StudyToRun::None for an action that runs none.
StudyToRun RefreshStudy(RefreshAction action);

}  // namespace nebw
