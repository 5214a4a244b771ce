// A pattern file whose name cannot be tidied at start-up: one message, and the program starts.

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "mapview/ui/MainWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "support/NamedControl.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

TEST(StartupAntennaNames, AFailingRenameIsReportedOnceAndTheStartGoesOn) {
    test::TempFolder app;
    test::CopyProgramTables(app);
    test::LinkSampleGeodata(app);
    for (const char* name : {"site.sit", "stations.sta"})
        fs::copy_file(fs::path(NEBW_BUILT_APP_DIR) / name, app.File(name));
    // Two names to tidy. Once the first is tidied the tidying is under way, its listing taken:
    // a folder then put where the second goes makes that rename fail.
    const fs::path antennas = app.File("antenne");
    std::ofstream(antennas / "AAA1 .PAT") << "AAA1,0,0\r\n";
    std::ofstream(antennas / "ZZZ9 .PAT") << "ZZZ9,0,0\r\n";
    ScriptedInteraction ui;
    ui.onYield = [&] {
        if (fs::exists(antennas / "AAA1.pat") && fs::exists(antennas / "ZZZ9 .PAT")) fs::create_directories(antennas / "ZZZ9.pat");
    };

    AppState state;
    state.program.AppPath = app.Path();
    state.stations.SetStartValues(app.Path());
    state.terrain.refractivity = RefractivityMaps::Load(app.Path(), ui);
    auto windows = std::make_unique<AppWindows>(state, ui);
    windows->programEnd = [] {};
    Form03& dialog = windows->NewProject();
    dialog.show();
    QApplication::processEvents();
    test::Control<QComboBox>(dialog, "Combo1").setEditText("500");
    dialog.Image6_Click();  // Go to Map
    QApplication::processEvents();

    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("Antenna file names... ", 0), 0u) << ui.Messages()[0];
    EXPECT_NE(ui.Messages()[0].find("ZZZ9 .PAT"), std::string::npos) << ui.Messages()[0];
    EXPECT_TRUE(fs::exists(antennas / "AAA1.pat"));
    EXPECT_TRUE(fs::exists(antennas / "ZZZ9 .PAT"));
    EXPECT_TRUE(windows->Main().isVisible());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
