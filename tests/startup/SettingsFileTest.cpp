/*
 * Checks how neb.ini, the line-by-line settings file, is written, read, restored from neb_base.ini
 * and refused when damaged. SettingsFolder gives a test a temporary program folder, station slots,
 * settings and a scripted screen; the test sets values or writes raw lines, runs SaveINI, LoadINI
 * or ReadIniLine9, and compares bytes, fields, slot 0 and recorded messages. SettingsLines adds
 * one good 45-line file that tests change line by line, and the other suite names are aliases of
 * these two fixtures. A line's position is its meaning, so GoodLines, the expected bytes and the
 * line numbers in the tests must stay in step. The last test works on the base copy and site file
 * of the source tree.
 */
#include "startup/SettingsFile.h"
#include "stations/SiteFile.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/NumberText.h"
#include "core/Quantities.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSettings.h"
#include "stations/StationSlots.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

const std::string kDeg = "\xC2\xB0";  // degree sign, UTF-8 in memory, one byte 0xB0 on disk

// Lines as the file holds them: Windows-1252, CR LF after each (after the last only when ended).
std::string FileText(const std::vector<std::string>& lines, bool ended = true) {
    std::string t;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        t += Utf8ToCp1252(lines[i]);
        // With ended false, the last line alone goes without CR LF, which is how a file cut inside
        // its last line looks to the loader.
        if (ended || i + 1 < lines.size()) t += "\r\n";
    }
    return t;
}

// A missing file gives a text no settings file holds, so a comparison fails with a readable value,
// and a missing file stays distinct from an empty one.
std::string Bytes(const std::string& path) { return ReadFileBytes(path).value_or("<missing>"); }

// A complete file of the present layout, every line holding a value of its kind.
std::vector<std::string> GoodLines() {
    // The 45 entries fall into blocks: 1 to 10 site, centre, zoom, search and service texts, 11
    // and 12 the antenna, 13 to 15 folders, 16 the three databases, 17 to 23 flags, 24 to 41 the
    // radio link with its folder, 42 to 45 recent projects. The layout tests cut at 23 and 41, so
    // an entry added here moves those cuts too. Folder and file names are relative on purpose, so
    // that loading has to join them to the program folder.
    return {"SITE", "E 15" + kDeg + "33'17.0''", "N 38" + kDeg + "11'33.0''", "0153317", "381133", "200",
            "SEARCH", "TOWN", "RADIO", "BROADCASTER", "antenne", "FM-4DIPOLE-DIR", "prj", "meas", "poly",
            "site.sit;stations.sta;istat16.idd", "-1", "0", "-1", "0", "-1", "0", "-1",
            "TX", "E 15" + kDeg + "38'45.0''", "N 38" + kDeg + "16'02.0''", "12", "7450.000", "0.50", "1.20",
            "33.50", "18.0", "Vertical", "RX", "E 15" + kDeg + "38'20.0''", "N 38" + kDeg + "14'00.0''", "8",
            "0.80", "30.00", "12.5", "links", " 1 ", " 2 ", " 3 ", " 4 "};
}

// Records the icon too, which the restore message must carry.
class IconInteraction : public ScriptedInteraction {
public:
    // The call is passed on to the base class after the icon is noted, so Messages() and shown go
    // on filling as with the plain scripted screen.
    void Message(const std::string& text, const std::string& title, MessageIcon icon) override {
        icons.push_back(icon);
        ScriptedInteraction::Message(text, title, icon);
    }
    // Grows by one for each message and is not emptied together with shown; a test that loads more
    // than once has to clear both.
    std::vector<MessageIcon> icons;
};

// A program folder with its antenna folder (holding ISOTROPIC.pat, as shipped), slots at their
// start values and a scripted screen.
class SettingsFolder : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the folder, slots and settings
    // start fresh here and nothing carries over between tests. Within one test they do carry over
    // from load to load.
    void SetUp() override {
        app.Write("antenne/ISOTROPIC.pat", IsotropicPatternText());
        stations.SetStartValues(app.Path());
    }

    std::string Ini() const { return app.File("neb.ini"); }
    // Replaces the whole neb.ini, so a test can call it repeatedly in one folder.
    void WriteIni(const std::vector<std::string>& lines, bool ended = true) const {
        app.Write("neb.ini", FileText(lines, ended));
    }
    // Loads into the fixture's own settings and slots. Values from an earlier load stay there
    // unless the new one sets them, which is why several loops assign Settings{} first.
    SettingsLoadResult Load() { return LoadINI(settings, stations, app.Path(), ui); }

    // Every value set, folders and recent projects existing, slot 0 on a folder with its own
    // ISOTROPIC.pat: the state a save, load and save must reproduce byte for byte.
    void FillEveryField() {
        // The folders must exist before loading: a projects folder that is not there would be
        // replaced by the default one, and the second save would then differ from the first.
        for (const char* f : {"prj", "meas", "poly", "links"}) fs::create_directories(app.File(f));
        app.Write("own/ISOTROPIC.pat", IsotropicPatternText());
        // The second field of the second line is FR, a country code, which makes this demographic
        // base the source of the town overlay after loading.
        app.Write("fr.idd", "CODE\tPAYS\r\n75056\tFR\tParis\r\n");
        Settings& s = settings;
        s.SiteName = "MESSINA";
        s.SiteLongitude = "E 15" + kDeg + "33'17.0''";
        s.SiteLatitude = "N 38" + kDeg + "11'33.0''";
        s.CentreLongitude = "E 15" + kDeg + "30'00.0''";
        s.CentreLatitude = "N 38" + kDeg + "10'00.0''";
        s.ZoomLevelKm = "50";
        s.SiteSearch = "MESSINA CENTRO";
        s.Municipality = "MESSINA";
        s.Service = "DAB VHF";
        s.PrjFolder = app.File("prj");
        s.MeasFolder = app.File("meas");
        s.PolygonFolder = app.File("poly");
        s.LinkFolder = app.File("links");
        s.DbSiteSetting = app.File("sicily.sit");
        s.DbStationPath = app.File("dab.sta");
        s.DbDemographicPath = app.File("fr.idd");
        s.MapShowTownBounds = true;
        s.MapShowProvBounds = false;
        s.MapShowRegionBounds = true;
        s.MapShowHighways = true;
        s.MapShowRoads = false;
        s.MapShowSites = true;
        s.MapDtmAuto = false;
        s.Link = {"TORRE FARO",   "E 15" + kDeg + "38'45.0''", "N 38" + kDeg + "16'02.0''", "12", "7450.000",
                  "0.50",         "1.20",  "33.50", "18.0", "Horizontal",
                  "PUNTA PEZZO",  "E 15" + kDeg + "38'20.0''", "N 38" + kDeg + "14'00.0''", "8", "0.80",
                  "30.00",        "12.5"};
        // PrjRecentFiles is used from index 1 to 4, matching the menu numbers. The files are
        // really created because a recent entry is shown only when its file exists.
        for (int i = 1; i <= 4; ++i)
            s.PrjRecentFiles[static_cast<std::size_t>(i)] = app.Write("prj/p" + std::to_string(i) + ".neb", "x");
        StationRecord& slot0 = stations.Slot(0);
        slot0.TxBroadcaster = "RADIO CITT\xC3\x80";  // "À", one byte on disk
        slot0.TxAntennaDir = app.File("own");
        slot0.TxAntennaName = "ISOTROPIC";
    }

    test::TempFolder app;
    StationSlots stations;
    Settings settings;
    IconInteraction ui;
};

