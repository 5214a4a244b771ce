// The DAB viewer as a user works with it on the sample program folder: a DAB VHF project,
// "Measure", a receiver log loaded and drawn by field and by best server.

#include "measurements/ui/LogMergeWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"
#include "measurements/ui/MeasurementViewers.h"

#include "core/NumberBox.h"
#include "core/PixelSurface.h"
#include "core/TextFile.h"
#include "project/ProjectFlows.h"
#include "measurements/DabLogFixture.h"
#include "support/ViewerChecks.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 110;
constexpr int kGapFrom = 60, kGapTo = 72;  // samples left out: a 1.3 km hole in the track

// A drive north-west from Messina: a sample every 100 m, heard from two transmitters, the first
// fading and the second rising along the road, the level falling from -35 to -65 dBm.
std::string SyntheticDrive() { return test::TwoTransmitterDrive(kSamples, kGapFrom, kGapTo); }

using test::Colours;
using test::CountOf;
using test::LabelText;

// A DAB VHF project on DINNAMMARE with the viewer's options saved before (red, yellow, green,
// blue, black; C/N thresholds 30, 20, 10, 5 dB, so a C/N above 5 dB takes part in the best-server
// choice; a gap limit of 30 arc-seconds) and the drive in the measurement folder.
struct DabViewerProgram {
    test::SampleProgram s{"200", "", "DINNAMMARE", "DAB VHF"};
    std::string log;

    DabViewerProgram() {
        WriteTextLines(s.app.File("option_dabmap.txt"),
                       {"0;30;16.3;30;20;10;5;5;255;65535;65280;16711680;0;90;80;70;60;60;"});
        fs::create_directories(s.app.File("misure"));
        log = s.app.File("misure/tour1.txt");
        ReplaceFileContents(log, SyntheticDrive());
    }
    FormQirx& Open() {
        s.main->Bar().Entry("misure")->trigger();
        QApplication::processEvents();
        FormQirx* viewer = s.windows->MeasurementDabIfLoaded();
        if (!viewer) throw std::runtime_error("the viewer did not open");
        return *viewer;
    }
    void Load(FormQirx& viewer) {
        s.ui.files.push_back(log);
        test::Control<QToolButton>(viewer, "btn_load").click();
        QApplication::processEvents();
    }
};

