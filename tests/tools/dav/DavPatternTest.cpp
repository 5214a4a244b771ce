#include "dav/DavPattern.h"

#include "core/FileHelpers.h"
#include "core/SaveNames.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "stations/StationSlots.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace nebw::dav {
namespace {

using test::TempFolder;

std::vector<std::string_view> Lines(const std::string& text) { return SplitCrLf(text); }

// 30-degree table, box 1 at 4 dAv, every other at 10.
std::vector<double> WorkedExample() {
    std::vector<double> v(12, 10.0);
    v[1] = 4;
    return v;
}

TEST(DavPattern, WorkedExampleIsByteExact) {
    const std::string text = DavPatternText(ComputeDavPattern(WorkedExample()));
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 74u);  // 73 lines, each ended by CR LF
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[0], "File_daV,10.00,2");
    const char* expected[] = {"0, 1.000",  "5, 0.917",  "10, 0.834", "15, 0.751", "20, 0.667", "25, 0.584",
                              "30, 0.501", "35, 0.584", "40, 0.667", "45, 0.751", "50, 0.834", "55, 0.917",
                              "60, 1.000"};
    for (std::size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(lines[k + 1], expected[k]);
    for (std::size_t k = 13; k <= 72; ++k) EXPECT_EQ(lines[k].substr(lines[k].find(',')), ", 1.000") << k;
    EXPECT_EQ(lines[72], "355, 1.000");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 73);
}

TEST(DavPattern, WorkedExampleLoadsThroughTheStationLoader) {
    TempFolder app;
    app.Write("antenne/EXAMPLE.pat", DavPatternText(ComputeDavPattern(WorkedExample())));
    auto slots = std::make_unique<StationSlots>();
    slots->Slot(0).TxAntennaDir = app.File("antenne");
    slots->Slot(0).TxAntennaName = "EXAMPLE";
    slots->Slot(0).TxPatternText = "NOPATLOAD";
    ScriptedInteraction ui;
    ASSERT_EQ(LoadAntenna(*slots, 0, app.Path(), false, ui), AntennaLoadResult::Loaded);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(slots->Slot(0).TxGain, 10);
    EXPECT_EQ(slots->Slot(0).TxGainIsDbi, 0);
    EXPECT_NEAR(slots->Pattern(0).HorizontalPatternTable.AtDegree(30), 0.251001, 1e-12);
}

TEST(DavPattern, HeadersAndInterpolation) {
    struct Case {
        const char* what;
        std::vector<double> values;
        const char* header;
        double allFields;  // every field, or NaN when the case checks no such thing
    };
    const double any = std::nan("");
    const Case cases[] = {
        {"empty boxes read 0", std::vector<double>(12, 0.0), "File_daV,0.00,2", 1.0},
        {"all -3", std::vector<double>(36, -3.0), "File_daV,-3.00,2", 1.0},
        {"all equal, 10-degree table", std::vector<double>(36, 7.125), "File_daV,7.13,2", 1.0},
        {"rounded half away from zero", {10.005, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -20}, "File_daV,10.01,2", any},
    };
    for (const Case& c : cases) {
        const DavPattern p = ComputeDavPattern(c.values);
        const std::string text = DavPatternText(p);
        EXPECT_EQ(Lines(text)[0], c.header) << c.what;
        if (!std::isnan(c.allFields)) {
            for (double f : p.field) EXPECT_DOUBLE_EQ(f, c.allFields) << c.what;
        }
    }
}

TEST(DavPattern, ValuesWithoutAFiniteFieldFail) {
    EXPECT_THROW(ComputeDavPattern(std::vector<double>(12, 1e308)), DavValueError);
    // The search for the largest starts at -9999: far below it every field is 0 and none is relative to it.
    EXPECT_THROW(ComputeDavPattern(std::vector<double>(12, -12000.0)), DavValueError);
    EXPECT_THROW(ComputeDavPattern(std::vector<double>(13, 0.0)), std::invalid_argument);
}

TEST(DavPattern, TenDegreeTableClosesTheCircleAtTheMean) {
    std::vector<double> v(36, 0.0);
    v[35] = -6;  // 350 degrees
    const DavPattern p = ComputeDavPattern(v);
    const double r350 = std::pow(10.0, -6.0 / 20);
    EXPECT_DOUBLE_EQ(p.field[70], r350);                 // 350
    EXPECT_DOUBLE_EQ(p.field[71], (r350 + 1.0) / 2);     // 355: mean of 350 and 0
    EXPECT_DOUBLE_EQ(p.field[1], 1.0);                   // 5: between two equal values
    // 30-degree table: 330..355 run from the 330 value back towards 0.
    std::vector<double> w(12, 0.0);
    w[11] = -6;
    const DavPattern q = ComputeDavPattern(w);
    for (int j = 0; j < 6; ++j) EXPECT_DOUBLE_EQ(q.field[static_cast<std::size_t>(66 + j)], r350 + j * (1.0 - r350) / 6);
}