// ---------------------------------------------------------------------------------------------
// Writing

using SettingsSave = SettingsFolder;

// Pins the exact bytes: the order of the lines, CR LF after the last line as well, Windows-1252
// for the degree sign and the accented letter, and the blanks around the flags.
TEST_F(SettingsSave, WritesTheFortyFiveLinesByteForByte) {
    FillEveryField();
    SaveINI(settings, stations, app.Path());
    const std::string a = app.Path();
    // The literals are split after \xB0 because a hex escape takes in every hex digit that
    // follows: "\xB033" would be one escape too large for a char. Flags are written as "-1 " for
    // on and " 0 " for off, each three characters wide.
    const std::string expected =
        "MESSINA\r\n"
        "E 15\xB0" "33'17.0''\r\n"
        "N 38\xB0" "11'33.0''\r\n"
        "E 15\xB0" "30'00.0''\r\n"
        "N 38\xB0" "10'00.0''\r\n"
        "50\r\n"
        "MESSINA CENTRO\r\n"
        "MESSINA\r\n"
        "DAB VHF\r\n"
        "RADIO CITT\xC0\r\n" +
        a + "/own\r\n"
        "ISOTROPIC\r\n" +
        a + "/prj\r\n" + a + "/meas\r\n" + a + "/poly\r\n" +
        a + "/sicily.sit;" + a + "/dab.sta;" + a + "/fr.idd\r\n"
        "-1 \r\n 0 \r\n-1 \r\n-1 \r\n 0 \r\n-1 \r\n 0 \r\n"
        "TORRE FARO\r\n"
        "E 15\xB0" "38'45.0''\r\n"
        "N 38\xB0" "16'02.0''\r\n"
        "12\r\n7450.000\r\n0.50\r\n1.20\r\n33.50\r\n18.0\r\nHorizontal\r\n"
        "PUNTA PEZZO\r\n"
        "E 15\xB0" "38'20.0''\r\n"
        "N 38\xB0" "14'00.0''\r\n"
        "8\r\n0.80\r\n30.00\r\n12.5\r\n" +
        a + "/links\r\n" +
        a + "/prj/p1.neb\r\n" + a + "/prj/p2.neb\r\n" + a + "/prj/p3.neb\r\n" + a + "/prj/p4.neb\r\n";
    EXPECT_EQ(Bytes(Ini()), expected);
    // The temporary file beside neb.ini must be gone once the save has succeeded.
    EXPECT_FALSE(fs::exists(Ini() + ".~tmp"));
}

