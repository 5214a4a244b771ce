#pragma once
// The number fields of files a user gives (registers, tender lists, plants and population tables,
// measurement logs, polygon, site and stations files, the converters' inputs). A field the format
// holds as a number that reads as no number (letters, a cut number such as "1e" or "-") damages its
// line: the reader leaves the line out and counts it, or refuses the file where a left-out line
// would change the result. A file with no usable line is refused whole and changes nothing.
// Files the program writes itself keep their lenient LeadingNumber reading.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

inline constexpr const char* kFileNotCorrectMessage = "File not correct...";

// The number a field holds: one whole finite decimal number, blanks (and a stray CR) allowed at
// either end; nullopt for an empty field, letters, a cut number or a number beyond a Double.
std::optional<double> FieldNumber(std::string_view text);
// The same for the fields whose format also takes "," as decimal point.
std::optional<double> FieldNumberDecimalComma(std::string_view text);
// A field the format allows to be blank: blank reads as `blank`; anything else as FieldNumber.
std::optional<double> FieldNumberOr(std::string_view text, double blank);

// A packed coordinate field ([-]DDDMMSS[.fraction], degrees of one to three digits) in seconds of
// arc, as ParsePackedCoord reads it; nullopt for anything else (an empty field, letters, a sign
// that does not lead, fewer than five or more than seven digits before the point).
std::optional<double> PackedCoordField(std::string_view text);

// A CoordinateText field ("N 45°27'34.5''": hemisphere letter, degrees, degree sign, minutes,
// apostrophe, seconds, two apostrophes; blanks allowed around each number) in seconds of arc, as
// ReadCoordinate reads a stored one; nullopt when the letter is not one of the hemisphere's (E/W
// for latitudeFlag 0, N/S otherwise), a part is no number, or the position is off the globe.
std::optional<double> CoordinateField(std::string_view text, int latitudeFlag);

// The lines a reader left out as damaged, by their 1-based line number in the file.
struct DamagedLines {
    int count = 0;
    int first = 0;  // line number of the first damaged line, 0 when none
    void Add(int lineNumber) {
        if (count++ == 0) first = lineNumber;
    }
    bool Any() const { return count > 0; }
};

// The file's name as the messages give it: its last path component.
std::string FileNameOf(const std::string& path);

// Whether the file name of `path` ends in `extension` (".kmz") in any ASCII letter case, after at
// least one character of its own.
bool HasExtension(std::string_view path, std::string_view extension);
// The name a save writes for a name the user chose: as typed when it already ends in `extension`
// in any letter case ("Link.TRT" stays, no second extension, no lower-cased copy), otherwise with
// `extension` appended. Every save that supplies a default extension goes through here.
std::string WithExtension(const std::string& chosen, std::string_view extension);

// "File not correct...\n<name>": the refusal of a file that is not what the command reads.
std::string FileNotCorrectMessage(const std::string& path);

// "<name>: 3 damaged lines left out (the first is line 7)."; empty when none was left out.
std::string DamagedLinesMessage(const std::string& path, const DamagedLines& damaged);

// The lines of a hand-edited table, as the table reader cuts them (TextLinesOf): CRLF, LF or a lone CR. A
// last piece without its line end is a line too; `lastLineUnended`, when given, tells whether there
// is one (the file may have been cut inside it).
std::vector<std::string_view> TableLines(std::string_view text, bool* lastLineUnended = nullptr);

}  // namespace nebw
