// The point studies over 20 transmitters (FM, P.1546, isotropic, 5..35 km around the centre of a
// 1:200 000 map window on the Strait of Messina), tiles warm: the named-point table of 20 points
// ("Field") and the echo pattern of the map centre, each as the model computes it and as its window
// shows it offscreen; and a repaint of the echo pattern window. The echo pattern's argument 1
// spreads the delays over the editor's whole range (-10000 to 16767215 µs), its widest chart.

#include "core/Coordinates.h"
#include "core/P1546Curves.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "pointstudy/EchoPattern.h"
#include "pointstudy/NamedPoints.h"
#include "pointstudy/ui/EchoPatternWindow.h"
#include "pointstudy/ui/NamedPointsWindow.h"
#include "pointstudy/ui/PointStudyWindow.h"
#include "stations/AntennaPatterns.h"
#include "support/OffscreenApplication.h"
#include "support/SilentInteraction.h"
#include "support/WindowInteraction.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace nebw;
constexpr double kS = 3600;
constexpr int kStations = 20;
const std::string kApp = NEBW_BUILT_APP_DIR;

bool SampleProgramBuilt() { return std::filesystem::exists(kApp + "/geo/E015N38.dem"); }

// The program's state after a project of 20 stations was opened, with 20 named points around the
// map centre.
struct Project {
    AppState app;
    std::filesystem::path folder;

