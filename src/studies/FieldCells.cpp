#include "studies/FieldCells.h"

#include "core/FieldStrength.h"
#include "core/Geodesy.h"
#include "core/Numeric.h"
#include "core/ParallelRows.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nebw {
namespace {

constexpr std::size_t kBlocksPerChunk = 512;
constexpr std::size_t kCornersPerTask = 128;

// The whole block's fate hangs on its first corner: a block straddling the radius is either all
// computed or all -1.
bool WithinRadius(const GeodesicEnd& station, double radiusMetres, const GeodesicEnd& corner) {
    const float d = static_cast<float>(GeodesicDistance(station, corner));
    return static_cast<double>(d) <= radiusMetres;
}

// The radius test without the geodesic, where its answer is beyond doubt. Latitude and longitude
// taken as a sphere's (radius 6371 km), a length on the ellipsoid is between 0.994 and 1.005 times
// its length on the sphere, the ellipsoid's radii of curvature lying between 6335 and 6400 km; so
// are the shortest paths. Beyond 1 % and 1 km either way of the radius the geodesic cannot fall on
// its other side. Points a quarter of the globe or more apart, and anything not a number, are left
// to the geodesic.
struct SphereEnd {
    double x = 0;
    double y = 0;
    double z = 0;
    double lon = 0;  // arc-seconds
};

// A latitude's and a longitude's share of a SphereEnd: a map's blocks share them by rows and by
// columns.
struct SphereLat {
    double lat = 0;  // arc-seconds
    double cosPhi = 0;
    double sinPhi = 0;
};
struct SphereLon {
    double lon = 0;  // arc-seconds
    double cosLambda = 0;
    double sinLambda = 0;
};

SphereLat SphereLatOf(double lat) {
    const double phi = DegToRad(lat / 3600);
    return {lat, std::cos(phi), std::sin(phi)};
}

SphereLon SphereLonOf(double lon) {
    const double lambda = DegToRad(lon / 3600);
    return {lon, std::cos(lambda), std::sin(lambda)};
}

SphereEnd SphereEndOf(const SphereLat& a, const SphereLon& o) {
    return {a.cosPhi * o.cosLambda, a.cosPhi * o.sinLambda, a.sinPhi, o.lon};
}

SphereEnd SphereEndOf(double lat, double lon) { return SphereEndOf(SphereLatOf(lat), SphereLonOf(lon)); }

enum class RadiusAnswer { Inside, Outside, Unsure };

RadiusAnswer QuickRadiusTest(const SphereEnd& a, const SphereEnd& b, double radiusMetres) {
    constexpr double kSphereRadius = 6371000;
    if (!(std::fabs(a.lon - b.lon) <= 648000)) return RadiusAnswer::Unsure;
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    const double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(chord < 1.4)) return RadiusAnswer::Unsure;
    const double d = 2 * kSphereRadius * std::asin(chord / 2);
    if (1.01 * d + 1000 < radiusMetres) return RadiusAnswer::Inside;
    if (0.99 * d - 1000 > radiusMetres) return RadiusAnswer::Outside;
    return RadiusAnswer::Unsure;
}

double RadiusMetres(int ic, const FieldCellContext& ctx) {
    return static_cast<double>(ctx.stations.Slot(ic).TxRadiusKm) * 1000.0;
}

GeodesicEnd CornerEnd(int plo, int pla, const FieldCellContext& ctx) {
    const ArcSecondPoint p = PixelToGeo(ctx.map, plo, pla);
    return GeodesicEndOf(p.lat, p.lon);
}

GeodesicEnd StationEnd(int ic, const FieldCellContext& ctx) {
    const StationRecord& tx = ctx.stations.Slot(ic);
    return GeodesicEndOf(tx.TxLat, tx.TxLon);
}

bool FirstCornerWithinRadius(int plo, int pla, int ic, const FieldCellContext& ctx) {
    return WithinRadius(StationEnd(ic, ctx), RadiusMetres(ic, ctx), CornerEnd(plo, pla, ctx));
}

// What one corner holds, so that a corner computed ahead of the walk can be put back as it was.
struct CornerCells {
    float loss1 = 0;
    float loss2 = 0;
    std::uint8_t valid = 0;
    std::uint8_t done = 0;
    float field = 0;
    float delay = 0;
    float azimuth = 0;
};

