/*
 * Drives the study settings window through its own controls and compares what the widgets show
 * with what lands in the shared AppState. One test builds Form20 alone on a fresh state; the
 * others start from TwoTransmitters, which fills two station slots, opens the window from the main
 * window and answers the colour dialog from a variable. Clicks and hand-made mouse events go in,
 * and the checks then read controls, state records and the messages kept by the scripted
 * interaction. Several tests change the state directly while the window is closed or unaware, to
 * show at which point it reads the state again. Steps within a test build on each other, so their
 * order matters.
 */
#include "studies/ui/StudySettingsWindow.h"

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "core/ui/LoadedForms.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"
#include "stations/ui/StationEditor.h"
#include "stations/ui/TxCard.h"
#include "support/SampleProgram.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::Click;

// Sends one mouse event straight to a widget, at a position local to it. It lets a test look at
// the moment between press and release, which a whole click would pass over.
void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPointF at = {5, 5}) {
    // Qt's buttons() describes what is held after the event: a left press carries Left as both
    // button and held buttons, a left release carries Left with nothing held, and a move here
    // carries neither.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton
                                                                                                 : Qt::MouseButtons(button);
    QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and the checks can follow at once.
    QApplication::sendEvent(w, &event);
}

// The sample program with two transmitters, the second east of the first, both coloured.
struct TwoTransmitters : test::SampleProgram {
    // Not owned here; set at the end of the constructor, once the window has been opened.
    Form20* settings = nullptr;
    std::vector<std::int32_t> asked;  // colours the colour dialog opened with
    // Empty stands for a cancelled dialog, which is also what a test gets when it sets nothing.
    std::optional<std::int32_t> answer;

    TwoTransmitters() {
        StationSlots& stations = state.stations;
        // The copy comes before the edits below, since it overwrites the whole slot; afterwards
        // the stations differ in longitude, name and colour.
        stations.Slot(1) = stations.Slot(0);
        stations.Slot(1).TxLon += 180;
        stations.Slot(0).TxSiteName = "PIZZO";
        stations.Slot(1).TxSiteName = "MONTE ANTENNAMARE";
        // Red sits in the lowest byte and blue in the third, the reverse of Qt's usual 0xRRGGBB
        // order.
        stations.Slot(0).TxColour = 0x0000FF;  // red
        stations.Slot(1).TxColour = 0xFF0000;  // blue
        // An index, not a count: 1 means that slots 0 and 1 are in use.
        stations.TxLast = 1;
        // The dialog is replaced before anything can open it. The lambda reads `answer` when it is
        // called, so a test may change the reply between clicks; it captures `this`, so the
        // fixture must stay where it was built.
        windows->chooseColour = [this](std::int32_t initial) {
            asked.push_back(initial);
            return answer;
        };
        // The stations are complete before this click, so the window opens on both of them.
        Button("imgExc")->click();
        settings = &windows->StudySettings();
        QApplication::processEvents();
    }
};