// Two saves with a load between them must agree in every byte, so a value that is changed, dropped
// or moved to another line on the way shows up here.
TEST_F(SettingsSave, SaveLoadSaveIsByteIdentical) {
    FillEveryField();
    SaveINI(settings, stations, app.Path());
    const std::string first = Bytes(Ini());

    // New settings and new slots, so a value the loader fails to set cannot be hidden by the one
    // that was saved.
    Settings loaded;
    StationSlots freshSlots;
    freshSlots.SetStartValues(app.Path());
    const SettingsLoadResult r = LoadINI(loaded, freshSlots, app.Path(), ui);
    ASSERT_EQ(r.Status, SettingsLoadStatus::Loaded);
    EXPECT_FALSE(r.Restored);
    EXPECT_TRUE(r.LinkBlockRead);
    // All four project files exist, so all four menu entries are to be shown. Index 0 is not part
    // of the list.
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(r.RecentMenuShown[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(ui.Messages().empty());

    SaveINI(loaded, freshSlots, app.Path());
    EXPECT_EQ(Bytes(Ini()), first);

    // What the lines give besides themselves.
    EXPECT_EQ(loaded.DbSitePath, app.File("sicily.sit"));
    // Taken from "75056\tFR\tParis", the second line of fr.idd; the path below then points at that
    // same file instead of the national base.
    EXPECT_EQ(loaded.DbTownCountry, "FR");
    EXPECT_EQ(loaded.DbTownPath, app.File("fr.idd"));
    EXPECT_EQ(freshSlots.Slot(0).TxBroadcaster, "RADIO CITT\xC3\x80");
    EXPECT_EQ(freshSlots.Slot(0).TxAntennaDir, app.File("own"));
    // The marker text is gone, so the load has read a pattern into slot 0 and not just set its
    // name and folder.
    EXPECT_NE(freshSlots.Slot(0).TxPatternText, kPatternNotLoaded);
}

// An empty recent entry still takes up its line, as its number between two blanks. Dropping it
// would leave 41 to 44 lines, and the line count is what tells the layouts apart.
TEST_F(SettingsSave, EmptyRecentEntriesArePlacesAndReadBackAsNumbers) {
    SaveINI(settings, stations, app.Path());
    const auto lines = ReadTextLines(Ini()).value();
    ASSERT_EQ(lines.size(), 45u);
    EXPECT_EQ(lines[41], " 1 ");
    EXPECT_EQ(lines[44], " 4 ");

    const SettingsLoadResult r = Load();
    for (int i = 1; i <= 4; ++i) {
        // The blanks are trimmed on reading, so " 1 " comes back as "1" and not as the empty text
        // that was saved. No file has that name, so the menu entry stays hidden.
        EXPECT_EQ(settings.PrjRecentFiles[static_cast<std::size_t>(i)], std::to_string(i));
        EXPECT_FALSE(r.RecentMenuShown[static_cast<std::size_t>(i)]) << i;
    }
}

// Packed digits are degrees, minutes and seconds read from the right: 0153317 is 15 degrees, 33
// minutes, 17 seconds. A minus sign becomes W or S, so -0381133.5 is written as S 38 degrees
// 11'33.5''.
TEST_F(SettingsSave, CentreLinesAreAlwaysCoordinateTexts) {
    settings.CentreLongitude = "0153317";  // packed, as older versions kept them
    settings.CentreLatitude = "-0381133.5";
    SaveINI(settings, stations, app.Path());
    const auto lines = ReadTextLines(Ini()).value();
    EXPECT_EQ(lines[3], "E 15" + kDeg + "33'17.0''");
    EXPECT_EQ(lines[4], "S 38" + kDeg + "11'33.5''");
}

// One value must stay one line, as the lines have no names and are known by position alone. Each
// CR or LF becomes one blank, so "A\r\nB" turns into "A", two blanks and "B".
TEST_F(SettingsSave, ALineBreakInAValueCannotShiftTheLinesAfterIt) {
    settings.PrjRecentFiles[1] = app.File("odd\nname.neb");  // Linux allows it in a file name
    settings.SiteName = "A\r\nB";
    SaveINI(settings, stations, app.Path());
    const auto lines = ReadTextLines(Ini()).value();
    ASSERT_EQ(lines.size(), 45u);
    EXPECT_EQ(lines[0], "A  B");
    EXPECT_EQ(lines[41], app.File("odd name.neb"));
}

TEST_F(SettingsSave, AFolderThatCannotBeWrittenThrowsAndLeavesNoFile) {
    // The target folder does not exist. The save reports this by throwing FileError, and it must
    // not create the folder to get its file written.
    EXPECT_THROW(SaveINI(settings, stations, app.File("missing")), FileError);
    EXPECT_FALSE(fs::exists(app.File("missing")));
}

// ---------------------------------------------------------------------------------------------
// Restoring from the base copy

using SettingsRestore = SettingsFolder;

TEST_F(SettingsRestore, AMissingOrEmptyFileIsCopiedFromTheBaseAndLoaded) {
    std::vector<std::string> baseLines = GoodLines();
    baseLines[0] = "BASE SITE";
    baseLines[8] = "TV";
    const std::string base = FileText(baseLines);
    for (bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty neb.ini" : "no neb.ini");
        fs::remove(Ini());
        if (emptyFile) app.Write("neb.ini", "");
        app.Write("neb_base.ini", base);
        // Clears what the first pass loaded; otherwise the second pass would find BASE SITE even
        // if it read nothing.
        settings = Settings{};
        const SettingsLoadResult r = Load();
        EXPECT_EQ(r.Status, SettingsLoadStatus::Loaded);
        EXPECT_TRUE(r.Restored);
        EXPECT_EQ(Bytes(Ini()), base);
        EXPECT_EQ(Bytes(app.File("neb_base.ini")), base);  // only ever copied
        EXPECT_EQ(settings.SiteName, "BASE SITE");
        EXPECT_EQ(settings.Service, "TV");
        EXPECT_TRUE(ui.shown.empty());
    }
}

// EndProgram is returned before settings or slots are touched. A file that is there but damaged
// behaves differently: without a base copy it still gives Loaded and keeps the old settings.
TEST_F(SettingsRestore, WithoutABaseCopyTheProgramEndsAndNothingChanges) {
    for (bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty neb.ini" : "no neb.ini");
        // The screen is shared by both passes and exactly one message is expected in each, so the
        // texts and the icons are both emptied.
        ui.shown.clear();
        ui.icons.clear();
        if (emptyFile) app.Write("neb.ini", "");
        settings.SiteName = "KEPT";
        stations.Slot(0).TxBroadcaster = "KEPT";
        const SettingsLoadResult r = Load();
        EXPECT_EQ(r.Status, SettingsLoadStatus::EndProgram);
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{kRestoreFailedMessage});
        ASSERT_EQ(ui.icons.size(), 1u);
        EXPECT_EQ(ui.icons[0], MessageIcon::Critical);
        EXPECT_EQ(settings.SiteName, "KEPT");
        EXPECT_EQ(stations.Slot(0).TxBroadcaster, "KEPT");
        // SetUp left the slot with this marker, so finding it still there shows that no pattern
        // was read either.
        EXPECT_EQ(stations.Slot(0).TxPatternText, kPatternNotLoaded);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading single lines

// A complete file of the current layout whose lines a test changes one at a time.
class SettingsLines : public SettingsFolder {
protected:
    std::vector<std::string> lines = GoodLines();
    // Takes the line number counted from 1, the same number the loader names in its message about
    // a damaged line; Line(1) is the site name.
    std::string& Line(int n) { return lines[static_cast<std::size_t>(n - 1)]; }
    // A failed ASSERT leaves this helper only, and the calling test runs on. The status is Loaded
    // for a refused file too, so it is the checks on values after the call that show the lines
    // were taken.
    void LoadLines() {
        WriteIni(lines);
        ASSERT_EQ(Load().Status, SettingsLoadStatus::Loaded);
    }
};

// Only the blanks at the ends go. The site longitude stays packed as 0153317, unlike the centre
// lines, which are turned into coordinate text, and the polarisation "V" is not spelled out.
TEST_F(SettingsLines, ValuesAreTrimmedAndTheCoordinateTextsKeptAsTyped) {
    Line(1) = "  MESSINA  ";
    Line(2) = " 0153317 ";  // the site boxes keep what the user typed
    Line(9) = " DAB L ";
    Line(24) = "  TX SITE ";
    Line(33) = " V ";
    LoadLines();
    EXPECT_EQ(settings.SiteName, "MESSINA");
    EXPECT_EQ(settings.SiteLongitude, "0153317");
    EXPECT_EQ(settings.Service, "DAB L");
    EXPECT_EQ(settings.Link.TxSiteName, "TX SITE");
    EXPECT_EQ(settings.Link.Polarisation, "V");
}

// Packed digits and coordinate text both come out as coordinate text with one decimal of seconds:
// -0740530.25 is W 74 degrees 05'30.3'', with 30.25 rounded up. Six digits work like seven because
// the degrees are whatever stands before the last four whole digits, 38 in 381133.
TEST_F(SettingsLines, CentreLinesReadInBothForms) {
    struct Case { const char* lon; const char* lat; std::string wantLon, wantLat; } cases[] = {
        {"0153317", "381133", "E 15" + kDeg + "33'17.0''", "N 38" + kDeg + "11'33.0''"},
        {"-0740530.25", "-130000", "W 74" + kDeg + "05'30.3''", "S 13" + kDeg + "00'00.0''"},
        {"E 15\xC2\xB0" "33'17.0''", "N 38\xC2\xB0" "11'33.0''", "E 15" + kDeg + "33'17.0''",
         "N 38" + kDeg + "11'33.0''"},
        {"", "", "", ""},  // blank: the box was saved empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lon);
        Line(4) = c.lon;
        Line(5) = c.lat;
        LoadLines();
        EXPECT_EQ(settings.CentreLongitude, c.wantLon);
        EXPECT_EQ(settings.CentreLatitude, c.wantLat);
    }
    // What "Go to Map" makes of it: the packed position, not 0.
    Line(4) = "0153317";
    LoadLines();
    // ParseCoord gives seconds of arc: 15 * 3600 + 33 * 60 + 17 = 55997.
    EXPECT_DOUBLE_EQ(ParseCoord(settings.CentreLongitude), 15 * 3600 + 33 * 60 + 17);
}

// The limit itself still counts as kilometres: 5000 stays 5000, while 5001 is taken as metres and
// becomes 5.001. In the same way 200000 gives 200, and 20000000 gives 20000, the widest map
// accepted.
TEST_F(SettingsLines, ZoomLineAboveFiveThousandIsInMetres) {
    struct Case { const char* line; const char* zoom; } cases[] = {
        {"5000", "5000"}, {"200000", "200"}, {"5001", "5.001"}, {"50", "50"},
        {"0.5", "0.5"}, {" 200 ", "200"}, {"", ""},  // blank: the box was saved empty
        {"20000000", "20000"}, {"0.001", "0.001"},
    };
    for (const auto& c : cases) {
        Line(6) = c.line;
        LoadLines();
        EXPECT_EQ(settings.ZoomLevelKm, c.zoom) << "'" << c.line << "'";
    }
}

// The line is split at its first two semicolons only, so a file name in the third part may contain
// one. A part that is absent gets its default name in the program folder, a part that is present
// but empty stays empty, bare names are joined to the program folder and absolute paths are kept.
TEST_F(SettingsLines, DatabaseLineGivesTheFilesAndTheirDefaults) {
    const std::string a = app.Path();
    struct Case { std::string line, site, station, demographic; } cases[] = {
        {"/d/a.sit;/d/b.sta;/d/c.idd", "/d/a.sit", "/d/b.sta", "/d/c.idd"},
        {"/d/a.sit;/d/b.sta", "/d/a.sit", "/d/b.sta", a + "/istat16.idd"},
        {"/d/a.sit", "/d/a.sit", a + "/stations.sta", a + "/istat16.idd"},
        {"/d/a.sit;/d/b.sta;/d/c;d.idd", "/d/a.sit", "/d/b.sta", "/d/c;d.idd"},  // after the second ";"
        {"site.sit;stations.sta;istat16.idd", a + "/site.sit", a + "/stations.sta", a + "/istat16.idd"},
        {";;", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Line(16) = c.line;
        LoadLines();
        EXPECT_EQ(settings.DbSiteSetting, c.site);
        EXPECT_EQ(settings.DbSitePath, c.site);
        EXPECT_EQ(settings.DbStationPath, c.station);
        EXPECT_EQ(settings.DbDemographicPath, c.demographic);
    }
}

// The country is the second tab field of the second line. FR and CH with blanks around it count as
// codes; Lazio does not, nor does a file with a single line, without tabs, missing or not ending
// in .idd. Those fall back to IT and istat16.idd, a path that is given although this test never
// creates the file.
TEST_F(SettingsLines, ADemographicBaseNamingItsCountryServesTheTownOverlay) {
    const std::string national = app.File("istat16.idd");
    struct Case { const char* file; const char* text; std::string country, townPath; } cases[] = {
        {"fr.idd", "H1\tH2\r\n75056\tFR\tParis\r\n", "FR", app.File("fr.idd")},
        {"ch.idd", "H1\tH2\r\n1\t CH \r\n", " CH ", app.File("ch.idd")},  // blanks kept
        {"it.idd", "H1\tH2\r\n58091\tLazio\tRoma\r\n", "IT", national},
        {"one.idd", "only one line\r\n", "IT", national},
        {"notab.idd", "H\r\nno fields here\r\n", "IT", national},
        {"missing.idd", nullptr, "IT", national},  // moved away: the national base, no end of program
        {"fr.txt", "H1\tH2\r\n75056\tFR\r\n", "IT", national},  // not a demographic table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A null text means the file is not written, which makes missing.idd the case of a base
        // that is no longer there.
        if (c.text) app.Write(c.file, c.text);
        Line(16) = "site.sit;stations.sta;" + app.File(c.file);
        LoadLines();
        EXPECT_EQ(settings.DbTownCountry, c.country);
        EXPECT_EQ(settings.DbTownPath, c.townPath);
    }
}

// Values are read as numbers, not compared as texts: 2.5 is on, 0.0 is off and a blank line is
// off. Saving brings them all to the two fixed forms, so 1 and 2.5 both return as "-1 ".
TEST_F(SettingsLines, FlagsReadAnyNonZeroNumberAsOnAndAreWrittenBackAsMinusOne) {
    Line(17) = "1";
    Line(18) = " 0 ";
    Line(19) = "-1 ";
    Line(20) = "0";
    Line(21) = "";
    Line(22) = "2.5";
    Line(23) = "0.0";
    LoadLines();
    EXPECT_TRUE(settings.MapShowTownBounds);
    EXPECT_FALSE(settings.MapShowProvBounds);
    EXPECT_TRUE(settings.MapShowRegionBounds);
    EXPECT_FALSE(settings.MapShowHighways);
    EXPECT_FALSE(settings.MapShowRoads);
    EXPECT_TRUE(settings.MapShowSites);
    EXPECT_FALSE(settings.MapDtmAuto);
    SaveINI(settings, stations, app.Path());
    const auto saved = ReadTextLines(Ini()).value();
    EXPECT_EQ(std::vector<std::string>(saved.begin() + 16, saved.begin() + 23),
              (std::vector<std::string>{"-1 ", " 0 ", "-1 ", " 0 ", " 0 ", "-1 ", " 0 "}));
}

TEST_F(SettingsLines, FoldersAreTakenUnderTheProgramFolderAndAMissingProjectsFolderReplaced) {
    // Only prj is created. The other folders stay absent, which shows that their lines are joined
    // to the program folder without a look at the disk.
    fs::create_directories(app.File("prj"));
    LoadLines();
    EXPECT_EQ(settings.PrjFolder, app.File("prj"));
    EXPECT_EQ(settings.MeasFolder, app.File("meas"));  // not checked
    EXPECT_EQ(settings.PolygonFolder, app.File("poly"));
    EXPECT_EQ(settings.LinkFolder, app.File("links"));

    // Four ways of not being a folder: an absolute path that is not there, a relative one, a blank
    // line, and an existing path that is a file. Each gives the projects folder of the program.
    for (std::string gone : {app.File("gone"), std::string("gone"), std::string(""), app.File("antenne/ISOTROPIC.pat")}) {
        SCOPED_TRACE(gone);
        Line(13) = gone;
        LoadLines();
        EXPECT_EQ(settings.PrjFolder, app.File("projects"));
    }
}

TEST_F(SettingsLines, SlotZeroComesBackIsotropicWhateverTheStoredAntenna) {
    // A folder with its own ISOTROPIC.pat keeps it; with the stored antenna name never used.
    app.Write("own/ISOTROPIC.pat", IsotropicPatternText());
    // The content is no pattern, so reading this file by mistake would show in the comparison of
    // TxPatternText below.
    app.Write("own/FM-4DIPOLE-DIR.pat", "not read");
    // Loading also puts the names in the antenna folder in order: the blank before the dot goes
    // and the ending becomes lower case, giving ANT1.pat.
    app.Write("own/ANT1 .PAT", IsotropicPatternText());  // tidied on the way
    Line(11) = app.File("own");
    LoadLines();
    const StationRecord& slot0 = stations.Slot(0);
    EXPECT_EQ(slot0.TxBroadcaster, "BROADCASTER");
    EXPECT_EQ(slot0.TxAntennaName, "ISOTROPIC");
    EXPECT_EQ(slot0.TxAntennaDir, app.File("own"));
    EXPECT_EQ(slot0.TxPatternText, IsotropicPatternText());
    EXPECT_TRUE(fs::exists(app.File("own/ANT1.pat")));

    // A folder without it: the isotropic pattern, silently, and the program's antenna folder.
    stations.Slot(0).TxPatternText = kPatternNotLoaded;
    fs::create_directories(app.File("empty"));
    Line(11) = app.File("empty");
    LoadLines();
    EXPECT_EQ(stations.Slot(0).TxAntennaDir, app.File("antenne"));
    EXPECT_EQ(stations.Slot(0).TxAntennaName, "ISOTROPIC");
    // An isotropic antenna radiates equally in all directions, so its factor is 1.0 at 90 degrees
    // as at any other angle.
    EXPECT_DOUBLE_EQ(stations.Pattern(0).HorizontalPatternTable.AtDegree(90), 1.0);
    EXPECT_TRUE(ui.shown.empty());
}

// A file whose line count is none of the layouts' is not read one line off: it is refused whole,
// told once naming it, and the base copy's settings apply as the defaults; the file is left as it
// is. Without a base copy that reads, nothing changes.
TEST_F(SettingsLines, ALineCountThatIsNoLayoutIsRefusedAndTheDefaultsApply) {
    std::vector<std::string> base = GoodLines();
    base[0] = "BASE SITE";
    // This folder is created so that the project folder check accepts it; otherwise the result
    // would be the projects folder, which says nothing about where the value came from.
    base[12] = "baseprj";
    fs::create_directories(app.File("baseprj"));
    const auto blankAfterFirst = [&] {
        std::vector<std::string> l = lines;
        l.insert(l.begin() + 1, "");
        return FileText(l);
    };
    // n counts from 1 like the file's lines, so without(13) removes index 12, the projects folder.
    const auto without = [&](int n) {
        std::vector<std::string> l = lines;
        l.erase(l.begin() + n - 1);
        return FileText(l);
    };
    // Each CR is doubled, giving CR CR LF. The first CR ends a line by itself and CR LF ends an
    // empty one, so 45 lines count as 90.
    const auto doubled = [&] {
        std::string t = FileText(lines);
        std::string out;
        for (const char c : t) out += c == '\r' ? std::string("\r\r") : std::string(1, c);
        return out;
    };
    struct Case {
        const char* what;
        std::string bytes;
        // The line count the message has to name for these bytes, blank lines included.
        int count;
    } const cases[] = {
        {"a blank line after line 1", blankAfterFirst(), 46},
        {"line 13 lost", without(13), 44},
        {"a blank line after the last", FileText(lines) + "\r\n", 46},
        {"doubled line ends (CR CR LF)", doubled(), 90},
        {"ten lines", FileText(std::vector<std::string>(lines.begin(), lines.begin() + 10)), 10},
        {"25 lines", FileText(std::vector<std::string>(lines.begin(), lines.begin() + 25)), 25},
        {"42 lines", FileText(std::vector<std::string>(lines.begin(), lines.begin() + 42)), 42},
    };
    // Runs the same damaged files twice: first with a base copy whose settings then apply, then
    // without one, where the earlier settings must survive.
    for (const bool withBase : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withBase ? "" : ", no base copy"));
            if (withBase) app.Write("neb_base.ini", FileText(base));
            else fs::remove(app.File("neb_base.ini"));
            settings = Settings{};
            // Values no file here contains. Without a base copy they must still be there after the
            // load, which shows that the damaged file was not applied in part.
            settings.SiteName = "KEPT";
            settings.PrjFolder = "/kept";
            app.Write("neb.ini", c.bytes);
            ui.shown.clear();
            const SettingsLoadResult r = Load();
            EXPECT_EQ(r.Status, SettingsLoadStatus::Loaded);
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                                         "File not correct...\nneb.ini\nIt has " + std::to_string(c.count) +
                                         " lines; the file has 45 (27 in the older layout).\n" +
                                         (withBase ? "The default settings (neb_base.ini) are used."
                                                   : "The settings stay as they were.")});
            EXPECT_EQ(settings.SiteName, withBase ? "BASE SITE" : "KEPT");
            EXPECT_EQ(settings.PrjFolder, withBase ? app.File("baseprj") : "/kept");
            // Nothing of the file went into another box: the database line is the base copy's.
            EXPECT_EQ(settings.DbSitePath, withBase ? app.File("site.sit") : "");
            // A damaged neb.ini is not overwritten by the base copy. This differs from a missing
            // or empty one, which is restored on disk.
            EXPECT_EQ(Bytes(Ini()), c.bytes) << "the file is left as found";
            // Several of these files still have RADIO as their ninth line, yet without a base copy
            // the answer is empty: the service of a refused file is not used.
            EXPECT_EQ(ReadIniLine9(app.Path()), withBase ? "RADIO" : "");
        }
    }
}

