#pragma once
// The municipal demographic table as the overlay refresh reads it: the town names drawn on the map,
// and the covered-population count of the current study with its population file popol.csv.
//
// The demographic table (.idd) is Windows-1252 text with a title line, then a municipality a line
// of 24 TAB fields, read through DemographicBaseLayout:
//   [0] IdTown   [1] region   [2] province   [3] capital flag (1 = capital)   [4..7] not read
//   [8] name     [9..19] residents by age band 00-09 .. over 100   [20] residents
//   [21] area km2   [22] longitude, decimal degrees   [23] latitude, decimal degrees
// A line the layout refuses is left out and counted in the reader's damaged-lines message.

#include "core/Coordinates.h"
#include "core/MapContentKind.h"
#include "core/MapWindow.h"
#include "studies/FieldCells.h"
#include "studies/StudyState.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

class UserInteraction;
struct TableLayout;
struct TableRecord;
class LevelScaleTable;
struct GeoDetailSettings;
struct StationSlots;

inline constexpr const char* kPopulationFileName = "popol.csv";
// The population table asked for while the count on show is of other stations or settings, and
// the refresh could not count those of now.
inline constexpr const char* kPopulationTableOutOfDateMessage =
    "The population table is not the count of the stations and settings in force. Run the study, then "
    "Population again.";
inline constexpr const char* kDemographicMissing = "Unable to find Domographic dBase";
inline constexpr int kTownNameLength = 15;      // characters of a town label
inline constexpr int kPopulationProgressStep = 200;  // lines between progress updates

// ---- Town names ----

// Minimum residents of a town whose name is drawn, by TownDensityLevel 0..7 (1, 1000, 2000, 5000,
// 10000, 20000, 50000, 100000); any other level keeps `previous`.
std::int32_t TownMinResidentsFor(int TownDensityLevel, std::int32_t previous);

// Base font size F of the town names: 6..9 by the town size choice optChoice(28..31). A choice
// outside the four takes the program's default town size.
int TownBaseFontSize(const GeoDetailSettings& geoDetail);

struct TownOverlayInput {
    const MapWindow& map;                 // edges, GeoToPixel, MapGridSize
    double MapCellPixels = 4.0;
    int TownDensityLevel = 0;
    std::int32_t TownMinResidents = 1;    // the value before this refresh
    const GeoDetailSettings& geoDetail;   // town colour geocol(7) and size choice
};

struct TownLabel {
    std::string name;     // first 15 characters of the trimmed name as read: measured for placing
    std::string caption;  // the same in capitals: what is drawn
    ArcSecondCoordinate lon = 0;
    ArcSecondCoordinate lat = 0;
    double x = 0;         // map cells from the west edge
    double y = 0;         // map cells from the south edge
    double px = 0;        // the town's point in picture pixels
    double py = 0;
    int fontSize = 0;       // on screen: F, F + 1 from 30000 residents, F + 2 above 500000
    int printFontSize = 0;  // on the printed page: 10 for a capital, else F + 1
    bool capital = false;
    double residents = 0;
};

struct TownOverlay {
    std::vector<TownLabel> towns;          // in file order
    std::int32_t TownMinResidents = 1;
    int fontSize = 8;                      // F
    std::int32_t colour = 0;               // pen of marks and names, red + 256 green + 65536 blue
    double markerRadiusPx = 0;             // on screen each town is a circle of this radius
    // The reader's damaged-lines message or refusal of the table; empty when it was read whole.
    // Not shown with the names: the population count of the same refresh tells it.
    std::string message;
};

// The towns to name on the map, from the demographic table's bytes: every municipality strictly
// inside the map edges with more than TownMinResidents residents, or a capital.
// `path` names the file in the overlay's message.
TownOverlay TownsOf(std::string_view demographicBytes, const TownOverlayInput& in, const std::string& path = {});
// The same from DbTownPath. A path that names no existing file or lacks ".idd" (exact case), or a
// file that cannot be read, shows "Unable to find Domographic dBase" and gives no towns.
TownOverlay TownsOfFile(const std::string& DbTownPath, const TownOverlayInput& in, UserInteraction& ui);

// Top-left corner in picture pixels of an on-screen town name whose text, as read and not
// capitalised, measures width x height pixels in the town font: just above the point.
struct PixelPoint {
    double px = 0;
    double py = 0;
};
PixelPoint TownTextTopLeft(const TownLabel& town, double textWidthPx, double textHeightPx);

// ---- Covered population ----

