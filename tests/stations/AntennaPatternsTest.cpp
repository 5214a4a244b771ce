#include "stations/AntennaPatterns.h"

#include "core/NumberText.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

// The angle below the horizontal that a vertical row stands for, as a file writes it.
std::string Angle(int row) {
    return NumberText(row < VerticalFieldMatrix::kRows ? VerticalRowDepression(row) : 2.0 * (row - 30), 15, true);
}

// A pattern text in the file layout, every line ended by CR LF: the header, the 72 horizontal
// lines (field 1 the azimuth) and whatever lines follow; a vertical table's lines name their
// block's azimuth and their row's angle below the horizontal.
struct PatternText {
    std::string header = "TEST,2.5,2";
    std::array<std::string, kPatternSamples> field;
    std::vector<std::string> after;

    PatternText() { field.fill("1"); }
    PatternText& At(int degrees, const std::string& value) {
        field[static_cast<std::size_t>(degrees / 5)] = value;
        return *this;
    }
    // A vertical table of R blocks of C samples; the sample of block b, row s is value(b, s).
    template <typename F>
    PatternText& Vertical(int R, int C, F value) {
        after.push_back("VERTICAL");
        after.push_back(std::to_string(R) + "," + std::to_string(C));
        for (int b = 0; b < R; ++b) {
            after.push_back("AZ," + std::to_string(10 * b));
            for (int s = 0; s < C; ++s) after.push_back(Angle(s) + "," + value(b, s));
        }
        return *this;
    }
    std::string Text() const {
        std::string t = header + "\r\n";
        for (int i = 0; i < kPatternSamples; ++i) t += std::to_string(5 * i) + "," + field[static_cast<std::size_t>(i)] + "\r\n";
        for (const auto& l : after) t += l + "\r\n";
        return t;
    }
};

std::string Fmt(double v) { return std::to_string(v); }

// A program folder with its antenne folder, slots at their start values and a scripted screen.
class AntennaLoading : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(app.File("antenne"));
        slots.SetStartValues(app.Path());
    }
    std::string Antenne() const { return app.File("antenne"); }
    // Slot pl set to read the file `name`.pat of the antenne folder.
    void AskForFile(int pl, const std::string& name) {
        slots.Slot(pl).TxAntennaName = name;
        slots.Slot(pl).TxAntennaDir = Antenne();
        slots.Slot(pl).TxPatternText = "NOPATLOAD";
    }
    AntennaLoadResult Load(int pl, bool mpActive = false) { return LoadAntenna(slots, pl, app.Path(), mpActive, ui); }
    const HorizontalPowerTable& Horizontal(int pl) const { return slots.Pattern(pl).HorizontalPatternTable; }
    const VerticalFieldMatrix& Matrix(int pl) const { return slots.Pattern(pl).AntennaMatrix; }

    test::TempFolder app;
    StationSlots slots;
    ScriptedInteraction ui;
};

TEST(HorizontalPattern, NullBetweenTwoMaximaExpandsLinearlyInField) {
    const PatternText p = PatternText().At(90, "0");
    HorizontalPowerTable t;
    ExpandHorizontalPattern(ParseAntennaPattern(p.Text()).horizontalField, t);
    const double expected[] = {1, 0.64, 0.36, 0.16, 0.04, 1E-8, 0.04, 0.16, 0.36, 0.64, 1};
    for (int d = 85; d <= 95; ++d) EXPECT_NEAR(t.AtDegree(d), expected[d - 85], 1e-12) << d << " degrees";
    EXPECT_EQ(t.AtDegree(90), 1E-8);  // a null is never 0 power
}

TEST(HorizontalPattern, LastStretchRunsBackToZeroDegrees) {
    const PatternText p = PatternText().At(355, "0.5").At(350, "0.5");
    HorizontalPowerTable t;
    ExpandHorizontalPattern(ParseAntennaPattern(p.Text()).horizontalField, t);
    const double field[] = {0.5, 0.6, 0.7, 0.8, 0.9};
    for (int d = 355; d <= 359; ++d) EXPECT_NEAR(t.AtDegree(d), field[d - 355] * field[d - 355], 1e-12) << d;
    EXPECT_EQ(t.AtDegree(0), 1.0);
}

TEST(HorizontalPattern, FieldsAreTakenAsTheyStand) {
    const PatternText p = PatternText().At(0, "1.0").At(5, " 0.25 ").At(10, "1E-200").At(15, "5E-1");
    HorizontalPowerTable t;
    ExpandHorizontalPattern(ParseAntennaPattern(p.Text()).horizontalField, t);
    EXPECT_DOUBLE_EQ(t.AtDegree(0), 1.0);
    EXPECT_DOUBLE_EQ(t.AtDegree(5), 0.0625);
    EXPECT_EQ(t.AtDegree(10), 1E-8);        // a square that underflows is a null too
    EXPECT_DOUBLE_EQ(t.AtDegree(15), 0.25);
    for (int d = 0; d < 360; ++d) EXPECT_GT(t.AtDegree(d), 0) << d;
}

