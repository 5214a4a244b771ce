// The point list file: what Save writes for the rows, what Open makes of a file, and the two
// commands around their dialogs.

#include "pointstudy/PointListFile.h"

#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/PointFigures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kS = 3600;

// Records the folder each file dialog starts in.
class DialogFolders : public ScriptedInteraction {
public:
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder,
                                              const std::vector<FileFilter>& filters) override {
        folders.push_back(folder);
        this->filters = filters;
        return ScriptedInteraction::ChooseOpenFile(title, folder, filters);
    }
    std::optional<std::string> AskSaveFile(const std::string& title, const std::string& suggested,
                                           const std::vector<FileFilter>& filters) override {
        folders.push_back(suggested);
        this->filters = filters;
        return ScriptedInteraction::AskSaveFile(title, suggested, filters);
    }
    std::vector<std::string> folders;
    std::vector<FileFilter> filters;
};

StudyPointRows Rows(std::vector<std::pair<int, StudyPoint>> filled) {
    StudyPointRows rows{};
    for (auto& [k, point] : filled) rows[static_cast<std::size_t>(k)] = std::move(point);
    return rows;
}

std::string Records(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "P" + std::to_string(i) + "\r\nS" + std::to_string(i) + "\r\nS0\r\n";
    return text;
}

TEST(PointListFile, WhatSaveWritesForTheRows) {
    const std::string e1130 = FormatCoord(11.5 * kS, 0), n4330 = FormatCoord(43.5 * kS, 1);
    struct Case {
        const char* what;
        StudyPointRows rows;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"11 30 E, 43 30 N", Rows({{0, {"Siena", e1130, n4330}}}), "Siena\r\nS41400\r\nS156600\r\n"},
        {"rows 1 and 3", Rows({{0, {"A", e1130, n4330}}, {2, {"C", e1130, n4330}}}),
         "A\r\nS41400\r\nS156600\r\n\r\nS0\r\nS0\r\nC\r\nS41400\r\nS156600\r\n"},
        {"no coordinate anywhere", Rows({{0, {"Named only", "", ""}}}), std::nullopt},
        {"blanks around the name", Rows({{0, {"  Siena  ", e1130, ""}}}), "Siena\r\nS41400\r\nS0\r\n"},
        {"minus half a second", Rows({{0, {"", "W 00\u00B000'00.5''", "S 00\u00B000'00.5''"}}}),
         "\r\nS-.5\r\nS-.5\r\n"},
        // A box that holds no coordinate is never written as 0: there is nothing the file could hold.
        {"unreadable text", Rows({{0, {"X", "nowhere", n4330}}}), std::nullopt},
        {"a typed packed text", Rows({{0, {"X", "0113000", "0433000,5"}}}), "X\r\nS41400\r\nS156600.5\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodePointList(c.rows), c.text) << c.what;

    // A latitude in row 20 alone: twenty records, the first nineteen empty.
    std::string twenty;
    for (int k = 0; k < 19; ++k) twenty += "\r\nS0\r\nS0\r\n";
    EXPECT_EQ(EncodePointList(Rows({{19, {"", "", n4330}}})), twenty + "\r\nS0\r\nS156600\r\n");
}

TEST(PointListFile, WhatOpenMakesOfAFile) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<int, StudyPoint>> rows;
    };
    const std::string zeroLon = FormatCoord(0, 0), zeroLat = FormatCoord(0, 1);
    const Case cases[] = {
        {"a saved point", "Siena\r\nS41400\r\nS156600\r\n",
         {{0, {"Siena", "E 11\u00B030'00.0''", "N 43\u00B030'00.0''"}}}},
        {"an empty middle record", "A\r\nS0\r\nS0\r\n\r\nS0\r\nS0\r\nC\r\nS0\r\nS0\r\n",
         {{0, {"A", zeroLon, zeroLat}}, {1, {"", zeroLon, zeroLat}}, {2, {"C", zeroLon, zeroLat}}}},
        {"minus half a second", "\r\nS-.5\r\nS-.5\r\n",
         {{0, {"", FormatCoord(-0.5, 0), FormatCoord(-0.5, 1)}}}},
        {"packed lines", " Messina \r\n0153317\r\n0381133.5\r\n",
         {{0, {"Messina", "E 15\u00B033'17.0''", "N 38\u00B011'33.5''"}}}},
        {"an empty name", "\r\nS0\r\nS3600\r\n", {{0, {"", zeroLon, "N 01\u00B000'00.0''"}}}},
        // Blank lines after the last point carry nothing.
        {"blank lines after the last point", "A\r\nS0\r\nS0\r\n\r\n  \r\n\r\n", {{0, {"A", zeroLon, zeroLat}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodePointList(c.text), Rows(c.rows)) << c.what;

    // 25 records: the first 20.
    const StudyPointRows rows = DecodePointList(Records(25)).value();
    EXPECT_EQ(rows[19].Name, "P20");
    EXPECT_EQ(rows[19].Longitude, FormatCoord(20, 0));
}

TEST(PointListFile, RowsComeBackAsTheyWereSaved) {
    const StudyPointRows saved = Rows({{0, {"MESSINA", FormatCoord(55838.1, 0), FormatCoord(137487.5, 1)}},
                                       {3, {"SUD OVEST", FormatCoord(-4000.5, 0), FormatCoord(-0.5, 1)}}});
    const std::optional<std::string> text = EncodePointList(saved);
    ASSERT_TRUE(text);
    StudyPointRows expected = saved;
    for (int k : {1, 2}) expected[static_cast<std::size_t>(k)] = {"", FormatCoord(0, 0), FormatCoord(0, 1)};
    EXPECT_EQ(DecodePointList(*text), expected);
}

// Any line ends and a byte-order mark read as the file Save writes; the mark is no part of the
// first name.
TEST(PointListFile, LineEndsAndAByteOrderMarkReadAsTheSavedFile) {
    const std::string saved = "Citt\xE0\r\nS41400\r\nS156600\r\n\r\n0153317\r\n-0381133.5\r\n";
    const std::optional<StudyPointRows> reference = DecodePointList(saved);
    ASSERT_TRUE(reference.has_value());
    ASSERT_EQ((*reference)[0].Name, "Citt\u00E0");
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"LF", "Citt\xE0\nS41400\nS156600\n\n0153317\n-0381133.5\n"},
        {"CR", "Citt\xE0\rS41400\rS156600\r\r0153317\r-0381133.5\r"},
        {"mixed", "Citt\xE0\nS41400\r\nS156600\r\r\n0153317\n-0381133.5\r"},
        {"a byte-order mark (UTF-8 text)", "\xEF\xBB\xBF" "Citt\xC3\xA0\r\nS41400\r\nS156600\r\n\r\n0153317\r\n-0381133.5\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodePointList(c.bytes), reference) << c.what;
}

// A line that is neither a name nor a coordinate either form reads refuses the whole file: leaving
// it out would move a coordinate into another point or leave a point half placed.
TEST(PointListFile, ADamagedLineRefusesTheWholeFile) {
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"letters in a number", "A\r\nS41x400\r\nS0\r\n"},
        {"a decimal comma", "A\r\nS414,5\r\nS0\r\n"},
        {"a word for a coordinate", "A\r\nSouth\r\nxyz\r\n"},
        {"text before the S", "A\r\nxS41400\r\nS0\r\n"},
        {"a second S", "A\r\nS414S00\r\nS0\r\n"},
        {"a packed coordinate of four digits", "A\r\n1533\r\nS0\r\n"},
        {"a damaged line in the last record", Records(19) + "B\r\nS0\r\nS1.2.3\r\n"},
        {"a control character in a name", "A\x1B\r\nS0\r\nS0\r\n"},
        {"a NUL in a coordinate", std::string("A\r\nS4") + '\0' + "1400\r\nS0\r\n"},
        // Off the globe: a latitude beyond 90°, a longitude beyond 180°, in either form.
        {"a latitude beyond the pole", "A\r\nS0\r\nS327600\r\n"},
        {"a longitude beyond 180", "A\r\nS-648000.5\r\nS0\r\n"},
        {"a packed latitude beyond the pole", "A\r\nS0\r\n0910000\r\n"},
        {"a packed longitude beyond 180", "A\r\n1810000\r\nS0\r\n"},
        {"no line to take", "\r\n \r\n\r\n"},
        {"an empty file", ""},
        // Save writes three whole lines a point, each with its line end and "S0" for an empty box:
        // anything else is a line put in, lost or cut, which would move every later line.
        {"a blank coordinate line", "\r\n\r\nS3600\r\n"},
        {"a blank line after a name", "A\r\n\r\nS0\r\nS0\r\n"},
        {"a blank line between two points", "A\r\nS1\r\nS2\r\n\r\nB\r\nS3\r\nS4\r\n"},
        {"a line lost", "A\r\nS1\r\nB\r\nS3\r\nS4\r\n"},
        {"a line written twice", "A\r\nS1\r\nS2\r\nS2\r\nB\r\nS3\r\nS4\r\n"},
        {"cut inside a point", "A\r\nS0\r\nS0\r\nB\r\nS7200\r\n"},
        {"a name alone", "Messina\r\n"},
        {"cut inside the last number", "A\r\nS0\r\nS156"},
        {"no final line end", "A\r\nS41400\r\nS156600"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodePointList(c.bytes), std::nullopt) << c.what;
}

// Doubled line ends (CR CR LF, as a second conversion to CR LF leaves them) put a blank line after
// every line: read by place, the shipped eight points would become sixteen with every longitude
// and latitude swapped. The file is refused and the rows stay.
TEST(PointListFile, DoubledLineEndsAreRefusedNotReadAsSixteenSwappedPoints) {
    const std::string shipped = ReadFileBytes(std::string(NEBW_SOURCE_DIR) + "/data/app/stretto.pdm").value();
    const std::optional<StudyPointRows> good = DecodePointList(shipped);
    ASSERT_TRUE(good.has_value());
    ASSERT_EQ(LastPointRow(*good), 8);
    std::string doubled;
    for (const char c : shipped) doubled += c == '\r' ? std::string("\r\r") : std::string(1, c);
    ASSERT_NE(doubled.find("\r\r\n"), std::string::npos);
    EXPECT_EQ(DecodePointList(doubled), std::nullopt);

    test::TempFolder folder;
    ScriptedInteraction ui;
    PointStudyState study;
    study.points = *good;
    ui.files.push_back(folder.Write("stretto.pdm", doubled));
    EXPECT_FALSE(OpenPointList(study, folder.Path(), ui));
    EXPECT_EQ(study.points, *good);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"File not correct...\nstretto.pdm\nLine 2 is damaged."});

    // The same lines with one blank line put in after the third point: refused by its count.
    std::string blank = shipped;
    blank.insert(std::string::size_type(blank.find("SCILLA")), "\r\n");
    ui.shown.clear();
    ui.files.push_back(folder.Write("blank.pdm", blank));
    EXPECT_FALSE(OpenPointList(study, folder.Path(), ui));
    EXPECT_EQ(study.points, *good);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("File not correct...\nblank.pdm\n", 0), 0u) << ui.Messages()[0];
}

