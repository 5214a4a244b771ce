/*
 * Drives the COFDM window with key presses, clicks and focus events, in a temporary program folder
 * holding the shipped table of one service. The service name given to Form15 decides which table
 * is read and which lists are visible. Once the lists are picked, guard time and C/N appear in two
 * text boxes; Store then puts these and the list positions into the shared OptionSet and the
 * service's option file. The table must be in place before the window is shown, as a missing one
 * ends the program. Options and interaction are declared before the window so that they outlive
 * it.
 */
#include "startup/ui/CofdmWindow.h"

#include "core/NumberBox.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/OptionFiles.h"
#include "startup/ui/AboutBox.h"
#include "support/NamedControl.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

// A program folder holding the shipped DVB-T2 table.
void CopyShippedTable(const TempFolder& app, const std::string& name) {
    // copy_file throws when the source is missing or the target already exists, so a table that
    // was not built fails here and not later as a missing-table message.
    std::filesystem::copy_file(std::string(NEBW_BUILT_APP_DIR) + "/" + name, app.File(name));
}

// Picks item `position` the way the keyboard does: from nothing chosen, Down reaches the first
// item, and every further Down the next one; each step is a user's pick of the list.
void Choose(QComboBox* box, int position) {
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(box->currentIndex(), -1);
    // The bound is inclusive because the list starts at -1: position 2 takes three Downs.
    for (int i = 0; i <= position; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(box, &down);
    }
    ASSERT_EQ(box->currentIndex(), position);
}

using test::Click;

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

TEST(Form15, ShowsTheDvbT2ListsOfTheTableFileWithNothingChosen) {
    TempFolder app;
    CopyShippedTable(app, "t2tab.txt");
    OptionSet options;
    ScriptedInteraction ui;
    Form15 window(options, app.Path(), "DVBT-2", ui);
    window.show();
    QApplication::processEvents();

    EXPECT_EQ(window.windowTitle(), "COFDM SFN");
    const QStringList captions{"Modulation Type", "FEC", "Guard Interval", "Channel BW", "FFT Size", "Pilot Pattern"};
    // captions holds six texts, so kCofdmListCount must not be larger than that.
    for (int i = 0; i < kCofdmListCount; ++i) {
        EXPECT_EQ(test::Control<QLabel>(window, "lbl", i).text(), captions[i]);
        EXPECT_TRUE(test::Control<QLabel>(window, "lbl", i).isVisible());
    }
    EXPECT_EQ(Items(&test::Control<QComboBox>(window, "cmbMod")), (QStringList{"QPSK", "16QAM", "64QAM", "256QAM"}));
    EXPECT_EQ(Items(&test::Control<QComboBox>(window, "cmbFFS")), (QStringList{"1K", "2K", "4K", "8K", "16K", "32K"}));
    EXPECT_EQ(test::Control<QComboBox>(window, "cmbPP").count(), 8);
    // Qt reports -1 when nothing is chosen. With fresh options no list may settle on its first
    // item by itself.
    for (const char* list : {"cmbMod", "cmbFec", "cmbGI", "cmbCBW", "cmbFFS", "cmbPP"})
        EXPECT_EQ(test::Control<QComboBox>(window, list).currentIndex(), -1) << list;
    EXPECT_TRUE(test::Control<QCheckBox>(window, "ccan").isVisible());
    EXPECT_EQ(test::Control<ClickablePicture>(window, "lblccan").text(), "CCIR RX Antenna pointing to best server");
    EXPECT_EQ(test::Control<QLineEdit>(window, "txtGI").text(), "0");
    EXPECT_EQ(test::Control<QLineEdit>(window, "txtPR").text(), "0");
    EXPECT_EQ(test::Control<QToolButton>(window, "Image2").toolTip(), "Store");
    EXPECT_TRUE(ui.Messages().empty());
}

