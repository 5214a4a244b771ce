#include "stations/SiteFile.h"
#include "stations/StationsFile.h"

#include "core/FileFields.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using Names = std::vector<std::string>;

// Windows-1252 bytes as the site manager writes them; 0xB0 is the degree sign, 0xD2 an O-grave.
const std::string kSites =
    "ROMA M.MARIO\tE 12\xB0" "26'44.0''\tN 41\xB0" "55'06.0''\t139.0\t0\r\n"
    "  CAMPO D\xD2ORO \tE 13\xB0" "00'00.0''\tN 42\xB0" "00'00.0''\t1200.0\t255\r\n"
    "FOUR FIELDS\tE 10\xB0" "00'00.0''\tN 40\xB0" "00'00.0''\t10.0\r\n"
    "\r\n"
    "Roma M.Mario\tE 9\xB0" "00'00.0''\tN 45\xB0" "00'00.0''\t1.0\t0\r\n"  // a second record of one name
    "TWO\tE 8\xB0" "00'00.0''\r\n"
    "ONE FIELD\r\n"
    "LAST NOT ENDED\tE 7\xB0" "00'00.0''\tN 44\xB0" "00'00.0''\t5.0\t0";

// A whole record in Windows-1252 bytes, without its line end.
std::string SiteLine(const std::string& name, int lonDegrees = 12, int latDegrees = 41) {
    return name + "\tE " + std::to_string(lonDegrees) + "\xB0" "00'00.0''\tN " + std::to_string(latDegrees) +
           "\xB0" "00'00.0''\t100.0\t0";
}

TEST(SiteFile, StartupListTakesTheTrimmedNamesOfWholeRecords) {
    test::TempFolder dir;
    const std::string path = dir.Write("site.sit", kSites);
    // The O-grave arrives as UTF-8; the unended last line is a line; short lines are no records;
    // a second record of a name is not listed (the pick would find the first).
    EXPECT_EQ(ReadStartupSiteNames(path), (Names{"ROMA M.MARIO", "CAMPO D\xC3\x92ORO", "LAST NOT ENDED"}));

    struct Case {
        std::string bytes;
        Names names;
        const char* why;
    };
    const std::string a = SiteLine("A"), b = SiteLine("B");
    const Case cases[] = {
        {"", {}, "empty file"},
        {a, {"A"}, "a single unended line"},
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t1e30", {}, "an unended last line checked as every other"},
        {a + "\r\n", {"A"}, "the same line ended"},
        {a + "\tf\r\n" + b + "\r\n", {"B"}, "more than five fields"},
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t1.0\r\n" + b + "\r\n", {"B"}, "four fields"},
        {a + "\n" + b + "\r\n", {"A", "B"}, "a lone LF ends the line"},
        {a + "\r" + b + "\r", {"A", "B"}, "CR line ends"},
        {a + "\n" + b + "\r\n" + SiteLine("C") + "\r", {"A", "B", "C"}, "mixed line ends"},
        {"\xEF\xBB\xBF" + a + "\r\n" + b + "\r\n", {"A", "B"}, "a byte-order mark is not part of the first name"},
        {"\t\t\t\t\r\n" + b + "\r\n", {"B"}, "an empty record"},
        {"A\tE 1\xB0" "00'00.0''\tN abc\t1.0\t0\r\n" + b + "\r\n", {"B"}, "a latitude that is no coordinate"},
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t1x\t0\r\n" + b + "\r\n", {"B"}, "an elevation that is no number"},
        // Each number inside its quantity: an elevation below -500 m or above 9000 m, a colour
        // that is no whole RGB number.
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t-600\t0\r\n" + b + "\r\n", {"B"}, "an elevation of -600 m"},
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t99999999\t0\r\n" + b + "\r\n", {"B"}, "an elevation of 99999999 m"},
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t1e30\t0\r\n" + b + "\r\n", {"B"}, "an elevation of 1e30 m"},
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t9000.0\t16777215\r\n" + b + "\r\n", {"A", "B"}, "the ends of both ranges"},
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t1.0\t16777216\r\n" + b + "\r\n", {"B"}, "a colour beyond white"},
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t1.0\t-1\r\n" + b + "\r\n", {"B"}, "a colour of -1"},
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t1.0\t2.5\r\n" + b + "\r\n", {"B"}, "a colour of 2.5"},
        {"A\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t\t\r\n" + b + "\r\n", {"A", "B"}, "a blank elevation and colour"},
        {a + "\r\n" + SiteLine(" a ") + "\r\n" + b + "\r\n", {"A", "B"}, "one name on two lines"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadStartupSiteNames(dir.Write("case.sit", c.bytes)), c.names) << c.why;
    }
    EXPECT_THROW(ReadStartupSiteNames(dir.File("missing.sit")), FileError);
}

