#pragma once
// Plants tables: text files without header, one station per line of 22 ";"-separated fields in the field
// order of a stations-file line (service, name, site, longitude and latitude as packed DDDMMSS
// texts, elevation, radius, broadcaster, frequency, channel, offset class, power W, extra loss,
// stereo, delay, antenna folder and name, gain, polarisation, rotation, tilt, height above
// ground). The multi-project window lists them, and its station-table run turns each checked line
// into a one-station project.
//
// Row i of the listing belongs to line i; a line that is not listed has no row. Every line is
// read through the table reader: a line of other than 22 fields, or a number field holding no
// number, is damaged and left out, never padded with defaults.

#include "core/FileFields.h"
#include "core/TextTable.h"
#include "stations/StationSlots.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// The layout of a plants table: 22 fields, the texts and numbers of a station line. An empty
// field 1, 3, 4, 7 or 8 leaves the line unlisted; a blank elevation, radius, stereo or
// polarisation reads as its default; the other numbers must stand. A line of empty fields only is
// no station.
//
// Every number holds its quantity: positions on the globe with minutes and seconds below 60,
// elevation, radius, frequency by the line's service (field 0), power, loss, delay, gain,
// rotation, tilt and height in their ranges; offset class 0..2, stereo 0, 1 or -1, polarisation
// 0..2. Field 0 is a service ("RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"), the sequence
// number the imports write there (a whole number) or blank; a line that names no service has its
// frequency held to every service's band.
// A listed line must also hold a station a project file can keep, since the station-table run
// saves each one as a project. Anything else damages the line: it is left out and counted.
const TableLayout& PlantsTableLayout();

// What damages a record that its fields passed: "" when nothing does, else the field at fault.
std::string PlantRecordFault(const TableRecord& record);
// The service a plants-table line's field 0 names: the service, "" for a sequence number or a
// blank, nullopt for anything else (a quoted "RADIO" among them: the table has no quoting).
std::optional<std::string_view> PlantService(std::string_view field);
// Whether a packed [-]DDDMMSS[.f] text holds minutes and seconds below 60.
bool PackedMinutesAndSecondsHold(std::string_view packed);

// One listed line.
struct ListedPlant {
    int line = 0;        // the line's index (from 0), which is also its row
    std::string entry;   // field 0 trimmed (MpProjectList)
    std::string site;    // field 2 trimmed, the row's name
    std::string detail;  // the frequency (field 8) with three decimals: "98.500"
};

// A record is listed when none of fields 1, 3, 4, 7 and 8 is empty (as they stand, blanks count as
// text).
bool PlantRecordListed(const TableRecord& record);

// The listed lines of a table in line order, every record read (for the station-table run), the
// damaged lines left out, and the refusal of a file with no station line.
struct PlantsTableListing {
    std::vector<ListedPlant> rows;
    std::vector<TableRecord> records;
    DamagedLines damaged;
    std::string refusal;
};
PlantsTableListing ReadPlantsTable(std::string_view bytes, const std::string& path = "plants.csv");
PlantsTableListing ReadPlantsTableFile(const std::string& path);
std::vector<ListedPlant> ListPlantsTable(std::string_view bytes);

// The program folder that "c:\nebw" names in the tables and the register: a folder whose text
// starts with it (any letter case) is read as the same folder under appPath, "\" becoming "/".
// Other texts are returned trimmed.
std::string ProgramFolderPath(std::string_view folder, const std::string& appPath);

// The station of a line, over `slot`: the fields the station-table run reads (fields 1 to 21;
// empty elevation 0, empty radius 200, empty stereo stereo, empty polarisation horizontal; whole
// numbers rounded half to even), the pattern text "NOPATLOAD" so that the pattern file is read,
// colour 0. The antenna folder goes through ProgramFolderPath. Throws std::invalid_argument naming
// the field when a number does not fit its station field (a radius beyond 32 bits, a rotation
// beyond 16 bits); the layout has checked the rest.
StationRecord PlantStation(const TableRecord& record, const std::string& appPath, StationRecord slot);
// The station of one table line read through the layout; throws std::invalid_argument when the
// line is damaged.
StationRecord PlantStation(std::string_view line, const std::string& appPath, StationRecord slot);

}  // namespace nebw