CornerCells ReadCorner(const TxCornerGrids& g, int slot, int row, int column) {
    return {g.TxCornerLoss1.At(slot, row, column), g.TxCornerLoss2.At(slot, row, column),
            g.TxCornerValid.At(slot, row, column), g.TxCornerDone.At(slot, row, column),
            g.TxCornerField.At(slot, row, column), g.TxCornerDelay.At(slot, row, column),
            g.TxCornerAzimuth.At(slot, row, column)};
}

void WriteCorner(TxCornerGrids& g, int slot, int row, int column, const CornerCells& c) {
    g.TxCornerLoss1.At(slot, row, column) = c.loss1;
    g.TxCornerLoss2.At(slot, row, column) = c.loss2;
    g.TxCornerValid.At(slot, row, column) = c.valid;
    g.TxCornerDone.At(slot, row, column) = c.done;
    g.TxCornerField.At(slot, row, column) = c.field;
    g.TxCornerDelay.At(slot, row, column) = c.delay;
    g.TxCornerAzimuth.At(slot, row, column) = c.azimuth;
}

}  // namespace

void ComputeCorner(int row, int column, int ic, const FieldCellContext& ctx, TxCornerGrids& corners) {
    const ArcSecondPoint p = PixelToGeo(ctx.map, column, row);
    std::uint8_t& valid = corners.TxCornerValid.At(ic, row, column);
    float& loss1 = corners.TxCornerLoss1.At(ic, row, column);
    float& loss2 = corners.TxCornerLoss2.At(ic, row, column);
    FieldResult r;
    if (valid) {
        // The terrain path is known (an earlier study or the project file): only what the
        // station radiates is recomputed.
        r = ctx.field(p.lon, p.lat, ic, 0);
    } else {
        r = ctx.field(p.lon, p.lat, ic, 1);
        loss1 = r.loss1;
        loss2 = r.loss2;
        valid = 1;
    }
    float field = r.E - loss1 - loss2;
    bool done = true;
    if (field == 0) {
        // 0 would read as "nothing computed here"; the corner is tried again at its next use.
        field = 2;
        done = false;
    }
    corners.TxCornerField.At(ic, row, column) = field;
    corners.TxCornerAzimuth.At(ic, row, column) = static_cast<float>(RoundHalfEven(r.reverseAzimuth));
    corners.TxCornerDelay.At(ic, row, column) = static_cast<float>(RoundHalfEven(static_cast<double>(r.delay)));
    corners.TxCornerDone.At(ic, row, column) = done ? 1 : 0;
}

namespace {

// Calcolo_fine; with computeMissing false it returns false, having written nothing, where a corner
// it reads is not done.
bool FillBlock(int plo, int pla, int ic, bool withinRadius, const FieldCellContext& ctx, StudyState& studies,
               bool computeMissing) {
    const int s = ctx.step;
    if (!withinRadius) {
        for (int i = 0; i < 2 * s; ++i) {
            for (int j = 0; j < 2 * s; ++j) {
                studies.TxFieldGrid.At(ic, 2 * plo + i, 2 * pla + j) = -1;
                studies.TxDelayGrid.At(ic, 2 * plo + i, 2 * pla + j) = -1;
                studies.TxLosGrid.At(ic, 2 * plo + i, 2 * pla + j) = -1;
            }
        }
        return true;
    }

    TxCornerGrids& corners = studies.TxCornerGrids;
    if (!computeMissing) {
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i)
                if (!corners.TxCornerDone.At(ic, pla + j * s, plo + i * s)) return false;
    }
    double field[2][2];  // [i][j]: i eastward, j northward
    double delay[2][2];
    double loss1[2][2];
    for (int j = 0; j <= 1; ++j) {
        for (int i = 0; i <= 1; ++i) {
            const int row = pla + j * s;
            const int column = plo + i * s;
            if (!corners.TxCornerDone.At(ic, row, column)) ComputeCorner(row, column, ic, ctx, corners);
            field[i][j] = corners.TxCornerField.At(ic, row, column);
            delay[i][j] = corners.TxCornerDelay.At(ic, row, column);
            loss1[i][j] = corners.TxCornerLoss1.At(ic, row, column);
        }
    }