TEST(PointListFile, SaveAsksBeforeOverwritingAndWritesWholeFilesOnly) {
    test::TempFolder folder;
    const StudyPointRows rows = Rows({{0, {"Città", FormatCoord(41400, 0), FormatCoord(156600, 1)}}});
    const std::string path = folder.File("points.pdm");

    DialogFolders ui;
    ui.files.push_back(std::nullopt);  // cancelled
    EXPECT_FALSE(SavePointList(rows, folder.Path(), ui));
    ui.files.push_back(folder.File("points"));  // the extension is added
    EXPECT_TRUE(SavePointList(rows, folder.Path(), ui));
    EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("Citt\xE0\r\nS41400\r\nS156600\r\n"));
    EXPECT_EQ(ui.folders, (std::vector<std::string>{folder.Path(), folder.Path()}));
    ASSERT_EQ(ui.filters.size(), 1u);
    EXPECT_EQ(ui.filters[0].patterns, std::vector<std::string>{"*.pdm"});
    EXPECT_TRUE(ui.Messages().empty());

    // No keeps the file; Yes with nothing to write keeps it too.
    ui.files.push_back(path);
    ui.answers.push_back(Answer::No);
    EXPECT_FALSE(SavePointList(StudyPointRows{}, folder.Path(), ui));
    ui.files.push_back(path);
    ui.answers.push_back(Answer::Yes);
    EXPECT_FALSE(SavePointList(StudyPointRows{}, folder.Path(), ui));
    EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("Citt\xE0\r\nS41400\r\nS156600\r\n"));
    int questions = 0;
    for (const auto& shown : ui.shown) questions += shown.kind == "yesno" && shown.text == kPointListOverwriteQuestion;
    EXPECT_EQ(questions, 2);

    // A folder that cannot take the file: nothing written, and the user is told why.
    ui.files.push_back(folder.File("missing/points.pdm"));
    EXPECT_FALSE(SavePointList(rows, folder.Path(), ui));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind(kSavePointListErrorPrefix, 0), 0u) << ui.Messages()[0];
    EXPECT_GT(ui.Messages()[0].size(), std::string(kSavePointListErrorPrefix).size()) << "the reason follows";
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