// The six numbers are zero-based list positions, in the order the test picks them. The texts are
// what the boxes must show, so "22.0" with its decimal differs from "22".
struct DvbT2Case {
    int mod, fec, gi, cbw, ffs, pp;
    const char* gi_text;
    const char* cn_text;
};

TEST(Form15, ADvbT2ChoiceShowsTheGuardTimeAndCnOfTheTable) {
    // The second case worked out: 8K gives 2^13 x 7/64 = 896 us, and 1/32 of that is 28. In the
    // third, 2^10 x 7/64 = 112 us, and 1/32 of that is the 3.5 that is rounded.
    const DvbT2Case cases[] = {
        // 256QAM 3/4 1/16 8 MHz 32K PP7: 2^15 x 7/64 x 1/16 = 224 us; 20.1 + 0.2 + 0.5 + 0.0 + 0.5 = 21.3,
        // plus the margin of 21 dB (0.7).
        {3, 3, 2, 4, 5, 6, "224", "22.0"},
        // QPSK 1/2 1/32 8 MHz 8K PP1: 28 us; 1.1 + 0.3 + 1.4 + 0.0 + 0.3, below 15 dB: no margin.
        {0, 0, 1, 4, 3, 0, "28", "3.1"},
        // 1K, 7/64, 1/32: 3.5 us goes to the even 4.
        {0, 0, 1, 4, 0, 0, "4", "3.1"},
    };
    for (const DvbT2Case& c : cases) {
        SCOPED_TRACE(c.gi_text);
        TempFolder app;
        CopyShippedTable(app, "t2tab.txt");
        OptionSet options;
        ScriptedInteraction ui;
        Form15 window(options, app.Path(), "DVBT-2", ui);
        window.show();
        QApplication::processEvents();

        // Nothing is computed until every list has its item.
        Choose(&test::Control<QComboBox>(window, "cmbMod"), c.mod);
        Choose(&test::Control<QComboBox>(window, "cmbFec"), c.fec);
        Choose(&test::Control<QComboBox>(window, "cmbGI"), c.gi);
        Choose(&test::Control<QComboBox>(window, "cmbCBW"), c.cbw);
        Choose(&test::Control<QComboBox>(window, "cmbFFS"), c.ffs);
        EXPECT_EQ(test::Control<QLineEdit>(window, "txtGI").text(), "0");
        EXPECT_EQ(test::Control<QLineEdit>(window, "txtPR").text(), "0");
        EXPECT_FALSE(test::Control<QLabel>(window, "lblWRN").isVisible());
        // The sixth pick completes the set, so both boxes and the warning change on this one.
        Choose(&test::Control<QComboBox>(window, "cmbPP"), c.pp);

        EXPECT_EQ(test::Control<QLineEdit>(window, "txtGI").text(), c.gi_text);
        EXPECT_EQ(test::Control<QLineEdit>(window, "txtPR").text(), c.cn_text);
        EXPECT_TRUE(test::Control<QLabel>(window, "lblWRN").isVisible());
        EXPECT_EQ(test::Control<QLabel>(window, "lblWRN").text(),
                  "WARNING: not all parameter combinations are allowed. Please check ITU Racc. for details");
        // Only the 256QAM case is saved, so the later cases do not overwrite its picture.
        if (c.mod == 3) {
            QDir().mkpath(NEBW_SCREENSHOT_DIR);
            EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form15.png"));
        }
    }
}