    const double t = 0.5 / s;
    for (int i = 0; i < 2 * s; ++i) {
        const double F0 = field[0][0] + i * t * (field[1][0] - field[0][0]);
        const double F1 = field[0][1] + i * t * (field[1][1] - field[0][1]);
        const double D0 = delay[0][0] + i * t * (delay[1][0] - delay[0][0]);
        const double D1 = delay[0][1] + i * t * (delay[1][1] - delay[0][1]);
        const double L0 = loss1[0][0] + i * t * (loss1[1][0] - loss1[0][0]);
        const double L1 = loss1[0][1] + i * t * (loss1[1][1] - loss1[0][1]);
        for (int j = 0; j < 2 * s; ++j) {
            double F = F0 + j * t * (F1 - F0);
            if (F == 0) F = 2;
            const int c = 2 * plo + i;
            const int r = 2 * pla + j;
            studies.TxFieldGrid.At(ic, c, r) = static_cast<float>(F);
            studies.TxDelayGrid.At(ic, c, r) = static_cast<float>(D0 + j * t * (D1 - D0));
            studies.TxLosGrid.At(ic, c, r) = static_cast<float>(L0 + j * t * (L1 - L0));
        }
    }
    return true;
}

}  // namespace

void Calcolo_fine(int plo, int pla, int ic, const FieldCellContext& ctx, StudyState& studies) {
    FillBlock(plo, pla, ic, FirstCornerWithinRadius(plo, pla, ic, ctx), ctx, studies, true);
}

bool InterpolateDoneCorners(int plo, int pla, int ic, bool withinRadius, const FieldCellContext& ctx,
                            StudyState& studies) {
    return FillBlock(plo, pla, ic, withinRadius, ctx, studies, false);
}

BlockRadiusTest BlockRadiusTestOf(const std::vector<int>& slots, const FieldCellContext& ctx) {
    // Each station's end worked out once, not once a block; the geodesic only where the sphere
    // leaves the answer in doubt.
    std::vector<GeodesicEnd> stationEnds;
    std::vector<SphereEnd> stationSphereEnds;
    std::vector<double> radii;
    for (const int slot : slots) {
        stationEnds.push_back(StationEnd(slot, ctx));
        const StationRecord& tx = ctx.stations.Slot(slot);
        stationSphereEnds.push_back(SphereEndOf(tx.TxLat, tx.TxLon));
        radii.push_back(RadiusMetres(slot, ctx));
    }
    // A block's corner takes its longitude from its column and its latitude from its row alone:
    // the map's columns and rows are worked out once each, not once a block.
    const MapWindow& map = ctx.map;
    const int corners = std::clamp(map.MapGridSize + 1, 0, CornerGrid<float>::kSize);
    std::vector<SphereLon> columns;
    std::vector<SphereLat> rows;
    for (int k = 0; k < corners; ++k) {
        columns.push_back(SphereLonOf(PixelToGeo(map, k, 0).lon));
        rows.push_back(SphereLatOf(PixelToGeo(map, 0, k).lat));
    }
    return [stationEnds = std::move(stationEnds), stationSphereEnds = std::move(stationSphereEnds),
            radii = std::move(radii), columns = std::move(columns), rows = std::move(rows),
            &map](const StudyBlock& block, std::uint8_t* within) {
        const bool listed = block.plo >= 0 && block.pla >= 0 && block.plo < static_cast<int>(columns.size()) &&
                            block.pla < static_cast<int>(rows.size());
        const SphereLon lon =
            listed ? columns[static_cast<std::size_t>(block.plo)] : SphereLonOf(PixelToGeo(map, block.plo, 0).lon);
        const SphereLat lat =
            listed ? rows[static_cast<std::size_t>(block.pla)] : SphereLatOf(PixelToGeo(map, 0, block.pla).lat);
        const ArcSecondPoint p{lon.lon, lat.lat};
        const SphereEnd sphere = SphereEndOf(lat, lon);
        bool haveCorner = false;
        GeodesicEnd corner;
        for (std::size_t k = 0; k < radii.size(); ++k) {
            const RadiusAnswer quick = QuickRadiusTest(stationSphereEnds[k], sphere, radii[k]);
            if (quick != RadiusAnswer::Unsure) {
                within[k] = quick == RadiusAnswer::Inside;
                continue;
            }
            if (!haveCorner) corner = GeodesicEndOf(p.lat, p.lon);
            haveCorner = true;
            within[k] = WithinRadius(stationEnds[k], radii[k], corner);
        }
    };
}

