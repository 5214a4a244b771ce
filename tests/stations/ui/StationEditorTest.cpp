/*
 * Tests the window that edits a transmitter's parameters, from single controls up to storing,
 * removing and reloading stations. The Form05 tests make the windows on a bare state, while the
 * Form05Window tests start from Sample, which goes through the new project dialog as a user would.
 * What is typed goes first to the editor's working record; Image2 stores it in the transmitter's
 * slot, and Image5 can then save it to the stations file. Slots are numbered from 0 in the state
 * and from 1 on screen. Which fields show, and which stations are listed, depends on the project's
 * service, so it has to be set before the editor is opened.
 */
#include "stations/ui/StationEditor.h"

#include "app/AppState.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "core/ui/LoadedForms.h"
#include "core/ui/SortedComboBox.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/CommandBar.h"
#include "startup/ChannelPlans.h"
#include "startup/ui/AboutBox.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/NewProjectDialog.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "stations/StationsFile.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/NamedControl.h"
#include "support/ProgramFolder.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

using test::Leave;
using test::Pick;
using test::TypeInto;

namespace fs = std::filesystem;

// The list as the service set-up leaves it for a service.
void FillChannels(QComboBox* box, const std::string& service) {
    // Filling an empty list makes its first entry current, so a channel is shown before any pick.
    // These calls don't emit activated(), the signal of a user's pick.
    box->clear();
    for (const std::string& channel : ChannelList(service)) box->addItem(QString::fromStdString(channel));
}

// Opens the list, moves to the item and presses Enter, as a user picks an entry; picking the
// entry already shown counts as a pick too.
TEST(Form05, HoldsItsControlsUnderTheirNames) {
    // No program folder is needed here: the controls and their start values exist as soon as the
    // window is made. The windows are declared last, so they are destroyed before the state and
    // the scripted answers they use.
    AppState state;
    ScriptedInteraction ui;
    AppWindows windows(state, ui);
    Form05& editor = windows.StationEditor();
    EXPECT_EQ(editor.windowTitle(), "Station Parameter");
    EXPECT_TRUE(IsFormLoaded("Form05"));
    EXPECT_FALSE(editor.windowFlags() & Qt::WindowCloseButtonHint);  // left through its Exit button

    // Each control stands once under its name (Control fails on none or several).
    EXPECT_TRUE(test::Control<SortedComboBox>(editor, "Combo2").isEditable());
    EXPECT_NO_THROW(test::Control<SortedComboBox>(editor, "cmbStation"));
    EXPECT_EQ(test::Control<QLineEdit>(editor, "Text2").text(), "1");
    EXPECT_TRUE(test::Control<QLineEdit>(editor, "Text2").isReadOnly());
    EXPECT_FALSE(test::Control<QComboBox>(editor, "Combo1").isEditable());
    EXPECT_EQ(test::Control<QComboBox>(editor, "Combo1").currentText(), "FM");
    EXPECT_NO_THROW(test::Control<ClickablePicture>(editor, "LED_MO"));
    EXPECT_NO_THROW(test::Control<ClickablePicture>(editor, "LED_ST"));
    // The field boxes Text1_0 .. Text1_11, one for each index.
    const std::vector<QLineEdit*> fields = test::Controls<QLineEdit>(editor, "Text1");
    // ASSERT, because the loop below indexes twelve entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(fields.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(fields[static_cast<std::size_t>(i)]->objectName(), QString("Text1_%1").arg(i)) << i;
    EXPECT_TRUE(test::Control<QLineEdit>(editor, "Text1", kAntennaFolderBox).isHidden());
    EXPECT_EQ(test::Control<QLineEdit>(editor, "Text1", kRotationBox).maxLength(), 3);
    EXPECT_EQ(test::Control<QLineEdit>(editor, "posta", 2).maxLength(), 6);
    // The buttons are looked up one by one, so a failure names the missing button.
    for (const char* name : {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6", "Image8", "Image9", "Image10",
                             "Image11", "Command3", "Command5", "dbkpattern"})
        EXPECT_NE(editor.findChild<QToolButton*>(name), nullptr) << name;
    EXPECT_EQ(test::Control<QToolButton>(editor, "Image2").toolTip(), "Store parameters");
    EXPECT_EQ(test::Control<QToolButton>(editor, "Command3").toolTip(), "Move to previus TX");
}