TEST(Form20, HoldsItsControlsUnderTheirNames) {
    // Declared before the window, so that the state and the interaction outlive the form that is
    // given them.
    AppState state;
    ScriptedInteraction ui;
    Form20 window(state, ui);
    EXPECT_EQ(window.windowTitle(), "Study Setting");
    // The form counts as loaded from its construction, before it is first shown.
    EXPECT_TRUE(IsFormLoaded("Form20"));
    // A child's isVisible() is false as long as its window is hidden, so without this the checks
    // for hidden marks would pass whatever the marks' own setting.
    window.show();
    QApplication::processEvents();
    for (int i = 0; i < kStudyColumns; ++i) {
        SCOPED_TRACE(i);
        // Each column's controls stand once under their names (Control fails on none or several).
        const QLabel& mark = test::Control<QLabel>(window, "txOutMap", i);
        EXPECT_EQ(mark.text(), "X");
        EXPECT_FALSE(mark.isVisible());
        EXPECT_EQ(mark.palette().color(mark.foregroundRole()), QColor(Qt::red));
        // Indexes start at 0 and the shown numbers at 1: column 0 reads "1".
        EXPECT_EQ(test::Control<QLabel>(window, "Label2", i).text(), QString::number(i + 1));
        EXPECT_NO_THROW(test::Control<QLabel>(window, "txCol", i));
        // A new program studies its first transmitter only.
        EXPECT_EQ(test::Control<QCheckBox>(window, "txEnable", i).isChecked(), i == 0);
        EXPECT_EQ(test::Control<QCheckBox>(window, "txEnable", i).isEnabled(), i == 0);
        EXPECT_FALSE(test::Control<QCheckBox>(window, "txInterf", i).isChecked());
    }
    // The loop above proves that the expected indexes exist; the totals also catch a control too
    // many.
    for (const char* column : {"txOutMap", "Label2", "txCol"})
        EXPECT_EQ(test::Controls<QLabel>(window, column).size(), static_cast<std::size_t>(kStudyColumns)) << column;
    for (const char* column : {"txEnable", "txInterf"})
        EXPECT_EQ(test::Controls<QCheckBox>(window, column).size(), static_cast<std::size_t>(kStudyColumns)) << column;
    // The two resolution sets are numbered differently: StResolut starts at 1, stPopResolut at 0.
    const std::vector<std::pair<QRadioButton*, const char*>> captions = {
        {&test::Control<QRadioButton>(window, "vistaottica"), "Line of Sight"}, {&test::Control<QRadioButton>(window, "stCover"), "Field Strength"},
        {&test::Control<QRadioButton>(window, "stInterf"), "Interference"},     {&test::Control<QRadioButton>(window, "stBestSvr"), "Best Server"},
        {&test::Control<QRadioButton>(window, "stRapProt"), "Protection Ratio"}, {&test::Control<QRadioButton>(window, "stQuality"), "Quality"},
        {&test::Control<QRadioButton>(window, "stDiffDB"), "Field Difference"}, {&test::Control<QRadioButton>(window, "StResolut", 1), "Draft"},
        {&test::Control<QRadioButton>(window, "StResolut", 2), "Fine"},         {&test::Control<QRadioButton>(window, "stPopResolut", 0), "Draft"},
        {&test::Control<QRadioButton>(window, "stPopResolut", 1), "Detailed"}};
    for (const auto& [button, caption] : captions) EXPECT_EQ(button->text(), caption);
    EXPECT_EQ(test::Control<QGroupBox>(window, "Frame1").title(), "Network Study");
    EXPECT_EQ(test::Control<QGroupBox>(window, "Frame3").title(), "Interference Study");
    // Four options are checked at once, so the buttons form four separate choices: the study, the
    // kind of interference study and the two resolutions.
    EXPECT_TRUE(test::Control<QRadioButton>(window, "stCover").isChecked());
    EXPECT_TRUE(test::Control<QRadioButton>(window, "stRapProt").isChecked());
    EXPECT_TRUE(test::Control<QRadioButton>(window, "StResolut", 1).isChecked());
    EXPECT_TRUE(test::Control<QRadioButton>(window, "stPopResolut", 0).isChecked());
    EXPECT_EQ(test::Control<QPushButton>(window, "SelAll").text(), "All");
    EXPECT_EQ(test::Control<QPushButton>(window, "SelNone").text(), "No");
    // With a single transmitter there is nothing to select together, so the button stays hidden
    // even in a shown window.
    EXPECT_FALSE(test::Control<QPushButton>(window, "SelAll").isVisible());
    EXPECT_EQ(test::Control<QToolButton>(window, "Image6").toolTip(), "Run Study");
    EXPECT_EQ(test::Control<QToolButton>(window, "Image1").toolTip(), "Exit");
    EXPECT_FALSE(test::Control<QLabel>(window, "Text1").isVisible());
    Click(&test::Control<QToolButton>(window, "Image1"));
    EXPECT_FALSE(window.isVisible());
}