// A line that does not hold its value refuses the file as a line count does: each line is read
// for what it is (a coordinate through the coordinate reader, a number inside its quantity, a
// word of its list), and SaveINI ends every line, so a last line without its end was cut.
TEST_F(SettingsLines, ALineThatDoesNotHoldItsValueRefusesTheFile) {
    std::vector<std::string> base = GoodLines();
    base[0] = "BASE SITE";
    app.Write("neb_base.ini", FileText(base));
    struct Case {
        int line;
        const char* text;
        // The words the message puts in brackets after the line number; they have to match the
        // loader's text exactly.
        const char* name;
    } const cases[] = {
        {2, "abc", "site longitude"},
        {2, "N 38\xC2\xB0" "11'33.0''", "site longitude"},  // a latitude in the longitude line
        {3, "N 91\xC2\xB0" "00'00.0''", "site latitude"},
        {4, "garbage", "map centre longitude"},
        {5, "N 38" "\xC2\xB0" "xx'00.0''", "map centre latitude"},
        {5, "0910000", "map centre latitude"},
        {6, "200 km", "zoom level"},
        {6, "abc", "zoom level"},
        {6, "1 000", "zoom level"},
        {6, "1 000.0", "zoom level"},
        {6, "0", "zoom level"},
        {6, "-5", "zoom level"},
        {6, "20000001", "zoom level"},  // metres: just over 20 000 km
        {9, "FM", "service"},
        {17, "abc", "municipal boundaries"},
        {23, "1,5", "automatic elevation colours"},
        {25, "12abc", "link TX longitude"},
        {27, "99999999", "link TX elevation"},
        {28, "1e30", "link frequency"},
        {28, "29", "link frequency"},
        {29, "-1", "link TX power"},
        {30, "-0.1", "link TX misc loss"},
        {31, "1e30", "link TX antenna gain"},
        {32, "-35", "link TX antenna height"},
        {33, "Sideways", "link polarisation"},
        {36, "N 91", "link RX latitude"},
        {37, "-501", "link RX elevation"},
        {38, "100.5", "link RX misc loss"},
        {39, "61", "link RX antenna gain"},
        {40, "1000.1", "link RX antenna height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ": " + c.text);
        settings = Settings{};
        const std::string was = Line(c.line);
        // The line is put back right after the file is written, so each case has exactly one
        // damaged line and the next one starts from the good file.
        Line(c.line) = c.text;
        WriteIni(lines);
        Line(c.line) = was;
        ui.shown.clear();
        // Loaded is returned although neb.ini was refused, because the settings of the base copy
        // were applied. The message is what tells the two apart.
        EXPECT_EQ(Load().Status, SettingsLoadStatus::Loaded);
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{"File not correct...\nneb.ini\nLine " + std::to_string(c.line) +
                                                          " (" + c.name + ") is damaged.\n"
                                                          "The default settings (neb_base.ini) are used."});
        EXPECT_EQ(settings.SiteName, "BASE SITE");
    }
    // The last line without its line end: cut inside it.
    WriteIni(lines, false);
    ui.shown.clear();
    settings = Settings{};
    (void)Load();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"File not correct...\nneb.ini\nLine 45 (recent project 4) is damaged.\n"
                                                      "The default settings (neb_base.ini) are used."});
    EXPECT_EQ(settings.SiteName, "BASE SITE");
}

