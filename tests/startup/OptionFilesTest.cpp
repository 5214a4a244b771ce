/*
 * Checks how a set of options travels between an OptionSet and its 52-line text file.
 * OptionFileLines lays the set out, SaveFileOption writes it, and LoadFileOption reads it back
 * over a caller's set, changing that set only when the load succeeds and reporting failures
 * through the interaction object. Sample supplies a set with telling values, Bytes turns lines
 * into file bytes, and Load runs one load on a file made from given lines. The later tests cover
 * spreading base files to the service files, the files in the source tree, and OptionSetInForce,
 * which decides what a save counts as changed.
 */
#include "startup/OptionFiles.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

// The last line gets its CR LF too, as in a saved file; a load refuses a file whose last line was
// left open. No lines give an empty file.
std::string Bytes(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// A set that uses every field, with values a careless writer or reader would get wrong:
// negative thresholds, a fractional C/N and height, a guard index of 0 before other indices.
OptionSet Sample() {
    OptionSet set;
    for (int i = 1; i <= kLevelScaleEntries; ++i) {
        set.levels.LevelScaleValue(i) = static_cast<std::int16_t>(100 - 5 * i);  // 95 .. -110
        // Colours differ from entry to entry in each of their three bytes, so swapped or shifted
        // lines show in a comparison: entry 1 gives 65536 + 256 * 254 + 3 = 130563.
        set.levels.LevelScaleColour(i) = 65536 * i + 256 * (255 - i) + 3 * i;
    }
    // The file carries the flag as the value of this scale entry, and a load sets PropStudyOnSea
    // from it; the two must agree here or a loaded set would not equal this one.
    set.levels.LevelScaleValue(kScaleStudyOnSea) = 1;
    set.PropStudyOnSea = true;
    set.propagation.PropModelName = "ITU-R1812-6";
    set.propagation.PropTimePercent = 1;
    set.propagation.PropLocationPercent = 70;
    set.propagation.PropClutter = 4;
    set.propagation.PropRxHeight = 1.5f;
    // The last four are the guard, bandwidth, FFT size and pilot indices, which the file packs
    // into one line as "3567"; four different digits make a swap visible.
    set.cofdm = {19.5f, 224, 1, 4, 4, 3, 5, 6, 7};
    set.MapTransparency = 80;
    set.UiToolbarSuffix = "2";
    return set;
}

// Lines of a complete file of Sample(), to be cut or spoilt by a test.
std::vector<std::string> SampleLines() { return OptionFileLines(Sample()); }

// The digit is 0 for RADIO, 1 for DVBT, 2 for DAB and 3 for TV; other tests depend on this when
// they write option3.txt and load with the service "TV". No service at all gives the digit 0, an
// empty one gives no digit.
TEST(OptionFileNames, ServiceDigitFollowsTheProjectService) {
    struct Case {
        std::optional<std::string> service;
        const char* fil;
        const char* name;
    } cases[] = {
        {"DAB L", "option", "option2.txt"},     {"DAB VHF", "default", "default2.txt"},
        {"DVBT-2", "option", "option1.txt"},    {"DVBT", "option", "option1.txt"},
        {"RADIO", "option", "option0.txt"},     {"TV", "default", "default3.txt"},
        {std::nullopt, "option_mp", "option_mp0.txt"},
        {"", "option", "option.txt"},           // the base file, no digit
        {"radio", "option", "option.txt"},      // case counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OptionFilePath("/app", c.fil, c.service), "/app/" + std::string(c.name));
    }
}

// PropModelSetup changes the struct in place. An old ITU 1546 label carries its time percentage in
// the name, so 10, 50 or 1 replaces the 33 set before, with 50 for the location and 2 for the
// clutter. The NEB and free-space models get 0 for both percentages. For ITU-R1546-6 and
// ITU-R1812-6 just the zeros are filled: 1, 0, 4 becomes 1, 50, 4.
TEST(OptionModelSetup, OldLabelsBecomeTodaysNamesAndItuModelsFillZeros) {
    struct Case {
        const char* prmo;
        int time, location, clutter;  // before
        const char* name;
        int expTime, expLocation, expClutter;
    } cases[] = {
        {"ITU 1546 10%", 33, 33, 5, "ITU-R1546 VKQ", 10, 50, 2},
        {"ITU 1546 50%", 33, 33, 5, "ITU-R1546 VKQ", 50, 50, 2},
        {"ITU 1546 1%", 33, 33, 5, "ITU-R1546 VKQ", 1, 50, 2},
        {"NEB Curves", 33, 33, 5, "NEB Curves VKQ", 0, 0, 2},
        {"Free Space", 33, 33, 5, "FreeSpace", 0, 0, 2},
        {"NEB Curves VKQ", 33, 33, 5, "NEB Curves VKQ", 0, 0, 2},
        {"FreeSpace", 33, 33, 5, "FreeSpace", 0, 0, 2},
        {"ITU-R1546-6", 0, 0, 0, "ITU-R1546-6", 50, 50, 2},
        {"ITU-R1812-6", 1, 0, 4, "ITU-R1812-6", 1, 50, 4},
        {"ITU-R1546 VKQ", 0, 0, 0, "ITU-R1546 VKQ", 0, 0, 0},  // kept as it is
        {"itu 1546 10%", 7, 8, 3, "itu 1546 10%", 7, 8, 3},    // exact and case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prmo);
        PropagationSettings p;
        p.PropModelName = c.prmo;
        p.PropTimePercent = c.time;
        p.PropLocationPercent = c.location;
        p.PropClutter = c.clutter;
        PropModelSetup(p);
        EXPECT_EQ(p.PropModelName, c.name);
        EXPECT_EQ(p.PropTimePercent, c.expTime);
        EXPECT_EQ(p.PropLocationPercent, c.expLocation);
        EXPECT_EQ(p.PropClutter, c.expClutter);
    }
    EXPECT_FALSE(PropModelShowsItuBoxes("NEB Curves VKQ"));
    EXPECT_FALSE(PropModelShowsItuBoxes("FreeSpace"));
    EXPECT_TRUE(PropModelShowsItuBoxes("ITU-R1546 VKQ"));
}

TEST(OptionLevelScale, EntriesAreNumberedOneToFortyTwo) {
    LevelScaleTable t;
    t.LevelScaleValue(1) = 90;
    t.LevelScaleColour(42) = 255;
    EXPECT_EQ(t.LevelScaleValue(1), 90);
    EXPECT_EQ(t.LevelScaleColour(42), 255);
    EXPECT_THROW(t.LevelScaleValue(0), std::out_of_range);
    EXPECT_THROW(t.LevelScaleColour(43), std::out_of_range);
    EXPECT_THROW(t.LevelScaleValue(-1), std::out_of_range);
}

TEST(OptionFileLayout, LinesAreLaidOutInPrintZones) {
    OptionSet set = Sample();
    set.levels.LevelScaleValue(1) = 90;
    set.levels.LevelScaleColour(1) = 255;
    set.levels.LevelScaleValue(2) = -15;
    set.levels.LevelScaleColour(2) = 65280;
    set.cofdm.CofdmGuard = 3;
    set.propagation = {"ITU-R1546-6", 50, 50, 2, 10};
    set.UiToolbarSuffix = "";
    set.MapTransparency = 95;
    const auto lines = OptionFileLines(set);
    ASSERT_EQ(lines.size(), 52u);
    // A number takes a sign place in front and a blank behind, and the second value starts in the
    // next zone of 14 characters: " 90" and 11 blanks fill the first zone, then come the sign
    // place and "255 ".
    EXPECT_EQ(lines[0], " 90" + std::string(12, ' ') + "255 ");
    EXPECT_EQ(lines[1], "-15" + std::string(12, ' ') + "65280 ");
    EXPECT_EQ(lines[42], "ITU-R1546-6|50|50|2");
    EXPECT_EQ(lines[43], " 19.5 ");
    EXPECT_EQ(lines[44], " 1 ");
    EXPECT_EQ(lines[45], " 224 ");
    EXPECT_EQ(lines[46], " 10 ");
    EXPECT_EQ(lines[47], " 4 ");
    EXPECT_EQ(lines[49], "3567");
    EXPECT_EQ(lines[50], " 95 ");
    EXPECT_EQ(lines[51], "");

    TempFolder app;
    EXPECT_TRUE(SaveFileOption(set, app.Path(), "option", std::string("DAB L")));
    const auto bytes = ReadFileBytes(app.File("option2.txt"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, Bytes(lines));
    // The empty toolbar suffix still gets its own line, so the file ends in two line ends; without
    // that line a load would find 51 lines and fall back to the default tail.
    EXPECT_EQ(bytes->substr(bytes->size() - 10), "\r\n 95 \r\n\r\n");
}

TEST(OptionFileLayout, SaveLoadSaveIsByteIdentical) {
    OptionSet zeroGuard = Sample();
    zeroGuard.cofdm.CofdmGuard = 0;  // written "0567"
    OptionSet plain;                 // all zero, horizontal toolbar
    // The percentages and clutter are those PropModelSetup gives this model, so the load has
    // nothing to change, and the height is 10 because a height of 0 is refused.
    plain.propagation = {"NEB Curves VKQ", 0, 0, 2, 10};
    OptionSet oldModel = Sample();
    oldModel.propagation.PropModelName = "ITU-R1546 VKQ";
    oldModel.levels.LevelScaleColour(7) = 0xFFFFFF;  // the largest colour
    for (const OptionSet& set : {Sample(), zeroGuard, plain, oldModel}) {
        TempFolder app;
        ScriptedInteraction ui;
        SaveFileOption(set, app.Path(), "option", std::string("DVBT"));
        const auto first = ReadFileBytes(app.File("option1.txt"));
        OptionSet loaded;
        ASSERT_TRUE(LoadFileOption(loaded, app.Path(), "option", std::string("DVBT"), ui));
        EXPECT_EQ(loaded, set);
        SaveFileOption(loaded, app.Path(), "option", std::string("DVBT"));
        EXPECT_EQ(ReadFileBytes(app.File("option1.txt")), first);
        EXPECT_TRUE(ui.Messages().empty());
    }
}

TEST(OptionFileLayout, AnIndexOfTwoDigitsIsRefusedBeforeTheFileIsTouched) {
    TempFolder app;
    const std::string before = Bytes(SampleLines());
    app.Write("option0.txt", before);
    OptionSet set = Sample();
    // The four indices share a line with one digit each: 10 here would give "35610", which a load
    // could not split again. The check has to come before the file is opened for writing, or the
    // old contents would be lost.
    set.cofdm.CofdmPilot = 10;
    EXPECT_THROW(SaveFileOption(set, app.Path(), "option", std::string("RADIO")), std::out_of_range);
    EXPECT_EQ(ReadFileBytes(app.File("option0.txt")), before);
}

// Loads file lines over a starting set; returns the set and whether the load took it.
struct Loaded {
    bool ok;
    OptionSet set;
    std::vector<std::string> messages;
    std::string path;  // of the file read
};
// Writes the lines as option3.txt, the file of the service "TV", and loads it over a copy of
// start, so a test can tell what the file supplied from what was kept. The path is returned
// because the error message quotes it and the folder is local to this call.
Loaded Load(const std::vector<std::string>& lines, const OptionSet& start = OptionSet()) {
    TempFolder app;
    app.Write("option3.txt", Bytes(lines));
    ScriptedInteraction ui;
    Loaded r{false, start, {}, app.File("option3.txt")};
    r.ok = LoadFileOption(r.set, app.Path(), "option", std::string("TV"), ui);
    r.messages = ui.Messages();
    return r;
}

TEST(OptionFileLoad, OlderLayoutsLoadWithTheDefaultTail) {
    auto lines = SampleLines();
    const auto full = Load(lines);
    ASSERT_TRUE(full.ok);
    EXPECT_EQ(full.set.MapTransparency, 80);
    EXPECT_EQ(full.set.UiToolbarSuffix, "2");

    lines.pop_back();  // 51 lines: line 51 is there but the tail is incomplete
    const auto fiftyOne = Load(lines);
    ASSERT_TRUE(fiftyOne.ok);
    EXPECT_EQ(fiftyOne.set.MapTransparency, 95);
    EXPECT_EQ(fiftyOne.set.UiToolbarSuffix, "");
    EXPECT_TRUE(fiftyOne.messages.empty());

    lines.pop_back();  // 50 lines
    const auto fifty = Load(lines);
    ASSERT_TRUE(fifty.ok);
    EXPECT_EQ(fifty.set.MapTransparency, 95);
    EXPECT_EQ(fifty.set.UiToolbarSuffix, "");
    EXPECT_EQ(fifty.set.levels, Sample().levels);
    EXPECT_EQ(fifty.set.cofdm, Sample().cofdm);
    EXPECT_TRUE(fifty.messages.empty());
}

TEST(OptionFileLoad, LineEndsAndAByteOrderMarkReadAsTheFileTheProgramWrites) {
    const std::string crlf = Bytes(SampleLines());
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    std::string mixed;
    int n = 0;
    for (const std::string& line : SampleLines()) mixed += line + (n++ % 2 == 0 ? "\n" : "\r\n");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" + crlf},
        {"LF", replaced(crlf, "\r\n", "\n")},
        {"CR", replaced(crlf, "\r\n", "\r")},
        {"mixed", mixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder app;
        app.Write("option3.txt", c.bytes);
        ScriptedInteraction ui;
        OptionSet set;
        EXPECT_TRUE(LoadFileOption(set, app.Path(), "option", std::string("TV"), ui));
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_EQ(set, Sample());
    }
    // The program ends every line it writes: a file without its last line end was cut there, and
    // the value cut short (the transparency 80 read as 8) is no value to take.
    for (const auto& [cut, line] : {std::pair{std::size_t{2}, 52}, std::pair{std::size_t{5}, 51}, std::pair{std::size_t{7}, 51}}) {
        SCOPED_TRACE("cut " + std::to_string(cut) + " bytes before the end");
        TempFolder app;
        app.Write("option3.txt", crlf.substr(0, crlf.size() - cut));
        ScriptedInteraction ui;
        OptionSet set = Sample();
        // 70 is neither the 80 of the file nor the default 95, so a load that changed the tail in
        // spite of its failure would show.
        set.MapTransparency = 70;
        const OptionSet before = set;
        EXPECT_FALSE(LoadFileOption(set, app.Path(), "option", std::string("TV"), ui));
        EXPECT_EQ(set, before);
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Error while loading option file (" + app.File("option3.txt") +
                                                          ", line " + std::to_string(line) + ")"});
    }
}

TEST(OptionFileLoad, ModelLineForms) {
    struct Case {
        const char* line;
        const char* name;
        int time, location, clutter;
    } cases[] = {
        {"ITU 1546 10%", "ITU-R1546 VKQ", 10, 50, 2},  // older file: the label alone
        {"ITU-R1812-6|1|70|4", "ITU-R1812-6", 1, 70, 4},
        {"ITU-R1812-6|1|70", "ITU-R1812-6", 1, 70, 2},  // no environment part
        {" NEB Curves VKQ |0|0|2", "NEB Curves VKQ", 0, 0, 2},
        {"ITU-R1546-6", "ITU-R1546-6", 33, 44, 3},  // a name alone keeps non-zero percentages
    };
    OptionSet start;
    // Non-zero starting values separate the cases: the line without an environment part ends with
    // clutter 2 and not the 3 given here, while the name alone leaves 33, 44 and 3 as they are.
    start.propagation = {"FreeSpace", 33, 44, 3, 10};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto lines = SampleLines();
        lines[42] = c.line;
        const auto r = Load(lines, start);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.set.propagation.PropModelName, c.name);
        EXPECT_EQ(r.set.propagation.PropTimePercent, c.time);
        EXPECT_EQ(r.set.propagation.PropLocationPercent, c.location);
        EXPECT_EQ(r.set.propagation.PropClutter, c.clutter);
        // The height has a line of its own, so it is the file's 1.5 for each form of the model
        // line, not the 10 of the starting set.
        EXPECT_FLOAT_EQ(r.set.propagation.PropRxHeight, 1.5f);
    }
}