// Follows the enabling rules as the selection grows from one transmitter to two, then to none and
// back. Which studies are offered depends on how many transmitters are ticked, and the Frame3
// options depend on stInterf being chosen.
TEST(Form20Window, TwoTransmittersInterferenceOffersFieldDifference) {
    TwoTransmitters s;
    Form20& w = *s.settings;
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(test::Control<QPushButton>(w, "SelAll").isVisible()) << "two transmitters";
    // Columns are open up to TxLast, which is 1 here: column 1 can be ticked, column 2 cannot.
    EXPECT_TRUE(test::Control<QCheckBox>(w, "txEnable", 1).isEnabled());
    EXPECT_FALSE(test::Control<QCheckBox>(w, "txEnable", 2).isEnabled());
    // One transmitter is ticked at this point, which allows line of sight but no best server;
    // ticking the second turns both round.
    EXPECT_TRUE(test::Control<QRadioButton>(w, "vistaottica").isEnabled());
    EXPECT_FALSE(test::Control<QRadioButton>(w, "stBestSvr").isEnabled());

    Click(&test::Control<QCheckBox>(w, "txEnable", 1));
    EXPECT_TRUE(s.state.studies.columns.txEnable[1]);
    EXPECT_FALSE(test::Control<QRadioButton>(w, "vistaottica").isEnabled());
    EXPECT_TRUE(test::Control<QRadioButton>(w, "stInterf").isEnabled());
    EXPECT_TRUE(test::Control<QRadioButton>(w, "stBestSvr").isEnabled());
    // Two transmitters are not enough for the Frame3 options: they stay disabled until the
    // interference study itself is chosen.
    EXPECT_FALSE(test::Control<QRadioButton>(w, "stDiffDB").isEnabled());
    EXPECT_FALSE(test::Control<QGroupBox>(w, "Frame3").isEnabled());

    Click(&test::Control<QRadioButton>(w, "stInterf"));
    EXPECT_TRUE(test::Control<QRadioButton>(w, "stInterf").isChecked());
    EXPECT_TRUE(test::Control<QGroupBox>(w, "Frame3").isEnabled());
    EXPECT_TRUE(test::Control<QRadioButton>(w, "stRapProt").isEnabled());
    EXPECT_TRUE(test::Control<QRadioButton>(w, "stQuality").isEnabled());
    EXPECT_TRUE(test::Control<QRadioButton>(w, "stDiffDB").isEnabled());
    Click(&test::Control<QRadioButton>(w, "stDiffDB"));
    EXPECT_TRUE(s.state.studies.options.stDiffDB.value);
    Click(&test::Control<QRadioButton>(w, "StResolut", 2));
    // The button with index 2 stores 1, one less than its control index.
    EXPECT_EQ(s.state.studies.StudyResolution, 1);
    Click(&test::Control<QCheckBox>(w, "txInterf", 1));
    EXPECT_TRUE(s.state.studies.columns.txInterf[1]);
    test::Screenshot(&w, "Form20");

    // "No" empties the study; "All" brings both back with the options as they were left.
    Click(&test::Control<QPushButton>(w, "SelNone"));
    EXPECT_FALSE(test::Control<QCheckBox>(w, "txEnable", 0).isChecked());
    EXPECT_FALSE(test::Control<QCheckBox>(w, "txEnable", 1).isChecked());
    // With no transmitter ticked, even the field strength study is unavailable.
    EXPECT_FALSE(test::Control<QRadioButton>(w, "stCover").isEnabled());
    Click(&test::Control<QPushButton>(w, "SelAll"));
    EXPECT_TRUE(test::Control<QCheckBox>(w, "txEnable", 0).isChecked());
    EXPECT_TRUE(test::Control<QCheckBox>(w, "txEnable", 1).isChecked());
    // Selecting all leaves the first station as the current one.
    EXPECT_EQ(s.state.stations.TxCurrent, 0);

    // A disabled column takes no click.
    Click(&test::Control<QCheckBox>(w, "txEnable", 4));
    EXPECT_FALSE(s.state.studies.columns.txEnable[4]);
}