TEST(Form05, PickingAChannelWritesItsFrequencyGrouped) {
    struct Case {
        const char* service;
        const char* channel;
        const char* shown;
    };
    // A channel name alone doesn't fix the frequency: "21" is 471.250 for TV and 474.000 for
    // DVBT-2. Above 999 MHz the thousands are set apart by a blank, as in "1 452.960".
    const Case cases[] = {
        {"DAB L", "LA", "1 452.960"},  // the entry already shown after the refill
        {"DAB L", "LP", "1 478.640"},
        {"TV", "21", "471.250"},
        {"TV", "12", "224.250"},
        {"DVBT-2", "21", "474.000"},
        {"DAB VHF", "13D", "235.776"},
    };
    AppState state;
    ScriptedInteraction ui;
    AppWindows windows(state, ui);
    Form05& editor = windows.StationEditor();
    editor.show();
    QApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " " + c.channel);
        // The service comes first, as the pick is turned into a frequency by the project's service
        // and not by the list's content.
        state.project.PrjService = c.service;
        FillChannels(&test::Control<QComboBox>(editor, "Combo1"), c.service);
        // The editor hides this list for some services, RADIO among them, and Pick() works on the
        // open list as a user does, so it has to be visible.
        test::Control<QComboBox>(editor, "Combo1").setVisible(true);
        Pick(&test::Control<QComboBox>(editor, "Combo1"), c.channel);
        EXPECT_EQ(test::Control<QLineEdit>(editor, "Text1", kFrequencyBox).text(), c.shown);
        EXPECT_EQ(test::Control<QComboBox>(editor, "Combo1").currentText(), c.channel);
    }
}

TEST(Form05, RefillingTheChannelListLeavesTheFrequencyAlone) {
    AppState state;
    ScriptedInteraction ui;
    state.project.PrjService = "TV";
    AppWindows windows(state, ui);
    Form05& editor = windows.StationEditor();
    // A frequency that isn't channel 21's, so an unwanted write would be seen.
    test::Control<QLineEdit>(editor, "Text1", kFrequencyBox).setText("98.000");
    FillChannels(&test::Control<QComboBox>(editor, "Combo1"), "TV");
    // Selecting from code moves the list without a user's pick. If the frequency followed the
    // current index and not the pick, each refill would overwrite the value of a loaded station.
    test::Control<QComboBox>(editor, "Combo1").setCurrentIndex(test::Control<QComboBox>(editor, "Combo1").findText("21"));
    EXPECT_EQ(test::Control<QLineEdit>(editor, "Text1", kFrequencyBox).text(), "98.000");
}

// The shipped program folder after "Go to Map" with a service, and the editor opened from the
// main window's "TX Configuration".
struct Sample {
    test::TempFolder app;
    AppState state;
    ScriptedInteraction ui;
    std::unique_ptr<AppWindows> windows;
    // Not owned: both pointers refer to windows held by the AppWindows object and are set once the
    // project dialog has been completed.
    Form01* main = nullptr;
    Form05* editor = nullptr;

    explicit Sample(const char* service = "RADIO") {
        test::CopyProgramTables(app);
        // The shipped files are copied into the temporary folder, so tests that write to them
        // leave the built program untouched.
        for (const char* name : {"site.sit", "stations.sta"})
            fs::copy_file(fs::path(NEBW_BUILT_APP_DIR) / name, app.File(name));
        state.program.AppPath = app.Path();
        state.stations.SetStartValues(app.Path());
        windows = std::make_unique<AppWindows>(state, ui);
        windows->programEnd = [] {};
        Form03& dialog = windows->NewProject();
        dialog.show();
        QApplication::processEvents();
        test::Control<QComboBox>(dialog, "Combo1").setEditText("100");
        // findText() gives -1 for an unknown service, which would deselect the entry, so the
        // service must be spelled as the dialog lists it.
        test::Control<QComboBox>(dialog, "Combo4").setCurrentIndex(test::Control<QComboBox>(dialog, "Combo4").findText(service));
        // Completes the dialog. Main window and editor are fetched after this point, when the
        // project and its service are in the state.
        dialog.Image6_Click();
        main = &windows->Main();
        editor = &windows->StationEditor();
        QApplication::processEvents();
    }
    void OpenEditor() {
        static_cast<QToolButton*>(main->Bar().Control("imgTls"))->click();
        QApplication::processEvents();
    }
};

