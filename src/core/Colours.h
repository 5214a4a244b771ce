#pragma once
// Colour arithmetic of the map painting: splitting and joining RGB values, the hue, saturation and
// lightness model on a 0..240 scale, and the shades the studies derive from a colour.
//
// A colour is red + 256 × green + 65536 × blue (0..16777215), the form every file and option of
// the program stores. "Rounded" below always means to the nearest whole number with an exact half
// going to the even neighbour, so the results match the stored colours to the unit.

#include <cstdint>

namespace nebw {

// Hue, saturation and lightness, each 0..240. Hue 0 is red, 80 green, 160 blue; a colour without
// hue (a grey) has saturation 0 and, by convention, hue 160.
struct HslColour {
    std::int16_t hue = 0;
    std::int16_t saturation = 0;
    std::int16_t lightness = 0;

    friend bool operator==(const HslColour&, const HslColour&) = default;
};

// Channels 0..255 of a colour.
std::int16_t RedOf(std::int32_t c);
std::int16_t GreenOf(std::int32_t c);
std::int16_t BlueOf(std::int32_t c);

// Joins three channels into a colour; a channel above 255 counts as 255 (and one below 0 as 0),
// so a rounding that overshoots by one never spills into the next channel.
std::int32_t JoinChannels(std::int64_t red, std::int64_t green, std::int64_t blue);

// The larger and the smaller of two values.
std::int16_t MaxOf(std::int16_t a, std::int16_t b);
std::int16_t MinOf(std::int16_t a, std::int16_t b);

HslColour RgbToHsl(std::int32_t c);
// Lightness and saturation outside 0..240 count as the nearer end of the scale.
std::int32_t HslToRgb(HslColour h);

// One channel, 0..240, from the two intermediate values of HslToRgb at the given hue. A hue below
// 0 or above 240 is brought back by one turn of 240, in the caller's variable.
std::int32_t HueToChannel(std::int16_t M1, std::int16_t M2, std::int32_t& hue);

// The grey of the same lightness (cells outside a study's reach).
std::int32_t GreyOf(std::int32_t c);

// Lowers the lightness by the fraction f of itself (1 or more gives black); hue and saturation
// stay. f of 0 or less returns c unchanged.
std::int32_t Darken(std::int32_t c, float f);

// Mixes c2 into c1 with weight f per channel: f of 0 or less gives c1, 1 or more gives c2, both
// unchanged (a study class colour over the elevation colour of its cell).
std::int32_t BlendColours(std::int32_t c1, std::int32_t c2, float f);

}  // namespace nebw
