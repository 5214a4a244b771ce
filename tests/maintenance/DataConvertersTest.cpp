/*
 * Runs the data converters on small inputs written to a temporary folder and compares the files
 * they write, the messages they show and the texts left in their progress boxes. A folder
 * converter takes the folder, a callback from Boxes and a ScriptedInteraction, and returns false
 * when it refuses its input or is cancelled. Boxes and ScriptedInteraction keep what they
 * collected from one run to the next, so ui.shown is cleared where the messages of a single run
 * are wanted. The inputs mix good lines with damaged ones to show which are kept, left out or
 * counted.
 */
#include "maintenance/DataConverters.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/LineEnds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

// The CR LF lines of a file (the piece after the last CR LF last).
std::vector<std::string> FileLines(const std::string& path) {
    // A missing file reads as empty, so the test fails on its line count instead of on an empty
    // optional. The pieces are views into bytes and have to be copied before it goes out of scope.
    const std::string bytes = ReadFileBytes(path).value_or("");
    std::vector<std::string> out;
    for (std::string_view l : SplitCrLf(bytes)) out.emplace_back(l);
    return out;
}

// Keeps the last text sent to each numbered box, so a test sees only where a run's progress ended.
// The callback holds this object's address; the object must outlive it and must not be moved.
struct Boxes {
    std::map<int, std::string> text;
    AdminProgress Progress() {
        return [this](int box, const std::string& t) { text[box] = t; };
    }
};

// Joins the fields with the separator between them and none at the end. Where a converter adds a
// closing tab, the expected text has to add it itself.
std::string Fields(std::vector<std::string> f, char sep = '\t') {
    std::string s;
    for (std::size_t i = 0; i < f.size(); ++i) s += (i ? std::string(1, sep) : "") + f[i];
    return s;
}

// A base line of 24 fields: name in 8, residents in 20.
std::string BaseLine(const std::string& name, const std::string& residents) {
    // The indexes count from 0, so residents in field 20 need a line of at least 21 fields.
    std::vector<std::string> f(24, "0");
    f[8] = name;
    f[20] = residents;
    return Fields(f);
}

// The list gives a name in its first field and the residents in its fourth. Names are compared
// after trimming their ends only, and the residents replace field 20 of the base line.
TEST(IstatResidents, LastMatchWinsExactNamesResidentsVerbatim) {
    TempFolder app;
    Boxes boxes;
    ScriptedInteraction ui;
    const std::string title = Fields({"ID", "REG", "PROV", "C", "a", "b", "c", "d", "NOME"});
    app.Write("istat16.idd", title + "\r\n" + BaseLine(" Roma ", "1") + "\r\n" + BaseLine("San Vito", "2") + "\r\n" +
                                 BaseLine("MILANO", "3") + "\r\n" + "short\tline\r\n" +
                                 Fields({"1", "2", "3", "4", "5", "6", "7", "8", "Torino"}) + "\r\n" +
                                 BaseLine("Lost", "9"));  // no CR LF: still a line
    // "Roma" and "Roma " both match the base line's " Roma ", so 200 replaces 100. The line for
    // Lost has three fields and therefore no residents, which leaves its 9 in place.
    app.Write("istat20221231.TXT", Fields({"Roma", "x", "x", " 100 "}) + "\r\n" + Fields({"Roma ", "x", "x", "200"}) +
                                       "\r\n" + Fields({"San  Vito", "x", "x", "300"}) + "\r\n" +
                                       Fields({"Milano", "x", "x", "400"}) + "\r\n" + Fields({"Torino", "x", "x", "5"}) +
                                       "\r\n" + Fields({"Lost", "x", "x"}) + "\r\n");
    ASSERT_TRUE(ConvertIstatResidents(app.Path(), boxes.Progress(), ui));
    const auto lines = FileLines(app.File("istat22.idd"));
    ASSERT_EQ(lines.size(), 8u);
    // A line of four fields or more is written with a closing tab, the title included.
    EXPECT_EQ(lines[0], title + "\t");
    EXPECT_EQ(lines[1], BaseLine(" Roma ", "200") + "\t") << "last match wins";
    EXPECT_EQ(lines[2], BaseLine("San Vito", "2") + "\t") << "inner blanks never match";
    EXPECT_EQ(lines[3], BaseLine("MILANO", "3") + "\t") << "letter case never matches";
    EXPECT_EQ(lines[4], "short\tline") << "under four fields: unchanged";
    EXPECT_EQ(lines[5], Fields({"1", "2", "3", "4", "5", "6", "7", "8", "Torino"}) + "\t") << "under 21: no residents";
    EXPECT_EQ(lines[6], BaseLine("Lost", "9") + "\t") << "a last line without its line end";
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(boxes.text[1], "6");
    // Torino is not among the four: its name was found, although its line is too short to hold
    // residents.
    EXPECT_EQ(boxes.text[2], "4");  // title, San Vito, MILANO, Lost
    EXPECT_TRUE(ui.Messages().empty());
}

