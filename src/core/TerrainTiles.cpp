#include "core/TerrainTiles.h"

#include "core/TextFile.h"
#include "core/VectorLoops.h"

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
    std::atomic<const DemTile*>& slot = slots_[SlotIndex(tx, ty)];
    {
        std::lock_guard lock(mutex_);
        if (const DemTile* t = slot.load(std::memory_order_acquire)) return t;  // another thread was first
        if (!range_.Contains(tx, ty)) {
            // Widen the offending bounds to the tile, then 2 more tiles on every side. Loaded tiles
            // stay: other threads may be reading them, and the files do not change.
            range_.west = std::min(range_.west, tx) - 2;
            range_.east = std::max(range_.east, tx) + 2;
            range_.south = std::min(range_.south, ty) - 2;
            range_.north = std::max(range_.north, ty) + 2;
        }
    }

    // Read without the lock, so that threads needing other tiles read theirs meanwhile; two
    // threads needing the same tile may both read it, the first to publish it wins.
    const std::string path = TilePath(tx, ty);
    const std::int64_t readAt = FileClockNow();
    std::optional<FileStamp> stamp = FileStampOf(path);
    std::unique_ptr<DemTile> tile = ReadTile(path);
    // A tile without a stamp is not kept across windows.
    if (stamp && (FileStampOf(path) != stamp || !StampSettled(*stamp, readAt))) stamp.reset();
    std::lock_guard lock(mutex_);
    if (const DemTile* t = slot.load(std::memory_order_acquire)) return t;
    const DemTile* published = nullptr;
    if (tile) {
        published = tile.get();
        owned_.push_back({SlotIndex(tx, ty), stamp, std::move(tile)});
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

bool TileCache::CoverWindow(const TileRange& window) {
    std::lock_guard lock(mutex_);
    if (range_.Contains(window.west, window.south) && range_.Contains(window.east, window.north)) return false;
    range_ = {window.west - 2, window.south - 2, window.east + 2, window.north + 2};
    // Overlapping windows (one station's after another's) share most tiles: those the new range
    // covers stay while their files are the ones read. The sea tile of a missing file does not,
    // so that a file put there since is read as a fresh cache would.
    for (auto& slot : slots_) slot.store(nullptr, std::memory_order_release);
    std::vector<OwnedTile> kept;
    for (OwnedTile& owned : owned_) {
        const int tx = owned.slot / 181 - 180;
        const int ty = owned.slot % 181 - 90;
        if (!range_.Contains(tx, ty) || !owned.stamp || FileStampOf(TilePath(tx, ty)) != owned.stamp) continue;
        slots_[owned.slot].store(owned.tile.get(), std::memory_order_release);
        kept.push_back(std::move(owned));
    }
    owned_ = std::move(kept);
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

constexpr std::size_t kRun = 64;

// Each point's arc-second position, biased cell (as TerrainCursor::Locate finds it), whether it
// lies clear of its cell's edges (the others go to TerrainHeight) and its samples' offset in the
// tile whose south-west sample has biased column and row (tileColumn, tileRow), as OffsetsRun
// below. Returns false, with only the positions filled, when a point lies beyond the bias range
// (or is not a number).
NEBW_VECTOR_CLONES
bool LocateRun(const double* __restrict latitude, const double* __restrict longitude, std::size_t count,
               double arcPerUnit, int tileColumn, int tileRow, double* __restrict lonArc, double* __restrict latArc,
               int* __restrict column, int* __restrict row, int* __restrict clear, int* __restrict offset) {
    constexpr double kEdge = 1e-6;
    constexpr double kBias = TerrainCursor::kCellBias;
    constexpr unsigned kInside = kTileSamples - 2;
    int outside = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const double lon = longitude[k] * arcPerUnit;
        const double lat = latitude[k] * arcPerUnit;
        lonArc[k] = lon;
        latArc[k] = lat;
        const double xs = lon * (1 / kTileSampleSpacing);
        const double ys = lat * (1 / kTileSampleSpacing);
        outside |= !(int{std::abs(xs) < kBias} & int{std::abs(ys) < kBias});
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
        const int isClear =
            int{std::abs(xb - columnD - 0.5) < 0.5 - kEdge} & int{std::abs(yb - rowD - 0.5) < 0.5 - kEdge};
        clear[k] = isClear;
        const int tc = c - tileColumn;
        const int tr = r - tileRow;
        const int inside =
            isClear & int{static_cast<unsigned>(tc) < kInside} & int{static_cast<unsigned>(tr) < kInside};
        offset[k] = inside ? tr * kTileSamples + tc : -1;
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

// The samples of points from..to-1 whose offset is not negative, in pairs as stored (west in the
// low half): south = (h00, h01), north = (h10, h11); 0 for the others, whose bits (k) the result
// sets.
std::uint64_t GatherSamples(const std::int16_t* tile, const int* __restrict offset, std::size_t from, std::size_t to,
                            std::int32_t* __restrict south, std::int32_t* __restrict north) {
    std::uint64_t missing = 0;
    for (std::size_t k = from; k < to; ++k) {
        const int at = offset[k];
        if (at >= 0) {
            std::memcpy(&south[k], tile + at, sizeof(std::int32_t));
            std::memcpy(&north[k], tile + at + kTileSamples, sizeof(std::int32_t));
        } else {
            south[k] = north[k] = 0;
            missing |= std::uint64_t{1} << k;
        }
    }
    return missing;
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

#if NEBW_AVX2_PATHS
// LocateRun four points at a time, in one pass (a conversion out of range gives a value, unused).
__attribute__((target("avx2"))) bool LocateRunAvx2(const double* __restrict latitude,
                                                   const double* __restrict longitude, std::size_t count,
                                                   double arcPerUnit, int tileColumn, int tileRow, double* __restrict lonArc,
                                                   double* __restrict latArc, int* __restrict column,
                                                   int* __restrict row, int* __restrict clear,
                                                   int* __restrict offset) {
    constexpr double kEdge = 1e-6;
    constexpr double kBias = TerrainCursor::kCellBias;
    const __m256d arcPer = _mm256_set1_pd(arcPerUnit);
    const __m256d cellPerArc = _mm256_set1_pd(1 / kTileSampleSpacing);
    const __m256d bias = _mm256_set1_pd(kBias);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m256d halfCell = _mm256_set1_pd(0.5);
    const __m256d clearance = _mm256_set1_pd(0.5 - kEdge);
    const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i inside = _mm_set1_epi32(static_cast<int>(0x80000000u + (kTileSamples - 2)));
    const __m128i tileC = _mm_set1_epi32(tileColumn);
    const __m128i tileR = _mm_set1_epi32(tileRow);
    const __m128i samples = _mm_set1_epi32(kTileSamples);
    const __m128i one = _mm_set1_epi32(1);
    const __m256i pack = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);  // 64-bit masks to 32-bit ones
    __m256d held = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m256d lon = _mm256_mul_pd(_mm256_loadu_pd(longitude + k), arcPer);
        const __m256d lat = _mm256_mul_pd(_mm256_loadu_pd(latitude + k), arcPer);
        _mm256_storeu_pd(lonArc + k, lon);
        _mm256_storeu_pd(latArc + k, lat);
        const __m256d xs = _mm256_mul_pd(lon, cellPerArc);
        const __m256d ys = _mm256_mul_pd(lat, cellPerArc);
        held = _mm256_and_pd(held, _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(xs, magnitude), bias, _CMP_LT_OQ),
                                                 _mm256_cmp_pd(_mm256_and_pd(ys, magnitude), bias, _CMP_LT_OQ)));
        const __m256d xb = _mm256_add_pd(xs, bias);
        const __m256d yb = _mm256_add_pd(ys, bias);
        const __m128i c = _mm256_cvttpd_epi32(xb);
        const __m128i r = _mm256_cvttpd_epi32(yb);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(column + k), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k), r);
        const __m256d xEdge = _mm256_and_pd(_mm256_sub_pd(_mm256_sub_pd(xb, _mm256_cvtepi32_pd(c)), halfCell), magnitude);
        const __m256d yEdge = _mm256_and_pd(_mm256_sub_pd(_mm256_sub_pd(yb, _mm256_cvtepi32_pd(r)), halfCell), magnitude);
        const __m256d clear64 = _mm256_and_pd(_mm256_cmp_pd(xEdge, clearance, _CMP_LT_OQ),
                                              _mm256_cmp_pd(yEdge, clearance, _CMP_LT_OQ));
        const __m128i isClear =
            _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(clear64), pack));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(clear + k), _mm_and_si128(isClear, one));
        const __m128i tc = _mm_sub_epi32(c, tileC);
        const __m128i tr = _mm_sub_epi32(r, tileR);
        // Unsigned tc, tr < kTileSamples - 2, as signed comparisons with the sign bit flipped.
        const __m128i found = _mm_and_si128(isClear, _mm_and_si128(_mm_cmplt_epi32(_mm_xor_si128(tc, sign), inside),
                                                                   _mm_cmplt_epi32(_mm_xor_si128(tr, sign), inside)));
        const __m128i at = _mm_add_epi32(_mm_mullo_epi32(tr, samples), tc);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(offset + k), _mm_or_si128(_mm_and_si128(found, at),
                                                                              _mm_andnot_si128(found, _mm_set1_epi32(-1))));
    }
    const bool allHeld = _mm256_movemask_pd(held) == 0xF;
    if (k == count) return allHeld;
    const bool tailHeld = LocateRun(latitude + k, longitude + k, count - k, arcPerUnit, tileColumn, tileRow,
                                    lonArc + k, latArc + k, column + k, row + k, clear + k, offset + k);
    return allHeld && tailHeld;
}