TEST(DavPattern, BoxesAreReadWhole) {
    const std::pair<const char*, double> cases[] = {{" 4.5 ", 4.5}, {"-3", -3}, {"1e1", 10}, {"-100", -100}, {"1e2", 100}};
    for (const auto& [text, value] : cases) EXPECT_EQ(BoxValue(DavBox(11, 0, text)), value) << text;
    EXPECT_EQ(DavBox(11, 3, "").caption, "90\u00B0");
    EXPECT_EQ(DavBox(35, 3, "").caption, "30\u00B0");
}

class DavWrite : public ::testing::Test {
protected:
    TempFolder app;
    ScriptedInteraction ui;
    std::vector<std::string> boxes = std::vector<std::string>(36, "");
    std::string Folder() const { return app.File("antenne"); }
};

TEST_F(DavWrite, NothingBeforeATableIsChosen) {
    EXPECT_EQ(WriteDavPatternFile(0, boxes, Folder(), ui), DavWriteResult::NoTable);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(DavWrite, AddsTheExtensionAndReadsOnlyTheBoxesInUse) {
    boxes[12] = "40";  // left behind in a hidden box after "Ogni 10°" then "Ogni 30°"
    boxes[1] = "4";
    for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) boxes[static_cast<std::size_t>(i)] = "10";
    ui.files.push_back(Folder() + "/example");
    app.Write("antenne/keep.txt", "");
    EXPECT_EQ(WriteDavPatternFile(11, boxes, Folder(), ui), DavWriteResult::Written);
    const auto bytes = ReadFileBytes(Folder() + "/example.pat");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, DavPatternText(ComputeDavPattern(WorkedExample())));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].kind, "save");
}

TEST_F(DavWrite, OverwriteQuestionAndFailures) {
    struct Case {
        const char* what;
        Answer answer;
        const char* box0;
        DavWriteResult result;
        bool oldFileKept;
        const char* message;  // or nullptr
    };
    const Case cases[] = {
        {"No keeps the old file", Answer::No, "1", DavWriteResult::KeptOldFile, true, nullptr},
        {"Yes replaces it", Answer::Yes, "1", DavWriteResult::Written, false, nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = app.Write("antenne/old.pat", "old");
        ui.shown.clear();
        ui.files.push_back(path);
        ui.answers.push_back(c.answer);
        boxes[0] = c.box0;
        EXPECT_EQ(WriteDavPatternFile(35, boxes, Folder(), ui), c.result) << c.what;
        EXPECT_EQ(*ReadFileBytes(path) == "old", c.oldFileKept) << c.what;
        ASSERT_GE(ui.shown.size(), 2u);
        EXPECT_EQ(ui.shown[1].text, "File già esistente. Vuoi sovrascrivere?");
        const auto messages = ui.Messages();
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u) << c.what;
            EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
            EXPECT_GT(messages[0].size(), std::string(c.message).size()) << "the description follows";
        } else {
            EXPECT_TRUE(messages.empty()) << c.what;
        }
    }
    ui.shown.clear();
    EXPECT_EQ(WriteDavPatternFile(35, boxes, Folder(), ui), DavWriteResult::Cancelled);  // no file chosen
    EXPECT_TRUE(ui.Messages().empty());
}

// The program reads a pattern as its antenna name and ".pat": a name that does not end in ".pat"
// (in any letter case) takes it, an extension typed staying part of the antenna name.
TEST_F(DavWrite, EveryNameEndsInPat) {
    const std::pair<const char*, const char*> cases[] = {
        {"example", "example.pat"}, {"Yagi.PAT", "Yagi.PAT"}, {"mypattern.txt", "mypattern.txt.pat"},
        {"ant 2.5dB", "ant 2.5dB.pat"}};
    app.Write("antenne/keep.txt", "");
    for (const auto& [typed, written] : cases) {
        SCOPED_TRACE(typed);
        ui.files = {Folder() + "/" + typed};
        EXPECT_EQ(WriteDavPatternFile(11, boxes, Folder(), ui), DavWriteResult::Written);
        EXPECT_TRUE(ReadFileBytes(Folder() + "/" + written)) << written;
    }
    EXPECT_FALSE(FileExists(Folder() + "/mypattern.txt"));
}

// A name no file can take (empty, blanks only, too long once ".pat" is on) is refused naming it
// while the dialog is still asking: nothing is written under it.
TEST_F(DavWrite, ANameNoFileCanTakeIsRefusedBeforeTheDialogCloses) {
    const std::string folder = Folder() + "/";
    for (const std::string& name : {std::string(), std::string("   "), std::string("   .pat"), std::string(252, 'n')}) {
        SCOPED_TRACE("\"" + name.substr(0, 10) + "\"");
        ui.shown.clear();
        ui.files = {folder + name};  // then cancelled
        EXPECT_EQ(WriteDavPatternFile(11, boxes, Folder(), ui), DavWriteResult::Cancelled);
        const std::string refused = name.size() == 252 ? folder + name + ".pat" : folder + name;
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{*SaveNameRefusal(refused)});
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::is_empty(Folder(), ec) || !std::filesystem::exists(Folder(), ec));
    }
}

