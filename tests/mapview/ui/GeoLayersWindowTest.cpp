/*
 * Checks how stored geographic detail reaches the map. The fixture writes a coast, a boundary and
 * two cities as text files into a temporary program folder, and both tests ask the canvas to draw
 * them. One passes false and reads pixels back from the map picture; the other passes true first
 * and finds the city label in the shared view state, with no black ink on the map. Expected spots
 * come from degrees through one helper, so they follow the geometry the fixture sets.
 */
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/MapCanvas.h"

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "mapview/MainWindowLayout.h"
#include "mapview/ui/MapPicture.h"
#include "app/ui/AppWindows.h"
#include "support/ProgramFolder.h"
#include "support/NamedControl.h"
#include "support/Screenshot.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

namespace nebw::NEBW_UNIT {
namespace {

constexpr double kCentreLon = 15.6;
constexpr double kCentreLat = 38.2;

// The main window over the Strait of Messina at 1:200,000, with a stretch of coast, a municipal
// boundary square and a city abroad written into the program folder's geo/.
struct StraitMap {
    test::TempFolder app;
    AppState state;
    ScriptedInteraction ui;
    // Declared after state and ui, from which it is built, so it is destroyed before them.
    std::unique_ptr<AppWindows> windows;
    Form01* window = nullptr;

    StraitMap() {
        test::CopyProgramTables(app);
        state.program.AppPath = app.Path();
        state.stations.SetStartValues(app.Path());
        state.geoDetail = DefaultGeoDetailSettings();
        state.settings.MapShowTownBounds = true;
        // Matched against the country column of the .cty2 lines: Valletta (MT) counts as abroad,
        // Reggio Calabria (IT) does not.
        state.settings.DbTownCountry = "IT";
        windows = std::make_unique<AppWindows>(state, ui);
        window = &windows->Main();
        window->ApplyLayout(SetForm1Dimension({0, 0, 1280, 1000}, "", 200));
        // The centre goes in as arc-seconds: 15.6 degrees is 56160 and 38.2 degrees is 137520.
        SetMapWindowGeometry(state.map, kCentreLon * 3600, kCentreLat * 3600, 200000, 200);
        app.Write("geo/E015N38.coa", "15.45\t38.10\t15.55\t38.10\r\n15.55\t38.10\t15.60\t38.25\r\n"
                                     "15.60\t38.25\t15.70\t38.32\r\n");
        app.Write("geo/E015N38.ad4", "15.62\t38.12\t15.72\t38.12\r\n15.72\t38.12\t15.72\t38.20\r\n"
                                     "15.72\t38.20\t15.62\t38.20\r\n15.62\t38.20\t15.62\t38.12\r\n");
        app.Write("geo/E015N38.cty2", "Valletta\tMT\t15.66\t38.16\r\nReggio Calabria\tIT\t15.65\t38.11\r\n");
        window->show();
        QApplication::processEvents();
        // Wipes what showing the window painted, so the pixel checks see only what ShowGeoDetail
        // draws.
        test::Control<MapPicture>(*window, "picMain").Clear();
    }
    QPoint PixelOf(double lon, double lat) const {
        int x = 0, y = 0;
        // A false result is recorded as a failure, but the test goes on with whatever x and y
        // hold.
        EXPECT_TRUE(GeoPixelOf(state.map, state.mapView.MapCellPixels, lon * 3600, lat * 3600, x, y));
        return {x, y};
    }
    std::int32_t ColourAt(QPoint p) const { return test::Control<MapPicture>(*window, "picMain").Surface().ColourAt(p.x(), p.y()); }
};

TEST(Form01GeoDetail, DrawsCoastBoundaryAndCityOnTheMap) {
    StraitMap m;
    Form01& w = *m.window;
    w.Canvas().ShowGeoDetail(false);
    QApplication::processEvents();
    test::Screenshot(&w, "Form01-geodetail");

    const GeoDetailSettings& g = m.state.geoDetail;
    // The coast's horizontal stretch lies where GeoToPixel puts it, 3 pixels thick.
    const QPoint a = m.PixelOf(15.45, 38.10);
    const QPoint b = m.PixelOf(15.55, 38.10);
    // The midpoint below lies on the line only if both ends share a pixel row, so the test stops
    // otherwise.
    ASSERT_EQ(a.y(), b.y());
    const QPoint mid((a.x() + b.x()) / 2, a.y());
    EXPECT_EQ(m.ColourAt(mid), g.geocol[kGeoCoastline]);
    EXPECT_EQ(m.ColourAt(mid + QPoint(0, -1)), g.geocol[kGeoCoastline]);
    EXPECT_EQ(m.ColourAt(mid + QPoint(0, 1)), g.geocol[kGeoCoastline]);
    EXPECT_NE(m.ColourAt(mid + QPoint(0, 3)), g.geocol[kGeoCoastline]);
    // The municipal boundary's southern side, 1 pixel in its colour.
    const QPoint s1 = m.PixelOf(15.62, 38.12);
    const QPoint s2 = m.PixelOf(15.72, 38.12);
    EXPECT_EQ(m.ColourAt({(s1.x() + s2.x()) / 2, s1.y()}), g.geocol[kGeoAdminBorder1]);
    EXPECT_EQ(m.ColourAt({(s1.x() + s2.x()) / 2, s1.y() - 2}), 0xFFFFFF);
    // The city abroad: its name ends half a cell above it, in the town colour (black); the
    // Italian one is the town overlay's.
    const QPoint city = m.PixelOf(15.66, 38.16);
    bool inked = false;
    // Scans the rows from 14 to 3 pixels above the city, 20 columns to either side, and leaves
    // both loops at the first black pixel.
    for (int y = city.y() - 14; y < city.y() - 2 && !inked; ++y)
        for (int x = city.x() - 20; x <= city.x() + 20 && !inked; ++x) inked = m.ColourAt({x, y}) == 0;
    EXPECT_TRUE(inked);
    EXPECT_TRUE(m.state.mapView.markers.worldCities.empty());
    EXPECT_TRUE(m.ui.Messages().empty());
    // The count is not reset after the fixture, so yields from showing the window count too.
    EXPECT_GE(m.ui.yields, 3);
}

TEST(Form01GeoDetail, PrintedPageKeepsTheCityLabelsInsteadOfPainting) {
    StraitMap m;
    Form01& w = *m.window;
    w.Canvas().ShowGeoDetail(true);
    ASSERT_EQ(m.state.mapView.markers.worldCities.size(), 1u);
    EXPECT_EQ(m.state.mapView.markers.worldCities[0].caption, "VALLETTA");
    EXPECT_EQ(m.state.mapView.markers.worldCities[0].pointSize, 6);
    const QPoint city = m.PixelOf(15.66, 38.16);
    // Same area as in the screen test, but here one black pixel is enough to stop the test and
    // name its place.
    for (int y = city.y() - 14; y < city.y() - 2; ++y)
        for (int x = city.x() - 20; x <= city.x() + 20; ++x)
            ASSERT_NE(m.ColourAt({x, y}), 0) << x << "," << y;
    // The next drawing starts a fresh list.
    w.Canvas().ShowGeoDetail(true);
    EXPECT_EQ(m.state.mapView.markers.worldCities.size(), 1u);
    w.Canvas().ShowGeoDetail(false);
    EXPECT_TRUE(m.state.mapView.markers.worldCities.empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
