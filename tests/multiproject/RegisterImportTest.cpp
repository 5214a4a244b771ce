#include "multiproject/RegisterImport.h"

#include "core/FileFields.h"
#include "core/FileReplacement.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// A register line of 600 columns with the texts put at their 1-based columns.
struct Line {
    std::string text = std::string(600, ' ');
    Line& At(std::size_t column, const std::string& value) {
        text.replace(column - 1, value.size(), value);
        return *this;
    }
};

// A valid station: FM, code CNF00123, site, position 15°33'00" E 38°11'00" N, 98.5 MHz.
Line Station(const std::string& power = "1,0") {
    Line l;
    l.At(1, "FM").At(20, "CNF00123").At(29, "RADIO STRETTO").At(83, "MONTE CICCIA");
    l.At(235, "153300").At(241, "381100").At(254, "98,5").At(261, power).At(417, "35");
    return l;
}

std::vector<std::string> Fields(const std::string& record) { return SplitText(record, ';'); }

std::vector<std::string> PatternLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto piece : SplitCrLf(text)) lines.emplace_back(piece);
    return lines;
}

TEST(RegisterImport, OmnidirectionalFactorOneGivesGainZeroAndAFlatPattern) {
    Line l = Station();
    l.At(461, "1").At(464, "H").At(598, "1");
    const ImportedStation s = ImportRegisterLine(l.text, 1, "/app/antenne");
    const std::vector<std::string> f = Fields(s.record);
    ASSERT_EQ(f.size(), 23u);  // 22 fields, each followed by ";"
    EXPECT_EQ(f[22], "");
    EXPECT_EQ(f[0], "1");
    EXPECT_EQ(f[1], "CNF00123");
    EXPECT_EQ(f[2], "CNF00123-MONTE CICCIA");
    EXPECT_EQ(f[3], "153300.0");
    EXPECT_EQ(f[4], "381100.0");
    EXPECT_EQ(f[7], "RADIO STRETTO");
    EXPECT_EQ(f[8], "98.5");
    EXPECT_EQ(f[11], "1000");
    EXPECT_EQ(f[13], "0");  // mono
    EXPECT_EQ(f[15], "/app/antenne");
    EXPECT_EQ(f[16], "AGCOM_SR-CNF00123");
    EXPECT_EQ(f[17], "0.00");
    EXPECT_EQ(f[18], "1");
    EXPECT_EQ(f[21], "35");

    EXPECT_EQ(s.pattern.name, "AGCOM_SR-CNF00123");
    const std::vector<std::string> lines = PatternLines(s.pattern.text);
    ASSERT_EQ(lines.size(), 1u + 72u + 1u + 1u);  // header, 72 azimuths, the empty line, after its CRLF
    EXPECT_EQ(lines[0], "File_daV,2.2,2");
    for (int k = 0; k < 72; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k) + 1], std::to_string(5 * k) + ",1.000");
    EXPECT_EQ(lines[73], "");
    EXPECT_EQ(lines[74], "");
}

// Texts of the register that hold the table's separator keep the record at its 22 fields: the
// separator becomes ",".
TEST(RegisterImport, SeparatorsInTextsKeepTheRecordWhole) {
    Line l = Station();
    l.At(29, "RADIO;STRETTO FM").At(83, "MONTE;CI CCIA");
    const std::vector<std::string> f = Fields(ImportRegisterLine(l.text, 1, "/app/antenne").record);
    ASSERT_EQ(f.size(), 23u);
    EXPECT_EQ(f[2], "CNF00123-MONTE,CI CCIA");
    EXPECT_EQ(f[7], "RADIO,STRETTO FM");
    EXPECT_EQ(f[8], "98.5");
}

// A position is written as the reader takes it: without the blanks around it and with a decimal,
// so the written record's position reads back.
TEST(RegisterImport, PositionsAreWrittenAsTheyRead) {
    struct Case {
        const char* lon;
        const char* lat;
        const char* lonField;
        const char* latField;
    } const cases[] = {
        {"153300", "381100", "153300.0", "381100.0"},
        {" 15330", "35110 ", "15330.0", "35110.0"},
        {"15314.", " 35143", "15314.0", "35143.0"},
    };
    for (const Case& c : cases) {
        Line l = Station();
        l.At(235, c.lon).At(241, c.lat);
        const std::vector<std::string> f = Fields(ImportRegisterLine(l.text, 1, "a").record);
        ASSERT_EQ(f.size(), 23u) << c.lat;
        EXPECT_EQ(f[3], c.lonField);
        EXPECT_EQ(f[4], c.latField);
        EXPECT_TRUE(PackedCoordField(f[3]) && PackedCoordField(f[4])) << c.lat;
    }
}

