/*
 * Packs and unpacks colours and derives greyed, darkened and blended shades from them. GreyOf and
 * Darken go through RgbToHsl, change the HSL value and return through HslToRgb, which gets its
 * channels from HueToChannel unless the colour is grey. BlendColours skips HSL and mixes the
 * channels directly. Results are packed by JoinChannels, which clamps, or are an input handed back
 * unchanged. No state is kept between calls.
 */
#include "core/Colours.h"

#include "core/Numeric.h"

#include <algorithm>
#include <cmath>

namespace nebw {

namespace {

// The 0..240 scale keeps every HSL value well inside 16 bits.
std::int16_t Round16(double x) { return static_cast<std::int16_t>(RoundHalfEven(x)); }

std::int64_t ClampChannel(std::int64_t v) { return std::clamp<std::int64_t>(v, 0, 255); }

}  // namespace

std::int16_t RedOf(std::int32_t c) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(c) & 0xFFu); }
std::int16_t GreenOf(std::int32_t c) {
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(c) >> 8) & 0xFFu);
}
std::int16_t BlueOf(std::int32_t c) {
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(c) >> 16) & 0xFFu);
}

std::int32_t JoinChannels(std::int64_t red, std::int64_t green, std::int64_t blue) {
    return static_cast<std::int32_t>(ClampChannel(red) + 256 * ClampChannel(green) + 65536 * ClampChannel(blue));
}

std::int16_t MaxOf(std::int16_t a, std::int16_t b) { return a > b ? a : b; }
std::int16_t MinOf(std::int16_t a, std::int16_t b) { return a < b ? a : b; }

HslColour RgbToHsl(std::int32_t c) {
    const int R = RedOf(c), G = GreenOf(c), B = BlueOf(c);
    const int Max = MaxOf(MaxOf(RedOf(c), GreenOf(c)), BlueOf(c));
    const int Min = MinOf(MinOf(RedOf(c), GreenOf(c)), BlueOf(c));
    const double D = Max - Min;
    const double Sum = Max + Min;
    // The +255 and +0.5 terms are part of the scale's definition: they decide the halves.
    const double L = (Sum * 240 + 255) / 510;
    double S = 0;
    double H = 160;
    if (Max != Min) {
        // The unrounded L picks the formula: pure red has Sum 255, so L is 120.5 and the second
        // one gives 61200.5 / 255, stored as 240. Max != Min keeps both divisors above zero.
        S = L <= 120 ? (D * 240 + 0.5) / Sum : (D * 240 + 0.5) / (510 - Sum);
        const double XR = (40 * (Max - R) + 0.5) / D;
        const double XG = (40 * (Max - G) + 0.5) / D;
        const double XB = (40 * (Max - B) + 0.5) / D;
        // On a tie the first match wins: yellow, with R and G both 255, takes the red branch and
        // gets hue 40.
        if (R == Max)
            H = XB - XG;
        else if (G == Max)
            H = 80 + XR - XB;
        else
            H = 160 + XG - XR;
        // Red 255 with blue 128 and no green gives about -20 here, stored as 220.
        if (H < 0) H += 240;
    }
    return {Round16(H), Round16(S), Round16(L)};
}

std::int32_t HueToChannel(std::int16_t M1, std::int16_t M2, std::int32_t& hue) {
    // One turn is enough for hues of 0..240, since HslToRgb shifts them by 80 at most.
    if (hue < 0)
        hue += 240;
    else if (hue > 240)
        hue -= 240;
    const double m1 = M1, m2 = M2, h = hue;
    if (hue < 40) return static_cast<std::int32_t>(RoundHalfEven(m1 + ((m2 - m1) * h + 20) / 40));
    if (hue < 120) return M2;
    if (hue < 160) return static_cast<std::int32_t>(RoundHalfEven(m1 + ((m2 - m1) * (160 - h) + 20) / 40));
    return M1;
}

std::int32_t HslToRgb(HslColour hsl) {
    hsl.lightness = std::clamp<std::int16_t>(hsl.lightness, 0, 240);
    hsl.saturation = std::clamp<std::int16_t>(hsl.saturation, 0, 240);
    const double L = hsl.lightness, S = hsl.saturation;
    if (hsl.saturation == 0) {
        const auto v = static_cast<std::int64_t>(RoundHalfEven(L * 255 / 240));
        return JoinChannels(v, v, v);
    }
    const std::int16_t M2 =
        L <= 120 ? Round16((L * (S + 240) + 120) / 240) : Round16((L + S) - (L * S + 120) / 240);
    // Mirrors M2 about the lightness: for pure red, lightness 120 and M2 240 give M1 0.
    const auto M1 = static_cast<std::int16_t>(2 * hsl.lightness - M2);
    const auto channel = [&](std::int32_t hue) {
        const double v = HueToChannel(M1, M2, hue);
        // A full 240 comes out as 255.5 and rounds to 256, so JoinChannels has to clamp it to 255.
        return static_cast<std::int64_t>(RoundHalfEven((v * 255 + 120) / 240));
    };
    return JoinChannels(channel(hsl.hue + 80), channel(hsl.hue), channel(hsl.hue - 80));
}

std::int32_t GreyOf(std::int32_t c) {
    HslColour h = RgbToHsl(c);
    h.hue = 160;
    h.saturation = 0;
    return HslToRgb(h);
}

std::int32_t Darken(std::int32_t c, float f) {
    // Returning early avoids the HSL round trip, whose rounding can alter a colour; the negated
    // test catches NaN too.
    if (!(f > 0)) return c;
    HslColour h = RgbToHsl(c);
    const float L = h.lightness;
    const float darker = std::nearbyint(L - L * f);
    h.lightness = !(darker > 0) ? std::int16_t{0} : static_cast<std::int16_t>(darker);
    return HslToRgb(h);
}

std::int32_t BlendColours(std::int32_t c1, std::int32_t c2, float f) {
    if (f >= 1) return c2;
    if (!(f > 0)) return c1;
    // Single precision on purpose: the weight is a single and the mix is computed in it.
    const auto mix = [f](std::int16_t a, std::int16_t b) {
        // Weight 0.25 on channels 100 and 200 gives 75 + 50 = 125.
        return static_cast<std::int64_t>(std::nearbyint((1 - f) * static_cast<float>(a) + f * static_cast<float>(b)));
    };
    return JoinChannels(mix(RedOf(c1), RedOf(c2)), mix(GreenOf(c1), GreenOf(c2)), mix(BlueOf(c1), BlueOf(c2)));
}

}  // namespace nebw
