#pragma once
// Project files of the earlier generation and their population files (".NEP"), read into
// summaries: Tabulon's project index and the maintenance tools' "Convert NEP to CSV" read them.
//
// A project file is a run of 20-byte records; characters 1..3 of record 0 may carry a version
// mark that fixes the header size H and the transmitter block size S (OldProjectLayout). Every
// failure is an OldFileError carrying the number and description by which the old tools
// reported it (5, 9, 53, 62, ...).

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nebw {

struct DamagedLines;
struct TableLayout;
struct TableRead;
struct TableRecord;

// Error numbers of the old files' readers and of the index builder.
inline constexpr int kOldErrInvalidArgument = 5;
inline constexpr int kOldErrSubscript = 9;
inline constexpr int kOldErrFileNotFound = 53;
inline constexpr int kOldErrPastEnd = 62;
inline constexpr int kOldErrPathAccess = 75;
inline constexpr int kOldErrCancel = 32755;

class OldFileError : public std::runtime_error {
public:
    OldFileError(int number, const std::string& description) : std::runtime_error(description), number_(number) {}
    int Number() const { return number_; }

private:
    int number_;
};
// The description that goes with one of the numbers above ("Subscript out of range").
std::string OldErrorDescription(int number);

inline constexpr int kOldRecordSize = 20;
inline constexpr int kOldRecords = 221;       // the reader's record table, 0..220
inline constexpr int kOldTransmitters = 11;   // transmitter tables, 0..10

struct OldProjectLayout {
    int generation = 0;
    int lastHeaderRecord = 5;  // H
    int blockSize = 13;        // S
    int lastRecord = 135;      // N = H + 10 S
};
// The layout of the version mark (characters 1..3 of record 0, compared exactly): "** " 1,
// "***" 2, "**n" 3, "**o" 4, "**p" 5, "**q" 6, "**r" 7, "**s" 8, anything else generation 0.
OldProjectLayout OldProjectLayoutOf(std::string_view mark);

struct OldProjectSummary {
    int generation = 0;
    double populationFlag = 0;    // 3: a population file belongs to the project
    double lastTransmitter = 0;   // index of the last transmitter block in use
    std::array<double, kOldTransmitters> frequency{};
    std::array<std::string, kOldTransmitters> broadcaster;  // the record's 20 characters (UTF-8)
    std::array<std::string, kOldTransmitters> site;
};

// A file that is no project: empty, cut inside a record (a size that is no whole number of
// records), shorter than its generation's records (cut at a record boundary), or a number record
// (the population flag, the last transmitter, a frequency) holding letters or a cut number, or a
// frequency other than blank that no station has.
class OldProjectNotCorrect : public std::runtime_error {
public:
    OldProjectNotCorrect() : std::runtime_error("File not correct...") {}
};

// Reads a project file. Records past those of its generation read as blanks. Throws OldFileError:
// 53 when the file is missing, 75 when it cannot be read, 9 when the last transmitter index is
// 11 or more or a block leaves records 0..220; OldProjectNotCorrect for a file that is no project.
OldProjectSummary ReadOldProjectFile(const std::string& path);

// folder + "/" + the file name up to its first ".NEB" (any letter case) + ".NEP"; a name without
// ".NEB" throws OldFileError 5.
std::string PopulationFilePath(const std::string& folder, const std::string& fileName);

// Columns (1-based, as the file holds them) of a population file's municipality line. Numbers
// are printed in print zones: a sign blank, then the digits.
struct NepColumn {
    int first;
    int width;
};
inline constexpr NepColumn kNepFrequency{1, 14};
inline constexpr NepColumn kNepName{15, 28};
inline constexpr NepColumn kNepRegion{43, 14};
inline constexpr NepColumn kNepProvince{57, 14};
inline constexpr NepColumn kNepPopulation{71, 14};
inline constexpr NepColumn kNepArea{85, 14};
inline constexpr NepColumn kNepFieldStrength{99, 14};
inline constexpr NepColumn kNepQuality{113, 15};
// A column of a line; characters past the line's end read empty.
std::string_view NepField(std::string_view line, NepColumn column);

// The population file as every reader takes it: the title line ("Freq." in the frequency
// columns) and blank lines carry no municipality; a municipality line holds a frequency, a name,
// region and province, the residents, the area and the field strength (numbers, blank ones read
// 0), the quality last and maybe missing. Each number holds its quantity: a frequency any service
// has, residents a population, the area (hundredths of km²) an area, a field strength. A line that
// does not fit is left out and counted.
const TableLayout& NepPopulationLayout();
// A population file's bytes read through that layout; refused ("File not correct...", naming
// `path`) when the file holds nothing but blanks or every municipality line is damaged. A file of
// its title alone is read: the population file of a project that serves no one.
TableRead ReadNepPopulationTable(std::string_view bytes, const std::string& path);

struct PopulationSummary {
    double servedPopulation = 0;
    std::string mainMunicipality;  // the first line with the largest population above 0
    // The municipality lines left out, the file and the first of them named; empty when none was.
    std::string damagedMessage;
    // The lines repeating a municipality counted before, the file and the first of them named;
    // empty when none did.
    std::string repeatedMessage;
};

// A municipality's key in a population file: its name, region and province, trimmed. Two lines of
// one name in other provinces are two municipalities.
std::string MunicipalityKey(const TableRecord& municipality);
// "<name>: 2 lines repeat a municipality written before, counted once (the first is line 7).";
// empty when none did.
std::string RepeatedMunicipalitiesMessage(const std::string& path, const DamagedLines& repeated);

// Reads a population file, found under any letter case of its name, through NepPopulationLayout:
// the residents of every municipality line added up, the name of the first line with the largest
// population the main municipality. A damaged line is left out and counted in damagedMessage. A
// municipality is counted once: a later line of the same key is left out of the sum and counted
// in repeatedMessage.
// Throws OldFileError 53 when the file is missing, 75 when it cannot be read (a folder of its
// name), 62 when it is refused (no item, or no usable line); the descriptions of 75 and 62 name the
// file on a line of their own.
PopulationSummary ReadOldPopulationFile(const std::string& path);

// The file of `path`'s folder whose name equals its last component up to ASCII letter case (the
// path itself when it exists; the first by name when several match); empty when there is none.
std::string FindFileAnyCase(const std::string& path);

}  // namespace nebw