// A box that holds no number, or one outside the boxes' range, is refused naming its azimuth before
// any question: no file is chosen and the old one stays. Typed numbers go through the file and back.
TEST_F(DavWrite, ABoxThatHoldsNoNumberWritesNothing) {
    for (const char* text : {"5 6", "12abc", "12,5", "1e39", "1e300", "1e308", "1e-400", "abc", "5d3", "-1001", "999", "-101"}) {
        SCOPED_TRACE(text);
        const std::string path = app.Write("antenne/old.pat", "old");
        ui.shown.clear();
        ui.files = {path};
        ui.answers = {Answer::Yes};
        boxes = std::vector<std::string>(36, "10");
        boxes[7] = text;
        EXPECT_EQ(WriteDavPatternFile(11, boxes, Folder(), ui), DavWriteResult::NotNumbers);
        EXPECT_EQ(*ReadFileBytes(path), "old");
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{*BoxRefusal(DavBox(11, 7, text))});
        EXPECT_EQ(ui.Messages()[0].rfind("\"210\u00B0\"", 0), 0u) << ui.Messages()[0];
    }
    // An empty box is 0; the rest are written as typed.
    boxes = std::vector<std::string>(36, "");
    const std::vector<std::string> typed = {"10", "4", " 10 ", "1e1", "10.0", "", "10", "10", "10", "10", "10", "-0"};
    std::copy(typed.begin(), typed.end(), boxes.begin());
    ui.shown.clear();
    ui.files = {Folder() + "/typed.pat"};
    EXPECT_EQ(WriteDavPatternFile(11, boxes, Folder(), ui), DavWriteResult::Written);
    const std::vector<double> values = {10, 4, 10, 10, 10, 0, 10, 10, 10, 10, 10, 0};
    EXPECT_EQ(*ReadFileBytes(Folder() + "/typed.pat"), DavPatternText(ComputeDavPattern(values)));
}

// The largest value becomes the file's gain: one the loader would refuse is refused here, naming
// the box that holds it, before any question; every file written loads back through the station
// loader with the gain and fields written.
TEST_F(DavWrite, TheGainWrittenIsOneTheLoaderReads) {
    struct Case {
        const char* what;
        std::vector<std::string> values;  // boxes 0..11, "" for an empty one
        DavWriteResult result;
        const char* named;  // the box named by the refusal
    };
    const std::vector<std::string> empty(12, "");
    const auto with = [](std::vector<std::string> v, std::size_t i, const char* text) { v[i] = text; return v; };
    const Case cases[] = {
        {"largest 61", with(std::vector<std::string>(12, "10"), 4, "61"), DavWriteResult::GainOutOfRange, "120\u00B0"},
        {"largest 100, the boxes' highest", with(empty, 2, "100"), DavWriteResult::GainOutOfRange, "60\u00B0"},
        {"every box -51", std::vector<std::string>(12, "-51"), DavWriteResult::GainOutOfRange, "0\u00B0"},
        {"largest 60 beside -100", with(std::vector<std::string>(12, "-100"), 7, "60"), DavWriteResult::Written, nullptr},
        {"every box -50", std::vector<std::string>(12, "-50"), DavWriteResult::Written, nullptr},
        {"empty boxes", empty, DavWriteResult::Written, nullptr},
    };
    app.Write("antenne/keep.txt", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes = std::vector<std::string>(36, "");
        std::copy(c.values.begin(), c.values.end(), boxes.begin());
        const std::string path = Folder() + "/gain.pat";
        std::filesystem::remove(path);
        ui.shown.clear();
        ui.files = {path};
        EXPECT_EQ(WriteDavPatternFile(11, boxes, Folder(), ui), c.result);
        if (c.named) {
            ASSERT_EQ(ui.shown.size(), 1u) << "one message, no save dialog";
            EXPECT_EQ(ui.Messages()[0].rfind(std::string("\"") + c.named + "\": ", 0), 0u) << ui.Messages()[0];
            EXPECT_NE(ui.Messages()[0].find("from -50 to 60 dB"), std::string::npos) << ui.Messages()[0];
            EXPECT_FALSE(FileExists(path));
            continue;
        }
        auto slots = std::make_unique<StationSlots>();
        slots->Slot(0).TxAntennaDir = Folder();
        slots->Slot(0).TxAntennaName = "gain";
        slots->Slot(0).TxPatternText = "NOPATLOAD";
        ScriptedInteraction loader;
        ASSERT_EQ(LoadAntenna(*slots, 0, app.Path(), false, loader), AntennaLoadResult::Loaded);
        EXPECT_TRUE(loader.shown.empty());
        std::vector<double> values;
        for (const std::string& v : c.values) values.push_back(v.empty() ? 0 : std::stod(v));
        EXPECT_EQ(slots->Slot(0).TxGain, *std::max_element(values.begin(), values.end()));
    }
}

}  // namespace
}  // namespace nebw::dav
