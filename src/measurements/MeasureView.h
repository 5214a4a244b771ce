#pragma once
// The measurement drawing the main map shows, held by the program apart from the viewer windows.
// A viewer's View asks for a drawing with the viewer's settings of that moment; every later
// repaint of the map (a layer switch, the printed page) paints the drawing of that request, on the
// map window of now, whether the viewer is still open or not. Closing a viewer therefore changes
// nothing on the map; only its Exit drops the request.
//
// A drawing is kept with the key of its inputs (the request, the thresholds, the map window) and
// given out only while that key is the key of now: on a new map window the same samples are drawn
// with the same settings again. A store that has changed since the request gives no drawing at
// all, since the request named a log that is no longer loaded.

#include "core/MapWindow.h"
#include "measurements/DabMapDrawing.h"
#include "measurements/DabSamples.h"
#include "measurements/FmMeasureMap.h"
#include "measurements/FmSampleStore.h"
#include "startup/OptionFiles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace nebw {

// Where a drawing lands on the map picture: what placing a sample reads of the map window (its
// projection origin, the metres of a cell, the grid) and the pixels of a map cell.
struct MapPlace {
    double originX = 0;  // Mercator metres of the south-west corner
    double originY = 0;
    double MapMetresPerPixel = 0;
    int MapGridSize = 0;
    double MapCellPixels = 0;
    bool operator==(const MapPlace&) const = default;
};
MapPlace MapPlaceOf(const MapWindow& map, double MapCellPixels);

// One request and the drawing of it kept with its key. For() hands out the kept drawing while its
// key equals the key asked for, and otherwise computes and keeps a new one.
template <class Request, class Key, class Drawn>
class KeptMeasureDrawing {
public:
    void Ask(Request request) {
        request_ = std::move(request);
        kept_.reset();
    }
    void Drop() {
        request_.reset();
        kept_.reset();
    }
    const std::optional<Request>& Asked() const { return request_; }

protected:
    template <class Compute>
    const Drawn& For(const Key& key, Compute compute) {
        if (!kept_ || kept_->first != key) kept_.emplace(key, compute());
        return kept_->second;
    }

private:
    std::optional<Request> request_;
    std::optional<std::pair<Key, Drawn>> kept_;
};

// ---- FM ----

// What the FM viewer's View asks for: its settings, its reference levels as the drawing finds
// them (a difference drawing subtracts them), and the store it draws from.
struct FmMeasureRequest {
    FmViewSettings settings;
    FmReferenceLevels MisRefLevel;
    std::uint64_t storeRevision = 0;
    std::int32_t MisLastSample = 0;
    bool operator==(const FmMeasureRequest&) const = default;
};
FmMeasureRequest FmMeasureRequestOf(const FmViewSettings& settings, const FmReferenceLevels& MisRefLevel,
                                    const FmSampleStore& store);

// An FM drawing with what the main window shows of it, and the reference levels it leaves.
struct FmMeasureDrawing {
    FmDrawingResult drawing;
    FmLegend legend;
    FmPanelTexts panel;
    FmReferenceLevels MisRefLevel;
};
// The drawing of a request over `store`, as a fresh program computes it.
FmMeasureDrawing FmMeasureDrawingOf(const FmSampleStore& store, const FmMeasureRequest& request,
                                    const LevelScaleTable& levels, const MapWindow& map, double MapCellPixels);

struct FmMeasureKey {
    FmMeasureRequest request;
    LevelScaleTable levels;
    MapPlace place;
    bool operator==(const FmMeasureKey&) const = default;
};

class FmMeasureView : public KeptMeasureDrawing<FmMeasureRequest, FmMeasureKey, FmMeasureDrawing> {
public:
    // The drawing of the request on the map of now; nullptr when nothing is asked for or `store`
    // no longer holds the samples it was asked on.
    const FmMeasureDrawing* Drawing(const FmSampleStore& store, const LevelScaleTable& levels, const MapWindow& map,
                                    double MapCellPixels);
};

// ---- DAB ----

// What the DAB viewer's View asks for: its controls, whether the map is repainted first, its
// class colours as the drawing finds them (a best-server drawing keeps them), and the store.
struct DabMeasureRequest {
    DabViewControls controls;
    bool reloadmap = false;
    std::array<std::int32_t, 6> DabClassColours{};
    std::uint64_t storeRevision = 0;
    int SampleCount = 0;
    bool operator==(const DabMeasureRequest&) const = default;
};
DabMeasureRequest DabMeasureRequestOf(const DabViewControls& controls, bool reloadmap,
                                      const std::array<std::int32_t, 6>& DabClassColours, const DabSampleSet& store);

struct DabMeasureKey {
    DabMeasureRequest request;
    MapPlace place;
    bool operator==(const DabMeasureKey&) const = default;
};

class DabMeasureView : public KeptMeasureDrawing<DabMeasureRequest, DabMeasureKey, DabDrawing> {
public:
    // As FmMeasureView::Drawing.
    const DabDrawing* Drawing(const DabSampleSet& store, const MapWindow& map, double MapCellPixels);
};

}  // namespace nebw