TEST(PatternText, LayoutQuirksThatStillLoad) {
    struct Case {
        const char* what;
        std::string text;
        double gain;
        bool vertical;
        double fieldAt5;
    };
    const std::string plain = PatternText().Text();
    const auto lf = [](std::string t) { t.erase(std::remove(t.begin(), t.end(), '\r'), t.end()); return t; };
    const auto cr = [](std::string t) { t.erase(std::remove(t.begin(), t.end(), '\n'), t.end()); return t; };
    const auto mixed = [](const std::string& t) {
        std::string out;
        int n = 0;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t.compare(i, 2, "\r\n") == 0 && n++ % 2 == 0) { out += '\n'; ++i; } else out += t[i];
        return out;
    };
    std::string writtenAngles = "H,2.5,2\r\n";  // an azimuth written otherwise is the same number
    for (int i = 0; i < kPatternSamples; ++i)
        writtenAngles += (i == 1 ? std::string(" 5.0") : std::to_string(5 * i)) + (i == 1 ? ",0" : ",1") + "\r\n";
    const Case cases[] = {
        {"73 lines exactly", plain, 2.5, false, 1},
        {"empty lines after the last line", plain + "\r\n \r\n", 2.5, false, 1},
        {"an azimuth written 5.0", writtenAngles, 2.5, false, 0},
        {"blanks around numbers", PatternText().At(5, " 0.5 ").Text(), 2.5, false, 0.5},
        {"LF line ends", lf(plain), 2.5, false, 1},
        {"CR line ends", cr(plain), 2.5, false, 1},
        {"CR LF and LF mixed", mixed(plain), 2.5, false, 1},
        {"a byte-order mark", "\xEF\xBB\xBF" + plain, 2.5, false, 1},
        {"a type-1 file with LF line ends", lf([] { PatternText q; q.header = "X,8,1"; q.Vertical(2, 3, [](int, int) { return "0.5"; }); return q.Text(); }()), 8, true, 1},
        {"type that is not a number", [] { PatternText q; q.header = "X, -3.5 ,V"; return q.Text(); }(), -3.5, false, 1},
        {"type 1.0 with a one-cell table", [] { PatternText q; q.header = "X,8,1.0"; q.Vertical(1, 1, [](int, int) { return "0.5"; }); q.after[0] = ""; return q.Text(); }(), 8, true, 1},
        {"a block line with no label", [] { PatternText q; q.header = "X,8,1"; q.Vertical(2, 2, [](int, int) { return "1"; }); q.after[2] = ",0"; return q.Text(); }(), 8, true, 1},
        {"header with four fields", [] { PatternText q; q.header = "X,1e1,2,extra"; return q.Text(); }(), 10, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AntennaPatternData d;
        ASSERT_NO_THROW(d = ParseAntennaPattern(c.text));
        EXPECT_EQ(d.gain, c.gain);
        EXPECT_EQ(d.hasVerticalTable, c.vertical);
        EXPECT_EQ(d.horizontalField[1], c.fieldAt5);
    }
}

TEST(PatternText, MalformedTextsAreRefused) {
    const auto withHeader = [](const std::string& h) { PatternText p; p.header = h; return p.Text(); };
    const auto type1 = [](const std::string& sizes, int blocks, int samples) {
        PatternText p;
        p.header = "X,10,1";
        p.Vertical(blocks, samples, [](int, int) { return "1"; });
        p.after[1] = sizes;
        return p.Text();
    };
    const std::string plain = PatternText().Text();
    const struct { const char* what; std::string text; } cases[] = {
        {"empty", ""},
        // A separator before a sample would put the azimuth where the field is read.
        // A line written twice moves every sample after it; what follows the pattern is no part of it.
        {"a sample line written twice", std::string(plain).insert(plain.find("25,1\r\n"), "25,1\r\n")},
        {"a line after the pattern", plain + "\r\nJUNK\r\n"},
        {"a line after the vertical table", [] {
             PatternText p;
             p.header = "X,10,1";
             p.Vertical(2, 2, [](int, int) { return "0.5"; });
             p.after.push_back("0,0.5");
             return p.Text();
         }()},
        {"a separator before a sample line", std::string(plain).replace(plain.find("\r\n25,1\r\n"), 8, "\r\n,25,1\r\n")},
        {"a comma as decimal point: 5, 0,955", PatternText().At(5, " 0,955").Text()},
        {"extra fields on a sample line", PatternText().At(5, "0.5,x,y").Text()},
        {"a sample line without its azimuth", std::string(plain).replace(plain.find("\r\n45,1\r\n"), 8, "\r\n,1\r\n")},
        {"a blank line among the samples", std::string(plain).replace(plain.find("\r\n45,1\r\n"), 8, "\r\n\r\n45,1\r\n")},
        {"a vertical sample with an extra field", [] {
             PatternText p;
             p.header = "X,10,1";
             p.Vertical(2, 2, [](int b, int s) { return b == 1 && s == 0 ? "0.5,0.7" : "0.5"; });
             return p.Text();
         }()},
        {"last horizontal line missing", plain.substr(0, plain.rfind("355,"))},
        {"header without type", withHeader("X,2.5")},
        {"gain not a number", withHeader("X,abc,2")},
        {"empty gain", withHeader("X,,2")},
        {"sample line without second field", std::string(plain).replace(plain.find("\r\n45,1\r\n"), 8, "\r\n45\r\n")},
        {"sample not a number", PatternText().At(45, "one").Text()},
        {"sample empty", PatternText().At(45, "").Text()},
        {"negative sample", PatternText().At(120, "-0.1").Text()},
        {"sample too large to square", PatternText().At(120, "1E200").Text()},
        {"37 azimuth blocks", type1("37,2", 37, 2)},
        {"52 samples per block", type1("1,52", 1, 52)},
        {"block count not whole", type1("2.5,3", 3, 3)},
        {"negative sample count", type1("2,-1", 2, 0)},
        {"sizes not numbers", type1("A,B", 0, 0)},
        {"vertical table cut short", type1("2,3", 2, 3).substr(0, type1("2,3", 2, 3).size() - 6)},
        {"vertical sample not a number", [] {
             PatternText p;
             p.header = "X,10,1";
             p.Vertical(2, 2, [](int b, int s) { return b == 1 && s == 1 ? "n/a" : "0.5"; });
             return p.Text();
         }()},
    };
    for (const auto& c : cases) EXPECT_THROW(ParseAntennaPattern(c.text), AntennaPatternError) << c.what;
}

