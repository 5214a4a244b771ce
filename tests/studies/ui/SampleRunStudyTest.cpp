// Run Study on the shipped sample as a user runs it, watched at every yield of the study: one
// progress from 0 to 100 %, the town names of a printed map gone before the study, and the stop
// button in the study setting button's place, over no other button, nothing on the toolbar moved.

#include "studies/ui/StudySettingsWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/SideColumn.h"

#include "app/AppState.h"
#include "mapview/CoveredPopulation.h"
#include "stations/ui/StationEditor.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

TEST(SampleRunStudy, OneProgressNoTownNamesAndTheStopButtonInTheMaskPlace) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    Form05& editor = test::PickThreeSampleFmStations(s);
    test::Control<QToolButton>(editor, "Image4").click();  // "View Study Mask"
    QApplication::processEvents();
    Form20& settings = s.windows->StudySettings();
    ASSERT_TRUE(settings.isVisible());
    for (int i = 0; i < 3; ++i)
        if (!test::Control<QCheckBox>(settings, "txEnable", i).isChecked()) test::Control<QCheckBox>(settings, "txEnable", i).click();
    test::Control<QRadioButton>(settings, "stCover").click();

    QWidget* stop = s.main->Bar().Control("imgStop");
    QWidget* mask = s.main->Bar().Control("imgExc");
    QWidget* save = s.main->Bar().Control("imgSav");
    const QRect maskBefore = mask->geometry();
    // Every button of the toolbar where it stands now.
    std::vector<std::pair<QWidget*, QRect>> toolbar;
    for (QWidget* w : s.main->Bar().Toolbar(false)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) toolbar.emplace_back(w, w->geometry());
    ASSERT_GT(toolbar.size(), 10u);

    for (const char* study : {"field strength", "best server"}) {
        SCOPED_TRACE(study);
        if (std::string(study) == "best server") {
            const std::int32_t colour[] = {0x0000FF, 0x00C000, 0xFF0000};
            for (int i = 0; i < 3; ++i) s.state.stations.Slot(i).TxColour = colour[i];
            s.Button("imgExc")->click();
            QApplication::processEvents();
            test::Control<QRadioButton>(settings, "stBestSvr").click();
        }
        // A town name left over the map, as a printed map leaves it.
        TownOverlay printed;
        printed.towns.push_back(TownLabel{.name = "MESSINA", .caption = "MESSINA", .printFontSize = 8});
        s.main->Canvas().DrawTowns(printed, true);
        ASSERT_EQ(test::Controls<QLabel>(*s.main, "lblTown").size(), 1u);

        std::vector<double> progress;   // the bar's values, as the study's yields find them
        s.ui.progress.clear();
        std::size_t seen = 0;
        std::vector<int> percents;      // the percentages of the status line
        int yields = 0, townNamesSeen = 0, stopOverSave = 0, stopAway = 0, moved = 0;
        // The legend beside the map while the study paints: the study's own from its first yield.
        const QString legend = std::string(study) == "best server" ? "Best Server" : "Field Strength";
        int otherLegend = 0, progressHidden = 0;
        bool pictured = false;
        s.ui.onYield = [&] {
            if (!s.state.studies.StudyRunning) {
                seen = s.ui.progress.size();  // the terrain and the elevation map made ready first
                return;
            }
            ++yields;
            QApplication::processEvents();  // as the program's own yield does: layouts are redone
            for (; seen < s.ui.progress.size(); ++seen) progress.push_back(s.ui.progress[seen]);
            townNamesSeen += static_cast<int>(test::Controls<QLabel>(*s.main, "lblTown").size());
            otherLegend += test::Control<QLabel>(*s.main, "Label18").text() != legend;
            progressHidden += !s.main->ProgressShown();
            if (!pictured && !progress.empty() && progress.back() > 0.5) {
                pictured = true;
                test::Screenshot(s.main, std::string(study) == "best server" ? "run-study-progress-bestserver"
                                                                             : "run-study-progress-coverage");
            }
            if (stop->isVisible()) {
                stopOverSave += stop->geometry().intersects(save->geometry());
                stopAway += stop->geometry() != maskBefore;
            }
            for (const auto& [w, place] : toolbar) moved += w->geometry() != place;
        };
        s.ui.statusTexts.clear();
        test::Control<QToolButton>(settings, "Image6").click();  // Run Study
        QApplication::processEvents();
        s.ui.onYield = nullptr;
        ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
        for (const std::string& text : s.ui.statusTexts)
            if (text.starts_with("Run Study...: ")) percents.push_back(std::stoi(text.substr(14)));

        ASSERT_GT(yields, 5);
        ASSERT_GT(progress.size(), 5u);
        ASSERT_GE(percents.size(), 2u);
        EXPECT_LT(percents.front(), 90);
        EXPECT_GE(percents.back(), 98);
        for (std::size_t k = 1; k < percents.size(); ++k) EXPECT_GE(percents[k], percents[k - 1]) << k;
        for (std::size_t k = 1; k < progress.size(); ++k) EXPECT_GE(progress[k], progress[k - 1]) << k;
        EXPECT_EQ(townNamesSeen, 0);
        EXPECT_EQ(otherLegend, 0);
        EXPECT_EQ(progressHidden, 0);
        EXPECT_FALSE(s.main->ProgressShown());
        EXPECT_TRUE(test::Controls<QLabel>(*s.main, "lblTown").empty());
        EXPECT_EQ(stopOverSave, 0);
        EXPECT_EQ(stopAway, 0);
        EXPECT_EQ(moved, 0);
        EXPECT_FALSE(stop->isVisible());
        EXPECT_TRUE(mask->isVisible());
        EXPECT_EQ(mask->geometry(), maskBefore);
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