TEST(DabViewer, LoadAndDrawByFieldAndByBestServer) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    DabViewerProgram p;
    test::SampleProgram& s = p.s;
    FormQirx& viewer = p.Open();
    EXPECT_EQ(viewer.windowTitle(), "Measure Viewer");
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_FALSE(test::Control<QToolButton>(viewer, "btn_view").isVisible());
    EXPECT_FALSE(test::Control<QGroupBox>(viewer, "Frame1").isVisible());
    EXPECT_EQ(viewer.TcColour(0), 255);  // the saved options
    EXPECT_EQ(test::Control<QLineEdit>(viewer, "sens").text(), "30");

    p.Load(viewer);
    const int loaded = kSamples - (kGapTo - kGapFrom);
    EXPECT_EQ(s.state.measurements.dab.SampleCount, loaded);
    EXPECT_EQ(test::Control<QLineEdit>(viewer, "samples").text().toInt(), loaded);
    EXPECT_EQ(viewer.windowTitle().toStdString(), "Misure - " + p.log);
    EXPECT_EQ(s.state.settings.MeasFolder, s.app.File("misure"));
    EXPECT_EQ(test::Control<QComboBox>(viewer, "cmb_Eid").count(), 1);
    EXPECT_EQ(test::Control<QComboBox>(viewer, "cmb_Eid").currentText(), "E001 - DAB SAMPLE MUX");
    ASSERT_EQ(test::Control<QComboBox>(viewer, "cmb_Tii").count(), 2);
    EXPECT_EQ(test::Control<QLabel>(viewer, "Bsn", 1).text(), "02:03 - CAMARO");
    EXPECT_TRUE(test::Control<QLabel>(viewer, "Bsn", 1).isVisible());
    EXPECT_FALSE(test::Control<QLabel>(viewer, "Bsn", 2).isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(viewer, "btn_view").isVisible());
    EXPECT_TRUE(test::Control<QGroupBox>(viewer, "Frame1").isVisible());
    EXPECT_TRUE(test::Control<QRadioButton>(viewer, "TII").isVisible());
    EXPECT_TRUE(test::Control<QLineEdit>(viewer, "kc").isVisible());
    EXPECT_FALSE(test::Control<QToolButton>(viewer, "btn_expgoo").isVisible());
    // The map is centred on the drive and zoomed to it: about 11 km across with the margin.
    EXPECT_NEAR(s.state.map.MapCentreLat / 3600, 38.225, 0.01);
    EXPECT_GT(s.state.map.MapScale, 40000);
    EXPECT_LT(s.state.map.MapScale, 80000);

    // By field: the level classes on the map, the legend and the panel.
    test::Control<QCheckBox>(viewer, "BsEna").setChecked(false);
    test::Control<QToolButton>(viewer, "btn_view").click();
    QApplication::processEvents();
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Measurements);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Field");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 3).text(), "60 to 70 dB");
    EXPECT_FALSE(test::Control<QLabel>(*s.main, "Label1d", 5).isVisible());
    EXPECT_TRUE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
    EXPECT_EQ(LabelText(s.main, "Label8"), "DAB Map Measure");
    EXPECT_EQ(LabelText(s.main, "lav_25"), "tour1");
    EXPECT_EQ(LabelText(s.main, "lac_41"), "Selected Ensamble ID");
    EXPECT_EQ(LabelText(s.main, "lav_41"), "E001 - DAB SAMPLE MUX");
    EXPECT_FALSE(s.main->findChild<QLabel*>("lac_42")->isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(viewer, "btn_expgoo").isVisible());
    const std::vector<std::string> access = *ReadTextLines(s.app.File("misureaccess.txt"));
    ASSERT_EQ(access.size(), static_cast<std::size_t>(loaded));
    EXPECT_EQ(access[0].rfind(" 88.3\t", 0), 0u) << access[0];  // -35 dBm + 107 + 16.3
    EXPECT_EQ(viewer.DabDrawnCount(), loaded);
    EXPECT_EQ(viewer.DabExportRecords().DabMapRowCount(), loaded);
    EXPECT_EQ(viewer.DabValueLabel(), "PWR");
    std::map<std::int32_t, int> colours = Colours(test::Control<MapPicture>(*s.main, "picMain").Surface());
    for (const std::int32_t c : {65535, 65280, 16711680}) EXPECT_GT(CountOf(colours, c), 500) << c;
    EXPECT_EQ(*ReadFileBytes(s.app.File("option_dabmap.txt")),
              "0;30;16.3;30;20;10;5;5;255;65535;65280;16711680;0;90;80;70;60;60;\r\n");
    test::Screenshot(s.main, "dab-field");

    // By best server: the first transmitter near Messina, the second further on.
    test::Control<QCheckBox>(viewer, "BsEna").setChecked(true);
    test::Control<QToolButton>(viewer, "btn_view").click();
    QApplication::processEvents();
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Best Server");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 0).text(), "01:01 - DINNAMMARE");
    EXPECT_TRUE(test::Control<QLabel>(test::Control<QWidget>(*s.main, "picLgnd"), "Label1", 1).isVisible());
    EXPECT_FALSE(test::Control<QLabel>(test::Control<QWidget>(*s.main, "picLgnd"), "Label1", 2).isVisible());
    colours = Colours(test::Control<MapPicture>(*s.main, "picMain").Surface());
    EXPECT_GT(CountOf(colours, kDabBestServerColours[0]), 500);
    EXPECT_GT(CountOf(colours, kDabBestServerColours[1]), 500);
    EXPECT_EQ(CountOf(colours, 65535), 0);  // the best-server track covers the field track
    const std::vector<std::string> servers = *ReadTextLines(s.app.File("misureaccess.txt"));
    EXPECT_EQ(servers.front().rfind(" 0\t", 0), 0u);
    EXPECT_EQ(servers.back().rfind(" 1\t", 0), 0u);
    test::Screenshot(s.main, "dab-bestserver");
}

