/*
 * Checks the reading of old project files (.NEB) and of the population files (.NEP) that go with
 * them, by writing small files into a temporary folder and comparing the summary read back.
 * ProjectBytes and NepLine build well-formed contents, the table rows then vary one record or
 * line, and OldError turns a thrown OldFileError into its number so that good and failing rows
 * share one check. The project tests go from the three-character mark to a layout and from there
 * to record numbers. The population tests go from the project's name to a path, then to the lines,
 * the sum and the messages about lines left out.
 */
#include "maintenance/OldProjectFiles.h"

#include "core/TextFile.h"
#include "support/LineEnds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

// A project file of `count` 20-byte records, record 0 starting with the mark, the given records
// holding the given texts (padded with blanks); records past the count are left out.
std::string ProjectBytes(const std::string& mark, const std::map<int, std::string>& records, int count = 213) {
    // Blanks everywhere first, so a record that a test does not name reads as an empty text. The
    // default of 213 records makes 213 * 20 = 4260 bytes, just enough for generation 8, whose last
    // record is 212.
    std::string bytes(static_cast<std::size_t>(count) * kOldRecordSize, ' ');
    bytes.replace(0, mark.size(), mark);
    // Record k begins at byte k * 20, record 9 at byte 180. As many bytes are replaced as the text
    // holds, so the size stays; a text longer than 20 characters would run into the next record.
    for (const auto& [k, text] : records)
        if (k < count) bytes.replace(static_cast<std::size_t>(k) * kOldRecordSize, text.size(), text);
    return bytes;
}

// Returns the number of the OldFileError that f throws, or 0 when f returns normally, so a table
// can hold 0 for "no error". An exception of another type passes through and fails the test.
int OldError(const std::function<void()>& f) {
    try {
        f();
    } catch (const OldFileError& e) {
        return e.Number();
    }
    return 0;
}

// Puts known texts at the record numbers a generation should use and reads them back through the
// summary. A field looked up in a neighbouring record would find blanks there, so a layout that is
// off by one shows at once.
TEST(OldProjectFile, GenerationsPlaceTheFieldsOfTheirLayout) {
    struct Case {
        const char* mark;
        int generation;
        int flagRecord;
        int lastRecord;
        // Record numbers of transmitter 0's fields in the file, not byte offsets.
        int frequency0, broadcaster0, site0;
        int frequency1;  // -1: a second transmitter is not checked
    };
    // frequency1 - frequency0 is the number of records one transmitter takes: 22 - 9 = 13 in
    // generation 0, 29 - 15 = 14 in generation 3, 36 - 16 = 20 in generation 8. "XYZ" shows that a
    // mark of no known form is read as generation 0.
    const Case cases[] = {
        {"**t", 0, 4, 5, 9, 12, 13, 22},
        {"**N", 0, 4, 5, 9, 12, 13, -1},
        {"XYZ", 0, 4, 5, 9, 12, 13, -1},
        {"** ", 1, 5, 6, 13, 16, 17, 26},
        {"***", 2, 5, 6, 15, 18, 19, -1},
        {"**n", 3, 5, 6, 15, 18, 19, 29},
        {"**o", 4, 5, 6, 15, 18, 19, 31},
        {"**q", 6, 5, 6, 16, 19, 20, 33},
        {"**s", 8, 5, 6, 16, 19, 20, 36},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        // The last transmitter index is 1, so the blocks of transmitters 0 and 1 are read even in
        // the rows that do not check the second one.
        std::map<int, std::string> r{{c.flagRecord, "3"},     {c.lastRecord, "1"},          {c.frequency0, "  98.50"},
                                     {c.broadcaster0, " RAI "}, {c.site0, "Monte Cammarata"}};
        if (c.frequency1 >= 0) r[c.frequency1] = "101.1";
        const std::string path = dir.Write("P.NEB", ProjectBytes(c.mark, r));
        const OldProjectSummary s = ReadOldProjectFile(path);
        EXPECT_EQ(s.generation, c.generation) << c.mark;
        EXPECT_EQ(s.populationFlag, 3) << c.mark;
        EXPECT_EQ(s.lastTransmitter, 1) << c.mark;
        EXPECT_EQ(s.frequency[0], 98.5) << c.mark;
        // Text fields come back as the whole 20-character record, with the leading blank and the
        // padding kept; a caller that wants the bare text has to trim it.
        EXPECT_EQ(s.broadcaster[0], " RAI                ") << c.mark;
        EXPECT_EQ(s.site[0], "Monte Cammarata     ") << c.mark;
        if (c.frequency1 >= 0) {
            EXPECT_EQ(s.frequency[1], 101.1) << c.mark;
        }
        // Transmitter 2 lies past the index 1 in the file, so its slot keeps the value 0.
        EXPECT_EQ(s.frequency[2], 0) << c.mark;
    }
}

