#include "core/TerrainTiles.h"

#include "core/TextFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

namespace nebw {

int DecodeTileSample(std::uint8_t low, std::uint8_t high) {
    const int value = low + 256 * high;
    return high <= 127 ? value : value - 65535;
}

void EncodeTileSample(int height, std::uint8_t& low, std::uint8_t& high) {
    const int value = height >= 0 ? height : height + 65535;
    low = static_cast<std::uint8_t>(value & 0xFF);
    high = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

namespace {

// Reads and decodes a tile file; nullptr when it is missing or short.
std::unique_ptr<DemTile> ReadTile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<char> bytes(kTileFileBytes);
    in.read(bytes.data(), kTileFileBytes);
    if (in.gcount() != kTileFileBytes) return nullptr;
    auto tile = std::make_unique<DemTile>();
    tile->samples.resize(static_cast<std::size_t>(kTileSamples) * kTileSamples);
    for (std::size_t k = 0; k < tile->samples.size(); ++k) {
        tile->samples[k] = static_cast<std::int16_t>(DecodeTileSample(static_cast<std::uint8_t>(bytes[2 * k]),
                                                                       static_cast<std::uint8_t>(bytes[2 * k + 1])));
    }
    return tile;
}

// The bilinear value of TerrainHeight: samples h<south/north><west/east>, fx and fy the fractions
// of a cell east and north. Single precision where the sums are rounded to float. Samples may
// come as float or int: heights and their differences are whole numbers below 2^24, exact either
// way.
template <typename Sample>
inline float Interpolate(Sample h00, Sample h01, Sample h10, Sample h11, double fx, double fy) {
    const float south = static_cast<float>(h00 + fx * (h01 - h00));
    const float north = static_cast<float>(h10 + fx * (h11 - h10));
    const float west = static_cast<float>(h00 + fy * (h10 - h00));
    const float east = static_cast<float>(h01 + fy * (h11 - h01));
    const double p = south + fy * (north - south);
    const double q = west + fx * (east - west);
    return static_cast<float>((p + q) / 2);
}

inline int FloorDivide(int a, int b) { return a / b - (a % b < 0); }

}  // namespace

TileCache::TileCache(std::string geoFolder) : geoFolder_(std::move(geoFolder)) {
    for (auto& slot : slots_) slot.store(nullptr, std::memory_order_relaxed);
}

TileCache::~TileCache() = default;

std::string TileCache::TilePath(int tx, int ty) const { return JoinPath(geoFolder_, TileName(tx, ty) + ".dem"); }

const DemTile* TileCache::LoadSlow(int tx, int ty) {
    std::lock_guard lock(mutex_);
    std::atomic<const DemTile*>& slot = slots_[SlotIndex(tx, ty)];
    if (const DemTile* t = slot.load(std::memory_order_acquire)) return t;  // another thread was first

    if (!range_.Contains(tx, ty)) {
        // Widen the offending bounds to the tile, then 2 more tiles on every side. Loaded tiles
        // stay: other threads may be reading them, and the files do not change.
        range_.west = std::min(range_.west, tx) - 2;
        range_.east = std::max(range_.east, tx) + 2;
        range_.south = std::min(range_.south, ty) - 2;
        range_.north = std::max(range_.north, ty) + 2;
    }

    const std::string path = TilePath(tx, ty);
    std::unique_ptr<DemTile> tile = ReadTile(path);
    const DemTile* published = nullptr;
    if (tile) {
        published = tile.get();
        owned_.push_back(std::move(tile));
    } else {
        if (!seaTile_) {
            seaTile_ = std::make_unique<DemTile>();
            seaTile_->samples.assign(static_cast<std::size_t>(kTileSamples) * kTileSamples, 0);
        }
        published = seaTile_.get();
        if (problemTiles_.insert(SlotIndex(tx, ty)).second) {
            unreported_.push_back("Terrain tile [" + path +
                                  "] is missing or incomplete: its area reads as sea level (0 m).");
        }
    }
    slot.store(published, std::memory_order_release);
    return published;
}

TileRange TileCache::Range() const {
    std::lock_guard lock(mutex_);
    return range_;
}

bool TileCache::IsLoaded(int tx, int ty) const {
    if (tx < -180 || tx > 180 || ty < -90 || ty > 90) return false;
    return slots_[SlotIndex(tx, ty)].load(std::memory_order_acquire) != nullptr;
}

int TileCache::LoadedTileCount() const {
    int count = 0;
    for (const auto& slot : slots_) count += slot.load(std::memory_order_acquire) != nullptr;
    return count;
}

void TileCache::DropAllLocked() {
    for (auto& slot : slots_) slot.store(nullptr, std::memory_order_release);
    owned_.clear();
}

bool TileCache::CoverWindow(const TileRange& window) {
    std::lock_guard lock(mutex_);
    if (range_.Contains(window.west, window.south) && range_.Contains(window.east, window.north)) return false;
    range_ = {window.west - 2, window.south - 2, window.east + 2, window.north + 2};
    DropAllLocked();
    return true;
}

std::vector<std::string> TileCache::TakeUnreportedProblems() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(unreported_);
    return out;
}