TEST(DabViewer, SettingsClosingAndRefusals) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    DabViewerProgram p;
    test::SampleProgram& s = p.s;
    FormQirx* viewer = &p.Open();
    p.Load(*viewer);

    // "Kc Antenna" is read when a command uses it, never kept key by key: "-40" on the way to
    // "-40,5" draws nothing, and a repaint after View refused it draws as View last accepted.
    test::Control<QRadioButton>(*viewer, "PWR").click();
    test::Control<QCheckBox>(*viewer, "BsEna").setChecked(false);
    test::Control<QLineEdit>(*viewer, "kc").setText("16.3");
    test::Control<QToolButton>(*viewer, "btn_view").click();
    QApplication::processEvents();
    // misureaccess.txt holds every drawn sample's field, the correction added.
    const auto accepted = ReadFileBytes(s.app.File("misureaccess.txt"));
    ASSERT_TRUE(accepted);
    for (const char* typed : {"-4", "-40", "-40,", "-40,5"}) test::Control<QLineEdit>(*viewer, "kc").setText(typed);
    s.ui.shown.clear();
    test::Control<QToolButton>(*viewer, "btn_view").click();
    QApplication::processEvents();
    EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{*NotANumberMessage({{"Kc Antenna", "-40,5"}})});
    viewer->ViewMis();
    QApplication::processEvents();
    EXPECT_EQ(ReadFileBytes(s.app.File("misureaccess.txt")), accepted);
    test::Control<QLineEdit>(*viewer, "kc").setText("-40");
    test::Control<QToolButton>(*viewer, "btn_view").click();
    QApplication::processEvents();
    EXPECT_NE(ReadFileBytes(s.app.File("misureaccess.txt")), accepted) << "the correction counts";
    test::Control<QLineEdit>(*viewer, "kc").setText("16.3");
    s.ui.shown.clear();
    // View with a box that holds no number names it: nothing drawn, no option saved.
    test::Control<QToolButton>(*viewer, "btn_view").click();
    QApplication::processEvents();
    const auto options = ReadFileBytes(s.app.File("option_dabmap.txt"));
    const auto access = ReadFileBytes(s.app.File("misureaccess.txt"));
    ASSERT_TRUE(access);
    const struct {
        const char* box;
        int index;  // in its array; -1 for a box of its own
        const char* typed;
        const char* caption;
        Quantity quantity = Quantity::Unbounded;
    } refused[] = {{"kc", -1, "abc", "Kc Antenna"},     {"kc", -1, "1e39", "Kc Antenna", Quantity::FieldCorrection},
                   {"kc", -1, "-101", "Kc Antenna", Quantity::FieldCorrection},
                   {"kc", -1, "", "Kc Antenna"},        {"sens", -1, "12,5", "Dist.Sensib"},
                   {"sens", -1, "abc", "Dist.Sensib"},  {"sens", -1, "", "Dist.Sensib"},
                   {"Tv", 0, "abc", "CNR 1"},           {"Tv", 3, "12,5", "CNR 4"},
                   {"TvL", 0, "", "Field 1"},           {"TvL", 2, "7O", "Field 3"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.caption) + " = \"" + c.typed + "\"");
        QLineEdit& box = test::Control<QLineEdit>(*viewer, c.box, c.index);
        const QString before = box.text();
        box.setText(c.typed);
        s.ui.shown.clear();
        test::Control<QToolButton>(*viewer, "btn_view").click();
        QApplication::processEvents();
        EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{*NotANumberMessage({{c.caption, c.typed, c.quantity, false, BoxType::Single}})});
        EXPECT_EQ(ReadFileBytes(s.app.File("option_dabmap.txt")), options);
        EXPECT_EQ(ReadFileBytes(s.app.File("misureaccess.txt")), access);
        if (std::string(c.caption) == "Dist.Sensib" && std::string(c.typed) == "12,5")
            test::Screenshot(viewer, "dab-viewer-sens-refused");
        // A repaint meanwhile draws the track as View last accepted it, and saves nothing.
        s.ui.shown.clear();
        viewer->ViewMis();
        EXPECT_TRUE(s.ui.Messages().empty());
        EXPECT_EQ(ReadFileBytes(s.app.File("option_dabmap.txt")), options);
        EXPECT_EQ(ReadFileBytes(s.app.File("misureaccess.txt")), access);
        box.setText(before);
    }
    fs::remove(s.app.File("misureaccess.txt"));
    // The TII filter follows the display option.
    test::Control<QRadioButton>(*viewer, "TII").click();
    EXPECT_TRUE(test::Control<QComboBox>(*viewer, "cmb_Tii").isVisible());
    test::Control<QRadioButton>(*viewer, "MER").click();
    EXPECT_FALSE(test::Control<QComboBox>(*viewer, "cmb_Tii").isVisible());
    test::Control<QRadioButton>(*viewer, "TII").click();
    test::Control<QRadioButton>(*viewer, "CNR").click();
    EXPECT_FALSE(test::Control<QLabel>(*viewer, "lbl_Tii").isVisible());
    // A class colour through the colour dialog; a cancel changes nothing.
    s.windows->chooseColour = [](std::int32_t) { return std::optional<std::int32_t>(0x123456); };
    viewer->Tc_Click(2);
    EXPECT_EQ(viewer->TcColour(2), 0x123456);
    s.windows->chooseColour = [](std::int32_t) { return std::optional<std::int32_t>(); };
    viewer->Tc_Click(2);
    EXPECT_EQ(viewer->TcColour(2), 0x123456);
    // Export to GoogleEarth opens the program folder's dabmap.kml; Merge Files shows the merge
    // dialog with its three path labels emptied.
    test::Control<QToolButton>(*viewer, "btn_expgoo").click();
    ASSERT_FALSE(s.ui.launched.empty());
    EXPECT_EQ(s.ui.launched.back(), s.app.File("dabmap.kml"));
    ASSERT_FALSE(s.ui.statusTexts.empty());
    EXPECT_EQ(s.ui.statusTexts.back(), "File written: " + s.app.File("dabmap.kml")) << "named on the status strip";
    test::ExpectMergeShownEmpty(*s.windows, viewer->Joint);
    EXPECT_TRUE(s.ui.Messages().empty());

    // A misureaccess.txt that cannot be written is told on the status strip; the drawing goes on.
    fs::create_directories(s.app.File("misureaccess.txt/held"));
    test::Control<QToolButton>(*viewer, "btn_view").click();
    QApplication::processEvents();
    EXPECT_NE(s.main->StatusText().toStdString().find("misureaccess.txt"), std::string::npos)
        << s.main->StatusText().toStdString();
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Measurements);
    fs::remove_all(s.app.File("misureaccess.txt"));

    // While a study runs neither load nor view starts.
    s.state.studies.StudyRunning = true;
    test::Control<QToolButton>(*viewer, "btn_view").click();
    EXPECT_FALSE(fs::exists(s.app.File("misureaccess.txt")));
    EXPECT_EQ(s.main->StatusText(), "Command not available while a study is running");
    s.state.studies.StudyRunning = false;

    // Closed by its close box, the viewer stays closed: the next map refresh paints the drawing
    // of its last View and writes no file; opened again, the viewer has the options of then.
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(s.windows->MeasurementDabIfLoaded(), nullptr);
    s.main->RefreshView();
    EXPECT_EQ(s.windows->MeasurementDabIfLoaded(), nullptr);
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Measurements);
    EXPECT_TRUE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
    EXPECT_EQ(LabelText(s.main, "lav_41"), "E001 - DAB SAMPLE MUX");
    EXPECT_FALSE(fs::exists(s.app.File("misureaccess.txt")));
    viewer = &p.Open();
    EXPECT_EQ(viewer->TcColour(2), 0x123456);  // the options of the last drawing

    // Exit: the panel goes, the map shows no measurements, the window unloads.
    test::Control<QToolButton>(*viewer, "btn_exit").click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.windows->MeasurementDabIfLoaded(), nullptr);
    EXPECT_FALSE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Nothing);
    s.main->RefreshView();
    EXPECT_FALSE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
    // Opened again: the defaults and the saved options, the samples still loaded.
    FormQirx& again = p.Open();
    EXPECT_FALSE(test::Control<QToolButton>(again, "btn_view").isVisible());
    EXPECT_EQ(test::Control<QComboBox>(again, "cmb_Eid").count(), 0);
    EXPECT_GT(s.state.measurements.dab.SampleCount, 0);
}

