/*
 * Drives the window that selects the site, stations and demographic files, and checks where a
 * choice ends up: its text box, the settings, the database line of neb.ini and the lists of other
 * windows. Each test builds a Program in a temporary folder, opens the window from the menu,
 * queues the file dialog's answer in ui.files and then clicks Image1 (sites), Image2 (stations) or
 * Image4 (demographic). The answer has to be queued first, because click() runs the whole command
 * before it returns. An accepted file hides the window, while a cancelled or refused one leaves it
 * open with the earlier choice in force.
 */
#include "stations/ui/DatabaseChoiceWindow.h"

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "core/ui/SortedComboBox.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/CommandBar.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/ui/SiteManagerWindow.h"
#include "stations/ui/StationEditor.h"
#include "support/ProgramFolder.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

// Entries come back in display order, so comparing the result with a literal list checks the
// sorting as well as the content.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// One program run with the database choice opened from the main window's dBase menu.
struct Program {
    // Members are destroyed in reverse order, so the folder, declared first, outlives the state,
    // the scripted answers and the windows that work with its files.
    TempFolder app;
    AppState state;
    ScriptedInteraction ui;
    std::unique_ptr<AppWindows> windows;

    Program() {
        test::CopyProgramTables(app);
        // This one record is why the lists are expected to hold MESSINA before a test chooses
        // another site file. It is written before the start values are set and the windows are
        // made.
        WriteTextLines(app.File("site.sit"), {"MESSINA\tE 15\u00b033'17.0''\tN 38\u00b011'33.0''\t12.0\t0"});
        state.program.AppPath = app.Path();
        state.stations.SetStartValues(app.Path());
        windows = std::make_unique<AppWindows>(state, ui);
        // An empty function takes the place of the program's end, so a window that calls it leaves
        // the test process running.
        windows->programEnd = [] {};
        windows->NewProject().show();
        QApplication::processEvents();
    }
    // The windows go while the state and the scripted answers they were built on still exist. The
    // member order gives the same result; the reset keeps it so if members are rearranged.
    ~Program() { windows.reset(); }

    Form18& Open() {
        windows->Main().Bar().Entry("dbposta")->trigger();
        Form18& w = windows->DatabaseChoice();
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and can't be used in
        // a function that returns a reference.
        EXPECT_TRUE(w.isVisible());
        return w;
    }
    // The settings file's database line: site, stations and demographic file.
    std::string DatabaseLine() {
        // The database line is the sixteenth of neb.ini, index 15. A missing or shorter file gives
        // an empty string, so a comparison with the result fails plainly instead of reading past
        // the end.
        const auto lines = ReadTextLines(app.File("neb.ini"));
        return lines && lines->size() >= 16 ? (*lines)[15] : std::string();
    }
};

TEST(Form18, OpensWithTheThreeFilesOfTheSettings) {
    Program p;
    // The settings are changed before Open(), so the boxes can show these paths only if opening
    // the window reads the settings. None of the three files is created: the window shows the
    // paths without needing the files.
    p.state.settings.DbSiteSetting = p.app.File("a.sit");
    p.state.settings.DbStationPath = p.app.File("b.sta");
    p.state.settings.DbDemographicPath = p.app.File("c.idd");
    Form18& w = p.Open();
    EXPECT_EQ(w.windowTitle(), "dBase Selection");
    EXPECT_EQ(test::Control<QLabel>(w, "Label2").text(), "DataBases Selection");
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text1").text().toStdString(), p.app.File("a.sit"));
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text2").text().toStdString(), p.app.File("b.sta"));
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text3").text().toStdString(), p.app.File("c.idd"));
    test::Screenshot(&w, "Form18");
}

TEST(Form18, CancelledDialogsChangeNothing) {
    Program p;
    Form18& w = p.Open();
    // A copy, taken after the window has opened, so that anything opening does to the settings
    // isn't counted as a change made by the cancelled dialogs.
    const Settings before = p.state.settings;
    for (QToolButton* button : {&test::Control<QToolButton>(w, "Image1"), &test::Control<QToolButton>(w, "Image2"), &test::Control<QToolButton>(w, "Image4")}) {
        // An empty optional is the scripted form of leaving the file dialog without a file. One is
        // queued for each click, so no click meets an empty queue.
        p.ui.files.push_back(std::nullopt);
        button->click();
    }
    EXPECT_EQ(p.state.settings.DbSiteSetting, before.DbSiteSetting);
    EXPECT_EQ(p.state.settings.DbStationPath, before.DbStationPath);
    EXPECT_EQ(p.state.settings.DbDemographicPath, before.DbDemographicPath);
    EXPECT_TRUE(w.isVisible());
}