// The index names the last transmitter and counts from 0, so "10" means 11 blocks and "-1" means
// none. Generation 8 has room for 0 to 9 and fails with a subscript error at 10, where generations
// 0 and 7 still accept it.
TEST(OldProjectFile, TransmitterIndexLimits) {
    struct Case {
        const char* what;
        const char* mark;
        const char* last;
        int error;
        // How many transmitters, counted from 0, should have their texts in the summary.
        int blocksRead;
    };
    const Case cases[] = {
        {"generation 0 accepts 10", "   ", "10", 0, 11},
        {"generation 7 accepts 10", "**r", "10", 0, 11},
        {"generation 8 fails at 10", "**s", "10", kOldErrSubscript, 0},
        {"generation 8 accepts 9", "**s", "9", 0, 10},
        {"11 fails in any generation", "   ", "11", kOldErrSubscript, 0},
        {"a blank index reads transmitter 0", "** ", "", 0, 1},
        {"-1 reads none", "** ", "-1", 0, 0},
        {"2.5 reads three", "** ", "2.5", 0, 3},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const bool g0 = std::string(c.mark) == "   ";
        // Start and size of the blocks come from the layout itself, so this test checks the limits
        // and leaves the record numbers to the test above.
        const int h = OldProjectLayoutOf(c.mark).lastHeaderRecord, s = OldProjectLayoutOf(c.mark).blockSize;
        // Generation 0 keeps the index in record 5, the later ones in record 6.
        std::map<int, std::string> r{{g0 ? 5 : 6, c.last}};
        // Every block gets its own text in its broadcaster record, also those past the index, so a
        // block read by mistake would show its "TX" text.
        for (int i = 0; i <= 10; ++i) r[h + i * s + 7] = "TX" + std::to_string(i);
        const int last = OldProjectLayoutOf(c.mark).lastRecord;
        const std::string path = dir.Write("P.NEB", ProjectBytes(c.mark, r, last + 1));  // the generation's records
        OldProjectSummary summary;
        EXPECT_EQ(OldError([&] { summary = ReadOldProjectFile(path); }), c.error) << c.what;
        // After an error the summary was never assigned, so there is nothing to compare.
        if (c.error) continue;
        for (int i = 0; i < kOldTransmitters; ++i) {
            const bool read = i < c.blocksRead;
            const auto n = static_cast<std::size_t>(i);
            // Blocks past the records that its generation reads read blank.
            const int record = h + i * s + 7;
            // In generation 0 the header ends at record 5 and a block has 13 records: transmitter
            // 9 has its broadcaster in 5 + 117 + 7 = 129, within the last record 135, and gives
            // "TX9". Transmitter 10 would have it in 142, so it is accepted but reads blank.
            std::string expected;
            if (read) expected = record <= last ? "TX" + std::to_string(i) : "";
            EXPECT_EQ(std::string(TrimBlanks(summary.broadcaster[n], " ")), expected) << c.what << " " << i;
        }
    }
}