TEST(PointListFile, OpenReplacesTheRowsOnlyWithAWholeFile) {
    test::TempFolder folder;
    const StudyPointRows before = Rows({{4, {"Kept", "0150000", "0380000"}}});
    DialogFolders ui;

    PointStudyState study;
    study.points = before;
    test::SetFiguresOfNow(study, {{4, 0, "100.0"}});  // the figure computed for the row before
    const PointRowFigures figures = study.Figures(4, test::SomeColumnInputs());
    ASSERT_EQ(figures[0], "100.0");
    ui.files.push_back(std::nullopt);
    EXPECT_FALSE(OpenPointList(study, folder.Path(), ui));
    EXPECT_EQ(study.points, before);
    ui.files.push_back(folder.File("missing.pdm"));
    EXPECT_FALSE(OpenPointList(study, folder.Path(), ui));
    EXPECT_EQ(study.points, before) << "a file that cannot be read leaves the rows as they were";
    EXPECT_EQ(study.Figures(4, test::SomeColumnInputs()), figures);

    const std::string path = folder.Write("two.pdm", "Citt\xE0\r\nS41400\r\nS156600\r\n");
    ui.files.push_back(path);
    EXPECT_TRUE(OpenPointList(study, folder.Path(), ui));
    EXPECT_EQ(study.points, Rows({{0, {"Città", "E 11\u00B030'00.0''", "N 43\u00B030'00.0''"}}}));
    for (int k = 0; k < kStudyPointCount; ++k)
        EXPECT_FALSE(study.FiguresCurrent(k, test::SomeColumnInputs())) << "no figure stays beside a point it was not computed for";
    EXPECT_EQ(ui.folders, (std::vector<std::string>{folder.Path(), folder.Path(), folder.Path()}));
    EXPECT_TRUE(ui.Messages().empty());
}