float TerrainHeight(TileCache& tiles, ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    if (!std::isfinite(lon) || !std::isfinite(lat)) return 0;
    // Each of the four samples is located on its own (tile, row, column), exactly as if looked up
    // alone; the longitude terms are shared by both rows and the latitude terms by both columns.
    double txd[2], cd[2], tyd[2], rd[2];
    for (int k = 0; k < 2; ++k) {
        const double ls = lon + kTileSampleSpacing * k;
        const double ps = lat + kTileSampleSpacing * k;
        txd[k] = std::floor(ls / 3600);
        tyd[k] = std::floor(ps / 3600);
        cd[k] = std::floor((ls - 3600 * txd[k]) / kTileSampleSpacing);
        rd[k] = std::floor((ps - 3600 * tyd[k]) / kTileSampleSpacing);
    }
    const double fx = ((lon - 3600 * txd[0]) - kTileSampleSpacing * cd[0]) / kTileSampleSpacing;
    const double fy = ((lat - 3600 * tyd[0]) - kTileSampleSpacing * rd[0]) / kTileSampleSpacing;
    float h[2][2];
    const DemTile* last = nullptr;
    double lastTx = 0, lastTy = 0;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const DemTile* tile = nullptr;
            if (last && txd[j] == lastTx && tyd[i] == lastTy) {
                tile = last;
            } else if (txd[j] >= -180 && txd[j] <= 180 && tyd[i] >= -90 && tyd[i] <= 90) {
                tile = tiles.Tile(static_cast<int>(txd[j]), static_cast<int>(tyd[i]));
                last = tile;
                lastTx = txd[j];
                lastTy = tyd[i];
            }
            if (!tile) {
                h[i][j] = 0;  // beyond the globe's tiles
                continue;
            }
            // The rounding of ls / 3600 can put a point a hair before its tile's edge.
            const int c = std::clamp(static_cast<int>(cd[j]), 0, kTileSamples - 1);
            const int r = std::clamp(static_cast<int>(rd[i]), 0, kTileSamples - 1);
            h[i][j] = static_cast<float>(tile->At(r, c));
        }
    }
    return Interpolate(h[0][0], h[0][1], h[1][0], h[1][1], fx, fy);
}