TEST(RegisterImport, GainFactorsOfNonDirectionalAntennas) {
    struct Case {
        const char* factor;
        const char* field17;
        const char* header;
    } cases[] = {
        {"0", "0.00", "File_daV,2.2,2"},    // 0 or less counts as 1
        {"-2", "0.00", "File_daV,2.2,2"},
        {"2", "3.01", "File_daV,5.2,2"},    // 10 log10 2 = 3.0103, kept as 3.01
        {"2,5", "3.98", "File_daV,6.1,2"},  // decimal comma
    };
    for (const Case& c : cases) {
        Line l = Station();
        l.At(461, c.factor);
        const ImportedStation s = ImportRegisterLine(l.text, 1, "a");
        EXPECT_EQ(Fields(s.record)[17], c.field17) << c.factor;
        EXPECT_EQ(PatternLines(s.pattern.text)[0], c.header) << c.factor;
    }
}

TEST(RegisterImport, DirectionalSectorsGiveGainAndRelativeField) {
    Line even = Station("1");
    even.At(460, "D");
    for (std::size_t k = 0; k < 12; ++k) even.At(478 + 3 * k, " 10");
    const ImportedStation s = ImportRegisterLine(even.text, 1, "a");
    EXPECT_EQ(Fields(s.record)[17], "10.00");
    const std::vector<std::string> lines = PatternLines(s.pattern.text);
    EXPECT_EQ(lines[0], "File_daV,12.2,2");
    for (int k = 0; k < 72; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k) + 1], std::to_string(5 * k) + ",1.000");

    // One strong sector: the north one holds 1 for six azimuths, the rest 10 dB down.
    Line north = Station("2");
    north.At(460, "d");
    north.At(478, " 10");
    const ImportedStation n = ImportRegisterLine(north.text, 1, "a");
    EXPECT_EQ(Fields(n.record)[17], "6.99");  // 10 log10(10 x 1000 / 2000)
    const std::vector<std::string> nl = PatternLines(n.pattern.text);
    EXPECT_EQ(nl[0], "File_daV,9.1,2");
    EXPECT_EQ(nl[6], "25,1.000");
    EXPECT_EQ(nl[7], "30,0.100");
    EXPECT_EQ(nl[72], "355,0.100");
}

TEST(RegisterImport, ValidityOfTheFixedColumns) {
    struct Case {
        std::size_t column;
        const char* text;
        bool valid;
    } cases[] = {
        {235, "05", false}, {235, "20", false}, {235, "06", true}, {235, "19", true}, {235, "  ", false},
        {1, "fm", true},    {1, "AM", false},   {20, "cnf", true}, {20, "CNX", false},
    };
    for (const Case& c : cases) {
        Line l = Station();
        l.At(c.column, c.text);
        EXPECT_EQ(RegisterLineValid(l.text), c.valid) << c.column << " " << c.text;
    }
    EXPECT_FALSE(RegisterLineValid(""));
}

TEST(RegisterImport, ValidatesEveryLineBeforeFormingAny) {
    Line good = Station();
    Line bad = Station();
    bad.At(235, "20");
    EXPECT_THROW(ImportRegister(good.text + "\r\n" + bad.text + "\r\n", "a"), RegisterNotValid);
    try {
        ImportRegister(bad.text + "\r\n", "a");
    } catch (const RegisterNotValid& e) {
        EXPECT_STREQ(e.what(), "Selected file is not valid");
    }

    // A power that is no number, or none a transmitter has (0 among them, whatever the antenna).
    for (const char* power : {"", "abc", "1,0x", "0", "-1", "9999999"})
        EXPECT_THROW(ImportRegisterLine(Station(power).text, 1, "a"), RegisterNotValid) << power;
    Line zero = Station("0");
    zero.At(460, "D");
    EXPECT_THROW(ImportRegisterLine(zero.text, 1, "a"), RegisterNotValid);
}