TEST(PatternText, IsotropicDefault) {
    const std::string t = IsotropicPatternText();
    EXPECT_EQ(t.substr(0, 16), "ISO,0.0,2\r\n0,1\r\n");
    EXPECT_EQ(t.substr(t.size() - 7), "355,1\r\n");
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 73);
    EXPECT_EQ(std::count(t.begin(), t.end(), '\r'), 73);
    const AntennaPatternData d = ParseAntennaPattern(t);
    EXPECT_EQ(d.gain, 0);
    EXPECT_FALSE(d.hasVerticalTable);
    for (double f : d.horizontalField) EXPECT_EQ(f, 1);
}

TEST_F(AntennaLoading, ReadsTheFileUnderAnyLetterCase) {
    PatternText p = PatternText().At(180, "0.5");
    p.header = "Pannello \xE8,7.25,2";  // a Windows-1252 name
    app.Write("antenne/Panel-Fm.PAT", p.Text());
    AskForFile(3, "PANEL-FM");

    EXPECT_EQ(Load(3), AntennaLoadResult::Loaded);
    EXPECT_TRUE(ui.shown.empty());
    const StationRecord& s = slots.Slot(3);
    EXPECT_EQ(s.TxPatternText.substr(0, 16), "Pannello \xC3\xA8,7.25");  // held as UTF-8
    EXPECT_EQ(s.TxGain, 7.25);
    EXPECT_EQ(s.TxGainIsDbi, 0);
    EXPECT_EQ(s.TxAntennaName, "PANEL-FM");  // the name as the station gives it
    EXPECT_EQ(Horizontal(3).AtDegree(180), 0.25);
    EXPECT_EQ(Matrix(3).AtAzimuthRow(35, 49), 1.0);
    EXPECT_EQ(Matrix(3).AtAzimuthRow(35, 50), 1.0);  // the whole table is written
    EXPECT_EQ(slots.AntLoadError, "");
    EXPECT_EQ(slots.Pattern(2).HorizontalPatternTable.AtDegree(180), 0.0);  // only slot 3 loaded
}

TEST_F(AntennaLoading, KeptPatternTextWinsOverTheFile) {
    app.Write("antenne/DIR.pat", PatternText().At(0, "0.5").Text());
    PatternText kept;
    kept.header = "KEPT,4,2";
    AskForFile(0, "DIR");
    slots.Slot(0).TxPatternText = kept.Text();

    EXPECT_EQ(Load(0), AntennaLoadResult::Loaded);
    EXPECT_EQ(slots.Slot(0).TxGain, 4);
    EXPECT_EQ(Horizontal(0).AtDegree(0), 1.0);
    EXPECT_EQ(slots.Slot(0).TxPatternText, kept.Text());

    slots.Slot(0).TxPatternText = "NOPATLOAD";  // the way to read the file again
    EXPECT_EQ(Load(0), AntennaLoadResult::Loaded);
    EXPECT_EQ(slots.Slot(0).TxGain, 2.5);
    EXPECT_EQ(Horizontal(0).AtDegree(0), 0.25);

    slots.Slot(0).TxPatternText = "";  // empty means not loaded as well
    app.Write("antenne/DIR.pat", PatternText().At(0, "0.1").Text());
    EXPECT_EQ(Load(0), AntennaLoadResult::Loaded);
    EXPECT_NEAR(Horizontal(0).AtDegree(0), 0.01, 1e-15);
}

TEST_F(AntennaLoading, MissingFileGivesTheIsotropicPattern) {
    const struct {
        const char* name;
        bool mpActive;
        bool message;
    } cases[] = {
        {"FM-DIR", false, true},
        {"isotropic", false, true},  // only the upper-case word asks for it
        {"ISOTROPIC", false, false},
        {"MY-ISOTROPIC-2", false, false},
        {"FM-DIR", true, false},  // a multi-project run collects AntLoadError instead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction screen;
        StationSlots s;
        s.SetStartValues(app.Path());
        s.Pattern(5).AntennaMatrix.AtAzimuthRow(0, 50) = 0.3;
        s.Slot(5).TxAntennaName = c.name;
        s.Slot(5).TxAntennaDir = app.File("elsewhere");
        s.Slot(5).TxGain = 9;
        const std::string path = app.File("elsewhere") + "/" + c.name + ".pat";

        EXPECT_EQ(LoadAntenna(s, 5, app.Path(), c.mpActive, screen), AntennaLoadResult::IsotropicFallback);
        if (c.message) {
            ASSERT_EQ(screen.Messages().size(), 1u);
            EXPECT_EQ(screen.Messages()[0], "Unable to find antenna file [" + path + "]. Isotropic pattern will be set");
            EXPECT_EQ(screen.shown[0].title, "NEBW");
        } else {
            EXPECT_TRUE(screen.shown.empty());
        }
        EXPECT_EQ(s.AntLoadError, path);
        const StationRecord& r = s.Slot(5);
        EXPECT_EQ(r.TxAntennaName, "ISOTROPIC");
        EXPECT_EQ(r.TxAntennaDir, Antenne());
        EXPECT_EQ(r.TxPatternText, IsotropicPatternText());
        EXPECT_EQ(r.TxGain, 0);
        EXPECT_EQ(r.TxGainIsDbi, 0);
        for (int d = 0; d < 360; ++d) ASSERT_EQ(s.Pattern(5).HorizontalPatternTable.AtDegree(d), 1.0) << d;
        for (int a = 0; a < 36; ++a)
            for (int e = 0; e < 51; ++e) ASSERT_EQ(s.Pattern(5).AntennaMatrix.AtAzimuthRow(a, e), 1.0);
    }
}

