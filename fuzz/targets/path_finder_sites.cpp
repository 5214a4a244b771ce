// The path finder's scan over a site file (site.sit) as the PathFinder window reads it, from
// DINNAMMARE (35 m, 7000 MHz) over terrain with no tiles: every scan ends, lists only sites within
// reach whose positions read as coordinates on the globe, and counts each site left out once.
#include "FuzzSupport.h"
#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextTable.h"
#include "radiolink/PathFinder.h"
#include "stations/SiteFile.h"

#include <set>

using namespace nebw;

// Runs one scan over the sites read from the input and judges it by what its hooks collected. The
// row hook keeps the listed sites, leftOut the line numbers of the omitted ones, and progress
// whether the reported fractions stay in order. The hooks write to locals captured by reference,
// which the checks read once the scan has returned.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FreshFolder("pathfinder");
    const std::string path = fuzz::WriteScratch("pathfinder/site.sit", fuzz::Bytes(data, size));
    const TableRead sites = ReadSiteFile(path);
    static TileCache tiles(fuzz::ScratchFolder() + "/no-terrain");

    PathFinderScanInput input;
    // The origin is in seconds of arc: 38 * 3600 + 9 * 60 + 30 = 137370 for the latitude, and
    // 55662 for the longitude.
    input.OriginLat = 38 * 3600 + 9 * 60 + 30;
    input.OriginLon = 15 * 3600 + 27 * 60 + 42;
    input.AntennaHeight = 35;
    input.FreqMHz = 7000;
    std::vector<PathFinderRow> rows;
    std::set<std::size_t> leftOut;
    bool repeated = false;
    // Starts below 0 so that a first report of 0 passes; equal successive values pass too.
    double lastProgress = -1;
    bool progressInOrder = true;
    PathFinderScanHooks hooks;
    hooks.row = [&](const PathFinderRow& row) { rows.push_back(row); };
    // insert gives second == false for a line already in the set, and repeated then stays true.
    hooks.leftOut = [&](std::size_t line) { repeated = repeated || !leftOut.insert(line).second; };
    hooks.progress = [&](double f) {
        progressInOrder = progressInOrder && f >= lastProgress && f >= 0 && f <= 1;
        lastProgress = f;
    };
    ScriptedInteraction ui;
    fuzz::Check(ScanPathFinderSites(input, sites, tiles, ui, hooks) == PathFinderScanEnd::Complete,
                "a scan without a stop request completes");
    fuzz::Check(!repeated, "a site left out is counted once");
    // The set is ordered, so its last element is the largest line number; the empty test comes
    // first because an empty set has no element to dereference.
    fuzz::Check(leftOut.empty() || *leftOut.rbegin() <= static_cast<std::size_t>(sites.lines),
                "a site left out is a line of the file");
    fuzz::Check(rows.size() + leftOut.size() <= sites.records.size(), "no site is both listed and left out");
    fuzz::Check(progressInOrder, "the progress rises within 0..1");
    for (const PathFinderRow& row : rows) {
        fuzz::Check(PathFinderWithinReach(row.Distance), "a listed site lies within reach");
        fuzz::Check(PathFinderOnGlobe(row.Lon, row.Lat), "a listed site lies on the globe");
        fuzz::Check(row.Lon == ParseCoord(row.LonText) && row.Lat == ParseCoord(row.LatText),
                    "a listed site's position is the one its texts give");
        fuzz::Check(ReadStoredCoord(row.LonText, 0) && ReadStoredCoord(row.LatText, 1),
                    "a listed site's texts read as coordinates");
        fuzz::Check(row.Azimuth >= 0 && row.Azimuth <= 360, "the azimuth is a bearing");
    }
    return 0;
}
