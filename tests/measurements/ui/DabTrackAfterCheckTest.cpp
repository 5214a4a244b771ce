// A DAB protection-point check, then a receiver log drawn: the check's markers go over the map as
// it was, and the log's track is on the map afterwards. Pixels are counted, on the sample terrain.

#include "measurements/ui/MeasurementViewers.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"
#include "protection/ui/PdvDialog.h"

#include "core/TextFile.h"
#include "measurements/DabLogFixture.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/ViewerChecks.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

// A drive north-west from Messina, a sample every 100 m, the level falling from -35 to -65 dBm.
std::string Drive() {
    std::vector<test::QirxLine> lines;
    for (int i = 0; i < 100; ++i) {
        const double f = i / 99.0;
        test::QirxLine a;
        a.time = "10:" + std::to_string(10 + i / 60) + ":" + std::to_string(10 + i % 60);
        a.eid = "E001";
        a.ensemble = "(DAB) SAMPLE MUX";
        a.level = -35 - 30 * f;
        a.lat = 38.19 + 0.07 * f;
        a.lon = 15.555 - 0.1 * f;
        a.tx = "DINNAMMARE";
        lines.push_back(a);
    }
    return test::QirxLog(lines);
}

int Unchanged(const PixelSurface& before, const PixelSurface& after) {
    int same = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) same += before.ColourAt(x, y) == after.ColourAt(x, y) ? 1 : 0;
    return same;
}

TEST(DabTrackAfterCheck, TheCheckKeepsTheMapAndTheLogsTrackIsDrawnAfterIt) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("200", "", "DINNAMMARE", "DAB VHF");
    fs::copy(fs::path(NEBW_BUILT_APP_DIR) / "pdv", s.app.File("pdv"), fs::copy_options::recursive);
    // The viewer's saved options: field classes red, yellow, green, blue, black at 90, 80, 70, 60 dBuV/m.
    WriteTextLines(s.app.File("option_dabmap.txt"),
                   {"0;30;16.3;30;20;10;5;5;255;65535;65280;16711680;0;90;80;70;60;60;"});
    fs::create_directories(s.app.File("misure"));
    const std::string log = s.app.File("misure/tour1.txt");
    ReplaceFileContents(log, Drive());
    s.Button("imgTls")->click();
    QApplication::processEvents();
    test::PickStation(s.windows->StationEditor(), "SAMPLE DAB 12A DINNAMMARE", "100");
    s.windows->StationEditor().hide();
    s.main->ShowMap();
    const PixelSurface elevation = test::Control<MapPicture>(*s.main, "picMain").Surface();

    // The check: its markers over the elevation map, which stays.
    s.main->Bar().Entry("mpdv")->trigger();
    QApplication::processEvents();
    frmPDV* dialog = s.windows->PdvDialogIfLoaded();
    ASSERT_NE(dialog, nullptr);
    test::Control<QToolButton>(*dialog, "goo").click();
    QApplication::processEvents();
    ASSERT_TRUE(s.state.protection.PdvShown);
    const PixelSurface& picture = test::Control<MapPicture>(*s.main, "picMain").Surface();
    const int pixels = picture.Width() * picture.Height();
    EXPECT_GT(Unchanged(elevation, picture), pixels / 2) << "the check's end blanked the elevation map";
    EXPECT_GT(test::CountOf(test::Colours(picture), 0x00FF00), 20);  // a green marker at least
    test::Screenshot(s.main, "dab-check-on-elevation");
    // Its panel covers the legend: the legend's rows recoloured do not show through it.
    ASSERT_FALSE(test::Control<QFrame>(*s.main, "picPdv").isHidden());
    const QRect panel = test::Control<QFrame>(*s.main, "picPdv").geometry();
    const QImage covered = s.main->centralWidget()->grab(panel).toImage();
    for (int i = 0; i < 12; ++i) test::Control<QLabel>(test::Control<QWidget>(*s.main, "picLgnd"), "Label1", i).setStyleSheet("background-color: #ff00ff;");
    EXPECT_EQ(s.main->centralWidget()->grab(panel).toImage(), covered);

    // The log: loaded, then drawn by field.
    s.main->Bar().Entry("misure")->trigger();
    QApplication::processEvents();
    FormQirx* viewer = s.windows->MeasurementDabIfLoaded();
    ASSERT_NE(viewer, nullptr);
    s.ui.files.push_back(log);
    test::Control<QToolButton>(*viewer, "btn_load").click();
    QApplication::processEvents();
    test::Control<QCheckBox>(*viewer, "BsEna").setChecked(false);
    test::Control<QToolButton>(*viewer, "btn_view").click();
    QApplication::processEvents();
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Measurements);
    const std::map<std::int32_t, int> colours = test::Colours(test::Control<MapPicture>(*s.main, "picMain").Surface());
    for (const std::int32_t c : {65535, 65280, 16711680}) EXPECT_GT(test::CountOf(colours, c), 300) << c;
    EXPECT_FALSE(s.state.protection.PdvShown);  // the result belonged to the map before the log
    EXPECT_TRUE(test::Control<QFrame>(*s.main, "picPdv").isHidden());
    test::Screenshot(s.main, "dab-track-after-check");
}