TEST(Form18, ASiteFileChoiceIsSavedAndListedInTheFiveLists) {
    Program p;
    const std::string chosen = p.app.File("other.sit");
    // The names are out of order, in mixed case and, for Bravo, padded, with an empty line between
    // them. The lists must still read BRAVO, ZULU: trimmed, in capitals, sorted, and without an
    // entry for the empty line.
    WriteTextLines(chosen, {
        "zulu\tE 1\u00b000'00.0''\tN 1\u00b000'00.0''\t1.0\t0",
        "",
        " Bravo \tE 2\u00b000'00.0''\tN 2\u00b000'00.0''\t\t",  // blanks around the name, no elevation nor colour
    });
    Form18& w = p.Open();
    p.ui.files.push_back(chosen);
    test::Control<QToolButton>(w, "Image1").click();
    EXPECT_TRUE(p.ui.Messages().empty());
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text1").text().toStdString(), chosen);
    EXPECT_EQ(p.state.settings.DbSiteSetting, chosen);
    // DbSiteSetting is the value shown in the box and DbSitePath the file in use. A successful
    // choice sets both; the refused choices in the tests below must leave both alone.
    EXPECT_EQ(p.state.settings.DbSitePath, chosen);
    // The separator is part of the comparison, so the first field has to be exactly this path and
    // not a longer one that starts with it.
    EXPECT_EQ(p.DatabaseLine().substr(0, chosen.size() + 1), chosen + ";");
    Form04& link = p.windows->RadioLink();
    const QStringList names{"BRAVO", "ZULU"};
    // Two of the five lists belong to the radio link window, whose control names differ only in
    // case: Combo1 and combo2. Neither may be left with the former sites.
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(p.windows->NewProject(), "Combo2")), names);
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(link, "Combo1")), names);
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(link, "combo2")), names);
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(p.windows->StationEditor(), "Combo2")), names);
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(p.windows->SiteManager(), "Combo2")), names);
    EXPECT_FALSE(w.isVisible());
}

TEST(Form18, ASiteFileThatCannotBeReadIsReportedAndTheChoiceBeforeStays) {
    Program p;
    // File() only builds the path. Nothing is written there, so the read fails.
    const std::string chosen = p.app.File("gone.sit");
    const std::string before = p.state.settings.DbSitePath;
    Form18& w = p.Open();
    p.ui.files.push_back(chosen);
    test::Control<QToolButton>(w, "Image1").click();
    EXPECT_EQ(p.ui.Messages(), std::vector<std::string>{"Unable to find site's dBase " + chosen});
    EXPECT_EQ(p.state.settings.DbSitePath, before);
    // The refused path must not stay in the box: it shows the setting again, so what the user
    // reads agrees with the file in use.
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text1").text().toStdString(), p.state.settings.DbSiteSetting);
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(p.windows->StationEditor(), "Combo2")), QStringList{"MESSINA"});  // the lists keep their sites
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(p.windows->RadioLink(), "Combo1")), QStringList{"MESSINA"});
    EXPECT_TRUE(w.isVisible());
}