// Both inputs read alike whatever their line ends, a byte-order mark before UTF-8 text, or a last
// line without its line end; the output is the 8-bit text with CR LF lines.
TEST(IstatResidents, LineEndsAndMarkReadAlike) {
    const std::string title = Fields({"ID", "REG", "PROV", "C", "a", "b", "c", "d", "NOME"});
    // \xEC is the single Windows-1252 byte of an accented i. The base also holds a blank and a
    // short line, which have to come through every kind of line end without being joined or
    // dropped.
    const std::string base = title + "\r\n" + BaseLine("Forl\xEC", "1") + "\r\n\r\nshort\tline\r\n" + BaseLine("Roma", "2") + "\r\n";
    const std::string list = Fields({"Forl\xEC", "x", "x", "70"}) + "\r\n" + Fields({"Roma", "x", "x", "80"}) + "\r\n";
    const std::string expected = title + "\t\r\n" + BaseLine("Forl\xEC", "70") + "\t\r\n\r\nshort\tline\r\n" +
                                 BaseLine("Roma", "80") + "\t\r\n";
    // Cuts everything after the last character that is not a line end. For a text of line ends
    // alone npos + 1 wraps to 0, which gives an empty text.
    const auto unended = [](const std::string& t) { return t.substr(0, t.find_last_not_of("\r\n") + 1); };
    struct Case {
        const char* what;
        std::function<std::string(const std::string& crlfText)> write;
    };
    const Case cases[] = {
        {"CR LF", [](const std::string& t) { return t; }},
        {"LF", [](const std::string& t) { return test::WithLineEnds(t, "\n"); }},
        {"CR", [](const std::string& t) { return test::WithLineEnds(t, "\r"); }},
        {"last line unended", unended},
        {"LF, last line unended", [&](const std::string& t) { return unended(test::WithLineEnds(t, "\n")); }},
        {"UTF-8 behind a mark", [](const std::string& t) { return "\xEF\xBB\xBF" + Cp1252ToUtf8(t); }},
    };
    // Each case gets its own folder, so an output left by an earlier case can't pass for this
    // one's.
    for (const Case& c : cases) {
        TempFolder app;
        Boxes boxes;
        ScriptedInteraction ui;
        app.Write("istat16.idd", c.write(base));
        // The name is in other letter case than in the test above; the converter has to find both.
        app.Write("ISTAT20221231.txt", c.write(list));
        ASSERT_TRUE(ConvertIstatResidents(app.Path(), boxes.Progress(), ui)) << c.what;
        EXPECT_EQ(ReadFileBytes(app.File("istat22.idd")).value_or(""), expected) << c.what;
    }
}

// A list line gives a reference point and the number of the record where the municipality's run of
// points starts. The run goes on to the next END record or to the end of the file.
TEST(MunicipalBoundaries, ReferencePointAndRuns) {
    TempFolder app;
    Boxes boxes;
    ScriptedInteraction ui;
    // The three parts have fixed columns, so the arguments must be exactly 9, 9 and 7 characters
    // long; any other length would shift the columns behind them.
    auto listLine = [](const char* lon, const char* lat, const char* record) {
        std::string l(133, ' ');
        l.replace(107, 9, lon);
        l.replace(116, 9, lat);
        l.replace(126, 7, record);
        return l;
    };
    // One 40-byte record with no line end. Each number overwrites as many blanks as it has
    // characters, which keeps the record's length.
    auto point = [](const char* lon, const char* lat) {
        std::string r(40, ' ');
        r.replace(8, std::string(lon).size(), lon);
        r.replace(23, std::string(lat).size(), lat);
        return r;
    };
    std::string end(40, ' ');
    end.replace(0, 3, "END");
    // Records: 0 END, 1..3 three points, 4 END, 5 END, 6 one point to the end of the file.
    const std::string points = end + point("  7.50000", "45") + point("8", "45.5") + point("8.25", "46") + end + end +
                               point("9", "44");
    // Records are found by position and counted from 0, so record 1 starts at byte 40. One byte
    // too many or too few in a record would shift all those after it.
    app.Write("geo/gr-TOT.sin", points);
    app.Write("istat99.txt", listLine("012029051", "045001000", "      1") + "\r\n" +
                                 listLine("012000000", "045000000", "      0") + "\r\n" +  // no polygon
                                 listLine("013000000", "044000000", "      5") + "\r\n" +  // starts with END
                                 listLine("014000000", "043000000", "      6"));          // runs to the end
    ASSERT_TRUE(ConvertMunicipalBoundaries(app.Path(), boxes.Progress(), ui));
    const auto lines = FileLines(app.File("geo/itctybound.ctb"));
    ASSERT_EQ(lines.size(), 3u);
    // The reference point is packed as three digits each of degrees, minutes and seconds:
    // 012029051 is 12 + 29/60 + 51/3600 = 12.4975, and 045001000 is 45 + 1/60. The points of the
    // run follow as plain degrees.
    EXPECT_EQ(lines[0], "12.4975|45.0166666666667|7.5|45|8|45.5|8.25|46");
    EXPECT_EQ(lines[1], "14|43|9|44");
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Finito"});
    // The box keeps the text of the last run drawn, which is the single point of record 6.
    EXPECT_EQ(boxes.text[1], "Polyg of 1 point");
    EXPECT_EQ(boxes.text[2], "Comune n. 3");
}