// A damaged line is left out of every list and named once; a file without a record is refused.
TEST(SiteFile, DamagedLinesAreLeftOutAndNamed) {
    test::TempFolder dir;
    std::string message;
    const std::string path = dir.Write("site.sit", kSites);
    EXPECT_EQ(SiteListNames(path, SiteListRule::TwoFields, &message).size(), 3u);
    // Two records of one name: the list holds the first, which the pick finds.
    EXPECT_EQ(message, DamagedLinesMessage(path, DamagedLines{3, 3}) +
                           "\nsite.sit: the site name \"ROMA M.MARIO\" is on lines 1 and 5; the list holds line 1.");
    // A record broken by a lone line end is no record any more, nor are its pieces.
    const std::string broken = dir.Write("broken.sit", "ETNA\tE 14\xB0" "59'30.\n''\tN 37\xB0" "45'06.0''\t3293.0\t0\r\n" + SiteLine("B") + "\r\n");
    EXPECT_FALSE(FindSite(broken, "etna"));
    EXPECT_EQ(SiteListNames(broken, SiteListRule::Startup, &message), Names{"B"});
    EXPECT_EQ(message, DamagedLinesMessage(broken, DamagedLines{2, 1}));
    const std::string none = dir.Write("none.sit", "ONE FIELD\r\nTWO\tFIELDS\r\n");
    EXPECT_TRUE(SiteListNames(none, SiteListRule::EveryLine, &message).empty());
    EXPECT_EQ(message, FileNotCorrectMessage(none));
    EXPECT_EQ(SiteListNames(dir.Write("good.sit", SiteLine("A") + "\r\n"), SiteListRule::EveryLine, &message), Names{"A"});
    EXPECT_EQ(message, "");
}

TEST(SiteFile, FindSiteTrimsIgnoresCaseAndTakesTheFirstRecord) {
    test::TempFolder dir;
    const std::string path = dir.Write("site.sit", kSites);

    const auto roma = FindSite(path, "  roma m.mario ");
    ASSERT_TRUE(roma);
    EXPECT_EQ(roma->Name, "ROMA M.MARIO");
    EXPECT_EQ(roma->Longitude, "E 12\xC2\xB0" "26'44.0''");
    EXPECT_EQ(roma->Latitude, "N 41\xC2\xB0" "55'06.0''");
    EXPECT_EQ(roma->Elevation, "139.0");
    EXPECT_EQ(roma->Colour, "0");

    // Found by its trimmed name in capitals; the record keeps the name as stored.
    const auto campo = FindSite(path, "campo d\xC3\xB2oro");
    ASSERT_TRUE(campo);
    EXPECT_EQ(campo->Name, "  CAMPO D\xC3\x92ORO ");
    EXPECT_EQ(campo->Elevation, "1200.0");
    EXPECT_EQ(campo->Colour, "255");

    // A short line is no record: the pick never fills boxes with a part of a site.
    EXPECT_FALSE(FindSite(path, "two"));
    EXPECT_FALSE(FindSite(path, "four fields"));

    // The pick reads every line, the unended last one too.
    const auto last = FindSite(path, "LAST NOT ENDED");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Colour, "0");

    EXPECT_FALSE(FindSite(path, "ONE FIELD"));
    EXPECT_FALSE(FindSite(path, "ROMA"));
    EXPECT_FALSE(FindSite(path, ""));
    EXPECT_THROW(FindSite(dir.File("missing.sit"), "ROMA M.MARIO"), FileError);
}

