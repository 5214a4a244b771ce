#pragma once
// The program on a program folder with its tables loaded as the start-up loads them, the shell
// there but no window opened: the map picture is the model's, at the map's size of the main
// window's layout on a 1280 x 1000 screen. For tests that run flows with no main window built and
// compare with what a window shows.

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "app/ProjectFlowsOf.h"
#include "core/P1546Curves.h"
#include "core/PixelSurface.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/MainWindowLayout.h"
#include "mapview/ui/MainWindow.h"
#include "project/ProjectFlows.h"
#include "startup/LocationTable.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/StationSettings.h"
#include "startup/NewProject.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace nebw::test {

// The main windows that exist now.
inline int MainWindowsBuilt() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<Form01*>(w) != nullptr;
    return n;
}

struct WindowlessProgram {
    AppState state;
    ScriptedInteraction ui;
    std::unique_ptr<AppWindows> windows;

    explicit WindowlessProgram(const std::string& appPath) {
        state.program.AppPath = appPath;
        state.stations.SetStartValues(appPath);
        state.terrain.tiles = std::make_unique<TileCache>(JoinPath(appPath, "geo"));
        state.terrain.refractivity = RefractivityMaps::Load(appPath, ui);
        EXPECT_NE(LoadINI(state.settings, state.stations, appPath, ui).Status, SettingsLoadStatus::EndProgram);
        state.project.PrjService = state.settings.Service;
        EXPECT_TRUE(LoadFileOption(state.options, appPath, "option", state.project.PrjService, ui));
        LoadCurves(state, ui);
        state.propagation.RxDiscriminationTable = ComputeRxDiscriminationTable();
        EXPECT_EQ(LoadLocationTable(appPath, state.propagation.LocationProbabilityTable).status,
                  LocationTableStatus::Loaded);
        state.propagation.P1546CurveTable = LoadP1546CurveTable(appPath);
        state.mapView.MapCellPixels = SetForm1Dimension({0, 0, 1280, 1000}, "", 200).MapCellPixels;
        windows = std::make_unique<AppWindows>(state, ui);
    }
    ProjectFlowState Flows() {
        std::optional<ProjectFlowState> flows = windows->ProjectFlows();
        EXPECT_TRUE(flows);
        return std::move(*flows);
    }
    const PixelSurface& Picture() const { return state.mainView.MapSurface(); }
};

}  // namespace nebw::test
