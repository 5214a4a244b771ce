// Geodata line and city tiles: the record readers on every line, and the map's geodata painter
// over a program folder whose tiles of the square under the map all hold the input.
#include "FuzzSupport.h"
#include "core/MapWindow.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/GeoLayers.h"

using namespace nebw;

namespace {

// Takes the painter's drawing calls without a window, so the drawing path can run headless.
struct CountingCanvas : GeoCanvas {
    int segments = 0;
    int cities = 0;
    void Pen(int, std::int32_t, bool) override {}
    void Segment(int, int, int, int) override { ++segments; }
    void City(const GeoCityLabel&) override { ++cities; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept for the later ones, so an input pays only for its own
    // parsing and drawing. The centre is in arc seconds: 15.5 * 3600 = 55800 east and 38.5 * 3600
    // = 138600 north, the middle of the one-degree square E015N38 written below.
    static MapWindow map = [] {
        MapWindow m;
        TileCache tiles(fuzz::ScratchFolder());
        SetMapWindow(m, 15.5 * 3600, 38.5 * 3600, 150000, 200, tiles, RefractivityMaps());
        return m;
    }();
    const std::string bytes = fuzz::Bytes(data, size);
    // Every line goes to both readers, whichever kind of record it resembles; a caption is made
    // only from a city record that was accepted.
    for (std::string_view line : SplitCrLf(bytes)) {
        GeoSegment segment;
        (void)ParseGeoLineRecord(line, segment);
        GeoCityRecord city;
        if (ParseGeoCityRecord(line, city)) (void)WorldCityCaption(city.name);
    }

    const std::string app = fuzz::FreshFolder("app");
    for (const char* ext : {".srt", ".hwy", ".ad4", ".ad3", ".ad2", ".bor", ".coa", ".cty", ".cty2"})
        fuzz::WriteScratch("app/geo/E015N38" + std::string(ext), bytes);
    GeoLayersInput input;
    input.map = &map;
    input.geoDetail = DefaultGeoDetailSettings();
    input.AppPath = app;
    input.DbTownCountry = "IT";
    input.MapShowTownBounds = input.MapShowProvBounds = input.MapShowRegionBounds = true;
    input.MapShowHighways = input.MapShowRoads = true;
    CountingCanvas canvas;
    ScriptedInteraction ui;
    // The same tiles are drawn with prt off and then on, so both branches meet the same bytes.
    for (bool printed : {false, true}) {
        input.prt = printed;
        (void)DrawGeoDetail(input, canvas, ui);
    }
    return 0;
}
