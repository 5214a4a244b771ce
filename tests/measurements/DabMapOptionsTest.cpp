// The DAB viewer's options line.

#include "measurements/DabMapOptions.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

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

// The file read whole through its layout: any line end, a byte-order mark and a line without its
// end read as the file the viewer writes; a file that is missing, empty or damaged is refused
// naming it, and nothing taken.
TEST(DabMapOptions, FileReadAsItsOneLine) {
    const std::string line = "1;400;16.3;90;80;70;60;60;255;65535;65280;16711680;0;90;80;70;60;60;";
    const DabMapOptions expected = ParseDabMapOptions(line + "\r\n").value();
    test::TempFolder dir;
    const std::string path = dir.File(kDabMapOptionsFile);
    const struct {
        const char* name;
        std::string text;
        bool read;
    } cases[] = {
        {"CR LF", line + "\r\n", true},
        {"LF", line + "\n", true},
        {"CR", line + "\r", true},
        {"no line end", line, true},
        {"byte-order mark", "\xEF\xBB\xBF" + line + "\r\n", true},
        {"a blank line before", "\r\n" + line + "\r\n", true},
        {"the line written twice", line + "\r\n" + line + "\r\n", true},
        // The file is one line of the options: any further line is one too, or the file is damaged.
        {"a damaged second line", line + "\r\n0;1;2;\r\n", false},
        {"empty", "", false},
        {"blank lines only", "\r\n\r\n", false},
        {"a colour beyond FFFFFF", "1;400;16.3;90;80;70;60;60;16777216;65535;65280;16711680;0;90;80;70;60;60;", false},
        {"a check box value of 1.5", "1.5;400;16.3;90;80;70;60;60;255;65535;65280;16711680;0;90;80;70;60;60;", false},
        {"a colour cut by a NUL", std::string("1;400;16.3;90;80;70;60;60;2\0" "55;65535;65280;16711680;0;90;80;70;60;60;", 69),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(kDabMapOptionsFile, c.text);
        const DabMapOptionsRead read = ReadDabMapOptionsFile(path);
        EXPECT_EQ(read.options.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(read.options, expected);
            EXPECT_EQ(read.refusal, "");
        } else {
            EXPECT_EQ(read.refusal, "File not correct...\n" + std::string(kDabMapOptionsFile));
        }
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(ReadDabMapOptionsFile(path).options);
    std::filesystem::create_directories(path);
    EXPECT_EQ(ReadDabMapOptionsFile(path).refusal, "File not correct...\n" + std::string(kDabMapOptionsFile));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
