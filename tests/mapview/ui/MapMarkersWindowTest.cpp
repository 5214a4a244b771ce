#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"
#include "core/Coordinates.h"
#include "mapview/MapMarkers.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/SampleProgram.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace nebw {
namespace {

using Sample = test::SampleProgram;

// The centre of a marker control, picture pixels.
QPointF CentreOf(const QWidget* w) { return {w->x() + w->width() / 2.0, w->y() + w->height() / 2.0}; }

TEST(Form01Markers, SiteMarkersFollowTheSiteLayerAndStayPairedWithTheirNames) {
    Sample s("500");
    Form01& w = *s.main;
    w.layerBoxes[5]->setChecked(false);  // the "Site" layer switch, off then on
    w.layerBoxes[5]->setChecked(true);
    QApplication::processEvents();
    const std::vector<std::string>& names = s.state.mapView.MapSiteMarkerName;
    ASSERT_FALSE(names.empty());
    ASSERT_EQ(w.shSite.size(), names.size());
    // The 100 km map around Casalvecchio reaches Messina and Etna; the Madonie are too far west.
    const auto index = [&](const std::string& name) {
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    };
    EXPECT_GE(index("CASALVECCHIO SICULO"), 0);
    EXPECT_GE(index("PEAK MESSINA"), 0);
    EXPECT_EQ(index("PIZZO CARBONARA"), -1);
    const int peak = index("PEAK MESSINA");
    ASSERT_GE(peak, 0);
    const QLabel* marker = w.shSite[static_cast<std::size_t>(peak)];
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->size(), QSize(20, 20));
    const QPointF at = s.PixelOf(ParseCoord("E 15°31'54.0''") / 3600, ParseCoord("N 38°14'18.0''") / 3600);
    EXPECT_NEAR(CentreOf(marker).x(), at.x(), 1.0);
    EXPECT_NEAR(CentreOf(marker).y(), at.y(), 1.0);
    test::Screenshot(&w, "Form01_SiteMarkers");

    w.layerBoxes[5]->setChecked(false);
    QApplication::processEvents();
    EXPECT_TRUE(names.empty());
    ASSERT_EQ(w.shSite.size(), 1u);
    EXPECT_FALSE(w.shSite[0]->isVisible());
}

TEST(Form01Markers, TxLabelsShowEnabledSlotsAndMarkTheOnesOffTheMap) {
    Sample s("500");
    Form01& w = *s.main;
    StationSlots& st = s.state.stations;
    st.TxLast = 2;
    st.Slot(0).TxLon = ParseCoord("E 15°31'54.0''");  // PEAK MESSINA
    st.Slot(0).TxLat = ParseCoord("N 38°14'18.0''");
    st.Slot(1).TxLon = ParseCoord("E 15°18'00.0''");  // the map centre, as an interferer
    st.Slot(1).TxLat = ParseCoord("N 37°58'12.0''");
    st.Slot(2).TxLon = ParseCoord("E 13°21'00.0''");  // Palermo: off this map
    st.Slot(2).TxLat = ParseCoord("N 38°07'00.0''");
    StudyColumns& columns = s.state.studies.columns;
    columns.txEnable = {true, true, true};
    columns.txInterf = {false, true, false};
    w.PlaceTxLabels();
    Form20& settings = s.windows->StudySettings();
    EXPECT_TRUE(w.lblTx[0]->isVisible());
    EXPECT_TRUE(w.lblTx[0]->styleSheet().contains("rgb(255, 0, 0)"));
    EXPECT_TRUE(w.lblTx[1]->styleSheet().contains("rgb(0, 0, 255)"));
    EXPECT_FALSE(w.lblTx[2]->isVisible());
    EXPECT_FALSE(settings.txOutMap[0]->isVisibleTo(&settings));
    EXPECT_TRUE(settings.txOutMap[2]->isVisibleTo(&settings));
    const QPointF at = s.PixelOf(ParseCoord("E 15°31'54.0''") / 3600, ParseCoord("N 38°14'18.0''") / 3600);
    EXPECT_NEAR(CentreOf(w.lblTx[0]).x(), at.x(), 1.0);
    EXPECT_NEAR(CentreOf(w.lblTx[0]).y(), at.y(), 1.0);

    // Leaving the study: the label goes, the mark stays with the position.
    columns.txEnable[0] = false;
    w.PlaceTxLabels();
    EXPECT_FALSE(w.lblTx[0]->isVisible());
    EXPECT_FALSE(settings.txOutMap[0]->isVisibleTo(&settings));
}

}  // namespace
}  // namespace nebw