// A best server study needs a colour for its transmitters. A refused run leaves the window open,
// and the colour can then be set from the column's own box.
TEST(Form20Window, BestServerWithoutAColourKeepsTheWindowOpen) {
    TwoTransmitters s;
    Form20& w = *s.settings;
    Click(&test::Control<QCheckBox>(w, "txEnable", 1));
    Click(&test::Control<QRadioButton>(w, "stBestSvr"));
    // Written straight to the station after the options are chosen, so it is the run that has to
    // discover the lack of colour.
    s.state.stations.Slot(1).TxColour = kColourNotSet;
    // Earlier entries are dropped so that the exact comparison below sees just what this run
    // reports.
    s.ui.shown.clear();
    s.state.protection.PdvShown = true;
    Click(&test::Control<QToolButton>(w, "Image6"));
    ASSERT_EQ(s.ui.Messages(), std::vector<std::string>{"Set TX's color before proceed!"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(s.state.protection.PdvShown);  // cleared before the check
    // A station without a colour gets a white box.
    EXPECT_EQ(test::Control<QLabel>(w, "txCol", 1).palette().color(QPalette::Window), QColor(Qt::white));

    // The colour box: the dialog opens on the station's colour; cancel changes nothing.
    s.answer = std::nullopt;
    Click(&test::Control<QLabel>(w, "txCol", 1));
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0], kColourNotSet);
    EXPECT_EQ(s.state.stations.Slot(1).TxColour, kColourNotSet);
    s.answer = 0x00FF00;
    Click(&test::Control<QLabel>(w, "txCol", 1));
    EXPECT_EQ(s.state.stations.Slot(1).TxColour, 0x00FF00);
    // 0x00FF00 has its middle byte full, which is green in either byte order.
    EXPECT_EQ(test::Control<QLabel>(w, "txCol", 1).palette().color(QPalette::Window), QColor(0, 255, 0));
    Click(&test::Control<QLabel>(w, "txCol", 5));  // beyond the last transmitter
    // Still two, the cancelled and the accepted dialog: the click on column 5 opened none, as
    // TxLast is 1.
    EXPECT_EQ(s.asked.size(), 2u);

}

