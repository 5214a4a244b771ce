#pragma once
// The standard reflected CRC-32 (polynomial 0xEDB88320, as ZIP and PNG).

#include <cstdint>
#include <string_view>

namespace nebw {

// The CRC-32 of `bytes`; given the CRC-32 of the bytes before them, that of the whole run, so a
// file can be checked block by block.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t before = 0);

}  // namespace nebw