// A list line whose parts hold letters, or whose run holds a point of no numbers, is left out and
// counted; CR or LF line ends and an unended last line read alike.
TEST(MunicipalBoundaries, DamagedLinesAndPointsAreLeftOutAndCounted) {
    TempFolder app;
    Boxes boxes;
    ScriptedInteraction ui;
    auto listLine = [](const char* lon, const char* record) {
        std::string l(140, ' ');
        l.replace(0, 4, "ROMA");
        l.replace(107, 9, lon);
        l.replace(116, 9, "045000000");
        l.replace(126, 7, record);
        l.replace(134, 5, "notes");  // columns after the record number are not read
        return l;
    };
    auto point = [](const char* lon) {
        std::string r(40, ' ');
        r.replace(8, std::string(lon).size(), lon);
        r.replace(23, 2, "45");
        return r;
    };
    std::string end(40, ' ');
    end.replace(0, 3, "END");
    // Records: 0 END, 1 a point, 2 END, 3 a point of letters, 4 END.
    app.Write("geo/gr-TOT.sin", end + point("8") + end + point("8.x") + end);
    // The second longitude has a letter O among its zeros, and the third line leads to the record
    // with "8.x". The lines end in LF, CR, CR LF and nothing, so the line numbers in the message
    // also show that each end counts once.
    app.Write("istat99.txt", listLine("012000000", "      1") + "\n" + listLine("01200O000", "      1") + "\r" +
                                 listLine("013000000", "      3") + "\r\n" + listLine("014000000", "      1"));
    ASSERT_TRUE(ConvertMunicipalBoundaries(app.Path(), boxes.Progress(), ui));
    EXPECT_EQ(FileLines(app.File("geo/itctybound.ctb")), (std::vector<std::string>{"12|45|8|45", "14|45|8|45", ""}));
    // The two kinds of damage are counted apart: a list line that can't be read, and a good list
    // line whose run holds a bad point. Both are named by their line in istat99.txt, counted from
    // 1.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                                 "Finito\n2 lines written\nistat99.txt: 1 damaged line left out (the first is line 2).\n"
                                 "gr-TOT.sin: 1 municipality left out, a point of no numbers in the run (the first is "
                                 "line 3 of istat99.txt)."});
}

TEST(MunicipalBoundaries, ARunBeyondThePointFileDrawsNothing) {
    TempFolder app;
    Boxes boxes;
    ScriptedInteraction ui;
    auto listLine = [](const char* record) {
        std::string l(133, ' ');
        l.replace(107, 9, "012000000");
        l.replace(116, 9, "045000000");
        l.replace(126, 7, record);
        return l;
    };
    std::string point(40, ' ');
    point.replace(8, 1, "8");
    point.replace(23, 2, "45");
    app.Write("geo/gr-TOT.sin", point + point);
    // The file holds records 0 and 1 only, so 2 is the first number past its end, and 1e300 fits
    // no integer type. Record 1 is still good: its run has no END and stops with the file.
    app.Write("istat99.txt", listLine("  1e300") + "\r\n" + listLine("9999999") + "\r\n" + listLine("      2") +
                                 "\r\n" + listLine("      1"));
    ASSERT_TRUE(ConvertMunicipalBoundaries(app.Path(), boxes.Progress(), ui));
    EXPECT_EQ(FileLines(app.File("geo/itctybound.ctb")), (std::vector<std::string>{"12|45|8|45", ""}));
}

// A line of a population file, with a column starting every 14 characters; the one at 28 stays
// blank. Each text replaces as many blanks as it has characters, so the columns after it keep
// their places.
std::string NepLine(const std::string& name, const std::string& region, const std::string& area) {
    std::string l(127, ' ');
    l.replace(0, 5, "98.50");
    l.replace(14, name.size(), name);
    l.replace(42, region.size(), region);
    l.replace(56, 2, "RM");
    l.replace(70, 6, " 2500 ");
    l.replace(84, area.size(), area);
    l.replace(98, 5, " 66.5");
    l.replace(112, 4, " 20");
    return l;
}

TEST(CoverageTables, ConvertsEveryPopulationFileOfTheFolder) {
    // The title is replaced by a fixed one whatever the input's says, and a blank line closes the
    // table even when it has no rows.
    EXPECT_EQ(CoverageTableText("Freq.         Comune\r\n"),
              "Freq. MHz;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strenght;Quality-S/I\r\n\r\n");
    const std::string t = CoverageTableText("Freq.\r\n" + NepLine("ROMA", "Lombardia", " 250") + "\r\n" +
                                            NepLine("X", "La", "") + "\r\n");
    const std::vector<std::string_view> lines = SplitCrLf(t);
    ASSERT_EQ(lines.size(), 5u);
    // The region is cut to three letters, blanks around the values go, and the area is divided by
    // 100: 250 becomes 2.5.
    EXPECT_EQ(lines[1], "98.50;ROMA;Lom;RM;2500;2.5;66.5;20");
    // A region shorter than three letters is kept as it is, and a blank area becomes 0.
    EXPECT_EQ(lines[2], "98.50;X;La;RM;2500;0;66.5;20");
    // Only the last extension is replaced; the dot inside the name stays.
    EXPECT_EQ(CoverageTableName("A.B.NEP"), "A.B.csv");

    TempFolder projects;
    projects.Write("run/A.B.NEP", "Freq.\r\n" + NepLine("ROMA", "Lazio", "100") + "\r\n");
    projects.Write("run/c.nep", "Freq.\r\n");
    Boxes boxes;
    ScriptedInteraction ui;
    // Picking one file chooses its folder: A.B.NEP is converted as well, although it was not
    // picked and its extension is in capitals.
    ui.files.push_back(projects.File("run/c.nep"));
    ASSERT_TRUE(ConvertNepFolder(projects.Path(), boxes.Progress(), ui));
    EXPECT_TRUE(FileExists(projects.File("run/A.B.csv")));
    EXPECT_TRUE(FileExists(projects.File("run/c.csv")));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Finish"});
    ui.shown.clear();
    // The scripted choice was used up by the first run, so this one finds no file chosen, which
    // counts as cancelling.
    EXPECT_FALSE(ConvertNepFolder(projects.Path(), boxes.Progress(), ui));  // cancelled: silent
    EXPECT_TRUE(ui.Messages().empty());
}

