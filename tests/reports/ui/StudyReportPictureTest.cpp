// The map picture around the printed report: after a print the main window still shows what the
// studies draw, and each printed page carries the study on the map when it was printed. Pixels are
// compared, on the sample terrain.

#include "reports/ui/ReportPageWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/CommandBar.h"

#include "mapview/ui/MapPicture.h"
#include "studies/ui/StudySettingsWindow.h"
#include "stations/ui/StationEditor.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <optional>

namespace nebw::NEBW_UNIT {
namespace {

// The pixels the painters have drawn.
QImage Drawn(MapPicture& picture) {
    PixelSurface& s = picture.Surface();
    return QImage(reinterpret_cast<const uchar*>(s.Data()), s.Width(), s.Height(), s.Width() * 4,
                  QImage::Format_RGB32)
        .copy();
}

// What the map picture puts on the screen, without the controls over it.
QImage OnScreen(MapPicture& picture) {
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    picture.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    return shown;
}

// The three sample FM stations of the Strait on a 500 km map, studies run from the settings
// window as the user runs them, printed on a scripted printer.
struct PrintedStudies : test::SampleProgram {
    PrintedStudies() : test::SampleProgram("500", "", "MESSINA") {
        test::PickThreeSampleFmStations(*this);
        ui.printers = {"Office"};
        state.startup.CurrentPrinter = "Office";
    }
    // A coverage of the ticked transmitters (bit i: slot i).
    void RunStudy(int stations) {
        Form20& settings = windows->StudySettings();
        settings.show();
        for (int i = 0; i < 3; ++i)
            if (test::Control<QCheckBox>(settings, "txEnable", i).isChecked() != (((stations >> i) & 1) != 0))
                test::Control<QCheckBox>(settings, "txEnable", i).click();
        test::Control<QRadioButton>(settings, "StResolut", 1).click();  // "Draft"
        test::Control<QRadioButton>(settings, "stCover").click();
        test::Control<QToolButton>(settings, "Image6").click();  // Run Study
        QApplication::processEvents();
    }
    // Prints with No to "Print?": the page's map as composed, and the picture drawn then.
    struct Page {
        QImage map;
        QImage drawn;
    };
    std::optional<Page> Print() {
        ui.printerChoices.push_back(PrinterChoice{"Office", 1, "A4", 2});
        ui.answers.push_back(Answer::No);
        std::optional<Page> page;
        ui.onYield = [&] {
            PrintA4* report = windows->ReportPageIfLoaded();
            if (page || !report || report->Layout().S == 0) return;
            const QImage printed = test::Control<QLabel>(*report, "imgMain").pixmap().toImage();
            page = Page{printed.convertToFormat(QImage::Format_RGB32), Drawn(test::Control<MapPicture>(*main, "picMain"))};
        };
        main->Bar().Entry("stacopefin")->trigger();  // Print (Ctrl+P)
        ui.onYield = nullptr;
        return page;
    }
};

TEST(StudyReportPicture, AfterAPrintTheMapShowsTheNextStudy) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    PrintedStudies s;
    s.RunStudy(0b111);
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    const QImage coverage = Drawn(test::Control<MapPicture>(*s.main, "picMain"));
    ASSERT_TRUE(s.Print());
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];

    s.RunStudy(0b100);  // PEAK SCILLA alone
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    ASSERT_FALSE(s.state.studies.columns.txEnable[0]);
    const QImage oneStation = Drawn(test::Control<MapPicture>(*s.main, "picMain"));
    EXPECT_NE(oneStation, coverage);  // the study drew something else
    const QImage shown = OnScreen(test::Control<MapPicture>(*s.main, "picMain"));
    test::Screenshot(s.main, "map-after-print-then-study");
    EXPECT_EQ(shown, oneStation) << "the screen shows another picture than the one drawn";

    // Zoom and the elevation map reach the screen too.
    s.main->ShowMap();
    EXPECT_EQ(OnScreen(test::Control<MapPicture>(*s.main, "picMain")), Drawn(test::Control<MapPicture>(*s.main, "picMain")));
}

TEST(StudyReportPicture, EachPrintedPageCarriesItsOwnStudy) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    PrintedStudies s;
    s.RunStudy(0b111);
    const std::optional<PrintedStudies::Page> first = s.Print();
    ASSERT_TRUE(first);
    s.RunStudy(0b100);  // PEAK SCILLA alone
    const std::optional<PrintedStudies::Page> second = s.Print();
    ASSERT_TRUE(second);
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];

    EXPECT_EQ(first->map, first->drawn);
    EXPECT_EQ(second->map, second->drawn) << "page 1 of the second print shows another map";
    EXPECT_NE(second->map, first->map);
    second->map.save(QString(NEBW_SCREENSHOT_DIR) + "/report-second-print-map.png");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
