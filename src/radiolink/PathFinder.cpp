/*
 * Picks, from the records of a site table, the sites that a radio link could reach from one
 * origin, and turns the finds into sortable text cells. The scan handles one record at a time: it
 * reads the position, measures distance and angles, and walks the terrain only for sites within
 * reach. Finds, rejects and progress leave through the caller's hooks, so nothing is collected
 * here. Sorting is a separate step over rows the caller has kept, and both sorts share one cell
 * comparison.
 */
#include "radiolink/PathFinder.h"

#include "core/Coordinates.h"
#include "core/Geodesy.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/PathAnalysis.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "stations/SiteFile.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace nebw {

namespace {

// The cell as a number when the whole of it is one, blanks (the digit grouping) left out.
bool CellNumber(const std::string& cell, double& value) {
    std::string packed;
    for (char c : cell)
        if (c != ' ') packed += c;
    // A cell of blanks alone packs to nothing and counts as text; "1 234.5" is read as 1234.5.
    return !packed.empty() && ParseWholeNumber(packed, value);
}

// Comparing as numbers puts "9.5" before "10.0", which plain text order would reverse.
bool CellBefore(const std::string& a, const std::string& b) {
    double x = 0, y = 0;
    if (CellNumber(a, x) && CellNumber(b, y)) return x < y;
    return a < b;
}

}  // namespace

bool PathFinderOnGlobe(double lon, double lat) {
    return std::abs(lon) <= kPathFinderLonLimit && std::abs(lat) <= kPathFinderLatLimit;
}

std::string PathFinderLeftOutNote(int sites) {
    if (sites <= 0) return {};
    return (sites == 1 ? std::string("1 site") : std::to_string(sites) + " sites") +
           " left out: damaged line, position unreadable or off the globe";
}

const std::array<std::string, kPathFinderColumns>& PathFinderHeader() {
    static const std::array<std::string, kPathFinderColumns> header{
        "Site Name", "Long (\u00B0)", "Latit (\u00B0)", "Dist.(Km)", "Azm.(\u00B0)", "Znt.(\u00B0)"};
    return header;
}

// Distance is held in metres and shown in kilometres: 2500 becomes "2.5". The whole-degree azimuth
// gets a decimal too, so 45 reads "45.0".
std::array<std::string, kPathFinderColumns> PathFinderCells(const PathFinderRow& row) {
    return {std::string(TrimBlanks(row.SiteName, " ")),
            row.LonText,
            row.LatText,
            FormatSingle(row.Distance / 1000.0f, "##,##0.0"),
            FormatNumber(row.Azimuth, "##,##0.0"),
            FormatSingle(row.Depression, "##,##0.0")};
}

PathFinderScanEnd ScanPathFinderSites(const PathFinderScanInput& input, const TableRead& sites, TileCache& tiles,
                                      UserInteraction& ui, const PathFinderScanHooks& hooks) {
    const double originHeight = TerrainHeight(tiles, input.OriginLon, input.OriginLat) + input.AntennaHeight;
    const std::vector<TableRecord>& records = sites.records;
    // The size is unsigned, so subtracting 1 from an empty table's 0 would wrap round.
    const std::size_t last = records.empty() ? 0 : records.size() - 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A flag set while the last site is being worked on is not seen again, and the scan then
        // ends as Complete.
        if (hooks.stop && *hooks.stop) return PathFinderScanEnd::Stopped;
        // Five sites report 0, 0.25, 0.5, 0.75 and 1; a single site would otherwise divide 0 by 0.
        const double fraction = last == 0 ? 1.0 : static_cast<double>(i) / static_cast<double>(last);
        ui.SetProgress(fraction);
        if (hooks.progress) hooks.progress(fraction);

        const TableRecord& site = records[i];
        PathFinderRow row;
        row.SiteName = site.fields[0];
        row.LonText = UpperCaseName(TrimBlanks(site.fields[1], " "));
        row.LatText = site.fields[2];
        // Stricter than the site file's layout: whole minutes, and seconds and minutes below 60.
        const std::optional<double> lon = ReadStoredCoord(row.LonText, 0);
        const std::optional<double> lat = ReadStoredCoord(row.LatText, 1);
        // The zeros only let the range test run; the test below checks both optionals first, so an
        // unreadable text never passes as position 0.
        const double probeLon = lon.value_or(0);
        const double probeLat = lat.value_or(0);
        if (!lon || !lat || !PathFinderOnGlobe(probeLon, probeLat)) {
            if (hooks.leftOut) hooks.leftOut(static_cast<std::size_t>(site.line));
            // The continue skips the yield at the foot of the loop, so this path needs its own.
            ui.Yield();
            continue;
        }
        // An exact comparison: a site even slightly off the origin is studied like any other.
        const bool origin = probeLon == input.OriginLon && probeLat == input.OriginLat;
        if (!origin) {
            const double siteHeight = TerrainHeight(tiles, probeLon, probeLat) + kPathFinderSiteAntenna;
            const DistAzElRecord r =
                DistAzEl(input.OriginLat, probeLat, input.OriginLon, probeLon, originHeight, siteHeight);
            // The cheap distance test comes first because the path analysis samples terrain along
            // the whole way.
            if (PathFinderWithinReach(r.distance)) {
                const PathAnalysisResult p = PathAnalysis(tiles, input.OriginLat, probeLat, input.OriginLon, probeLon,
                                                          originHeight, siteHeight, input.FreqMHz, kPathFinderWalkStep);
                if (PathFinderClearPath(p.loss)) {
                    row.Lon = probeLon;
                    row.Lat = probeLat;
                    row.Distance = r.distance;
                    row.Azimuth = r.azimuth;
                    row.Depression = r.depression;
                    // The hook receives a reference to a local of this pass, so a receiver that
                    // keeps the row must copy it.
                    if (hooks.row) hooks.row(row);
                    ui.Yield();
                }
            }
        }
        ui.Yield();
    }
    return PathFinderScanEnd::Complete;
}

void SortPathFinderRows(std::vector<std::array<std::string, kPathFinderColumns>>& rows, int column) {
    if (column < 0 || column >= kPathFinderColumns) return;
    const auto k = static_cast<std::size_t>(column);
    // Stability lets sorts build on each other: by name, then by distance, leaves equal distances
    // in name order.
    std::stable_sort(rows.begin(), rows.end(), [k](const auto& a, const auto& b) { return CellBefore(a[k], b[k]); });
}

void SortPathFinderRows(std::vector<PathFinderRow>& rows, int column) {
    if (column < 0 || column >= kPathFinderColumns) return;
    const auto k = static_cast<std::size_t>(column);
    // The order the list shows: by the cells as they read, the figures to their tenth.
    std::vector<std::pair<std::string, PathFinderRow>> keyed;
    keyed.reserve(rows.size());
    // Each key is built before its row is moved from, as the pair is constructed only after both
    // arguments are evaluated. Computing keys once also spares formatting cells at every
    // comparison.
    for (PathFinderRow& row : rows) keyed.emplace_back(PathFinderCells(row)[k], std::move(row));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return CellBefore(a.first, b.first); });
    // The rows were emptied into the keyed list, so each slot must be filled again; both lists
    // have the same length.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(keyed[i].second);
}

}  // namespace nebw