// InterpolateRun four points at a time (to - from a multiple of 4), operation for operation.
__attribute__((target("avx2"))) void InterpolateRunAvx2(const std::int32_t* __restrict south,
                                                        const std::int32_t* __restrict north,
                                                        const double* __restrict lonArc,
                                                        const double* __restrict latArc, const int* __restrict column,
                                                        const int* __restrict row, TileFrame frame, std::size_t from,
                                                        std::size_t to, float* __restrict heights) {
    const __m256d spacing = _mm256_set1_pd(kTileSampleSpacing);
    const __m256d tileLon = _mm256_set1_pd(frame.lon);
    const __m256d tileLat = _mm256_set1_pd(frame.lat);
    const __m256d columnArc = _mm256_set1_pd(frame.columnArc);
    const __m256d rowArc = _mm256_set1_pd(frame.rowArc);
    const __m256d half = _mm256_set1_pd(0.5);  // (p + q) / 2, exactly
    for (std::size_t k = from; k < to; k += 4) {
        const __m256d columnD = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(column + k)));
        const __m256d rowD = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k)));
        const __m256d dx = _mm256_sub_pd(_mm256_sub_pd(_mm256_loadu_pd(lonArc + k), tileLon),
                                         _mm256_sub_pd(_mm256_mul_pd(spacing, columnD), columnArc));
        const __m256d dy = _mm256_sub_pd(_mm256_sub_pd(_mm256_loadu_pd(latArc + k), tileLat),
                                         _mm256_sub_pd(_mm256_mul_pd(spacing, rowD), rowArc));
        const __m256d fx = _mm256_div_pd(dx, spacing);
        const __m256d fy = _mm256_div_pd(dy, spacing);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(south + k));
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(north + k));
        // Whole numbers below 2^16: exact in double, and so are their differences.
        const __m256d h00 = _mm256_cvtepi32_pd(_mm_srai_epi32(_mm_slli_epi32(s, 16), 16));
        const __m256d h01 = _mm256_cvtepi32_pd(_mm_srai_epi32(s, 16));
        const __m256d h10 = _mm256_cvtepi32_pd(_mm_srai_epi32(_mm_slli_epi32(n, 16), 16));
        const __m256d h11 = _mm256_cvtepi32_pd(_mm_srai_epi32(n, 16));
        const __m128 southF = _mm256_cvtpd_ps(_mm256_add_pd(h00, _mm256_mul_pd(fx, _mm256_sub_pd(h01, h00))));
        const __m128 northF = _mm256_cvtpd_ps(_mm256_add_pd(h10, _mm256_mul_pd(fx, _mm256_sub_pd(h11, h10))));
        const __m128 westF = _mm256_cvtpd_ps(_mm256_add_pd(h00, _mm256_mul_pd(fy, _mm256_sub_pd(h10, h00))));
        const __m128 eastF = _mm256_cvtpd_ps(_mm256_add_pd(h01, _mm256_mul_pd(fy, _mm256_sub_pd(h11, h01))));
        const __m256d p = _mm256_add_pd(_mm256_cvtps_pd(southF), _mm256_mul_pd(fy, _mm256_cvtps_pd(_mm_sub_ps(northF, southF))));
        const __m256d q = _mm256_add_pd(_mm256_cvtps_pd(westF), _mm256_mul_pd(fx, _mm256_cvtps_pd(_mm_sub_ps(eastF, westF))));
        _mm_storeu_ps(heights + k, _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_add_pd(p, q), half)));
    }
}