// A number column holding letters or a cut number damages its line, which is left out and counted;
// blank gain factor and sector columns read as 1 and 0 dB; a register with no good line is refused.
TEST(RegisterImport, DamagedLinesAreLeftOutAndCounted) {
    struct Case {
        std::size_t column;
        const char* text;
        bool damaged;
    } const cases[] = {
        {254, "AB,CD  ", true}, {254, "       ", true}, {254, "  98,5x", true}, {261, "1,0e      ", true},
        {417, "3x  ", true},    {417, "    ", false},   {461, "abc", true},     {461, "   ", false},
        {237, "3A00", true},    {241, "38 100", true},  {254, " 102.50", false},
        // Values outside their quantity: minutes or seconds above 59, a latitude off the globe, a
        // frequency outside the FM band, a power of none, a height above any mast.
        {237, "69", true},      {239, "60", true},      {241, "911100", true}, {254, "  150  ", true},
        {254, "    0  ", true}, {261, "0         ", true}, {417, "2000", true},
    };
    for (const Case& c : cases) {
        Line bad = Station();
        bad.At(c.column, c.text);
        const std::string text = Station().text + "\r\n" + bad.text + "\r\n" + Station().text + "\r\n";
        const ImportedRegister r = ImportRegister(text, "a");
        EXPECT_EQ(r.written, c.damaged ? 2 : 3) << c.column << " " << c.text;
        EXPECT_EQ(r.damaged.count, c.damaged ? 1 : 0) << c.column << " " << c.text;
        if (c.damaged) {
            EXPECT_EQ(r.damaged.first, 2);
        }
        EXPECT_EQ(PatternLines(r.table)[1].substr(0, 2), c.damaged ? "3;" : "2;");  // register line numbers kept
    }
    Line directional = Station();
    directional.At(460, "D").At(478, "1x");
    EXPECT_THROW(ImportRegister(directional.text + "\r\n", "a"), RegisterNotValid);
    directional.At(478, "  ");  // a blank sector reads 0 dB
    EXPECT_EQ(ImportRegister(directional.text + "\r\n", "a").written, 1);
    // A directional line cut inside its sectors is damaged: its missing sectors are not 0 dB.
    for (const std::size_t length : {464u, 478u, 500u, 512u}) {
        const ImportedRegister cut = ImportRegister(Station().text + "\r\n" + directional.text.substr(0, length) + "\r\n", "a");
        EXPECT_EQ(cut.written, 1) << length;
        EXPECT_EQ(cut.damaged.first, 2) << length;
    }
    EXPECT_EQ(ImportRegister(directional.text.substr(0, 513) + "\r\n", "a").written, 1);
}

// Field 0 numbers a station by its place among the register's station lines: a blank line moves
// no number, a damaged line left out keeps its own so that the others do not move either.
TEST(RegisterImport, StationsAreNumberedByRecordNotByLine) {
    const auto coded = [](const std::string& code, const std::string& power = "1,0") {
        Line l = Station(power);
        l.At(20, code);
        return l.text;
    };
    const auto numbers = [](const ImportedRegister& r) {
        std::vector<std::string> out;
        for (const std::string& line : PatternLines(r.table))
            if (!line.empty()) out.push_back(Fields(line)[0] + " " + Fields(line)[1]);
        return out;
    };
    const std::string a = coded("CNF00001"), b = coded("CNF00002"), c = coded("CNF00003");
    const std::vector<std::string> plain = {"1 CNF00001", "2 CNF00002", "3 CNF00003"};
    EXPECT_EQ(numbers(ImportRegister(a + "\r\n" + b + "\r\n" + c + "\r\n", "x")), plain);
    EXPECT_EQ(numbers(ImportRegister("\r\n" + a + "\r\n\r\n   \r\n" + b + "\n\n" + c + "\r\n", "x")), plain)
        << "blank lines";
    const ImportedRegister damaged = ImportRegister(a + "\r\n\r\n" + coded("CNF00009", "x") + "\r\n" + b + "\r\n", "x");
    EXPECT_EQ(numbers(damaged), (std::vector<std::string>{"1 CNF00001", "3 CNF00002"}));
    EXPECT_EQ(damaged.damaged.first, 3) << "the message names the file line";
}

TEST(RegisterImport, ATextWithNoLineIsRefused) {
    // Bytes of no register and without a line end: no line to check, nothing to import.
    std::mt19937 random(55);
    std::string noise(2000, ' ');
    for (char& c : noise) c = static_cast<char>(random() % 256);
    std::replace(noise.begin(), noise.end(), '\n', ' ');
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"random bytes without a line break", noise},
    };
    for (const auto& c : cases) {
        try {
            ImportRegister(c.text, "a");
            ADD_FAILURE() << c.name << ": imported";
        } catch (const RegisterNotValid& e) {
            EXPECT_STREQ(e.what(), "Selected file is not valid") << c.name;
        }
        try {
            ImportRegister(c.text, "a", "/in/register.txt");
            ADD_FAILURE() << c.name << ": imported";
        } catch (const RegisterNotValid& e) {
            EXPECT_STREQ(e.what(), "Selected file is not valid\nregister.txt") << c.name;
        }
    }
}

