// The project-folder run with Recalculate as the user starts it in the multi-project window,
// offscreen: the folder of twelve one-station projects listed, Recalculate ticked, "Perform Study"
// clicked, up to the joined map on the main window, the totals and the table written. The same
// run without the windows is BM_MpFolderRecalcRun/workers:8/projects:12 of MultiProjectBench: the
// difference is the windows' share (the main map repainted after each project, the list marked,
// the status line, the joined map drawn). The projects are made once, outside the timing, by the
// station-table run of the same window over twelve plants-table lines.

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "multiproject/ProjectFolderRun.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "support/OffscreenApplication.h"
#include "support/SamplePlantLines.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace nebw;
namespace fs = std::filesystem;

const fs::path kBuilt = NEBW_BUILT_APP_DIR;

// The shipped program folder (its terrain linked, not copied), started on the start site with a
// 500 km map as the user's "Go to Map" does.
struct Program {
    fs::path folder;
    AppState state;
    ScriptedInteraction ui;
    std::unique_ptr<AppWindows> windows;

    Program() {
        folder = fs::temp_directory_path() / ("nebw-mp-window-bench-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(kBuilt)) {
            const std::string name = entry.path().filename().string();
            if (name == "geo") fs::create_directory_symlink(entry.path(), folder / name);
            else if (entry.is_directory()) fs::copy(entry.path(), folder / name, fs::copy_options::recursive);
            else fs::copy_file(entry.path(), folder / name);
        }
        state.program.AppPath = folder.string();
        state.stations.SetStartValues(folder.string());
        state.terrain.refractivity = RefractivityMaps::Load(folder.string(), ui);
        windows = std::make_unique<AppWindows>(state, ui);
        windows->programEnd = [] {};
        Form03& dialog = windows->NewProject();
        dialog.show();
        QApplication::processEvents();
        dialog.ShowZoom("500");
        dialog.Image6_Click();
        QApplication::processEvents();
        state.multiProject.MpActive = true;
        state.settings.DbDemographicPath = (folder / "istat16.idd").string();
    }
    ~Program() {
        windows.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
};

void BM_MpFolderRecalcWindow(benchmark::State& state) {
    if (!fs::exists(kBuilt / "geo" / "E015N38.dem")) {
        state.SkipWithError("no sample terrain in the built program folder");
        return;
    }
    bench::OffscreenApplication("MultiProjectWindowBench");
    Program p;
    Form09& window = p.windows->MultiProject();
    window.show();
    QApplication::processEvents();

    // The twelve projects: the station-table run over twelve plants lines, Draft.
    std::string plants;
    for (const std::string& line : bench::SamplePlantLines(12)) plants += line;
    const fs::path plantsFile = p.folder / "plants12.csv";
    ReplaceFileContents(plantsFile.string(), plants);
    window.LoadPlantsTable(plantsFile.string());
    window.findChild<QCheckBox*>("ckRes")->setChecked(false);
    p.ui.files.push_back((p.folder / "stations.csv").string());
    window.PerformStudy();
    QApplication::processEvents();
    const fs::path projects = p.folder / "projects12";
    fs::create_directories(projects);
    int made = 0;
    for (const auto& entry : fs::directory_iterator(p.folder / "tempPrj")) {
        if (entry.path().extension() != ".neb") continue;
        fs::copy_file(entry.path(), projects / entry.path().filename());
        ++made;
    }
    if (made != 12) {
        state.SkipWithError("the station-table run did not save every project");
        return;
    }

    std::string status;
    for (auto _ : state) {
        window.findChild<QLabel*>("PrjDirName")->setText(QString::fromStdString(projects.string()));
        window.LoadProjectFolder();
        window.findChild<QCheckBox*>("ckRecalc")->setChecked(true);
        window.findChild<QCheckBox*>("ckRes")->setChecked(false);
        p.ui.files.push_back((p.folder / "table.csv").string());
        window.PerformStudy();
        QApplication::processEvents();
        status = window.findChild<QLineEdit*>("EvBar")->text().toStdString();
    }
    // Completed, perhaps with Monte Contessa's project studied over missing terrain (warned, not
    // failed: its window reaches past the shipped tiles).
    if (status.rfind(kMpRunCompletedStatus, 0) != 0) state.SkipWithError(("run ended: " + status).c_str());
    window.hide();
}
BENCHMARK(BM_MpFolderRecalcWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