TEST(Form05Window, TxConfigurationOpensTransmitterOne) {
    Sample s;
    // TxLast is the index of the last transmitter, so 1 means two of them, in slots 0 and 1.
    s.state.stations.TxLast = 1;
    s.state.stations.Slot(1).TxStationName = "SECOND";
    // Set to another number by hand, so that the 1 expected after opening must have been written
    // by the opening itself.
    test::Control<QLineEdit>(*s.editor, "Text2").setText("2");
    s.OpenEditor();
    EXPECT_TRUE(s.editor->isVisible());
    EXPECT_EQ(test::Control<QLineEdit>(*s.editor, "Text2").text(), "1");
    EXPECT_EQ(s.state.stations.TxCurrent, 0);
    // Nothing has been changed yet, so there is nothing to store. Image2 and Image4 take turns: a
    // change shows the first and hides the second.
    EXPECT_TRUE(test::Control<QToolButton>(*s.editor, "Image2").isHidden());
    EXPECT_FALSE(test::Control<QToolButton>(*s.editor, "Image4").isHidden());
    test::Control<QToolButton>(*s.editor, "Command5").click();
    EXPECT_EQ(test::Control<QLineEdit>(*s.editor, "Text2").text(), "2");
    EXPECT_EQ(test::Control<QLineEdit>(*s.editor, "txt_StatName").text(), "SECOND");
    // The menu entry does the same.
    s.editor->hide();
    s.main->Bar().Entry("Paramtx")->trigger();
    EXPECT_EQ(test::Control<QLineEdit>(*s.editor, "Text2").text(), "1");
    EXPECT_TRUE(s.editor->isVisible());
}

TEST(Form05Window, RemovingTransmitterThreeOfFiveMovesTheLaterOnesDown) {
    Sample s;
    StationSlots& stations = s.state.stations;
    StudyState& studies = s.state.studies;
    Form20& settings = s.windows->StudySettings();
    // Each slot is filled with values made from its own number, so that after the removal a value
    // tells which transmitter it came from. Slot 3, for instance, gets 0.4 in the pattern, 4 in
    // the loss and class grids and 40 in the azimuth grid.
    for (int im = 0; im < 5; ++im) {
        stations.Slot(im).TxStationName = "TX" + std::to_string(im + 1);
        if (im != 3) {  // TX4 stays at 0, 0, far outside the map
            stations.Slot(im).TxLon = stations.Slot(0).TxLon;
            stations.Slot(im).TxLat = stations.Slot(0).TxLat;
        }
        stations.Pattern(im).HorizontalPatternTable.AtDegree(90) = 0.1 * (im + 1);
        studies.TxCornerGrids.TxCornerLoss1.At(im, 200, 7) = static_cast<float>(im + 1);
        studies.TxCornerGrids.TxCornerAzimuth.At(im, 0, 205) = static_cast<float>(10 * (im + 1));
        studies.TxClassGrid.At(im, 405, 3) = static_cast<std::int16_t>(im + 1);
        // TX4 is the one disabled and marked as outside the map, and TX5 the one interferer. Both
        // lie behind the removed transmitter, so these marks have to move with them.
        studies.columns.txEnable[static_cast<std::size_t>(im)] = im != 3;
        studies.columns.txInterf[static_cast<std::size_t>(im)] = im == 4;
        studies.columns.txOutMap[static_cast<std::size_t>(im)] = im == 3;
    }
    // Five transmitters, slots 0 to 4. It is set before the editor is opened, which starts at the
    // first; two steps forward then reach number 3.
    stations.TxLast = 4;
    s.OpenEditor();
    test::Control<QToolButton>(*s.editor, "Command5").click();
    test::Control<QToolButton>(*s.editor, "Command5").click();
    ASSERT_EQ(test::Control<QLineEdit>(*s.editor, "Text2").text(), "3");
    s.ui.answers = {Answer::Yes};
    test::Control<QToolButton>(*s.editor, "Image11").click();
    ASSERT_EQ(s.ui.shown.size(), 1u);
    EXPECT_EQ(s.ui.shown[0].text, "Tx n. 3 will be deleted. Are you sure?");
    EXPECT_EQ(s.ui.shown[0].title, "Warning");

    // Four are left, and the editor steps back to the transmitter before the removed one.
    EXPECT_EQ(stations.TxLast, 3);
    EXPECT_EQ(test::Control<QLineEdit>(*s.editor, "Text2").text(), "2");
    EXPECT_EQ(test::Control<QLineEdit>(*s.editor, "txt_StatName").text(), "TX2");
    // Slots 0 and 1 are untouched, while slots 2 and 3 now hold former numbers 4 and 5. For slot 2
    // the loop thus expects the name TX4, azimuth 40, enable off and its out-of-map label showing.
    const int expected[] = {1, 2, 4, 5};  // former numbers now in slots 0..3
    for (int im = 0; im < 4; ++im) {
        SCOPED_TRACE(im);
        const int was = expected[im];
        const auto c = static_cast<std::size_t>(im);
        EXPECT_EQ(stations.Slot(im).TxStationName, "TX" + std::to_string(was));
        EXPECT_DOUBLE_EQ(stations.Pattern(im).HorizontalPatternTable.AtDegree(90), 0.1 * was);
        EXPECT_EQ(studies.TxCornerGrids.TxCornerLoss1.At(im, 200, 7), static_cast<float>(was));
        EXPECT_EQ(studies.TxCornerGrids.TxCornerAzimuth.At(im, 0, 205), static_cast<float>(10 * was));
        EXPECT_EQ(studies.TxClassGrid.At(im, 405, 3), was);
        EXPECT_EQ(studies.columns.txEnable[c], was != 4);
        EXPECT_EQ(studies.columns.txInterf[c], was == 5);
        EXPECT_EQ(studies.columns.txOutMap[c], was == 4);
        EXPECT_EQ(test::Control<QLabel>(settings, "txOutMap", c).isHidden(), was != 4);
    }
    // The freed column is cleared; the former last slot keeps its data beyond TxLast.
    EXPECT_FALSE(studies.columns.txEnable[4]);
    EXPECT_FALSE(studies.columns.txInterf[4]);
    EXPECT_FALSE(studies.columns.txOutMap[4]);
    EXPECT_EQ(stations.Slot(4).TxStationName, "TX5");

    // No keeps everything.
    s.ui.answers = {Answer::No};
    test::Control<QToolButton>(*s.editor, "Image11").click();
    EXPECT_EQ(stations.TxLast, 3);
}

