#include "tabulon/ProjectIndex.h"

#include "core/SaveNames.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace nebw::tabulon {
namespace {

using test::TempFolder;

// Generation-1 project ("** "): flag in record 5, last index in 6, transmitter 0 in 13, 16, 17.
std::string Project(const std::string& flag, const std::string& last, const std::string& frequency,
                    const std::string& broadcaster, const std::string& site) {
    std::string bytes(140 * kOldRecordSize, ' ');
    auto put = [&](int k, const std::string& t) { bytes.replace(static_cast<std::size_t>(k) * kOldRecordSize, t.size(), t); };
    put(0, "** ");
    put(5, flag);
    put(6, last);
    put(13, frequency);
    put(16, broadcaster);
    put(17, site);
    return bytes;
}

std::string Population(const std::vector<std::pair<std::string, std::string>>& towns) {
    std::string text = "Freq.\r\n";
    for (const auto& [name, population] : towns) {
        std::string line(112, ' ');
        line.replace(0, 5, "98.50");
        line.replace(14, name.size(), name);
        line.replace(70, population.size(), population);
        line.replace(84, 6, " 12345");
        text += line + "\r\n";
    }
    return text;
}

std::size_t Column(const std::string& line, const std::string& text) { return line.find(text) + 1; }

TEST(ProjectIndex, HeaderTitlesStandInTheirColumns) {
    const std::string h = IndexHeader();
    const std::pair<const char*, std::size_t> titles[] = {{"Nome File", 1},    {"Emittente", 71},     {"Postazione", 113},
                                                          {"Frequenza", 155}, {"Pop. servita", 169}, {"Principale comune", 183}};
    for (const auto& [title, column] : titles) EXPECT_EQ(Column(h, title), column) << title;
}

TEST(ProjectIndex, RowsKeepTheHeaderColumns) {
    OldProjectSummary p;
    p.frequency[0] = 98.5;
    p.broadcaster[0] = "  RAI   ";
    p.site[0] = "Monte";
    PopulationSummary pop{1234, "ROMA", "", ""};
    struct Case {
        std::string name;
        std::size_t broadcasterColumn;
        int fillers;  // single blanks standing alone in their zones after the name
    };
    const Case cases[] = {{"ABCDEFGHI", 71, 4}, {std::string(14, 'N'), 71, 3}, {std::string(56, 'N'), 71, 0},
                          {std::string(69, 'N'), 71, 0}, {std::string(70, 'N'), 85, 0}};
    for (const Case& c : cases) {
        const std::string row = WriteIndexRow(c.name, p, pop, '.');
        EXPECT_EQ(Column(row, "RAI"), c.broadcasterColumn) << c.name.size();
        if (c.broadcasterColumn == 71) {
            EXPECT_EQ(Column(row, "Monte"), 113u);
            EXPECT_EQ(row.substr(154, 6), " 98.5 ");
            EXPECT_EQ(row.substr(168, 14), " 1234" + std::string(9, ' '));
            EXPECT_EQ(row.substr(182), "ROMA");
        }
    }
    // An empty broadcaster: two fillers, the site still in 113.
    p.broadcaster[0] = "";
    EXPECT_EQ(Column(WriteIndexRow("A.NEB", p, pop, '.'), "Monte"), 113u);
    // Flag not 3: population 0 and nothing after it.
    const std::string none = WriteIndexRow("A.NEB", p, PopulationSummary{}, ',');
    EXPECT_EQ(none.substr(168), " 0" + std::string(12, ' ')) << "the zone move, then no municipality";
    EXPECT_EQ(none.substr(154, 6), " 98,5 ");
}

TEST(ProjectIndex, Numbers) {
    const std::tuple<double, char, const char*> cases[] = {
        {98.5, '.', " 98.5 "}, {98.5, ',', " 98,5 "}, {0, ',', " 0 "}, {-1.5, '.', "-1.5 "}, {1234567, ',', " 1234567 "}};
    for (const auto& [v, sep, text] : cases) EXPECT_EQ(IndexNumber(v, sep), text);
}

class IndexRunTest : public ::testing::Test {
protected:
    TempFolder scan;
    TempFolder out;
    ScriptedInteraction ui;
    std::vector<std::string> Lines() {
        auto lines = ReadTextLines(out.File("index.NED"));
        return lines ? *lines : std::vector<std::string>{};
    }
    IndexRun Run() {
        ui.files.push_back(out.File("index.NED"));
        return BuildProjectIndex(scan.Path(), out.Path(), '.', ui);
    }
};

TEST_F(IndexRunTest, WritesOneRowPerProjectSortedByName) {
    scan.Write("B.NEB", Project("3", "0", "101.1", "RADIO B", "Etna"));
    scan.Write("b.nep", Population({{"CATANIA", " 300000"}, {"ACIREALE", " 50000"}}));
    scan.Write("A.neb", Project("2", "0", "98.5", "RADIO A", "Erice"));
    scan.Write("C.NEB", Project("3", "0", "90", "RADIO C", "Peloro"));  // its .NEP is missing
    scan.Write("D.NEB", Project("3", "0", "91", "RADIO D", "Peloro"));  // missing too: the scan goes on
    scan.Write("notes.txt", "");
    const IndexRun run = Run();
    EXPECT_TRUE(run.written);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Creazione Database " + out.File("index.NED") + " completata"});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], IndexHeader());
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2].substr(0, 5), "A.neb");
    const std::string none = " 0" + std::string(12, ' ');
    EXPECT_EQ(lines[2].substr(168), none);
    EXPECT_EQ(lines[3].substr(0, 5), "B.NEB");
    EXPECT_EQ(lines[3].substr(168), " 350000       CATANIA");
    EXPECT_EQ(lines[4].substr(168), none);
    EXPECT_EQ(lines[5].substr(168), none);
}