TEST(SiteFile, NamesInCapitalsCoverTheWindows1252Letters) {
    struct Case {
        const char* name;
        const char* upper;
    };
    const Case cases[] = {
        {"Radio Uno 1", "RADIO UNO 1"},
        {"citt\xC3\xA0 \xC3\xA8", "CITT\xC3\x80 \xC3\x88"},        // a-grave, e-grave
        {"\xC3\xBF\xC5\xA1\xC5\x93\xC5\xBE", "\xC5\xB8\xC5\xA0\xC5\x92\xC5\xBD"},  // y-diaeresis, s-caron, oe, z-caron
        {"\xC3\xB7\xC3\x9F\xC2\xB5", "\xC3\xB7\xC3\x9F\xC2\xB5"},  // division sign, sharp s, micro: unchanged
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},                          // the euro sign
    };
    for (const Case& c : cases) EXPECT_EQ(UpperCaseName(c.name), c.upper) << c.name;
}

// ---- Site lists and AddSite ----

const std::string kEditedSites =
    "CESAR\xD2\tE 14\xB0" "00'00.0''\tN 37\xB0" "50'00.0''\t1150.0\t0\r\n"
    "\r\n"
    "monte cavo \tE 12\xB0" "42'00.0''\tN 41\xB0" "45'00.0''\t949.0\t255\r\n"
    "ZAGAROLO\tE 12\xB0" "50'00.0''\tN 41\xB0" "50'00.0''\t300.0\t0\r\n";

std::string Bytes(const std::string& path) { return ReadFileBytes(path).value_or("<unreadable>"); }

