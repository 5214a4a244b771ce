#include "core/TerrainTiles.h"

#include "core/TextFile.h"

#include <algorithm>
#include <cmath>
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
    const float south = static_cast<float>(h[0][0] + fx * (h[0][1] - h[0][0]));
    const float north = static_cast<float>(h[1][0] + fx * (h[1][1] - h[1][0]));
    const float west = static_cast<float>(h[0][0] + fy * (h[1][0] - h[0][0]));
    const float east = static_cast<float>(h[0][1] + fy * (h[1][1] - h[0][1]));
    const double p = south + fy * (north - south);
    const double q = west + fx * (east - west);
    return static_cast<float>((p + q) / 2);
}

}  // namespace nebw
