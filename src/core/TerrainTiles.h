#pragma once
// Terrain tiles and the height lookup.
//
// A tile (DemTileFile) covers one degree square and is named by TileName of its south-west corner
// plus ".dem" (geo/E009N45.dem covers 9..10 E, 45..46 N). It holds 601 rows of 601 samples, 6 arc-
// seconds apart, row 0 on the southern edge and sample 0 on the western edge, each sample two bytes
// (low, high): the unsigned 16-bit value when high <= 127, else that value minus 65535. No header;
// 1202 bytes per row, 722402 bytes in all. Row 600 and sample 600 repeat the neighbours' first row
// and sample; lookups never read them and take the neighbouring tile instead.
//
// TileCache keeps the tiles read so far. It serves TerrainHeight from any number of threads: a tile
// is read from disk outside the lock (two threads wanting the same new tile may both read it; the
// first to publish wins) and published under it as an immutable object through an atomic pointer,
// so lookups in loaded tiles take no lock. A tile that is missing or shorter than 722402
// bytes reads as height 0 everywhere (sea level) and no file is created; each such tile is noted
// once for the caller to report (TakeUnreportedProblems).

#include "core/Coordinates.h"
#include "core/FileStamp.h"
#include "core/TerrainProfile.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace nebw {

inline constexpr int kTileSamples = 601;                  // per row and rows per tile
inline constexpr int kTileRowBytes = 2 * kTileSamples;    // 1202
inline constexpr int kTileFileBytes = kTileRowBytes * kTileSamples;  // 722402
inline constexpr double kTileSampleSpacing = 6;           // arc-seconds

// One sample as stored in a tile file (low byte first).
int DecodeTileSample(std::uint8_t low, std::uint8_t high);
// The two bytes that decode to `height` (-32767..32767 m).
void EncodeTileSample(int height, std::uint8_t& low, std::uint8_t& high);

// A loaded tile, decoded once; row 0 is the southern edge.
struct DemTile {
    std::vector<std::int16_t> samples;  // kTileSamples * kTileSamples, row-major
    int At(int row, int column) const { return samples[static_cast<std::size_t>(row) * kTileSamples + column]; }
};

// Whole-degree tile longitudes and latitudes (south-west corners), both ends included.
struct TileRange {
    int west = 0;
    int south = 0;
    int east = 1;
    int north = 1;
    bool Contains(int tx, int ty) const { return tx >= west && tx <= east && ty >= south && ty <= north; }
    bool operator==(const TileRange&) const = default;
};

class TileCache {
public:
    // geoFolder: the program folder's "geo" folder. The first range is 0..1 x 0..1, as at start-up.
    explicit TileCache(std::string geoFolder);
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    const std::string& GeoFolder() const { return geoFolder_; }
    std::string TilePath(int tx, int ty) const;

    // The tile with south-west corner (tx, ty) in whole degrees, loading it when needed; nullptr
    // outside longitudes -180..180 and latitudes -90..90. A lookup outside the cache range widens
    // the range to that tile plus 2 tiles on every side; tiles already loaded stay valid (other
    // threads may be reading them). Thread-safe.
    const DemTile* Tile(int tx, int ty) {
        if (tx < -180 || tx > 180 || ty < -90 || ty > 90) return nullptr;
        const DemTile* t = slots_[SlotIndex(tx, ty)].load(std::memory_order_acquire);
        return t ? t : LoadSlow(tx, ty);
    }
    // Reads every tile of the range that is not loaded yet (used before filling the map grid).
    void Load(int tx, int ty) { (void)Tile(tx, ty); }

    // The range the cache covers now.
    TileRange Range() const;
    bool IsLoaded(int tx, int ty) const;
    int LoadedTileCount() const;

    // The map window's tile window: when any edge lies outside the range, the range becomes the
    // window plus 2 tiles on every side and every tile outside it is dropped; a tile inside it
    // stays while its file has the size and write time it was read with (a missing or short
    // file's sea tile never stays, so a file that has arrived since is read). Otherwise nothing
    // changes, however much larger the range is. Returns true when it changed the range.
    // Drops tiles, so no lookup may run on another thread meanwhile (the map window must not
    // change while terrain work runs anyway).
    bool CoverWindow(const TileRange& window);

