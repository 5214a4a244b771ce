// The shipped sample area as a new user first sees it: terrain, coast, boundaries and markers.

#include "mapview/ui/MainWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/Coordinates.h"
#include "core/ui/QtColour.h"
#include "startup/GeodataSettings.h"
#include "support/SampleProgram.h"
#include "support/NamedControl.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

using Sample = test::SampleProgram;

// Each test asks this first and skips itself when the answer is no. Only one file is looked for,
// so a partly filled geo folder still lets the tests run.
bool HaveSampleGeodata() {
    return std::filesystem::exists(std::filesystem::path(NEBW_BUILT_APP_DIR) / "geo" / "E015N38.coa");
}

// Pixels of the map picture in this colour.
int CountColour(Form01& w, std::int32_t colour) {
    const QImage& image = test::Control<MapPicture>(w, "picMain").Image();
    const QRgb wanted = ToQColor(colour).rgb();
    int n = 0;
    // Both sides are masked to their low 24 bits, so alpha is ignored and red, green and blue must
    // match exactly. A pixel blended with its neighbour by smoothing is not counted.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    return n;
}

// Layers and stations are set before this call, because the checks read the picture as it stands
// after the click. The suffix is appended to the button's object name.
void PaintElevation(Sample& s, const char* suffix = "") {
    s.Button(QString("imgDta") + suffix)->click();
    // Handles the events still queued after the click, so that the picture and markers are up to
    // date when they are read.
    QApplication::processEvents();
}

TEST(SampleMap, MessinaAtOneToOneHundredThousandShowsCoastBoundariesAndMarkers) {
    if (!HaveSampleGeodata()) GTEST_SKIP() << "no sample geodata in the built program folder";
    // The first argument is the scale in thousands: "100" gives the MapScale of 100000 checked
    // below.
    Sample s("100", "", "PEAK MESSINA");
    Form01& w = *s.main;
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    EXPECT_EQ(s.state.map.MapScale, 100000);
    w.Bar().LayerBox(0)->setChecked(true);  // municipal boundaries
    StationSlots& st = s.state.stations;
    // In decimal degrees the place is about 15.5317 E, 38.2383 N.
    st.Slot(0).TxLon = ParseCoord("E 15°31'54.0''");
    st.Slot(0).TxLat = ParseCoord("N 38°14'18.0''");
    // Index 0 ties together the station slot, this flag and the lblTx marker checked below.
    s.state.studies.columns.txEnable[0] = true;
    PaintElevation(s);
    const GeoDetailSettings& style = s.state.geoDetail;
    ASSERT_EQ(style.ChkCost, 1);  // the shipped settings draw the coast
    EXPECT_GT(CountColour(w, style.geocol[kGeoCoastline]), 500);
    EXPECT_GT(CountColour(w, style.geocol[kGeoAdminBorder1]), 200);
    EXPECT_TRUE(test::Control<QLabel>(w, "lblTx", 0).isVisible());
    // Without this check the stacking loop below would pass with no markers to compare.
    EXPECT_FALSE(test::Controls<QLabel>(w, "shSite").empty());
    EXPECT_TRUE(test::Control<QLabel>(w, "shSite", 0).isVisible());
    // The transmitter's number stays readable over the site it stands on.
    const QObjectList& stack = test::Control<MapPicture>(w, "picMain").children();
    // Qt paints sibling widgets in the order of their parent's child list, so a lower index lies
    // underneath.
    for (const QLabel* marker : test::Controls<QLabel>(w, "shSite")) EXPECT_LT(stack.indexOf(marker), stack.indexOf(&test::Control<QLabel>(w, "lblTx", 0)));
    test::Screenshot(&w, "SampleMap_Messina_100k");
}

TEST(SampleMap, TwoMillionShowsTheGraticuleAndTheProvinces) {
    if (!HaveSampleGeodata()) GTEST_SKIP() << "no sample geodata in the built program folder";
    Sample s("2000");
    Form01& w = *s.main;
    w.Bar().LayerBox(1)->setChecked(true);  // provincial boundaries
    PaintElevation(s);
    const GeoDetailSettings& style = s.state.geoDetail;
    EXPECT_GT(CountColour(w, style.geocol[kGeoAdminBorder2]), 200);
    EXPECT_GT(CountColour(w, style.geocol[kGeoCoastline]), 1000);
    // The dotted graticule crosses the map at every whole degree: 37, 38, 39 N and 14, 15, 16 E.
    const QImage& image = test::Control<MapPicture>(w, "picMain").Image();
    const QRgb grey = qRgb(204, 204, 204);
    for (const double lat : {37.0, 38.0, 39.0}) {
        // Only the row is needed; longitude 15.5 lies midway between two meridians.
        const int y = static_cast<int>(std::lround(s.PixelOf(15.5, lat).y()));
        int dots = 0;
        // The rows above and below are searched too, which absorbs a rounding of one pixel, and
        // the clamp keeps reads inside the image.
        for (int x = 0; x < image.width(); ++x)
            for (int dy = -1; dy <= 1; ++dy) dots += (image.pixel(x, std::clamp(y + dy, 0, image.height() - 1)) & 0xFFFFFF) == (grey & 0xFFFFFF);
        EXPECT_GT(dots, 50) << lat << " N";
    }
    for (const double lon : {14.0, 15.0, 16.0}) {
        // The same search with the axes exchanged: a fixed latitude gives the column, then its
        // pixels are walked downwards.
        const int x = static_cast<int>(std::lround(s.PixelOf(lon, 38.0).x()));
        int dots = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int dx = -1; dx <= 1; ++dx) dots += (image.pixel(std::clamp(x + dx, 0, image.width() - 1), y) & 0xFFFFFF) == (grey & 0xFFFFFF);
        EXPECT_GT(dots, 50) << lon << " E";
    }
    test::Screenshot(&w, "SampleMap_Provinces_2M");
}

TEST(SampleMap, FiveMillionShowsTheWholeArea) {
    if (!HaveSampleGeodata()) GTEST_SKIP() << "no sample geodata in the built program folder";
    Sample s("5000");
    Form01& w = *s.main;
    PaintElevation(s);
    // No boundary layer is ticked here, so only the coastline is counted.
    EXPECT_GT(CountColour(w, s.state.geoDetail.geocol[kGeoCoastline]), 1000);
    test::Screenshot(&w, "SampleMap_WholeArea_5M");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
