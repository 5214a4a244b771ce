// The echo pattern of one geographic point, kept with the key of its inputs.

#include "pointstudy/EchoPatternAtPoint.h"

#include "stations/StationSlots.h"

#include <utility>

namespace nebw {

CornerKey PointFieldKeyOf(const FieldContext& ctx, std::uint64_t ownCurveLoads, int slot) {
    CornerKey key = CornerKeyOf(ctx, ownCurveLoads, slot);
    // These four fields get the same constant in every key, so keys taken before and after a zoom
    // or pan compare equal. One left as CornerKeyOf filled it would make Current drop a chart that
    // still holds.
    key.MapCentreLon = 0;
    key.MapCentreLat = 0;
    key.MapScale = 0;
    key.MapGridSize = 0;
    return key;
}

EchoPatternKey EchoPatternKeyOf(const FieldContext& ctx, std::uint64_t ownCurveLoads, int TxLast,
                                const EchoRequest& request) {
    EchoPatternKey key;
    key.request = request;
    // TxLast is the last index, not a count: 2 gives three keys. A changed TxLast alters the
    // vector's length, which by itself makes two keys unequal.
    for (int slot = 0; slot <= TxLast; ++slot) key.fields.push_back(PointFieldKeyOf(ctx, ownCurveLoads, slot));
    return key;
}

EchoPatternChart EchoPatternAt(const FieldContext& ctx, const StationSlots& stations, const EchoRequest& request) {
    EchoInputs in;
    in.txSlots = EchoSlotsAt(ctx, stations, request.txEnable, request.txInterf, request.point.lon, request.point.lat);
    in.CofdmCN = request.CofdmCN;
    in.CofdmGiTime = request.CofdmGiTime;
    in.CofdmRxToBestServer = request.CofdmRxToBestServer;
    in.PrjService = request.PrjService;
    in.rx = request.rx;
    in.reference = request.reference;
    return EchoPattern(in);
}

void KeptEchoPattern::Keep(EchoPatternKey key, EchoPatternChart chart) {
    key_ = std::move(key);
    chart_ = std::move(chart);
}

const EchoPatternChart* KeptEchoPattern::Current(const EchoPatternKey& now) const {
    // key_ is tested first because an empty optional must not be dereferenced. The pointer leads
    // into this object, so the next Keep replaces the chart behind it.
    return key_ && *key_ == now ? &chart_ : nullptr;
}

}  // namespace nebw
