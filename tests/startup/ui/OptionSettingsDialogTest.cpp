/*
 * Drives the option dialog through key and mouse events and button clicks, then checks the option
 * set it edits, the service's two files and the messages it raises. A test builds a Fixture with a
 * scratch folder, the Typical() set and scripted answers, opens the dialog over them, acts, and
 * compares the result with a set built by hand or with the bytes SaveFileOption writes for it. The
 * dialog edits the fixture's set in place, so the tests can tell apart what a control puts in
 * force at once, what only a save takes, and what a refusal leaves alone. Throughout, threshold
 * box "Text1" number i stands for level scale entry i + 1, since boxes count from 0 and entries
 * from 1.
 */
#include "startup/ui/OptionSettingsDialog.h"

#include "core/NumberBox.h"
#include "core/OwnCurves.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/NamedControl.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

constexpr const char* kService = "DVBT";  // option1.txt, default1.txt

// The typical set the window's own texts show.
OptionSet Typical() {
    // Fills each level scale entry with a value and a colour of its own, so a mix-up of
    // neighbouring rows shows up in a comparison. Tests build their expected set by calling this
    // again and changing only the fields they mean to change, so editing a number here moves the
    // starting point of every case table below.
    OptionSet set;
    // Entries 1 to 42 in order, while the array itself counts from 0. Entry 25 is the 60 that
    // opens the third group, and entry 31 in the same group is the sea switch, 0 here. The last
    // two interference values are equal, and so are the last two difference values, because the
    // dialog makes the last box follow the one before it.
    const int values[kLevelScaleEntries] = {90, 80, 70, 60,                                    // field
                                            0, 100, 400, 600, 800, 1000, 1300, 1500, 1700, 2000, 2500, 3000,
                                            0, 10, 20, 30, 40, 50, 60, 60,                      // interference
                                            60, 0, 0, 0, 0, 0, 0, 2, 3, 30,                     // 25..34
                                            -15, -10, -5, 0, 5, 10, 15, 15};                    // difference
    for (int i = 1; i <= kLevelScaleEntries; ++i) {
        set.levels.LevelScaleValue(i) = static_cast<std::int16_t>(values[i - 1]);
        // Packs three bytes, the lowest first. Entry 3 gives 120, 240 and 14, that is 0x0EF078,
        // which differs from the 255 and 0x00FF00 that tests put there later. The middle byte
        // stays in range up to entry 42, where it is 255 - 210 = 45.
        set.levels.LevelScaleColour(i) = (i * 40 % 256) + 256 * (255 - i * 5) + 65536 * (i * 90 % 256);
    }
    // Model, time percent, location percent, clutter and receiving height, in that order. Clutter
    // counts from 1 in the dialog's list, so 2 is "Open/Rural" and 4 is "Urban".
    set.propagation = {"ITU-R1546-6", 50, 50, 2, 10};
    set.cofdm = {19.5f, 224, 1, 4, 4, 3, 5, 6, 7};
    set.MapTransparency = 80;
    return set;
}

// The bytes SaveFileOption lays out for a set.
std::string FileOf(const OptionSet& set, const std::string& fil) {
    // Writes into a folder of its own, so asking for the expected bytes neither creates nor
    // overwrites a file in the folder under test. The value() call throws if nothing was written,
    // which keeps a failed write from passing as an empty expectation.
    TempFolder other;
    SaveFileOption(set, other.Path(), fil, std::string(kService));
    return ReadFileBytes(OptionFilePath(other.Path(), fil, std::string(kService))).value();
}

