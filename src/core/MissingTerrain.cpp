/*
 * Finds terrain tiles whose files are absent or too short and turns them into messages or bare
 * tile names. Two kinds of search, along a great-circle path and over a rectangle of tiles, ask
 * TerrainTileMissing about each tile, so both judge a tile the same way. Results go out as lists
 * in the order found, and the last two functions merge such a list with the problems the tile
 * cache still holds and show them. The searches look at the disk on each call and keep nothing
 * between calls; only that merging changes the cache's state.
 */
#include "core/MissingTerrain.h"

#include "core/Coordinates.h"
#include "core/Interaction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <utility>

namespace nebw {

namespace {

// Compares whole texts, so two messages for one tile merge only if they match character for
// character. The first occurrence keeps its place.
void AddOnce(std::vector<std::string>& list, const std::string& message) {
    if (std::find(list.begin(), list.end(), message) == list.end()) list.push_back(message);
}

}  // namespace

bool TerrainTileMissing(const TileCache& tiles, int tx, int ty) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(tiles.TilePath(tx, ty), ec);
    // The error code has to be tested first: on failure file_size returns the largest uintmax_t,
    // which would pass the length test.
    return ec || size < static_cast<std::uintmax_t>(kTileFileBytes);
}

namespace {

std::string MissingTileMessageAt(const std::string& path) {
    return "Terrain tile [" + path + "] is missing or incomplete: its area reads as sea level (0 m).";
}

}  // namespace

std::string MissingTileMessage(const TileCache& tiles, int tx, int ty) {
    return MissingTileMessageAt(tiles.TilePath(tx, ty));
}

std::vector<std::string> MissingTileMessages(const TileCache& tiles, const std::vector<std::string>& tileNames) {
    std::vector<std::string> messages;
    messages.reserve(tileNames.size());
    // Builds the path from the name alone, without looking at the disk. It must come out as
    // TilePath gives it, or AddOnce would list the same tile twice.
    for (const std::string& name : tileNames) messages.push_back(MissingTileMessageAt(JoinPath(tiles.GeoFolder(), name + ".dem")));
    return messages;
}

namespace {

// Calls `missing`(tx, ty) for each tile missing or short that a great-circle path from (lat1,
// lon1) to (lat2, lon2) crosses, once, in the order met.
template <class Missing>
void WalkMissingAlong(const TileCache& tiles, double lat1, double lon1, double lat2, double lon2, Missing missing) {
    // A NaN or infinite coordinate would reach the casts to int below, which are undefined for
    // such values; the walk reports no tile instead.
    if (!std::isfinite(lat1) || !std::isfinite(lon1) || !std::isfinite(lat2) || !std::isfinite(lon2)) return;
    // Points of the great circle by spherical interpolation between the two unit vectors; the
    // four samples around each point may lie one sample east or north, in the next tile.
    const double r = std::acos(-1.0) / 180 / 3600;
    const auto unit = [r](double lat, double lon) {
        return std::array<double, 3>{std::cos(lat * r) * std::cos(lon * r), std::cos(lat * r) * std::sin(lon * r),
                                     std::sin(lat * r)};
    };
    const std::array<double, 3> a = unit(lat1, lon1);
    const std::array<double, 3> b = unit(lat2, lon2);
    // Rounding can push the dot product of two equal unit vectors just above 1, where acos gives
    // NaN.
    const double dot = std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0);
    const double angle = std::acos(dot);
    // A 40 km path gives 80 steps, so 81 points with both ends. The lower bound of 1 keeps k /
    // steps from dividing by zero when the ends coincide.
    const int steps = std::clamp(static_cast<int>(std::ceil(angle * 6371000 / 500)), 1, 100000);
    std::set<std::pair<int, int>> seen;
    for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        // For coinciding ends sin(angle) is 0, so plain linear weights replace the spherical ones.
        const double wa = angle < 1e-12 ? 1 - t : std::sin((1 - t) * angle) / std::sin(angle);
        const double wb = angle < 1e-12 ? t : std::sin(t * angle) / std::sin(angle);
        const double x = wa * a[0] + wb * b[0], y = wa * a[1] + wb * b[1], z = wa * a[2] + wb * b[2];
        const double lat = std::atan2(z, std::hypot(x, y)) / r;
        const double lon = std::atan2(y, x) / r;
        for (const double dlon : {0.0, kTileSampleSpacing})
            for (const double dlat : {0.0, kTileSampleSpacing}) {
                // floor, not a bare cast, which rounds towards zero: longitude -1800 is -0.5
                // degrees and belongs to tile -1, not 0.
                const int tx = static_cast<int>(std::floor((lon + dlon) / 3600));
                const int ty = static_cast<int>(std::floor((lat + dlat) / 3600));
                // Tiles are recorded before the disk check, so a present tile is also looked up
                // just once however many points fall in it.
                if (!seen.insert({tx, ty}).second) continue;
                if (TerrainTileMissing(tiles, tx, ty)) missing(tx, ty);
            }
    }
}

}  // namespace

