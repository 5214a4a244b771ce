#pragma once
// The joined map on the map picture: what the main window shows after a multi-project run, and
// again at each of its repaints while the multi-project map is shown.

#include "project/ProjectFlows.h"
#include "startup/OptionFiles.h"
#include "studies/PaintedMap.h"
#include "studies/StudyFrame.h"

namespace nebw {

class PixelSurface;
struct MultiProjectState;

// The legend of the joined map as the main window's legend shows it.
StudyLegend JoinedStudyLegend(const LevelScaleTable& levels, int qualityMode);

// What a joined map drawn now would be painted from: the key MakeMpMap gives the study image.
PaintedKey JoinedPictureKey(const MultiProjectState& mp, const LevelScaleTable& levels);

// Whether there is a joined map to draw: a run has sized it and no drawing runs.
bool JoinedMapDrawable(const MultiProjectState& mp);

// Paints the joined map into `picture` (the map picture; its width is the map's): the legend's
// colours set, the map window put on the joined window at MpGridSize cells, the picture emptied
// and every joined cell painted by field band or quality class (the study image filled as the
// exports read it), then the map window back on the joined window at the study grids' 200 cells,
// which the overlays are drawn on. Nothing while a drawing runs or before a run has sized the joined
// map. Returns what changed, for the caller to announce: the legend, the painted map, the
// overlays, the population caption (MpPopCaption) and the joined map's panels.
ViewChanges MakeMpMap(MultiProjectState& mp, ProjectFlowState& flows, PixelSurface& picture);

}  // namespace nebw