// Sends a left press and release straight to the widget, with no need for the real pointer to be
// over it. A negative x, the default, means the centre; tests that care about the position, as on
// the transparency strip, pass a point.
void Click(QWidget* w, QPoint at = {-1, -1}) {
    if (at.x() < 0) at = QPoint(w->width() / 2, w->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The released button is named as the cause, but the state of held buttons is already empty,
    // as Qt reports it for a real release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Delivers the key directly to the widget, so it works whether or not the widget has the focus.
// sendEvent returns only after the event is handled, so the effect can be checked on the next
// line.
void Key(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Replaces the text of a box by typing over it, as a user does: the first key replaces the
// selected text; an empty text is a Backspace on it.
void Type(QLineEdit* box, const QString& text) {
    // Without the selection the keys would be added to the old text: typing 85 over 90 has to give
    // 85, not 9085.
    box->selectAll();
    if (text.isEmpty()) Key(box, Qt::Key_Backspace);
    // Each character is its own key event, so the box sees every state on the way: "100" passes
    // through "1" and "10". Qt's setText would not do here for boxes that react to editing, since
    // it does not emit textEdited.
    for (QChar c : text) Key(box, 0, QString(c));
}

// The surroundings of one dialog. It has to be declared before the dialog, as the tests do,
// because the dialog works on these very objects and locals are destroyed in reverse order.
struct Fixture {
    TempFolder app;
    OptionSet options = Typical();
    OwnCurveTable curves;
    ScriptedInteraction ui;

    // A missing file reads as an empty string, so comparing with "" is how the tests check that
    // nothing was saved.
    std::string Option() const { return ReadFileBytes(OptionFilePath(app.Path(), "option", std::string(kService))).value_or(""); }
    std::string Default() const { return ReadFileBytes(OptionFilePath(app.Path(), "default", std::string(kService))).value_or(""); }
    // The service's default set: the typical one with another model.
    void SaveDefault(const PropagationSettings& model) const {
        // Only the propagation part differs from the set in force, so whatever a test sees change
        // after Restore Default comes from the model settings.
        OptionSet def = Typical();
        def.propagation = model;
        SaveFileOption(def, app.Path(), "default", std::string(kService));
    }
    // Counts the entries of the application folder, which catches a file written under a name the
    // test does not think of.
    std::size_t FileCount() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(app.Path())) ++n;
        return n;
    }
};

// Lets the pending show and activation events run before a test touches a control. Also used to
// bring back a dialog that was closed by Exit or by a save.
void Show(Form06& w) {
    w.show();
    QApplication::processEvents();
}

// One pass through Save Setting with an edit of each kind: plain thresholds, thresholds with a
// follower, height and transparency. The save has to update the set in memory, write the option
// file alone, close the window and report the change once the controls are read.
TEST(Form06, SaveSettingWritesTheServicesOptionFileFromTheControls) {
    Fixture f;
    Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
    std::optional<OptionChanges> told;
    w.settingSaved = [&](const OptionChanges& c) { told = c; };
    Show(w);

    // Box 0 is entry 1. Boxes 22 and 40 are entries 23 and 41, whose followers in boxes 23 and 41
    // take the same number without being typed into.
    Type(&test::Control<QLineEdit>(w, "Text1", 0), "85");
    Type(&test::Control<QLineEdit>(w, "Text1", 22), "45");
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text1", 23).text(), "45");  // follows at once
    Type(&test::Control<QLineEdit>(w, "Text1", 40), "25");
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text1", 41).text(), "25");
    Type(&test::Control<QLineEdit>(w, "Text3"), "12.54");
    // Enter makes the box take the height and rewrite it with one decimal, so 12.54 becomes 12.5.
    // In many dialogs Enter would also press a default button, hence the check that the window is
    // still open.
    Key(&test::Control<QLineEdit>(w, "Text3"), Qt::Key_Return);
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text3").text(), "12.5");
    EXPECT_TRUE(w.isVisible());  // Enter pressed no button
    Click(&test::Control<TransparencyStrip>(w, "Image6"), {test::Control<TransparencyStrip>(w, "Image6").width() - 1, 5});  // right end of the strip
    test::Control<QPushButton>(w, "Command3").click();

    OptionSet expected = Typical();
    expected.levels.LevelScaleValue(1) = 85;
    expected.levels.LevelScaleValue(23) = 45;
    expected.levels.LevelScaleValue(24) = 45;
    expected.levels.LevelScaleValue(41) = 25;
    expected.levels.LevelScaleValue(42) = 25;
    // 12.5 has an exact binary form, so comparing the whole set for equality is sound although the
    // height is a float.
    expected.propagation.PropRxHeight = 12.5f;
    // The strip runs from 70 at its left end to 100 at its right end; the click one pixel inside
    // the right edge gives the top value.
    expected.MapTransparency = 100;
    EXPECT_EQ(f.options, expected);
    EXPECT_EQ(f.Option(), FileOf(expected, "option"));
    EXPECT_EQ(f.Default(), "");  // only the option file is written
    EXPECT_TRUE(f.ui.Messages().empty());
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(told.has_value());
    EXPECT_TRUE(told->setChanged);
    EXPECT_TRUE(told->pathsChanged);
    EXPECT_FALSE(told->layoutChanged);
}

// Changes one thing per case and checks which flags the save reports. Demographic thresholds count
// as a change to paths but not to the set, while a class bound or the transparency raises neither
// flag, though both are still saved.
TEST(Form06, SaveSettingTellsWhatChanged) {
    // Each typed number differs from the one Typical() holds: row 24 is entry 25 and goes from 60
    // to 55, row 31 is entry 32 and goes from 2 to 3, row 33 is entry 34 and goes from 30 to 25.
    // Typing the old number would make the case test nothing.
    struct Case {
        const char* what;
        int row;  // threshold box typed into, -1 none
        const char* text;
        bool left;  // marker to the left end
        bool setChanged, pathsChanged;
        int transparency;
    } cases[] = {
        {"nothing", -1, "", false, false, false, 80},
        {"a class bound", 2, "65", false, false, false, 80},
        {"field demographic threshold", 24, "55", false, true, false, 80},
        {"quality demographic threshold", 31, "3", false, true, false, 80},
        {"interference demographic threshold", 33, "25", false, true, false, 80},
        {"transparency only", -1, "", true, false, false, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
        OptionChanges told;
        w.settingSaved = [&](const OptionChanges& ch) { told = ch; };
        Show(w);
        if (c.row >= 0) Type(&test::Control<QLineEdit>(w, "Text1", c.row), c.text);
        if (c.left) Click(&test::Control<TransparencyStrip>(w, "Image6"), {0, 5});
        test::Control<QPushButton>(w, "Command3").click();
        EXPECT_EQ(told.setChanged, c.setChanged);
        EXPECT_EQ(told.pathsChanged, c.pathsChanged);
        EXPECT_EQ(f.options.MapTransparency, c.transparency);
        // The expected bytes come from the set in memory, so this checks that file and memory
        // agree, whichever case ran.
        EXPECT_EQ(f.Option(), FileOf(f.options, "option"));
    }
}

// Restore Default asks first. After a No nothing changes; after a Yes the default file replaces
// the set in force, is copied to the option file byte for byte and refills the controls, with the
// window left open on its first page.
TEST(Form06, RestoreDefaultBringsBackTheServicesDefaultFile) {
    Fixture f;
    // Differs from Typical() in a threshold, a colour, the whole propagation part, the
    // transparency and the toolbar, so a part the restore leaves behind makes the comparison fail.
    OptionSet def = Typical();
    def.levels.LevelScaleValue(1) = 95;
    def.levels.LevelScaleColour(3) = 255;
    def.propagation = {"ITU-R1812-6", 1, 70, 4, 1.5f};
    def.MapTransparency = 75;
    def.UiToolbarSuffix = "2";
    SaveFileOption(def, f.app.Path(), "default", std::string(kService));
    const std::string defaultBytes = f.Default();

    Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
    Show(w);
    // Moves off the first page and leaves an unsaved edit, so that the return to page 0 and the 95
    // in box 0 are real effects of the restore.
    test::Control<QPushButton>(w, "Command15").click();  // "Terrain"
    Type(&test::Control<QLineEdit>(w, "Text1", 0), "33");

    f.ui.answers = {Answer::No};
    test::Control<QPushButton>(w, "default_").click();
    // The 33 typed above is not in the set either: thresholds stay in their boxes until a save.
    EXPECT_EQ(f.options, Typical());
    EXPECT_EQ(f.Option(), "");

    f.ui.answers = {Answer::Yes};
    test::Control<QPushButton>(w, "default_").click();
    QApplication::processEvents();
    // Two questions are recorded by now, the one answered No and the one answered Yes; index 1 is
    // the second.
    ASSERT_EQ(f.ui.shown.size(), 2u);
    EXPECT_EQ(f.ui.shown[1].text, "All prameters will be restored to default setting. Are you sure?");
    EXPECT_EQ(f.ui.shown[1].title, "Warning");
    EXPECT_EQ(f.options, def);
    EXPECT_EQ(f.Option(), defaultBytes);
    EXPECT_EQ(f.Default(), defaultBytes);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.VisiblePage(), 0);
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text1", 0).text(), "95");
    EXPECT_EQ(test::Control<QComboBox>(w, "Combo1").currentText(), "ITU-R1812-6");
    EXPECT_EQ(test::Control<QLineEdit>(w, "itu_loc").text(), "70");
    EXPECT_EQ(test::Control<QComboBox>(w, "itu_clut").currentText(), "Urban");
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text3").text(), "1.5");
    EXPECT_GT(test::Control<ClickableBox>(w, "optMenu").height(), test::Control<ClickableBox>(w, "optMenu").width());  // vertical toolbar
}

// Splits the controls into two kinds. Some wait for a save, and Exit drops their edits; the others
// change the set as they are used, and Exit keeps that in memory. Neither kind may touch a file,
// so both files are written first and compared afterwards.
TEST(Form06, ExitKeepsWhatTheControlsChangedAndWritesNothing) {
    Fixture f;
    SaveFileOption(f.options, f.app.Path(), "option", std::string(kService));
    SaveFileOption(f.options, f.app.Path(), "default", std::string(kService));
    const std::string optionBytes = f.Option();
    const std::size_t files = f.FileCount();

    Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
    // Answers in place of a colour picker. The check inside makes sure the colour on offer is not
    // already the one returned, as otherwise the comparison at the end could pass without any
    // change.
    w.chooseColour = [](std::int32_t initial) -> std::optional<std::int32_t> {
        EXPECT_NE(initial, 0x00FF00);
        return 0x00FF00;
    };
    Show(w);

    // Not taken: thresholds, receiving height, transparency.
    Type(&test::Control<QLineEdit>(w, "Text1", 1), "77");
    Type(&test::Control<QLineEdit>(w, "Text3"), "30");
    Click(&test::Control<TransparencyStrip>(w, "Image6"), {0, 5});
    // Taken at once by the controls' own events.
    Key(&test::Control<QComboBox>(w, "Combo1"), Qt::Key_Down);     // ITU-R1546-6 -> ITU-R1812-6
    Key(&test::Control<QComboBox>(w, "itu_tim"), Qt::Key_Up);      // 50 -> 10
    Type(&test::Control<QLineEdit>(w, "itu_loc"), "90");
    Key(&test::Control<QComboBox>(w, "itu_clut"), Qt::Key_Down);   // Open/Rural -> Suburban
    test::Control<QPushButton>(w, "Command15").click();
    Click(&test::Control<ClickableCaption>(w, "Label15"));                // "Study on Sea"
    EXPECT_TRUE(test::Control<QCheckBox>(w, "StonSea").isChecked());
    EXPECT_EQ(test::Control<QLineEdit>(w, "Text1", 30).text(), "1");
    test::Control<QPushButton>(w, "Command6").click();
    // Box 2 belongs to entry 3, whose colour turns to the 0x00FF00 returned above.
    Click(&test::Control<ClickableBox>(w, "text2", 2));
    Click(&test::Control<ClickableBox>(w, "optMenu"));
    EXPECT_EQ(f.ui.yields, 1);
    test::Control<QPushButton>(w, "Command45").click();

    // Thresholds, height and transparency keep their Typical() values here, although the controls
    // showed 77, 30 and the strip's left end. Location went from 50 to 90, and clutter one step
    // down from 2 to 3.
    OptionSet expected = Typical();
    expected.propagation = {"ITU-R1812-6", 10, 90, 3, 10};
    // The sea switch lives in two places, the level scale entry and the flag below it, and both
    // have to follow the check box.
    expected.levels.LevelScaleValue(kScaleStudyOnSea) = 1;
    expected.PropStudyOnSea = true;
    expected.levels.LevelScaleColour(3) = 0x00FF00;
    expected.UiToolbarSuffix = "2";
    EXPECT_EQ(f.options, expected);
    EXPECT_EQ(f.Option(), optionBytes);
    EXPECT_EQ(f.FileCount(), files);
    EXPECT_TRUE(f.ui.Messages().empty());
    EXPECT_FALSE(w.isVisible());
}

// Another window in front, then the dialog again, as a user comes back to it.
void LeaveAndComeBack(Form06& w) {
    // The second window exists only to take the activation away and dies when this function
    // returns. Events are processed after each switch, since activation reaches the dialog as an
    // event. A failed ASSERT here ends only this helper and not the calling test, though the
    // failure is still recorded.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    ASSERT_FALSE(w.isActiveWindow());
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    ASSERT_TRUE(w.isActiveWindow());
}

// The own-curve model put in force by every road of the dialog finds its curves before any study:
// the load runs (here it finds no nebcrv.txt, says so once and puts free space in force).
TEST(Form06, OwnCurveModelPutInForceByAnyRoadLoadsItsCurves) {
    enum Road { PickThenExit, PickLeaveComeBackThenExit, RestoreDefault, PickThenSave };
    struct Case {
        const char* what;
        Road road;
    } cases[] = {
        {"picked, Exit", PickThenExit},
        {"picked, another window in front and back, Exit", PickLeaveComeBackThenExit},
        {"Restore Default into an own-curve set", RestoreDefault},
        {"picked, Save Setting", PickThenSave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // Only the Restore Default road reads this file; the others pick the model from the list.
        f.SaveDefault({"NEB Curves VKQ", 0, 0, 2, 10});
        Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
        // Recording the model name and not just a count shows that the load runs while the
        // own-curve model is still in force, before the fallback replaces it.
        std::vector<std::string> loads;  // the model in force at each load
        w.loadCurves = [&] {
            loads.push_back(f.options.propagation.PropModelName);
            return LoadCurvesOrFallBack(f.app.Path(), f.options.propagation, f.curves, f.ui);
        };
        Show(w);
        if (c.road == RestoreDefault) {
            f.ui.answers = {Answer::Yes};
            test::Control<QPushButton>(w, "default_").click();
        } else {
            // The list holds the own curves first and ITU-R1546-6 second, so one key up is enough.
            Key(&test::Control<QComboBox>(w, "Combo1"), Qt::Key_Up);  // ITU-R1546-6 -> NEB Curves VKQ
            if (c.road == PickLeaveComeBackThenExit) LeaveAndComeBack(w);
            (c.road == PickThenSave ? &test::Control<QPushButton>(w, "Command3") : &test::Control<QPushButton>(w, "Command45"))->click();
        }
        // Comparing whole vectors also checks the number: one load and one message per road, even
        // where the dialog is activated again before Exit. The question Restore Default asks does
        // not count among Messages().
        EXPECT_EQ(loads, std::vector<std::string>{"NEB Curves VKQ"});
        EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{kOwnCurvesMissingMessage});
        EXPECT_EQ(f.options.propagation.PropModelName, "FreeSpace");
    }

    // Exit with the own-curve model in force already loads nothing again.
    Fixture f;
    // The model is set before the dialog is built, so it counts as in force from the start and
    // Exit finds nothing new to load.
    f.options.propagation = {"NEB Curves VKQ", 0, 0, 2, 10};
    Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
    int loads = 0;
    w.loadCurves = [&] {
        ++loads;
        return OwnCurvesLoad::Loaded;
    };
    Show(w);
    test::Control<QPushButton>(w, "Command45").click();
    EXPECT_EQ(loads, 0);
}

// A save tells what changed since the set whose effects were taken in last, not since the dialog
// was last activated: edits before another window came in front, or left in force by "Exit",
// count; a set replaced from outside while the dialog was away counts as in force.
TEST(Form06, SaveTellsWhatChangedSinceTheSetInForce) {
    // The steps of a small script, run in order for each case. Listing them as data lets a case
    // repeat a step, such as saving twice with the dialog shown again in between.
    enum Step { PickModel, LeaveAndBack, Exit, ShowAgain, ReplacedOutside, RestoreDefault, Save };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool pathsChanged;
    } cases[] = {
        {"model picked, another window in front and back, Save", {PickModel, LeaveAndBack, Save}, true},
        {"model picked, Exit, shown again, Save", {PickModel, Exit, ShowAgain, Save}, true},
        {"Restore Default into a set with another model", {RestoreDefault}, true},
        {"model picked and saved, shown again, Save", {PickModel, Save, ShowAgain, Save}, false},
        {"another window in front and back, Save", {LeaveAndBack, Save}, false},
        {"Exit, set replaced while away, shown again, Save", {Exit, ReplacedOutside, ShowAgain, Save}, false},
        {"model picked, Exit, set replaced while away, shown again, Save",
         {PickModel, Exit, ReplacedOutside, ShowAgain, Save},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // The height stays at 10 as in Typical(), while model, time, location and clutter differ,
        // so the restore case is a change of the propagation settings alone.
        f.SaveDefault({"ITU-R1812-6", 1, 70, 4, 10});
        Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
        std::vector<OptionChanges> told;
        w.settingSaved = [&](const OptionChanges& ch) { told.push_back(ch); };
        Show(w);
        for (Step step : c.steps) {
            switch (step) {
            case PickModel: Key(&test::Control<QComboBox>(w, "Combo1"), Qt::Key_Down); break;  // ITU-R1546-6 -> ITU-R1812-6
            case LeaveAndBack: LeaveAndComeBack(w); break;
            case Exit: test::Control<QPushButton>(w, "Command45").click(); break;
            case ShowAgain: Show(w); break;
            // Writes to the set directly while the dialog is closed. On being shown again the
            // dialog has to take this as its new starting point, so a save straight after reports
            // no change even if a model had been picked before Exit.
            case ReplacedOutside: f.options.propagation = {"FreeSpace", 0, 0, 2, 10}; break;  // another project
            case RestoreDefault:
                f.ui.answers = {Answer::Yes};
                test::Control<QPushButton>(w, "default_").click();
                break;
            case Save: test::Control<QPushButton>(w, "Command3").click(); break;
            }
        }
        // Restore Default reports through the same callback as a save, so its case gets here
        // without a Save step.
        ASSERT_FALSE(told.empty());
        // Only the last report counts. When a model is picked, saved, shown again and saved once
        // more, the first save reports a change and the second must not.
        EXPECT_EQ(told.back().pathsChanged, c.pathsChanged);
        EXPECT_EQ(told.back().setChanged, c.pathsChanged);
        EXPECT_TRUE(f.ui.Messages().empty());
    }
}

// The location box judges its text while it is being typed, so no Enter is sent. A text it cannot
// take puts 50 in both the box and the set, and a message is given.
TEST(Form06, LocationOutsideItsRangeFallsBackTo50) {
    // Numbers outside 1..99 and an emptied box get the range; letters are named as no number.
    const std::pair<const char*, std::string> cases[] = {
        {"", "Valid value range 1..99"},    {"0", "Valid value range 1..99"},
        {"100", "Valid value range 1..99"}, {"1e39", "Valid value range 1..99"},
        {"x", *NotANumberMessage({{"Loc %", "x"}})},
        // Typed key by key: "5 " still reads 5 and must keep its blank, so "5 6" is no number.
        {"5 6", *NotANumberMessage({{"Loc %", "5 6"}})},
    };
    for (const auto& [typed, message] : cases) {
        SCOPED_TRACE(typed);
        Fixture f;
        // Starts from 70 so that a 50 afterwards can only come from the fallback; Typical()
        // already holds 50.
        f.options.propagation.PropLocationPercent = 70;
        Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
        Show(w);
        Type(&test::Control<QLineEdit>(w, "itu_loc"), typed);
        EXPECT_EQ(test::Control<QLineEdit>(w, "itu_loc").text(), "50");
        EXPECT_EQ(f.options.propagation.PropLocationPercent, 50);
        // Earlier keys may have raised messages of their own, so only the last one is compared.
        ASSERT_FALSE(f.ui.Messages().empty());
        EXPECT_EQ(f.ui.Messages().back(), message);
    }
}

// A time typed into the time list that is no percentage, or one outside 1..50 %, is named; the
// time in force stays.
TEST(Form06, TimeThatIsNoNumberIsRefusedByName) {
    for (const char* typed : {"abc", "12,5", "1e39", "0", "60"}) {
        SCOPED_TRACE(typed);
        Fixture f;
        Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
        Show(w);
        // setEditText puts the text in without entering it; the Enter sent to the list's line edit
        // is what makes the dialog judge it.
        test::Control<QComboBox>(w, "itu_tim").setEditText(typed);
        Key(test::Control<QComboBox>(w, "itu_tim").lineEdit(), Qt::Key_Return);
        EXPECT_EQ(f.options.propagation.PropTimePercent, 50);
        EXPECT_EQ(test::Control<QComboBox>(w, "itu_tim").currentText(), "50");
        // Two wordings are possible: a text that reads as a number is out of range, as with 60,
        // and one that does not is no number, as with abc. NotANumberMessage is dereferenced only
        // in the second case, where it has something to report.
        const std::string message = BoxNumber(typed)
                                        ? "\"Time %\": \"" + std::string(typed) + "\" is out of range. Type a number from 1 to 50 %."
                                        : *NotANumberMessage({{"Time %", typed}});
        EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{message});
    }
}