TEST(OptionFileLoad, CofdmIndexLineForms) {
    OptionSet start;
    // Guard 9, bandwidth 8, FFT size 7 and pilot 6: a one-digit line replaces the guard and must
    // keep the other three. A line of four digits replaces all four, as "2141" gives 2, 1, 4 and
    // 1.
    start.cofdm = {0, 0, 0, 0, 0, 9, 8, 7, 6};
    struct Case {
        const char* line;
        int guard, bandwidth, fft, pilot;
    } cases[] = {
        {"3", 3, 8, 7, 6},     // older file: the guard index alone
        {" 3 ", 3, 8, 7, 6},   // as a print statement wrote it
        {"2141", 2, 1, 4, 1},
        {"0567", 0, 5, 6, 7},  // a guard index of 0 reads back as written
        {"0000", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto lines = SampleLines();
        lines[49] = c.line;
        const auto r = Load(lines, start);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.set.cofdm.CofdmGuard, c.guard);
        EXPECT_EQ(r.set.cofdm.CofdmBandwidth, c.bandwidth);
        EXPECT_EQ(r.set.cofdm.CofdmFftSize, c.fft);
        EXPECT_EQ(r.set.cofdm.CofdmPilot, c.pilot);
        EXPECT_EQ(r.set.cofdm.CofdmModulation, 4);
    }
}