TEST(Form05Window, RadiusIsCutAtOnceAndRoundedOnLeaving) {
    Sample s;
    s.OpenEditor();
    // TypeInto() leaves the focus in the box, so the cut from 900 to 700 happens during typing,
    // before the box is left.
    TypeInto(&test::Control<QLineEdit>(*s.editor, "rdc"), "900");
    EXPECT_EQ(test::Control<QLineEdit>(*s.editor, "rdc").text(), "700");
    EXPECT_FALSE(test::Control<QToolButton>(*s.editor, "Image2").isHidden());
    // A value within the limit keeps its decimals while it is typed. Rounding at once would
    // disturb the entry; Leave() then turns 123.6 into 124.
    TypeInto(&test::Control<QLineEdit>(*s.editor, "rdc"), "123.6");
    EXPECT_EQ(test::Control<QLineEdit>(*s.editor, "rdc").text(), "123.6");
    Leave(&test::Control<QLineEdit>(*s.editor, "rdc"));
    EXPECT_EQ(test::Control<QLineEdit>(*s.editor, "rdc").text(), "124");
}

TEST(Form05Window, TiltOutOfRangeWarnsOnEachKeystrokeAndKeepsTheRecord) {
    Sample s;
    s.OpenEditor();
    const std::string warning = "Offset Tilt mast not exceed 10\xC2\xB0 (valid range value from -40\xC2\xB0 to +10\xC2\xB0)";
    // Passes through "-" and "-4". A lone minus sign isn't taken as out of range, so there is no
    // warning.
    TypeInto(&test::Control<QLineEdit>(*s.editor, "Text1", kTiltBox), "-4");
    EXPECT_TRUE(s.ui.shown.empty());
    EXPECT_EQ(s.editor->Model().working.TTilt, -4.0f);
    TypeInto(&test::Control<QLineEdit>(*s.editor, "Text1", kTiltBox), "-41");
    // Of the three states "-", "-4" and "-41" just the last is out of range, hence one warning and
    // not three.
    ASSERT_EQ(s.ui.shown.size(), 1u);
    EXPECT_EQ(s.ui.shown[0].text, warning);
    EXPECT_EQ(s.ui.shown[0].title, "Warning");
    EXPECT_EQ(test::Control<QLineEdit>(*s.editor, "Text1", kTiltBox).text(), "-41");
    // The rejected text stays on screen for correction while the record keeps the last valid
    // value, so box and record differ here on purpose.
    EXPECT_EQ(s.editor->Model().working.TTilt, -4.0f);
    // Both limits are themselves valid, and so are the states on the way to them, so the count
    // stays at the one earlier warning.
    TypeInto(&test::Control<QLineEdit>(*s.editor, "Text1", kTiltBox), "10");
    TypeInto(&test::Control<QLineEdit>(*s.editor, "Text1", kTiltBox), "-40");
    EXPECT_EQ(s.ui.shown.size(), 1u);
}