TEST_F(AntennaLoading, AnIsotropicFileThatExistsIsRead) {
    PatternText own;
    own.header = "OWN,1.5,2";
    app.Write("antenne/ISOTROPIC.pat", own.At(90, "0.5").Text());
    AskForFile(0, "ISOTROPIC");
    EXPECT_EQ(Load(0), AntennaLoadResult::Loaded);
    EXPECT_EQ(slots.Slot(0).TxGain, 1.5);
    EXPECT_EQ(Horizontal(0).AtDegree(90), 0.25);
    EXPECT_EQ(slots.AntLoadError, "");
}

TEST_F(AntennaLoading, LastCallAloneSetsAntLoadError) {
    AskForFile(1, "NOWHERE");
    Load(1);
    EXPECT_NE(slots.AntLoadError, "");
    // The slot now reads its isotropic text; the next call needs no file and clears the error.
    EXPECT_EQ(Load(1), AntennaLoadResult::Loaded);
    EXPECT_EQ(slots.AntLoadError, "");
}

TEST_F(AntennaLoading, VerticalTableFillsWhatTheFileDeclares) {
    PatternText full;
    full.header = "V,11.3,1";
    full.Vertical(36, 51, [](int b, int s) { return Fmt(b / 100.0 + s / 10000.0); });
    app.Write("antenne/FULL.pat", full.Text());
    AskForFile(4, "FULL");
    ASSERT_EQ(Load(4), AntennaLoadResult::Loaded);
    EXPECT_EQ(slots.Slot(4).TxGainIsDbi, 1);
    EXPECT_EQ(slots.Slot(4).TxGain, 11.3);
    for (int a = 0; a < 36; ++a)
        for (int e = 0; e < 51; ++e) ASSERT_DOUBLE_EQ(Matrix(4).AtAzimuthRow(a, e), a / 100.0 + e / 10000.0);

    // A smaller table writes its own cells; every other cell is one stated value, never the
    // previous pattern's.
    PatternText part;
    part.header = "V,3,1";
    part.Vertical(2, 3, [](int, int) { return "0.125"; });
    slots.Slot(4).TxPatternText = part.Text();
    ASSERT_EQ(Load(4), AntennaLoadResult::Loaded);
    EXPECT_EQ(Matrix(4).AtAzimuthRow(1, 2), 0.125);
    EXPECT_EQ(Matrix(4).AtAzimuthRow(1, 3), kVerticalFieldNotGiven);
    EXPECT_EQ(Matrix(4).AtAzimuthRow(2, 0), kVerticalFieldNotGiven);
    EXPECT_EQ(Matrix(4).AtAzimuthRow(35, 50), kVerticalFieldNotGiven);

    // A pattern without a vertical table writes every cell too, row 50 included.
    slots.Slot(4).TxPatternText = full.Text();
    ASSERT_EQ(Load(4), AntennaLoadResult::Loaded);
    slots.Slot(4).TxPatternText = PatternText().Text();
    ASSERT_EQ(Load(4), AntennaLoadResult::Loaded);
    EXPECT_EQ(slots.Slot(4).TxGainIsDbi, 0);
    for (int a = 0; a < 36; ++a)
        for (int e = 0; e < 51; ++e) ASSERT_EQ(Matrix(4).AtAzimuthRow(a, e), 1.0) << a << "," << e;
}

TEST_F(AntennaLoading, UnusableTextIsReportedAndChangesNoTable) {
    PatternText good;
    good.header = "G,6,1";
    good.At(90, "0.5").Vertical(36, 51, [](int, int) { return "0.75"; });
    slots.Slot(7).TxPatternText = good.Text();
    ASSERT_EQ(Load(7), AntennaLoadResult::Loaded);

    PatternText tooManyBlocks;  // the 37th block of a table is the fault
    tooManyBlocks.header = "B,1,1";
    tooManyBlocks.At(90, "0").Vertical(37, 2, [](int, int) { return "0.2"; });
    tooManyBlocks.after[1] = "37,2";
    const std::string bad[] = {tooManyBlocks.Text(), PatternText().At(200, "-1").Text(), "", "garbage"};
    for (const std::string& text : bad) {
        // Read from the file, and kept in the slot as a project keeps it: the slot keeps its text.
        for (const bool fromFile : {true, false}) {
            SCOPED_TRACE(text.substr(0, 12));
            SCOPED_TRACE(fromFile ? "from the file" : "kept text");
            ScriptedInteraction screen;
            app.Write("antenne/BAD.pat", text);
            AskForFile(7, "BAD");
            if (!fromFile) slots.Slot(7).TxPatternText = text.empty() ? "x" : text;
            const std::string before = slots.Slot(7).TxPatternText;
            EXPECT_EQ(LoadAntenna(slots, 7, app.Path(), /*mpActive=*/true, screen), AntennaLoadResult::Failed);
            ASSERT_EQ(screen.Messages().size(), 1u);  // shown in multi-project mode too
            // A file that is there but damaged is named as not correct, with what is wrong in it.
            const std::string named = "TX Station n. 8: Antenna file not correct...\n[" + Antenne() + "/BAD.pat]\n";
            EXPECT_EQ(screen.Messages()[0].rfind(named, 0), 0u) << screen.Messages()[0];
            EXPECT_GT(screen.Messages()[0].size(), named.size());
            EXPECT_EQ(slots.AntLoadError, "");
            const StationRecord& s = slots.Slot(7);
            EXPECT_EQ(s.TxPatternText, before);  // "NOPATLOAD" stays, so the next call reads the file again
            EXPECT_EQ(s.TxGain, 6);
            EXPECT_EQ(s.TxGainIsDbi, 1);
            EXPECT_EQ(s.TxAntennaName, "BAD");
            EXPECT_EQ(Horizontal(7).AtDegree(90), 0.25);
            EXPECT_EQ(Horizontal(7).AtDegree(200), 1.0);
            EXPECT_EQ(Matrix(7).AtAzimuthRow(0, 0), 0.75);
            EXPECT_EQ(Matrix(7).AtAzimuthRow(35, 50), 0.75);
        }
    }

    // The editor's slot is no station of the user's: the message names the file alone.
    AskForFile(kAntennaScratchSlot, "BAD");
    EXPECT_EQ(Load(kAntennaScratchSlot), AntennaLoadResult::Failed);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("Antenna file not correct...\n[" + Antenne() + "/BAD.pat]\n", 0), 0u)
        << ui.Messages()[0];
    EXPECT_EQ(slots.Slot(kAntennaScratchSlot).TxPatternText, "NOPATLOAD");
}

