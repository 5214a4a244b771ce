#include "core/MapTerrain.h"

#include "core/Interaction.h"
#include "core/MapWindow.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/Refractivity.h"
#include "core/TerrainTiles.h"

#include <algorithm>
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

DemLoadResult LoadDEM(MapWindow& map, TileCache& tiles, const RefractivityMaps& refractivity,
                      std::span<const DemStationSite> stations, UserInteraction& ui) {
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
    std::vector<ArcSecondCoordinate> latOfRow(corners);
    std::vector<float> rowHeights(corners);
    float maxH = 0;
    float minH = 9999;
    for (int y = 0; y <= n; ++y) {
        if (y == n || y % 20 == 0) {
            const double fraction = static_cast<double>(y) / n;
            ui.SetProgress(fraction);
            ui.SetStatus("DTM Grid Loading: " + FormatNumber(fraction, "#0.0 %"));
            ui.Yield();
        }
        std::fill(latOfRow.begin(), latOfRow.end(), PixelToGeo(map, 0, y).lat);
        TerrainCursor cursor(tiles);
        cursor.FillHeightsArc(latOfRow.data(), lonOfX.data(), corners, rowHeights.data());
        for (int x = 0; x <= n; ++x) {
            const float h = rowHeights[static_cast<std::size_t>(x)];
            result.MapHeightGrid.AtXY(x, y) = h;
            if (h > maxH) maxH = h;
            if (h < minH) minH = h;
        }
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