// Every value SaveINI writes reads back as the same value, at the ends of its range too: the zoom
// typed with a thousands blank, a map width above 5000 km (written in metres, as the reader takes
// a number above 5000), each link number at its quantity's ends, coordinates at the globe's edges.
TEST_F(SettingsLines, EveryValueReadsBackAsWrittenAtTheEndsOfItsRange) {
    // Writes the settings to neb.ini and reads them into a new Settings, so the result comes from
    // the file alone. A message would mean that SaveINI had written something LoadINI refuses, and
    // there is no base copy here to fall back on.
    const auto roundTrip = [&](const Settings& written) {
        SaveINI(written, stations, app.Path());
        Settings read;
        ui.shown.clear();
        EXPECT_EQ(LoadINI(read, stations, app.Path(), ui).Status, SettingsLoadStatus::Loaded);
        // The text after << is evaluated only when the check fails, so an empty list is never
        // indexed.
        EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0];
        return read;
    };
    struct Zoom {
        const char* typed;
        const char* line;
        const char* read;
    } const zooms[] = {
        {"1 000", "1000", "1000"},    {"5000", "5000", "5000"},        {"5000.5", "5000500", "5000.5"},
        {"20 000", "20000000", "20000"}, {"0.001", "0.001", "0.001"}, {"750", "750", "750"},
        {"abc", "", ""},  // no map width: the box comes back empty
        {"0", "", ""},
    };
    for (const Zoom& z : zooms) {
        SCOPED_TRACE(z.typed);
        Settings s;
        s.ZoomLevelKm = z.typed;
        const Settings read = roundTrip(s);
        EXPECT_EQ(ReadTextLines(Ini()).value()[5], z.line);
        EXPECT_EQ(read.ZoomLevelKm, z.read);
    }

    struct Field {
        // A pointer to the member, so one loop can set and read back each link number in turn.
        std::string LinkParameters::*field;
        Quantity quantity;
        // Marks the quantities for which "0" is tried as well and must come back as "0". For the
        // frequency this is a value apart: 29 is refused in the file, yet 0 passes.
        bool zeroToo;
    } const fields[] = {
        {&LinkParameters::TxSiteElevation, Quantity::GroundElevation, false},
        {&LinkParameters::FrequencyMHz, Quantity::LinkFrequency, true},
        {&LinkParameters::TxPowerW, Quantity::LinkPower, true},
        {&LinkParameters::TxMiscLoss, Quantity::Loss, false},
        {&LinkParameters::TxAntennaGain, Quantity::AntennaGain, false},
        {&LinkParameters::TxAntennaHeight, Quantity::AntennaHeight, false},
        {&LinkParameters::RxSiteElevation, Quantity::GroundElevation, false},
        {&LinkParameters::RxMiscLoss, Quantity::Loss, false},
        {&LinkParameters::RxAntennaGain, Quantity::AntennaGain, false},
        {&LinkParameters::RxAntennaHeight, Quantity::AntennaHeight, false},
    };
    for (const Field& f : fields) {
        const QuantityRange& range = RangeOf(f.quantity);
        struct Value {
            std::string typed;
            std::string read;
        };
        // Both ends of the range belong to it and must survive the trip. Text that is no number,
        // an empty box and a number beyond the range are all saved blank, and a blank line loads
        // as an empty text without a message.
        std::vector<Value> values = {{NumberText(range.lowest, 15, true), NumberText(range.lowest, 15, true)},
                                     {NumberText(range.highest, 15, true), NumberText(range.highest, 15, true)},
                                     // As typed where the file reads it so.
                                     InRange(f.quantity, 1.5) ? Value{" 1.50 ", "1.50"} : Value{" 1000.0 ", "1000.0"},
                                     {"abc", ""},
                                     {"", ""},
                                     {NumberText(range.highest * 2 + 1, 15, true), ""}};
        // A blank between the thousands is accepted in the box but not in the file, so it is
        // removed on saving. Ranges that end below 1000 have no use for this case.
        if (range.highest >= 1000) values.push_back({"1 000", "1000"});
        if (f.zeroToo) values.push_back({"0", "0"});
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(range.name) + " " + v.typed);
            Settings s;
            s.Link.*f.field = v.typed;
            // The other fields keep their start values, so this also needs a new Settings to save
            // to a file that loads without a message.
            EXPECT_EQ(roundTrip(s).Link.*f.field, v.read);
        }
    }

    // 180 and 90 degrees are the last valid values, and they must not be refused for lying on the
    // edge.
    const std::string w180 = "W 180" + kDeg + "00'00.0''", s90 = "S 90" + kDeg + "00'00.0''";
    Settings s;
    s.SiteLongitude = w180;
    s.SiteLatitude = " 0900000 ";  // packed, as the box takes it
    s.CentreLongitude = "E 180" + kDeg + "00'00.0''";
    s.CentreLatitude = s90;
    // A loose form the coordinate reader accepts. It is kept as typed, not turned into the degree
    // sign form.
    s.Link.TxLongitude = "15 20 5";
    // Written out as it stands, this would make the next load refuse the whole file. Saving it
    // blank loses the one value and keeps the others.
    s.Link.RxLatitude = "N 91";  // no coordinate: saved blank
    s.Link.Polarisation = "Dual";
    s.Service = "DVBT-2";
    const Settings read = roundTrip(s);
    EXPECT_EQ(read.SiteLongitude, w180);
    EXPECT_EQ(read.SiteLatitude, "0900000");
    EXPECT_EQ(read.CentreLongitude, "E 180" + kDeg + "00'00.0''");
    EXPECT_EQ(read.CentreLatitude, s90);
    EXPECT_EQ(read.Link.TxLongitude, "15 20 5");
    EXPECT_EQ(read.Link.RxLatitude, "");
    EXPECT_EQ(read.Link.Polarisation, "Dual");
    EXPECT_EQ(read.Service, "DVBT-2");
}