// The shipped panel: a type-1 pattern of 36 blocks of 51 samples, with a vertical beam.
std::string ShippedPanelFolder() { return std::string(NEBW_SOURCE_DIR) + "/data/app/antenne"; }

// A text's lines, and lines joined with CR LF after each.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string_view l : SplitCrLf(text)) lines.emplace_back(l);
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}
std::string Joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines) t += l + "\r\n";
    return t;
}

// A full pattern of 36 x 51, every cell its own value, its last sample 0.695; line 1 the header,
// line 2 + k the k-th 5 degrees, line 75 the sizes, line 76 + 52 b block b's line and
// 77 + 52 b + s its row s.
std::string FullPattern() {
    PatternText p;
    p.header = "FULL,9.5,1";
    p.At(90, "0.5");
    p.Vertical(36, 51, [](int b, int s) { return b == 35 && s == 50 ? std::string("0.695") : Fmt(0.3 + b / 100.0 + s / 10000.0); });
    return p.Text();
}
int BlockLine(int b) { return 76 + 52 * b; }
int RowLine(int b, int s) { return BlockLine(b) + 1 + s; }

// Every damage of a pattern file refuses it whole, naming the line at fault, and the slot keeps
// the pattern it had: text, gain, unit and every table cell.
TEST_F(AntennaLoading, DamagedPatternFilesLeaveTheSlotAsItWas) {
    using Lines = std::vector<std::string>;
    const auto set = [](int line, std::string text) { return [=](Lines& l) { l.at(static_cast<std::size_t>(line - 1)) = text; }; };
    const auto swap = [](int a, int b) {
        return [=](Lines& l) { std::swap(l.at(static_cast<std::size_t>(a - 1)), l.at(static_cast<std::size_t>(b - 1))); };
    };
    struct Case {
        const char* what;
        std::function<void(Lines&)> damage;
        const char* said;  // what the message says of the line at fault
    };
    const Case cases[] = {
        // Sizes that do not match the blocks and samples the file holds.
        {"sizes 35,51 over 36 blocks", set(75, "35,51"), "line 1896 not correct"},
        {"sizes 36,51 over 35 blocks", [](Lines& l) { l.resize(static_cast<std::size_t>(BlockLine(35) - 1)); }, "line 1896 missing"},
        {"sizes 36,50 over 51 samples", set(75, "36,50"), "line 127 not correct"},
        {"sizes 36,51 over blocks of 50 samples",
         [](Lines& l) {
             for (int b = 35; b >= 0; --b) l.erase(l.begin() + RowLine(b, 50) - 1);
         },
         "line 127 not correct"},
        {"sizes 0,0", set(75, "0,0"), "line 75 not correct"},
        {"sizes 0,51", set(75, "0,51"), "line 75 not correct"},
        {"sizes 36,0", set(75, "36,0"), "line 75 not correct"},
        {"sizes -1,51", set(75, "-1,51"), "line 75 not correct"},
        {"sizes 37,51", set(75, "37,51"), "line 75 not correct"},
        {"sizes 36,52", set(75, "36,52"), "line 75 not correct"},
        {"sizes 35.5,51", set(75, "35.5,51"), "line 75 not correct"},
        {"sizes with one field", set(75, "36"), "line 75 not correct"},
        // Keyed fields: a line names its place.
        {"the 10 and 15 degree lines swapped", swap(4, 5), "line 4 not correct (azimuth 10 and"},
        {"999 on the 10 degree line", set(4, "999,1"), "line 4 not correct"},
        {"355 on the 0 degree line", set(2, "355,1"), "line 2 not correct"},
        {"two vertical rows swapped", swap(RowLine(3, 5), RowLine(3, 6)), "line 238 not correct (angle -5 and"},
        {"an angle changed", set(RowLine(0, 11), "0.7,0.3"), "line 88 not correct (angle 0.5 and"},
        {"two blocks swapped",
         [](Lines& l) {
             std::swap_ranges(l.begin() + BlockLine(1) - 1, l.begin() + BlockLine(2) - 1, l.begin() + BlockLine(2) - 1);
         },
         "line 128 not correct (the line of the block at azimuth 10"},
        {"a block's azimuth changed", set(BlockLine(1), "AZ,15"), "line 128 not correct"},
        {"a block's line without its azimuth", set(BlockLine(1), "AZ"), "line 128 not correct"},
        // Ranges.
        {"relative field 7.5", set(10, "40,7.5"), "line 10 not correct (azimuth 40 and a relative field from 0 to 1"},
        {"relative field 1e30", set(10, "40,1e30"), "line 10 not correct"},
        {"relative field 1.001", set(10, "40,1.001"), "line 10 not correct"},
        {"relative field -0.1", set(10, "40,-0.1"), "line 10 not correct"},
        {"vertical relative field 7.5", set(RowLine(2, 4), "-6,7.5"), "line 185 not correct"},
        {"gain 1e30", set(1, "FULL,1e30,1"), "line 1 not correct (a name, a gain from -50 to 60 dB"},
        {"gain 61", set(1, "FULL,61,1"), "line 1 not correct"},
        {"gain -51", set(1, "FULL,-51,1"), "line 1 not correct"},
        // Cuts.
        {"cut inside the last number (0.695 to 0.6)", nullptr, "line 1947 has no line end: the file is cut"},
        {"cut after a whole line", [](Lines& l) { l.resize(1000); }, "line 1001 missing"},
        {"a line written twice", [](Lines& l) { l.insert(l.begin() + 500, l[500]); }, "line 502 not correct"},
    };

    AskForFile(6, "UHF-TV-2X8-PANEL");
    slots.Slot(6).TxAntennaDir = ShippedPanelFolder();
    ASSERT_EQ(Load(6), AntennaLoadResult::Loaded);
    const StationRecord panel = slots.Slot(6);
    const AntennaPattern panelTables = slots.Pattern(6);
    ASSERT_EQ(panel.TxGainIsDbi, 1);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines = LinesOf(FullPattern());
        std::string text;
        if (c.damage) {
            c.damage(lines);
            text = Joined(lines);
        } else {
            text = FullPattern();
            ASSERT_EQ(text.substr(text.size() - 7), "0.695\r\n");
            text.resize(text.size() - 4);  // "0.695\r\n" cut to "0.6"
        }
        app.Write("antenne/DAMAGED.pat", text);
        slots.Slot(6).TxAntennaDir = Antenne();
        slots.Slot(6).TxAntennaName = "DAMAGED";
        slots.Slot(6).TxPatternText = "NOPATLOAD";
        ui.shown.clear();
        EXPECT_EQ(Load(6), AntennaLoadResult::Failed);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_NE(ui.Messages()[0].find(std::string("\n") + c.said), std::string::npos) << ui.Messages()[0];
        EXPECT_EQ(slots.Slot(6).TxGain, panel.TxGain);
        EXPECT_EQ(slots.Slot(6).TxGainIsDbi, 1);
        EXPECT_EQ(slots.Slot(6).TxPatternText, "NOPATLOAD");
        EXPECT_TRUE(slots.Pattern(6) == panelTables) << "a table cell changed";
    }
    // The same file undamaged loads.
    app.Write("antenne/DAMAGED.pat", FullPattern());
    EXPECT_EQ(Load(6), AntennaLoadResult::Loaded);
    EXPECT_EQ(Matrix(6).AtAzimuthRow(35, 50), 0.695);
}