TEST(Form05Window, SiteViewWritesTheKmlAndOpensIt) {
    struct Case {
        const char* lon;
        const char* coordinates;
    };
    const Case cases[] = {
        {"E 09\xC2\xB0" "30'00.0''", "<coordinates>9.5,45.25,30m </coordinates>"},
        {"E 00\xC2\xB0" "30'00.0''", "<coordinates>.5,45.25,30m </coordinates>"},
    };
    Sample s;
    s.OpenEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lon);
        test::Control<QLineEdit>(*s.editor, "posta", 0).setText(c.lon);
        test::Control<QLineEdit>(*s.editor, "posta", 1).setText("N 45\xC2\xB0" "15'00.0''");
        test::Control<QLineEdit>(*s.editor, "Text1", kHeightBox).setText("30");
        // Contains the three characters that must be escaped in XML; unescaped, the name would
        // break the document.
        test::Control<QLineEdit>(*s.editor, "Text1", kSiteNameBox).setText("M.TE <A> & B");
        test::Control<QToolButton>(*s.editor, "Image1").click();
        // The path is the same for both cases, so the second one also shows that an existing file
        // is replaced.
        const std::string path = s.app.File("temp/tempge.kml");
        ASSERT_FALSE(s.ui.launched.empty());
        EXPECT_EQ(s.ui.launched.back(), path);
        ASSERT_FALSE(s.ui.statusTexts.empty());
        EXPECT_EQ(s.ui.statusTexts.back(), "File written: " + path) << "named where no viewer opens it";
        const auto kml = ReadFileBytes(path);
        ASSERT_TRUE(kml.has_value());
        EXPECT_NE(kml->find(c.coordinates), std::string::npos);
        EXPECT_NE(kml->find("<name>M.TE &lt;A&gt; &amp; B</name>"), std::string::npos);
        EXPECT_FALSE(test::Control<QToolButton>(*s.editor, "Image1").isHidden());
    }
}

TEST(Form05Window, ErpTableIsRefusedWithUnsavedChanges) {
    Sample s;
    s.OpenEditor();
    // Counts the visible top-level windows, so the test can tell whether the table opened without
    // knowing its class: the refusal must leave the number alone and the accepted click must add
    // one.
    auto shownWindows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible() ? 1 : 0;
        return n;
    };
    const int before = shownWindows();
    TypeInto(&test::Control<QLineEdit>(*s.editor, "Text1", kPowerBox), "50");
    test::Control<QToolButton>(*s.editor, "dbkpattern").click();
    EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{"Parameters are changed. Save before proceeding!!"});
    EXPECT_EQ(shownWindows(), before);
    test::Control<QToolButton>(*s.editor, "Image2").click();  // stored (the sample has no terrain there: its tiles are reported)
    // Storing may itself have reported something, so the next check compares with the count
    // reached here and not with zero.
    const std::size_t said = s.ui.Messages().size();
    test::Control<QToolButton>(*s.editor, "dbkpattern").click();
    EXPECT_EQ(s.ui.Messages().size(), said);
    EXPECT_EQ(shownWindows(), before + 1);
}