std::vector<std::string> MissingTilesAlong(const TileCache& tiles, double lat1, double lon1, double lat2,
                                           double lon2) {
    std::vector<std::string> missing;
    WalkMissingAlong(tiles, lat1, lon1, lat2, lon2,
                     [&](int tx, int ty) { missing.push_back(MissingTileMessage(tiles, tx, ty)); });
    return missing;
}

std::vector<std::string> MissingTileNamesAlong(const TileCache& tiles, double lat1, double lon1, double lat2,
                                               double lon2) {
    std::vector<std::string> names;
    WalkMissingAlong(tiles, lat1, lon1, lat2, lon2, [&](int tx, int ty) { names.push_back(TileName(tx, ty)); });
    return names;
}

std::string MissingTerrainMark(const std::vector<std::string>& tileNames) {
    if (tileNames.empty()) return {};
    std::string mark = "Computed over missing terrain (read as 0 m):";
    for (std::size_t k = 0; k < tileNames.size(); ++k) mark += (k ? ", " : " ") + tileNames[k];
    return mark;
}

std::vector<std::string> MissingTilesIn(const TileCache& tiles, const TileRange& range) {
    std::vector<std::string> missing;
    // Both bounds are inclusive: west 15, east 16 with south and north 40 checks two tiles. A
    // range with west above east or south above north yields an empty list.
    for (int ty = range.south; ty <= range.north; ++ty)
        for (int tx = range.west; tx <= range.east; ++tx)
            if (TerrainTileMissing(tiles, tx, ty)) missing.push_back(MissingTileMessage(tiles, tx, ty));
    return missing;
}

std::vector<std::string> MissingTileNamesIn(const TileCache& tiles, const TileRange& range) {
    std::vector<std::string> names;
    for (int ty = range.south; ty <= range.north; ++ty)
        for (int tx = range.west; tx <= range.east; ++tx)
            if (TerrainTileMissing(tiles, tx, ty)) names.push_back(TileName(tx, ty));
    return names;
}

std::vector<std::string> MissingTilesWithUnreported(std::vector<std::string> missing, TileCache& tiles) {
    std::vector<std::string> all;
    for (const std::string& m : missing) AddOnce(all, m);
    // The command's own tiles stay ahead of the cache's. The problems are taken even when
    // `missing` is empty.
    for (const std::string& m : tiles.TakeUnreportedProblems()) AddOnce(all, m);
    return all;
}

void TellMissingTiles(std::vector<std::string> missing, TileCache& tiles, UserInteraction& ui) {
    // Merging comes before the empty test, so problems left by earlier lookups raise the warning
    // even if this command met no missing tile.
    const std::vector<std::string> all = MissingTilesWithUnreported(std::move(missing), tiles);
    if (all.empty()) return;
    std::string text;
    for (const std::string& p : all) text += (text.empty() ? "" : "\n") + p;
    ui.Message(text, "NEBW", MessageIcon::Warning);
}

}  // namespace nebw