// A pattern that gives fewer blocks or samples than the table holds, applied after a full one:
// its cells are its own, every other cell the one value kVerticalFieldNotGiven, so no direction
// keeps the earlier pattern's beam; so does a pattern without a vertical table.
TEST_F(AntennaLoading, AShortPatternAfterAFullOneLeavesNoCellOfIt) {
    AskForFile(2, "UHF-TV-2X8-PANEL");
    slots.Slot(2).TxAntennaDir = ShippedPanelFolder();
    ASSERT_EQ(Load(2), AntennaLoadResult::Loaded);
    int beamCells = 0;  // cells of the panel's vertical pattern that differ from the value not given
    for (int a = 0; a < 36; ++a)
        for (int e = 0; e < 51; ++e) beamCells += Matrix(2).AtAzimuthRow(a, e) != kVerticalFieldNotGiven;
    ASSERT_GT(beamCells, 36 * 45);

    PatternText shortOne;
    shortOne.header = "SHORT,6,1";
    shortOne.Vertical(35, 41, [](int, int) { return "0.25"; });
    app.Write("antenne/SHORT.pat", shortOne.Text());
    AskForFile(2, "SHORT");
    ASSERT_EQ(Load(2), AntennaLoadResult::Loaded);
    EXPECT_EQ(slots.Slot(2).TxGainIsDbi, 1);
    for (int a = 0; a < 36; ++a)
        for (int e = 0; e < 51; ++e)
            ASSERT_EQ(Matrix(2).AtAzimuthRow(a, e), a < 35 && e < 41 ? 0.25 : kVerticalFieldNotGiven) << a << "," << e;

    // Loaded again over the panel, then a pattern with no vertical table over it.
    AskForFile(2, "UHF-TV-2X8-PANEL");
    slots.Slot(2).TxAntennaDir = ShippedPanelFolder();
    ASSERT_EQ(Load(2), AntennaLoadResult::Loaded);
    app.Write("antenne/ZEROV.pat", PatternText().Text());
    AskForFile(2, "ZEROV");
    ASSERT_EQ(Load(2), AntennaLoadResult::Loaded);
    EXPECT_EQ(slots.Slot(2).TxGainIsDbi, 0);
    for (int a = 0; a < 36; ++a)
        for (int e = 0; e < 51; ++e) ASSERT_EQ(Matrix(2).AtAzimuthRow(a, e), kVerticalFieldNotGiven) << a << "," << e;
}

