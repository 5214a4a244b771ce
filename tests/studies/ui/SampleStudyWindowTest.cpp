// Area studies on the shipped sample, driven as a user drives them: three FM stations of the
// stations file around the Strait of Messina, coverage and then best server.

#include "studies/ui/StudySettingsWindow.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "stations/ui/StationEditor.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace nebw::NEBW_UNIT {
namespace {

using Sample = test::SampleProgram;

using test::HaveSampleTerrain;


TEST(SampleStudies, ThreeFmStationsAroundTheStraitCoverageThenBestServer) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    Sample s("500", "", "MESSINA");
    ASSERT_EQ(s.state.project.PrjService, "RADIO");
    Form05& editor = test::PickThreeSampleFmStations(s);
    ASSERT_TRUE(editor.isVisible());
    ASSERT_EQ(s.state.stations.TxLast, 2);
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    test::Control<QToolButton>(editor, "Image4").click();  // "View Study Mask"
    QApplication::processEvents();

    Form20& settings = s.windows->StudySettings();
    ASSERT_TRUE(settings.isVisible());
    for (int i = 0; i < 3; ++i)
        if (!test::Control<QCheckBox>(settings, "txEnable", i).isChecked()) test::Control<QCheckBox>(settings, "txEnable", i).click();
    test::Control<QRadioButton>(settings, "StResolut", 2).click();  // "Fine"
    test::Control<QRadioButton>(settings, "stCover").click();
    EXPECT_EQ(s.state.studies.StudyResolution, 1);
    test::Control<QToolButton>(settings, "Image6").click();  // Run Study
    QApplication::processEvents();
    EXPECT_FALSE(settings.isVisible());
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    EXPECT_FALSE(s.state.studies.StudyRunning);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Field Strength");
    // Classes over the land, the sea colour over the sea, grey beyond the 30 km radii.
    std::set<std::int32_t> colours;
    for (int c = 0; c < 400; c += 7)
        for (int r = 0; r < 400; r += 7) colours.insert(s.state.studies.StudyImage.PaintedGrid().At(c, r));
    EXPECT_GE(colours.size(), 4u);
    test::Screenshot(s.main, "study-coverage-fm3");

    // Best server: each station its colour first.
    const std::int32_t colour[] = {0x0000FF, 0x00C000, 0xFF0000};  // red, green, blue
    for (int i = 0; i < 3; ++i) s.state.stations.Slot(i).TxColour = colour[i];
    static_cast<QToolButton*>(s.main->Bar().Control("imgExc"))->click();  // study settings again
    QApplication::processEvents();
    ASSERT_TRUE(settings.isVisible());
    test::Control<QRadioButton>(settings, "stBestSvr").click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Best Server");
    std::set<std::int32_t> servers;
    for (int c = 0; c < 400; c += 5)
        for (int r = 0; r < 400; r += 5) servers.insert(s.state.studies.StudyImage.PaintedGrid().At(c, r));
    for (const std::int32_t c : colour) EXPECT_TRUE(servers.count(c)) << std::hex << c;
    test::Screenshot(s.main, "study-bestserver-fm3");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