namespace {

using CornerDoneGrid = CornerGrid<std::uint8_t>;

// A corner the walk would compute: its column on its row, and its slot.
struct PendingCorner {
    int column;
    int slot;
};

// Every block and slot checked before anything is computed; the caches the workers write
// allocated here, on the calling thread, before they start.
void CheckAndReserve(const std::vector<StudyBlock>& blocks, const std::vector<int>& slots, int s,
                     TxCornerGrids& corners) {
    for (const int slot : slots)
        if (slot < 0 || slot >= CornerDoneGrid::kSlots) ThrowGridIndex("CornerGrid index");
    for (const StudyBlock& block : blocks)
        if (block.plo < 0 || block.pla < 0 || block.plo + s >= CornerDoneGrid::kSize ||
            block.pla + s >= CornerDoneGrid::kSize)
            ThrowGridIndex("CornerGrid index");
    for (const int slot : slots) corners.Reserve(slot);
}

// Each block's radius tests, slot by slot (blocks.size() x slots.size()), on the workers: alone
// they (a geodesic distance per block and slot) would cost a Fine walk over 20 stations a
// noticeable part of a second on one thread.
std::vector<std::uint8_t> RadiusTests(const std::vector<StudyBlock>& blocks, const std::vector<int>& slots,
                                      const FieldCellContext& ctx, int workers, const std::function<bool()>& stop) {
    const std::size_t slotCount = slots.size();
    std::vector<std::uint8_t> inside(blocks.size() * slotCount, 0);
    const int chunks = static_cast<int>((blocks.size() + kBlocksPerChunk - 1) / kBlocksPerChunk);
    const BlockRadiusTest radiusTest = BlockRadiusTestOf(slots, ctx);
    const auto testChunk = [&](int chunk) {
        const std::size_t first = static_cast<std::size_t>(chunk) * kBlocksPerChunk;
        const std::size_t last = std::min(blocks.size(), first + kBlocksPerChunk);
        for (std::size_t b = first; b < last; ++b) radiusTest(blocks[b], inside.data() + b * slotCount);
    };
    RunParallelRows(chunks, testChunk, {}, stop, workers);
    return inside;
}

// The corners the walk would compute, each once, grouped by corner row: a row's corners come from
// the blocks whose first corner lies on it or one step below, in walk order. The rows are gathered
// in parallel, each into its own list.
std::vector<std::vector<PendingCorner>> PendingCornersByRow(const std::vector<StudyBlock>& blocks,
                                                            const std::vector<int>& slots, int s,
                                                            const std::vector<std::uint8_t>& inside,
                                                            const TxCornerGrids& corners, int workers) {
    struct BlockSide {
        std::size_t block;
        int j;  // 0: the block's first corner row, 1: the row a step north
    };
    constexpr int kSize = CornerDoneGrid::kSize;
    std::vector<std::vector<BlockSide>> sidesOfRow(kSize);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        sidesOfRow[static_cast<std::size_t>(blocks[b].pla)].push_back({b, 0});
        sidesOfRow[static_cast<std::size_t>(blocks[b].pla + s)].push_back({b, 1});
    }
    const std::size_t slotCount = slots.size();
    std::vector<std::vector<PendingCorner>> byRow(kSize);
    const auto gatherRow = [&](int row) {
        std::array<std::uint8_t, static_cast<std::size_t>(CornerDoneGrid::kSlots) * kSize> queued{};
        std::vector<PendingCorner>& pending = byRow[static_cast<std::size_t>(row)];
        for (const BlockSide& side : sidesOfRow[static_cast<std::size_t>(row)]) {
            const StudyBlock& block = blocks[side.block];
            for (std::size_t k = 0; k < slotCount; ++k) {
                if (!inside[side.block * slotCount + k]) continue;
                const int slot = slots[k];
                for (int i = 0; i <= 1; ++i) {
                    const int column = block.plo + i * s;
                    if (corners.TxCornerDone.At(slot, row, column)) continue;
                    const std::size_t key = static_cast<std::size_t>(slot) * kSize + static_cast<std::size_t>(column);
                    if (queued[key]) continue;
                    queued[key] = 1;
                    pending.push_back({column, slot});
                }
            }
        }
        // Station by station along the row: neighbouring paths from one station read the same
        // terrain, which the caches then still hold.
        std::stable_sort(pending.begin(), pending.end(),
                         [](const PendingCorner& a, const PendingCorner& b) { return a.slot < b.slot; });
    };
    RunParallelRows(kSize, gatherRow, {}, {}, workers);
    return byRow;
}