// A log that is no log (no sample) is refused naming it and keeps the log before on show; so does
// a log that fails (a receiver log whose lines are short of their position).
TEST(DabTrackAfterCheck, TheViewerOpensCentredAndAFailedLoadKeepsTheLogBefore) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("200", "", "DINNAMMARE", "DAB VHF");
    fs::create_directories(s.app.File("misure"));
    const std::string good = s.app.File("misure/tour1.txt");
    ReplaceFileContents(good, Drive());
    const std::string notALog = s.app.File("misure/notalog.txt");
    ReplaceFileContents(notALog, "not a receiver log\r\n");
    const std::string bad = s.app.File("misure/broken.txt");
    ReplaceFileContents(bad, "QIRX log\r\nh2\r\nh3\r\nh4\r\nh5\r\n10:00:00\tx\tE1\tENS\r\n");
    s.main->Bar().Entry("misure")->trigger();
    QApplication::processEvents();
    FormQirx* viewer = s.windows->MeasurementDabIfLoaded();
    ASSERT_NE(viewer, nullptr);
    const QRect area = viewer->screen()->availableGeometry();
    EXPECT_LE(std::abs(viewer->geometry().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(viewer->geometry().center().y() - area.center().y()), 1);

    s.ui.files.push_back(good);
    test::Control<QToolButton>(*viewer, "btn_load").click();
    QApplication::processEvents();
    ASSERT_EQ(test::Control<QLineEdit>(*viewer, "samples").text(), "100");
    ASSERT_EQ(test::Control<QComboBox>(*viewer, "cmb_Eid").count(), 1);
    ASSERT_TRUE(test::Control<QLabel>(*viewer, "Bsn", 0).isVisible());

    s.ui.files.push_back(notALog);
    test::Control<QToolButton>(*viewer, "btn_load").click();
    QApplication::processEvents();
    ASSERT_FALSE(s.ui.Messages().empty());
    EXPECT_EQ(s.ui.Messages().back(), "File not correct...\nnotalog.txt");
    EXPECT_EQ(test::Control<QLineEdit>(*viewer, "samples").text(), "100");
    EXPECT_EQ(s.state.measurements.dab.SampleCount, 100);
    EXPECT_EQ(test::Control<QComboBox>(*viewer, "cmb_Eid").count(), 1);
    EXPECT_TRUE(test::Control<QLabel>(*viewer, "Bsn", 0).isVisible());

    // A receiver log whose only line is short of its fields has no ensemble: the log loaded before
    // stays, with its lists, its best-server rows and its draw button.
    const int tiiBefore = test::Control<QComboBox>(*viewer, "cmb_Tii").count();
    const bool viewBefore = test::Control<QToolButton>(*viewer, "btn_view").isVisible();
    s.ui.files.push_back(bad);
    test::Control<QToolButton>(*viewer, "btn_load").click();
    QApplication::processEvents();
    EXPECT_EQ(s.ui.Messages().back(), "Nessun EID trovato.\nbroken.txt");
    EXPECT_EQ(test::Control<QLineEdit>(*viewer, "samples").text(), "100");
    EXPECT_EQ(s.state.measurements.dab.SampleCount, 100);
    EXPECT_EQ(test::Control<QComboBox>(*viewer, "cmb_Eid").count(), 1);
    EXPECT_EQ(test::Control<QComboBox>(*viewer, "cmb_Tii").count(), tiiBefore);
    EXPECT_TRUE(test::Control<QLabel>(*viewer, "Bsn", 0).isVisible());
    EXPECT_EQ(test::Control<QToolButton>(*viewer, "btn_view").isVisible(), viewBefore);
    test::Screenshot(viewer, "dab-viewer-after-a-failed-load");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