TEST(SiteFile, ListRulesTakeTheirLinesSorted) {
    test::TempFolder dir;
    const std::string path = dir.Write("site.sit", kSites);
    struct Case {
        SiteListRule rule;
        Names names;
    };
    const Case cases[] = {
        {SiteListRule::Startup, {"CAMPO D\xC3\x92ORO", "LAST NOT ENDED", "ROMA M.MARIO"}},
        {SiteListRule::EveryLine, {"CAMPO D\xC3\x92ORO", "LAST NOT ENDED", "ROMA M.MARIO"}},
        {SiteListRule::TwoFields, {"CAMPO D\xC3\x92ORO", "LAST NOT ENDED", "ROMA M.MARIO"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SiteListNames(path, c.rule), c.names) << static_cast<int>(c.rule);
    EXPECT_TRUE(SiteListNames(dir.File("missing.sit"), SiteListRule::EveryLine).empty());
    // The lists fold letters, so signs between "Z" and "a" come before the letters.
    EXPECT_EQ(SiteListNames(dir.Write("signs.sit", SiteLine("B") + "\r\n" + SiteLine("_A") + "\r\n" + SiteLine("a") + "\r\n"),
                            SiteListRule::TwoFields),
              (Names{"_A", "A", "B"}));
}

TEST(SiteFile, AddSiteReplacesInPlaceAfterYes) {
    test::TempFolder dir;
    const std::string path = dir.Write("site.sit", kEditedSites);
    ScriptedInteraction ui;
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(AddSite(path, "MONTE CAVO", "E 12\xC2\xB0" "43'00.0''", "N 41\xC2\xB0" "46'00.0''", "950.0 ", ui));
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(ui.shown[0].text, "Site Name already exist in dBase. Overwrite ?");
    EXPECT_EQ(ui.shown[0].title, "Warning");
    // In its own line, the empty line gone, the colour "0", every record ended; the degree sign
    // and the O-grave of the other records are the same bytes.
    EXPECT_EQ(Bytes(path),
              "CESAR\xD2\tE 14\xB0" "00'00.0''\tN 37\xB0" "50'00.0''\t1150.0\t0\r\n"
              "MONTE CAVO\tE 12\xB0" "43'00.0''\tN 41\xB0" "46'00.0''\t950.0\t0\r\n"
              "ZAGAROLO\tE 12\xB0" "50'00.0''\tN 41\xB0" "50'00.0''\t300.0\t0\r\n");
}

TEST(SiteFile, AddSiteRefusedLeavesTheBytes) {
    test::TempFolder dir;
    const std::string path = dir.Write("site.sit", kEditedSites);
    ScriptedInteraction ui;
    ui.answers = {Answer::No};
    EXPECT_FALSE(AddSite(path, "MONTE CAVO", "E 1", "N 1", "1.0", ui));
    EXPECT_EQ(Bytes(path), kEditedSites);
}

TEST(SiteFile, AddSiteAppendsOrCreates) {
    test::TempFolder dir;
    ScriptedInteraction ui;
    const std::string created = dir.File("new.sit");
    EXPECT_TRUE(AddSite(created, "ALPHA", "E 1\xC2\xB0" "00'00.0''", "N 2\xC2\xB0" "00'00.0''", "3.0 ", ui));
    EXPECT_EQ(Bytes(created), "ALPHA\tE 1\xB0" "00'00.0''\tN 2\xB0" "00'00.0''\t3.0\t0\r\n");
    EXPECT_EQ(SiteListNames(created, SiteListRule::EveryLine), (Names{"ALPHA"}));

    // A new name goes to the end; a last line without its end keeps its own line; a TAB typed
    // into a field is a blank, so the record keeps five fields.
    const std::string unended = dir.Write("unended.sit", "B\tE 1\tN 1\t1.0\t0");
    EXPECT_TRUE(AddSite(unended, "A\tB", "E 2", "N 2", "2.0", ui));
    EXPECT_EQ(Bytes(unended), "B\tE 1\tN 1\t1.0\t0\r\nA B\tE 2\tN 2\t2.0\t0\r\n");
    EXPECT_TRUE(ui.shown.empty());
}

TEST(SiteFile, AFileThatCannotBeWrittenIsReportedWithItsPath) {
    test::TempFolder dir;
    ScriptedInteraction ui;
    const std::string path = dir.File("no-folder/site.sit");
    try {
        AddSite(path, "A", "E 1", "N 1", "1.0", ui);
        FAIL() << "written into a missing folder";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(StationsFile, NamesOfTheServiceInCapitals) {
    test::TempFolder dir;
    const std::string rest = ";SITE;55662;137370;1061;100;RAI;223.936;12A;0;500;1.5;Falso;0;;DIPOLE;12.1;0;65;0;35";
    const std::string fm = ";SITE;55662;137370;1061;100;RAI;98.5;FM;0;500;1.5;Vero;0;;DIPOLE;12.1;0;65;0;35";
    const std::string path = dir.Write(
        "stations.txt",
        "DAB VHF;Radio Uno" + rest + "\r\n"
        "dab vhf;Radio Due" + rest + "\r\n"  // no service of the six
        "\r\n"
        " DAB VHF ; Citt\xE0 " + rest + "\r\n"
        "RADIO;Radio Tre" + fm + "\r\n"
        "RADIO;Radio Quattro" + rest + "\r\n"  // an FM station on a DAB frequency
        "DAB VHF\r\n"
        "DAB VHF;Last" + rest);

    EXPECT_EQ(StationNamesOfService(path, "DAB VHF"), (Names{"RADIO UNO", "CITT\xC3\x80", "LAST"}));
    EXPECT_EQ(StationNamesOfService(path, "RADIO"), (Names{"RADIO TRE"}));
    EXPECT_TRUE(StationNamesOfService(path, "dab vhf").empty());
    EXPECT_TRUE(StationNamesOfService(path, "TV").empty());
    EXPECT_TRUE(StationNamesOfService(dir.File("missing.txt"), "DAB VHF").empty());
}

TEST(StationsFile, AFileThatCannotBeReadIsAnError) {
    test::TempFolder dir;
    const std::string path = dir.Write("stations.txt", "RADIO;A\r\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    if (ReadFileBytes(path)) GTEST_SKIP() << "running with rights that read any file";
    EXPECT_THROW(StationNamesOfService(path, "RADIO"), FileError);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
