#pragma once
// Writes small terrain tiles for tests: the bytes of a 601 x 601 tile whose sample at (row, column)
// is height(row, column), row 0 on the southern edge.

#include "core/TerrainTiles.h"

#include <string>

namespace nebw::test {

template <typename Height>
std::string TileBytes(Height height) {
    std::string bytes(kTileFileBytes, '\0');
    for (int r = 0; r < kTileSamples; ++r) {
        for (int c = 0; c < kTileSamples; ++c) {
            std::uint8_t low = 0;
            std::uint8_t high = 0;
            EncodeTileSample(height(r, c), low, high);
            const std::size_t at = static_cast<std::size_t>(r) * kTileRowBytes + 2 * static_cast<std::size_t>(c);
            bytes[at] = static_cast<char>(low);
            bytes[at + 1] = static_cast<char>(high);
        }
    }
    return bytes;
}

inline std::string FlatTileBytes(int height) {
    return TileBytes([height](int, int) { return height; });
}

}  // namespace nebw::test
