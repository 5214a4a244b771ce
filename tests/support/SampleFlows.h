#pragma once
// The program state the project flows work on, without a window: a program folder of its own (the
// shipped patterns and option files), the shipped terrain (or none), curves and demographic base,
// and a picture of the map's size for the studies and the joined map. For the runs' tests, which
// drive the real flows with stubs only at the interaction seam.

#include "core/MapTerrain.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/P1546Curves.h"
#include "core/PixelSurface.h"
#include "core/ProtectionState.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "mapview/MapViewState.h"
#include "multiproject/MultiProjectState.h"
#include "project/ProjectFlows.h"
#include "project/ProjectState.h"
#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"
#include "support/ProjectStateHolder.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace nebw::test {

inline bool HaveSampleGeodata() {
    return std::filesystem::exists(std::filesystem::path(NEBW_BUILT_APP_DIR) / "geo" / "E015N38.dem");
}

struct SampleFlows : ProjectStateHolder {
    TempFolder app;
    std::string appPath = app.Path();
    std::unique_ptr<TileCache> tiles;
    RefractivityMaps refractivity;
    DemLoadResult dem;
    std::shared_ptr<const P1546CurveTable> p1546;
    OwnCurveTable ownCurves;
    std::uint64_t ownCurveLoads = 0;
    RxDiscriminationTable rx = ComputeRxDiscriminationTable();
    ProtectionState protection;
    MultiProjectState mp;
    ScriptedInteraction ui;
    PixelSurface picture{600, 600};  // the map's picture, 3 pixels a cell
    std::unique_ptr<ProjectFlowState> flows;

    // `withTerrain` false: a program folder without a terrain tile (every height reads 0).
    explicit SampleFlows(bool withTerrain = true) {
        namespace fs = std::filesystem;
        const fs::path built = NEBW_BUILT_APP_DIR;
        fs::copy(built / "antenne", app.File("antenne"), fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(built))
            if (entry.path().filename().string().rfind("option", 0) == 0)
                fs::copy_file(entry.path(), fs::path(app.Path()) / entry.path().filename());
        fs::create_directories(app.File("tempPrj"));
        fs::create_directories(app.File("geo"));
        tiles = std::make_unique<TileCache>(withTerrain ? (built / "geo").string() : app.File("geo"));
        refractivity = RefractivityMaps::Load(built.string(), ui);
        p1546 = LoadP1546CurveTable(built.string());
        stations.SetStartValues(appPath);
        settings.DbDemographicPath = (built / "istat16.idd").string();
        map.MapGridSize = 200;
        view.MapCellPixels = 3;
        project.PrjService = "RADIO";
        LoadFileOption(options, appPath, "option", project.PrjService, ui);
        SaveFileOption(options, appPath, "option_mp");
        mp.MpActive = true;
        mp.PopThreshold = 60;
        flows = std::make_unique<ProjectFlowState>(ProjectFlowState{
            Refs(), *tiles, refractivity, dem, p1546.get(),
            ownCurves, ownCurveLoads, &rx, protection, appPath, mp.MpActive, mp.MpStationRun, mp.PopThreshold, ui,
            &picture, 0});
    }
};

}  // namespace nebw::test