TEST_F(AntennaLoading, NameWithWildcardsFindsNoSingleFile) {
    app.Write("antenne/ANT1.pat", PatternText().Text());
    AskForFile(0, "ANT*");
    EXPECT_EQ(Load(0), AntennaLoadResult::Failed);
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(slots.Slot(0).TxPatternText, "NOPATLOAD");
}

TEST_F(AntennaLoading, SlotOutsideTheTableThrowsBeforeAnythingChanges) {
    slots.AntLoadError = "/before.pat";
    EXPECT_THROW(Load(21), std::out_of_range);
    EXPECT_THROW(Load(-1), std::out_of_range);
    EXPECT_EQ(slots.AntLoadError, "/before.pat");
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(AntennaLoading, ScratchSlotLoadsLikeAnyOther) {
    app.Write("antenne/SCRATCH.pat", PatternText().At(45, "0").Text());
    AskForFile(20, "SCRATCH");
    EXPECT_EQ(Load(20), AntennaLoadResult::Loaded);
    EXPECT_EQ(Horizontal(20).AtDegree(45), 1E-8);
}

// A run loads the same pattern files again and again through a cache: every load leaves the slot,
// its tables, AntLoadError and the messages exactly as a load without one, and a file changed
// since it was kept is read again.
TEST_F(AntennaLoading, ACachedLoadIsAFreshLoad) {
    PatternText vertical;
    vertical.header = "V,11.3,1";
    vertical.Vertical(4, 6, [](int b, int s) { return Fmt(b / 10.0 + s / 100.0); });
    app.Write("antenne/VERT.pat", vertical.Text());
    app.Write("antenne/Flat.PAT", PatternText().At(90, "0.25").Text());
    app.Write("antenne/BAD.pat", "BAD,1,2\r\n0,x\r\n");
    // Files written long enough ago that a rewrite would change their stamps; one written just now
    // is read at every load (below).
    const auto age = [&](const char* file) {
        fs::last_write_time(app.File(file), fs::file_time_type::clock::now() - std::chrono::seconds(60));
    };
    for (const char* file : {"antenne/VERT.pat", "antenne/Flat.PAT", "antenne/BAD.pat"}) age(file);
    struct Case {
        const char* name;
        AntennaLoadResult result;
    } cases[] = {{"VERT", AntennaLoadResult::Loaded},
                 {"FLAT", AntennaLoadResult::Loaded},  // found under another letter case
                 {"NONE", AntennaLoadResult::IsotropicFallback},
                 {"BAD", AntennaLoadResult::Failed}};
    AntennaPatternCache cache;
    // Loaded into slot 0 without the cache, then twice into slot 1 with it; both from the same
    // slot values.
    const auto listed = [&](int pl, const char* name) {
        slots.Slot(pl) = StationRecord{};
        slots.Pattern(pl) = AntennaPattern{};
        AskForFile(pl, name);
    };
    const auto same = [&](const Case& c) {
        listed(0, c.name);
        ui.shown.clear();
        ASSERT_EQ(LoadAntenna(slots, 0, app.Path(), true, ui), c.result) << c.name;
        const std::string error = slots.AntLoadError;
        const std::size_t messages = ui.shown.size();
        for (int time = 0; time < 2; ++time) {
            listed(1, c.name);
            ASSERT_EQ(LoadAntenna(slots, 1, app.Path(), true, ui, &cache), c.result) << c.name;
            EXPECT_EQ(slots.AntLoadError, error) << c.name;
            EXPECT_EQ(ui.shown.size(), messages * (time + 2)) << c.name;
            const StationRecord& a = slots.Slot(0);
            const StationRecord& b = slots.Slot(1);
            EXPECT_TRUE(static_cast<const TransmitterRecord&>(a) == static_cast<const TransmitterRecord&>(b)) << c.name;
            EXPECT_EQ(a.TxPatternText, b.TxPatternText) << c.name;
            EXPECT_EQ(a.TxAntennaName, b.TxAntennaName) << c.name;
            EXPECT_EQ(a.TxAntennaDir, b.TxAntennaDir) << c.name;
            EXPECT_EQ(a.TxGainIsDbi, b.TxGainIsDbi) << c.name;
            EXPECT_TRUE(slots.Pattern(0) == slots.Pattern(1)) << c.name;
        }
    };
    for (const Case& c : cases) same(c);
    EXPECT_EQ(cache.Size(), 2u);  // the files read and usable

    // Written again: read again, and not kept while it is that recent, since a further write of the
    // same size within the file system's time step could keep its stamp; kept once it is older.
    app.Write("antenne/VERT.pat", PatternText().At(180, "0.5").Text());
    same({"VERT", AntennaLoadResult::Loaded});
    EXPECT_EQ(Horizontal(1).AtDegree(180), 0.25);
    EXPECT_EQ(slots.Slot(1).TxGainIsDbi, 0);
    EXPECT_EQ(cache.Find(app.File("antenne/VERT.pat")), nullptr);
    age("antenne/VERT.pat");
    same({"VERT", AntennaLoadResult::Loaded});
    const auto kept = cache.Find(app.File("antenne/VERT.pat"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->text, slots.Slot(1).TxPatternText);
}

// The patterns shipped in the program folder: each loads without a word, peaks at 1 and has a
// plausible gain; ISOTROPIC.pat is the isotropic default itself.
TEST(ShippedPatterns, EveryFileLoads) {
    const std::string folder = std::string(NEBW_SOURCE_DIR) + "/data/app/antenne";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".pat") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const char* wanted : {"ISOTROPIC", "1-KATH-DIPOLE-FM"})
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), wanted)) << wanted;
    EXPECT_GE(names.size(), 5u);

    for (const auto& name : names) {
        SCOPED_TRACE(name);
        StationSlots slots;
        ScriptedInteraction ui;
        slots.SetStartValues("/nowhere");
        slots.Slot(0).TxAntennaDir = folder;
        slots.Slot(0).TxAntennaName = name;
        ASSERT_EQ(LoadAntenna(slots, 0, "/nowhere", false, ui), AntennaLoadResult::Loaded);
        EXPECT_TRUE(ui.shown.empty());
        const auto bytes = ReadFileBytes(folder + "/" + name + ".pat");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::count(bytes->begin(), bytes->end(), '\n'), std::count(bytes->begin(), bytes->end(), '\r'));
        double peak = 0;
        for (int d = 0; d < 360; ++d) peak = std::max(peak, slots.Pattern(0).HorizontalPatternTable.AtDegree(d));
        EXPECT_NEAR(peak, 1.0, 1e-9);
        EXPECT_GE(slots.Slot(0).TxGain, 0);
        EXPECT_LE(slots.Slot(0).TxGain, 20);
        if (slots.Slot(0).TxGainIsDbi == 1) {
            double vpeak = 0;
            for (int a = 0; a < 36; ++a)
                for (int e = 0; e < 51; ++e) vpeak = std::max(vpeak, slots.Pattern(0).AntennaMatrix.AtAzimuthRow(a, e));
            EXPECT_NEAR(vpeak, 1.0, 1e-9);
        }
    }
    EXPECT_EQ(ReadFileBytes(folder + "/ISOTROPIC.pat"), IsotropicPatternText());
}

