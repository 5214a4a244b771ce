#pragma once
// The maker-side data converters of the maintenance window: each works on fixed files of the
// program folder, shows its progress in the window's three text boxes through `progress` (box
// 1..3 and its text), yields through the seam once per line or file and says through the seam
// what went wrong, naming the file. Inputs are found under any letter case; outputs are written
// through complete temporary files.

#include "core/FileFields.h"
#include "core/Interaction.h"
#include "core/TextTable.h"

#include <functional>
#include <string>
#include <vector>

namespace nebw {

using AdminProgress = std::function<void(int box, const std::string& text)>;

// "Istat per ETA'": istat16.idd with the residents (field 20) of ISTAT20221231.txt (name in field 0,
// residents in field 3, the last matching line wins) written as istat22.idd, every field followed
// by TAB. Lines under four fields are copied unchanged; lines under 21 fields never take residents.
// Box 1 the line index, box 2 the unmatched count (empty while 0). False when a file failed.
bool ConvertIstatResidents(const std::string& appPath, const AdminProgress& progress, UserInteraction& ui);

// "Nuovo Limiti Comunali": istat99.txt and geo/gr-TOT.sin into geo/itctybound.ctb; a run of point
// records ends before "END" or at the end of the point file; a run starting with "END" writes no
// line. A list line whose reference point holds no numbers, and a municipality whose run holds a
// point of no numbers, is left out; "Finito" at the end, followed by the lines written and those
// left out when any was. A refused list writes nothing. Box 1 "Polyg of n point", box 2
// "Comune n. i".
bool ConvertMunicipalBoundaries(const std::string& appPath, const AdminProgress& progress, UserInteraction& ui);

// The coverage table of one population file's bytes (title line, lines, one empty line). A line
// whose frequency is no number, whose residents, area or field strength hold letters or a cut
// number, or that ends before its field strength, is left out and counted; an empty or blank file,
// or one whose every line is damaged, is refused. Any line ends read alike; the text is the
// population file's 8-bit text.
struct CoverageTable {
    std::string text;
    int lines = 0;  // municipality lines written
    DamagedLines damaged;
    bool refused = false;
};
CoverageTable ReadCoverageTable(const std::string& nepBytes);
std::string CoverageTableText(const std::string& nepBytes);
// The table's name beside a population file: its last three characters replaced by "csv".
std::string CoverageTableName(const std::string& nepName);
// "Convert NEP to CSV": every *.nep of the chosen file's folder; box 1 the file; "Finish", followed
// by the files refused (no table written) and the damaged lines left out, naming each file.
// Ends silently at the first error or a cancelled dialog.
bool ConvertNepFolder(const std::string& projectsFolder, const AdminProgress& progress, UserInteraction& ui);

// "DeOverLapping RUZAZARA": istat15.txt against the ro*.csv tables of projects/<customer>/ into
// projects/totaleostrana_OTV.csv; strengths ranked as numbers, ties keep the earlier table. A
// customer that is not a folder name inside projects/ is refused. Every input is read whole before
// anything is written: a refused one ("File not correct...") writes nothing; a damaged list or
// table line is left out, and then the lines written and those left out are said. A table is the
// program's own file: its first line must be the title, every line must end (an unended last line
// is a cut), its numbers hold their quantities (frequency, residents, area, field strength), and a
// table with lines of which none reads is refused rather than taken as reaching no municipality.
// Box 3 the table, box 2 the last town matched by no municipality.
bool DeOverlapCoverage(const std::string& appPath, const std::string& customer, const AdminProgress& progress,
                       UserInteraction& ui);

// The customer's station list (velmora/velmora.txt): a title line, then ";" lines of at least 12
// fields; the coordinates whole seconds of arc on the globe, the frequency in the FM band, the
// power (kW) one a transmitter has once written in whole watts, polarisation 0, 1 or 2, a whole
// rotation, tilt and height in their ranges. Anything else damages the line.
const TableLayout& CustomerStationLayout();
// The power of a station of that list in whole watts, as the table gets it.
double CustomerStationWatts(const TableRecord& station);
// One plants-table line of a station of that list, numbered `place` (field 0); without one, by its
// line after the title.
std::string VelmoraPlantLine(const TableRecord& station, const std::string& antennaFolder, int place = 0);
// "IMPORTA VELMORA": velmora/velmora.txt into velmora/velmora.csv (velmora.sta removed); a damaged
// station line is left out, counted and named after "FINITO...!!" and the count of lines written.
// A refused list ("File not correct...") removes and writes nothing. Each station is numbered by
// its place among the list's station lines: the title and blank lines count for nothing, a damaged
// line left out keeps its number.
bool ImportVelmora(const std::string& appPath, const AdminProgress& progress, UserInteraction& ui);

// "KML Limiti Comunali": swiss/francelimcom.csv into .ad4 tiles of swiss/; box 1 the boundary lines
// still to do; "FINITO". A file that gives no boundary line is refused ("File not correct...").
bool ConvertKmlBoundaryFile(const std::string& appPath, const AdminProgress& progress, UserInteraction& ui);

}  // namespace nebw