// LocateRun eight points at a time, in one pass, as LocateRunAvx2 (which takes any last points).
__attribute__((target("avx512f"))) bool LocateRunAvx512(const double* __restrict latitude,
                                                      const double* __restrict longitude, std::size_t count,
                                                      double arcPerUnit, int tileColumn, int tileRow, double* __restrict lonArc,
                                                      double* __restrict latArc, int* __restrict column,
                                                      int* __restrict row, int* __restrict clear,
                                                      int* __restrict offset) {
    constexpr double kEdge = 1e-6;
    constexpr double kBias = TerrainCursor::kCellBias;
    const __m512d arcPer = _mm512_set1_pd(arcPerUnit);
    const __m512d cellPerArc = _mm512_set1_pd(1 / kTileSampleSpacing);
    const __m512d bias = _mm512_set1_pd(kBias);
    const __m512d halfCell = _mm512_set1_pd(0.5);
    const __m512d clearance = _mm512_set1_pd(0.5 - kEdge);
    const __m256i sign = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i inside = _mm256_set1_epi32(static_cast<int>(0x80000000u + (kTileSamples - 2)));
    const __m256i tileC = _mm256_set1_epi32(tileColumn);
    const __m256i tileR = _mm256_set1_epi32(tileRow);
    const __m256i samples = _mm256_set1_epi32(kTileSamples);
    const __m512i one = _mm512_set1_epi64(1);
    __mmask8 held = 0xFF;
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m512d lon = _mm512_mul_pd(_mm512_loadu_pd(longitude + k), arcPer);
        const __m512d lat = _mm512_mul_pd(_mm512_loadu_pd(latitude + k), arcPer);
        _mm512_storeu_pd(lonArc + k, lon);
        _mm512_storeu_pd(latArc + k, lat);
        const __m512d xs = _mm512_mul_pd(lon, cellPerArc);
        const __m512d ys = _mm512_mul_pd(lat, cellPerArc);
        held &= _mm512_cmp_pd_mask(_mm512_abs_pd(xs), bias, _CMP_LT_OQ) &
                _mm512_cmp_pd_mask(_mm512_abs_pd(ys), bias, _CMP_LT_OQ);
        const __m512d xb = _mm512_add_pd(xs, bias);
        const __m512d yb = _mm512_add_pd(ys, bias);
        const __m256i c = _mm512_cvttpd_epi32(xb);
        const __m256i r = _mm512_cvttpd_epi32(yb);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(column + k), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + k), r);
        const __m512d xEdge = _mm512_abs_pd(_mm512_sub_pd(_mm512_sub_pd(xb, _mm512_cvtepi32_pd(c)), halfCell));
        const __m512d yEdge = _mm512_abs_pd(_mm512_sub_pd(_mm512_sub_pd(yb, _mm512_cvtepi32_pd(r)), halfCell));
        const __mmask8 clearMask =
            _mm512_cmp_pd_mask(xEdge, clearance, _CMP_LT_OQ) & _mm512_cmp_pd_mask(yEdge, clearance, _CMP_LT_OQ);
        const __m256i isClear = _mm512_cvtepi64_epi32(_mm512_maskz_mov_epi64(clearMask, one));  // 0 or 1
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(clear + k), isClear);
        const __m256i tc = _mm256_sub_epi32(c, tileC);
        const __m256i tr = _mm256_sub_epi32(r, tileR);
        // Unsigned tc, tr < kTileSamples - 2, as signed comparisons with the sign bit flipped.
        const __m256i found =
            _mm256_and_si256(_mm256_sub_epi32(_mm256_setzero_si256(), isClear),
                             _mm256_and_si256(_mm256_cmpgt_epi32(inside, _mm256_xor_si256(tc, sign)),
                                              _mm256_cmpgt_epi32(inside, _mm256_xor_si256(tr, sign))));
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(tr, samples), tc);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(offset + k), _mm256_or_si256(_mm256_and_si256(found, at),
                                                                                   _mm256_andnot_si256(found, _mm256_set1_epi32(-1))));
    }
    const bool allHeld = held == 0xFF;
    if (k == count) return allHeld;
    const bool tailHeld = LocateRunAvx2(latitude + k, longitude + k, count - k, arcPerUnit, tileColumn, tileRow,
                                        lonArc + k, latArc + k, column + k, row + k, clear + k, offset + k);
    return allHeld && tailHeld;
}