TEST(Form15, StoreWritesTheChoiceToTheOptionFileOfTheService) {
    TempFolder app;
    CopyShippedTable(app, "t2tab.txt");
    OptionSet options;
    ScriptedInteraction ui;
    Form15 window(options, app.Path(), "DVBT-2", ui);
    // Counts the signals: Stored comes with each successful Store, PopulationStale only when the
    // stored values differ from those held before.
    int stale = 0, stored = 0;
    QObject::connect(&window, &Form15::PopulationStale, [&] { ++stale; });
    QObject::connect(&window, &Form15::Stored, [&] { ++stored; });
    window.show();
    QApplication::processEvents();

    Choose(&test::Control<QComboBox>(window, "cmbMod"), 3);
    Choose(&test::Control<QComboBox>(window, "cmbFec"), 3);
    Choose(&test::Control<QComboBox>(window, "cmbGI"), 2);
    Choose(&test::Control<QComboBox>(window, "cmbCBW"), 4);
    Choose(&test::Control<QComboBox>(window, "cmbFFS"), 5);
    Choose(&test::Control<QComboBox>(window, "cmbPP"), 6);
    // The caption is a control of its own, and a click on it has to tick the box beside it.
    Click(&test::Control<ClickablePicture>(window, "lblccan"));
    EXPECT_TRUE(test::Control<QCheckBox>(window, "ccan").isChecked());
    test::Control<QToolButton>(window, "Image2").click();

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(stale, 1);  // C/N, GI time and the pointing option all changed
    // Stored positions are one higher than the list index: the picks 3, 3, 2, 4, 5, 6 become 4, 4,
    // 3, 5, 6, 7.
    CofdmParameterSet expected;
    expected.CofdmCN = 22.0f;
    expected.CofdmGiTime = 224;
    expected.CofdmRxToBestServer = 1;
    expected.CofdmModulation = 4;
    expected.CofdmFec = 4;
    expected.CofdmGuard = 3;
    expected.CofdmBandwidth = 5;
    expected.CofdmFftSize = 6;
    expected.CofdmPilot = 7;
    EXPECT_EQ(options.cofdm, expected);

    const auto lines = ReadTextLines(OptionFilePath(app.Path(), "option", std::string("DVBT-2")));
    ASSERT_TRUE(lines);
    // Reads into a fresh OptionSet, so the values compared below come from the file and not from
    // the window's options.
    const auto read = ReadOptionSet(*lines, OptionSet{});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->cofdm, expected);

    // Reopened and stored unchanged: the population stays counted.
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(test::Control<QComboBox>(window, "cmbPP").currentIndex(), 6);
    EXPECT_EQ(test::Control<QLineEdit>(window, "txtGI").text(), "224");
    // On reopening, the box is filled from the stored number and reads "22", where the calculation
    // had written "22.0".
    EXPECT_EQ(test::Control<QLineEdit>(window, "txtPR").text(), "22");
    test::Control<QToolButton>(window, "Image2").click();
    // The second Store is counted but leaves the population alone, because nothing differs from
    // the first.
    EXPECT_EQ(stale, 1);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(options.cofdm, expected);
}

TEST(Form15, DabShowsTheFileTextsAndReopensWithTheFirstModulation) {
    TempFolder app;
    CopyShippedTable(app, "dabtab.txt");
    OptionSet options;
    // Positions count from one here, so 3 means the third modulation, and the 1 for FEC and guard
    // means their first items.
    options.cofdm.CofdmModulation = 3;
    options.cofdm.CofdmFec = 1;
    options.cofdm.CofdmGuard = 1;
    options.cofdm.CofdmCN = 3.8f;
    options.cofdm.CofdmGiTime = 246;
    ScriptedInteraction ui;
    Form15 window(options, app.Path(), "DAB VHF", ui);
    window.show();
    QApplication::processEvents();

    // The stored 3 would be index 2, yet the DAB list opens on its first item. C/N and guard time
    // still show the stored numbers.
    EXPECT_EQ(test::Control<QComboBox>(window, "cmbMod").currentIndex(), 0);
    // The same labels serve both services: for DAB the second and third get other captions, and
    // the channel bandwidth list with its label is hidden.
    EXPECT_EQ(test::Control<QLabel>(window, "lbl", 1).text(), "Protection Level");
    EXPECT_EQ(test::Control<QLabel>(window, "lbl", 2).text(), "Transmission Mode");
    EXPECT_FALSE(test::Control<QLabel>(window, "lbl", 3).isVisible());
    EXPECT_FALSE(test::Control<QComboBox>(window, "cmbCBW").isVisible());
    EXPECT_FALSE(test::Control<QCheckBox>(window, "ccan").isVisible());
    EXPECT_FALSE(test::Control<ClickablePicture>(window, "lblccan").isVisible());
    EXPECT_EQ(test::Control<QLineEdit>(window, "txtPR").text(), "3.8");
    EXPECT_EQ(test::Control<QLineEdit>(window, "txtGI").text(), "246");

    // Mode II and EEP 2-A: the file's own texts.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Both lists stand on their first item, so a single Down picks the second. Each pick is
    // computed at once, because the lists DAB does not use are not waited for.
    QApplication::sendEvent(&test::Control<QComboBox>(window, "cmbGI"), &down);
    QApplication::sendEvent(&test::Control<QComboBox>(window, "cmbFec"), &down);
    EXPECT_EQ(test::Control<QLineEdit>(window, "txtGI").text(), "62");
    EXPECT_EQ(test::Control<QLineEdit>(window, "txtPR").text(), "5.4");
    EXPECT_FALSE(test::Control<QLabel>(window, "lblWRN").isVisible());
}