// ---------------------------------------------------------------------------------------------
// Layouts: 45 lines, 41 lines (no recent projects) and the older 27 lines (no radio link)

using SettingsLayouts = SettingsLines;

// The number of lines selects the layout. Each case checks the values that layout holds, and that
// what it does not hold stays as it was before the load.
TEST_F(SettingsLayouts, EachLayoutLoadsWhatItHolds) {
    const std::string p = app.Write("prj/a.neb", "x");
    const std::string q = app.Write("prj/b.neb", "x");
    std::vector<std::string> full = lines;
    full[41] = p;
    // No such file is created. The path must still be kept in the settings while its menu entry
    // stays hidden.
    full[42] = app.File("prj/gone.neb");
    full[43] = " 3 ";
    full[44] = q;
    std::vector<std::string> old(full.begin(), full.begin() + 23);
    old.insert(old.end(), full.begin() + 41, full.end());  // recent projects right after the flags

    struct Case {
        const char* name;
        std::vector<std::string> file;
        bool ended;
        bool link;
        std::array<const char*, 4> recent;
    } cases[] = {
        {"45 lines", full, true, true, {"a", "gone", "3", "b"}},
        {"41 lines", std::vector<std::string>(full.begin(), full.begin() + 41), true, true,
         {"old1", "old2", "old3", "old4"}},
        {"27 lines", old, true, false, {"a", "gone", "3", "b"}},
    };
    // Turns the short names of the table into paths that are known only at run time; other texts,
    // such as "3" or "old1", stand for themselves.
    const auto expand = [&](const std::string& r) {
        if (r == "a") return p;
        if (r == "b") return q;
        if (r == "gone") return app.File("prj/gone.neb");
        if (r == "lon") return full[24];
        if (r == "lat") return full[25];
        return r;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings = Settings{};
        // Marks each entry so that the 41-line case, which has no recent projects, can show them
        // unchanged after the load.
        for (int i = 1; i <= 4; ++i) settings.PrjRecentFiles[static_cast<std::size_t>(i)] = "old" + std::to_string(i);
        settings.LinkFolder = "/old/links";
        WriteIni(c.file, c.ended);
        const SettingsLoadResult r = Load();
        ASSERT_EQ(r.Status, SettingsLoadStatus::Loaded);
        EXPECT_TRUE(ui.shown.empty());

        EXPECT_EQ(settings.SiteName, "SITE");
        EXPECT_TRUE(settings.MapDtmAuto);
        EXPECT_EQ(r.LinkBlockRead, c.link);
        // Without the link block the link keeps the start values of a new Settings, which are
        // ZUREVADI and a receiving antenna height of 25.
        EXPECT_EQ(settings.Link.TxSiteName, c.link ? "TX" : "ZUREVADI");
        EXPECT_EQ(settings.Link.RxAntennaHeight, c.link ? "12.5" : "25");
        EXPECT_EQ(settings.LinkFolder, c.link ? app.File("links") : "/old/links");
        for (int i = 1; i <= 4; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const std::string want = expand(c.recent[at - 1]);
            EXPECT_EQ(settings.PrjRecentFiles[at], want) << "entry " << i;
            // An entry is shown only if its file exists: a.neb and b.neb do, gone.neb and the
            // number "3" do not.
            EXPECT_EQ(r.RecentMenuShown[at], want == p || want == q) << "entry " << i;
        }
    }
}