inline TerrainCursor::Where TerrainCursor::Locate(ArcSecondCoordinate lon, ArcSecondCoordinate lat, Cell& cell) {
    // Biased cells: within kCellBias cells of 0 their rounding and every rounding by which
    // TerrainHeight finds tiles, rows and columns stay below 1e-9 of a cell, far below kEdge: a
    // point kEdge clear of its cell's edges gets from TerrainHeight exactly this cell. NaN fails
    // every test and goes to TerrainHeight.
    constexpr double kEdge = 1e-6;  // of a cell (6e-6 arc-seconds, 0.2 mm)
    constexpr double kBias = kCellBias;
    const double xs = lon * (1 / kTileSampleSpacing);
    const double ys = lat * (1 / kTileSampleSpacing);
    if (!(std::abs(xs) < kBias && std::abs(ys) < kBias)) return kNearEdge;
    const double xb = xs + kBias;
    const double yb = ys + kBias;
    cell.column = static_cast<int>(xb);  // xb, yb > 0: truncation is floor
    cell.row = static_cast<int>(yb);
    const double columnD = cell.column;
    const double rowD = cell.row;
    if (!(std::abs(xb - columnD - 0.5) < 0.5 - kEdge && std::abs(yb - rowD - 0.5) < 0.5 - kEdge)) {
        return kNearEdge;
    }
    const int c = cell.column - tileColumn_;
    const int r = cell.row - tileRow_;
    // Not on the tile's last row or column: those samples come from the neighbours.
    constexpr unsigned kInside = kTileSamples - 2;
    if (static_cast<unsigned>(c) >= kInside || static_cast<unsigned>(r) >= kInside) return kOtherTile;
    const std::int16_t* s = tile_ + r * kTileSamples + c;
    cell.h00 = s[0];
    cell.h01 = s[1];
    cell.h10 = s[kTileSamples];
    cell.h11 = s[kTileSamples + 1];
    // TerrainHeight's own expressions with its tile and sample indexes; 6 * sample index comes as
    // the difference of two whole numbers, exact in double.
    cell.dx = (lon - tileLon_) - (kTileSampleSpacing * columnD - tileColumnArc_);
    cell.dy = (lat - tileLat_) - (kTileSampleSpacing * rowD - tileRowArc_);
    return kInTile;
}

float TerrainCursor::Height(ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    Cell cell;
    switch (Locate(lon, lat, cell)) {
    case kInTile:
        return Interpolate(cell.h00, cell.h01, cell.h10, cell.h11, cell.dx / kTileSampleSpacing,
                           cell.dy / kTileSampleSpacing);
    case kOtherTile:
        return HeightAnyCell(lon, lat, cell.column, cell.row);
    case kNearEdge:
        break;
    }
    return TerrainHeight(tiles_, lon, lat);
}

void TerrainCursor::FillHeights(TerrainProfile& profile) {
    constexpr std::size_t kRun = 64;
static_assert(std::endian::native == std::endian::little, "samples are read in pairs, west in the low half");
    double latitude[kRun];
    double longitude[kRun];
    float height[kRun];
    for (std::size_t first = 0; first < profile.size(); first += kRun) {
        const std::size_t count = std::min(kRun, profile.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            latitude[k] = profile[first + k].latitude;
            longitude[k] = profile[first + k].longitude;
        }
        FillHeights(latitude, longitude, count, height);
        for (std::size_t k = 0; k < count; ++k) profile[first + k].height = height[k];
    }
}

namespace {

// Loops over runs of points, each point on its own, without branches: the compiler turns them
// into vector code, and on processors with AVX2 a wider copy of each runs (chosen once, at load
// time). No fused multiply-add anywhere: every operation rounds as in the point-by-point code.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define NEBW_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define NEBW_VECTOR_CLONES
#endif

constexpr std::size_t kRun = 64;

// Each point's arc-second position, biased cell (as TerrainCursor::Locate finds it) and whether it
// lies clear of its cell's edges; the others go to TerrainHeight. Returns false, with only the
// positions filled, when a point lies beyond the bias range (or is not a number).
NEBW_VECTOR_CLONES
bool LocateRun(const double* __restrict latitude, const double* __restrict longitude, std::size_t count,
               double* __restrict lonArc, double* __restrict latArc, int* __restrict column, int* __restrict row,
               int* __restrict clear) {
    constexpr double kEdge = 1e-6;
    constexpr double kBias = TerrainCursor::kCellBias;
    int outside = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const double lon = longitude[k] * 3600;
        const double lat = latitude[k] * 3600;
        lonArc[k] = lon;
        latArc[k] = lat;
        const double xs = lon * (1 / kTileSampleSpacing);
        const double ys = lat * (1 / kTileSampleSpacing);
        outside |= !((std::abs(xs) < kBias) & (std::abs(ys) < kBias));
    }
    if (outside) return false;
    for (std::size_t k = 0; k < count; ++k) {
        const double xb = lonArc[k] * (1 / kTileSampleSpacing) + kBias;
        const double yb = latArc[k] * (1 / kTileSampleSpacing) + kBias;
        const int c = static_cast<int>(xb);  // xb, yb > 0: truncation is floor
        const int r = static_cast<int>(yb);
        column[k] = c;
        row[k] = r;
        const double columnD = c;
        const double rowD = r;
        clear[k] = (std::abs(xb - columnD - 0.5) < 0.5 - kEdge) & (std::abs(yb - rowD - 0.5) < 0.5 - kEdge);
    }
    return true;
}

