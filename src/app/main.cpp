// NEBW: broadcast network planning on real terrain.

#include "app/AppState.h"
#include "core/ProgramFolder.h"
#include "core/TextFile.h"
#include "core/ui/QtInteraction.h"
#include "mapview/ui/MainWindow.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    nebw::AppState state;
    state.program.AppPath = nebw::ResolveAppPath(argc > 0 ? argv[0] : nullptr);
    // The command line is one project path; keep it whole even when it holds blanks.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) state.program.AppCommandLine += ' ';
        state.program.AppCommandLine += argv[i];
    }
    state.terrain.tiles = std::make_unique<nebw::TileCache>(nebw::JoinPath(state.program.AppPath, "geo"));
    state.stations.SetStartValues(state.program.AppPath);
    // The refractivity maps are read once; every map window then takes DeltaN and N0 of its centre.
    nebw::QtInteraction startUi;
    state.terrain.refractivity = nebw::RefractivityMaps::Load(state.program.AppPath, startUi);
    nebw::Form01 main(state);
    main.show();
    return app.exec();
}