// Runs the study twice: once where it can run, and once where the service rules out the chosen
// option. Both runs close the window and take over the selection.
TEST(Form20Window, RunStudyPreparesTheMapAndRunsTheInterferenceStudy) {
    TwoTransmitters s;
    Form20& w = *s.settings;
    Click(&test::Control<QCheckBox>(w, "txEnable", 1));
    Click(&test::Control<QRadioButton>(w, "stInterf"));
    // Markers, flag, picture and map are all put in the state opposite to the one expected after
    // the run, so each check below proves a change.
    s.state.protection.PdvMarkers.push_back({1, 2, 3});
    s.state.protection.PdvShown = true;
    test::Control<QFrame>(*s.main, "picPdv").show();
    s.state.mapView.MapShown = false;
    s.ui.shown.clear();
    const StudySelection before = s.state.studies.previousSelection;
    // Guards the later equality check, which would prove nothing if the two selections already
    // matched.
    ASSERT_NE(before, s.state.studies.newSelection);
    Click(&test::Control<QToolButton>(w, "Image6"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(s.state.protection.PdvMarkers.empty());
    EXPECT_FALSE(s.state.protection.PdvShown);
    // isVisibleTo asks whether the picture would show with the main window, so the result does not
    // hang on the main window being on the screen.
    EXPECT_FALSE(test::Control<QFrame>(*s.main, "picPdv").isVisibleTo(s.main));
    EXPECT_TRUE(s.state.mapView.MapShown);
    EXPECT_TRUE(s.ui.Messages().empty());
    // No Frame3 option was clicked, so the run goes by the default, stRapProt.
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Quality - Prot.Ratio Lack");
    EXPECT_EQ(s.state.studies.previousSelection, s.state.studies.newSelection);

    // Under DVBT the protection ratio cannot run: nothing runs, the selection is still retaken.
    s.state.project.PrjService = "DVBT";
    // Reopening through the menu makes the window take in the changed service.
    s.main->Bar().Entry("copertfine")->trigger();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(test::Control<QRadioButton>(w, "stRapProt").isEnabled());
    // The option is disabled but remains checked, which is how a study that cannot run can still
    // be the chosen one.
    EXPECT_TRUE(test::Control<QRadioButton>(w, "stRapProt").isChecked());
    // The first run left both selections equal, so a setting is changed before the second to give
    // it something to retake.
    Click(&test::Control<QCheckBox>(w, "txInterf", 0));
    s.ui.shown.clear();
    Click(&test::Control<QToolButton>(w, "Image6"));
    EXPECT_FALSE(w.isVisible());
    // Unlike the missing colour, this case gives no message and does not keep the window open.
    EXPECT_TRUE(s.ui.shown.empty());
    EXPECT_EQ(s.state.studies.previousSelection, s.state.studies.newSelection);
}

// The number labels react to three gestures: holding the left button shows the station card,
// moving over them shows the site name, and a right press opens the station editor.
TEST(Form20Window, TransmitterNumbersShowTheCardTheSiteAndTheEditor) {
    TwoTransmitters s;
    Form20& w = *s.settings;
    Form11& card = s.windows->TxCard();
    Mouse(&test::Control<QLabel>(w, "Label2", 1), QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(card.isVisible());
    // Label index 1 is slot 1, shown to the user as station 2.
    EXPECT_EQ(test::Control<QLabel>(card, "lblTxn").text(), "TX Station n. 2");
    EXPECT_EQ(card.pos(), w.pos());
    Mouse(&test::Control<QLabel>(w, "Label2", 1), QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_FALSE(card.isVisible());

    // Sent directly, the move reaches the label whether or not mouse tracking is on.
    Mouse(&test::Control<QLabel>(w, "Label2", 1), QEvent::MouseMove, Qt::NoButton, {3, 4});
    EXPECT_TRUE(test::Control<QLabel>(w, "Text1").isVisible());
    EXPECT_EQ(test::Control<QLabel>(w, "Text1").text(), "MONTE ANTENNAMARE");
    // The longer of the two site names must still fit inside the window.
    EXPECT_TRUE(w.rect().contains(test::Control<QLabel>(w, "Text1").geometry()));
    // A move over the window's own surface means the pointer has left the number, and the name
    // goes away.
    Mouse(&w, QEvent::MouseMove, Qt::NoButton, {300, 200});
    EXPECT_FALSE(test::Control<QLabel>(w, "Text1").isVisible());

    // Numbers of columns beyond the last transmitter are disabled.
    EXPECT_FALSE(test::Control<QLabel>(w, "Label2", 2).isEnabled());

    Mouse(&test::Control<QLabel>(w, "Label2", 1), QEvent::MouseButtonPress, Qt::RightButton);
    Form05& editor = s.windows->StationEditor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(test::Control<QLineEdit>(editor, "Text2").text(), "2");
    // The card belongs to the left button; a right press must not bring it up as well.
    EXPECT_FALSE(card.isVisible());
    Mouse(&test::Control<QLabel>(w, "Label2", 1), QEvent::MouseButtonRelease, Qt::RightButton);
}

TEST(Form20Window, StudyConfigurationRefreshesBeforeShowing) {
    TwoTransmitters s;
    Form20& w = *s.settings;
    Click(&test::Control<QCheckBox>(w, "txEnable", 1));
    // The window is closed first, so that its being visible later can be put down to the menu
    // command.
    Click(&test::Control<QToolButton>(w, "Image1"));
    ASSERT_FALSE(w.isVisible());
    // The second transmitter removed behind the window's back: the menu command refreshes.
    s.state.stations.TxLast = 0;
    s.main->Bar().Entry("copertfine")->trigger();
    EXPECT_TRUE(w.isVisible());
    // The tick made earlier is dropped along with the station, and with one transmitter left line
    // of sight is offered again, as checked below.
    EXPECT_FALSE(test::Control<QCheckBox>(w, "txEnable", 1).isChecked());
    EXPECT_FALSE(test::Control<QCheckBox>(w, "txEnable", 1).isEnabled());
    EXPECT_FALSE(test::Control<QPushButton>(w, "SelAll").isVisible());
    EXPECT_TRUE(test::Control<QRadioButton>(w, "vistaottica").isEnabled());
}

TEST(Form20Window, TheStationEditorHandsOverToTheStudySettings) {
    TwoTransmitters s;
    Form20& w = *s.settings;
    Click(&test::Control<QToolButton>(w, "Image1"));
    s.state.studies.columns.txEnable[1] = true;  // set behind the window: the editor's refresh shows it
    // Opens the station editor from the main window while the study settings are closed.
    s.Button("imgTls")->click();
    Form05& editor = s.windows->StationEditor();
    ASSERT_TRUE(editor.isVisible());
    // This button swaps the windows: the editor closes and the study settings come up in its
    // place.
    test::Control<QToolButton>(editor, "Image4").click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(test::Control<QCheckBox>(w, "txEnable", 1).isChecked());
    // Best server needs two ticked transmitters, so the options were worked out again from the
    // state and not just the check box.
    EXPECT_TRUE(test::Control<QRadioButton>(w, "stBestSvr").isEnabled());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