    explicit Project(bool widestDelays) {
        folder = std::filesystem::temp_directory_path() / ("nebw-pointstudy-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        app.program.AppPath = folder.string();
        app.terrain.tiles = std::make_unique<TileCache>(kApp + "/geo");
        ScriptedInteraction quiet;
        const RefractivityMaps refractivity = RefractivityMaps::Load(kApp, quiet);
        SetMapWindow(app.map, 15.6 * kS, 38.2 * kS, 200000, 200, *app.terrain.tiles, refractivity);
        app.propagation.P1546CurveTable = LoadP1546CurveTable(kApp);
        app.propagation.RxDiscriminationTable = ComputeRxDiscriminationTable();
        app.options.cofdm.CofdmCN = 14;
        app.options.cofdm.CofdmGiTime = 246;
        StationSlots& stations = app.stations;
        stations.TxLast = kStations - 1;
        const AntennaPatternData iso = ParseAntennaPattern(IsotropicPatternText());
        for (int i = 0; i < kStations; ++i) {
            StationRecord& tx = stations.Slot(i);
            ApplyAntennaPattern(iso, tx, stations.Pattern(i));
            const double angle = i * 2.399963;
            const double km = 5 + 30.0 * i / kStations;
            tx.TxLon = (15.6 + km / 88.0 * std::cos(angle)) * kS;
            tx.TxLat = (38.2 + km / 111.0 * std::sin(angle)) * kS;
            tx.TxFreqMHz = 98.5;
            tx.TxChannel = "FM";
            tx.TxPowerW = 1000;
            tx.TxHeightAgl = 30;
            tx.TxHeightAsl = TerrainHeight(*app.terrain.tiles, tx.TxLon, tx.TxLat) + 30;
            tx.TxRadiusKm = 100;
            tx.TxDelayUs = static_cast<float>(i % 4) * 10;
            app.studies.columns.txEnable[static_cast<std::size_t>(i)] = true;
        }
        if (widestDelays) {
            stations.Slot(0).TxDelayUs = -10000;
            stations.Slot(1).TxDelayUs = 16767215;
        }
        PlacePoints();
    }
    // The 20 named points, as typed into the window's grid.
    void PlacePoints() {
        for (int k = 0; k < kStudyPointCount; ++k) {
            StudyPoint& point = app.pointStudy.Point(k);
            const double angle = k * 2.399963 + 1;
            const double km = 3 + 40.0 * k / kStudyPointCount;
            point.Name = "Point " + std::to_string(k + 1);
            point.Longitude = FormatCoord((15.6 + km / 88.0 * std::cos(angle)) * kS, 0);
            point.Latitude = FormatCoord((38.2 + km / 111.0 * std::sin(angle)) * kS, 1);
        }
    }
    ~Project() { std::filesystem::remove_all(folder); }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;
};

void BM_NamedPointsModel(benchmark::State& state) {
    if (!SampleProgramBuilt()) {
        state.SkipWithError("sample program not built");
        return;
    }
    Project p(false);
    bench::SilentInteraction ui;
    const FieldContext context = PointFieldContext(p.app);
    NamedPointsInputs in{context};
    in.TxLast = p.app.stations.TxLast;
    in.txEnable = p.app.studies.columns.txEnable;
    for (auto _ : state) benchmark::DoNotOptimize(NamedPointsField(p.app.pointStudy, in, ui));
    state.SetItemsProcessed(state.iterations() * kStudyPointCount * kStations);
}
BENCHMARK(BM_NamedPointsModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Field" clicked in the named-point window, up to the table and the map markers shown.
void BM_NamedPointsWindow(benchmark::State& state) {
    if (!SampleProgramBuilt()) {
        state.SkipWithError("sample program not built");
        return;
    }
    bench::OffscreenApplication("PointStudyWindowBench");
    Project p(false);
    bench::WindowInteraction ui;
    {
        AppWindows windows(p.app, ui);
        windows.programEnd = [] {};
        Form24& window = windows.PointStudy();
        window.show();
        QApplication::processEvents();
        // Opening the window lays out its grid anew, with one point: type in the twenty.
        p.PlacePoints();
        window.ShowPoints();
        for (auto _ : state) {
            window.Command1_Click();
            QApplication::processEvents();
        }
        window.hide();
    }
    state.SetItemsProcessed(state.iterations() * kStudyPointCount * kStations);
}
BENCHMARK(BM_NamedPointsWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

EchoInputs EchoInputsAt(Project& p, ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    EchoInputs in;
    in.txSlots = EchoSlotsAt(PointFieldContext(p.app), p.app.stations, p.app.studies.columns.txEnable,
                             p.app.studies.columns.txInterf, lon, lat);
    in.CofdmCN = p.app.options.cofdm.CofdmCN;
    in.CofdmGiTime = p.app.options.cofdm.CofdmGiTime;
    in.rx = &p.app.propagation.RxDiscriminationTable;
    return in;
}

void BM_EchoPatternModel(benchmark::State& state) {
    if (!SampleProgramBuilt()) {
        state.SkipWithError("sample program not built");
        return;
    }
    Project p(state.range(0) != 0);
    std::size_t lines = 0;
    for (auto _ : state) {
        const EchoPatternChart chart = EchoPattern(EchoInputsAt(p, 15.6 * kS, 38.2 * kS));
        lines = chart.grid.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_EchoPatternModel)->Arg(0)->Arg(1)->ArgName("widest")->Unit(benchmark::kMillisecond)->UseRealTime();

// "Echoes Pattern" of the map menu on the map centre, up to the window painted; then (Repaint) one
// repaint of the window as it stands.
void EchoWindow(benchmark::State& state, bool repaintOnly) {
    if (!SampleProgramBuilt()) {
        state.SkipWithError("sample program not built");
        return;
    }
    bench::OffscreenApplication("PointStudyWindowBench");
    Project p(state.range(0) != 0);
    bench::WindowInteraction ui;
    {
        AppWindows windows(p.app, ui);
        windows.programEnd = [] {};
        Form28& window = windows.EchoPattern();
        const ArcSecondPoint centre{p.app.map.MapCentreLon, p.app.map.MapCentreLat};
        if (repaintOnly) {
            window.echoes(centre);
            QApplication::processEvents();
            for (auto _ : state) window.repaint();
        } else {
            for (auto _ : state) {
                window.echoes(centre);
                QApplication::processEvents();
            }
        }
        state.counters["lines"] = static_cast<double>(window.Chart().grid.size());
        window.hide();
    }
}
void BM_EchoPatternWindow(benchmark::State& state) { EchoWindow(state, false); }
void BM_EchoPatternRepaint(benchmark::State& state) { EchoWindow(state, true); }
BENCHMARK(BM_EchoPatternWindow)->Arg(0)->Arg(1)->ArgName("widest")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EchoPatternRepaint)->Arg(0)->Arg(1)->ArgName("widest")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
