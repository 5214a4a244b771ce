#pragma once
// What each slot's corner caches were computed from. A cached corner is only as good as the
// inputs of the field computation that filled it: the propagation settings, the curve tables, the
// map window with its refractivity, the terrain and every field of the slot's transmitter. Each
// slot keeps the key of the inputs its caches hold; whoever is about to use the caches compares
// it with the inputs of now, once per slot, and empties the slot's caches when they differ.

#include "core/FieldStrength.h"
#include "core/PropagationSettings.h"
#include "core/Transmitter.h"
#include "studies/CornerGrids.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

// Everything FieldStrengthAt reads for one slot, besides the point.
struct CornerKey {
    PropagationSettings prop;
    const P1546CurveTable* p1546 = nullptr;     // which tables are loaded
    const OwnCurveTable* ownCurves = nullptr;
    std::uint64_t ownCurveLoads = 0;            // the own-curve table is overwritten in place
    double MapCentreLon = 0;                    // the map window (corner positions)
    double MapCentreLat = 0;
    double MapScale = 0;
    int MapGridSize = 0;
    double DeltaN = 0;                          // its refractivity
    double N0 = 0;
    std::string terrain;                        // the terrain folder the heights come from
    TransmitterRecord tx;
    AntennaPattern pattern;

    bool operator==(const CornerKey&) const = default;
};

// The key of slot `slot` (0..20) for computations through `ctx`; ownCurveLoads counts the loads
// of the table ctx.ownCurves points to.
CornerKey CornerKeyOf(const FieldContext& ctx, std::uint64_t ownCurveLoads, int slot);

// The key of every slot's caches; a slot without a key has caches of unknown inputs.
class CornerKeys {
public:
    static constexpr int kSlots = CornerGrid<float>::kSlots;

    // Empties the caches of each slot whose key differs from the inputs of `ctx` and keeps the
    // key of now. Returns how many slots were emptied (slots whose caches were never allocated
    // count as well). One comparison per slot.
    int ClearChanged(TxCornerGrids& corners, const FieldContext& ctx, std::uint64_t ownCurveLoads);
    // Takes the inputs of now as every slot's key without touching the caches: for caches just
    // read from a project file, once the inputs they were saved with are back in place.
    void Adopt(const FieldContext& ctx, std::uint64_t ownCurveLoads);
    // Whether slot `slot`'s caches were computed from the inputs of `ctx`.
    bool Current(int slot, const FieldContext& ctx, std::uint64_t ownCurveLoads) const;
    // The key of a slot, none when unknown. A slot outside 0..20 throws std::out_of_range.
    const std::optional<CornerKey>& Of(int slot) const { return keys_.at(static_cast<std::size_t>(slot)); }

private:
    // On the heap: a key holds the slot's antenna tables.
    std::vector<std::optional<CornerKey>> keys_ = std::vector<std::optional<CornerKey>>(kSlots);
};

// The six caches of one slot emptied, as a change of the map window empties them for every slot;
// the azimuths stay (each corner computed writes its own).
void ClearSlotCorners(TxCornerGrids& corners, int slot);

}  // namespace nebw