// Both saves read the model and time boxes as they show them, Enter pressed or not: a model or
// time typed and saved at once is taken, one the boxes refuse is named and nothing is saved.
TEST(Form06, SavesReadTheModelAndTimeBoxesWithoutEnter) {
    const std::string entries = "Choose NEB Curves VKQ, ITU-R1546-6, ITU-R1812-6 or FreeSpace.";
    // The two saves treat a hidden time box differently. With free space, Save Setting ignores the
    // box and stores time and location as 0, so "abc" passes; Save as Default still reads the box,
    // so "0" is refused although it is not on screen.
    const struct {
        const char* model;
        const char* time;
        bool asDefault;
        std::optional<PropagationSettings> saved;  // nullopt: refused with `refusal`
        std::string refusal;
    } cases[] = {
        {"ITU-R1546-6", "20", false, PropagationSettings{"ITU-R1546-6", 20, 50, 2, 10}, ""},
        {"ITU-R1812-6", "1", false, PropagationSettings{"ITU-R1812-6", 1, 50, 2, 10}, ""},
        {"ITU-R1812-6", "10", true, PropagationSettings{"ITU-R1812-6", 10, 50, 2, 10}, ""},
        {"FreeSpace", "abc", false, PropagationSettings{"FreeSpace", 0, 0, 2, 10}, ""},  // the time box is hidden
        {"ITU-R1546-6", "abc", false, std::nullopt,
         "\"Time %\": \"abc\" is not a number. Type a number (\".\" as the decimal point)."},
        {"ITU-R1546-6", "60", true, std::nullopt, "\"Time %\": \"60\" is out of range. Type a number from 1 to 50 %."},
        {"FreeSpace", "0", true, std::nullopt, "\"Time %\": \"0\" is out of range. Type a number from 1 to 50 %."},
        {"XYZ", "50", false, std::nullopt, "\"Propagation Model\": \"XYZ\" is no model of the list. " + entries},
        {"XYZ", "50", true, std::nullopt, "\"Propagation Model\": \"XYZ\" is no model of the list. " + entries},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ", " + c.time + (c.asDefault ? ", Save as Default" : ", Save Setting"));
        Fixture f;
        Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
        Show(w);
        // Both boxes are filled without Enter, so the save is the first to judge them. Nothing may
        // be in force before the click.
        test::Control<QComboBox>(w, "Combo1").setEditText(c.model);
        test::Control<QComboBox>(w, "itu_tim").setEditText(c.time);
        f.ui.answers = {Answer::Yes};
        test::Control<QPushButton>(w, c.asDefault ? "Command46" : "Command3").click();
        if (!c.saved) {
            EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{c.refusal});
            // A refusal is all or nothing: one bad box leaves the other one's text out of the set
            // as well, writes neither file and keeps the window open.
            EXPECT_EQ(f.options, Typical());
            EXPECT_EQ(f.Option(), "");
            EXPECT_EQ(f.Default(), "");
            EXPECT_TRUE(w.isVisible());
            continue;
        }
        EXPECT_TRUE(f.ui.Messages().empty()) << testing::PrintToString(f.ui.Messages());
        OptionSet expected = Typical();
        expected.propagation = *c.saved;
        EXPECT_EQ(f.options, expected);
        EXPECT_EQ(f.Option(), FileOf(expected, "option"));
        // Save as Default writes both files, while Save Setting writes the option file and leaves
        // the default file missing.
        EXPECT_EQ(f.Default(), c.asDefault ? FileOf(expected, "default") : "");
        EXPECT_FALSE(w.isVisible());
    }
}