class PatternFileNames : public ::testing::Test {
protected:
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    test::TempFolder dir;
    ScriptedInteraction ui;
};

TEST_F(PatternFileNames, BlanksBeforeTheExtensionGo) {
    for (const char* name : {"ANT1 .PAT", "A .PAT", "A.pat", "B  .pat", "C .pat", "c.PAT", "D.pat", "E .txt",
                             " .pat", "Lead .Pat", "X .PATX"})
        dir.Write(name, name);
    fs::create_directory(dir.File("F .pat"));

    FixAntennaFileNames(dir.Path(), ui);

    const std::vector<std::string> expected = {
        " .pat",    // would become a hidden file
        "A .PAT", "A.pat",  // the target exists: neither moves
        "ANT1.pat", "B.pat",
        "C .pat", "D.pat",  // target c.PAT exists under another case
        "E .txt", "F .pat",  // not a pattern; a folder
        "Lead.pat", "X .PATX", "c.PAT"};
    EXPECT_EQ(Listing(), expected);
    EXPECT_EQ(ReadFileBytes(dir.File("ANT1.pat")), "ANT1 .PAT");  // moved, not rewritten
    EXPECT_EQ(ReadFileBytes(dir.File("A.pat")), "A.pat");
    EXPECT_EQ(ui.yields, 12);  // once per entry
}

TEST_F(PatternFileNames, TwoFilesForOneTargetMoveOnce) {
    dir.Write("G .pat", "one");
    dir.Write("G  .pat", "two");
    FixAntennaFileNames(" " + dir.Path() + " ", ui);  // blanks around the folder are trimmed
    EXPECT_EQ(Listing(), (std::vector<std::string>{"G .pat", "G.pat"}));
    EXPECT_EQ(ReadFileBytes(dir.File("G.pat")), "two");  // "G  .pat" sorts first
}

TEST_F(PatternFileNames, AtStartAFailedRenameIsOneMessageAndTheRestStays) {
    dir.Write("A .pat", "a");
    dir.Write("B .pat", "b");
    dir.Write("C .pat", "c");
    // Once A is tidied, a folder put where B goes makes B's rename fail.
    ui.onYield = [&] {
        if (fs::exists(dir.File("A.pat")) && !fs::exists(dir.File("B.pat"))) fs::create_directory(dir.File("B.pat"));
    };
    EXPECT_THROW(FixAntennaFileNames(dir.Path(), ui), FileError);
    fs::remove(dir.File("B.pat"));
    fs::rename(dir.File("A.pat"), dir.File("A .pat"));

    EXPECT_FALSE(FixAntennaFileNamesAtStart(dir.Path(), ui));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("Antenna file names... ", 0), 0u) << ui.Messages()[0];
    EXPECT_NE(ui.Messages()[0].find("B .pat"), std::string::npos) << ui.Messages()[0];
    EXPECT_EQ(Listing(), (std::vector<std::string>{"A.pat", "B .pat", "B.pat", "C .pat"}));

    ui.onYield = nullptr;
    EXPECT_TRUE(FixAntennaFileNamesAtStart(dir.Path(), ui));  // B's place stays taken
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"A.pat", "B .pat", "B.pat", "C.pat"}));
}

TEST_F(PatternFileNames, MissingFolderIsNoError) {
    EXPECT_NO_THROW(FixAntennaFileNames(dir.File("missing"), ui));
    EXPECT_NO_THROW(FixAntennaFileNames("", ui));
    EXPECT_EQ(ui.yields, 0);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
