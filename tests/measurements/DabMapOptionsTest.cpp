// The DAB viewer's options line.

#include "measurements/DabMapOptions.h"

#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

TEST(DabMapOptions, LineRoundTrip) {
    const std::string line = "1;400;16.3;90;80;70;60;60;255;65535;65280;16711680;0;90;80;70;60;60;\r\n";
    const std::optional<DabMapOptions> o = ParseDabMapOptions(line);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->reloadmap, 1);
    EXPECT_EQ(o->sens, "400");
    EXPECT_EQ(o->kc, "16.3");
    EXPECT_EQ(o->Tc, (std::array<std::int32_t, 5>{255, 65535, 65280, 16711680, 0}));
    EXPECT_EQ(o->Tv[4], "60");
    EXPECT_EQ(o->TvL[4], "60");
    EXPECT_EQ(DabMapOptionsLine(*o), line);
    // Texts that are no numbers go and come back as typed.
    DabMapOptions odd = *o;
    odd.sens = "abc";
    odd.TvL[4] = "";
    odd.Tv[1] = "8,5";
    EXPECT_EQ(ParseDabMapOptions(DabMapOptionsLine(odd)), odd);
}

TEST(DabMapOptions, WhatIsNotTaken) {
    // A ";" typed in a box shifts every later field on the next load.
    DabMapOptions o;
    o.sens = "1;0";
    const auto shifted = ParseDabMapOptions(DabMapOptionsLine(o));
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->sens, "1");
    EXPECT_EQ(shifted->kc, "0");
    EXPECT_EQ(shifted->Tv[0], "16.3");
    EXPECT_EQ(shifted->Tc[0], 60);
    for (const char* text : {"", "1;10;16.3;90;80;70;60;60;255;65535;65280;16711680;0;90;80;70;",
                             "x;10;16.3;90;80;70;60;60;255;65535;65280;16711680;0;90;80;70;60;60;",
                             "1;10;16.3;90;80;70;60;60;red;65535;65280;16711680;0;90;80;70;60;60;",
                             "1;10;16.3;90;80;70;60;60;-1;65535;65280;16711680;0;90;80;70;60;60;"})
        EXPECT_FALSE(ParseDabMapOptions(text)) << text;
    // Without the last ";" the line end is not part of the last field.
    const auto lastOpen = ParseDabMapOptions("0;10;16.3;90;80;70;60;60;1;2;3;4;5;90;80;70;60;55\r\n");
    ASSERT_TRUE(lastOpen);
    EXPECT_EQ(lastOpen->TvL[4], "55");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
