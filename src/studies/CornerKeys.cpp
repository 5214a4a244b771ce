/*
 * Decides, slot by slot, whether cached corner values still belong to the present inputs.
 * ClearChanged compares each kept key with the context, empties the caches that no longer match
 * and records the new key; Current only asks, and Adopt records keys without comparing.
 * CornerKeyOf and Matches must cover the same inputs: one missing from Matches would let stale
 * corners be reused.
 */
#include "studies/CornerKeys.h"

#include "core/MapWindow.h"
#include "core/TerrainTiles.h"

#include <cstddef>

namespace nebw {

CornerKey CornerKeyOf(const FieldContext& ctx, std::uint64_t ownCurveLoads, int slot) {
    CornerKey key;
    key.prop = ctx.prop;
    key.p1546 = ctx.p1546;
    key.ownCurves = ctx.ownCurves;
    // Without an own-curve table the count is held at 0, so a load going from 3 to 4 does not
    // invalidate slots that never used it.
    key.ownCurveLoads = ctx.ownCurves ? ownCurveLoads : 0;
    key.MapCentreLon = ctx.map.MapCentreLon;
    key.MapCentreLat = ctx.map.MapCentreLat;
    key.MapScale = ctx.map.MapScale;
    key.MapGridSize = ctx.map.MapGridSize;
    key.DeltaN = ctx.map.DeltaN;
    key.N0 = ctx.map.N0;
    key.terrain = ctx.tiles.GeoFolder();
    key.tx = ctx.stations.Transmitter(slot);
    key.pattern = ctx.stations.Pattern(slot);
    return key;
}

namespace {

// Whether `key` holds the inputs of now, compared in place: the read-out asks on every move.
bool Matches(const CornerKey& key, const FieldContext& ctx, std::uint64_t ownCurveLoads, int slot) {
    const MapWindow& map = ctx.map;
    // The && chain stops at the first difference, so the transmitter and antenna tables are
    // compared only when all the settings before them agree.
    return key.prop == ctx.prop && key.p1546 == ctx.p1546 && key.ownCurves == ctx.ownCurves &&
           key.ownCurveLoads == (ctx.ownCurves ? ownCurveLoads : 0) && key.MapCentreLon == map.MapCentreLon &&
           key.MapCentreLat == map.MapCentreLat && key.MapScale == map.MapScale &&
           key.MapGridSize == map.MapGridSize && key.DeltaN == map.DeltaN && key.N0 == map.N0 &&
           key.terrain == ctx.tiles.GeoFolder() && key.tx == ctx.stations.Transmitter(slot) &&
           key.pattern == ctx.stations.Pattern(slot);
}

}  // namespace

void ClearSlotCorners(TxCornerGrids& corners, int slot) {
    // ClearSlot takes an inclusive last index, here 205. The whole grid is cleared, not just the
    // present MapGridSize, because the earlier window may have been larger.
    constexpr int kAllCorners = CornerGrid<float>::kSize - 1;
    corners.TxCornerLoss1.ClearSlot(slot, kAllCorners);
    corners.TxCornerLoss2.ClearSlot(slot, kAllCorners);
    corners.TxCornerValid.ClearSlot(slot, kAllCorners);
    corners.TxCornerDone.ClearSlot(slot, kAllCorners);
    corners.TxCornerField.ClearSlot(slot, kAllCorners);
    corners.TxCornerDelay.ClearSlot(slot, kAllCorners);
}

int CornerKeys::ClearChanged(TxCornerGrids& corners, const FieldContext& ctx, std::uint64_t ownCurveLoads) {
    int cleared = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        std::optional<CornerKey>& kept = keys_[static_cast<std::size_t>(slot)];
        // A slot without a key counts as changed, so the first call on a new object empties all 21
        // slots.
        if (kept && Matches(*kept, ctx, ownCurveLoads, slot)) continue;
        ClearSlotCorners(corners, slot);
        kept = CornerKeyOf(ctx, ownCurveLoads, slot);
        ++cleared;
    }
    return cleared;
}

bool CornerKeys::Current(int slot, const FieldContext& ctx, std::uint64_t ownCurveLoads) const {
    // A slot outside the range throws std::out_of_range; a negative one becomes a huge index.
    const std::optional<CornerKey>& kept = keys_.at(static_cast<std::size_t>(slot));
    return kept && Matches(*kept, ctx, ownCurveLoads, slot);
}

void CornerKeys::Adopt(const FieldContext& ctx, std::uint64_t ownCurveLoads) {
    // Existing keys are overwritten unchecked, so corners computed from other inputs would
    // afterwards pass as current.
    for (int slot = 0; slot < kSlots; ++slot)
        keys_[static_cast<std::size_t>(slot)] = CornerKeyOf(ctx, ownCurveLoads, slot);
}

}  // namespace nebw
