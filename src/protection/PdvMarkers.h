#pragma once
// A protection-point marker on the map picture: a filled rectangle centred on the point, half
// 1,000,000 / MapScale cells wide and 1,400,000 / MapScale cells high, outlined in a darker shade
// of its fill.

#include "core/MapWindow.h"
#include "core/ProtectionState.h"

#include <array>
#include <cstdint>

namespace nebw {

class PixelSurface;

// The class colours (red + 256 green + 65536 blue).
inline constexpr std::int32_t kPdvRed = 0x0000FF;        // DVB-T red
inline constexpr std::int32_t kPdvYellow = 0x00FFFF;
inline constexpr std::int32_t kPdvGreen = 0x00FF00;
inline constexpr std::int32_t kPdvDabRed = 0x0000CC;     // DAB violated, RGB(204, 0, 0)
inline constexpr std::int32_t kPdvDabGrey = 0x7F7F7F;    // DAB no server

// How much the outline darkens the fill (Darken's factor).
inline constexpr float kPdvOutlineDvbt = 0.6f;
inline constexpr float kPdvOutlineDab = 0.05f;

struct PixelCorner {
    int x = 0;
    int y = 0;
    bool operator==(const PixelCorner&) const = default;
};

// The four corners in picture pixels, in drawing order: (x-a, Y-b), (x-a, Y+b), (x+a, Y+b),
// (x+a, Y-b), with Y counted from the top; each rounded to the nearest pixel, halves to even.
std::array<PixelCorner, 4> PdvMarkerCorners(const MapWindow& map, double MapCellPixels, double lon, double lat);

// Fills the rectangle of the corners (both ends included) and draws its border in the outline
// colour Darken(colour, outlineFactor); clipped to the picture.
void PaintPdvMarker(PixelSurface& picture, const std::array<PixelCorner, 4>& corners, std::int32_t colour,
                    float outlineFactor);

}  // namespace nebw