// Blanks around a number and an empty record are fine, the latter reading as 0. Other text that is
// not wholly a number refuses the file, and so does a frequency out of range.
TEST(OldProjectFile, NumberRecords) {
    const std::pair<const char*, double> flags[] = {{"  98.50", 98.5}, {"3.0", 3}, {" 3", 3}, {"2", 2}, {"", 0}};
    for (const auto& [text, value] : flags) {
        TempFolder dir;
        // Index 0 in record 5 makes the reader take transmitter 0's block, whose frequency is
        // record 9.
        const std::string path = dir.Write("P.NEB", ProjectBytes("   ", {{4, text}, {5, "0"}, {9, "98.5"}}));
        EXPECT_EQ(ReadOldProjectFile(path).populationFlag, value) << text;
    }
    // A frequency any station has, or blank where the block holds none.
    const std::pair<const char*, double> frequencies[] = {{"  98.50", 98.5}, {"30", 30}, {"4000", 4000}, {"", 0}};
    for (const auto& [text, value] : frequencies) {
        TempFolder dir;
        const std::string path = dir.Write("P.NEB", ProjectBytes("   ", {{4, "3"}, {5, "0"}, {9, text}}));
        EXPECT_EQ(ReadOldProjectFile(path).frequency[0], value) << text;
    }
    // Letters or a cut number in a number record, a frequency no station has: no project.
    for (const char* text : {"98,5", "1 234", "abc", "3x", "1e", "-98.5", "1e30", "2", "4001"}) {
        TempFolder dir;
        // The flag and the index are good here, so the refusal can come from the frequency record
        // alone. 30 and 4000 are accepted above, while 2 and 4001 are refused.
        const std::string path = dir.Write("P.NEB", ProjectBytes("   ", {{4, "0"}, {5, "0"}, {9, text}}));
        EXPECT_THROW(ReadOldProjectFile(path), OldProjectNotCorrect) << text;
    }
    // An empty file, one cut inside a record, or one cut at a record boundary before its
    // generation's last record (whose missing records would read as blanks): no project.
    TempFolder dir;
    EXPECT_THROW(ReadOldProjectFile(dir.Write("E.NEB", "")), OldProjectNotCorrect);
    // 136 records, 0 to 135, are the least that generation 0 takes.
    const std::string whole = ProjectBytes("   ", {{4, "0"}, {5, "0"}, {9, "98.5"}}, 136);
    EXPECT_NO_THROW(ReadOldProjectFile(dir.Write("W.NEB", whole)));
    // The index is 0, so 135 records hold the one block that is asked for, yet the file is
    // refused: 135 * 20 = 2700 bytes end on a record boundary, and the layout's last record is
    // what tells the cut. The 7 extra bytes cover a cut inside a record.
    for (const std::size_t records : {1u, 5u, 13u, 135u}) {
        EXPECT_THROW(ReadOldProjectFile(dir.Write("C.NEB", whole.substr(0, records * kOldRecordSize))), OldProjectNotCorrect)
            << records << " records";
        EXPECT_THROW(ReadOldProjectFile(dir.Write("C.NEB", whole.substr(0, records * kOldRecordSize + 7))),
                     OldProjectNotCorrect)
            << records << " records and 7 bytes";
    }
    // The needed length depends on the generation: 213 records here against 136 in generation 0.
    const std::string s8 = ProjectBytes("**s", {{5, "0"}, {6, "0"}, {16, "98.5"}}, 213);
    EXPECT_NO_THROW(ReadOldProjectFile(dir.Write("S.NEB", s8)));
    EXPECT_THROW(ReadOldProjectFile(dir.Write("S.NEB", s8.substr(0, 212 * kOldRecordSize))), OldProjectNotCorrect);
    EXPECT_EQ(OldError([] { ReadOldProjectFile("/nonexistent/P.NEB"); }), kOldErrFileNotFound);
}

// The ending is found in either letter case and becomes ".NEP", while the rest of the name keeps
// its spelling. In a doubled ending both go, and a name without ".NEB" is an invalid argument
// rather than a guess.
TEST(OldPopulationFile, PathFromTheProjectName) {
    EXPECT_EQ(PopulationFilePath("/p", "ROMA1.NEB"), "/p/ROMA1.NEP");
    EXPECT_EQ(PopulationFilePath("/p", "A.NEB.NEB"), "/p/A.NEP");
    EXPECT_EQ(PopulationFilePath("/p", "a.neb"), "/p/a.NEP");
    EXPECT_EQ(OldError([] { PopulationFilePath("/p", "ROMA1.PRJ"); }), kOldErrInvalidArgument);
}

// A municipality line in the file's columns: frequency 1..14, name 15..42, region, province,
// population 71..84 (printed with a sign blank in 71), area.
std::string NepLine(const std::string& name, const std::string& population) {
    // The file's columns count from 1 and the offsets here from 0, so column 15 is offset 14 and
    // column 71 is offset 70. The name goes in before the region and the population before the
    // area: a text too long for its field is cut by the next one instead of shifting it.
    std::string line(112, ' ');
    line.replace(0, 5, "98.50");
    line.replace(14, name.size(), name);
    line.replace(42, 7, "Lazio");
    line.replace(56, 4, "Roma");
    line.replace(70, population.size(), population);
    line.replace(84, 6, " 12345");  // printed numbers carry a sign blank
    return line;
}