// The shipped site and stations files damaged four ways (and a number of letters in each kind of
// field): each is refused naming it and its first damaged line; the database chosen before, the
// settings file and the lists stay as they were.
TEST(Form18, DamagedSiteAndStationsFilesAreRefusedAndTheChoiceBeforeStays) {
    // Both shipped files must be in the built program folder, since the results are dereferenced
    // directly. Raw bytes are used so that the damage below is the one difference from a good
    // file.
    const std::string shippedSites = *ReadFileBytes(std::string(NEBW_BUILT_APP_DIR) + "/site.sit");
    const std::string shippedStations = *ReadFileBytes(std::string(NEBW_BUILT_APP_DIR) + "/stations.sta");
    // The bytes are passed by value, so the shipped text stays intact for the next case, and the
    // first match alone is replaced. If a shipped file no longer holds the pattern, the EXPECT
    // names it and replace() then throws std::out_of_range, which fails the test instead of
    // running a case with no damage.
    auto replaced = [](std::string bytes, const std::string& from, const std::string& to) {
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    std::string noise;
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    struct Case {
        const char* what;
        bool sites;  // a site file, else a stations file
        std::string bytes;
        const char* detail;  // what the message adds after the file's name
    };
    // The cut site file ends five bytes after "ETNA", and the cut stations file ends in ";95.", in
    // the middle of the frequency. The degree sign is a single byte in these files, and its
    // literal is split after \xB0 because the digits that follow would otherwise be read as part
    // of the hex escape. An empty file has no line to name, so its detail is empty.
    const Case cases[] = {
        {"empty site file", true, "", ""},
        {"random site file", true, noise, "\nLine 2 is damaged."},
        {"site file cut inside a line", true, shippedSites.substr(0, shippedSites.find("ETNA") + 9), "\nLine 3 is damaged."},
        {"site elevation of letters", true, replaced(shippedSites, "\t740.0\t", "\tabc\t"), "\nLine 1 is damaged."},
        {"site latitude of letters", true, replaced(shippedSites, "N 38\xB0" "11'33.0''", "N abc"), "\nLine 2 is damaged."},
        {"empty stations file", false, "", ""},
        {"random stations file", false, noise, "\nLine 2 is damaged."},
        {"stations file cut inside a line", false, shippedStations.substr(0, shippedStations.find(";95.2;") + 4), "\nLine 2 is damaged."},
        {"station frequency of letters", false, replaced(shippedStations, ";89.6;", ";ab.c;"), "\nLine 1 is damaged."},
        {"station power cut to a sign", false, replaced(shippedStations, ";500;", ";-;"), "\nLine 1 is damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run for each case, so that the messages, settings and lists of one case can't
        // make another pass.
        Program p;
        // The station list shows the stations of the project's service, so a service must be set
        // for the stations cases to have a list to compare.
        p.state.project.PrjService = "RADIO";
        // An undamaged copy is chosen first. The damaged choice then has a known earlier choice to
        // fall back on, other than the start values.
        const std::string good = p.app.Write(c.sites ? "good.sit" : "good.sta", c.sites ? shippedSites : shippedStations);
        Form18& w = p.Open();
        p.ui.files.push_back(good);
        (c.sites ? &test::Control<QToolButton>(w, "Image1") : &test::Control<QToolButton>(w, "Image2"))->click();
        // The later check expects exactly one message in total, so the good file must not have
        // produced one.
        ASSERT_TRUE(p.ui.Messages().empty());
        const Settings before = p.state.settings;
        const std::string line = p.DatabaseLine();
        const QStringList sites = Items(&test::Control<SortedComboBox>(p.windows->StationEditor(), "Combo2"));
        const QStringList stations = Items(&test::Control<SortedComboBox>(p.windows->StationEditor(), "cmbStation"));
        // Two empty lists would also compare as unchanged, so the list under test has to hold
        // something before the damaged file is chosen.
        ASSERT_FALSE((c.sites ? sites : stations).isEmpty());

        const std::string name = c.sites ? "damaged.sit" : "damaged.sta";
        // The accepted choice hid the window. It is shown again here so that the visibility check
        // at the end proves the refusal kept it open.
        w.show();
        p.ui.files.push_back(p.app.Write(name, c.bytes));
        (c.sites ? &test::Control<QToolButton>(w, "Image1") : &test::Control<QToolButton>(w, "Image2"))->click();
        // The message gives the bare file name, without the folder, followed by the detail of the
        // case. A file that can't be read is reported with its full path instead.
        EXPECT_EQ(p.ui.Messages(), std::vector<std::string>{"File not correct...\n" + name + c.detail});
        EXPECT_EQ(p.state.settings.DbSitePath, before.DbSitePath);
        EXPECT_EQ(p.state.settings.DbSiteSetting, before.DbSiteSetting);
        EXPECT_EQ(p.state.settings.DbStationPath, before.DbStationPath);
        // Compares the line as read from disk, so a refused choice that reached neb.ini would show
        // even if the settings in memory were right.
        EXPECT_EQ(p.DatabaseLine(), line);
        EXPECT_EQ(test::Control<QLineEdit>(w, "Text1").text().toStdString(), before.DbSiteSetting);
        EXPECT_EQ(test::Control<QLineEdit>(w, "Text2").text().toStdString(), before.DbStationPath);
        EXPECT_EQ(Items(&test::Control<SortedComboBox>(p.windows->StationEditor(), "Combo2")), sites);
        EXPECT_EQ(Items(&test::Control<SortedComboBox>(p.windows->StationEditor(), "cmbStation")), stations);
        EXPECT_TRUE(w.isVisible());
    }
}

TEST(Form18, AStationsFileChoiceListsTheStationsOfTheService) {
    Program p;
    const std::string chosen = p.app.File("other.sta");
    // The tail of a station line from its third field on, starting with the separator, so that a
    // service and a name can be put in front. Of the three lines written, two are RADIO and one is
    // DAB VHF, which the list must leave out.
    const std::string rest = ";X;55662;137370;1061;100;RAI;89.6;FM;0;500;1.5;Vero;0;;DIPOLE;12.1;0;65;0;35";
    const std::string dab = ";X;55662;137370;1061;100;RAI;223.936;12A;0;500;1.5;Falso;0;;DIPOLE;12.1;0;65;0;35";
    WriteTextLines(chosen, {"RADIO;zeta fm" + rest, "DAB VHF;Radio Uno" + dab, "RADIO; Alfa " + rest});
    p.state.project.PrjService = "RADIO";
    // The editor is there before the choice: the choice reaches its list as an announced change.
    Form05& editor = p.windows->StationEditor();
    // Checked before the choice so that the same comparison succeeding afterwards can be put down
    // to the choice alone.
    EXPECT_NE(Items(&test::Control<SortedComboBox>(editor, "cmbStation")), (QStringList{"ALFA", "ZETA FM"}));
    Form18& w = p.Open();
    p.ui.files.push_back(chosen);
    test::Control<QToolButton>(w, "Image2").click();
    EXPECT_TRUE(p.ui.Messages().empty());
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text2").text().toStdString(), chosen);
    EXPECT_EQ(p.state.settings.DbStationPath, chosen);
    // With a separator on both sides, the path must be the middle field of the database line.
    EXPECT_NE(p.DatabaseLine().find(";" + chosen + ";"), std::string::npos);
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(editor, "cmbStation")), (QStringList{"ALFA", "ZETA FM"}));
    EXPECT_FALSE(w.isVisible());
}

