/*
 * Gives out the measurement drawing for the current map, recomputing it only when its key differs.
 * The request freezes the viewer's settings together with the store's revision, and Drawing
 * compares that revision with the store of now before it looks at the kept drawing.
 */
#include "measurements/MeasureView.h"

namespace nebw {

MapPlace MapPlaceOf(const MapWindow& map, double MapCellPixels) {
    return {map.MapOrigin.x, map.MapOrigin.y, map.MapMetresPerPixel, map.MapGridSize, MapCellPixels};
}

// ---- FM ----

FmMeasureRequest FmMeasureRequestOf(const FmViewSettings& settings, const FmReferenceLevels& MisRefLevel,
                                    const FmSampleStore& store) {
    return {settings, MisRefLevel, store.Revision(), store.MisLastSample};
}

FmMeasureDrawing FmMeasureDrawingOf(const FmSampleStore& store, const FmMeasureRequest& request,
                                    const LevelScaleTable& levels, const MapWindow& map, double MapCellPixels) {
    FmMeasureDrawing d;
    // A copy is handed to FmDrawing, so whatever it leaves there goes into the result while the
    // request, part of the key, stays unchanged.
    d.MisRefLevel = request.MisRefLevel;
    d.drawing = FmDrawing(store, request.settings, d.MisRefLevel, levels, map, MapCellPixels);
    // Needs the kind that the drawing has just settled, so it must follow it.
    d.legend = FmLegendOf(d.drawing.kind, levels);
    d.panel = FmPanelTextsOf(request.settings);
    return d;
}

const FmMeasureDrawing* FmMeasureView::Drawing(const FmSampleStore& store, const LevelScaleTable& levels,
                                               const MapWindow& map, double MapCellPixels) {
    const std::optional<FmMeasureRequest>& request = Asked();
    // MisLastSample is compared on its own because setting it does not change the revision.
    if (!request || request->storeRevision != store.Revision() || request->MisLastSample != store.MisLastSample)
        return nullptr;
    // The pointer is good until the next Ask, Drop or recomputation. The lambda may capture by
    // reference since For runs it before returning.
    return &For(FmMeasureKey{*request, levels, MapPlaceOf(map, MapCellPixels)},
                [&] { return FmMeasureDrawingOf(store, *request, levels, map, MapCellPixels); });
}

// ---- DAB ----

DabMeasureRequest DabMeasureRequestOf(const DabViewControls& controls, bool reloadmap,
                                      const std::array<std::int32_t, 6>& DabClassColours, const DabSampleSet& store) {
    return {controls, reloadmap, DabClassColours, store.Revision(), store.SampleCount};
}

const DabDrawing* DabMeasureView::Drawing(const DabSampleSet& store, const MapWindow& map, double MapCellPixels) {
    const std::optional<DabMeasureRequest>& request = Asked();
    if (!request || request->storeRevision != store.Revision() || request->SampleCount != store.SampleCount)
        return nullptr;
    // The key has no level table, unlike the FM one, because this drawing takes none.
    return &For(DabMeasureKey{*request, MapPlaceOf(map, MapCellPixels)}, [&] {
        return DrawDabMeasurements(store, request->controls, map, MapCellPixels, request->DabClassColours);
    });
}

}  // namespace nebw