// A population file is 8-bit text: its columns count one byte a character, and the table keeps
// the file's bytes.
TEST(CoverageTables, EightBitNamesKeepTheirColumnsAndBytes) {
    // The literal is split after \xC0 because b is a hexadecimal digit and would be read as part
    // of the escape.
    const std::string t = CoverageTableText("Freq.\r\n" + NepLine("CANT\xD9", "\xC0" "bruzzo", " 250") + "\r\n");
    const std::vector<std::string_view> lines = SplitCrLf(t);
    ASSERT_EQ(lines.size(), 4u);
    // The region's three letters are three bytes, \xC0 among them. Reading the line as UTF-8 would
    // move the columns or change the bytes.
    EXPECT_EQ(lines[1], "98.50;CANT\xD9;\xC0" "br;RM;2500;2.5;66.5;20");
}

// The four damaged population files (empty, 2000 random bytes, a good file cut inside a line, a
// population of letters): the first two get no table, the others lose their damaged line; the end
// message names each.
TEST(NepToCsv, DamagedFilesGetNoTableOrLoseTheirDamagedLines) {
    const std::string good = "Freq.\r\n" + NepLine("ROMA", "Lazio", "100") + "\r\n" + NepLine("RIETI", "Lazio", "90") + "\r\n";
    std::string noise;
    // A fixed formula instead of a random generator, so every run tests the same 2000 bytes. 167
    // is odd, so each stretch of 256 holds every byte value once.
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    std::string letters = good;
    // The name starts at column 14, so going back 14 gives the line's start, and 70 more is the
    // residents column.
    letters.replace(letters.find("RIETI") - 14 + 70, 14, "abc           ");
    TempFolder projects;
    projects.Write("run/a.nep", "");
    projects.Write("run/b.nep", noise);
    // Takes off the last line's CR LF and 38 of its 127 characters. The 89 left end inside the
    // area column, with no field strength or quality behind it.
    projects.Write("run/c.nep", good.substr(0, good.size() - 40));
    projects.Write("run/d.nep", letters);
    // A table from an earlier run; the refused b.nep must not replace it.
    projects.Write("run/b.csv", "kept");
    Boxes boxes;
    ScriptedInteraction ui;
    ui.files.push_back(projects.File("run/a.nep"));
    ASSERT_TRUE(ConvertNepFolder(projects.Path(), boxes.Progress(), ui));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Finish\nFile not correct...\na.nep\nFile not correct...\nb.nep"
                                                      "\nc.nep: 1 damaged line left out (the first is line 3)."
                                                      "\nd.nep: 1 damaged line left out (the first is line 3)."});
    EXPECT_FALSE(FileExists(projects.File("run/a.csv")));
    EXPECT_EQ(ReadFileBytes(projects.File("run/b.csv")), "kept");
    for (const char* table : {"run/c.csv", "run/d.csv"}) {
        const std::string text = ReadFileBytes(projects.File(table)).value();
        const std::vector<std::string_view> lines = SplitCrLf(text);
        ASSERT_EQ(lines.size(), 4u) << table;  // title, ROMA, the empty line, the end
        EXPECT_EQ(lines[1].substr(0, 11), "98.50;ROMA;");
    }
}