TEST(Form05Window, RadioProjectShowsStereoAndDelay) {
    Sample s("RADIO");
    s.state.stations.Slot(0).TxStationName = "RADIO ROMA";
    s.state.stations.Slot(0).TxBroadcaster = "Radio Uno";
    s.OpenEditor();
    Form05& e = *s.editor;
    EXPECT_FALSE(test::Control<ClickablePicture>(e, "LED_ST").isHidden());
    EXPECT_TRUE(test::Control<ClickablePicture>(e, "LED_MO").isHidden());
    EXPECT_FALSE(test::Control<QLabel>(e, "lblSte").isHidden());
    EXPECT_FALSE(test::Control<QLineEdit>(e, "Text1", kDelayBox).isHidden());
    EXPECT_TRUE(test::Control<QComboBox>(e, "Combo1").isHidden());
    EXPECT_TRUE(test::Control<QComboBox>(e, "cmbOffset").isHidden());
    // A radio frequency is typed by hand, so the channel list is hidden and the box enabled. For
    // TV it is the other way round.
    EXPECT_TRUE(test::Control<QLineEdit>(e, "Text1", kFrequencyBox).isEnabled());
    // The mono light, and a changed power marked for storing.
    test::Control<ClickablePicture>(e, "LED_ST").clicked();
    EXPECT_FALSE(test::Control<ClickablePicture>(e, "LED_MO").isHidden());
    TypeInto(&test::Control<QLineEdit>(e, "Text1", kPowerBox), "2500");
    EXPECT_FALSE(test::Control<QToolButton>(e, "Image2").isHidden());
    EXPECT_TRUE(test::Control<QToolButton>(e, "Image4").isHidden());
    test::Screenshot(&e, "Form05_radio");
}

TEST(Form05Window, TvProjectShowsOffsetAndChannels) {
    Sample s("TV");
    s.OpenEditor();
    Form05& e = *s.editor;
    EXPECT_TRUE(test::Control<ClickablePicture>(e, "LED_ST").isHidden());
    EXPECT_TRUE(test::Control<ClickablePicture>(e, "LED_MO").isHidden());
    EXPECT_TRUE(test::Control<QLabel>(e, "lblSte").isHidden());
    EXPECT_TRUE(test::Control<QLineEdit>(e, "Text1", kDelayBox).isHidden());
    // The delay doesn't apply to TV, so the hidden box must hold 0 and not a leftover value that
    // could be stored unseen.
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kDelayBox).text(), "0");
    EXPECT_FALSE(test::Control<QComboBox>(e, "Combo1").isHidden());
    EXPECT_FALSE(test::Control<QComboBox>(e, "cmbOffset").isHidden());
    EXPECT_FALSE(test::Control<QLineEdit>(e, "Text1", kFrequencyBox).isEnabled());
    EXPECT_EQ(test::Control<QComboBox>(e, "Combo1").currentText(), "21");
    Pick(&test::Control<QComboBox>(e, "Combo1"), "22");
    // The disabled box still follows the channel: from 471.250 for 21 to 479.250 for 22. The pick
    // counts as a change, so the store button appears.
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kFrequencyBox).text(), "479.250");
    EXPECT_FALSE(test::Control<QToolButton>(e, "Image2").isHidden());
    test::Screenshot(&e, "Form05_tv");
}