// A stations file holding one name on two lines of the service is taken, listed with the name
// once, and the duplicate is told naming the file, the name and its lines.
TEST(Form18, AStationNameHeldTwiceIsListedOnceAndTold) {
    Program p;
    const std::string chosen = p.app.File("twice.sta");
    const std::string rest = ";X;55662;137370;1061;100;RAI;89.6;FM;0;500;1.5;Vero;0;;DIPOLE;12.1;0;65;0;35";
    WriteTextLines(chosen, {"RADIO;Alfa" + rest, "RADIO;BETA" + rest, "RADIO;ALFA " + rest});
    p.state.project.PrjService = "RADIO";
    Form05& editor = p.windows->StationEditor();
    Form18& w = p.Open();
    p.ui.files.push_back(chosen);
    test::Control<QToolButton>(w, "Image2").click();
    EXPECT_EQ(p.ui.Messages(), std::vector<std::string>{
                                   "twice.sta: the station name \"ALFA\" is on lines 1 and 3 (RADIO); the list holds line 1."});
    // Unlike a damaged line, a duplicate doesn't refuse the file: the message is shown and the
    // choice still takes effect.
    EXPECT_EQ(p.state.settings.DbStationPath, chosen);
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(editor, "cmbStation")), (QStringList{"ALFA", "BETA"}));
}

TEST(Form18, ADemographicFileNamesTheTownOverlayOnlyWithACountryCode) {
    struct Case {
        const char* file;
        const char* field;  // field 1 of the file's second line
        bool ownTownBase;   // the file becomes the town overlay's base, with the field as country
    };
    // The three cases separate the two conditions: the extension and the form of the field. "FR"
    // in an .idd file passes both, "Lombardia" is no two-letter code, and the last file has a
    // valid code but the wrong extension.
    const Case cases[] = {
        {"france.idd", "FR", true},
        {"lombardia.idd", "Lombardia", false},
        {"people.wdd", "FR", false},  // only ".idd" files name a country
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Program p;
        const std::string chosen = p.app.File(c.file);
        // Fields are counted from 0, so in "1\tFR\tTOWN\t100" field 1 is "FR". The first line is a
        // header without a country.
        WriteTextLines(chosen, {"header", std::string("1\t") + c.field + "\tTOWN\t100"});
        Form18& w = p.Open();
        p.ui.files.push_back(chosen);
        test::Control<QToolButton>(w, "Image4").click();
        EXPECT_TRUE(p.ui.Messages().empty());
        EXPECT_EQ(test::Control<QLineEdit>(w, "Text3").text().toStdString(), chosen);
        EXPECT_EQ(p.state.settings.DbDemographicPath, chosen);
        // Without a usable country the overlay keeps its start values, IT and istat16.idd in the
        // program folder, although the demographic path itself does change.
        EXPECT_EQ(p.state.settings.DbTownCountry, c.ownTownBase ? c.field : "IT");
        EXPECT_EQ(p.state.settings.DbTownPath, c.ownTownBase ? chosen : p.app.File("istat16.idd"));
        const std::string line = p.DatabaseLine();
        ASSERT_GE(line.size(), chosen.size());
        // The demographic file is the last field, so the line must end in the separator and this
        // path with nothing after it.
        EXPECT_EQ(line.substr(line.size() - chosen.size() - 1), ";" + chosen);
        EXPECT_FALSE(w.isVisible());
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