// Each table lists the field strength one transmitter gives in each town. The summary repeats
// every list line and adds the strongest field and the transmitter's name, taken from the table's
// file name without "ro_" and ".csv".
TEST(DeOverlap, StrongestFieldPerMunicipality) {
    TempFolder app;
    Boxes boxes;
    ScriptedInteraction ui;
    app.Write("istat15.txt", Fields({"Laz", "x", "ROMA", "RM", "1"}) + "\r\n" + Fields({"Laz", "x", "TIVOLI", "RM", "2"}) +
                                 "\r\n" + Fields({"Laz", "x", "ANZIO", "RM", "3"}) + "\r\n" +
                                 Fields({"Laz", "x", "ROMA", "RM", "4"}) + "\r\n");
    auto table = [](const std::vector<std::pair<std::string, std::string>>& rows) {
        std::string t = "Freq. MHz;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strenght;Quality-S/I\r\n";
        for (const auto& [town, field] : rows) t += Fields({"98.5", town, "Laz", "RM", "1", "1", field, "20"}, ';') + "\r\n";
        return t;
    };
    app.Write("projects/ostrana/ro_ROMA.csv", table({{"ROMA", "9"}, {"TIVOLI", "60"}}));
    // The blanks around ROMA are trimmed before the towns are compared. NOWHERE is not in the
    // list, so it reaches only a progress box and not the summary.
    app.Write("projects/ostrana/ro_TIVOLI.csv", table({{" ROMA ", "10"}, {"TIVOLI", "60"}, {"NOWHERE", "1"}}));
    // The name does not start with "ro_", so the table is not read: ANZIO stays at 0 in spite of
    // its 99 here.
    app.Write("projects/ostrana/other.csv", table({{"ANZIO", "99"}}));
    ASSERT_TRUE(DeOverlapCoverage(app.Path(), "ostrana", boxes.Progress(), ui));
    const auto lines = FileLines(app.File("projects/totaleostrana_OTV.csv"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Laz;x;ROMA;RM;1;10;TIVOLI") << "10 beats 9";
    EXPECT_EQ(lines[1], "Laz;x;TIVOLI;RM;2;60;ROMA") << "a tie keeps the first table";
    EXPECT_EQ(lines[2], "Laz;x;ANZIO;RM;3;0;0") << "unreached";
    EXPECT_EQ(lines[3], "Laz;x;ROMA;RM;4;10;TIVOLI") << "a line listed twice is updated twice";
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(boxes.text[2], "NOWHERE");
    EXPECT_EQ(boxes.text[3], "ro_TIVOLI.csv");

    // An empty name and ".." lead to folders that do exist, projects itself and the one above it,
    // so checking that the folder exists would not be enough to refuse them.
    for (const char* bad : {"", "..", "a/b", "missing"}) {
        ui.shown.clear();
        EXPECT_FALSE(DeOverlapCoverage(app.Path(), bad, boxes.Progress(), ui)) << bad;
        EXPECT_EQ(ui.Messages().size(), 1u) << bad;
    }
}

// A damaged list or table line is left out and counted, never ranked as another value; any line
// ends and an unended last line read alike; a refused input writes nothing.
TEST(DeOverlap, DamagedLinesAreLeftOutAndCounted) {
    TempFolder app;
    Boxes boxes;
    ScriptedInteraction ui;
    const std::string title = "Freq. MHz;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strenght;Quality-S/I\r\n";
    // The list's last line has no line end and still counts, unlike the last line of a table,
    // which is taken as cut.
    app.Write("istat15.txt", Fields({"Laz", "x", "ROMA", "RM", "1"}) + "\n" + "Laz\tshort\n" +
                                 Fields({"Laz", "x", "TIVOLI", "RM", "2"}));
    // The field strength of TIVOLI is written with a letter O. Read as 6 or 60 it would put a
    // false value in the running, so the whole line is dropped.
    app.Write("projects/ostrana/ro_A.csv", title + "98.5;ROMA;Laz;RM;1;1;9;20\r" + "98.5;TIVOLI;Laz;RM;1;1;6O;20\r");
    // "50,5" must not be read as 50, which would beat the 40 on the next line. ROMA's 8 loses to
    // the 9 in ro_A.
    app.Write("projects/ostrana/ro_B.csv", "\xEF\xBB\xBF" + title + "98.5;ROMA;Laz;RM;1;1;8;20\r\n" +
                                               "98.5;TIVOLI;Laz;RM;1;1;50,5;20\n98.5;TIVOLI;Laz;RM;1;1;40;20\n");
    ASSERT_TRUE(DeOverlapCoverage(app.Path(), "ostrana", boxes.Progress(), ui));
    EXPECT_EQ(FileLines(app.File("projects/totaleostrana_OTV.csv")),
              (std::vector<std::string>{"Laz;x;ROMA;RM;1;9;A", "Laz;x;TIVOLI;RM;2;40;B", "", ""}));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"2 lines written\n"
                                                      "istat15.txt: 1 damaged line left out (the first is line 2).\n"
                                                      "ro_A.csv: 1 damaged line left out (the first is line 3).\n"
                                                      "ro_B.csv: 1 damaged line left out (the first is line 3)."});

    // A table that is none, or of which no line reads, refuses the run: the summary written
    // before stays, never overwritten by one that no table reached.
    const std::string before = *ReadFileBytes(app.File("projects/totaleostrana_OTV.csv"));
    // In the last case each row has one quantity out of range: a frequency of 0, residents below
    // 0, an area below 0 and a field strength of 1e30.
    const struct {
        const char* what;
        std::string table;
    } refused[] = {
        {"empty", ""},
        {"no line reads", title + "98.5;ROMA;Laz;RM;1;1;9x;20\r\n98.5;TIVOLI;Laz;RM;1;1;;20\r\n"},
        {"its only line cut", title + "98.5;ROMA;Laz;RM;1;1;9"},
        {"another file's title", "Comune;Popolazione\r\n98.5;ROMA;Laz;RM;1;1;9;20\r\n"},
        {"numbers outside their quantities", title + "0;ROMA;Laz;RM;1;1;9;20\r\n98.5;TIVOLI;Laz;RM;-1;1;9;20\r\n" +
                                                 "98.5;ROMA;Laz;RM;1;-2;9;20\r\n98.5;ROMA;Laz;RM;1;1;1e30;20\r\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // ro_A and ro_B are still good, so these rounds show that a single bad table stops the
        // whole run instead of being passed over.
        app.Write("projects/ostrana/ro_C.csv", c.table);
        ui.shown.clear();
        EXPECT_FALSE(DeOverlapCoverage(app.Path(), "ostrana", boxes.Progress(), ui));
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0], "File not correct...\nro_C.csv");
        EXPECT_EQ(*ReadFileBytes(app.File("projects/totaleostrana_OTV.csv")), before);
    }

    // The program writes every line of a table whole: a last line without its end was cut (its
    // field strength 40 perhaps 40.5 or 401), and is left out and counted.
    app.Write("projects/ostrana/ro_C.csv", title + "98.5;TIVOLI;Laz;RM;1;1;30;20\r\n98.5;TIVOLI;Laz;RM;1;1;41");
    ui.shown.clear();
    ASSERT_TRUE(DeOverlapCoverage(app.Path(), "ostrana", boxes.Progress(), ui));
    // The cut 41 would have beaten ro_B's 40, and the complete 30 does not, so the summary is the
    // same as before.
    EXPECT_EQ(FileLines(app.File("projects/totaleostrana_OTV.csv")),
              (std::vector<std::string>{"Laz;x;ROMA;RM;1;9;A", "Laz;x;TIVOLI;RM;2;40;B", "", ""}));
    ASSERT_EQ(ui.Messages().size(), 1u);
    // Only a part is searched for, because the message also repeats the counts for the list and
    // the other two tables.
    EXPECT_NE(ui.Messages()[0].find("ro_C.csv: 1 damaged line left out (the first is line 3)."), std::string::npos)
        << ui.Messages()[0];
}