// The drawing outlives a viewer closed by its close box: a repaint of the main window and its
// printed page show the track, legend and panel of the last View (the second transmitter's TII
// C/N), not those of a viewer loaded anew, and the viewer is not loaded again.
TEST(DabViewer, TheMapAndThePrintedPageKeepTheDrawingOfAViewerClosedByItsCloseBox) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    DabViewerProgram p;
    test::SampleProgram& s = p.s;
    FormQirx* viewer = &p.Open();
    p.Load(*viewer);
    test::Control<QCheckBox>(*viewer, "BsEna").setChecked(false);
    test::Control<QCheckBox>(*viewer, "reloadmap").setChecked(true);
    test::Control<QRadioButton>(*viewer, "TII").click();
    test::Control<QComboBox>(*viewer, "cmb_Tii").setCurrentIndex(1);
    test::Control<QToolButton>(*viewer, "btn_view").click();
    QApplication::processEvents();
    const test::ShownTexts expected = {
        {"Label18", "TII 02:03 - CAMARO"},     {"Label8", "DAB Map Measure"}, {"lav_25", "tour1"},
        {"lav_41", "E001 - DAB SAMPLE MUX"}, {"lav_42", "02:03 - CAMARO"}};
    ASSERT_EQ(test::MeasureTexts(s.main), expected);
    test::ExpectDrawingOutlivesCloseBox(
        *s.main, s.ui, viewer, [&] { return s.windows->MeasurementDabIfLoaded() != nullptr; }, expected,
        {"Best Server"});
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Measurements);
}