// InterpolateRun eight points at a time (to - from a multiple of 8), operation for operation.
__attribute__((target("avx512f"))) void InterpolateRunAvx512(const std::int32_t* __restrict south,
                                                           const std::int32_t* __restrict north,
                                                           const double* __restrict lonArc,
                                                           const double* __restrict latArc,
                                                           const int* __restrict column, const int* __restrict row,
                                                           TileFrame frame, std::size_t from, std::size_t to,
                                                           float* __restrict heights) {
    const __m512d spacing = _mm512_set1_pd(kTileSampleSpacing);
    const __m512d tileLon = _mm512_set1_pd(frame.lon);
    const __m512d tileLat = _mm512_set1_pd(frame.lat);
    const __m512d columnArc = _mm512_set1_pd(frame.columnArc);
    const __m512d rowArc = _mm512_set1_pd(frame.rowArc);
    const __m512d half = _mm512_set1_pd(0.5);  // (p + q) / 2, exactly
    for (std::size_t k = from; k < to; k += 8) {
        const __m512d columnD = _mm512_cvtepi32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + k)));
        const __m512d rowD = _mm512_cvtepi32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k)));
        const __m512d dx = _mm512_sub_pd(_mm512_sub_pd(_mm512_loadu_pd(lonArc + k), tileLon),
                                         _mm512_sub_pd(_mm512_mul_pd(spacing, columnD), columnArc));
        const __m512d dy = _mm512_sub_pd(_mm512_sub_pd(_mm512_loadu_pd(latArc + k), tileLat),
                                         _mm512_sub_pd(_mm512_mul_pd(spacing, rowD), rowArc));
        const __m512d fx = _mm512_div_pd(dx, spacing);
        const __m512d fy = _mm512_div_pd(dy, spacing);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(south + k));
        const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(north + k));
        // Whole numbers below 2^16: exact in double, and so are their differences.
        const __m512d h00 = _mm512_cvtepi32_pd(_mm256_srai_epi32(_mm256_slli_epi32(s, 16), 16));
        const __m512d h01 = _mm512_cvtepi32_pd(_mm256_srai_epi32(s, 16));
        const __m512d h10 = _mm512_cvtepi32_pd(_mm256_srai_epi32(_mm256_slli_epi32(n, 16), 16));
        const __m512d h11 = _mm512_cvtepi32_pd(_mm256_srai_epi32(n, 16));
        const __m256 southF = _mm512_cvtpd_ps(_mm512_add_pd(h00, _mm512_mul_pd(fx, _mm512_sub_pd(h01, h00))));
        const __m256 northF = _mm512_cvtpd_ps(_mm512_add_pd(h10, _mm512_mul_pd(fx, _mm512_sub_pd(h11, h10))));
        const __m256 westF = _mm512_cvtpd_ps(_mm512_add_pd(h00, _mm512_mul_pd(fy, _mm512_sub_pd(h10, h00))));
        const __m256 eastF = _mm512_cvtpd_ps(_mm512_add_pd(h01, _mm512_mul_pd(fy, _mm512_sub_pd(h11, h01))));
        const __m512d p =
            _mm512_add_pd(_mm512_cvtps_pd(southF), _mm512_mul_pd(fy, _mm512_cvtps_pd(_mm256_sub_ps(northF, southF))));
        const __m512d q =
            _mm512_add_pd(_mm512_cvtps_pd(westF), _mm512_mul_pd(fx, _mm512_cvtps_pd(_mm256_sub_ps(eastF, westF))));
        _mm256_storeu_ps(heights + k, _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_add_pd(p, q), half)));
    }
}
#endif

}  // namespace

