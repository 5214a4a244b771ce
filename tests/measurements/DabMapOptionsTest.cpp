// The DAB viewer's options line.

#include "measurements/DabMapOptions.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
    // A box's thousands blanks are not written: the field reads back as the number the box held.
    DabMapOptions grouped = *o;
    grouped.sens = "1 000";
    const std::optional<DabMapOptions> back = ParseDabMapOptions(DabMapOptionsLine(grouped));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sens, "1000");
}

TEST(DabMapOptions, WhatIsNotTaken) {
    // A ";" in a box would shift every later field: the line it makes is no options line.
    DabMapOptions o;
    o.sens = "1;0";
    EXPECT_FALSE(ParseDabMapOptions(DabMapOptionsLine(o)));
    // Texts that are no numbers of their boxes' quantities: the viewer never writes them.
    for (const auto& [box, text] : {std::pair{&DabMapOptions::sens, "abc"}, std::pair{&DabMapOptions::kc, "8,5"},
                                    std::pair{&DabMapOptions::sens, ""}}) {
        DabMapOptions odd;
        odd.*box = text;
        EXPECT_FALSE(ParseDabMapOptions(DabMapOptionsLine(odd))) << text;
    }
    const std::string good = "1;10;16.3;90;80;70;60;60;255;65535;65280;16711680;0;90;80;70;60;60;";
    EXPECT_TRUE(ParseDabMapOptions(good + "\r\n"));
    // Each field outside its quantity, just outside and impossible, damages the line.
    const struct {
        int field;
        const char* value;
    } outside[] = {
        {0, "3"},       {0, "-1"},      {0, "x"},        {1, "-1"},        {1, "3600.5"},   {1, "1e30"},
        {2, "100.1"},   {2, "-1e30"},   {3, "100.5"},    {7, "-100.5"},    {8, "16777216"}, {8, "-1"},
        {12, "1e30"},   {10, "2.5"},    {13, "200.1"},   {17, "-50.1"},    {15, "99999999"},
    };
    for (const auto& c : outside) {
        std::vector<std::string> fields;
        std::size_t at = 0;
        for (std::size_t next; (next = good.find(';', at)) != std::string::npos; at = next + 1)
            fields.push_back(good.substr(at, next - at));
        fields[static_cast<std::size_t>(c.field)] = c.value;
        std::string line;
        for (const std::string& f : fields) line += f + ";";
        EXPECT_FALSE(ParseDabMapOptions(line + "\r\n")) << "field " << c.field << " " << c.value;
    }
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
        // The viewer ends its line: a line without its end is a file cut inside its last colour
        // or threshold.
        {"no line end", line, false},
        {"cut inside the last threshold", line.substr(0, line.size() - 2), false},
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