// A name typed into the model list and entered is refused naming the box; the model in force
// stays and the list keeps its own entries only.
TEST(Form06, ModelTypedIntoTheListIsRefusedUnlessTheProgramKnowsIt) {
    Fixture f;
    Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
    Show(w);
    QComboBox& Combo1 = test::Control<QComboBox>(w, "Combo1");
    Combo1.setEditText("XYZ");
    Key(Combo1.lineEdit(), Qt::Key_Return);
    ASSERT_EQ(f.ui.Messages().size(), 1u);
    // rfind with position 0 looks for the text at the very start only, so this reads as "starts
    // with".
    EXPECT_EQ(f.ui.Messages()[0].rfind("\"Propagation Model\": \"XYZ\"", 0), 0u) << f.ui.Messages()[0];
    EXPECT_EQ(f.options, Typical());
    EXPECT_EQ(Combo1.currentText(), "ITU-R1546-6");
    // An editable QComboBox adds entered text to its list unless told otherwise, so a count of 4
    // shows that "XYZ" was not added.
    EXPECT_EQ(Combo1.count(), 4);
    // A label of older lists is still known, and comes in as the model it stands for.
    Combo1.setEditText("Free Space");
    Key(Combo1.lineEdit(), Qt::Key_Return);
    // Still the one message from "XYZ": the older label is accepted silently.
    EXPECT_EQ(f.ui.Messages().size(), 1u);
    EXPECT_EQ(f.options.propagation.PropModelName, "FreeSpace");
    EXPECT_EQ(Combo1.currentText(), "FreeSpace");
}