// The plants-table line of the first station of a list holding only that line.
std::string PlantLineOf(const std::string& stationLine, const std::string& folder) {
    // The reader takes the first line as the title, so one is put in front. A station line it
    // refuses leaves no record, and that is what "left out" reports.
    const TableRead read = ReadTableBytes("title\r\n" + stationLine + "\r\n", CustomerStationLayout(), "velmora.txt");
    if (read.records.size() != 1) return "left out";
    return VelmoraPlantLine(read.records[0], folder);
}

TEST(Velmora, PlantsTable) {
    TempFolder app;
    const std::string folder = app.File("antenne/velmora");
    // The power goes from kilowatts to watts, 2.5 to 2500, and the coordinates gain a decimal. The
    // fifth field of the station line, here x, is not carried over.
    EXPECT_EQ(PlantLineOf("NORD;COLLE;45000;150000;x;98.5;2.5;DIP;1;120;0;30", folder),
              "1;NORD;COLLE;45000.0;150000.0;0;200;VELMORA;98.5;FM;0;2500;0;1;0;" + folder + ";DIP;0;1;120;0;30");
    // The fifth field may be blank, and whatever follows the twelfth is ignored.
    EXPECT_EQ(PlantLineOf("A;B;1;2;;98;3;P;0;0;0;10;more;fields", folder),
              "1;A;B;1.0;2.0;0;200;VELMORA;98;FM;0;3000;0;1;0;" + folder + ";P;0;0;0;0;10");
    // Watts are rounded half to the even neighbour: 2.5 W down, 3.5 W up.
    const auto watts = [&folder](const char* kw) {
        // Field 11 of the plants line, counted from 0, holds the watts.
        return SplitText(PlantLineOf(std::string("A;B;1;2;x;100;") + kw + ";P;0;0;0;10", folder), ';').at(11);
    };
    EXPECT_EQ(watts("0.0025"), "2");
    EXPECT_EQ(watts("0.0035"), "4");
    // 1.5 W goes up to 2, so 1.5 and 2.5 give the same value.
    EXPECT_EQ(watts("0.0015"), "2");
}