// What the count reads. The grids and slots are those the last study left.
struct PopulationCountInput {
    const MapWindow& map;
    int StudyResolution = 2;                        // 2 Draft, 1 Fine: the coarse cell step
    const CellGrid<std::int16_t>& CellClassGrid;    // the class of each cell, by the study kind
    const TxCornerGrids& corners;                   // TxCornerField: the "Draft" level
    const LevelScaleTable& levels;                  // entries 25, 32 and 34
    const StationSlots& stations;
    const StudyColumns& columns;                    // txEnable, txInterf
    ::nebw::MapContentKind MapContentKind = MapContentKind::Nothing;
    bool MpActive = false;
    std::int16_t PopThreshold = 0;                  // the threshold in multi-project mode
    bool CalcPop = false;                           // the refresh asks for the count
    // Threads computing a "Detailed" count's fields ahead (0: every core); the field computation
    // must then be safe to call on several threads at once, as a study's is. 1: one by one.
    int workers = 1;
};

// Program state the count reads and changes while it runs. PopStop is read live: the Stop button
// and Esc set it during the count's yields. A stop request met in a "Detailed" count clears
// PopStop, selects "Draft" in `options` and sets PopStale, so the rest is counted as "Draft".
struct PopulationCountFlags {
    bool& PopStale;
    bool& PopStop;
    StudyOptions& options;  // stPopResolutDetailed
};

struct PopulationCount {
    double total = 0;          // residents of the served municipalities
    std::string csv;           // popol.csv, Windows-1252 bytes
    int rows = 0;              // served municipalities
    bool writeFile = false;    // the file is due: a stale count was asked for, or multi-project mode
    bool stopped = false;      // a stop request turned the count into "Draft"
    // The damaged lines of the demographic table left out of the count, or the refusal of a table
    // of no municipality (which counts nothing); empty when the table was read whole.
    std::string message;
};

// Column 10 of popol.csv by MapContentKind: "Prot.Lack", "SFN Quality", "Quality", else empty.
std::string PopulationStudyTitle(MapContentKind kind);
// The header line of popol.csv, without its line end.
std::string PopulationHeader(MapContentKind kind);

// The layout of the demographic base (.idd): a header line, then lines of 24 TAB-separated fields:
// IdTown (a whole number, 0 to 999999), region, province, the capital flag (0 or 1), four fields
// not read, the name, eleven age bands (copied as they stand: blank or a population), residents,
// area (km²), longitude and latitude in decimal degrees, each of its quantity. A damaged line is
// left out and counted.
const TableLayout& DemographicBaseLayout();

// What the counts read of one municipality of the demographic base.
struct MunicipalityPoint {
    ArcSecondCoordinate lon = 0;
    ArcSecondCoordinate lat = 0;
    double residents = 0;
    bool capital = false;
};
MunicipalityPoint MunicipalityPointOf(const TableRecord& town);

// The layout of popol.csv (and the copy beside a project) as read back: the header line, then
// lines of the header's 22 fields: IdTown (a whole number below a million), the frequency,
// residents, area, field strength and age bands, each of its quantity, the capital flag 0 or 1,
// the rest texts (the study's column is empty for coverage). A blank line (the one the file ends
// with) is skipped; a damaged line refuses the file, as a total of the lines left would be a wrong
// figure. The program writes the file: one cut before its last line end is refused.
const TableLayout& PopulationTableLayout();

// The "Detailed Demographic Study: n %" text of the count's progress.
std::string PopulationProgressText(double percent);
// The count's progress at 0 %, shown before the geodata are drawn when a "Detailed" count is asked.
void PopulationProgressStart(bool CalcPop, bool detailed, UserInteraction& ui);

// Counts the municipalities of the demographic table's bytes (read from `path`, which the message
// names) that the current study serves.
// `field` computes a "Detailed" level (terrain on, at the municipality's own point); "Draft" reads
// the corner field of the study instead. Progress goes to `ui` every 200 lines while CalcPop is
// set, with a yield to the window system.
PopulationCount CountCoveredPopulation(std::string_view demographicBytes, const PopulationCountInput& in,
                                       PopulationCountFlags flags, const CornerFieldFunction& field,
                                       UserInteraction& ui, const std::string& path = {});
// The same from DbDemographicPath. A path that names no existing file, or a file that cannot be
// read, shows "Unable to find Domographic dBase": total 0, no rows, no file due. The count's
// message is shown once where the count is of use (CalcPop, or multi-project mode).
PopulationCount CountCoveredPopulationOfFile(const std::string& DbDemographicPath, const PopulationCountInput& in,
                                             PopulationCountFlags flags, const CornerFieldFunction& field,
                                             UserInteraction& ui);

enum class PopulationFileOutcome {
    NotDue,   // nothing to write
    Written,
    InUse,    // another program holds popol.csv: the old file stays
    Failed,   // it could not be replaced: the old file stays
};

// Writes the count's popol.csv into the program folder when it is due, replacing the whole file.
// No message in any case. Unless Written (or NotDue), the caller keeps PopStale set so that the
// next counting refresh writes the file.
PopulationFileOutcome WritePopulationFile(const std::string& AppPath, const PopulationCount& count);

}  // namespace nebw