TEST(Form15, LeavingTheBoxesTidiesTheirNumbers) {
    TempFolder app;
    CopyShippedTable(app, "t2tab.txt");
    OptionSet options;
    ScriptedInteraction ui;
    Form15 window(options, app.Path(), "DVBT-2", ui);
    window.show();
    QLineEdit* txtPR = &test::Control<QLineEdit>(window, "txtPR");
    QLineEdit* txtGI = &test::Control<QLineEdit>(window, "txtGI");
    // Leaving the box cuts C/N to one decimal and drops the fraction of the guard time, so 224.9
    // becomes 224 and not 225. A minus zero loses its sign. A comma is not taken as a decimal
    // point.
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    } cases[] = {{txtPR, "12.345", "12.3"}, {txtGI, "224.9", "224"},
                 // Text that is no number stays for Store to refuse by the box's name.
                 {txtGI, "abc", "abc"},        {txtPR, "12,5", "12,5"},
                 {txtPR, "-0", "0.0"},         {txtGI, "-0", "0"}};
    for (const auto& c : cases) {
        c.box->setText(c.typed);
        // Sent straight to the box, so the result does not depend on the window system giving it
        // the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(c.box, &out);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed;
    }
}

// Store with a box that holds no number (or a C/N no float holds) names the box and stores
// nothing: the option set, the option file and the population stay as they were.
TEST(Form15, StoreRefusesABoxThatHoldsNoNumber) {
    TempFolder app;
    CopyShippedTable(app, "t2tab.txt");
    OptionSet options;
    // A complete set that differs from the texts typed below, so a refused Store that changed
    // something would show. It is saved first to give the file comparison a starting point.
    options.cofdm = {21.7f, 224, 0, 3, 3, 1, 5, 6, 7};
    SaveFileOption(options, app.Path(), "option", std::string("DVBT-2"));
    const auto fileBefore = ReadFileBytes(OptionFilePath(app.Path(), "option", std::string("DVBT-2")));
    ScriptedInteraction ui;
    Form15 window(options, app.Path(), "DVBT-2", ui);
    int stale = 0;
    QObject::connect(&window, &Form15::PopulationStale, [&] { ++stale; });
    QLineEdit* txtPR = &test::Control<QLineEdit>(window, "txtPR");
    QLineEdit* txtGI = &test::Control<QLineEdit>(window, "txtGI");
    // The caption is the name the message must use for the box. 1e39 is written correctly but
    // exceeds the largest float, about 3.4e38, so it gets the range message instead.
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* caption;
    } cases[] = {{txtPR, "1e39", "C/N Ricean"}, {txtPR, "abc", "C/N Ricean"},
                 {txtPR, "12,5", "C/N Ricean"}, {txtPR, "", "C/N Ricean"},
                 {txtPR, "5 6", "C/N Ricean"},  {txtGI, "abc", "GI Time"},
                 {txtGI, "12,5", "GI Time"},    {txtGI, "", "GI Time"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " = \"" + c.typed + "\"");
        // Showing the window again refills both boxes from the options, which clears the text of
        // the case before and leaves one bad box at a time.
        window.show();
        QApplication::processEvents();
        c.box->setText(c.typed);
        // Drops the earlier messages, so exactly one is expected for this Store.
        ui.shown.clear();
        test::Control<QToolButton>(window, "Image2").click();
        // "1e39" is a number beyond the box's range; the rest are no number.
        const std::string expected = std::string(c.typed) == "1e39"
                                         ? "\"C/N Ricean\": \"1e39\" is out of range. Type a number from -100 to 100 dB."
                                         : *NotANumberMessage({{c.caption, c.typed, Quantity::Unbounded, false, BoxType::Single}});
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{expected});
        // A refused Store keeps the window open, so the user can correct the number.
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(options.cofdm, (CofdmParameterSet{21.7f, 224, 0, 3, 3, 1, 5, 6, 7}));
        EXPECT_EQ(stale, 0);
        EXPECT_EQ(ReadFileBytes(OptionFilePath(app.Path(), "option", std::string("DVBT-2"))), fileBefore);
        if (std::string(c.typed) == "1e39") test::Screenshot(&window, "cofdm-store-refused");
        window.hide();
    }
}

