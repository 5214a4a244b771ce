#pragma once
// "Import TD": the regulator's fixed-column FM register turned into a plants table
// (AgcomImported.csv) and one antenna pattern file per station. Everything is formed from the
// register text before anything is written; then the files are written together.
//
// Register columns (1-based): 1-2 "FM", 20-28 station code (beginning "CNF"), 29-48 name, 83-102
// site, 235-240 longitude and 241-246 latitude (packed DDMMSS, degrees in 235-236), 254-260
// frequency MHz, 261-270 power kW, 417-420 antenna height m, 460 "D" for a directional antenna,
// 461-463 gain factor of a non-directional one, 464 polarisation "V"/"H", 478-513 twelve 3-column
// sector ERPs (dB relative to 1 kW, 30-degree sectors from north clockwise), 598 "1" for mono.
// Numbers may use "," as decimal point. A number column holding letters or a cut number damages
// its line (blank gain factor and sector columns read as the format says: 1 and 0 dB), and so does
// a value outside its quantity: a position off the globe or with minutes or seconds above 59, a
// frequency outside the FM band, a power outside a transmitter's (0 kW among them), a height, or
// an antenna gain the factor or the sectors give. A directional line must hold every sector
// column: one cut inside them is damaged.
//
// Each station of the table is numbered by its place among the register's station lines (field
// 0): blank lines count for nothing, a damaged line left out keeps its number.

#include "core/FileFields.h"
#include "core/TextTable.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

inline constexpr const char* kRegisterNotValidMessage = "Selected file is not valid";
inline constexpr const char* kAgcomTableName = "AgcomImported.csv";

// A register that cannot be imported; what() is the message the user sees, naming the register
// where its path is known.
class RegisterNotValid : public std::runtime_error {
public:
    RegisterNotValid() : std::runtime_error(kRegisterNotValidMessage) {}
    explicit RegisterNotValid(const std::string& path)
        : std::runtime_error(path.empty() ? std::string(kRegisterNotValidMessage)
                                          : std::string(kRegisterNotValidMessage) + "\n" + FileNameOf(path)) {}
};

// A pattern file to write: its name without ".pat" and its text.
struct ImportedPattern {
    std::string name;
    std::string text;
};

// One register line, formed.
struct ImportedStation {
    std::string record;       // the table line: 22 fields each followed by ";", no line end
    ImportedPattern pattern;
};

// The gain G in dB and the 72 relative fields of a line (azimuths 0, 5, ..., 355).
struct RegisterAntenna {
    bool directional = false;
    double gain = 0;
    std::vector<double> field;  // 72 values, largest 1
};

// The pattern name of a code: "AGCOM_SR-" and the code, every character other than a letter, a
// digit, "-" or "_" becoming "_".
std::string RegisterPatternName(std::string_view code);

// True when the line can be imported: "FM" in columns 1-2 and "CNF" in 20-22 (any letter case),
// longitude degrees 6 to 19 in 235-236.
bool RegisterLineValid(std::string_view line);

// The register's layout: lines of fixed columns (kind 0) through column 464 at least, the
// sector and mono columns after it optional; a whole line that fails RegisterLineValid is of kind
// 1 (it refuses the file); a line that ends before its validity columns is damaged (cut short).
// The columns are counted in the file's own 8-bit bytes, so the text is not recoded.
const TableLayout& RegisterLayout();

// The antenna of a register record with its power in W. Throws RegisterNotValid for a directional
// antenna of power 0, and for a gain outside an antenna's.
RegisterAntenna RegisterLineAntenna(const TableRecord& record, double powerW);

// The table record and pattern file of a valid line numbered `number` (from 1); patterns go to
// `antennaFolder`, written as field 15. Throws RegisterNotValid when the line is damaged: the power
// or the frequency is no number or outside its quantity, another number column holds letters or a
// cut number, the position columns hold no packed coordinate on the globe, or a directional
// line's sector columns are cut.
ImportedStation ImportRegisterLine(const TableRecord& record, int number, const std::string& antennaFolder);
// The same of one register line read through the layout; a damaged line throws RegisterNotValid.
ImportedStation ImportRegisterLine(std::string_view line, int number, const std::string& antennaFolder);

// The whole register, read through its layout: every line checked first, then formed. Throws
// RegisterNotValid (naming `path`) when a line is not valid, and when no line could be formed. A
// damaged line (a number column of letters, a line cut short) is left out and counted.
struct ImportedRegister {
    std::string table;  // AgcomImported.csv: one record per line, each ended by CRLF
    std::vector<ImportedPattern> patterns;  // one per name, the last line's text for a repeated code
    int written = 0;        // records in the table
    DamagedLines damaged;   // register lines left out
};
ImportedRegister ImportRegister(std::string_view bytes, const std::string& antennaFolder,
                                const std::string& path = "");
// The register file at `path`; a missing, unreadable or empty file throws RegisterNotValid naming it.
ImportedRegister ImportRegisterFile(const std::string& path, const std::string& antennaFolder);

// The message after the files are written: "Completed!!.", the table's place, the records
// written and the damaged lines of `registerPath` left out.
std::string ImportedRegisterMessage(const ImportedRegister& imported, const std::string& registerPath,
                                    const std::string& appPath);

// Writes an imported register: each pattern as "<name>.pat" in antennaFolder (created when
// missing) and the table as tablePath. Every file is written whole beside its place first, then
// all are put in place together: when any cannot be written, no file is changed and FileError is
// thrown.
void WriteImportedRegister(const ImportedRegister& imported, const std::string& antennaFolder,
                           const std::string& tablePath);
// Finishes or undoes an import into the program folder (patterns in AntennaFolder, the table
// kAgcomTableName) that was cut short, before anything reads its files; a journal naming other
// files than an import writes touches nothing. The text of the failure, empty when there was none.
std::string FinishInterruptedRegisterImport(const std::string& appPath) noexcept;

}  // namespace nebw