TEST(Form05Window, SavedStationPicksBackWithItsAntennaUnit) {
    Sample s;
    Settings& settings = s.state.settings;
    // A separate small file with known lines, so the counts below don't depend on the shipped
    // stations.
    settings.DbStationPath = s.app.File("test.sta");
    // A station stored by another run, with a delay that is no whole number.
    StationRecord stored;
    stored.TxSiteName = "MONTE CAVO";
    stored.TxDelayUs = 12.7f;
    stored.TxFreqMHz = 98.5;
    stored.TxAntennaDir = s.app.File("antenne");
    stored.TxAntennaName = "FM-4DIPOLE-DIR";
    stored.TxGain = 10.6;
    // One station of the project's service and one of another. The text is converted because the
    // file has one byte per character. The second line leaves most fields blank but keeps their
    // separators, as fields are found by position.
    s.app.Write("test.sta", Utf8ToCp1252(StationLineText("RADIO", "OLD ONE", stored, "01/01/2026", "00:00:00")) +
                                "\r\n" + "TV;OTHER SERVICE;;45720;150300;;;;567.25" + std::string(13, ';') + "\r\n");

    StationRecord& slot = s.state.stations.Slot(0);
    slot.TxAntennaDir = s.app.File("antenne");
    slot.TxAntennaName = "FM-4DIPOLE-DIR";
    // The gain is stored in dBi and shown against a dipole: 10.6 - 2.14 = 8.46. The flag in the
    // next line tells which unit the number is in.
    slot.TxGain = 10.6;  // dBi: the pattern has a vertical table
    slot.TxGainIsDbi = 1;
    slot.TxFreqMHz = 98.5;
    slot.TxStereo = true;
    s.OpenEditor();
    Form05& e = *s.editor;
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kGainBox).text(), "8.46");
    // A name is stored in the slot before it can name a station.
    TypeInto(&test::Control<QLineEdit>(e, "txt_StatName"), " new one ");
    EXPECT_TRUE(test::Control<QToolButton>(e, "Image5").isHidden());
    // Saving to the file works from the stored slot, so its button appears once the new name has
    // been stored there.
    test::Control<QToolButton>(e, "Image2").click();
    ASSERT_FALSE(test::Control<QToolButton>(e, "Image5").isHidden());
    const std::size_t shownBefore = s.ui.Messages().size();
    test::Control<QToolButton>(e, "Image5").click();
    EXPECT_EQ(s.ui.Messages().size(), shownBefore);
    const auto lines = ReadTextLines(settings.DbStationPath);
    // The two lines written above plus the new one at the end. ASSERT, because the next line reads
    // index 2.
    ASSERT_TRUE(lines && lines->size() == 3);
    const std::vector<std::string> saved = SplitText((*lines)[2], ';');
    ASSERT_EQ(saved.size(), kStationLineFields);
    EXPECT_EQ(saved[1], "NEW ONE");
    // Field 13 is the stereo mark, on for this slot, and field 17 the gain. The gain goes out as
    // the stored 10.6, not as the 8.46 on screen; saving the shown value would lower it by 2.14 at
    // each save and reload.
    EXPECT_EQ(saved[13], "Vero");
    EXPECT_EQ(saved[17], "10.6");
    // The list holds the project's service only, sorted.
    ASSERT_EQ(test::Control<SortedComboBox>(e, "cmbStation").count(), 2);
    EXPECT_EQ(test::Control<SortedComboBox>(e, "cmbStation").itemText(0), "NEW ONE");
    EXPECT_EQ(test::Control<SortedComboBox>(e, "cmbStation").itemText(1), "OLD ONE");

    // Mono and another gain on screen, then the pick brings the stored station back.
    test::Control<ClickablePicture>(e, "LED_ST").clicked();
    // The screen is moved away from the saved values first, so the values seen after the pick must
    // have come from the file.
    TypeInto(&test::Control<QLineEdit>(e, "Text1", kGainBox), "3");
    Pick(&test::Control<SortedComboBox>(e, "cmbStation"), "NEW ONE");
    EXPECT_EQ(test::Control<QLineEdit>(e, "txt_StatName").text(), "NEW ONE");
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kGainBox).text(), "8.46");
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kFrequencyBox).text(), "98.500");
    EXPECT_FALSE(test::Control<ClickablePicture>(e, "LED_ST").isHidden());
    EXPECT_TRUE(test::Control<ClickablePicture>(e, "LED_MO").isHidden());

    Pick(&test::Control<SortedComboBox>(e, "cmbStation"), "OLD ONE");
    // The stored delay of 12.7 is cut to whole microseconds, not rounded to 13.
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kDelayBox).text(), "12");
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kGainBox).text(), "8.46");
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kSiteNameBox).text(), "MONTE CAVO");
    // The antenna of the picked station is loaded into the scratch slot, and the dBi flag there is
    // what makes its gain show as 8.46.
    EXPECT_EQ(s.state.stations.Slot(kAntennaScratchSlot).TxGainIsDbi, 1);
    EXPECT_FALSE(test::Control<QToolButton>(e, "Image2").isHidden()) << "loaded, not stored";

    // A name of another service loads nothing.
    test::Control<SortedComboBox>(e, "cmbStation").addItem("OTHER SERVICE");
    test::Control<SortedComboBox>(e, "cmbStation").setCurrentIndex(test::Control<SortedComboBox>(e, "cmbStation").findText("OTHER SERVICE"));
    emit test::Control<SortedComboBox>(e, "cmbStation").activated(test::Control<SortedComboBox>(e, "cmbStation").currentIndex());
    ASSERT_FALSE(s.ui.Messages().empty());
    EXPECT_EQ(s.ui.Messages().back(),
              "Current service is [RADIO]. Selected Station is set for different service [TV]");
    // The service is compared before any box is written, so the fields of OLD ONE stay complete.
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kSiteNameBox).text(), "MONTE CAVO");
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kDelayBox).text(), "12");
    test::Screenshot(&e, "Form05_station_picked");
}

