#include "multiproject/MultiProjectRunSteps.h"

#include "core/ExportedFile.h"
#include "core/FileFields.h"
#include "core/SaveNames.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/ParallelRows.h"
#include "core/MissingTerrain.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "core/ThreadHandOvers.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MapViewState.h"
#include "multiproject/JoinedMap.h"
#include "multiproject/JoinedMapPicture.h"
#include "core/PixelSurface.h"
#include "project/ProjectState.h"
#include "studies/StudyState.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace nebw {

MpRunEnd::MpRunEnd(MpRunContext& c, const MpRunHooks& h, bool stationRun) : c_(c), h_(h), stationRun_(stationRun) {
    if (stationRun_) c_.mp.MpStationRun = true;
}

MpRunEnd::~MpRunEnd() {
    if (stationRun_) c_.mp.MpStationRun = false;
    c_.mp.MpRunState = 0;
    c_.studies.StudyRunning = false;
    if (h_.finished) h_.finished();
}

RunFileThread::RunFileThread() : thread_([this] { Loop(); }) {}

RunFileThread::~RunFileThread() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::uint64_t RunFileThread::Start(std::function<void()> job) {
    CountWorkHandedToThreads();
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    changed_.notify_all();
    return ++started_;
}

void RunFileThread::Wait(std::uint64_t ticket) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return ended_ >= ticket; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void RunFileThread::Loop() {
    const DeferredFileFlush flushAtEnd;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !failure_) failure_ = failure;
        ++ended_;
        changed_.notify_all();
    }
}

MpErrorLog::MpErrorLog(const std::string& appPath) : path_(JoinPath(appPath, kLogErrorFileName)) {}

void MpErrorLog::Add(const std::string& project, const std::string& what) {
    text_ += "PROJECT: " + project + "\t " + what + "\r\n";
    try {
        ReplaceFileContents(path_, text_);
    } catch (const std::exception&) {
        // A log held by another program stays as it was; the run goes on.
    }
}

bool MpErrorLog::Written() const { return !text_.empty() && FileExists(path_); }

std::optional<MunicipalityTable> StartMunicipalityTable(MpRunContext& c, const MpRunCalls& run) {
    // A protection-point result would be painted over every project and the joined map.
    run.Refresh(DropProtectionResult(c.flows.protection));
    c.view.MapContentKind = MapContentKind::Nothing;
    run.Status("Perform Initial Setting...");
    if (!FileExists(c.DbDemographicPath)) {
        c.ui.Message(kNoDemographicFileMessage);
        return std::nullopt;
    }
    const auto demographic = ReadFileBytes(c.DbDemographicPath);
    MunicipalityTable table =
        MunicipalityTable::FromDemographicText(demographic ? *demographic : std::string(), c.DbDemographicPath);
    // A base with no municipality would give a table of nothing: the run does not start.
    if (!table.Refusal().empty()) {
        c.ui.Message(table.Refusal());
        return std::nullopt;
    }
    if (const std::string damaged = table.DamagedMessage(); !damaged.empty()) c.ui.Message(damaged);
    return table;
}

bool StartJoinedMap(MpRunContext& c, const MpRunHooks& h, const UnionExtent& extent, double smax) {
    if (!SizeJoinedMap(extent, smax, c.mp.joined, c.mp.MpGridSize, c.mp.JoinedMap, c.map, c.tiles, c.refractivity)) {
        c.ui.Message(kMapTooBigMessage);
        MpRunCalls(h).ListEnabled(true);
        return false;
    }
    c.mp.MpPopCaption.clear();
    if (h.showTotals) h.showTotals("", std::string());
    c.studies.StudyRunning = true;
    return true;
}

void WidenByMapWindow(UnionExtent& extent, double lon, double lat, double scale, int N) {
    MapWindow window;
    SetMapWindowGeometry(window, lon, lat, scale, N);
    extent.Widen(PixelToGeo(window, 0, N).lon, PixelToGeo(window, N, N).lon, PixelToGeo(window, N / 2.0, 0).lat,
                 PixelToGeo(window, N / 2.0, N).lat);
}