    // Messages about missing or short tiles not taken yet; each tile is named once per cache.
    std::vector<std::string> TakeUnreportedProblems();

private:
    static constexpr int kSlotCount = 361 * 181;
    static int SlotIndex(int tx, int ty) { return (tx + 180) * 181 + (ty + 90); }
    const DemTile* LoadSlow(int tx, int ty);

    std::string geoFolder_;
    mutable std::mutex mutex_;  // serialises loads and range changes
    TileRange range_;
    std::array<std::atomic<const DemTile*>, kSlotCount> slots_{};
    // A loaded tile with its slot and the stamp of the file it was read from (none when the file
    // changed while it was read: such a tile never outlives its window).
    struct OwnedTile {
        int slot = 0;
        std::optional<FileStamp> stamp;
        std::unique_ptr<DemTile> tile;
    };
    std::vector<OwnedTile> owned_;                 // loaded tiles (guarded by mutex_)
    std::unique_ptr<DemTile> seaTile_;             // one all-zero tile for every missing file
    std::set<int> problemTiles_;                   // slot indexes already noted
    std::vector<std::string> unreported_;
};

// Height in metres of a point (arc-seconds, longitude first) by bilinear interpolation between
// the four surrounding 6-arc-second samples, computed in single precision. Exactly 0 means sea.
// Loads tiles as needed; thread-safe.
float TerrainHeight(TileCache& tiles, ArcSecondCoordinate lon, ArcSecondCoordinate lat);

// TerrainHeight, bit for bit and with the same tile loads and reports, made cheap for runs of
// points close to each other (profiles): it keeps the tile of the last point, so a point whose
// four samples lie in that tile needs no tile lookup, and it finds the cell without library
// calls. A point within a hair of a sample row or column, where the roundings of TerrainHeight
// decide the cell, is handed to TerrainHeight. One cursor per thread and per run: it holds a tile
// pointer, which CoverWindow invalidates.
class TerrainCursor {
public:
    explicit TerrainCursor(TileCache& tiles) : tiles_(tiles) {}
    float Height(ArcSecondCoordinate lon, ArcSecondCoordinate lat);
    // Every point's height from its latitude and longitude (degrees), in order.
    void FillHeights(TerrainProfile& profile);
    // The same for `count` points given as separate arrays of latitudes and longitudes (degrees).
    void FillHeights(const double* latitude, const double* longitude, std::size_t count, float* heights);
    // The same with latitudes and longitudes in arc-seconds: Height's values, bit for bit.
    void FillHeightsArc(const double* latitude, const double* longitude, std::size_t count, float* heights);

    // Columns and rows are counted from kCellBias cells west of 0 E and south of 0 N, which
    // keeps them positive within kCellBias cells of 0 (the globe spans +-108000).
    static constexpr int kCellBias = 1 << 20;

private:
    // A point in the current tile: its cell, samples and TerrainHeight's dividends for fx and fy.
    struct Cell {
        int column, row;
        int h00, h01, h10, h11;  // [south, north][west, east]
        double dx, dy;
    };
    enum Where { kInTile, kOtherTile, kNearEdge };
    Where Locate(ArcSecondCoordinate lon, ArcSecondCoordinate lat, Cell& cell);
    float HeightAnyCell(ArcSecondCoordinate lon, ArcSecondCoordinate lat, int column, int row);
    // FillHeights with positions in units of arcPerUnit arc-seconds each (degrees: 3600).
    void FillHeightsOf(const double* latitude, const double* longitude, std::size_t count, double arcPerUnit,
                       float* heights);

    static constexpr int kNowhere = -(1 << 30);  // a tile origin no cell is inside

    TileCache& tiles_;
    // The tile of the last cell's south-west sample (none yet, or beyond the globe): the column
    // and row of its own south-west sample, 6 times them, and TerrainHeight's 3600 * tile index.
    const std::int16_t* tile_ = nullptr;
    int tileColumn_ = kNowhere;
    int tileRow_ = kNowhere;
    double tileColumnArc_ = 0;
    double tileRowArc_ = 0;
    double tileLon_ = 0;
    double tileLat_ = 0;
};

}  // namespace nebw