// What a user types into a point's boxes, saved and opened again, is the place the boxes gave;
// a box that holds no coordinate is refused by its name and no file is written.
TEST(PointListFile, TypedRowsSavedAndOpenedAgainGiveTheSamePlaces) {
    const std::string deg = "\u00B0";
    struct Case {
        std::string lon, lat;
        const char* refusedBox;  // nullptr: saved
    } const cases[] = {
        {"E 15" + deg + "33'17.0''", "N 38" + deg + "10'00.0''", nullptr},
        {"0153317", "0381133,5", nullptr},
        {"E 12 26 44", "S 33 52 08.4", nullptr},
        {"W 180" + deg + "00'00.0''", "S 90" + deg + "00'00.0''", nullptr},
        {"0153317", "N 91" + deg, "Latit. of point 2"},
        {"0153317", "0910000", "Latit. of point 2"},
        {"E 181" + deg + "00'00.0''", "0381000", "Long. of point 2"},
        {"1810000", "0381000", "Long. of point 2"},
        {"0156017", "0381000", "Long. of point 2"},  // minutes 60
        {"0153317", "N 38" + deg + "60'00.0''", "Latit. of point 2"},
        {"abc", "0381000", "Long. of point 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lon + " " + c.lat);
        test::TempFolder folder;
        const StudyPointRows rows = Rows({{0, {"First", "0150000", "0380000"}}, {1, {"Typed", c.lon, c.lat}}});
        DialogFolders ui;
        ui.files.push_back(folder.File("typed.pdm"));
        const bool saved = SavePointList(rows, folder.Path(), ui);
        if (c.refusedBox) {
            EXPECT_FALSE(saved);
            const int flag = std::string(c.refusedBox).rfind("Long.", 0) == 0 ? 0 : 1;
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                                         ReadCoordinateBox(c.refusedBox, flag == 0 ? c.lon : c.lat, flag).refusal});
            EXPECT_FALSE(std::filesystem::exists(folder.File("typed.pdm")));
            EXPECT_EQ(ui.files.size(), 1u) << "refused before the save dialog";
            continue;
        }
        ASSERT_TRUE(saved) << testing::PrintToString(ui.Messages());
        PointStudyState study;
        ui.files.push_back(folder.File("typed.pdm"));
        ASSERT_TRUE(OpenPointList(study, folder.Path(), ui));
        for (int k : {0, 1}) {
            const PointRowPlace was = PointRowPlaceOf(rows[static_cast<std::size_t>(k)]);
            const PointRowPlace now = PointRowPlaceOf(study.Point(k));
            EXPECT_NEAR(now.lon, was.lon, 0.05) << k;  // the boxes show one decimal of a second
            EXPECT_NEAR(now.lat, was.lat, 0.05) << k;
        }
        EXPECT_TRUE(ui.Messages().empty());
    }
}

