#pragma once
// The colour of every fine point of the map picture (what the exports cut into tiles), held with
// the key of what it was painted from. A painter takes the grid through Repaint(), which makes
// the picture belong to nothing until the painter stamps it with Painted(); a reader takes it
// through Current(), which gives it only while its key is the key of now. A picture of other
// inputs cannot reach an export.

#include "core/MapContentKind.h"
#include "startup/OptionFiles.h"
#include "studies/StudyInputsKey.h"
#include "studies/FineGrid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

// What the elevation colours read: the map window, its terrain and the colour range and classes.
struct ElevationKey {
    double MapCentreLon = 0;
    double MapCentreLat = 0;
    double MapScale = 0;
    int MapGridSize = 0;
    bool MapDtmAuto = false;
    double MapElevBottom = 0;
    double MapElevTop = 0;
    std::int32_t DemMinHeight = 0;
    std::int32_t DemMaxHeight = 0;
    LevelScaleTable levels;

    bool operator==(const ElevationKey&) const = default;
};

// What the joined map of a multi-project run reads: the run's cell entries (a run creates them
// anew, so their revision names them), the grid and the classes it is drawn with.
struct JoinedKey {
    std::uint64_t revision = 0;
    int MpGridSize = 0;
    int MpQualityMode = 0;
    LevelScaleTable levels;

    bool operator==(const JoinedKey&) const = default;
};

// The key of a picture: its kind and what that kind reads.
struct PaintedKey {
    MapContentKind kind = MapContentKind::Nothing;
    std::optional<StudyInputsKey> study;
    std::optional<ElevationKey> elevation;
    std::optional<JoinedKey> joined;

    bool operator==(const PaintedKey&) const = default;
};

class PaintedMap {
public:
    // The grid a painter writes into, taken on the calling thread before any work spreads to
    // other threads. What it held no longer belongs to any inputs. It has the fine grids' side
    // again after the joined map gave it its own.
    StudyImageGrid& Repaint() {
        key_.reset();
        missingTerrain_.clear();
        if (image_.Side() != StudyImageGrid::kSize) image_.Resize(StudyImageGrid::kSize);
        return image_;
    }
    // The picture is complete and was painted from `key`, over the missing terrain tiles
    // `missingTerrain` (names, read as 0 m; none over complete terrain).
    void Painted(PaintedKey key, std::vector<std::string> missingTerrain = {}) {
        key_ = std::move(key);
        missingTerrain_ = std::move(missingTerrain);
    }
    void Clear() {
        key_.reset();
        missingTerrain_.clear();
        image_.Clear();
    }
    // The picture while it was painted from the inputs of now; null otherwise.
    const StudyImageGrid* Current(const PaintedKey& now) const { return key_ && *key_ == now ? &image_ : nullptr; }
    // The missing tiles the picture of now was computed over; none while it is not current.
    std::vector<std::string> MissingTerrain(const PaintedKey& now) const {
        return Current(now) ? missingTerrain_ : std::vector<std::string>{};
    }
    // The grid as its last painter left it, whatever it belongs to: for checks of the painters
    // themselves. What is shown, printed or exported takes Current().
    const StudyImageGrid& PaintedGrid() const { return image_; }
    // What the picture was painted from; none while it belongs to nothing.
    const std::optional<PaintedKey>& Key() const { return key_; }

private:
    StudyImageGrid image_;
    std::optional<PaintedKey> key_;
    std::vector<std::string> missingTerrain_;
};

}  // namespace nebw