// An option file of an older program holds a model label: it is taken, shown as the model it
// stands for and saved again without a word.
TEST(Form06, OlderModelLabelsFromFilesAreShownAndSavedAgain) {
    // An older label stands for several settings at once: "ITU 1546 10%" carries its time in the
    // name and comes in as time 10, location 50 and clutter 2. The other two models come in with
    // time and location 0.
    const struct {
        const char* label;
        PropagationSettings taken;
    } cases[] = {
        {"ITU 1546 10%", {"ITU-R1546 VKQ", 10, 50, 2, 10}},
        {"NEB Curves", {"NEB Curves VKQ", 0, 0, 2, 10}},
        {"Free Space", {"FreeSpace", 0, 0, 2, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Fixture f;
        std::string bytes = FileOf(Typical(), "option");
        const std::string line = "ITU-R1546-6|50|50|2";
        // Swaps the four joined fields for the bare label and leaves the rest of the file as
        // written. The text has to be found: if the file layout changes, find returns npos and
        // replace throws std::out_of_range.
        bytes.replace(bytes.find(line), line.size(), c.label);
        ReplaceFileContents(OptionFilePath(f.app.Path(), "option", std::string(kService)), bytes);
        ASSERT_TRUE(LoadFileOption(f.options, f.app.Path(), "option", std::string(kService), f.ui));
        Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
        // Reports the curves as loaded, so the own-curve case is not turned into free space for
        // want of a curve file.
        w.loadCurves = [] { return OwnCurvesLoad::Loaded; };
        Show(w);
        // "ITU-R1546 VKQ" is not among the four entries of the list, yet the box has to show it,
        // as otherwise the save would not read back the same model.
        EXPECT_EQ(test::Control<QComboBox>(w, "Combo1").currentText().toStdString(), c.taken.PropModelName);
        test::Control<QPushButton>(w, "Command3").click();
        EXPECT_TRUE(f.ui.Messages().empty()) << testing::PrintToString(f.ui.Messages());
        OptionSet expected = Typical();
        expected.propagation = c.taken;
        EXPECT_EQ(f.Option(), FileOf(expected, "option"));
    }
}

// "Save Setting" and "Save as Default" with a box that holds no number, or a height outside
// 0..1000 m, name the box and change nothing: the option set, both files and the window stay.
TEST(Form06, SaveRefusesABoxThatHoldsNoNumberAndChangesNothing) {
    // By the cases below 0.5 and 1000.5 are already outside the range; the test of the widest
    // values shows that 1 and 1000 are taken.
    const char* const kHeights = "from 1 to 1000 m";
    const char* const kThresholds = "from -32768 to 32767";
    // The class number in a caption counts from the start of its group. Difference boxes start at
    // 34, so box 38 is class 5 and box 40 class 7; terrain boxes start at 4, so box 9 is class 6.
    // A number too large for the box, even 1e999, is refused by its range and not as "not a
    // number".
    struct Case {
        const char* box;  // "Text3" or a threshold row "Text1_<i>"
        const char* typed;
        const char* caption;
        const char* range = nullptr;  // the range a refusal names instead of "is not a number"
    } cases[] = {
        {"Text3", "1e39", "RX Antenna Height", kHeights}, {"Text3", "abc", "RX Antenna Height"},
        {"Text3", "5 6", "RX Antenna Height"},
        {"Text3", "12,5", "RX Antenna Height"}, {"Text3", "", "RX Antenna Height"},
        {"Text3", "-1", "RX Antenna Height", kHeights}, {"Text3", "1000.5", "RX Antenna Height", kHeights},
        {"Text3", "0.5", "RX Antenna Height", kHeights},
        {"Text1_0", "40000", "Field class 1", kThresholds}, {"Text1_38", "-32769", "Difference class 5", kThresholds},
        {"Text1_0", "abc", "Field class 1"},    {"Text1_0", "12,5", "Field class 1"},
        {"Text1_0", "", "Field class 1"},       {"Text1_9", "1e999", "Terrain class 6", kThresholds},
        {"Text1_22", "x", "Interference class 7"}, {"Text1_24", "6O", "Demographic threshold (Field)"},
        {"Text1_31", "?", "Demographic threshold (Quality)"},
        {"Text1_32", "3 dB", "On same network, consider less interference"},
        {"Text1_33", "-", "Demographic threshold (Interfer.)"}, {"Text1_40", "5,5", "Difference class 7"},
    };
    for (const bool asDefault : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.box) + " = \"" + c.typed + "\"" + (asDefault ? " as default" : ""));
            Fixture f;
            // Both files exist beforehand, so the test can tell an untouched file from a rewritten
            // one and not just a missing file from a new one.
            SaveFileOption(f.options, f.app.Path(), "option", std::string(kService));
            SaveFileOption(f.options, f.app.Path(), "default", std::string(kService));
            const std::string option = f.Option();
            const std::string defaults = f.Default();
            Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
            Show(w);
            auto* box = w.findChild<QLineEdit*>(c.box);
            ASSERT_NE(box, nullptr);
            // Set directly and not typed, so the text is simply there when the save reads the box,
            // also on pages that are not showing.
            box->setText(c.typed);
            if (asDefault) {
                f.ui.answers = {Answer::Yes};
                test::Control<QPushButton>(w, "Command46").click();
            } else {
                test::Control<QPushButton>(w, "Command3").click();
            }
            const std::string expected =
                c.range ? "\"" + std::string(c.caption) + "\": \"" + c.typed + "\" is out of range. Type a number " +
                              c.range + "."
                        : *NotANumberMessage({{c.caption, c.typed, Quantity::Unbounded, false, BoxType::Double}});
            EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{expected});
            EXPECT_EQ(f.options, Typical());
            EXPECT_EQ(f.Option(), option);
            EXPECT_EQ(f.Default(), defaults);
            EXPECT_TRUE(w.isVisible());
            // Many of these boxes sit on a page other than the first; the save has to turn to that
            // page so the user sees what was refused.
            EXPECT_TRUE(box->isVisible()) << "the refused box's page is shown";
            if (std::string(c.typed) == "1e39") test::Screenshot(&w, "option-save-refused");
        }
    }
}