void TerrainCursor::FillHeights(const double* latitude, const double* longitude, std::size_t count, float* heights) {
    FillHeightsOf(latitude, longitude, count, 3600, heights);
}

void TerrainCursor::FillHeightsArc(const double* latitude, const double* longitude, std::size_t count,
                                   float* heights) {
    FillHeightsOf(latitude, longitude, count, 1, heights);
}

void TerrainCursor::FillHeightsOf(const double* latitude, const double* longitude, std::size_t count,
                                  double arcPerUnit, float* heights) {
    // In runs: every point's cell and its samples' offset in the current tile in vector code, and
    // the samples of the points in that tile; then, in order (tiles load in the order of the
    // lookups), the height of every other point, the samples again after the current tile changes;
    // then the interpolation in vector code, in stretches with one current tile, and the other
    // points' heights put in.
    static_assert(kRun <= 64, "one bit a point");
#if NEBW_AVX2_PATHS
    const VectorPath path = BestVectorPath();
    const bool avx2 = path >= VectorPath::Avx2;
    const bool avx512 = path == VectorPath::Avx512;
    const auto interpolate = avx512 ? InterpolateRunAvx512 : avx2 ? InterpolateRunAvx2 : InterpolateRun;
    const auto locate = avx512 ? LocateRunAvx512 : avx2 ? LocateRunAvx2 : LocateRun;
    const std::size_t step = avx512 ? 8 : avx2 ? 4 : 16;  // points per vector step (of the widest loop)
#else
    const auto interpolate = InterpolateRun;
    const auto locate = LocateRun;
    const std::size_t step = 16;
#endif
    // The vector loops run on to a whole number of vector steps: kPad more entries, set past each
    // run's end.
    constexpr std::size_t kPad = 16;
    alignas(64) double lonArc[kRun + kPad], latArc[kRun + kPad];
    alignas(64) int column[kRun + kPad], row[kRun + kPad], offset[kRun + kPad];
    alignas(64) std::int32_t south[kRun + kPad], north[kRun + kPad];
    alignas(64) float height[kRun + kPad];
    alignas(64) int clear[kRun];
    float other[kRun];
    std::size_t otherAt[kRun];
    std::size_t stretchStart[kRun + 1];
    TileFrame stretchFrame[kRun + 1];
    for (std::size_t first = 0; first < count; first += kRun) {
        const std::size_t n = std::min(kRun, count - first);
        if (!locate(latitude + first, longitude + first, n, arcPerUnit, tileColumn_, tileRow_, lonArc, latArc, column,
                    row, clear, offset)) {
            Cell cell;  // a point beyond the bias range: every point on its own
            for (std::size_t k = 0; k < n; ++k) {
                clear[k] = Locate(lonArc[k], latArc[k], cell) != kNearEdge;
                column[k] = clear[k] ? cell.column : 0;
                row[k] = clear[k] ? cell.row : 0;
            }
            OffsetsRun(column, row, clear, tileColumn_, tileRow_, 0, n, offset);
        }
        for (std::size_t k = n; k < n + kPad; ++k) {
            lonArc[k] = latArc[k] = 0;
            column[k] = row[k] = south[k] = north[k] = 0;
            offset[k] = -1;
        }
        std::size_t others = 0;
        std::size_t stretches = 0;
        stretchStart[0] = 0;
        stretchFrame[0] = {tileColumnArc_, tileRowArc_, tileLon_, tileLat_};
        std::uint64_t missing = GatherSamples(tile_, offset, 0, n, south, north);
        while (missing != 0) {
            const std::size_t k = static_cast<std::size_t>(std::countr_zero(missing));
            missing &= missing - 1;
            otherAt[others] = k;
            if (!clear[k]) {
                other[others++] = TerrainHeight(tiles_, lonArc[k], latArc[k]);
                continue;
            }
            other[others++] = HeightAnyCell(lonArc[k], latArc[k], column[k], row[k]);
            // A new current tile from the next point on.
            stretchStart[++stretches] = k + 1;
            stretchFrame[stretches] = {tileColumnArc_, tileRowArc_, tileLon_, tileLat_};
            OffsetsRun(column, row, clear, tileColumn_, tileRow_, k + 1, n, offset);
            missing = GatherSamples(tile_, offset, k + 1, n, south, north);
        }
        // Each stretch runs on past its end; the next stretch, which starts there, writes over that.
        for (std::size_t j = 0; j <= stretches; ++j) {
            const std::size_t to = j < stretches ? stretchStart[j + 1] : n;
            const std::size_t from = stretchStart[j];
            interpolate(south, north, lonArc, latArc, column, row, stretchFrame[j], from,
                           from + (to - from + step - 1) / step * step, height);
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
