#pragma once
// A picture in memory that the model's painters draw into: 32-bit pixels 0xFFRRGGBB, rows from the
// top, no padding. The map window shows it without copying, so what a painter writes is what the
// screen shows at the next repaint.

#include <cstdint>
#include <vector>

namespace nebw {

class PixelSurface {
public:
    PixelSurface() = default;
    // A white picture of this size (sizes below 0 count as 0).
    PixelSurface(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t* Data() { return pixels_.data(); }
    const std::uint32_t* Data() const { return pixels_.data(); }

    // A program colour (red + 256 green + 65536 blue) as a pixel, and back.
    static std::uint32_t PixelOf(std::int32_t colour);
    static std::int32_t ColourOf(std::uint32_t pixel);

    // The pixel's colour as a program colour; throws std::out_of_range outside the picture.
    std::int32_t ColourAt(int x, int y) const;
    // Every pixel in one colour.
    void Fill(std::int32_t colour);
    // Columns left..right and rows top..bottom, both ends included, clipped to the picture.
    void FillRect(int left, int top, int right, int bottom, std::int32_t colour);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace nebw
