#include "core/MapTerrain.h"

#include "core/Interaction.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/ParallelRows.h"
#include "core/Refractivity.h"
#include "core/TerrainTiles.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace nebw {

std::size_t CornerHeightGrid::Index(int x, int y) {
    if (x < 0 || x >= kCorners || y < 0 || y >= kCorners) throw std::out_of_range("map corner outside the grid");
    return static_cast<std::size_t>(x) * kCorners + static_cast<std::size_t>(y);
}

namespace {

void ReportTileProblems(TileCache& tiles, UserInteraction& ui) {
    const std::vector<std::string> problems = tiles.TakeUnreportedProblems();
    if (problems.empty()) return;
    std::string text;
    for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
    ui.Message(text, "NEBW", MessageIcon::Warning);
}

}  // namespace

namespace {

// Whether every tile a corner of the grid may read is loaded: those of the corners' extent and of
// one sample spacing beyond it (the bilinear lookup's east and north samples).
bool CornerTilesLoaded(const TileCache& tiles, const std::vector<ArcSecondCoordinate>& lonOfX,
                       const std::vector<ArcSecondCoordinate>& latOfY) {
    const auto [westLon, eastLon] = std::minmax_element(lonOfX.begin(), lonOfX.end());
    const auto [southLat, northLat] = std::minmax_element(latOfY.begin(), latOfY.end());
    const auto tileOf = [](double arcSeconds) { return static_cast<int>(std::floor(arcSeconds / 3600)); };
    const double margin = 2 * kTileSampleSpacing;
    for (double v : {*westLon, *eastLon, *southLat, *northLat})
        if (!std::isfinite(v)) return false;
    for (int ty = tileOf(*southLat - margin); ty <= tileOf(*northLat + margin); ++ty)
        for (int tx = tileOf(*westLon - margin); tx <= tileOf(*eastLon + margin); ++tx)
            if (!tiles.IsLoaded(tx, ty)) return false;
    return true;
}

}  // namespace

DemLoadResult LoadDEM(MapWindow& map, TileCache& tiles, const RefractivityMaps& refractivity,
                      std::span<const DemStationSite> stations, UserInteraction& ui, int workers) {
    DemLoadResult result;
    const int n = map.MapGridSize;
    if (n < 1 || n + 1 > CornerHeightGrid::kCorners) throw std::out_of_range("map grid size outside 1..205");
    SetMapWindow(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, n, tiles, refractivity);

    ui.SetProgress(0);
    ui.SetStatus("Loading DTM... ");
    const int tileCount = (map.DemTileEast - map.DemTileWest + 1) * (map.DemTileNorth - map.DemTileSouth + 1);
    int done = 0;
    for (int ty = map.DemTileSouth; ty <= map.DemTileNorth; ++ty) {
        for (int tx = map.DemTileWest; tx <= map.DemTileEast; ++tx) {
            if (!tiles.IsLoaded(tx, ty)) {
                tiles.Load(tx, ty);
                ui.SetProgress(static_cast<double>(++done) / tileCount);
                ui.Yield();
            } else {
                ++done;
            }
        }
    }
    ReportTileProblems(tiles, ui);

    ui.SetStatus("Setting Map...");
    // A corner's longitude follows from its column alone and its latitude from its row alone, so
    // one row and one column of them serve the whole grid. A row's cursor reads the row's corners
    // in vector runs (TerrainHeight's values, bit for bit); it is made after the yield, which could
    // let the tiles be replaced.
    const auto corners = static_cast<std::size_t>(n) + 1;
    std::vector<ArcSecondCoordinate> lonOfX(corners);
    for (int x = 0; x <= n; ++x) lonOfX[static_cast<std::size_t>(x)] = PixelToGeo(map, x, 0).lon;
    std::vector<ArcSecondCoordinate> latOfY(corners);
    for (int y = 0; y <= n; ++y) latOfY[static_cast<std::size_t>(y)] = PixelToGeo(map, 0, y).lat;
    // Each row's extremes, taken in row order afterwards: the same as one walk over the grid.
    std::vector<float> rowMax(corners), rowMin(corners);
    const auto fillRow = [&](int y, std::vector<ArcSecondCoordinate>& latOfRow, std::vector<float>& rowHeights) {
        latOfRow.resize(corners);
        rowHeights.resize(corners);
        std::fill(latOfRow.begin(), latOfRow.end(), latOfY[static_cast<std::size_t>(y)]);
        TerrainCursor cursor(tiles);
        cursor.FillHeightsArc(latOfRow.data(), lonOfX.data(), corners, rowHeights.data());
        float maxH = 0;
        float minH = 9999;
        for (int x = 0; x <= n; ++x) {
            const float h = rowHeights[static_cast<std::size_t>(x)];
            result.MapHeightGrid.AtXY(x, y) = h;
            if (h > maxH) maxH = h;
            if (h < minH) minH = h;
        }
        rowMax[static_cast<std::size_t>(y)] = maxH;
        rowMin[static_cast<std::size_t>(y)] = minH;
    };
    std::vector<ArcSecondCoordinate> latOfRow;
    std::vector<float> rowHeights;
    for (int y0 = 0; y0 <= n;) {
        const double fraction = static_cast<double>(y0) / n;
        ui.SetProgress(fraction);
        ui.SetStatus("DTM Grid Loading: " + FormatNumber(fraction, "#0.0 %"));
        ui.YieldInLoop();
        // Up to the next row that reports: every 20th and the last.
        const int y1 = y0 == n ? n + 1 : std::min(n, y0 - y0 % 20 + 20);
        // Rows go to the workers only while every tile they read is loaded (asked after each yield,
        // which may have replaced the tiles): a tile is then never read for the first time in an
        // order the workers choose.
        if (workers != 1 && CornerTilesLoaded(tiles, lonOfX, latOfY)) {
            RunParallelRows(
                y1 - y0,
                [&](int k) {
                    thread_local std::vector<ArcSecondCoordinate> lats;
                    thread_local std::vector<float> heights;
                    fillRow(y0 + k, lats, heights);
                },
                {}, {}, workers);
        } else {
            for (int y = y0; y < y1; ++y) fillRow(y, latOfRow, rowHeights);
        }
        y0 = y1;
    }
    float maxH = 0;
    float minH = 9999;
    for (std::size_t y = 0; y < corners; ++y) {
        if (rowMax[y] > maxH) maxH = rowMax[y];
        if (rowMin[y] < minH) minH = rowMin[y];
    }
    result.DemMaxHeight = static_cast<std::int32_t>(RoundHalfEven(maxH));
    result.DemMinHeight = static_cast<std::int32_t>(RoundHalfEven(minH));
    result.MapElevBottom = result.DemMinHeight;
    result.MapElevTop = result.DemMaxHeight;

    result.TxHeightAsl.reserve(stations.size());
    for (const DemStationSite& s : stations) {
        const float t = TerrainHeight(tiles, s.TxLon, s.TxLat);
        const float ground = s.TxGroundElev >= t ? s.TxGroundElev : t;
        result.TxHeightAsl.push_back(s.TxHeightAgl + ground);
        if (s.TxGroundElev > result.DemMaxHeight) {
            result.DemMaxHeight = static_cast<std::int32_t>(RoundHalfEven(s.TxGroundElev));
        }
    }
    // Lookups of the stations may have found further missing tiles.
    ReportTileProblems(tiles, ui);

    ui.HideProgress();
    ui.SetStatus("");
    result.MapDemLoaded = true;
    return result;
}

}  // namespace nebw