TEST(OptionFileLoad, ValuesAreTakenByTheirNumericValue) {
    auto lines = SampleLines();
    // The comma here separates two values, so 90.5 becomes 90 and 255 is the colour. It is no
    // decimal sign: "70,5" followed by 255 would be three values and is refused in the next test.
    lines[0] = "90.5,255";         // a comma between the values, threshold rounded half to even
    lines[1] = "  -15\t 65280  ";  // blanks and tabs anywhere
    lines[kScaleStudyOnSea - 1] = " 2             0 ";
    lines[43] = "12.1";
    const auto r = Load(lines);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.set.levels.LevelScaleValue(1), 90);
    EXPECT_EQ(r.set.levels.LevelScaleColour(1), 255);
    EXPECT_EQ(r.set.levels.LevelScaleValue(2), -15);
    EXPECT_EQ(r.set.levels.LevelScaleColour(2), 65280);
    EXPECT_FALSE(r.set.PropStudyOnSea);  // only 1 means on
    EXPECT_FLOAT_EQ(r.set.cofdm.CofdmCN, 12.1f);
    EXPECT_TRUE(Load(SampleLines()).set.PropStudyOnSea);
}

// The load is all or nothing: lines read correctly before the bad one must not reach the caller's
// set. The lines are made from a default OptionSet while the set in force is Sample(), so even a
// partly applied load would make the comparison fail.
TEST(OptionFileLoad, AnUnreadableFileLeavesThePreviousSetInForce) {
    const OptionSet before = Sample();
    auto cut = [](std::size_t n) {
        auto l = OptionFileLines(OptionSet());
        l.resize(n);
        return l;
    };
    // line counts from 1, as the error message does, and a single line is replaced so that the
    // number in the message can come from nothing else.
    auto spoil = [](std::size_t line, const char* text) {
        auto l = OptionFileLines(OptionSet());
        l[line - 1] = text;
        return l;
    };
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int line;  // the line the message names
    };
    // The quantities bound these values more tightly than their storage: a colour ends at 16777215
    // and a time percentage at 50. The form of a line counts as well: the index line has one digit
    // or four, so "567" is refused, and " 1,5 " on the height line is two values where one
    // belongs.
    const std::vector<Case> cases = {
        {"40 lines", cut(40), 41},
        {"49 lines", cut(49), 50},
        {"empty file", {}, 1},
        {"threshold not a number", spoil(3, "abc 255"), 3},
        {"colour missing", spoil(3, " 70 "), 3},
        {"threshold beyond 16 bits", spoil(3, " 40000         255 "), 3},
        {"colour beyond 32 bits", spoil(3, " 70            4294967296 "), 3},
        {"model line with two parts", spoil(43, "ITU-R1546-6|50"), 43},
        {"time not a number", spoil(43, "ITU-R1546-6|x|50|2"), 43},
        {"environment outside the list", spoil(43, "ITU-R1546-6|50|50|7"), 43},
        {"C/N missing", spoil(44, ""), 44},
        {"C/N infinite", spoil(44, " INF "), 44},
        {"C/N beyond a float", spoil(44, " 1E+39 "), 44},
        {"GI time not a number", spoil(46, " NaN "), 46},
        {"height not a number", spoil(47, "ten"), 47},
        {"height infinite", spoil(47, " INF "), 47},
        {"height beyond a float", spoil(47, " 1e39 "), 47},
        {"index line of three digits", spoil(50, "567"), 50},
        {"index line empty", spoil(50, ""), 50},
        // A value in excess would be read as the next one or not at all.
        {"a decimal comma in a threshold", spoil(3, " 70,5          255 "), 3},
        {"a third value on a scale line", spoil(3, " 70            255  9 "), 3},
        {"a second value on the C/N line", spoil(44, " 19.5  7 "), 44},
        {"a decimal comma in the height", spoil(47, " 1,5 "), 47},
        {"an index line with more after it", spoil(50, "2141 5"), 50},
        // A value outside its quantity, just outside and impossible.
        {"a negative colour", spoil(3, " 70            -1 "), 3},
        {"a colour beyond three bytes", spoil(3, " 70            16777216 "), 3},
        {"a time percentage of 51", spoil(43, "ITU-R1546-6|51|50|2"), 43},
        {"a negative time percentage", spoil(43, "ITU-R1546-6|-1|50|2"), 43},
        {"a location percentage of 100", spoil(43, "ITU-R1546-6|50|100|2"), 43},
        {"a C/N above 100 dB", spoil(44, " 100.5 "), 44},
        {"an impossible C/N", spoil(44, " 1e30 "), 44},
        {"a best-server flag of 2", spoil(45, " 2 "), 45},
        {"a negative GI time", spoil(46, " -35 "), 46},
        {"a GI time beyond 1000 us", spoil(46, " 1001 "), 46},
        {"an RX height of 0", spoil(47, " 0 "), 47},
        {"an RX height of another field", spoil(47, " 99999999 "), 47},
        {"a modulation position past one digit", spoil(48, " 10 "), 48},
        {"a negative FEC position", spoil(49, " -1 "), 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = Load(c.lines, before);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.set, before);
        EXPECT_EQ(r.messages, std::vector<std::string>{"Error while loading option file (" + r.path + ", line " +
                                                      std::to_string(c.line) + ")"});
    }
}