// Leaving the height box rewrites only a height it takes; a text the save refuses stays as typed,
// and the refusal quotes at most 40 characters of it.
TEST(Form06, LeavingTheHeightBoxNeverRewritesATextItRefuses) {
    const std::string longDigits(300, '7');
    // An accepted height must be written here in a form the box rewrites, because the test takes
    // "shown as typed" to mean refused. "12.5" would not do as a case, since it is accepted and
    // looks the same afterwards.
    struct Case {
        std::string typed;
        std::string shown;  // after the box is left
    } cases[] = {
        {"12.54", "12.5"}, {"1 000", "1000.0"}, {"1", "1.0"}, {"-0", "-0"}, {"0.5", "0.5"},
        {"1e300", "1e300"}, {"5 6", "5 6"}, {"12abc", "12abc"}, {"12,5", "12,5"}, {"1e39", "1e39"},
        {"1e-400", "1e-400"}, {"abc", "abc"}, {"5d3", "5d3"}, {"", ""}, {"1000.5", "1000.5"},
        {longDigits, longDigits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.typed.substr(0, 20) + "\"");
        Fixture f;
        Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
        Show(w);
        test::Control<QLineEdit>(w, "Text3").setText(QString::fromStdString(c.typed));
        // Enter stands for leaving the box. It gives no message of its own for a refused text, so
        // exactly one message is expected after the save.
        Key(&test::Control<QLineEdit>(w, "Text3"), Qt::Key_Return);
        EXPECT_EQ(test::Control<QLineEdit>(w, "Text3").text().toStdString(), c.shown);
        test::Control<QPushButton>(w, "Command3").click();
        if (c.shown == c.typed) {  // every height the box takes is shown rewritten
            ASSERT_EQ(f.ui.Messages().size(), 1u);
            const std::string refusal = f.ui.Messages()[0];
            EXPECT_EQ(refusal.rfind("\"RX Antenna Height\"", 0), 0u) << refusal;
            // A run of 41 sevens would mean that more than 40 of the 300 digits were quoted.
            EXPECT_EQ(refusal.find(std::string(41, '7')), std::string::npos) << "quotes at most 40 characters";
            EXPECT_EQ(f.options, Typical());
        } else {
            // "1 000" is read as 1000 and shown as 1000.0, so the expected height comes from the
            // shown text; std::stof would stop at the blank in the typed one.
            EXPECT_EQ(f.options.propagation.PropRxHeight, std::stof(c.shown));
        }
    }
}