TEST(Form05Window, SitePickAndAddSite) {
    Sample s;
    Settings& settings = s.state.settings;
    // The name is in mixed case with a trailing blank, and the file's own one-byte form of the
    // accented letter is used. The list entry below has the same name in small letters and UTF-8,
    // so the two match only if case, accent and blank are all allowed for.
    settings.DbSitePath = s.app.Write("mine.sit", "Cesar\xD2 \tE 14\xB0" "00'00.0''\tN 37\xB0" "50'00.0''\t1150.0\t0\r\n");
    s.OpenEditor();
    Form05& e = *s.editor;
    test::Control<SortedComboBox>(e, "Combo2").setEditText("cesar\xC3\xB2");
    // Emptied so that the entry added next is the one Pick() finds.
    e.Model().controls.Combo2.clear();
    test::Control<SortedComboBox>(e, "Combo2").addItem("cesar\xC3\xB2");
    Pick(&test::Control<SortedComboBox>(e, "Combo2"), "cesar\xC3\xB2");
    EXPECT_EQ(test::Control<QLineEdit>(e, "posta", 0).text(), "E 14\xC2\xB0" "00'00.0''");
    EXPECT_EQ(test::Control<QLineEdit>(e, "posta", 2).text(), "1150.0");
    // The site name is taken from the file, trimmed but in the file's own case, and replaces the
    // spelling that was picked.
    EXPECT_EQ(test::Control<QLineEdit>(e, "Text1", kSiteNameBox).text(), "Cesar\xC3\x92");

    // Added under a new name: appended, and all five lists show the file's names.
    test::Control<QLineEdit>(e, "Text1", kSiteNameBox).setText("new site");
    test::Control<QToolButton>(e, "Image6").click();
    // The old line must come through byte for byte, with its blank and mixed case. The new one has
    // its name in capitals and the degree signs back in one-byte form. An unreadable file counts
    // as empty and fails the comparison.
    EXPECT_EQ(ReadFileBytes(settings.DbSitePath).value_or(""),
              "Cesar\xD2 \tE 14\xB0" "00'00.0''\tN 37\xB0" "50'00.0''\t1150.0\t0\r\n"
              "NEW SITE\tE 14\xB0" "00'00.0''\tN 37\xB0" "50'00.0''\t1150.0\t0\r\n");
    EXPECT_EQ(test::Control<SortedComboBox>(e, "Combo2").currentText(), "NEW SITE");
    Form04& link = s.windows->RadioLink();
    // The casts give the three lists one common type for the loop; both windows have to show the
    // addition, not just the editor that made it.
    for (QComboBox* list : {static_cast<QComboBox*>(&test::Control<SortedComboBox>(e, "Combo2")),
                            static_cast<QComboBox*>(&test::Control<SortedComboBox>(link, "Combo1")),
                            static_cast<QComboBox*>(&test::Control<SortedComboBox>(link, "combo2"))}) {
        ASSERT_EQ(list->count(), 2) << list->objectName().toStdString();
        // The lists show names in capitals even where the file has them in mixed case.
        EXPECT_EQ(list->itemText(0), "CESAR\xC3\x92");
        EXPECT_EQ(list->itemText(1), "NEW SITE");
    }

    // A missing site file is reported with its path.
    settings.DbSitePath = s.app.File("gone.sit");
    // NEW SITE is still listed after the path has changed, so the pick gets as far as reading the
    // file and reports the path it tried.
    Pick(&test::Control<SortedComboBox>(e, "Combo2"), "NEW SITE");
    EXPECT_EQ(s.ui.Messages().back(), "Unable to find site's dBase " + settings.DbSitePath);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
