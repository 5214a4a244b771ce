/*
 * Exercises the window that adds, edits and deletes records of the site file, through the same
 * menu entries, boxes and buttons a user has. Program writes three known sites and opens the
 * window; Choose() loads a record, TypeInto() edits a box, and Image2 stores or Image1 deletes.
 * The tests then compare the file on disk, the messages and questions shown, and the five site
 * lists spread over four windows, which must agree after each change. Questions are answered from
 * ui.answers, so an answer is queued before the click that asks. The editing mode belongs to the
 * run and not to the window, so it survives closing and reopening.
 */
#include "stations/ui/SiteManagerWindow.h"

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "core/ui/SortedComboBox.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/CommandBar.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/ui/StationEditor.h"
#include "support/NamedControl.h"
#include "support/ProgramFolder.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

// Written as the boxes show them, in UTF-8. The site file holds the same text with one byte for
// each of these special characters.
const std::string kLonA = "E 15\u00b033'17.0''";
const std::string kLatA = "N 38\u00b011'33.0''";
const std::string kLonB = "E 15\u00b031'55.0''";
const std::string kLatB = "N 38\u00b014'17.0''";

// Fields are name, longitude, latitude, elevation and colour, separated by tabs. The file order
// differs from the sorted order of the lists, so a mix-up of the two would show, and the accented
// name checks the conversion between file and screen text.
const std::vector<std::string> kSites = {
    "MESSINA\t" + kLonA + "\t" + kLatA + "\t12.0\t0",
    "PEAK\t" + kLonB + "\t" + kLatB + "\t1127.0\t16711680",  // blue
    "CESAR\u00d2\t" + kLonA + "\t" + kLatB + "\t500.0\t255",
};

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

std::vector<std::string> FileLines(const std::string& path) {
    // A file that can't be read gives no lines, so a test expecting records fails on the
    // comparison.
    auto lines = ReadTextLines(path);
    return lines ? *lines : std::vector<std::string>{};
}