// Each point's samples as its offset from the south-west sample of the tile whose south-west
// sample has biased column and row (tileColumn, tileRow), or -1 where the point does not lie clear
// of its cell's edges in that tile (not on the tile's last row or column either: those samples
// come from the neighbours).
NEBW_VECTOR_CLONES
void OffsetsRun(const int* __restrict column, const int* __restrict row, const int* __restrict clear, int tileColumn,
                int tileRow, std::size_t from, std::size_t to, int* __restrict offset) {
    constexpr unsigned kInside = kTileSamples - 2;
    for (std::size_t k = from; k < to; ++k) {
        const int c = column[k] - tileColumn;
        const int r = row[k] - tileRow;
        const bool inside = clear[k] & (static_cast<unsigned>(c) < kInside) & (static_cast<unsigned>(r) < kInside);
        offset[k] = inside ? r * kTileSamples + c : -1;
    }
}

// Where a tile's cells lie: as TerrainCursor keeps it.
struct TileFrame {
    double columnArc, rowArc;  // 6 times the column and row of its south-west sample
    double lon, lat;           // TerrainHeight's 3600 * tile index
};

// The bilinear heights of points from..to-1, all in the tile of `frame` (points whose height comes
// otherwise may be among them: their samples are 0 and their results are replaced). The samples
// come in pairs as stored, west in the low half: south = (h00, h01), north = (h10, h11).
NEBW_VECTOR_CLONES
void InterpolateRun(const std::int32_t* __restrict south, const std::int32_t* __restrict north,
                    const double* __restrict lonArc, const double* __restrict latArc, const int* __restrict column,
                    const int* __restrict row, TileFrame frame, std::size_t from, std::size_t to,
                    float* __restrict heights) {
    for (std::size_t k = from; k < to; ++k) {
        // As in Locate: TerrainHeight's own expressions with its tile and sample indexes.
        const double dx = (lonArc[k] - frame.lon) - (kTileSampleSpacing * static_cast<double>(column[k]) - frame.columnArc);
        const double dy = (latArc[k] - frame.lat) - (kTileSampleSpacing * static_cast<double>(row[k]) - frame.rowArc);
        const int h00 = static_cast<std::int32_t>(static_cast<std::uint32_t>(south[k]) << 16) >> 16;
        const int h01 = south[k] >> 16;
        const int h10 = static_cast<std::int32_t>(static_cast<std::uint32_t>(north[k]) << 16) >> 16;
        const int h11 = north[k] >> 16;
        heights[k] = Interpolate(h00, h01, h10, h11, dx / kTileSampleSpacing, dy / kTileSampleSpacing);
    }
}

}  // namespace