// Either layout reads the same whatever its line ends or a byte-order mark.
TEST_F(SettingsLayouts, LineEndsDoNotChangeWhatEitherLayoutReads) {
    std::vector<std::string> old(lines.begin(), lines.begin() + 23);
    old.insert(old.end(), lines.begin() + 41, lines.end());
    // Like FileText, but with the line end passed in, so the same lines can be written with CR LF,
    // LF or CR alone.
    const auto text = [](const std::vector<std::string>& file, const char* end, bool ended) {
        std::string t;
        for (std::size_t i = 0; i < file.size(); ++i) {
            t += Utf8ToCp1252(file[i]);
            if (ended || i + 1 < file.size()) t += end;
        }
        return t;
    };
    struct Case {
        const char* name;
        const char* end;
        bool ended;
        bool mark;
    } cases[] = {
        {"CR LF", "\r\n", true, false}, {"LF", "\n", true, false}, {"CR", "\r", true, false},
        {"a byte-order mark", "\r\n", true, true},
    };
    for (const bool older : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (older ? ", 27 lines" : ", 45 lines"));
            settings = Settings{};
            // The three bytes are the UTF-8 byte-order mark, put before text that is otherwise
            // Windows-1252. They must be skipped without changing how the degree sign is decoded,
            // and must not end up in the site name.
            app.Write("neb.ini", (c.mark ? "\xEF\xBB\xBF" : "") + text(older ? old : lines, c.end, c.ended));
            const SettingsLoadResult r = Load();
            ASSERT_EQ(r.Status, SettingsLoadStatus::Loaded);
            EXPECT_EQ(r.LinkBlockRead, !older);
            EXPECT_EQ(settings.SiteName, "SITE");
            EXPECT_EQ(settings.SiteLatitude, "N 38" + kDeg + "11'33.0''");
            EXPECT_EQ(settings.MapDtmAuto, true);
            EXPECT_EQ(settings.Link.RxSiteName, older ? Settings{}.Link.RxSiteName : "RX");
            // The last line of either layout. Reading "4" here shows that the lines were counted
            // correctly up to the end.
            EXPECT_EQ(settings.PrjRecentFiles[4], "4");
            EXPECT_TRUE(ui.shown.empty());
        }
    }
}