// The widest C/N and GI time Store takes go through the option file and back unchanged.
TEST(Form15, TheWidestValuesOfBothBoxesGoThroughTheOptionFile) {
    // The first two pairs take both ends of each range: C/N from -100 to 100 and guard time from 0
    // to 1000. The third checks that a minus zero is accepted in both boxes.
    for (const auto& [cn, gi] : {std::pair{"100", "1000"}, std::pair{"-100", "0"}, std::pair{"-0", "-0"}}) {
        SCOPED_TRACE(std::string(cn) + " / " + gi);
        TempFolder app;
        CopyShippedTable(app, "t2tab.txt");
        OptionSet options;
        ScriptedInteraction ui;
        Form15 window(options, app.Path(), "DVBT-2", ui);
        window.show();
        QApplication::processEvents();
        test::Control<QLineEdit>(window, "txtPR").setText(cn);
        test::Control<QLineEdit>(window, "txtGI").setText(gi);
        // No list has been picked here; Store takes the typed numbers all the same.
        test::Control<QToolButton>(window, "Image2").click();
        EXPECT_TRUE(ui.Messages().empty()) << testing::PrintToString(ui.Messages());
        // Adding 0.0f turns a minus zero into plain zero and leaves the other values as they are.
        EXPECT_EQ(options.cofdm.CofdmCN, std::stof(cn) + 0.0f);
        EXPECT_EQ(options.cofdm.CofdmGiTime, std::stoi(gi));
        OptionSet read;
        ASSERT_TRUE(LoadFileOption(read, app.Path(), "option", std::string("DVBT-2"), ui));
        EXPECT_EQ(read.cofdm, options.cofdm);
    }
}

TEST(Form15, AMissingTableEndsTheProgramWithItsMessage) {
    TempFolder app;
    OptionSet options;
    ScriptedInteraction ui;
    Form15 window(options, app.Path(), "DVBT-2", ui);
    int ended = 0;
    // Replaces the real ending of the program, so the test process lives on and can count the
    // call. It is set before the window is shown, because the missing table is noticed by the time
    // the first events have run.
    window.programEnd = [&] { ++ended; };
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(ended, 1);
    // The message names the table that belongs to the service, here t2tab.txt for "DVBT-2".
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Unable to find file [t2tab.txt]. NEBW will be closed"});
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
