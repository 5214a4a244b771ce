// NEBW: broadcast network planning on real terrain.

#include "app/AppState.h"
#include "core/ParallelRows.h"
#include "core/TextFile.h"
#include "core/ui/QtInteraction.h"
#include "startup/StartupSequence.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/NewProjectDialog.h"
#include "startup/ui/ProgramEnd.h"
#include "startup/ui/StartWindow.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Every parallel run of the program (studies, checks, multi-project runs) on one set of
    // threads, started here and ended after the windows and the state.
    const nebw::ProgramRowThreads rowThreads;
    nebw::AppState state;
    nebw::QtInteraction ui;
    nebw::AppWindows windows(state, ui);
    windows.programEnd = [&state] { nebw::FinePGM(state.startup); };
    // What the model says on the seam's status strip (the file an export wrote) shows on the main window's.
    ui.statusSink = [&windows](const std::string& text) {
        if (const auto strip = windows.Commands().statusStrip) strip(text);
    };
    ui.choosePrinter = [&windows](const std::string& current, bool showPaperSize) {
        return windows.ChoosePrinter(current, showPaperSize);
    };
    // The start window unloads (deletes) itself once the start is done.
    auto* splash = new nebw::frmSplash(state, state.startup, ui);
    if (!splash->Form_Load(argc, argv)) {  // another copy runs in this program folder: already said so
        delete splash;
        return 0;
    }
    splash->showNewProjectDialog = [&windows] { windows.NewProject().show(); };
    state.terrain.tiles = std::make_unique<nebw::TileCache>(nebw::JoinPath(state.program.AppPath, "geo"));
    state.stations.SetStartValues(state.program.AppPath);
    // The refractivity maps are read once; every map window then takes DeltaN and N0 of its centre.
    state.terrain.refractivity = nebw::RefractivityMaps::Load(state.program.AppPath, ui);
    splash->show();
    return app.exec();
}
