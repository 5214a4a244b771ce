/*
 * Draws the joined map of a multi-project run into the map picture. The shared map window is
 * switched to the joined grid's cell count for the drawing and put back to 200 cells afterwards.
 * In between, the cells are classified with the legend colours just set, painted, and the study
 * image is given the key of what it was painted from. A flag in the run's state keeps a second
 * drawing from starting meanwhile.
 */
#include "multiproject/JoinedMapPicture.h"

#include "core/MapWindow.h"
#include "core/PixelSurface.h"
#include "mapview/MapViewState.h"
#include "multiproject/JoinedMapDrawing.h"
#include "multiproject/MultiProjectState.h"
#include "studies/StudyFrame.h"
#include "studies/StudyState.h"

#include <memory>
#include <vector>

namespace nebw {

namespace {

// The map window on the joined window's centre and scale, on a grid of `cells`.
void SetJoinedWindow(const JoinedWindow& w, ProjectFlowState& flows, int cells) {
    MapWindow& map = flows.refs.map;
    map.MapCentreLon = w.JoinedCentreLon;
    map.MapCentreLat = w.JoinedCentreLat;
    map.MapScale = w.JoinedScale;
    map.MapGridSize = cells;
    SetMapWindow(map, w.JoinedCentreLon, w.JoinedCentreLat, w.JoinedScale, cells, flows.tiles, flows.refractivity);
}

}  // namespace

StudyLegend JoinedStudyLegend(const LevelScaleTable& levels, int qualityMode) {
    const JoinedLegend joined = JoinedMapLegend(levels, qualityMode);
    StudyLegend legend;
    legend.title = joined.title;
    // JoinedMapLegend gives as many swatches as captions, so one index serves both; in quality
    // mode just the first three places are filled.
    for (std::size_t i = 0; i < joined.captions.size() && i < legend.captions.size(); ++i) {
        legend.captions[i] = joined.captions[i];
        legend.colours[i] = joined.swatches[i];
        legend.visible[i] = true;
    }
    legend.populationCaptionVisible = true;
    return legend;
}

PaintedKey JoinedPictureKey(const MultiProjectState& mp, const LevelScaleTable& levels) {
    PaintedKey key;
    key.kind = MapContentKind::MultiProjectMap;
    // The revision stands for the map's entries, so the key needs no copy of them.
    key.joined = JoinedKey{mp.JoinedMap.Revision(), mp.MpGridSize, mp.MpQualityMode, levels};
    return key;
}

bool JoinedMapDrawable(const MultiProjectState& mp) {
    // Side() is 0 before the first Create and the grid size plus 1 after it. Requiring at least
    // one cell also keeps MakeMpMap from dividing the width by zero.
    return !mp.MpDrawing && mp.MpGridSize >= 1 && mp.JoinedMap.Side() >= mp.MpGridSize;
}

ViewChanges MakeMpMap(MultiProjectState& mp, ProjectFlowState& flows, PixelSurface& picture) {
    ViewChanges changes;
    if (!JoinedMapDrawable(mp)) return changes;
    MapViewState& view = flows.refs.view;
    StudyState& studies = flows.refs.studies;
    const OptionSet& options = flows.refs.options;
    const int width = picture.Width();
    mp.MpDrawing = true;
    // The destructor runs on an exception too. Without it MpDrawing could stay set, and
    // JoinedMapDrawable would then refuse every later drawing.
    struct Back {
        ProjectFlowState& flows;
        MultiProjectState& mp;
        int width;
        ~Back() {
            // Whatever happens in the drawing, the study grids' 200 cells again.
            flows.refs.map.MapGridSize = 200;
            flows.refs.view.MapCellPixels = width / 200.0;
            mp.MpDrawing = false;
        }
    } back{flows, mp, width};

    const JoinedDrawSettings settings = JoinedDrawSettingsOf(options, mp.MpQualityMode);
    changes.legend = std::make_shared<const StudyLegend>(JoinedStudyLegend(options.levels, mp.MpQualityMode));
    // Has to come before ClassifyJoinedMap, which reads its colours from this array.
    SetJoinedLegendColours(studies.LegendColour, options.levels, mp.MpQualityMode);

    const int N = mp.MpGridSize;
    view.MapCellPixels = static_cast<double>(width) / N;
    SetJoinedWindow(mp.joined, flows, N);
    picture.Fill(0xFFFFFF);
    std::vector<std::int32_t> colours;
    ClassifyJoinedMap(mp.JoinedMap, N, settings, studies.LegendColour, colours, studies.StudyImage.Repaint());
    PaintJoinedMap(picture, colours, N, view.MapCellPixels);
    studies.StudyImage.Painted(JoinedPictureKey(mp, options.levels));

    view.MapCellPixels = width / 200.0;
    // The guard above resets just the cell count and cell pixels, so the full window is set again
    // here for the overlays.
    SetJoinedWindow(mp.joined, flows, 200);
    changes.Add(ViewChange::Legend).Add(ViewChange::StudyMap).Add(ViewChange::Overlays).Add(ViewChange::JoinedMap);
    changes.Add(ViewChange::Population).populationCaption = mp.MpPopCaption;
    return changes;
}

}  // namespace nebw