TEST_F(SettingsLayouts, LineFeedOnlyFilesReadLikeCrLfFiles) {
    std::string text;
    for (const auto& l : lines) text += Utf8ToCp1252(l) + "\n";
    app.Write("neb.ini", text);
    ASSERT_EQ(Load().Status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(settings.SiteLatitude, "N 38" + kDeg + "11'33.0''");
    EXPECT_EQ(settings.Link.RxSiteName, "RX");
    EXPECT_EQ(settings.PrjRecentFiles[4], "4");
}

// ---------------------------------------------------------------------------------------------
// The stored service alone

using SettingsLine9 = SettingsFolder;

// ReadIniLine9 must return the service LoadINI would settle on, so it judges the whole file, not
// just the ninth line. It trims the value, accepts the 45 and 27 line layouts, and gives an empty
// text when there is nothing to take.
TEST_F(SettingsLine9, ReturnsTheTrimmedNinthLineOrNothing) {
    EXPECT_EQ(ReadIniLine9(app.Path()), "");  // no file: no restore either
    EXPECT_FALSE(fs::exists(Ini()));

    std::vector<std::string> lines = GoodLines();
    lines[8] = "  DAB L  ";
    WriteIni(lines);
    EXPECT_EQ(ReadIniLine9(app.Path()), "DAB L");
    std::vector<std::string> old(lines.begin(), lines.begin() + 23);
    old.insert(old.end(), lines.begin() + 41, lines.end());
    old[8] = "DVBT-2";
    WriteIni(old);
    EXPECT_EQ(ReadIniLine9(app.Path()), "DVBT-2");
    // A file that is refused gives the base copy's service, as LoadINI takes it, or nothing.
    WriteIni({"1", "2", "3", "4", "5", "6", "7", "8", "TV"});
    EXPECT_EQ(ReadIniLine9(app.Path()), "");
    lines[8] = "DAB VHF";
    app.Write("neb_base.ini", FileText(lines));
    EXPECT_EQ(ReadIniLine9(app.Path()), "DAB VHF");
    // Removed so that the empty neb.ini below has nothing to fall back on; the answer is then
    // empty.
    fs::remove(app.File("neb_base.ini"));
    app.Write("neb.ini", "");
    EXPECT_EQ(ReadIniLine9(app.Path()), "");
}

// ---------------------------------------------------------------------------------------------
// The shipped base copy: the first start in the sample area of the Strait of Messina

TEST(SettingsBaseCopy, FirstStartLoadsTheStraitOfMessinaSampleArea) {
    // Read from the source tree through NEBW_SOURCE_DIR, not copied into the test, so a change to
    // the base copy is checked here as it stands.
    const std::string shipped = Bytes(std::string(NEBW_SOURCE_DIR) + "/data/app/neb_base.ini");
    ASSERT_NE(shipped, "<missing>");
    const auto lines = SplitLines(shipped);
    ASSERT_EQ(lines.size(), 45u);
    EXPECT_EQ(shipped.substr(shipped.size() - 2), "\r\n");
    // With 45 lines, 45 LF and 45 CR, each line ends in a full CR LF pair: a CR standing alone
    // would add a line to the count.
    EXPECT_EQ(std::count(shipped.begin(), shipped.end(), '\n'), 45);
    EXPECT_EQ(std::count(shipped.begin(), shipped.end(), '\r'), 45);

    // The folder holds no neb.ini, only the base copy and the isotropic pattern, so the load has
    // to go through the restore.
    test::TempFolder app;
    app.Write("neb_base.ini", shipped);
    app.Write("antenne/ISOTROPIC.pat", IsotropicPatternText());
    StationSlots stations;
    stations.SetStartValues(app.Path());
    Settings s;
    ScriptedInteraction ui;
    const SettingsLoadResult r = LoadINI(s, stations, app.Path(), ui);
    ASSERT_EQ(r.Status, SettingsLoadStatus::Loaded);
    EXPECT_TRUE(r.Restored);
    EXPECT_TRUE(r.LinkBlockRead);
    EXPECT_TRUE(ui.shown.empty());

    EXPECT_EQ(s.SiteName, "CASALVECCHIO SICULO");
    EXPECT_EQ(s.Service, "RADIO");
    // ParseCoord gives seconds, so dividing by 3600 gives degrees. The tolerance of 0.05 degrees
    // is 180 seconds, enough to place the site without fixing its exact text here.
    const auto near = [](const std::string& text, double degrees) {
        return std::fabs(ParseCoord(text) / 3600 - degrees) < 0.05;
    };
    EXPECT_TRUE(near(s.SiteLongitude, 15.30)) << s.SiteLongitude;
    EXPECT_TRUE(near(s.SiteLatitude, 37.97)) << s.SiteLatitude;
    EXPECT_EQ(s.CentreLongitude, s.SiteLongitude);
    EXPECT_EQ(s.CentreLatitude, s.SiteLatitude);
    // The sample link joins two sites of the shipped site file, by their names and texts there.
    EXPECT_EQ(s.Link.TxSiteName, "DINNAMMARE");
    EXPECT_EQ(s.Link.RxSiteName, "MONTALTO");
    EXPECT_TRUE(near(s.Link.TxLongitude, 15.46) && near(s.Link.TxLatitude, 38.16));
    EXPECT_TRUE(near(s.Link.RxLongitude, 15.92) && near(s.Link.RxLatitude, 38.16));
    EXPECT_EQ(s.Link.FrequencyMHz, "10370.000");
    EXPECT_EQ(s.PrjFolder, app.File("projects"));
    EXPECT_EQ(s.MeasFolder, app.File("misure"));  // the sample measurement logs
    for (const std::string* folder : {&s.MeasFolder, &s.PolygonFolder})
        EXPECT_EQ(folder->rfind(app.Path() + "/", 0), 0u) << *folder;
    EXPECT_EQ(s.LinkFolder, "");  // the program folder, where the sample link file lies
    EXPECT_EQ(s.DbSitePath, app.File("site.sit"));
    EXPECT_EQ(s.DbStationPath, app.File("stations.sta"));
    EXPECT_EQ(s.DbDemographicPath, app.File("istat16.idd"));
    EXPECT_EQ(stations.Slot(0).TxAntennaDir, app.File("antenne"));
    EXPECT_EQ(s.PrjRecentFiles[1], "1");
    EXPECT_FALSE(r.RecentMenuShown[1]);

    // The shipped site file holds the start site at the same position.
    const auto site = FindSite(std::string(NEBW_SOURCE_DIR) + "/data/app/site.sit", s.SiteName);
    ASSERT_TRUE(site.has_value());
    EXPECT_EQ(site->Longitude, s.SiteLongitude);
    EXPECT_EQ(site->Latitude, s.SiteLatitude);
    // Applies the same rule to both ends of the sample link, here with the elevation as well. The
    // tuples hold copies of the four texts of each end.
    for (const auto& [name, lon, lat, elevation] :
         {std::tuple{s.Link.TxSiteName, s.Link.TxLongitude, s.Link.TxLatitude, s.Link.TxSiteElevation},
          std::tuple{s.Link.RxSiteName, s.Link.RxLongitude, s.Link.RxLatitude, s.Link.RxSiteElevation}}) {
        const auto end = FindSite(std::string(NEBW_SOURCE_DIR) + "/data/app/site.sit", name);
        ASSERT_TRUE(end.has_value()) << name;
        EXPECT_EQ(end->Longitude, lon);
        EXPECT_EQ(end->Latitude, lat);
        EXPECT_EQ(end->Elevation, elevation);
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