TEST(Velmora, StationLinesThatAreNoNumbersAreLeftOutNotWrittenAsOthers) {
    TempFolder app;
    const std::string folder = app.File("antenne/velmora");
    // Each line has one thing wrong, so a case that gets through points to the check that failed.
    // The coordinates are in seconds of arc: 180 degrees are 648000 and 90 degrees are 324000, so
    // 648001 and -324001 are one second too far.
    struct Case {
        const char* what;
        const char* line;
    } const cases[] = {
        {"a decimal comma in the frequency", "A;B;1;2;x;98,5;2.5;P;0;0;0;10"},
        {"a word for the power", "A;B;1;2;x;98.5;abc;P;0;0;0;10"},
        {"letters in the longitude", "A;B;4x5000;2;x;98.5;2.5;P;0;0;0;10"},
        {"a longitude of a fraction of a second", "A;B;1.5;2;x;98.5;2.5;P;0;0;0;10"},
        {"a blank tilt", "A;B;1;2;x;98.5;2.5;P;0;0;;10"},
        {"eleven fields", "A;B;1;2;x;98.5;2.5;P;0;0;0"},
        {"no station name", " ;B;1;2;x;98.5;2.5;P;0;0;0;10"},
        // Numbers outside their quantities: the plants table would list them without a word, and
        // the run would study them.
        {"a longitude beyond 180 degrees", "A;B;648001;2;x;98.5;2.5;P;0;0;0;10"},
        {"a latitude beyond the pole", "A;B;1;-324001;x;98.5;2.5;P;0;0;0;10"},
        {"a frequency of 0", "A;B;1;2;x;0;2.5;P;0;0;0;10"},
        {"a frequency outside the FM band", "A;B;1;2;x;150;2.5;P;0;0;0;10"},
        {"a power of 0", "A;B;1;2;x;98.5;0;P;0;0;0;10"},
        {"a power below 0", "A;B;1;2;x;98.5;-1;P;0;0;0;10"},
        {"a power beyond any transmitter", "A;B;1;2;x;98.5;1e30;P;0;0;0;10"},
        {"a polarisation code of 3", "A;B;1;2;x;98.5;2.5;P;3;0;0;10"},
        {"a rotation of more than a turn", "A;B;1;2;x;98.5;2.5;P;0;400;0;10"},
        {"a rotation of a fraction of a degree", "A;B;1;2;x;98.5;2.5;P;0;1.5;0;10"},
        {"a tilt beyond the editor's", "A;B;1;2;x;98.5;2.5;P;0;0;45;10"},
        {"a height below the ground", "A;B;1;2;x;98.5;2.5;P;0;0;0;-35"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlantLineOf(c.line, folder), "left out") << c.what;
}

// A station is numbered by its place among the list's station lines: the title and blank lines
// count for nothing, a damaged line keeps its number so that the others keep theirs.
TEST(Velmora, StationsAreNumberedByRecordNotByLine) {
    TempFolder app;
    Boxes boxes;
    ScriptedInteraction ui;
    const std::string nord = "NORD;COLLE;45000;150000;x;98.5;2.5;DIP;1;120;0;30";
    const std::string sud = "SUD;MARE;1;2;x;100;1;OMNI;0;0;0;20";
    const std::string est = "EST;MONTE;3;4;x;101;1;OMNI;0;0;0;20";
    // The numbers expected are the start of each plants line, its number and station name.
    const struct {
        const char* what;
        std::string list;
        std::vector<std::string> numbers;
    } cases[] = {
        {"plain", "title\r\n" + nord + "\r\n" + sud + "\r\n" + est + "\r\n", {"1;NORD", "2;SUD", "3;EST"}},
        {"blank lines", "title\r\n\r\n" + nord + "\r\n  \r\n\r\n" + sud + "\n\n" + est + "\r\n", {"1;NORD", "2;SUD", "3;EST"}},
        {"a damaged line", "title\r\n" + nord + "\r\n\r\nSUD;MARE;1;2;x;0;1;OMNI;0;0;0;20\r\n" + est + "\r\n",
         {"1;NORD", "3;EST"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is rewritten for each case in the same folder, so the import also has to
        // replace the table of the case before.
        app.Write("velmora/velmora.txt", c.list);
        ASSERT_TRUE(ImportVelmora(app.Path(), boxes.Progress(), ui));
        std::vector<std::string> numbers;
        const std::string table = *ReadFileBytes(app.File("velmora/velmora.csv"));
        // Cuts each line at its second semicolon, "1;NORD;COLLE..." to "1;NORD". The empty piece
        // after the last CR LF is skipped.
        for (const std::string_view line : SplitCrLf(table))
            if (!line.empty()) numbers.emplace_back(line.substr(0, line.find(';', line.find(';') + 1)));
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(Velmora, ImportCountsLinesWrittenAndLeftOutAndARefusedListChangesNothing) {
    TempFolder app;
    Boxes boxes;
    ScriptedInteraction ui;
    app.Write("velmora/velmora.txt", "title\r\nNORD;COLLE;45000;150000;x;98.5;2.5;DIP;1;120;0;30\r\nshort;line\r\n"
                                     "SUD;MARE;1;2;x;100;1;OMNI;0;0;0;20\r\n");
    // An older stations file, which a successful import removes and a refused one leaves alone.
    app.Write("velmora.sta", "old");
    ASSERT_TRUE(ImportVelmora(app.Path(), boxes.Progress(), ui));
    const std::string once = *ReadFileBytes(app.File("velmora/velmora.csv"));
    ASSERT_TRUE(ImportVelmora(app.Path(), boxes.Progress(), ui));
    EXPECT_EQ(*ReadFileBytes(app.File("velmora/velmora.csv")), once) << "two runs equal one";
    const auto lines = SplitCrLf(once);
    // Two stations and the empty piece after the last CR LF: the plants table has no title line.
    ASSERT_EQ(lines.size(), 3u);
    // SUD is the third station line, and the damaged one before it keeps number 2.
    EXPECT_EQ(lines[1].substr(0, 6), "3;SUD;");
    EXPECT_FALSE(FileExists(app.File("velmora.sta")));
    EXPECT_EQ(boxes.text[1], "velmora.txt: 1 damaged line left out (the first is line 3).");
    const std::string told = "FINITO...!!\n2 lines written\nvelmora.txt: 1 damaged line left out (the first is line 3).";
    // The messages were not cleared between the two runs, so the same text stands there twice.
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{told, told}));

    // Every damaged line is counted, the first named; CR or LF line ends, a byte-order mark and an
    // unended last line read alike.
    ui.shown.clear();
    app.Write("velmora/velmora.txt", "\xEF\xBB\xBFtitle\na;b\rNORD;COLLE;45000;150000;x;98.5;2.5;DIP;1;120;0;30\r\n\r\n"
                                     "c;d;e;f;g;h;i;j;k;l;m;n");
    ASSERT_TRUE(ImportVelmora(app.Path(), boxes.Progress(), ui));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"FINITO...!!\n1 line written\n"
                                                      "velmora.txt: 2 damaged lines left out (the first is line 2)."});
    const std::string one = *ReadFileBytes(app.File("velmora/velmora.csv"));
    EXPECT_EQ(SplitCrLf(one).size(), 2u);
    EXPECT_EQ(one.substr(0, 7), "2;NORD;");
    ui.shown.clear();
    app.Write("velmora/velmora.txt", "title\r\nNORD;COLLE;45000;150000;x;98.5;2.5;DIP;1;120;0;30");
    ASSERT_TRUE(ImportVelmora(app.Path(), boxes.Progress(), ui));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"FINITO...!!\n1 line written"});
    // A run without damage empties the box, so the warning of the run before does not stay on
    // show.
    EXPECT_EQ(boxes.text[1], "");

    // A list with no station to import is refused: the old table and stations file stay.
    const std::string before = *ReadFileBytes(app.File("velmora/velmora.csv"));
    // No station comes out of any of the three: a title alone, an empty file, and a list whose
    // only line is damaged.
    for (const char* list : {"title only\r\n", "", "title\r\nshort;line\r\n"}) {
        ui.shown.clear();
        app.Write("velmora/velmora.txt", list);
        // Written again each round, so that its survival is checked for every list on its own.
        app.Write("velmora.sta", "old");
        EXPECT_FALSE(ImportVelmora(app.Path(), boxes.Progress(), ui)) << list;
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"File not correct...\nvelmora.txt"}) << list;
        EXPECT_EQ(*ReadFileBytes(app.File("velmora/velmora.csv")), before) << list;
        EXPECT_TRUE(FileExists(app.File("velmora.sta"))) << list;
    }
}

