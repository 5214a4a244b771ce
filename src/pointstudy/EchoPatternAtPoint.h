#pragma once
// The echo pattern of one geographic point as a window keeps it: the point and reference it was
// drawn for, the chart, and the key of every input it was computed from. The chart is reached only
// while that key equals the inputs of now, so that no zoom, pan or change of a station can leave
// bars of another place or of old inputs on show.

#include "core/MapWindow.h"
#include "pointstudy/EchoPattern.h"
#include "studies/CornerKeys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

struct StationSlots;
class RxDiscriminationTable;

// What the pattern is asked for, besides the stations and the field settings.
struct EchoRequest {
    ArcSecondPoint point;              // arc-seconds: the same place whatever the map shows
    std::optional<int> reference;      // a slot; none: the strongest taking-part slot
    std::array<bool, 20> txEnable{};   // the "Study" boxes
    std::array<bool, 20> txInterf{};   // the "Interferent" boxes
    float CofdmCN = 0;
    int CofdmGiTime = 0;
    int CofdmRxToBestServer = 0;
    std::string PrjService;
    // Filled once at start-up and never changed: its address stands for its contents.
    const RxDiscriminationTable* rx = nullptr;

    bool operator==(const EchoRequest&) const = default;
};

// Everything a pattern was computed from.
struct EchoPatternKey {
    EchoRequest request;
    std::vector<CornerKey> fields;  // slots 0..TxLast, see PointFieldKeyOf

    bool operator==(const EchoPatternKey&) const = default;
};

// What the field of `slot` at a fixed geographic point reads: a corner's key without the map's
// centre, scale and grid, which place corners but not a point given in arc-seconds (the map's
// refractivity stays in the key).
CornerKey PointFieldKeyOf(const FieldContext& ctx, std::uint64_t ownCurveLoads, int slot);
// The key of a pattern asked by `request` of slots 0..TxLast through `ctx`.
EchoPatternKey EchoPatternKeyOf(const FieldContext& ctx, std::uint64_t ownCurveLoads, int TxLast,
                                const EchoRequest& request);

// The pattern at the request's point: one field computation per taking-part slot, then the chart.
EchoPatternChart EchoPatternAt(const FieldContext& ctx, const StationSlots& stations, const EchoRequest& request);

// The pattern a window drew last, with the key of its inputs.
class KeptEchoPattern {
public:
    void Keep(EchoPatternKey key, EchoPatternChart chart);
    // The chart while `now` equals the key it was computed from; nullptr when it differs or
    // nothing was kept.
    const EchoPatternChart* Current(const EchoPatternKey& now) const;
    // What the kept chart was asked for (its point and reference); nullptr before the first.
    const EchoRequest* Request() const { return key_ ? &key_->request : nullptr; }

private:
    std::optional<EchoPatternKey> key_;
    EchoPatternChart chart_;
};

}  // namespace nebw
