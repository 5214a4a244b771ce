#pragma once
// The path finder's scan: every site of the site file that a point-to-point link could reach from
// one origin. A site is kept when it lies closer than 300 km and the knife-edge loss toward a 10 m
// antenna at the site stays below 6 dB. Plain model code: the PathFinder window shows the rows it
// hands on and moves its bar with the progress.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace nebw {

class TileCache;
class UserInteraction;
struct TableRead;

inline constexpr const char* kPathFinderNoSiteFileMessage = "Unable to find site's dBase";
inline constexpr double kPathFinderMaxDistance = 300000;  // m; a site this far or farther is left out
inline constexpr double kPathFinderMaxLoss = 6.0;         // dB; a loss this high or higher is left out
inline constexpr double kPathFinderSiteAntenna = 10;      // m above ground at every site examined
inline constexpr double kPathFinderWalkStep = 3;          // arc-seconds between terrain samples
inline constexpr int kPathFinderColumns = 6;
inline constexpr double kPathFinderLonLimit = 180 * 3600;  // arc-seconds east or west
inline constexpr double kPathFinderLatLimit = 90 * 3600;   // arc-seconds north or south

// A site is examined further (the terrain walk) only closer than kPathFinderMaxDistance, and
// listed only with a loss below kPathFinderMaxLoss.
inline bool PathFinderWithinReach(float distance) { return distance < kPathFinderMaxDistance; }
inline bool PathFinderClearPath(float loss) { return loss < kPathFinderMaxLoss; }

// A site's position read from the file lies on the globe (NaN does not).
bool PathFinderOnGlobe(double lon, double lat);
// What the window adds to the list's caption for the sites left out (a line the site file's reader
// left out as damaged, a position that does not read as coordinates, or one off the globe); empty
// for 0.
std::string PathFinderLeftOutNote(int sites);

// The list's header texts, column 0 to 5.
const std::array<std::string, kPathFinderColumns>& PathFinderHeader();

// One listed site.
struct PathFinderRow {
    std::string SiteName;  // field 0 as stored (the list shows it trimmed)
    std::string LonText;   // field 1, trimmed and in capitals
    std::string LatText;   // field 2 exactly as stored
    float Distance = 0;    // m, from the origin
    int Azimuth = 0;       // whole degrees from the origin toward the site
    float Depression = 0;  // degrees below the horizontal at the origin antenna toward the site antenna
    double Lon = 0;        // arc-seconds, the position the coordinate texts give
    double Lat = 0;
};

// The six cell texts of a row: name trimmed, both coordinate texts, then km, azimuth and
// depression in "##,##0.0".
std::array<std::string, kPathFinderColumns> PathFinderCells(const PathFinderRow& row);

struct PathFinderScanInput {
    double OriginLat = 0;  // arc-seconds
    double OriginLon = 0;
    double AntennaHeight = 0;  // m above ground at the origin
    double FreqMHz = 0;
};

struct PathFinderScanHooks {
    std::function<void(const PathFinderRow&)> row;  // each listed site, as found
    std::function<void(double)> progress;           // 0..1 at the start of every site
    std::function<void(std::size_t)> leftOut;       // line number (1-based) of each site left out: no
                                                    // position on the globe
    const bool* stop = nullptr;                     // read at the start of every site
};

enum class PathFinderScanEnd { Complete, Stopped };

// The scan over the sites of the site file as its reader took them (ReadSiteFile: the damaged
// lines, a short one among them, are left out there and counted in the reader's message), in file
// order. The origin's own position is passed over; a site whose coordinate texts do not read as
// coordinates (ReadStoredCoord), or whose position lies off the globe, is left out and reported
// through leftOut (a damaged line would otherwise be studied at 0 E 0 N, or send the terrain walk
// far away). It yields
// through the seam after every site and once more after each listed site, and reports the share
// of sites begun (a file of one site begins at full progress) through the seam and the hook.
// Stopped: the stop flag was found set at the start of a site, and nothing further was examined.
PathFinderScanEnd ScanPathFinderSites(const PathFinderScanInput& input, const TableRead& sites, TileCache& tiles,
                                      UserInteraction& ui, const PathFinderScanHooks& hooks);

// Sorts the rows of cell texts by one column, ascending and stable: two cells are compared as
// numbers when both read wholly as numbers (blanks ignored), as texts otherwise.
void SortPathFinderRows(std::vector<std::array<std::string, kPathFinderColumns>>& rows, int column);
// The listed rows sorted as their cells (PathFinderCells) are.
void SortPathFinderRows(std::vector<PathFinderRow>& rows, int column);

}  // namespace nebw