TEST(KmlBoundaries, TilesInSwiss) {
    TempFolder app;
    Boxes boxes;
    ScriptedInteraction ui;
    // The text outside the blocks is ignored and the heights are dropped. The second block has
    // three points and so gives two segments, both filed in W001N43 because -0.3 and -0.2 lie west
    // of 0.
    app.Write("swiss/FranceLimCom.csv", "x<coordinates>6.5,45.5,0 6.6,45.6</coordinates>y\r\n"
                                        "<coordinates>-0.3,43.2 -0.2,43.3 -0.1,43.2</coordinates>");
    ASSERT_TRUE(ConvertKmlBoundaryFile(app.Path(), boxes.Progress(), ui));
    EXPECT_EQ(*ReadFileBytes(app.File("swiss/E006N45.ad4")), "6.5000000\t45.5000000\t6.6000000\t45.6000000\r\n");
    EXPECT_EQ(FileLines(app.File("swiss/W001N43.ad4")).size(), 3u);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"FINITO"});
    // The box counts down the blocks still to do and ends at 0.
    EXPECT_EQ(boxes.text[1], "0");
    ui.shown.clear();
    TempFolder empty;
    EXPECT_FALSE(ConvertKmlBoundaryFile(empty.Path(), boxes.Progress(), ui));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].find("francelimcom.csv"), std::string::npos);

    // Malformed points are left out, counted, and the count is shown at the end; no tile at 0, 0.
    TempFolder bad;
    // Three pieces are counted: "abc,def", the lone comma and "1e999,38.5", whose longitude is too
    // large for a double. 15.7 and 38.7 have no comma and are passed over without being counted.
    // The two good points at the ends are joined.
    bad.Write("swiss/FranceLimCom.csv", "<coordinates>15.1,38.1 abc,def 15.7 , 38.7 1e999,38.5 15.2,38.2</coordinates>");
    ui.shown.clear();
    ASSERT_TRUE(ConvertKmlBoundaryFile(bad.Path(), boxes.Progress(), ui));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"FINITO\n3 points left out (no longitude,latitude pair of "
                                                      "numbers, or off the globe)"});
    // Letters read as 0 would have given a point at 0, 0 and this tile.
    EXPECT_FALSE(FileExists(bad.File("swiss/E000N00.ad4")));
    EXPECT_EQ(*ReadFileBytes(bad.File("swiss/E015N38.ad4")), "15.1000000\t38.1000000\t15.2000000\t38.2000000\r\n");

    // A file cut inside its last boundary line (its last latitude 38.2 read as 3) writes nothing of
    // that line, and says so: no segment at latitude 3.
    TempFolder cut;
    cut.Write("swiss/francelimcom.csv", "<coordinates>6.5,45.5 6.6,45.6</coordinates>\r\n<coordinates>15.1,38.1 15.2,3");
    ui.shown.clear();
    ASSERT_TRUE(ConvertKmlBoundaryFile(cut.Path(), boxes.Progress(), ui));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"FINITO\nfrancelimcom.csv: 1 boundary line left out (cut: no "
                                                      "</coordinates> after it)"});
    // The first point of the cut block was whole, but the line is left out as one, so its tile is
    // not written either.
    EXPECT_FALSE(FileExists(cut.File("swiss/E015N38.ad4")));
    EXPECT_FALSE(FileExists(cut.File("swiss/E015N03.ad4")));
    EXPECT_TRUE(FileExists(cut.File("swiss/E006N45.ad4")));

    // A file of no boundary line (empty, random bytes, letters only) is refused naming it.
    std::string noise;
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    // The last text does have a complete block, but no point in it can be read, so it is refused
    // like the other two.
    for (const std::string& text : {std::string(), noise, std::string("<coordinates>abc,def</coordinates>")}) {
        TempFolder none;
        none.Write("swiss/francelimcom.csv", text);
        ui.shown.clear();
        EXPECT_FALSE(ConvertKmlBoundaryFile(none.Path(), boxes.Progress(), ui));
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"File not correct...\nfrancelimcom.csv"});
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