void TakeMissingTerrainOf(TileCache& tiles, const TileRange& window, int workers) {
    tiles.CoverWindow(window);
    // A run's first windows read many tiles: their files are read side by side.
    const int columns = window.east - window.west + 1;
    const int rows = window.north - window.south + 1;
    if (columns > 0 && rows > 0)
        RunParallelRows(
            columns * rows, [&](int k) { tiles.Load(window.west + k % columns, window.south + k / columns); }, {}, {},
            workers);
    (void)tiles.TakeUnreportedProblems();
}

std::function<bool(int plo, int pla)> NoTerrainTest(const TileCache* tiles, const MapWindow& map, int step) {
    if (!tiles) return {};
    // Every tile of the window's corners looked at once, here: the test then only reads, so the
    // storing asks it on its workers. A point beyond them (none, but for rounding) looks itself.
    const auto tileOf = [](double arcSeconds) { return static_cast<int>(std::floor(arcSeconds / 3600)); };
    const int N = map.MapGridSize;
    int west = std::numeric_limits<int>::max(), east = std::numeric_limits<int>::min();
    int south = west, north = east;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{N, 0}, std::pair{0, N}, std::pair{N, N}}) {
        const ArcSecondPoint p = PixelToGeo(map, x, y);
        west = std::min(west, tileOf(p.lon));
        east = std::max(east, tileOf(p.lon));
        south = std::min(south, tileOf(p.lat));
        north = std::max(north, tileOf(p.lat));
    }
    const int columns = east - west + 1;
    auto missing = std::make_shared<std::vector<std::uint8_t>>();
    for (int ty = south; ty <= north; ++ty)
        for (int tx = west; tx <= east; ++tx) missing->push_back(TerrainTileMissing(*tiles, tx, ty) ? 1 : 0);
    // A block centre's longitude follows from its column alone and its latitude from its row
    // alone: the tile column of every block column and the tile row of every block row of the
    // window, worked out once here.
    auto tileColumn = std::make_shared<std::vector<int>>();
    auto tileRow = std::make_shared<std::vector<int>>();
    for (int k = 0; k <= N; ++k) {
        const ArcSecondPoint p = PixelToGeo(map, k + step / 2.0, k + step / 2.0);
        tileColumn->push_back(tileOf(p.lon));
        tileRow->push_back(tileOf(p.lat));
    }
    return [tiles, &map, step, N, missing, tileColumn, tileRow, tileOf, west, east, south, north,
            columns](int plo, int pla) {
        int tx = 0, ty = 0;
        if (plo >= 0 && plo <= N && pla >= 0 && pla <= N) {
            tx = (*tileColumn)[static_cast<std::size_t>(plo)];
            ty = (*tileRow)[static_cast<std::size_t>(pla)];
        } else {
            const ArcSecondPoint p = PixelToGeo(map, plo + step / 2.0, pla + step / 2.0);
            tx = tileOf(p.lon);
            ty = tileOf(p.lat);
        }
        if (tx < west || tx > east || ty < south || ty > north) return TerrainTileMissing(*tiles, tx, ty);
        return (*missing)[static_cast<std::size_t>(ty - south) * static_cast<std::size_t>(columns) +
                          static_cast<std::size_t>(tx - west)] != 0;
    };
}