// A set holding a number no file line can carry is refused before the file is touched: the next
// load would fail on "INF" or "NaN".
TEST(OptionFileLayout, ANonFiniteNumberIsNeverWritten) {
    TempFolder app;
    const std::string before = Bytes(SampleLines());
    app.Write("option0.txt", before);
    for (const float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
        for (const bool height : {false, true}) {
            SCOPED_TRACE(std::to_string(bad) + (height ? " height" : " C/N"));
            OptionSet set = Sample();
            (height ? set.propagation.PropRxHeight : set.cofdm.CofdmCN) = bad;
            // This is std::domain_error, not the std::out_of_range of an index too large; the file
            // must still hold the earlier bytes after each of the six attempts.
            EXPECT_THROW(SaveFileOption(set, app.Path(), "option", std::string("RADIO")), std::domain_error);
            EXPECT_EQ(ReadFileBytes(app.File("option0.txt")), before);
        }
    }
}

TEST(OptionFileLoad, AnUnusableTailGivesTheDefaultTail) {
    for (const auto& [transparency, suffix] : {std::pair{" 50 ", "2"}, std::pair{" 101 ", "2"},
                                               std::pair{"x", "2"}, std::pair{" 80 ", "3"}}) {
        // The two tail lines are taken together or not at all: with " 80 " and "3" the
        // transparency is usable, yet it becomes 95 along with the empty suffix. Unlike a bad line
        // further up, this neither fails the load nor gives a message.
        SCOPED_TRACE(std::string(transparency) + "/" + suffix);
        auto lines = SampleLines();
        lines[50] = transparency;
        lines[51] = suffix;
        const auto r = Load(lines);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.set.MapTransparency, 95);
        EXPECT_EQ(r.set.UiToolbarSuffix, "");
        EXPECT_TRUE(r.messages.empty());
    }
}

