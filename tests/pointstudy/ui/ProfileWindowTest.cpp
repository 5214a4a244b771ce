// The terrain profile window on the sample program: a press held on the map shows the path from
// the current transmitter, the release hides it.

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/Coordinates.h"
#include "core/NumberText.h"
#include "pointstudy/ui/PointStudyWindows.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <map>

namespace nebw::NEBW_UNIT {
namespace {

int CountColour(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
    return count;
}

TEST(ProfileWindow, PressAcrossTheStraitFromPeakMessina) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    s.Button("imgTls")->click();  // TX Configuration
    QApplication::processEvents();
    test::PickStation(s.windows->StationEditor(), "SAMPLE FM 3 PEAK MESSINA");
    s.windows->StationEditor().hide();
    ASSERT_EQ(s.state.stations.TxCurrent, 0);
    s.Button("imgDta")->click();  // the elevation map
    QApplication::processEvents();
    ASSERT_TRUE(s.state.mapView.MapShown);

    // A hillside of Calabria east of the Strait.
    const QPointF at = s.PixelOf(15.72, 38.18);
    s.Press(at.x(), at.y());
    Form02* window = s.windows->ProfileIfLoaded();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window->height(), 640);
    const std::string caption = window->windowTitle().toStdString();
    EXPECT_EQ(caption.rfind("Profile from TX n. 1-[PEAK MESSINA] to point [ E 15", 0), 0u) << caption;
    EXPECT_NEAR(s.state.mapView.Long2, 15.72 * 3600, 30);
    EXPECT_NEAR(s.state.mapView.Lati2, 38.18 * 3600, 30);

    // About 17 km, east-south-east, part of it over the Strait.
    const double km = LeadingNumber(test::Control<QLabel>(*window, "Label3").text().toStdString());
    EXPECT_GT(km, 14);
    EXPECT_LT(km, 20);
    const double azimuth = LeadingNumber(test::Control<QLabel>(*window, "Label4").text().toStdString());
    EXPECT_GT(azimuth, 90);
    EXPECT_LT(azimuth, 130);
    const QString sea = test::Control<QLabel>(*window, "Label26").text();
    EXPECT_GT(LeadingNumber(sea.toStdString()), 0) << sea.toStdString();
    EXPECT_TRUE(sea.endsWith(" %"));
    EXPECT_FALSE(test::Control<QLabel>(*window, "Label5").text().isEmpty());
    EXPECT_EQ(test::Control<QLabel>(*window, "Label23", 0).isVisible(),
              s.state.options.propagation.PropModelName.find("1546") != std::string::npos);

    // Land, sea, Fresnel lines and the line of sight are painted.
    const QImage& chart = window->ChartImage();
    EXPECT_GT(CountColour(chart, qRgb(200, 190, 180)), 1000);  // land
    EXPECT_GT(CountColour(chart, qRgb(140, 250, 250)), 300);   // sea, up to the curved sea level
    EXPECT_GT(CountColour(chart, qRgb(0, 160, 0)), 200);       // Fresnel lines
    EXPECT_GT(CountColour(chart, qRgb(255, 0, 0)), 400);       // line of sight, 2 pixels wide
    QApplication::processEvents();
    test::Screenshot(window, "Form02-sample");

    s.Release(at.x(), at.y());
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