// The first line is a title and never counts as a municipality. Residents are summed, and the main
// municipality is the first with the largest number above 0. A file that yields neither a title
// nor a usable line fails as read past its end.
TEST(OldPopulationFile, SummaryOfTheLines) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        double served;
        const char* main;
        int error;
        const char* damaged;  // the message of the lines left out
    };
    const std::string title = "Freq.         Comune";
    const Case cases[] = {
        {"title only", {title}, 0, "", 0, ""},
        {"largest wins", {title, NepLine("ROMA", " 2500"), NepLine("TIVOLI", " 50000"), NepLine("ANZIO", " 300")},
         52800, "TIVOLI", 0, ""},
        {"a tie keeps the first", {title, NepLine("A", " 10"), NepLine("B", " 10")}, 20, "A", 0, ""},
        {"10 beats 9 as numbers", {title, NepLine("NINE", " 9"), NepLine("TEN", " 10")}, 19, "TEN", 0, ""},
        {"all zero: no main", {title, NepLine("A", " 0"), NepLine("B", " 0")}, 0, "", 0, ""},
        {"blank residents read 0", {title, NepLine("A", ""), NepLine("B", " 7")}, 7, "B", 0, ""},
        {"a blank line is passed over", {title, "", NepLine("A", " 10")}, 10, "A", 0, ""},
        {"a short line is left out", {title, "98.5 CORTO", NepLine("A", " 10")}, 10, "A", 0,
         "roma1.nep: 1 damaged line left out (the first is line 2)."},
        {"a last line of a frequency alone is left out", {title, NepLine("A", " 10"), "98.5"}, 10, "A", 0,
         "roma1.nep: 1 damaged line left out (the first is line 3)."},
        {"no item at all", {}, 0, "", kOldErrPastEnd, ""},
        {"blank lines only", {"", "   "}, 0, "", kOldErrPastEnd, ""},
        {"a byte-order mark alone", {"\xEF\xBB\xBF"}, 0, "", kOldErrPastEnd, ""},
        {"a byte-order mark and blank lines", {"\xEF\xBB\xBF", "   "}, 0, "", kOldErrPastEnd, ""},
        {"no usable line", {title, "98.5 CORTO"}, 0, "", kOldErrPastEnd, ""},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        std::string bytes;
        for (const auto& l : c.lines) bytes += l + "\r\n";
        dir.Write("roma1.nep", bytes);  // found whatever the letter case
        PopulationSummary s;
        EXPECT_EQ(OldError([&] { s = ReadOldPopulationFile(PopulationFilePath(dir.Path(), "ROMA1.NEB")); }), c.error)
            << c.what;
        if (c.error) continue;
        EXPECT_EQ(s.servedPopulation, c.served) << c.what;
        EXPECT_EQ(s.mainMunicipality, c.main) << c.what;
        EXPECT_EQ(s.damagedMessage, c.damaged) << c.what;
    }
    EXPECT_EQ(OldError([] { ReadOldPopulationFile("/nonexistent/X.NEP"); }), kOldErrFileNotFound);
}

// Residents that are no number no longer add their leading digits: "2x3000" once gave 2, "abc" 0.
TEST(OldPopulationFile, ResidentsThatAreNoNumberAreLeftOutAndNamed) {
    struct Case {
        const char* what;
        std::vector<std::string> residents;
        double served;
        const char* main;
        const char* damaged;
    };
    const Case cases[] = {
        {"letters inside a number, a word, a good line", {" 2x3000", " abc", " 10000"}, 10000, "T3",
         "x.nep: 2 damaged lines left out (the first is line 2)."},
        {"a decimal comma", {" 12,5", " 300"}, 300, "T2", "x.nep: 1 damaged line left out (the first is line 2)."},
        {"a blank inside", {" 400", " 1 234"}, 400, "T1", "x.nep: 1 damaged line left out (the first is line 3)."},
        {"good numbers", {" 1e3", " 250.5"}, 1250.5, "T1", ""},
        {"residents below none", {" 400", " -4"}, 400, "T1", "x.nep: 1 damaged line left out (the first is line 3)."},
        {"more residents than the world", {" 400", " 9e12"}, 400, "T1",
         "x.nep: 1 damaged line left out (the first is line 3)."},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        std::string bytes = "Freq.\r\n";
        for (std::size_t i = 0; i < c.residents.size(); ++i)
            bytes += NepLine("T" + std::to_string(i + 1), c.residents[i]) + "\r\n";
        const std::string path = dir.Write("x.nep", bytes);
        const PopulationSummary s = ReadOldPopulationFile(path);
        EXPECT_EQ(s.servedPopulation, c.served) << c.what;
        EXPECT_EQ(s.mainMunicipality, c.main) << c.what;
        EXPECT_EQ(s.damagedMessage, c.damaged) << c.what;
    }
}