TEST(OptionFileLoad, AMissingFileIsReportedByItsBaseName) {
    TempFolder app;
    ScriptedInteraction ui;
    OptionSet set = Sample();
    EXPECT_FALSE(LoadFileOption(set, app.Path(), "default", std::string("DAB L"), ui));
    EXPECT_EQ(set, Sample());
    // The name is the one passed in, without the digit, though the file looked for is
    // default2.txt.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Unable to find default file"});
}

TEST(OptionFileSpread, BaseFilesSeedOnlyMissingServiceFiles) {
    TempFolder app;
    app.Write("option.txt", "base option");
    app.Write("default.txt", "base default");
    app.Write("option1.txt", "own DVB set");
    // The contents are plain words and not option lines, so the files must be copied as bytes
    // without being parsed. option1.txt exists already and keeps its own text, while default1.txt
    // is missing and is made from default.txt.
    SpreadBaseOptionFiles(app.Path());
    for (const char* d : {"0", "2", "3"}) {
        EXPECT_EQ(ReadFileBytes(app.File(std::string("option") + d + ".txt")), std::string("base option"));
        EXPECT_EQ(ReadFileBytes(app.File(std::string("default") + d + ".txt")), std::string("base default"));
    }
    EXPECT_EQ(ReadFileBytes(app.File("option1.txt")), std::string("own DVB set"));
    EXPECT_EQ(ReadFileBytes(app.File("default1.txt")), std::string("base default"));

    TempFolder bare;  // no base files: nothing to spread, nothing created
    SpreadBaseOptionFiles(bare.Path());
    EXPECT_FALSE(FileExists(bare.File("option0.txt")));
}