// Line ends of any kind, a byte-order mark, and a last line without its line end read as the
// good register: every station is written, none is left out.
TEST(RegisterImport, EveryKindOfLineEndReadsAsTheGoodRegister) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 6; ++n) {
        Line l = Station();
        l.At(20, "CNF0000" + std::to_string(n));
        lines.push_back(l.text);
    }
    const auto joined = [&](const std::function<std::string(std::size_t)>& end) {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + end(i);
        return text;
    };
    const std::string good = joined([](std::size_t) { return "\r\n"; });
    const ImportedRegister reference = ImportRegister(good, "a", "r.txt");
    ASSERT_EQ(reference.written, 6);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"LF after lines 2, 4 and 6", joined([](std::size_t i) { return i % 2 == 1 ? "\n" : "\r\n"; })},
        {"CR only", joined([](std::size_t) { return "\r"; })},
        {"LF only", joined([](std::size_t) { return "\n"; })},
        {"a byte-order mark", "\xEF\xBB\xBF" + good},
        {"the last line without its line end", good.substr(0, good.size() - 2)},
        {"a blank line at the end", good + "   \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedRegister r = ImportRegister(c.text, "a", "r.txt");
        EXPECT_EQ(r.written, 6);
        EXPECT_FALSE(r.damaged.Any());
        EXPECT_EQ(r.table, reference.table);
        EXPECT_EQ(ImportedRegisterMessage(r, "r.txt", "/app"), ImportedRegisterMessage(reference, "r.txt", "/app"));
    }
    // A line written twice is two records.
    EXPECT_EQ(ImportRegister(good + lines[2] + "\r\n", "a", "r.txt").written, 7);
    // A line cut short, and a number column cut inside, leave only their line out.
    const ImportedRegister cut = ImportRegister(good + lines[0].substr(0, 300) + "\r\n" + lines[0].substr(0, 257), "a", "r.txt");
    EXPECT_EQ(cut.written, 6);
    EXPECT_EQ(cut.damaged.count, 2);
    EXPECT_EQ(cut.damaged.first, 7);
}

TEST(RegisterImport, WholeRegisterNumbersLinesAndLeavesOutALastLineCutShort) {
    Line a = Station();
    Line b = Station("2,5");
    b.At(20, "CNF 9/A*").At(83, "S\xC3\xA0NTA              ");  // characters a file name cannot hold; UTF-8 bytes
    const ImportedRegister r = ImportRegister(a.text + "\r\n" + b.text + "\r\nFM trailing text", "a");
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(r.damaged.count, 1);  // the last line, cut short
    EXPECT_EQ(r.damaged.first, 3);
    const std::vector<std::string> lines = PatternLines(r.table);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(Fields(lines[0])[0], "1");
    EXPECT_EQ(Fields(lines[1])[0], "2");
    EXPECT_EQ(Fields(lines[1])[1], "CNF 9/A*");
    EXPECT_EQ(Fields(lines[1])[2], "CNF 9/A*-SNTA");  // bytes of 128 and above removed
    EXPECT_EQ(Fields(lines[1])[11], "2500");
    EXPECT_EQ(Fields(lines[1])[16], "AGCOM_SR-CNF_9_A_");
    ASSERT_EQ(r.patterns.size(), 2u);
    EXPECT_EQ(r.patterns[1].name, "AGCOM_SR-CNF_9_A_");
    EXPECT_EQ(RegisterPatternName("A-b_9.\\/"), "AGCOM_SR-A-b_9___");

    // A repeated code has one pattern file, the later line's.
    Line omni = Station();
    Line dir = Station();
    dir.At(460, "D");
    const ImportedRegister twice = ImportRegister(omni.text + "\r\n" + dir.text + "\r\n", "a");
    ASSERT_EQ(twice.patterns.size(), 1u);
    EXPECT_EQ(twice.patterns[0].text, ImportRegisterLine(dir.text, 2, "a").pattern.text);
}

