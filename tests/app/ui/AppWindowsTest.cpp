#include "app/ui/AppWindows.h"

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "startup/ui/CofdmWindow.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "startup/ui/NewProjectDialog.h"
#include "support/ProgramFolder.h"
#include "support/SampleProgram.h"
#include "support/NamedControl.h"
#include "support/WindowlessProgram.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

struct Windows {
    test::TempFolder app;
    AppState state;
    ScriptedInteraction ui;
    AppWindows windows{state, ui};

    Windows() {
        test::CopyProgramTables(app);
        state.program.AppPath = app.Path();
        windows.chooseColour = [](std::int32_t) { return std::nullopt; };
        EXPECT_TRUE(windows.LoadFileOption("option", state.project.PrjService));
    }
};

TEST(AppWindows, SaveSettingInMultiProjectModeKeepsTheRunsOptionsAndItsThreshold) {
    Windows w;
    w.state.multiProject.MpActive = true;
    w.state.multiProject.PopThreshold = -1;
    w.state.protection.PdvShown = true;
    w.state.protection.PdvMarkers.push_back({1, 2, 3});
    Form06& dialog = w.windows.OptionSettings();
    dialog.show();
    QApplication::processEvents();
    test::Control<QPushButton>(dialog, "Command3").click();

    const std::int16_t threshold = w.state.options.levels.LevelScaleValue(25);
    ASSERT_EQ(w.ui.Messages().size(), 1u);
    EXPECT_EQ(w.ui.Messages()[0],
              "Minimum level for demographics study is changed. Please restart MultiProject study..!!");
    EXPECT_EQ(w.state.multiProject.PopThreshold, threshold);
    EXPECT_EQ(test::Control<QLabel>(w.windows.MultiProject(), "l_thr").text(),
              QString("Demograpg. threshold: %1 dB\u00b5V/m").arg(threshold));
    EXPECT_TRUE(std::filesystem::exists(w.app.File("option_mp0.txt")));
    EXPECT_FALSE(w.state.protection.PdvShown);
    EXPECT_TRUE(w.state.protection.PdvMarkers.empty());
    EXPECT_FALSE(test::Control<QFrame>(w.windows.Main(), "picPdv").isVisibleTo(&w.windows.Main()));

    // Outside multi-project mode nothing of the run is written.
    std::filesystem::remove(w.app.File("option_mp0.txt"));
    w.state.multiProject.MpActive = false;
    dialog.show();
    QApplication::processEvents();
    test::Control<QPushButton>(dialog, "Command3").click();
    EXPECT_FALSE(std::filesystem::exists(w.app.File("option_mp0.txt")));
    EXPECT_EQ(w.ui.Messages().size(), 1u);
}

// A time percentage changed and saved shows at once in the status label that the studies' legend
// carries, not only after the next study.
TEST(AppWindows, ASavedTimePercentageShowsInTheStatusLabel) {
    test::SampleProgram s;
    Form01& main = *s.main;
    main.ShowTransmitters();
    const std::string before = test::Control<QLabel>(main, "Label65").text().toStdString();
    ASSERT_NE(before.find(" T50% "), std::string::npos) << before;
    Form06& dialog = s.windows->OptionSettings();
    dialog.show();
    QApplication::processEvents();
    // The user's choice in the time list.
    test::Control<QComboBox>(dialog, "itu_tim").setCurrentIndex(test::Control<QComboBox>(dialog, "itu_tim").findText("10"));
    emit test::Control<QComboBox>(dialog, "itu_tim").textActivated("10");
    test::Control<QPushButton>(dialog, "Command3").click();
    EXPECT_EQ(s.state.options.propagation.PropTimePercent, 10);
    std::string expected = before;
    expected.replace(expected.find(" T50% "), 6, " T10% ");
    EXPECT_EQ(test::Control<QLabel>(main, "Label65").text().toStdString(), expected);
}

TEST(AppWindows, StoreInTheCofdmWindowBringsBackTheQualityPage) {
    Windows w;
    w.state.project.PrjService = "DVBT";
    Form06& dialog = w.windows.OptionSettings();
    dialog.ShowPage(Form06::kField);
    Form15& cofdm = w.windows.Cofdm();
    cofdm.SetPrjService("DVBT");
    cofdm.show();
    QApplication::processEvents();
    cofdm.Image2_Click();
    EXPECT_EQ(dialog.VisiblePage(), Form06::kQuality);
    EXPECT_FALSE(cofdm.isVisible());
}

// The main window as the other windows reach it: asking whether it is shown builds none,
// building it twice builds one, and MainWindowShown follows ShowMainWindow and a hide.
TEST(AppWindows, TheMainWindowIsBuiltOnceAndShownOnRequest) {
    Windows w;
    const int before = test::MainWindowsBuilt();
    EXPECT_FALSE(w.windows.MainWindowShown());
    EXPECT_EQ(test::MainWindowsBuilt(), before);

    w.windows.BuildMainWindow();
    w.windows.BuildMainWindow();
    EXPECT_EQ(test::MainWindowsBuilt(), before + 1);
    EXPECT_FALSE(w.windows.MainWindowShown());

    w.windows.ShowMainWindow();
    EXPECT_EQ(test::MainWindowsBuilt(), before + 1);
    EXPECT_TRUE(w.windows.Main().isVisible());
    EXPECT_TRUE(w.windows.MainWindowShown());

    w.windows.Main().hide();
    EXPECT_FALSE(w.windows.MainWindowShown());
}

// Quit answered No goes back to "Initial Map Setting": the start dialog stays on the screen even
// when the window system gives the main window the focus again once the question has closed (it
// does so after the main window is already hidden). "Go to Map" then brings the main window back.
TEST(AppWindows, QuitAnsweredNoLeavesTheStartDialogOnTheScreen) {
    test::SampleProgram s;
    Form01& main = *s.main;
    ASSERT_TRUE(main.isVisible());
    Form03* dialog = s.windows->NewProjectIfLoaded();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->isVisible());
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();

    s.ui.shown.clear();
    s.ui.answers = {Answer::No};
    main.Bar().Entry("esci")->trigger();
    // The window system's late activation of the window the question belonged to.
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(s.windows->NewProjectIfLoaded(), dialog);
    EXPECT_FALSE(s.state.program.AppQuitting);
    ASSERT_EQ(s.ui.shown.size(), 1u);
    EXPECT_EQ(s.ui.shown[0].text, "NEBW will be closed. Are you sure?");

    ASSERT_TRUE(dialog->Image6_Click());
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