TEST_F(IndexRunTest, AtMost501Projects) {
    for (int i = 0; i < 600; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%03d.NEB", i);
        scan.Write(name, Project("0", "0", "98", "X", "Y"));
    }
    EXPECT_EQ(Run().rows, 501);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 503u);
    EXPECT_EQ(lines.back().substr(0, 8), "P500.NEB");
}

TEST_F(IndexRunTest, AnErrorStopsTheRunKeepingTheRowsBefore) {
    scan.Write("A.NEB", Project("0", "0", "98", "X", "Y"));
    scan.Write("B.NEB", Project("3", "0", "98", "X", "Y"));
    std::filesystem::create_directories(scan.File("B.NEP"));  // its population file cannot be read
    scan.Write("C.NEB", Project("0", "0", "98", "X", "Y"));
    Run();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Creazione dbase progetti..75Path/File access error\nB.NEP"});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, 5), "A.NEB");
}

// A project of more transmitters than the reader holds (a last index of 11 or more, or 10 in the
// generation whose blocks then leave its records) is one project the index cannot read: it gets no
// row and is named, and every other project is indexed.
TEST_F(IndexRunTest, AProjectOfTooManyTransmittersIsNamedAndTheIndexGoesOn) {
    scan.Write("A.NEB", Project("0", "0", "98", "RADIO A", "Y"));
    scan.Write("B.NEB", Project("0", "11", "98", "X", "Y"));
    scan.Write("C.NEB", Project("0", "19", "98", "X", "Y"));
    std::string s8(213 * kOldRecordSize, ' ');
    s8.replace(0, 3, "**s");
    s8.replace(6 * kOldRecordSize, 2, "10");
    s8.replace(16 * kOldRecordSize, 4, "98.5");
    scan.Write("D.NEB", s8);
    scan.Write("E.NEB", Project("0", "10", "101.5", "RADIO E", "Y"));  // ten is a last index this generation reads
    const IndexRun run = Run();
    EXPECT_TRUE(run.written);
    EXPECT_EQ(run.tooManyTransmitters, 3);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Creazione Database " + out.File("index.NED") +
                                                      " completata\n3 projects of more than 11 transmitters left out "
                                                      "(the first is B.NEB)."});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].substr(0, 5), "A.NEB");
    EXPECT_EQ(lines[3].substr(0, 5), "E.NEB");
    EXPECT_EQ(lines[3].substr(70, 7), "RADIO E");
}

// A municipality written twice in a population file counts once in the served population, and the
// end message names the file and the first repeated line.
TEST_F(IndexRunTest, AMunicipalityWrittenTwiceCountsOnce) {
    scan.Write("A.NEB", Project("3", "0", "98", "X", "Y"));
    scan.Write("A.NEP", Population({{"LIPARI", " 12800"}, {"MILAZZO", " 31000"}, {"LIPARI", " 12800"}}));
    Run();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Creazione Database " + out.File("index.NED") +
                                                      " completata\nA.NEP: 1 line repeats a municipality written "
                                                      "before, counted once (the first is line 4)."});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(168), " 43800        MILAZZO");
}