// The pending corners computed on the workers, in tasks of at most kCornersPerTask from one row,
// in row order: small enough that the last tasks, which some workers finish while the others wait,
// take little. False when stopped.
bool ComputePendingCorners(const std::vector<std::vector<PendingCorner>>& byRow, const FieldCellContext& ctx,
                           TxCornerGrids& corners, int workers, const std::function<void(int done, int total)>& progress,
                           const std::function<bool()>& stop) {
    struct Task {
        int row;
        std::size_t first;
        std::size_t last;
    };
    std::vector<Task> tasks;
    for (int row = 0; row < CornerDoneGrid::kSize; ++row) {
        const std::size_t count = byRow[static_cast<std::size_t>(row)].size();
        for (std::size_t first = 0; first < count; first += kCornersPerTask)
            tasks.push_back({row, first, std::min(count, first + kCornersPerTask)});
    }
    const auto computeRow = [&](int index) {
        const Task& task = tasks[static_cast<std::size_t>(index)];
        const int row = task.row;
        const std::vector<PendingCorner>& pending = byRow[static_cast<std::size_t>(row)];
        for (std::size_t n = task.first; n < task.last; ++n) {
            const PendingCorner& p = pending[n];
            const CornerCells before = ReadCorner(corners, p.slot, row, p.column);
            ComputeCorner(row, p.column, p.slot, ctx, corners);
            // A net field of exactly 0 is stored as 2 for the first block that uses it and
            // recomputed, possibly without terrain, for the next: left as it was, the walk repeats
            // exactly that sequence.
            if (!corners.TxCornerDone.At(p.slot, row, p.column)) WriteCorner(corners, p.slot, row, p.column, before);
        }
    };
    return !RunParallelRows(static_cast<int>(tasks.size()), computeRow, progress, stop, workers).stopped;
}

}  // namespace

bool PrecomputeCorners(const std::vector<StudyBlock>& blocks, const std::vector<int>& slots,
                       const FieldCellContext& ctx, TxCornerGrids& corners, int workers,
                       const std::function<void(int done, int total)>& progress,
                       const std::function<bool()>& stopRequested, std::vector<std::uint8_t>* withinRadius) {
    CheckAndReserve(blocks, slots, ctx.step, corners);
    // A stop asked for is remembered: the question may clear what it reports.
    bool stopSeen = false;
    std::function<bool()> stop;
    if (stopRequested) stop = [&] { return stopSeen = stopSeen || stopRequested(); };
    std::vector<std::uint8_t> inside = RadiusTests(blocks, slots, ctx, workers, stop);
    if (stopSeen) return false;
    const std::vector<std::vector<PendingCorner>> byRow =
        PendingCornersByRow(blocks, slots, ctx.step, inside, corners, workers);
    if (withinRadius) *withinRadius = std::move(inside);
    const bool complete = ComputePendingCorners(byRow, ctx, corners, workers, progress, stop);
    return complete && !stopSeen;
}

CornerFieldFunction CornerFieldOf(const FieldContext& ctx) {
    FieldContext area = ctx;
    area.resultOnly = true;
    return [area](ArcSecondCoordinate lon, ArcSecondCoordinate lat, int slot, int useTerrain) {
        return FieldStrengthAt(area, lon, lat, slot, useTerrain).result;
    };
}

}  // namespace nebw