// The largest and smallest value each box takes goes through the option file and back unchanged.
TEST(Form06, TheWidestValuesOfEveryBoxGoThroughTheOptionFile) {
    // 32767 and -32768 are the limits of the 16-bit integers that hold the thresholds, so one step
    // further would no longer fit.
    for (const bool widest : {true, false}) {
        SCOPED_TRACE(widest ? "largest" : "smallest");
        Fixture f;
        Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
        Show(w);
        // Goes through the disabled boxes as well. Followers cause no conflict, since every box
        // gets the same number.
        for (int i = 0; i < kLevelScaleEntries; ++i)
            if (i != 30) test::Control<QLineEdit>(w, "Text1", i).setText(widest ? "32767" : "-32768");  // 30 is the sea switch
        test::Control<QLineEdit>(w, "Text3").setText(widest ? "1000" : "1");
        // Typed and not set, because the location is taken by the box's own editing events, while
        // thresholds and height are read at the save.
        Type(&test::Control<QLineEdit>(w, "itu_loc"), widest ? "99" : "1");
        test::Control<QPushButton>(w, "Command3").click();
        EXPECT_TRUE(f.ui.Messages().empty()) << testing::PrintToString(f.ui.Messages());
        const OptionSet saved = f.options;
        EXPECT_EQ(saved.levels.LevelScaleValue(1), widest ? 32767 : -32768);
        EXPECT_EQ(saved.propagation.PropRxHeight, widest ? 1000.0f : 1.0f);
        EXPECT_EQ(saved.propagation.PropLocationPercent, widest ? 99 : 1);
        // Starts from different values than the saved ones, so an entry the loader skipped would
        // keep its old number and fail the comparison. A separate ScriptedInteraction keeps the
        // loader's messages apart from the dialog's.
        OptionSet read = Typical();
        ScriptedInteraction ui;
        ASSERT_TRUE(LoadFileOption(read, f.app.Path(), "option", std::string(kService), ui));
        EXPECT_EQ(read, saved);
    }
}

// Picking the own curves hides the time, location and clutter boxes and sets the time in force to
// 0, but the boxes keep their contents. Save as Default stores those contents, 50 and 50, so they
// are there again when an ITU model is chosen.
TEST(Form06, OwnCurvesHideTheItuBoxesAndSaveAsDefaultStillStoresThem) {
    Fixture f;
    f.ui.answers = {Answer::Yes};
    Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
    Show(w);
    EXPECT_FALSE(test::Control<QLineEdit>(w, "itu_loc").isHidden());
    Key(&test::Control<QComboBox>(w, "Combo1"), Qt::Key_Up);  // ITU-R1546-6 -> NEB Curves VKQ
    for (const char* name : {"itu_tim", "itu_loc", "itu_clut", "lbl_tim", "lbl_loc", "lbl_clut"})
        EXPECT_TRUE(test::Control<QWidget>(w, name).isHidden()) << name;
    EXPECT_EQ(f.options.propagation.PropTimePercent, 0);
    test::Control<QPushButton>(w, "Command46").click();
    // No nebcrv.txt: the own curves cannot be loaded and free space takes over in memory.
    ASSERT_EQ(f.ui.Messages().size(), 1u);
    EXPECT_EQ(f.ui.Messages()[0], kOwnCurvesMissingMessage);
    OptionSet stored = Typical();
    stored.propagation = {"NEB Curves VKQ", 50, 50, 2, 10};
    // Both files name the own curves with the kept box values. The change to free space happens in
    // memory only, so the files still hold the user's choice once the curve file is there.
    EXPECT_EQ(f.Default(), FileOf(stored, "default"));
    EXPECT_EQ(f.Option(), FileOf(stored, "option"));
    EXPECT_EQ(f.options.propagation.PropModelName, "FreeSpace");
    EXPECT_FALSE(w.isVisible());
}