// The option files shipped in the program folder.
class OptionShippedFiles : public ::testing::Test {
protected:
    static std::string Folder() { return std::string(NEBW_SOURCE_DIR) + "/data/app"; }
    // The checks use EXPECT because ASSERT returns without a value and does not compile in a
    // function that returns one. A failed load therefore still hands back a set, the default one,
    // and the caller's checks go on.
    static OptionSet LoadShipped(const std::string& fil, const std::optional<std::string>& service) {
        ScriptedInteraction ui;
        OptionSet set;
        EXPECT_TRUE(LoadFileOption(set, Folder(), fil, service, ui));
        EXPECT_TRUE(ui.Messages().empty());
        return set;
    }
};

TEST_F(OptionShippedFiles, EveryFileLoadsCompleteAndSavesBackUnchanged) {
    for (const char* fil : {"option", "default"}) {
        for (const char* service : {"", "RADIO", "DVBT", "DAB L", "TV"}) {
            const std::string path = OptionFilePath(Folder(), fil, std::string(service));
            SCOPED_TRACE(path);
            const OptionSet set = LoadShipped(fil, std::string(service));
            const auto bytes = ReadFileBytes(path);
            ASSERT_TRUE(bytes);
            EXPECT_EQ(Bytes(OptionFileLines(set)), *bytes);  // 52 lines in the writer's layout

            const LevelScaleTable& t = set.levels;
            // The loops compare neighbours: entries 1 to 4 fall strictly, while 5 to 16, 17 to 23
            // and 35 to 41 rise. The upper bound stops one short of the last entry because i + 1
            // is read too.
            for (int i = 1; i < 4; ++i) EXPECT_GT(t.LevelScaleValue(i), t.LevelScaleValue(i + 1));
            EXPECT_EQ(t.LevelScaleValue(kScaleSea), 0);
            for (int i = 5; i < 16; ++i) EXPECT_LT(t.LevelScaleValue(i), t.LevelScaleValue(i + 1));
            for (int i = 17; i < 23; ++i) EXPECT_LT(t.LevelScaleValue(i), t.LevelScaleValue(i + 1));
            for (int i = 35; i < 41; ++i) EXPECT_LT(t.LevelScaleValue(i), t.LevelScaleValue(i + 1));
            EXPECT_EQ(t.LevelScaleValue(24), t.LevelScaleValue(23));  // the dialog keeps them equal
            EXPECT_EQ(t.LevelScaleValue(42), t.LevelScaleValue(41));
            EXPECT_FALSE(set.PropStudyOnSea);
            EXPECT_EQ(t.LevelScaleValue(kScaleSameNetworkAllowance), 3);
            EXPECT_EQ(set.propagation.PropModelName, "ITU-R1546-6");
            EXPECT_EQ(set.propagation.PropTimePercent, 50);
            EXPECT_EQ(set.propagation.PropLocationPercent, 50);
            EXPECT_EQ(set.propagation.PropClutter, 2);
            EXPECT_FLOAT_EQ(set.propagation.PropRxHeight, 10);
            EXPECT_EQ(set.MapTransparency, 95);
            EXPECT_EQ(set.UiToolbarSuffix, "");
        }
    }
}

