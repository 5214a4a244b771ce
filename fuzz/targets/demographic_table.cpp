// The demographic table (.idd): the town overlay, the residents inside a polygon and the town
// base the settings derive from the file.
#include "FuzzSupport.h"
#include "core/MapWindow.h"
#include "core/Refractivity.h"
#include "core/TerrainTiles.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/StudyPolygon.h"
#include "startup/GeodataSettings.h"
#include "startup/TownBase.h"

#include <cmath>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MapWindow map = [] {
        MapWindow m;
        TileCache tiles(fuzz::ScratchFolder());
        SetMapWindow(m, 15.5 * 3600, 38.2 * 3600, 2000000, 200, tiles, RefractivityMaps());
        return m;
    }();
    static StudyPolygon polygon = [] {
        StudyPolygon p;
        const double corners[4][2] = {{14, 37}, {17, 37}, {17, 40}, {14, 40}};
        for (int i = 0; i < 4; ++i) {
            p.StudyPolygonLon[static_cast<std::size_t>(i)] = corners[i][0] * 3600;
            p.StudyPolygonLat[static_cast<std::size_t>(i)] = corners[i][1] * 3600;
        }
        p.PolygonCount = 4;
        p.PolygonOn = true;
        PolygonGridPositions(p, map);
        return p;
    }();
    const std::string bytes = fuzz::Bytes(data, size);
    const GeoDetailSettings geoDetail = DefaultGeoDetailSettings();
    for (int level : {0, 4}) {
        const TownOverlay towns = TownsOf(bytes, {map, 4.0, level, 1, geoDetail});
        for (const TownLabel& t : towns.towns) (void)TownTextTopLeft(t, 40, 10);
    }
    const double residents = PolygonPopulation(bytes, polygon, map);
    fuzz::Check(!std::isnan(residents), "the residents inside are a number");
    (void)PolygonPopulationMessage(residents, "table.idd");

    fuzz::FreshFolder("demo");
    const std::string path = fuzz::WriteScratch("demo/table.idd", bytes);
    (void)TownBaseOf(path, fuzz::ScratchFolder());
    return 0;
}
