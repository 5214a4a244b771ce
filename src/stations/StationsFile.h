#pragma once
// The stations file: one stored station a line, 24 fields separated by ";": the service, the
// station name, the site name, then the rest of the station's record, and the date and time of
// the save. Windows-1252 with CRLF; empty lines carry nothing and are dropped by a rewrite.

#include "stations/StationSlots.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

struct TableLayout;
struct TableRead;

class UserInteraction;

inline constexpr const char* kDefaultStationsFileName = "stations.sta";
inline constexpr std::size_t kStationLineFields = 24;
// The loader reads fields 0 to 21; a shorter line loads nothing.
inline constexpr std::size_t kStationLoadedFields = 22;

// The stations file as the table reader takes it: 24 fields, the last two (the clock) may be
// missing. The service is one of the six; the name is not blank; the place and the frequency are
// numbers inside their quantity (the frequency inside its line's service's band); every other
// number is blank or inside its quantity, the offset class and the polarisation a list index
// 0..2. A damaged line is left out and counted.
TableLayout StationsFileLayout();
// The file read whole; throws FileError naming the path when it cannot be read.
TableRead ReadStationsFile(const std::string& path);

// A station name as the list shows it and as a pick and a save compare it: trimmed of blanks and
// tabs, in upper case.
std::string StationKey(std::string_view name);

// The names the station editor's list "Stations dB" offers for a service, in file order: the
// StationKey of the name of every station whose first field, trimmed, equals `service` exactly
// (letter case counts), each name once, for the first line of the service that holds it. A
// missing file gives no names; a file that exists but cannot be read throws FileError.
// `message`, when given, receives the damaged lines left out and each name held by more than one
// line of the service (naming the file, the name and its lines), or the refusal of a file that
// holds no station; empty when the file was read whole and every name is held once.
std::vector<std::string> StationNamesOfService(const std::string& path, std::string_view service,
                                               std::string* message = nullptr);
// The same names as the list shows them: sorted, letter case ignored.
std::vector<std::string> FillStationList(const std::string& path, std::string_view service,
                                         std::string* message = nullptr);

// The stereo word of field 13 and what reads as stereo ("Vero", "True", "-1", "1").
inline constexpr const char* kStereoWord = "Vero";
inline constexpr const char* kMonoWord = "Falso";
bool ReadsAsStereo(std::string_view field);

// Date and time of a save as fields 22 and 23 write them: "dd/mm/yyyy" and "hh:mm:ss", local time.
std::string StationSaveDate(std::time_t when);
std::string StationSaveTime(std::time_t when);

// Field 13's words and the gain's significant digits of a station line.
struct StationFieldWords {
    const char* stereo;
    const char* mono;
    int gainDigits;
};
// Fields 0..21 of a station line (service to antenna height), ";"-separated: the service, the
// name in upper case, then the slot's fields as StationLineText writes them.
std::string StationFieldsLine(std::string_view service, std::string_view name, const StationRecord& station,
                              const StationFieldWords& words);

// The line of a station (without its line end): fields from the slot except the service, the
// name and the clock. Numbers are plain decimal texts (doubles up to 15 significant digits,
// floats up to 7); a ";" inside a text is written as "," and a line break as a blank, so no
// line gains fields.
std::string StationLineText(std::string_view service, std::string_view name, const StationRecord& station,
                            std::string_view date, std::string_view time);

// Index of the first non-empty line whose field 1 has the StationKey of `name` (any service); -1
// when none does.
long FindStationLine(const std::vector<std::string>& lines, std::string_view name);
// The file's lines as UTF-8, as the table reader cuts them, for a rewrite that keeps every line.
// Throws FileError naming the path.
std::vector<std::string> ReadStationLines(const std::string& path);

// Saves a station line under `name`: a name already in the file (any case, any service) is
// replaced in place after "Station Name already exist in dBase. Overwrite ?" ("Warning") is
// answered Yes, the file then rewritten without its empty lines; a new name is appended (the
// file is created when missing). False when the user answers No: nothing is written.
// Throws FileError naming the path when the file cannot be read or written.
bool SaveStationLine(const std::string& path, std::string_view name, const std::string& line, UserInteraction& ui);

// The station the list entry names: the line the list holds for it (StationNamesOfService: the
// first station of the service whose StationKey equals the entry's), or else the first station
// of that name of another service.
struct StationPick {
    enum Kind { NotFound, OtherService, Found } kind = NotFound;
    int line = 0;                     // the station's line in the file
    // The line's 24 fields ("" for the clock when missing), the service trimmed.
    std::vector<std::string> fields;
    std::vector<double> numbers;      // the number fields' values (blank 0), NaN for texts
};
// A missing file or no such station gives NotFound; a station whose field 0 differs from
// `service` gives OtherService with its fields. Throws FileError naming the path when the file
// exists but cannot be read.
StationPick PickStation(const std::string& path, std::string_view entry, std::string_view service);

}  // namespace nebw