// The damaged project files (empty, 2000 random bytes, a good file cut inside its header or at a
// record boundary, a frequency of letters or of none a station has) get no row; the end message
// counts them and names the first.
TEST_F(IndexRunTest, ProjectsThatAreNoProjectGetNoRow) {
    const std::string good = Project("0", "0", "98.5", "RADIO A", "Erice");
    std::string noise;
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    std::string letters = Project("0", "0", "abc", "RADIO A", "Erice");
    scan.Write("A.NEB", good);
    scan.Write("B.NEB", "");
    scan.Write("C.NEB", noise);
    scan.Write("D.NEB", good.substr(0, 13 * kOldRecordSize + 2));  // cut inside the frequency record
    scan.Write("E.NEB", letters);
    scan.Write("F.NEB", good);
    scan.Write("G.NEB", good.substr(0, 100 * kOldRecordSize));  // cut at a record boundary: blank blocks
    scan.Write("H.NEB", Project("0", "0", "1e30", "RADIO A", "Erice"));  // no frequency a station has
    Run();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0], "Creazione Database " + out.File("index.NED") +
                                    " completata\n6 files not correct left out (the first is B.NEB).");
    const auto lines = Lines();
    std::vector<std::string> names;
    for (std::size_t i = 2; i < lines.size(); ++i) names.push_back(lines[i].substr(0, 5));
    EXPECT_EQ(names, (std::vector<std::string>{"A.NEB", "F.NEB"}));
}

TEST_F(IndexRunTest, ABrokenPopulationFileStopsTheRun) {
    scan.Write("A.NEB", Project("3", "0", "98", "X", "Y"));
    scan.Write("A.NEP", "");
    Run();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Creazione dbase progetti..62Input past end of file\nA.NEP"});
}

// Residents that are no number are left out of the served population, and the end message names
// the population file and its first damaged line.
TEST_F(IndexRunTest, DamagedPopulationLinesAreLeftOutAndNamed) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> towns;
        const char* row;      // from the served population on
        const char* message;  // after the completion line
    };
    const Case cases[] = {
        {"letters inside a number, a word", {{"LIPARI", " 2x3000"}, {"SALINA", " abc"}, {"MILAZZO", " 10000"}},
         " 10000        MILAZZO", "\na.nep: 2 damaged lines left out (the first is line 2)."},
        {"a cut number", {{"LIPARI", " 12e"}, {"SALINA", " 9"}}, " 9            SALINA",
         "\na.nep: 1 damaged line left out (the first is line 2)."},
        {"good lines only", {{"LIPARI", " 12"}, {"SALINA", " 9"}}, " 21           LIPARI", ""},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("A.NEB", Project("3", "0", "98", "X", "Y"));
        folder.Write("a.nep", Population(c.towns));
        ui.shown.clear();
        ui.files.push_back(out.File("index.NED"));
        BuildProjectIndex(folder.Path(), out.Path(), '.', ui);
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Creazione Database " + out.File("index.NED") + " completata" +
                                                          c.message})
            << c.what;
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 3u) << c.what;
        EXPECT_EQ(lines[2].substr(168), c.row) << c.what;
    }
}

TEST_F(IndexRunTest, CancelWritesNoFile) {
    scan.Write("A.NEB", Project("0", "0", "98", "X", "Y"));
    const IndexRun run = BuildProjectIndex(scan.Path(), out.Path(), '.', ui);  // no file chosen
    EXPECT_FALSE(run.written);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Creazione dbase progetti..32755Cancel was selected."});
    EXPECT_FALSE(FileExists(out.File("index.NED")));
}

// An index name no file can take is refused naming it before anything is written, and the dialog
// asks again: a good name then gets the index, a cancel the run's cancel message.
TEST_F(IndexRunTest, AnIndexNameNoFileCanTakeIsRefusedBeforeWriting) {
    scan.Write("A.NEB", Project("0", "0", "98", "X", "Y"));
    for (const std::string& name : {std::string("   "), std::string("   .NED"), std::string(256, 'i')}) {
        SCOPED_TRACE("\"" + name.substr(0, 10) + "\"");
        ui.shown.clear();
        ui.files = {out.File(name), out.File("index.NED")};
        const IndexRun run = BuildProjectIndex(scan.Path(), out.Path(), '.', ui);
        EXPECT_TRUE(run.written);
        EXPECT_EQ(ui.Messages(), (std::vector<std::string>{*SaveNameRefusal(out.File(name)),
                                                           "Creazione Database " + out.File("index.NED") + " completata"}));
        EXPECT_EQ(ui.Messages()[0].rfind("\"" + name.substr(0, 7), 0), 0u) << "names the name typed";
        EXPECT_EQ(Lines().size(), 3u);
        ui.shown.clear();
        ui.files = {out.File(name)};
        EXPECT_FALSE(BuildProjectIndex(scan.Path(), out.Path(), '.', ui).written);
        EXPECT_EQ(ui.Messages().back(), "Creazione dbase progetti..32755Cancel was selected.");
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(out.Path())) ++files;
        EXPECT_EQ(files, 1u) << "only the index";
    }
}

}  // namespace
}  // namespace nebw::tabulon
