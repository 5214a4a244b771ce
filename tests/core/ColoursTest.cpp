/*
 * Checks the colour helpers against exact integers. A colour is one 32-bit integer with red in the
 * lowest byte, then green, then blue, and Rgb builds the expected values without going through
 * JoinChannels. The channel split and the two HSL conversions are checked first; the tests of
 * GreyOf and Darken then rest on the same HSL scale, where a lightness of 240 is white. Exact
 * halves go to the even neighbour, so 2.5 gives 2 and 127.5 gives 128.
 */
#include "core/Colours.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace nebw::NEBW_UNIT {
namespace {

// Nothing is clamped here, so arguments must lie in 0 to 255: Rgb(0, 256, 0) would carry into blue
// and equal Rgb(0, 0, 1).
std::int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

TEST(Colours, SplitsAndJoinsChannels) {
    const std::int32_t c = 0x123456;  // blue 0x12, green 0x34, red 0x56
    EXPECT_EQ(RedOf(c), 0x56);
    EXPECT_EQ(GreenOf(c), 0x34);
    EXPECT_EQ(BlueOf(c), 0x12);
    EXPECT_EQ(JoinChannels(0x56, 0x34, 0x12), c);
    // An overshoot stays in its own channel.
    EXPECT_EQ(JoinChannels(256, 0, 300), Rgb(255, 0, 255));
    EXPECT_EQ(JoinChannels(-1, 7, 0), Rgb(0, 7, 0));
    EXPECT_EQ(MaxOf(3, -4), 3);
    EXPECT_EQ(MinOf(3, -4), -4);
}

// A row serves either direction: RgbToHsl reads colour and expects hsl, HslToRgb the reverse.
struct HslCase {
    const char* name;
    std::int32_t colour;
    HslColour hsl;
};

TEST(Colours, RgbToHsl) {
    const HslCase cases[] = {
        {"white: lightness 240.5 rounds to 240", Rgb(255, 255, 255), {160, 0, 240}},
        {"black", Rgb(0, 0, 0), {160, 0, 0}},
        {"red: lightness 120.5 takes the upper saturation formula", Rgb(255, 0, 0), {0, 240, 120}},
        {"green", Rgb(0, 255, 0), {80, 240, 120}},
        {"blue", Rgb(0, 0, 255), {160, 240, 120}},
        {"grey without hue: lightness 94.6", Rgb(100, 100, 100), {160, 0, 95}},
        {"brown: red is the largest channel", Rgb(200, 100, 50), {13, 144, 118}},
        {"purple: negative hue turned once", Rgb(200, 50, 100), {227, 144, 118}},
    };
    for (const auto& c : cases) EXPECT_EQ(RgbToHsl(c.colour), c.hsl) << c.name;
}

TEST(Colours, HslToRgb) {
    // Rounding keeps the two conversions from being exact inverses. Grey 100 has lightness 95 in
    // the test above, but 95 x 255 / 240 = 100.9 would come back as 101, so this table uses 94.
    const HslCase cases[] = {
        {"red: 255.5 rounds to 256 and is taken as 255", Rgb(255, 0, 0), {0, 240, 120}},
        {"green", Rgb(0, 255, 0), {80, 240, 120}},
        {"blue", Rgb(0, 0, 255), {160, 240, 120}},
        {"grey: 94 x 255 / 240 = 99.875", Rgb(100, 100, 100), {160, 0, 94}},
        {"brown comes back one unit redder", Rgb(201, 100, 50), {13, 144, 118}},
        {"white", Rgb(255, 255, 255), {160, 0, 240}},
    };
    for (const auto& c : cases) EXPECT_EQ(HslToRgb(c.hsl), c.colour) << c.name;
}

TEST(Colours, HueToChannelBringsTheHueBackIntoRangeInPlace) {
    struct Case {
        std::int32_t hue, hueAfter, channel;
    };
    // M1 = 40, M2 = 200: rising below 40, flat to 120, falling to 160, low beyond.
    const Case cases[] = {
        {0, 0, 40},      // 40 + (0 + 20) / 40 = 40.5 -> 40
        {10, 10, 80},    // 40 + (1600 + 20) / 40 = 80.5 -> 80
        {-80, 160, 40},  // one turn up, then low
        {250, 10, 80},   // one turn down
        {80, 80, 200},
        {130, 130, 160},  // 40 + (160 x 30 + 20) / 40 = 160.5 -> 160
        {200, 200, 40},
    };
    for (const auto& c : cases) {
        // HueToChannel writes the wrapped hue back through its argument, so it gets a copy that
        // can be checked afterwards.
        std::int32_t hue = c.hue;
        EXPECT_EQ(HueToChannel(40, 200, hue), c.channel) << "hue " << c.hue;
        EXPECT_EQ(hue, c.hueAfter) << "hue " << c.hue;
    }
}

TEST(Colours, GreyOfKeepsTheLightness) {
    EXPECT_EQ(GreyOf(Rgb(255, 0, 0)), Rgb(128, 128, 128));  // 127.5 rounds to 128
    // The rounded lightness is what gets scaled: 118 x 255 / 240 = 125.4, so 125.
    EXPECT_EQ(GreyOf(Rgb(200, 100, 50)), Rgb(125, 125, 125));
    EXPECT_EQ(GreyOf(Rgb(255, 255, 255)), Rgb(255, 255, 255));
    EXPECT_EQ(GreyOf(Rgb(0, 0, 0)), Rgb(0, 0, 0));
}

TEST(Colours, DarkenLowersTheLightnessOnly) {
    const std::int32_t brown = Rgb(200, 100, 50);
    // An amount of zero or less has to skip the HSL round trip, which would turn this brown's red
    // from 200 into 201.
    EXPECT_EQ(Darken(brown, 0), brown);
    EXPECT_EQ(Darken(brown, -0.5f), brown);
    EXPECT_EQ(Darken(brown, 0.5f), Rgb(101, 50, 25));  // lightness 118 -> 59
    EXPECT_EQ(Darken(brown, 0.5f), HslToRgb({13, 144, 59}));  // hue and saturation kept
    EXPECT_EQ(Darken(brown, 1), Rgb(0, 0, 0));
    EXPECT_EQ(Darken(brown, 3), Rgb(0, 0, 0));
    EXPECT_EQ(Darken(Rgb(255, 255, 255), 2), Rgb(0, 0, 0));
}

TEST(Colours, BlendColoursMixesEachChannel) {
    const std::int32_t black = Rgb(0, 0, 0), white = Rgb(255, 255, 255);
    EXPECT_EQ(BlendColours(black, white, 0.5f), Rgb(128, 128, 128));  // 127.5 -> 128
    EXPECT_EQ(BlendColours(black, Rgb(5, 5, 5), 0.5f), Rgb(2, 2, 2));  // 2.5 -> 2
    // Blue shows the rounding: 30 + 0.25 x 225 = 86.25, so 86.
    EXPECT_EQ(BlendColours(Rgb(10, 20, 30), Rgb(110, 220, 255), 0.25f), Rgb(35, 70, 86));
    // The ends return the colours as given, bits above the channels included.
    const std::int32_t odd = 0x7F123456;
    EXPECT_EQ(BlendColours(odd, white, 0), odd);
    EXPECT_EQ(BlendColours(odd, white, -1), odd);
    EXPECT_EQ(BlendColours(black, odd, 1), odd);
    EXPECT_EQ(BlendColours(black, odd, 1.5f), odd);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
