#pragma once
// Plants tables: text files without header (CRLF lines, LF or CR taken too, as editors write them), one station per line, ";"-separated in the field
// order of a stations-file line (service, name, site, longitude and latitude as packed DDDMMSS
// texts, elevation, radius, broadcaster, frequency, channel, offset class, power W, extra loss,
// stereo, delay, antenna folder and name, gain, polarisation, rotation, tilt, height above
// ground). The multi-project window lists them, and its station-table run turns each checked line
// into a one-station project.
//
// Row i of the listing belongs to line i; a line that is not listed has no row, and the text
// after the last line end is never a line (a file cut inside its last line).

#include "core/FileFields.h"
#include "stations/StationSlots.h"

#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// The lines of a table: the pieces before the last line end (CRLF, LF or CR).
std::vector<std::string_view> PlantsTableLines(std::string_view text);

// One listed line.
struct ListedPlant {
    int line = 0;        // the line's index, which is also its row
    std::string entry;   // field 0 trimmed (MpProjectList)
    std::string site;    // field 2 trimmed, the row's name
    std::string detail;  // the frequency (field 8) with three decimals: "98.500"
};

// A line is listed when it has at least nine fields and none of fields 1, 3, 4, 7 and 8 is empty
// (as they stand, blanks count as text).
bool PlantLineListed(std::string_view line);
// A damaged line: not blank (nor of empty fields only), and either of fewer than nine fields, or listed with a number field
// that holds letters or a cut number (or a number its station field cannot hold), so that
// PlantStation refuses it. A line the listing passes over for an empty field is not damaged.
bool PlantLineDamaged(std::string_view line);

// The listed lines of a table in line order, and the damaged lines left out (text after the last
// line end counts as one).
struct PlantsTableListing {
    std::vector<ListedPlant> rows;
    DamagedLines damaged;
};
PlantsTableListing ReadPlantsTable(std::string_view text);
std::vector<ListedPlant> ListPlantsTable(std::string_view text);

// The program folder that "c:\nebw" names in the tables and the register: a folder whose text
// starts with it (any letter case) is read as the same folder under appPath, "\" becoming "/".
// Other texts are returned trimmed.
std::string ProgramFolderPath(std::string_view folder, const std::string& appPath);

// The station of a line, over `slot`: the fields the station-table run reads (fields 1 to 21;
// empty elevation 0, empty radius 200, empty stereo stereo, empty polarisation horizontal; whole
// numbers rounded half to even), the pattern text "NOPATLOAD" so that the pattern file is read,
// colour 0. The antenna folder goes through ProgramFolderPath. A line of fewer than 22 fields
// reads its missing fields as empty. Throws std::invalid_argument naming the field when a number
// field holds letters or a cut number, a position no packed coordinate, or a number does not fit
// its station field (a radius beyond 32 bits, a rotation beyond 16 bits).
StationRecord PlantStation(std::string_view line, const std::string& appPath, StationRecord slot);

}  // namespace nebw
