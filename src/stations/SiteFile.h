#pragma once
// The site file (site.sit and the files the user picks instead): one site a line, five fields
// separated by TAB: name, longitude text, latitude text, elevation in m above sea level, marker
// colour. Windows-1252 with CRLF; names are found trimmed and without regard to case, the first
// record of a name wins.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

struct TableLayout;
struct TableRead;

class UserInteraction;

inline constexpr const char* kDefaultSiteFileName = "site.sit";

// One record as the file holds it; fields the line lacks are empty.
struct SiteRecord {
    std::string Name;
    std::string Longitude;  // CoordinateText, read with ParseCoord
    std::string Latitude;
    std::string Elevation;  // "123.0"
    std::string Colour;     // red + 256 green + 65536 blue, as a whole number
};

// Site and station names are compared and listed in capitals: ASCII letters and the other
// letters of Windows-1252 (a-grave to A-grave, y-diaeresis to Y-diaeresis, s-caron to S-caron);
// sharp s and everything else stay as they are. Locale-free, whatever the user's settings.
std::string UpperCaseName(std::string_view name);

// The site file as the table reader takes it: five TAB-separated fields, a name, two coordinate
// texts, an elevation (a ground elevation, or blank) and a colour (a whole RGB number, or blank).
// Other tools make site files too: a last line without its line end is read, and checked as every
// other. A damaged line is left out and counted.
TableLayout SiteFileLayout();
// The file read whole; throws FileError naming the path when it cannot be read.
TableRead ReadSiteFile(const std::string& path);

// The names the site lists of the start-up show, in file order: the first field, trimmed, of
// every site of the file, each name (in capitals) once. Throws FileError when the file cannot be
// read.
std::vector<std::string> ReadStartupSiteNames(const std::string& path);
// The first site whose name, trimmed and in upper case, equals `wanted` trimmed and in upper
// case, its fields as stored; nullopt when none does. Throws FileError when the file cannot be
// read.
std::optional<SiteRecord> FindSite(const std::string& path, std::string_view wanted);

// The order of the program's sorted lists: letters folded to small letters (ASCII and the
// Windows-1252 letters), then code point order, as the sorted combo boxes compare; so a list
// filled in this order and one filled name by name agree.
std::string ListSortKey(std::string_view name);

// The names a list holds, each once, for the first line that holds it; a command that picks by
// the name finds that line. The later lines of a name are told.
class ListedNames {
public:
    // True when `key` (a name as the list shows it) is new: `line` is the one the list holds.
    bool Add(const std::string& key, int line);
    // One line for each name held by more than one line (five at most, then their count):
    // "<file>: the <what> name "X" is on lines 3 and 9<scope>; the list holds line 3."; empty
    // when every name is held once.
    std::string DuplicatesMessage(const std::string& path, std::string_view what, std::string_view scope = {}) const;

private:
    std::vector<std::string> keys_;
    std::vector<std::vector<int>> lines_;
};

// Two messages as one, either of them possibly empty.
std::string JoinedMessages(std::string first, const std::string& second);

// How a site list shows the names of the file's sites. Every rule trims the name of blanks.
enum class SiteListRule {
    Startup,    // the name as stored
    EveryLine,  // after AddSite: in capitals
    TwoFields,  // the database choice and the site manager: in capitals
};

// The names a site list shows, each once (for the first site of the name, the one FindSite
// finds), sorted as the lists sort them (letter case ignored). A missing file gives no names; one
// that cannot be read throws FileError naming the path. `message`, when given, receives the
// damaged lines left out and the names held by more than one line (ListedNames), or the refusal
// of a file that holds no site; empty when the file was read whole and every name is held once.
std::vector<std::string> SiteListNames(const std::string& path, SiteListRule rule, std::string* message = nullptr);

// The file's lines as the table reader cuts them, empty ones included, as UTF-8, for a rewrite
// that keeps every line. Throws FileError naming the path.
std::vector<std::string> ReadSiteFileLines(const std::string& path);
// Index of the first line with at least two fields whose name, trimmed and in capitals, equals
// `wanted` trimmed and in capitals; nullopt when none does.
std::optional<std::size_t> FindSiteLine(const std::vector<std::string>& lines, std::string_view wanted);
// One record line without its line end: each field trimmed, a TAB inside a field written as a
// blank and a line break as a blank, so no record gains fields or lines.
std::string SiteRecordLine(const SiteRecord& record);
// Rewrites the file with every non-empty line in order, each ended by CR LF. Throws FileError.
void WriteSiteFileLines(const std::string& path, const std::vector<std::string>& lines);
// Appends one line (and its CR LF) at the end of the file, creating it when missing; a last line
// that lacks its line end gets it first, so the record stays a line of its own. Throws FileError.
void AppendSiteLine(const std::string& path, const std::string& line);

// The elevation field of a record from an elevation box: its number formatted "#0.0 " ("123.0 "),
// an empty box as 0.0; or, for text that is no number or an elevation outside
// a Quantity::GroundElevation, the refusal naming the box by its caption.
struct SiteElevationField {
    std::string Text;
    std::optional<std::string> Refusal;
};
SiteElevationField SiteElevationFromBox(std::string_view caption, std::string_view box);

// Adds a site record (name, lon, lat, height, colour "0"), or replaces the first record of that
// name after "Site Name already exist in dBase. Overwrite ?" is answered Yes. Names are compared
// trimmed and in capitals like every reader. False when the user answers No: nothing is written.
// The caller refills the site lists (SiteListRule::EveryLine) when it returns true.
// Throws FileError naming the path when the file cannot be read or written.
bool AddSite(const std::string& path, std::string_view name, std::string_view lon, std::string_view lat,
             std::string_view height, UserInteraction& ui);

}  // namespace nebw