// Keystrokes into a box after selecting what it holds, then the focus leaving it.
void TypeInto(QLineEdit* box, const QString& text) {
    // Focus events are sent straight to the box, so the test doesn't depend on the window system
    // giving it the focus. sendEvent() handles the event before returning, which is why an event
    // on the stack will do.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box, &in);
    // The first key replaces the selected text. With an empty text the loop sends no key and the
    // box keeps what it held.
    box->selectAll();
    for (QChar c : text) {
        // The key code is 0; the character travels in the event's text, which is what a line edit
        // inserts.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
    // Leaving the box is what completes an entry: "1130" becomes "1130.0" and a name is put in
    // capitals.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// One program run whose site file is the program folder's site.sit, with the site manager opened
// from the main window's dBase menu.
struct Program {
    TempFolder app;
    AppState state;
    ScriptedInteraction ui;
    std::unique_ptr<AppWindows> windows;

    Program() {
        test::CopyProgramTables(app);
        WriteTextLines(app.File("site.sit"), kSites);
        state.program.AppPath = app.Path();
        state.stations.SetStartValues(app.Path());
        windows = std::make_unique<AppWindows>(state, ui);
        windows->programEnd = [] {};
        windows->NewProject().show();
        QApplication::processEvents();
        // The manager reads and writes the file named here. Tests that remove or compare the site
        // file rely on it being the one in the temporary folder.
        state.settings.DbSitePath = app.File("site.sit");
    }
    ~Program() { windows.reset(); }

    Form10& Open(const char* entry = "inspost") {
        // "Modify Site" and "Delete Site" are hidden and disabled until something offers them.
        QAction* action = windows->Main().Bar().Entry(entry);
        // A disabled QAction ignores trigger(), so without these two calls the "modifpost" and
        // "canc" entries would open nothing.
        action->setVisible(true);
        action->setEnabled(true);
        action->trigger();
        // This accessor gives a null pointer while the window isn't loaded, so it proves that the
        // menu entry itself opened the window.
        Form10* manager = windows->SiteManagerIfLoaded();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    void Choose(Form10& w, const char* name) {
        // The name must be written as the list shows it, in capitals, because findText() matches
        // case. A failed ASSERT here ends Choose() alone; the calling test goes on.
        const int index = test::Control<SortedComboBox>(w, "Combo2").findText(name);
        ASSERT_GE(index, 0) << name;
        test::Control<SortedComboBox>(w, "Combo2").setCurrentIndex(index);
        // Setting the index from code doesn't emit activated(), the signal of a user's pick, so
        // the handler is called directly.
        w.Combo2_Click();
    }
    // The five site lists in their update order.
    std::vector<QStringList> Lists() {
        Form04& link = windows->RadioLink();
        return {Items(&test::Control<SortedComboBox>(windows->NewProject(), "Combo2")),
                Items(&test::Control<SortedComboBox>(link, "Combo1")), Items(&test::Control<SortedComboBox>(link, "combo2")),
                Items(&test::Control<SortedComboBox>(windows->StationEditor(), "Combo2")),
                Items(&test::Control<SortedComboBox>(windows->SiteManager(), "Combo2"))};
    }
    void ExpectListsHold(const QStringList& names) {
        const std::vector<QStringList> lists = Lists();
        // The number in a failure is the position in Lists(): 0 is the new project dialog, 1 and 2
        // the radio link window, 3 the station editor and 4 this manager.
        for (std::size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(lists[i], names) << "list " << i;
    }
};

TEST(Form10, OpenersSetTitleButtonsAndMode) {
    struct Case {
        const char* entry;
        const char* title;
        bool deleteShown;
        bool saveShown;
        std::int16_t mode;  // expected after the opener, starting from mode 0
    };
    // "inspost" shows neither button, since no site is chosen and nothing has been typed yet. The
    // other two openers show the button of their own task at once.
    const Case cases[] = {
        {"inspost", "Add/Edit/Delete Site", false, false, kSiteNew},
        {"modifpost", "Edit Site", false, true, kSiteChange},
        {"canc", "Delete Site", true, false, kSiteDelete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The mode lives as long as the run, so a shared Program would carry it from one case into
        // the next.
        Program p;
        Form10& w = p.Open(c.entry);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowTitle(), "Site dBase Manager");
        EXPECT_EQ(test::Control<QLabel>(w, "Label19").text(), c.title);
        EXPECT_EQ(test::Control<QToolButton>(w, "Image1").isVisible(), c.deleteShown);
        EXPECT_EQ(test::Control<QToolButton>(w, "Image2").isVisible(), c.saveShown);
        EXPECT_EQ(p.windows->siteManager.SiteEditMode, c.mode);
        // Loaded from the file: names of records with two fields or more, sorted.
        EXPECT_EQ(Items(&test::Control<SortedComboBox>(w, "Combo2")), (QStringList{"CESAR\u00d2", "MESSINA", "PEAK"}));
    }
}

TEST(Form10, ExitUnloadsTheWindowButTheRunKeepsItsMode) {
    Program p;
    Form10& w = p.Open("canc");
    test::Control<QToolButton>(w, "Image3").click();
    QApplication::processEvents();
    EXPECT_EQ(p.windows->SiteManagerIfLoaded(), nullptr);
    // Reopened through the entry that leaves kSiteNew on a fresh run. It sets no mode of its own,
    // so the delete mode of the first opening is still there.
    Form10& again = p.Open("inspost");
    EXPECT_EQ(p.windows->siteManager.SiteEditMode, kSiteDelete);
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(again, "Combo2")), (QStringList{"CESAR\u00d2", "MESSINA", "PEAK"}));
}

TEST(Form10, ChoosingASiteLoadsItAndANewElevationChangesItsLineInPlace) {
    Program p;
    Form10& w = p.Open();
    p.Choose(w, "PEAK");
    EXPECT_EQ(test::Control<QLineEdit>(w, "txtSite", 0).text().toStdString(), "PEAK");
    EXPECT_EQ(test::Control<QLineEdit>(w, "txtSite", 1).text().toStdString(), kLonB);
    EXPECT_EQ(test::Control<QLineEdit>(w, "txtSite", 2).text().toStdString(), kLatB);
    EXPECT_EQ(test::Control<QLineEdit>(w, "txtSite", 3).text(), "1127.0");
    // A chosen site can be deleted straight away, but there is nothing to store until a box
    // differs from the record.
    EXPECT_TRUE(test::Control<QToolButton>(w, "Image1").isVisible());
    EXPECT_FALSE(test::Control<QToolButton>(w, "Image2").isVisible());
    test::Screenshot(&w, "Form10_site_chosen");

    TypeInto(&test::Control<QLineEdit>(w, "txtSite", 3), "1130");
    EXPECT_EQ(test::Control<QLineEdit>(w, "txtSite", 3).text(), "1130.0");
    EXPECT_TRUE(test::Control<QToolButton>(w, "Image2").isVisible());
    EXPECT_TRUE(test::Control<QLabel>(w, "Label6").isVisible());
    // The name is unchanged, so the edit is meant for the same record. Changing the name turns
    // this label to "New", as the next test shows.
    EXPECT_EQ(test::Control<QLabel>(w, "Label6").text(), "Edit");
    test::Screenshot(&w, "Form10_edit");

    // Storing over an existing record asks first. The answer is queued before the click because
    // the question comes up during it.
    p.ui.answers.push_back(Answer::Yes);
    test::Control<QToolButton>(w, "Image2").click();
    ASSERT_FALSE(p.ui.shown.empty());
    EXPECT_EQ(p.ui.shown.back().kind, "yesno");
    EXPECT_EQ(p.ui.shown.back().text, "Changing PEAK. Are you sure?");
    // Same line, same colour; every other byte as it was (the "Ò" of CESARÒ included).
    std::vector<std::string> expected = kSites;
    // Only the elevation differs. The colour 16711680 isn't shown in any of the four boxes, so it
    // has to be carried over from the record read at the choice.
    expected[1] = "PEAK\t" + kLonB + "\t" + kLatB + "\t1130.0\t16711680";
    EXPECT_EQ(FileLines(p.app.File("site.sit")), expected);
    // Looks at raw bytes because FileLines() converts the text: 0xD2 is the one-byte form of the
    // accented capital, and two UTF-8 bytes here would mean the file had changed its encoding.
    EXPECT_NE(ReadFileBytes(p.app.File("site.sit"))->find("CESAR\xD2"), std::string::npos);
    p.ExpectListsHold({"CESAR\u00d2", "MESSINA", "PEAK"});
    // The boxes are cleared for the next site.
    EXPECT_TRUE(test::Control<QLineEdit>(w, "txtSite", 0).text().isEmpty());
    EXPECT_FALSE(test::Control<QToolButton>(w, "Image1").isVisible());
    EXPECT_FALSE(test::Control<QToolButton>(w, "Image2").isVisible());
}

TEST(Form10, RenamingAChosenSiteAddsARecordAndKeepsTheOld) {
    Program p;
    Form10& w = p.Open();
    p.Choose(w, "PEAK");
    // Coordinates, elevation and colour of PEAK stay loaded while the name changes, so the new
    // record takes them over.
    TypeInto(&test::Control<QLineEdit>(w, "txtSite", 0), "peak north");
    EXPECT_EQ(test::Control<QLineEdit>(w, "txtSite", 0).text(), "PEAK NORTH");
    EXPECT_EQ(test::Control<QLabel>(w, "Label6").text(), "New");
    EXPECT_TRUE(test::Control<QToolButton>(w, "Image2").isVisible());

    test::Control<QToolButton>(w, "Image2").click();
    // Messages() leaves yes/no questions out. No answer is queued either, as adding a record
    // overwrites nothing.
    EXPECT_TRUE(p.ui.Messages().empty());
    std::vector<std::string> expected = kSites;
    // Added at the end of the file, with PEAK still on its own line. The lists place the new name
    // by sorting, not by file position.
    expected.push_back("PEAK NORTH\t" + kLonB + "\t" + kLatB + "\t1127.0\t16711680");
    EXPECT_EQ(FileLines(p.app.File("site.sit")), expected);
    p.ExpectListsHold({"CESAR\u00d2", "MESSINA", "PEAK", "PEAK NORTH"});
}

TEST(Form10, ANewSiteWhoseNameTheFileHoldsInOtherCaseIsRefused) {
    Program p;
    Form10& w = p.Open();
    // The bytes are compared as a whole, so even a rewrite with the same records but other line
    // ends would be noticed.
    const std::string before = *ReadFileBytes(p.app.File("site.sit"));
    // Blanks and case are ignored in the comparison: " messina " and MESSINA count as one name. No
    // site was chosen beforehand, so this is a new record and not an edit.
    TypeInto(&test::Control<QLineEdit>(w, "txtSite", 0), " messina ");
    TypeInto(&test::Control<QLineEdit>(w, "txtSite", 1), QString::fromStdString(kLonA));
    TypeInto(&test::Control<QLineEdit>(w, "txtSite", 2), QString::fromStdString(kLatA));
    TypeInto(&test::Control<QLineEdit>(w, "txtSite", 3), "15");
    EXPECT_EQ(test::Control<QLabel>(w, "Label6").text(), "New");

    test::Control<QToolButton>(w, "Image2").click();
    EXPECT_EQ(p.ui.Messages(), std::vector<std::string>{"Site Name already exist"});
    EXPECT_EQ(*ReadFileBytes(p.app.File("site.sit")), before);
    EXPECT_EQ(test::Control<QLineEdit>(w, "txtSite", 3).text(), "15.0");  // the boxes stay for a correction
    p.ExpectListsHold({"CESAR\u00d2", "MESSINA", "PEAK"});
}

TEST(Form10, DeletingTheChosenSiteRemovesItsLineAndItsName) {
    Program p;
    Form10& w = p.Open("canc");
    p.Choose(w, "MESSINA");
    p.ui.answers.push_back(Answer::Yes);
    test::Control<QToolButton>(w, "Image1").click();
    ASSERT_FALSE(p.ui.shown.empty());
    EXPECT_EQ(p.ui.shown.back().text, "Deleting MESSINA. Are you sure?");
    // Record 0, MESSINA, is gone and the two others keep their order and text.
    EXPECT_EQ(FileLines(p.app.File("site.sit")), (std::vector<std::string>{kSites[1], kSites[2]}));
    p.ExpectListsHold({"CESAR\u00d2", "PEAK"});
}

// Every list shows the program's one list of site names: a name the other lists had lost comes
// back, and the site deleted goes from all of them, the model first.
TEST(Form10, TheSiteListsShowTheProgramsSiteNames) {
    Program p;
    Form10& w = p.Open("canc");
    const auto sorted = [&p] {
        // A copy is sorted, because the order in which the model holds the names isn't what this
        // test is about.
        std::vector<std::string> names = p.state.siteNames.Names();
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(sorted(), (std::vector<std::string>{"CESAR\u00d2", "MESSINA", "PEAK"}));
    p.windows->RadioLink().ListSiteNames({"MESSINA"});
    test::Control<SortedComboBox>(p.windows->NewProject(), "Combo2").setEditText("TYPED");
    p.Choose(w, "PEAK");
    p.ui.answers.push_back(Answer::Yes);
    test::Control<QToolButton>(w, "Image1").click();
    EXPECT_EQ(sorted(), (std::vector<std::string>{"CESAR\u00d2", "MESSINA"}));
    p.ExpectListsHold({"CESAR\u00d2", "MESSINA"});
    // A list's text is the user's and stays.
    EXPECT_EQ(test::Control<SortedComboBox>(p.windows->NewProject(), "Combo2").currentText(), "TYPED");
}

// The manager's commands run in the command scope: a failure ends the command with one message and
// leaves the program idle; the site file is no study input, so they run while a study does.
TEST(Form10, ACommandThatFailsEndsWithOneMessageAndTheCommandsRunDuringAStudy) {
    Program p;
    Form10& w = p.Open("canc");
    p.Choose(w, "MESSINA");
    p.ui.answers.push_back(Answer::Yes);
    // The hook runs when the command yields to the event loop, and the exception stands for a
    // failure at that point. Its text must appear at the end of the message.
    p.ui.onYield = [] { throw std::runtime_error("window system gone"); };
    test::Control<QToolButton>(w, "Image1").click();
    // Removed at once, or later steps that yield would throw as well.
    p.ui.onYield = nullptr;
    // One entry, although the command also asked its question: Messages() holds the failure alone.
    EXPECT_EQ(p.ui.Messages(), std::vector<std::string>{"Delete this Site error... window system gone"});
    // The busy flag, the command depth and the wait cursor must be back at rest after the
    // exception. Any of them left over would make the program look occupied for the rest of the
    // run.
    EXPECT_FALSE(p.state.mapView.UiBusy);
    EXPECT_EQ(p.state.mapView.CommandDepth, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The deletion itself was written before the failure, and the window shows the model again.
    EXPECT_EQ(FileLines(p.app.File("site.sit")), (std::vector<std::string>{kSites[1], kSites[2]}));
    EXPECT_TRUE(test::Control<QLineEdit>(w, "txtSite", 0).text().isEmpty());

    // The flag alone imitates a running study. It is put back afterwards so that the windows are
    // closed in an idle state.
    p.state.studies.StudyRunning = true;
    p.Choose(w, "PEAK");
    EXPECT_EQ(test::Control<QLineEdit>(w, "txtSite", 0).text().toStdString(), "PEAK");
    p.state.studies.StudyRunning = false;
}

TEST(Form10, AMissingSiteFileIsReportedWithItsPath) {
    Program p;
    Form10& w = p.Open();
    p.Choose(w, "PEAK");
    // The list still holds the names read before the removal, but a choice reads its record from
    // the file, so the missing file comes to light at the next choice and not at the removal.
    std::filesystem::remove(p.app.File("site.sit"));
    test::Control<SortedComboBox>(w, "Combo2").setCurrentIndex(test::Control<SortedComboBox>(w, "Combo2").findText("MESSINA"));
    w.Combo2_Click();
    EXPECT_EQ(p.ui.Messages(), std::vector<std::string>{"Unable to find site's dBase " + p.app.File("site.sit")});
}

TEST(DbaseMenu, ConvertPostcomWritesTheOldListBesideTheSiteFile) {
    Program p;
    // Name in columns 1-20, the six coordinate numbers from column 27, elevation 45-49, colour 53-60.
    WriteTextLines(p.app.File("postcom.pos"), {"DINNAMMARE          " "      " " 15 27 42 38  9 30" " 1061" "   " "     255"});
    const std::string sitesBefore = *ReadFileBytes(p.app.File("site.sit"));
    p.windows->Main().Bar().Entry("convpostcom")->trigger();
    EXPECT_TRUE(p.ui.Messages().empty());
    EXPECT_EQ(FileLines(p.app.File("site_conv.sit")),
              std::vector<std::string>{"DINNAMMARE\tE 15\u00b027'42.0''\tN 38\u00b009'30.0''\t1061\t255"});
    // Nothing else changes: the site file in use and its lists.
    EXPECT_EQ(*ReadFileBytes(p.app.File("site.sit")), sitesBefore);
    EXPECT_EQ(p.state.settings.DbSitePath, p.app.File("site.sit"));
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(p.windows->StationEditor(), "Combo2")), (QStringList{"CESAR\u00d2", "MESSINA", "PEAK"}));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