TEST_F(OptionShippedFiles, ServiceFilesCarryTheServicesPlanningValues) {
    struct Case {
        const char* service;
        int field[4];
        int demographic;
        CofdmParameterSet cofdm;
    } cases[] = {
        {"RADIO", {74, 66, 54, 34}, 54, {}},
        {"DVBT", {88, 78, 66, 56}, 56, {21.7f, 224, 0, 3, 3, 1, 5, 6, 7}},
        {"DAB VHF", {72, 66, 60, 54}, 60, {12.1f, 246, 0, 1, 1, 1, 0, 0, 0}},
        {"TV", {80, 70, 65, 55}, 65, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        for (const char* fil : {"option", "default"}) {
            const OptionSet set = LoadShipped(fil, std::string(c.service));
            for (int i = 0; i < 4; ++i) EXPECT_EQ(set.levels.LevelScaleValue(i + 1), c.field[i]);
            EXPECT_EQ(set.levels.LevelScaleValue(kScaleFieldDemographic), c.demographic);
            EXPECT_EQ(set.cofdm, c.cofdm);
        }
        EXPECT_EQ(ReadFileBytes(OptionFilePath(Folder(), "option", std::string(c.service))),
                  ReadFileBytes(OptionFilePath(Folder(), "default", std::string(c.service))));
    }
}

// The set a save compares with: the one whose effects were taken in last. The dialog's own edits
// do not move it, however often it is left and activated; a set replaced while the dialog was
// away does.
TEST(OptionSetInForce, ASaveComparesWithTheSetTakenInLast) {
    OptionSet other = Sample();
    other.propagation.PropModelName = "ITU-R1546-6";
    OptionSet colours = Sample();
    colours.levels.LevelScaleColour(1) = 0;  // no change a save reacts to

    OptionSetInForce f;
    EXPECT_EQ(f.InForce(), std::nullopt);
    f.Activated(Sample());
    // Left remembers the set at the moment the dialog goes away. Activated compares with it:
    // finding the same set means that the changes are the dialog's own, so Sample() stays in force
    // and other still counts as not taken in.
    f.Left(other);  // the model picked before another window came in front
    f.Activated(other);
    f.Left(other);
    f.Activated(other);
    EXPECT_EQ(f.InForce(), Sample());
    // Take compares with Sample(), reports the different model as a change of the set and its
    // paths, and puts other in force.
    const OptionChanges changed = f.Take(other);
    EXPECT_TRUE(changed.pathsChanged);
    EXPECT_TRUE(changed.setChanged);
    EXPECT_FALSE(changed.layoutChanged);
    EXPECT_EQ(f.InForce(), other);
    EXPECT_FALSE(f.Take(other).setChanged);  // taken in once

    // Replaced while away: the replacing command made its own clears.
    f.Left(other);
    // other was left but Sample() is found, so the set was replaced from outside and becomes the
    // one in force without a Take.
    f.Activated(Sample());
    EXPECT_EQ(f.InForce(), Sample());
    // A change no save reacts to (a colour, COFDM parameters) is no replacement.
    f.Left(Sample());
    f.Activated(colours);
    EXPECT_EQ(f.InForce(), Sample());
    // An activation without a leave in between keeps what is in force.
    f.Activated(other);
    EXPECT_EQ(f.InForce(), Sample());

    // Nothing in force yet: the set and its paths count as changed, the layout does not.
    OptionSetInForce fresh;
    const OptionChanges unknown = fresh.Take(Sample());
    EXPECT_TRUE(unknown.setChanged && unknown.pathsChanged);
    EXPECT_FALSE(unknown.layoutChanged);
}

TEST(OptionSetInForce, TheOwnCurveModelIsNewWhereAnotherModelIsInForce) {
    OptionSet own = Sample();
    own.propagation.PropModelName = "NEB Curves VKQ";
    OptionSetInForce f;
    EXPECT_TRUE(f.NewOwnCurveModel(own));  // nothing known: load
    f.Activated(Sample());
    EXPECT_TRUE(f.NewOwnCurveModel(own));
    EXPECT_FALSE(f.NewOwnCurveModel(Sample()));
    // Taking own puts its model in force, so the same question now answers false: the model counts
    // as new until it is taken in.
    f.Take(own);
    EXPECT_FALSE(f.NewOwnCurveModel(own));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