void MergeProjectPopulation(const MpRunContext& c, MunicipalityTable& table, bool stationRows,
                            const std::optional<std::string>& population, const std::string& failure,
                            std::size_t failuresBefore, const std::string& antennaError,
                            const std::function<void(MpRowMark)>& mark,
                            const std::function<void(const std::string&)>& logLine) {
    bool fault = false;
    if (!failure.empty()) {
        fault = true;
        logLine(failure);
    }
    const std::optional<std::string>& popol = population;
    if (popol) {
        const std::string refused = stationRows ? table.MergeStationPopulation(*popol, c.mp.PopThreshold)
                                                : table.MergePopulation(*popol, c.mp.PopThreshold);
        // A damaged count merges nothing of the project: the log says so.
        if (!refused.empty()) {
            fault = true;
            logLine(refused);
        }
    } else {
        fault = true;
        logLine(std::string("Unable to find demographic file ") + kPopulationFileName);
    }
    // Missing terrain of the project's window and of its study's reads goes into the log, never
    // into a box that would stop the run (the map's terrain loading holds it back while a run goes).
    bool terrainMissing = false;
    if (c.tiles)
        for (const std::string& missing : MissingTilesWithUnreported(MissingTilesIn(*c.tiles, c.map.DemTileWindow()), *c.tiles)) {
            terrainMissing = true;
            logLine(missing);
        }
    for (std::size_t k = failuresBefore; k < c.project.MpSaveFailures.size(); ++k) {
        fault = true;
        logLine("Save failed: " + c.project.MpSaveFailures[k]);
    }
    if (!antennaError.empty()) {
        mark(MpRowMark::AntennaError);
        logLine("Unable to find Antenna file " + antennaError);
    } else {
        mark(fault ? MpRowMark::Failed : terrainMissing ? MpRowMark::TerrainMissing : MpRowMark::Done);
    }
}

void ShowJoinedMapOnMain(MpRunContext& c, const MpRunHooks& h) {
    const MpRunCalls run(h);
    c.studies.StudyRunning = true;
    MpRunCalls::Call(h.closeMapState);
    c.studies.StudyRunning = false;
    if (JoinedMapDrawable(c.mp)) {
        run.Status("Creating joined map...");
        run.Yield();
        // Into the flows' picture, the map's (a picture of the map's size where they have none).
        PixelSurface own;
        if (!c.flows.surface) {
            const int side = static_cast<int>(std::lround(c.map.MapGridSize * c.view.MapCellPixels));
            own = PixelSurface(side, side);
        }
        run.Refresh(MakeMpMap(c.mp, c.flows, c.flows.surface ? *c.flows.surface : own));
    }
    c.view.MapShown = false;
    c.view.MapDemLoaded = false;
    c.studies.TxCornerGrids.ClearAllButAzimuth();
    c.view.MapContentKind = MapContentKind::MultiProjectMap;
}

void ShowRunTotals(MpRunContext& c, const MpRunHooks& h, const MunicipalityTable::Finished& finished,
                   const std::string& stationsLine, const std::string& endStatus) {
    const MpRunCalls run(h);
    c.mp.MpPopCaption = finished.caption;
    const std::string notes = "Demographic reference: " + c.DbDemographicPath + "\r\nCoverd Population: " +
                              NumberText(finished.servedPopulation) + "\r\n" + stationsLine;
    if (h.showTotals) h.showTotals(finished.caption, notes);
    run.Yield();
    MpRunCalls::Call(h.restoreWindow);
    run.Status(endStatus);
}

void SaveRunTable(MpRunContext& c, const std::string& folder, const std::string& tableText, const MpErrorLog& log) {
    // A name typed without ".csv" gets it: the table is opened with the program for that type.
    const std::optional<std::string> chosen =
        ChooseSaveFileWithExtension(c.ui, "", JoinPath(folder, "*.CSV"), {{"File CSV", {"*.csv"}}}, ".csv");
    if (!chosen) return;
    try {
        ReplaceFileContents(*chosen, tableText);
    } catch (const std::exception& e) {
        // The old file, if any, is whole: the replacement renames a complete file into place.
        c.ui.Message(std::string(kSaveRunTableErrorPrefix) + e.what());
        return;
    }
    OpenExportedFile(c.ui, *chosen);
    if (log.Written()) c.ui.OpenWithDefaultProgram(log.Path());
}

}  // namespace nebw
