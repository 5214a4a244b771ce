#pragma once
// The program's colours (red + 256 green + 65536 blue) for the window toolkit.

#include <QColor>

#include <cstdint>

namespace nebw {

inline QColor ToQColor(std::int32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

inline std::int32_t FromQColor(const QColor& colour) {
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

}  // namespace nebw
