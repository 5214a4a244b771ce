#pragma once
// Antenna pattern files (".pat") and the loading of a slot's pattern into its tables.
//
// A pattern text has CR LF lines of ","-separated fields, "." as decimal point:
//   line 1        name (not read), gain in dB, type (1: a vertical table follows, gain in dBi;
//                 anything else: horizontal pattern only, gain in dBd);
//   lines 2..73   the azimuth 0, 5, ..., 355 of the line's place and the relative field in that
//                 direction;
//   type 1 only   line 74 not read; line 75 the number of azimuth blocks R (1 to 36) and of
//                 samples per block C (1 to 51); then per block a line naming its azimuth
//                 ("AZ,10": 10 x block) and C lines, each the angle below the horizontal of its
//                 row 0..C-1 (see VerticalRowDepression) and the relative field there.
// A line naming an azimuth or angle other than its place's is damage, so is a relative field
// outside 0..1, a gain outside the antenna gain's range and a last line without its line end (a
// file cut inside it): any damage refuses the whole text. Only empty lines may follow the last
// line needed; fields after the header's third are ignored.

#include "core/FileStamp.h"
#include "stations/StationSlots.h"

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

class UserInteraction;

inline constexpr int kPatternSamples = 72;  // one relative field every 5 degrees

// What a pattern text holds, checked: the gain within the antenna gain's range, every relative
// field within 0..1, R and C whole numbers within the tables.
struct AntennaPatternData {
    double gain = 0;                // dB; dBi when hasVerticalTable
    bool hasVerticalTable = false;  // pattern type 1
    std::array<double, kPatternSamples> horizontalField{};  // at 0, 5, ..., 355 degrees
    int azimuthBlocks = 0;          // R, 1..36 (0 without a vertical table)
    int rowSamples = 0;             // C, 1..51 (0 without a vertical table)
    std::vector<double> verticalField;  // R x C relative fields, block by block
};

// A pattern text that cannot be used; what() says why (not a message for the user).
class AntennaPatternError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a pattern text; throws AntennaPatternError, naming the first line at fault and what
// belongs there, when lines or fields are missing or too many, a number field is not a number
// or outside its range, a line names another place than its own, R or C is outside the tables,
// or the last line has no line end.
AntennaPatternData ParseAntennaPattern(std::string_view text);

// The pattern given to a station whose file is missing: gain 0, no vertical table, relative
// field 1 in every direction.
std::string IsotropicPatternText();

// The 72 fields expanded to relative power per whole degree: linear in the field between the
// 5-degree samples (355..359 run towards the 0-degree sample), then squared; a field of exactly 0
// becomes 1E-8 so that no direction is without power.
void ExpandHorizontalPattern(const std::array<double, kPatternSamples>& field, HorizontalPowerTable& table);

// The relative field of a vertical table's cell the pattern does not give: that of a pattern
// without a vertical table, no discrimination. A cell never keeps an earlier pattern's value, and
// a missing cell never takes a null that would hide a station's interference.
inline constexpr double kVerticalFieldNotGiven = 1.0;

// Puts a checked pattern into a slot: gain, unit flag, vertical table and horizontal table. The
// whole vertical table is written: its R x C cells from the pattern, every other cell (all of
// them without a vertical table) kVerticalFieldNotGiven.
void ApplyAntennaPattern(const AntennaPatternData& data, StationRecord& station, AntennaPattern& tables);

// Path of a station's pattern file: folder + "/" + name + ".pat".
std::string AntennaPatternPath(const std::string& folder, const std::string& name);

// Pattern files read and checked, each kept with the stamp of the file it was read from, so that a
// run loading the same files again (a plants table is loaded before its stations are studied, and
// many stations share a pattern) neither reads nor parses a file that has not changed since. A
// kept pattern is handed out only while its file's stamp is the one it was read with; at most
// kKept files are kept, the oldest dropped first. Not thread-safe: one per run.
class AntennaPatternCache {
public:
    static constexpr std::size_t kKept = 256;
    struct Pattern {
        std::string file;  // the file as found (letter case resolved)
        FileStamp stamp;
        std::string text;  // as LoadAntenna reads it from the file
        AntennaPatternData data;
    };
    // The pattern of `file` while its stamp is the one it was read with; null otherwise.
    std::shared_ptr<const Pattern> Find(const std::string& file) const;
    // Keeps what was read from `file` while the file still has the stamp taken before reading.
    void Keep(const std::string& file, const FileStamp& before, std::string text, const AntennaPatternData& data);
    std::size_t Size() const { return kept_.size(); }

private:
    std::deque<std::shared_ptr<const Pattern>> kept_;  // oldest first
};

enum class AntennaLoadResult {
    Loaded,             // the slot's text (kept or read from its file) is in the tables
    IsotropicFallback,  // the file was missing: the slot now has the isotropic pattern
    Failed,             // the file or text could not be used; nothing of the slot changed
};

// Fills slot pl's tables, TxGain and TxGainIsDbi from its pattern text. A text of "NOPATLOAD" or
// empty makes it read the file AntennaPatternPath(TxAntennaDir, TxAntennaName) (Windows-1252,
// last component found under any letter case) into TxPatternText; any other text is parsed as
// it stands, so a project's kept pattern wins over a changed file.
// A missing file sets stations.AntLoadError to its path, says so through ui (except for a name
// containing "ISOTROPIC" and in multi-project mode, mpActive) and gives the slot the isotropic
// pattern, the name "ISOTROPIC" and the program folder's antenna folder.
// The text is read and checked whole before anything of the slot changes: a file that cannot be
// read or a text that cannot be used is reported through ui, naming the file, as one message (also
// in multi-project mode; a text that is no pattern with the parser's reason), and the slot keeps
// all it had: text, name, folder, tables, gain and flag.
// pl outside 0..20 throws std::out_of_range before anything changes.
// With a cache, a file whose pattern it keeps is neither read nor parsed again, and a file read
// and parsed is kept there; the slot ends exactly as without one.
AntennaLoadResult LoadAntenna(StationSlots& stations, int pl, const std::string& appPath, bool mpActive,
                              UserInteraction& ui, AntennaPatternCache* cache = nullptr);

// Renames the pattern files of a folder that carry blanks before their extension ("ANT1 .PAT",
// "B  .pat") to the name without those blanks and with ".pat", so that the loader finds them;
// a file is left alone when its target name exists under any letter case. A folder that does not
// exist is no error. Yields through ui once per folder entry. A failed rename throws FileError.
void FixAntennaFileNames(const std::string& folder, UserInteraction& ui);
// FixAntennaFileNames for the program's start, which goes on whatever happens to the names: a
// failed rename is shown as one message, "Antenna file names... " and the error's text, and the
// files after it are left as they are. False when a rename failed.
bool FixAntennaFileNamesAtStart(const std::string& folder, UserInteraction& ui);

}  // namespace nebw
