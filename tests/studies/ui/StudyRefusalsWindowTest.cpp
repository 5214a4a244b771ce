// Commands pressed while a study runs on worker threads: everything that changes what the study
// reads is refused with a line on the status strip, and the study paints the map an undisturbed
// run paints. A command that fails leaves the program as it was before it, with one message.

#include "studies/ui/StudySettingsWindow.h"

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "mapview/CommandPolicy.h"
#include "app/ui/AppWindows.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/CommandBar.h"
#include "startup/ui/AboutBox.h"
#include "startup/ui/NewProjectDialog.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "stations/ui/StationEditor.h"
#include "core/TextFile.h"
#include "support/NamedControl.h"
#include "support/ProgramFolder.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

const std::string kRefused(kRefusedDuringStudyText);

// A coverage study of the three sample stations, Draft, run from the study settings window.
void RunCoverage(test::SampleProgram& s) {
    Form20& settings = s.windows->StudySettings();
    static_cast<QToolButton*>(s.main->Bar().Control("imgExc"))->click();
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i)
        if (!test::Control<QCheckBox>(settings, "txEnable", i).isChecked())
            test::Control<QCheckBox>(settings, "txEnable", i).click();
    test::Control<QRadioButton>(settings, "StResolut", 1).click();
    test::Control<QRadioButton>(settings, "stCover").click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
}

TEST(StudyRefusals, CommandsPressedDuringAStudyAreRefusedAndTheMapIsAnUndisturbedRuns) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA");
    Form05& editor = test::PickThreeSampleFmStations(s);
    test::Control<QToolButton>(editor, "Image3").click();  // Exit
    QApplication::processEvents();
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];

    RunCoverage(s);
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    const StudyImageGrid undisturbed = s.state.studies.StudyImage.PaintedGrid();
    const std::string optionFile = *ReadFileBytes(s.app.File("option0.txt"));
    const std::int32_t radius[3] = {s.state.stations.Slot(0).TxRadiusKm, s.state.stations.Slot(1).TxRadiusKm,
                                    s.state.stations.Slot(2).TxRadiusKm};
    const float rxHeight = s.state.options.propagation.PropRxHeight;
    const StudyOptions studyOptions = s.state.studies.options;

    Form20& settings = s.windows->StudySettings();
    Form06& options = s.windows->OptionSettings();
    Form03& dialog = s.windows->NewProject();
    bool pressed = false;
    std::size_t refusedBefore = 0;
    std::string strip;
    s.ui.onYield = [&] {
        if (pressed || !s.state.studies.StudyRunning) return;
        pressed = true;
        refusedBefore = static_cast<std::size_t>(std::count(s.ui.statusTexts.begin(), s.ui.statusTexts.end(), kRefused));
        // The station editor: a new radius, then Store.
        s.windows->StationEditor().show();
        test::TypeInto(&test::Control<QLineEdit>(editor, "rdc"), "45");
        test::Control<QToolButton>(editor, "Image2").click();
        // The option dialog: another receiving height, then Save Setting.
        options.show();
        test::Control<QLineEdit>(options, "Text3").setText("25");
        test::Control<QPushButton>(options, "Command3").click();
        // The study settings: best server instead of coverage.
        settings.show();
        test::Control<QRadioButton>(settings, "stBestSvr").click();
        // The new-project dialog: Go to Map.
        emit test::Control<ClickablePicture>(dialog, "Image6").clicked();
        strip = s.main->StatusText().toStdString();
    };
    RunCoverage(s);
    s.ui.onYield = nullptr;

    ASSERT_TRUE(pressed);
    EXPECT_EQ(std::count(s.ui.statusTexts.begin(), s.ui.statusTexts.end(), kRefused),
              static_cast<std::ptrdiff_t>(refusedBefore + 4));
    EXPECT_EQ(strip, kRefused);
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.state.stations.Slot(i).TxRadiusKm, radius[i]) << i;
    EXPECT_EQ(s.state.stations.TxLast, 2);
    EXPECT_EQ(s.state.options.propagation.PropRxHeight, rxHeight);
    EXPECT_EQ(*ReadFileBytes(s.app.File("option0.txt")), optionFile);
    EXPECT_EQ(s.state.studies.options.stBestSvr, studyOptions.stBestSvr);
    EXPECT_EQ(s.state.studies.options.stCover, studyOptions.stCover);
    EXPECT_TRUE(test::Control<QRadioButton>(settings, "stCover").isChecked());
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    EXPECT_FALSE(s.state.studies.StudyRunning);
    EXPECT_FALSE(s.state.mapView.UiBusy);
    bool same = true;
    for (int c = 0; c < 400 && same; ++c)
        for (int r = 0; r < 400 && same; ++r) same = s.state.studies.StudyImage.PaintedGrid().At(c, r) == undisturbed.At(c, r);
    EXPECT_TRUE(same);

    // After the study the same commands run again.
    test::Control<QToolButton>(editor, "Image2").click();
    EXPECT_EQ(std::count(s.ui.statusTexts.begin(), s.ui.statusTexts.end(), kRefused),
              static_cast<std::ptrdiff_t>(refusedBefore + 4));
}

// A seam whose file chooser fails as a broken desktop would.
class FailingChooser : public ScriptedInteraction {
public:
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&,
                                              const std::vector<FileFilter>&) override {
        throw std::runtime_error("no file dialog");
    }
};

TEST(CommandScope, AFailingCommandEndsWithOneMessageAndLeavesTheProgramAsItWas) {
    test::TempFolder app;
    AppState state;
    FailingChooser ui;
    test::CopyProgramTables(app);
    state.program.AppPath = app.Path();
    state.stations.SetStartValues(app.Path());
    AppWindows windows(state, ui);
    Form01& main = windows.Main();
    main.Canvas().openpolig_Click();
    EXPECT_FALSE(state.mapView.UiBusy);
    EXPECT_EQ(state.mapView.CommandDepth, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0], "OpenPolygon error... no file dialog");
    // The program goes on: the next command runs.
    main.Canvas().openpolig_Click();
    EXPECT_EQ(ui.Messages().size(), 2u);
    EXPECT_FALSE(state.mapView.UiBusy);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