// The names in a folder, temporary files included.
std::set<std::string> FolderNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(RegisterImport, WritesThePatternsAndTheTableAllOrNone) {
    test::TempFolder app;
    const std::string antenne = app.File("antenne");  // made by the write
    const std::string table = app.File("AgcomImported.csv");
    ImportedRegister first;
    first.table = "1;CNF00123;\r\n";
    first.patterns = {{"AGCOM_SR-CNF00123", "pattern 123\r\n"}, {"AGCOM_SR-CNF00456", "pattern 456\r\n"}};
    WriteImportedRegister(first, antenne, table);
    EXPECT_EQ(ReadFileBytes(antenne + "/AGCOM_SR-CNF00123.pat"), std::optional<std::string>("pattern 123\r\n"));
    EXPECT_EQ(ReadFileBytes(antenne + "/AGCOM_SR-CNF00456.pat"), std::optional<std::string>("pattern 456\r\n"));
    EXPECT_EQ(ReadFileBytes(table), std::optional<std::string>(first.table));

    // The table cannot be written (its folder is missing): the patterns written before it are
    // taken back, the old files stay as they were and no temporary file is left.
    ImportedRegister second;
    second.table = "1;CNF00789;\r\n";
    second.patterns = {{"AGCOM_SR-CNF00123", "changed\r\n"}, {"AGCOM_SR-CNF00789", "pattern 789\r\n"}};
    EXPECT_THROW(WriteImportedRegister(second, antenne, app.File("missing/AgcomImported.csv")), FileError);
    EXPECT_EQ(FolderNames(antenne), (std::set<std::string>{"AGCOM_SR-CNF00123.pat", "AGCOM_SR-CNF00456.pat"}));
    EXPECT_EQ(ReadFileBytes(antenne + "/AGCOM_SR-CNF00123.pat"), std::optional<std::string>("pattern 123\r\n"));
    EXPECT_EQ(FolderNames(app.Path()), (std::set<std::string>{"AgcomImported.csv", "antenne"}));
}

// An import cut short is finished at the next start. A journal beside the table that names a file
// an import does not write (one reached through a link, another file of the program folder, a
// pattern outside the antenna folder) touches nothing and is reported.
TEST(RegisterImport, AnImportCutShortIsFinishedAndAJournalNamingOtherFilesTouchesNothing) {
    test::TempFolder app;
    test::TempFolder elsewhere;
    const std::string table = app.Write("AgcomImported.csv", "old table");
    const std::string pattern = app.Write("antenne/AGCOM_SR-CNF00123.pat", "old pattern");
    struct Killed {};
    EXPECT_THROW(ReplaceFilesTogether({{WriteTemporaryFile(pattern, "new pattern"), pattern},
                                       {WriteTemporaryFile(table, "new table"), table}},
                                      [](int step) {
                                          if (step == 3) throw Killed{};  // every old file kept aside
                                      }),
                 Killed);
    EXPECT_EQ(FinishInterruptedRegisterImport(app.Path()), "");
    EXPECT_EQ(ReadFileBytes(pattern), std::optional<std::string>("new pattern"));
    EXPECT_EQ(ReadFileBytes(table), std::optional<std::string>("new table"));
    EXPECT_EQ(FolderNames(app.Path()), (std::set<std::string>{"AgcomImported.csv", "antenne"}));

    const std::string victim = elsewhere.Write("victim.pat", "keep me");
    const std::string population = app.Write("popol.csv", "population");
    std::filesystem::create_directory_symlink(elsewhere.Path(), app.File("lnk"));
    const std::string tableLast = "0\r\nAgcomImported.csv.~tmp\r\nAgcomImported.csv\r\n-\r\n";
    for (const std::string named : {"lnk/victim.pat", "popol.csv", "AGCOM_SR-CNF00123.pat", "antenne/x/y.pat"}) {
        SCOPED_TRACE(named);
        app.Write("AgcomImported.csv.~rep", "NEBW file replacement 2\r\nback\r\n2\r\n0\r\n" + named + ".~tmp\r\n" +
                                               named + "\r\n-\r\n" + tableLast);
        EXPECT_NE(FinishInterruptedRegisterImport(app.Path()).find(named), std::string::npos);
        EXPECT_EQ(ReadFileBytes(victim), std::optional<std::string>("keep me"));
        EXPECT_EQ(ReadFileBytes(population), std::optional<std::string>("population"));
        EXPECT_EQ(ReadFileBytes(table), std::optional<std::string>("new table"));
        EXPECT_TRUE(std::filesystem::exists(table + ".~rep"));
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