// A municipality is served once, however often its line is written: a later line of the same
// name, region and province is left out of the sum and told; one name in two provinces is two
// municipalities.
TEST(OldPopulationFile, AMunicipalityWrittenTwiceCountsOnce) {
    const auto inProvince = [](const std::string& name, const std::string& population, const std::string& province) {
        std::string line = NepLine(name, population);
        // Fills all 14 columns of the province, so nothing of NepLine's "Roma" is left behind. The
        // province must have at most 14 characters, since a longer one would make the unsigned
        // difference wrap round.
        line.replace(56, 14, province + std::string(14 - province.size(), ' '));
        return line;
    };
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        double served;
        const char* main;
        const char* repeated;
    };
    // The sums show which line counted: 2500 + 900 = 3400 with the second ROMA left out, and 1600
    // + 550 = 2150 for two provinces. " ROMA " equals "ROMA" once trimmed, and its 90000 does not
    // count although it is the larger number.
    const Case cases[] = {
        {"a line written twice", {NepLine("ROMA", " 2500"), NepLine("TIVOLI", " 900"), NepLine("ROMA", " 2500")}, 3400,
         "ROMA", "x.nep: 1 line repeats a municipality written before, counted once (the first is line 4)."},
        {"written twice with other numbers: the first counts",
         {NepLine("ROMA", " 2500"), NepLine(" ROMA ", " 90000"), NepLine("ROMA", " 7")}, 2500, "ROMA",
         "x.nep: 2 lines repeat a municipality written before, counted once (the first is line 3)."},
        {"one name in two provinces", {inProvince("SAMONE", " 1600", "Torino"), inProvince("SAMONE", " 550", "Trento")},
         2150, "SAMONE", ""},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        std::string bytes = "Freq.\r\n";
        for (const std::string& line : c.lines) bytes += line + "\r\n";
        const PopulationSummary s = ReadOldPopulationFile(dir.Write("x.nep", bytes));
        EXPECT_EQ(s.servedPopulation, c.served) << c.what;
        EXPECT_EQ(s.mainMunicipality, c.main) << c.what;
        EXPECT_EQ(s.repeatedMessage, c.repeated) << c.what;
        EXPECT_EQ(s.damagedMessage, "") << c.what;
    }
}

TEST(OldPopulationFile, LineEndsMarksAndAccentsReadAlike) {
    const std::string good = "Freq.\r\n" + NepLine("ROMA", " 2500") + "\r\n" + NepLine("CANT\xD9", " 9000") + "\r\n";
    // The same two lines with CR LF, LF or CR, behind a UTF-8 byte-order mark, and without the
    // last line end must all sum to 2500 + 9000 = 11500.
    for (const std::string& bytes : {good, test::WithLineEnds(good, "\n"), test::WithLineEnds(good, "\r"),
                                     "\xEF\xBB\xBF" + good, good.substr(0, good.size() - 2)}) {
        TempFolder dir;
        const PopulationSummary s = ReadOldPopulationFile(dir.Write("x.nep", bytes));
        EXPECT_EQ(s.servedPopulation, 11500);
        EXPECT_EQ(s.mainMunicipality, "CANTÙ");  // Windows-1252 read into UTF-8, its columns kept
        EXPECT_EQ(s.damagedMessage, "");
    }
}

// Something of the right name exists, so this is an access error and not "file not found". The
// message gives the file's name without its folder.
TEST(OldPopulationFile, AFolderOfItsNameCannotBeRead) {
    TempFolder dir;
    std::filesystem::create_directories(dir.File("ROMA1.NEP"));
    try {
        ReadOldPopulationFile(PopulationFilePath(dir.Path(), "ROMA1.NEB"));
        ADD_FAILURE() << "read";
    } catch (const OldFileError& e) {
        EXPECT_EQ(e.Number(), kOldErrPathAccess);
        EXPECT_STREQ(e.what(), "Path/File access error\nROMA1.NEP");
    }
}

TEST(OldPopulationFile, ColumnsOfTheMunicipalityLine) {
    const std::string line = NepLine("ROMA", " 1234");
    // A field comes back at its full width of 14 characters, padding included.
    EXPECT_EQ(NepField(line, kNepPopulation), " 1234         ");
    EXPECT_EQ(NepField(line, kNepArea), " 12345        ");
    EXPECT_EQ(NepField(line, kNepName).substr(0, 4), "ROMA");
    // A line that ends before the field gives an empty text; a plain substr past the end would
    // throw.
    EXPECT_EQ(NepField("short", kNepName), "");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
