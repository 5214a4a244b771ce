#pragma once
// The standard reflected CRC-32 (polynomial 0xEDB88320, as ZIP and PNG).

#include <array>
#include <cstdint>
#include <string_view>

namespace nebw {

// The CRC-32 of `bytes`; given the CRC-32 of the bytes before them, that of the whole run, so a
// file can be checked block by block.
inline std::uint32_t Crc32(std::string_view bytes, std::uint32_t before = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t v = 0; v < 256; ++v) {
            std::uint32_t c = v;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[v] = c;
        }
        return t;
    }();
    std::uint32_t reg = ~before;
    for (const char ch : bytes) reg = table[(static_cast<unsigned char>(ch) ^ reg) & 0xFF] ^ (reg >> 8);
    return ~reg;
}

}  // namespace nebw
