#include "core/Crc32.h"

#include <zlib.h>

namespace nebw {

std::uint32_t Crc32(std::string_view bytes, std::uint32_t before) {
    // zlib gives 0 for no data at all, whatever came before.
    if (bytes.empty()) return before;
    return static_cast<std::uint32_t>(
        ::crc32_z(before, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(bytes.size())));
}

}  // namespace nebw