// 2 000 bytes of a fixed pseudo-random sequence: what a user gets by opening some other file.
std::string RandomBytes() {
    std::string bytes;
    std::uint32_t x = 2463534242u;
    for (int i = 0; i < 2000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes += static_cast<char>(x & 0xFF);
    }
    return bytes;
}

TEST(PointListFile, OpenRefusesAFileThatIsNoPointListAndKeepsTheRows) {
    test::TempFolder folder;
    StudyPointRows before{};
    for (int k = 0; k < 11; ++k)
        before[static_cast<std::size_t>(k)] = {"P" + std::to_string(k), FormatCoord(41400 + k, 0), FormatCoord(156600, 1)};
    struct Case {
        const char* what;
        std::string bytes;
        bool taken;
        int damagedLine = 0;  // the line the refusal names; 0 where the test does not check it
    };
    const Case cases[] = {
        {"random bytes", RandomBytes(), false},
        {"a table", "NAME;LON;LAT\r\nSiena;11.5;43.5\r\nPisa;10.4;43.7\r\n", false, 2},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false},
        {"letters as a coordinate", "A\r\nSouth\r\nxyz\r\n", false, 2},
        {"a number that overflows", "A\r\nS1e999\r\nS0\r\n", false, 2},
        {"a latitude beyond the pole", "A\r\nS0\r\nS0\r\nB\r\nS0\r\nN 91\r\n", false, 6},
        {"a latitude of 91 degrees", "A\r\nS0\r\nS0\r\nB\r\nS0\r\nS327600\r\n", false, 6},
        {"a longitude beyond 180", "A\r\nS648000.1\r\nS0\r\n", false, 2},
        // Nothing to take: an empty list would wipe the rows.
        {"an empty file", "", false},
        {"line ends only", "\r\n\r\n\r\n\r\n", false},
        {"blanks only", "   \r\n\r\n\r\n", false},
        // A point cut short, or a name alone, is a file cut or a line lost.
        {"cut inside a record", "A\r\nS0\r\nS0\r\nB\r\nS7200", false, 5},
        {"a name alone", "Messina\r\n", false},
        {"doubled line ends", "A\r\r\nS0\r\r\nS0\r\r\n", false, 2},
        // What a point list may be still loads: 25 records, "S0" and packed rows.
        {"25 records", Records(25), true},
        {"empty rows", "\r\nS0\r\nS0\r\nC\r\nS0\r\nS-.5\r\n", true},
        {"packed lines", " Messina \r\n0153317\r\n-0381133.5\r\n", true},
    };
    for (const Case& c : cases) {
        ScriptedInteraction ui;
        PointStudyState study;
        study.points = before;
        test::SetFiguresOfNow(study, {{0, 0, "32.5"}});
        ui.files.push_back(folder.Write("points.pdm", c.bytes));
        EXPECT_EQ(OpenPointList(study, folder.Path(), ui), c.taken) << c.what;
        EXPECT_EQ(study.points, c.taken ? DecodePointList(c.bytes).value() : before) << c.what;
        EXPECT_EQ(study.Figures(0, test::SomeColumnInputs())[0], c.taken ? "" : "32.5") << c.what;
        if (c.taken) {
            EXPECT_TRUE(ui.Messages().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(ui.Messages().size(), 1u) << c.what;
        // The refusal names the file, and its first damaged line where one is.
        EXPECT_EQ(ui.Messages()[0].rfind("File not correct...\npoints.pdm", 0), 0u) << c.what;
        if (c.damagedLine) {
            EXPECT_EQ(ui.Messages()[0], "File not correct...\npoints.pdm\nLine " + std::to_string(c.damagedLine) + " is damaged.")
                << c.what;
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
