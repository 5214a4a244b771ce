// Storing a transmitter in the station editor on the sample program folder: what the project file
// cannot hold is refused where it is typed, and what is stored shows at once on the main window.

#include "stations/ui/StationEditor.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"

#include "app/AppState.h"
#include "core/NumberText.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace nebw::NEBW_UNIT {
namespace {

using Sample = test::SampleProgram;

Form05& OpenEditor(Sample& s) {
    s.Button("imgTls")->click();  // TX Configuration
    QApplication::processEvents();
    return s.windows->StationEditor();
}

// The marker of a slot sits centred on the slot's position, within a pixel.
void ExpectMarkerOn(Sample& s, int slot) {
    const StationRecord& tx = s.state.stations.Slot(slot);
    const QPointF at = s.PixelOf(tx.TxLon / 3600, tx.TxLat / 3600);
    QLabel* marker = &test::Control<QLabel>(*s.main, "lblTx", slot);
    ASSERT_TRUE(marker->isVisible()) << slot;
    const QPointF centre = QRectF(marker->geometry()).center();
    EXPECT_LE(std::fabs(centre.x() - at.x()), 1.5) << slot;
    EXPECT_LE(std::fabs(centre.y() - at.y()), 1.5) << slot;
}

TEST(StationStoreWindow, APowerTheProjectCannotHoldIsRefusedWithItsRange) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    Sample s("500", "", "MESSINA");
    Form05& editor = OpenEditor(s);
    const double before = s.state.stations.Slot(0).TxPowerW;
    s.ui.shown.clear();
    test::TypeInto(&test::Control<QLineEdit>(editor, "Text1", kPowerBox), "99999999999");
    test::Leave(&test::Control<QLineEdit>(editor, "Text1", kPowerBox));
    test::Control<QToolButton>(editor, "Image2").click();
    QApplication::processEvents();
    EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{"\"TX Power\": \"99999999999\" is out of range. Type a number from 0.1 to 1000000 W."});
    EXPECT_EQ(s.state.stations.Slot(0).TxPowerW, before);
    EXPECT_TRUE(test::Control<QToolButton>(editor, "Image2").isVisible());  // still to be stored once put right

    test::TypeInto(&test::Control<QLineEdit>(editor, "Text1", kPowerBox), "1000000");
    test::Leave(&test::Control<QLineEdit>(editor, "Text1", kPowerBox));
    test::Control<QToolButton>(editor, "Image2").click();
    QApplication::processEvents();
    EXPECT_EQ(s.ui.Messages().size(), 1U);
    EXPECT_EQ(s.state.stations.Slot(0).TxPowerW, 1000000);
}

// No study runs here: the side panel, the transmitter list and the markers follow each store.
TEST(StationStoreWindow, AStoredTransmitterShowsAtOnceInThePanelTheListAndItsMarker) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    Sample s("500", "", "MESSINA");
    Form05& editor = OpenEditor(s);
    test::PickStation(editor, "SAMPLE FM 1 DINNAMMARE MESSINA");
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    const StationRecord& first = s.state.stations.Slot(0);
    EXPECT_TRUE(test::Control<QWidget>(*s.main, "picTxPar").isVisible());
    EXPECT_EQ(test::Control<QLabel>(*s.main, "lav", 1).text().toStdString(), "Site Name: " + first.TxSiteName);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "lav", 6).text().toStdString(), FormatNumber(first.TxPowerW, "##,##0.0") + " W");
    ExpectMarkerOn(s, 0);

    // A second transmitter, stored from the stations file and taken into the study; then a new
    // power is stored for it.
    test::Control<QToolButton>(editor, "Image10").click();
    QApplication::processEvents();
    test::PickStation(editor, "SAMPLE FM 3 PEAK MESSINA");
    test::Control<QToolButton>(editor, "Image4").click();  // View Study Mask
    QApplication::processEvents();
    Form20& settings = s.windows->StudySettings();
    ASSERT_TRUE(test::Control<QCheckBox>(settings, "txEnable", 1).isEnabled());
    if (!test::Control<QCheckBox>(settings, "txEnable", 1).isChecked()) test::Control<QCheckBox>(settings, "txEnable", 1).click();
    QApplication::processEvents();
    Form05& again = OpenEditor(s);
    if (test::Control<QLineEdit>(again, "Text2").text() == "1") test::Control<QToolButton>(again, "Command5").click();  // on to transmitter 2
    QApplication::processEvents();
    ASSERT_EQ(test::Control<QLineEdit>(again, "Text2").text(), "2");
    test::TypeInto(&test::Control<QLineEdit>(again, "Text1", kPowerBox), "2345");
    test::Leave(&test::Control<QLineEdit>(again, "Text1", kPowerBox));
    test::Control<QToolButton>(again, "Image2").click();
    QApplication::processEvents();
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    const StationRecord& second = s.state.stations.Slot(1);
    ASSERT_EQ(second.TxPowerW, 2345);
    ASSERT_NE(second.TxSiteName, first.TxSiteName);
    EXPECT_TRUE(test::Control<QWidget>(*s.main, "picMTxPar").isVisible());
    EXPECT_FALSE(test::Control<QWidget>(*s.main, "picTxPar").isVisible());
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label48", 0).text().toStdString(), first.TxSiteName);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label48", 1).text().toStdString(), second.TxSiteName);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label50", 1).text().toStdString(), "2345");
    EXPECT_TRUE(test::Control<QLabel>(*s.main, "Label48", 1).isVisible());
    ExpectMarkerOn(s, 0);
    ExpectMarkerOn(s, 1);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
