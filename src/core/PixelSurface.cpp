/*
 * Holds a picture as one row-major array of opaque pixels, filled with white at first. Writes pass
 * through PixelOf and reads through ColourOf, so the two must stay inverse.
 */
#include "core/PixelSurface.h"

#include <algorithm>
#include <stdexcept>

namespace nebw {

namespace {

constexpr std::int32_t kWhite = 255 + 256 * 255 + 65536 * 255;

}  // namespace

// A negative size counts as 0. pixels_ is sized from the clamped members, so they must be declared
// before it.
PixelSurface::PixelSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), PixelOf(kWhite)) {}

// Colours carry red in the low byte, pixels carry blue there: colour 255 becomes 0xFFFF0000. The
// colour's top byte is dropped.
std::uint32_t PixelSurface::PixelOf(std::int32_t colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    const std::uint32_t red = c & 0xFFu;
    const std::uint32_t green = (c >> 8) & 0xFFu;
    const std::uint32_t blue = (c >> 16) & 0xFFu;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

std::int32_t PixelSurface::ColourOf(std::uint32_t pixel) {
    const std::uint32_t red = (pixel >> 16) & 0xFFu;
    const std::uint32_t green = (pixel >> 8) & 0xFFu;
    const std::uint32_t blue = pixel & 0xFFu;
    return static_cast<std::int32_t>(red | (green << 8) | (blue << 16));
}

std::int32_t PixelSurface::ColourAt(int x, int y) const {
    // Without the x test, x == width_ would read the next row's first pixel.
    if (x < 0 || x >= width_ || y < 0 || y >= height_) throw std::out_of_range("pixel outside the picture");
    return ColourOf(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x)]);
}

void PixelSurface::Fill(std::int32_t colour) { std::fill(pixels_.begin(), pixels_.end(), PixelOf(colour)); }

void PixelSurface::FillRect(int left, int top, int right, int bottom, std::int32_t colour) {
    // A filled polygon covers the same pixels whichever way round its corners are given.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Clipping relies on the ordered corners; a rectangle wholly outside ends up with left > right
    // or top > bottom.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_ - 1);
    bottom = std::min(bottom, height_ - 1);
    if (left > right || top > bottom) return;
    const std::uint32_t pixel = PixelOf(colour);
    // Both edges are painted: columns 2 to 4 give 3 pixels.
    const auto span = static_cast<std::size_t>(right - left) + 1;
    for (int y = top; y <= bottom; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(left);
        std::fill(row, row + span, pixel);
    }
}

}  // namespace nebw