// The main window shows the drawing the program holds whenever its change is announced: the
// legend, the track and the panel come back after a cleared map, and a dropped drawing or the
// other viewer's change shows nothing.
TEST(DabViewer, TheMainWindowShowsTheHeldDrawingWhenItsChangeIsAnnounced) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    DabViewerProgram p;
    test::SampleProgram& s = p.s;
    FormQirx& viewer = p.Open();
    p.Load(viewer);
    test::Control<QCheckBox>(viewer, "BsEna").setChecked(false);
    test::Control<QToolButton>(viewer, "btn_view").click();
    QApplication::processEvents();
    const test::ShownTexts expected = test::MeasureTexts(s.main);
    ASSERT_EQ(expected.front(), (std::pair<std::string, std::string>{"Label18", "Field"}));
    const auto trackShown = [&] {
        const std::map<std::int32_t, int> colours = Colours(test::Control<MapPicture>(*s.main, "picMain").Surface());
        return CountOf(colours, 65535) > 500 && CountOf(colours, 65280) > 500;
    };
    ASSERT_TRUE(trackShown());
    const ViewChanges cleared = ViewChanges{}.Add(ViewChange::MeasurePanel).Add(ViewChange::MapCleared);

    struct Case {
        const char* what;
        ViewChange announced;
        bool dropped;
        bool shown;
    };
    for (const Case& c : {Case{"the DAB drawing", ViewChange::DabMeasureDrawing, false, true},
                          Case{"the FM drawing, of which there is none", ViewChange::FmMeasureDrawing, false, false},
                          Case{"the DAB drawing once dropped", ViewChange::DabMeasureDrawing, true, false}}) {
        SCOPED_TRACE(c.what);
        if (c.dropped) s.state.measurements.dabView.Drop();
        s.state.bus.Announce(cleared);
        ASSERT_FALSE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
        ASSERT_FALSE(trackShown());
        s.state.bus.Announce(ViewChanges{}.Add(c.announced));
        EXPECT_EQ(test::Control<QWidget>(*s.main, "picMeasure").isVisible(), c.shown);
        EXPECT_EQ(trackShown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(test::MeasureTexts(s.main), expected);
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