void TerrainCursor::FillHeights(const double* latitude, const double* longitude, std::size_t count, float* heights) {
    // In runs: every point's cell and its samples' offset in the current tile in vector code; then,
    // in order (tiles load in the order of the lookups), the samples of the points in the current
    // tile and the height of every other point; then the interpolation in vector code, in
    // stretches with one current tile, and the other points' heights put in.
    // The interpolation runs on to a whole number of vector steps: kPad more entries, set to 0
    // past each run's end.
    constexpr std::size_t kPad = 16;
    alignas(64) double lonArc[kRun + kPad], latArc[kRun + kPad];
    alignas(64) int column[kRun + kPad], row[kRun + kPad];
    alignas(64) std::int32_t south[kRun + kPad], north[kRun + kPad];
    alignas(64) float height[kRun + kPad];
    alignas(64) int clear[kRun], offset[kRun];
    float other[kRun];
    std::size_t otherAt[kRun];
    std::size_t stretchStart[kRun + 1];
    TileFrame stretchFrame[kRun + 1];
    for (std::size_t first = 0; first < count; first += kRun) {
        const std::size_t n = std::min(kRun, count - first);
        if (!LocateRun(latitude + first, longitude + first, n, lonArc, latArc, column, row, clear)) {
            Cell cell;  // a point beyond the bias range: every point on its own
            for (std::size_t k = 0; k < n; ++k) {
                clear[k] = Locate(lonArc[k], latArc[k], cell) != kNearEdge;
                column[k] = clear[k] ? cell.column : 0;
                row[k] = clear[k] ? cell.row : 0;
            }
        }
        for (std::size_t k = n; k < n + kPad; ++k) {
            lonArc[k] = latArc[k] = 0;
            column[k] = row[k] = south[k] = north[k] = 0;
        }
        OffsetsRun(column, row, clear, tileColumn_, tileRow_, 0, n, offset);
        std::size_t others = 0;
        std::size_t stretches = 0;
        stretchStart[0] = 0;
        stretchFrame[0] = {tileColumnArc_, tileRowArc_, tileLon_, tileLat_};
        const std::int16_t* tile = tile_;
        for (std::size_t k = 0; k < n; ++k) {
            const int at = offset[k];
            if (at >= 0) {
                std::memcpy(&south[k], tile + at, sizeof(std::int32_t));
                std::memcpy(&north[k], tile + at + kTileSamples, sizeof(std::int32_t));
                continue;
            }
            south[k] = north[k] = 0;
            otherAt[others] = k;
            if (!clear[k]) {
                other[others++] = TerrainHeight(tiles_, lonArc[k], latArc[k]);
                continue;
            }
            other[others++] = HeightAnyCell(lonArc[k], latArc[k], column[k], row[k]);
            // A new current tile from the next point on.
            tile = tile_;
            stretchStart[++stretches] = k + 1;
            stretchFrame[stretches] = {tileColumnArc_, tileRowArc_, tileLon_, tileLat_};
            OffsetsRun(column, row, clear, tileColumn_, tileRow_, k + 1, n, offset);
        }
        // Each stretch runs on past its end; the next stretch, which starts there, writes over that.
        for (std::size_t j = 0; j <= stretches; ++j) {
            const std::size_t to = j < stretches ? stretchStart[j + 1] : n;
            const std::size_t from = stretchStart[j];
            InterpolateRun(south, north, lonArc, latArc, column, row, stretchFrame[j], from,
                           from + (to - from + kPad - 1) / kPad * kPad, height);
        }
        for (std::size_t j = 0; j < others; ++j) height[otherAt[j]] = other[j];
        std::memcpy(heights + first, height, n * sizeof(float));
    }
}

float TerrainCursor::HeightAnyCell(ArcSecondCoordinate lon, ArcSecondCoordinate lat, int column, int row) {
    constexpr int kCells = kTileSamples - 1;  // per tile
    int tx[2], c[2], ty[2], r[2];
    for (int k = 0; k < 2; ++k) {
        tx[k] = FloorDivide(column - kCellBias + k, kCells);
        c[k] = column - kCellBias + k - kCells * tx[k];
        ty[k] = FloorDivide(row - kCellBias + k, kCells);
        r[k] = row - kCellBias + k - kCells * ty[k];
    }
    // The tiles in TerrainHeight's order, so that they load (and widen the range) in its order.
    const DemTile* tile[2][2];
    int h[2][2];
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            tile[i][j] = tiles_.Tile(tx[j], ty[i]);
            h[i][j] = tile[i][j] ? tile[i][j]->At(r[i], c[j]) : 0;
        }
    }
    tile_ = tile[0][0] ? tile[0][0]->samples.data() : nullptr;
    tileColumn_ = tile_ ? column - c[0] : kNowhere;
    tileRow_ = tile_ ? row - r[0] : kNowhere;
    tileColumnArc_ = kTileSampleSpacing * tileColumn_;
    tileRowArc_ = kTileSampleSpacing * tileRow_;
    tileLon_ = 3600 * static_cast<double>(tx[0]);
    tileLat_ = 3600 * static_cast<double>(ty[0]);
    const double fx = ((lon - tileLon_) - kTileSampleSpacing * c[0]) / kTileSampleSpacing;
    const double fy = ((lat - tileLat_) - kTileSampleSpacing * r[0]) / kTileSampleSpacing;
    return Interpolate(h[0][0], h[0][1], h[1][0], h[1][1], fx, fy);
}

}  // namespace nebw