// An empty model box gets a message of its own, unlike an unknown name, which is quoted and
// answered with the list of models.
TEST(Form06, EmptyModelBoxSavesNothing) {
    Fixture f;
    Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
    Show(w);
    test::Control<QComboBox>(w, "Combo1").setEditText("");
    test::Control<QPushButton>(w, "Command3").click();
    EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{"Please select a valid Predication Model"});
    EXPECT_EQ(f.Option(), "");
    EXPECT_TRUE(w.isVisible());
}

// The button is shown for the DAB and DVB-T services and hidden for RADIO and TV. The service name
// passed to the dialog decides this, so the option set is the same in every case.
TEST(Form06, CofdmButtonBelongsToCofdmServices) {
    struct Case {
        const char* service;
        bool shown;
    } cases[] = {{"RADIO", false}, {"TV", false}, {"DAB VHF", true}, {"DAB L", true}, {"DVBT", true}, {"DVBT-2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        Fixture f;
        Form06 w(f.options, f.curves, f.app.Path(), c.service, f.ui);
        Show(w);
        EXPECT_EQ(test::Control<QPushButton>(w, "Command43").isVisible(), c.shown);
        if (c.shown) {
            // The button opens the COFDM window over the same option set, loaded once.
            test::Control<QPushButton>(w, "Command43").click();
            test::Control<QPushButton>(w, "Command43").click();
            int loaded = 0;
            // The window is looked up by object name among all top level widgets of the
            // application, which is why one left over from an earlier service would spoil the
            // count.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == "Form15") ++loaded;
            EXPECT_EQ(loaded, 1);
            EXPECT_TRUE(w.isVisible());
            // Removes the window before the next service, whose count has to start from zero, and
            // while the fixture it works on is still alive. Deleting inside the loop is sound
            // because topLevelWidgets returns a list of its own.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == "Form15") delete top;
        }
    }
}

// Checks the fixed parts a user sees: title, list entries and their order, disabled and hidden
// boxes, and the five page buttons. The order matters beyond looks, as clutter is stored by its
// place in the list and other tests reach models by one key up or down.
TEST(Form06, ShowsEveryPageWithItsCaptionsAndLists) {
    Fixture f;
    Form06 w(f.options, f.curves, f.app.Path(), kService, f.ui);
    Show(w);
    EXPECT_EQ(w.windowTitle(), "Option Setting");
    QStringList models, times, clutter;
    const QComboBox& Combo1 = test::Control<QComboBox>(w, "Combo1");
    const QComboBox& itu_tim = test::Control<QComboBox>(w, "itu_tim");
    const QComboBox& itu_clut = test::Control<QComboBox>(w, "itu_clut");
    for (int i = 0; i < Combo1.count(); ++i) models << Combo1.itemText(i);
    for (int i = 0; i < itu_tim.count(); ++i) times << itu_tim.itemText(i);
    for (int i = 0; i < itu_clut.count(); ++i) clutter << itu_clut.itemText(i);
    EXPECT_EQ(models, QStringList({"NEB Curves VKQ", "ITU-R1546-6", "ITU-R1812-6", "FreeSpace"}));
    EXPECT_EQ(times, QStringList({"1", "10", "50"}));
    EXPECT_EQ(clutter, QStringList({"Sea/Uncluttered", "Open/Rural", "Suburban", "Urban", "Dense Urban"}));
    EXPECT_EQ(test::Control<QComboBox>(w, "itu_clut").currentText(), "Open/Rural");
    // Boxes 23 and 41 are the followers of 22 and 40 and therefore cannot be edited by hand.
    EXPECT_FALSE(test::Control<QLineEdit>(w, "Text1", 4).isEnabled());
    EXPECT_FALSE(test::Control<QLineEdit>(w, "Text1", 23).isEnabled());
    EXPECT_FALSE(test::Control<QLineEdit>(w, "Text1", 41).isEnabled());
    EXPECT_TRUE(test::Control<QLineEdit>(w, "Text1", 30).isHidden());
    for (int row : {24, 30, 31, 32, 33}) EXPECT_TRUE(test::Control<ClickableBox>(w, "text2", row).isHidden());

    // Saving an image fails if its folder does not exist, so the folder is made first; mkpath also
    // succeeds when it is already there.
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    const std::pair<QPushButton*, const char*> pages[] = {{&test::Control<QPushButton>(w, "Command6"), "Field"},     {&test::Control<QPushButton>(w, "Command15"), "Terrain"},
                                                          {&test::Control<QPushButton>(w, "Command26"), "Interfer."}, {&test::Control<QPushButton>(w, "Command34"), "Quality"},
                                                          {&test::Control<QPushButton>(w, "Command42"), "Differen."}};
    // The place of a button in the array is the page number it has to open, from 0 for "Field" to
    // 4 for "Differen.". The picture names count from 1, so page 0 is saved as Form06_1.png.
    for (std::size_t p = 0; p < std::size(pages); ++p) {
        EXPECT_EQ(pages[p].first->text(), pages[p].second);
        pages[p].first->click();
        EXPECT_EQ(w.VisiblePage(), static_cast<int>(p));
        // Lets the page change take effect before the window is grabbed, so each picture shows its
        // own page.
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString(NEBW_SCREENSHOT_DIR) + QString("/Form06_%1.png").arg(p + 1)));
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
