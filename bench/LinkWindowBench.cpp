// A radio link on the sample terrain of the built program folder at 10370 MHz: a 40 km link
// across the Strait of Messina (DINNAMMARE to MONTALTO) and a 370 km one from western Sicily into
// Calabria. The model (the link computation and its chart as geometry, tiles warm) and the whole
// Run Study command of the link window, offscreen, up to the result window painted.

#include "core/TerrainTiles.h"
#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "radiolink/LinkChart.h"
#include "radiolink/LinkComputation.h"
#include "radiolink/LinkWindow.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "startup/SettingsFile.h"
#include "support/OffscreenApplication.h"
#include "support/SilentInteraction.h"
#include "support/WindowInteraction.h"

#include <QApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::string kGeo = std::string(NEBW_BUILT_APP_DIR) + "/geo";

bool SampleTerrainBuilt() { return std::filesystem::exists(kGeo + "/E015N38.dem"); }

nebw::LinkParameters Link(bool longLink) {
    nebw::LinkParameters link;
    link.FrequencyMHz = "10370";
    link.TxSiteName = "DINNAMMARE";
    link.TxLongitude = "152742";
    link.TxLatitude = "380930";
    link.RxSiteName = "MONTALTO";
    link.RxLongitude = "155500";
    link.RxLatitude = "380936";
    if (longLink) {
        link.TxSiteName = "ERICE";
        link.TxLongitude = "123500";
        link.TxLatitude = "380215";
        link.RxSiteName = "SILA";
        link.RxLongitude = "163300";
        link.RxLatitude = "391800";
    }
    return link;
}

void BM_LinkModel(benchmark::State& state) {
    if (!SampleTerrainBuilt()) {
        state.SkipWithError("sample terrain not built");
        return;
    }
    nebw::TileCache tiles(kGeo);
    nebw::LinkParameters link = Link(state.range(0) != 0);
    if (const auto refusal = nebw::NormaliseLinkCoordinates(link)) {
        state.SkipWithError(refusal->c_str());
        return;
    }
    const nebw::LinkInput input = *nebw::ReadLinkInput(link).Input;
    // The result window's chart frame on a 1280 x 1000 screen.
    nebw::LinkChartFrame frame;
    frame.x0 = 33.3;
    frame.W = 933.3;
    frame.H = 590;
    frame.pictureWidth = 1000;
    frame.heightLabelHeight = 13;
    frame.distanceLabelWidth = 30;
    const nebw::LinkClock clock{false, "", "", "01/01/2026", "00:00:00"};
    std::size_t shapes = 0;
    for (auto _ : state) {
        const nebw::LinkRunResult run = nebw::ComputeLink(input, clock, tiles);
        if (!run.Chart) {
            state.SkipWithError("the link was refused");
            return;
        }
        const nebw::LinkChartDrawing drawing = nebw::DrawLinkChart(*run.Chart, frame);
        shapes = drawing.shapes.size();
        benchmark::DoNotOptimize(drawing.labels.data());
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}
BENCHMARK(BM_LinkModel)->Arg(0)->Arg(1)->ArgName("long")->Unit(benchmark::kMillisecond);

// Run Study as the user clicks it: the settings written, the link computed, the result window
// prepared, labelled, painted and shown, and the events that follow handled.
void BM_LinkWindow(benchmark::State& state) {
    if (!SampleTerrainBuilt()) {
        state.SkipWithError("sample terrain not built");
        return;
    }
    nebw::bench::OffscreenApplication("LinkWindowBench");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nebw-link-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    nebw::AppState app;
    app.program.AppPath = folder.string();
    app.terrain.tiles = std::make_unique<nebw::TileCache>(kGeo);
    app.settings.Link = Link(state.range(0) != 0);
    nebw::bench::WindowInteraction ui;
    {
        nebw::AppWindows windows(app, ui);
        windows.programEnd = [] {};
        nebw::Form04& link = windows.RadioLink();
        link.ShowLinkParameters(app.settings.Link);
        link.show();
        QApplication::processEvents();
        for (auto _ : state) {
            link.Image6_Click();
            QApplication::processEvents();
        }
        if (!windows.LinkResult().isVisible()) state.SkipWithError("no result window");
        // NEBW_BENCH_SHOTS=folder: the result window as the last run left it, to look at.
        if (const char* shots = std::getenv("NEBW_BENCH_SHOTS"))
            windows.LinkResult().grab().save(QString("%1/link-%2.png").arg(shots).arg(state.range(0)));
        windows.LinkResult().hide();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LinkWindow)->Arg(0)->Arg(1)->ArgName("long")->Unit(benchmark::kMillisecond);

}  // namespace
