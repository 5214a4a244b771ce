#pragma once
// The radio link file (.trt): one link's 17 box texts with the date and time of its study.
//
// The program writes only the text version "**b": 20 lines in Windows-1252, each ended by CR LF,
// and one more CR LF. Line order: marker, TX name, TX longitude, TX latitude, frequency, TX power,
// TX gain, TX antenna height, TX loss, RX name, RX longitude, RX latitude, RX gain, RX antenna
// height, RX loss, study date, study time, TX site elevation, RX site elevation, polarisation.
//
// It reads that version and three older ones of fixed 20-byte blank-padded records: "*" (records
// 0 to 15, 320 bytes), "**" (0 to 17) and "**a" (0 to 18). Record k starts at byte 20 k: 0 the
// marker, 1-14 as lines 1-14 above with packed coordinates, 15 the date (characters 1-10) and time
// (11-20), 16 and 17 the site elevations, 18 the polarisation. A record the file does not hold
// reads as empty text.

#include "startup/SettingsFile.h"

#include <optional>
#include <string>
#include <string_view>

namespace nebw {

class UserInteraction;

inline constexpr const char* kLinkFileMarker = "**b";
inline constexpr const char* kLinkFileExtension = ".trt";
inline constexpr const char* kOpenLinkErrorPrefix = "Open RadioLink error... ";
inline constexpr const char* kSaveLinkErrorPrefix = "Save RadioLink error... ";
inline constexpr const char* kLinkOverwriteQuestion = "File already existing. Overwrite?";
inline constexpr const char* kSaveLinkFilterText = "File TRT";   // shown as "File TRT (*.TRT *.trt)"
inline constexpr const char* kOpenLinkFilterText = "File trt";   // shown as "File trt (*.trt *.TRT)"
inline constexpr const char* kSaveLinkDialogTitle = "Save Radio Link";
inline constexpr const char* kOpenLinkDialogTitle = "Open Radio Link";

// What a link file holds: the box texts as the reader formats them, and the study's date and time.
struct LinkFileContents {
    LinkParameters Link;
    std::string StudyDate;
    std::string StudyTime;
};

// The refusal of the first number box (LinkNumberBoxes) that holds no number, naming the box:
// its line would make the file one Open refuses. nullopt when every box holds its number.
std::optional<std::string> LinkFileRefusal(const LinkParameters& link);

// The bytes of a "**b" file: the box texts as they stand, a number box's without the blanks that
// group its thousands ("1 452.960" as "1452.960", the form the number lines are read in); UTF-8 in
// memory, Windows-1252 on disk.
std::string EncodeLinkFile(const LinkParameters& link, const std::string& studyDate, const std::string& studyTime);

// Decodes a whole link file of any version; nullopt when it is not one: an unknown marker, a "**b"
// text of fewer than 20 lines or with a line past them that is not blank, a record file that ends
// inside a record, or a number field or packed coordinate holding letters or a cut number (a blank
// one reads as 0). Nothing is partly decoded. CRLF, LF or CR line ends, a byte-order mark and a
// last line without its line end read alike.
// "**b": every line trimmed; frequency "#0.000", power "#0.00", gains, heights, losses and site
// elevations "#0.0"; coordinates (each one a coordinate box takes, or the file is refused), names,
// date and time as they stand; polarisation by its token
// (V v Vertical / H h Horizontal / D d C c Dual, anything else Vertical).
// Older versions: names trimmed, packed coordinates as CoordinateText, numbers in the plain form
// (NumberText), date and time untrimmed; site elevations "0" and polarisation "Vertical" where the
// version has none; "**a" polarisation tokens V Vertical / H Horizontal / D C Dual.
// `path` names the file to the table reader ("": bytes of no file).
std::optional<LinkFileContents> DecodeLinkFile(std::string_view bytes, const std::string& path = {});

// Writes EncodeLinkFile into path through a complete temporary file renamed into place. Throws
// FileError, or std::invalid_argument with LinkFileRefusal before anything is written; an existing
// file then stays as it was.
void WriteLinkFile(const std::string& path, const LinkParameters& link, const std::string& studyDate,
                   const std::string& studyTime);

// Reads and decodes the file at path. Throws FileError when it cannot be read; nullopt when it is
// not a link file.
std::optional<LinkFileContents> ReadLinkFile(const std::string& path);

// The folder a file dialog of the link file starts in: linkFolder, or the program folder when it
// is empty.
std::string LinkDialogFolder(const std::string& linkFolder, const std::string& appPath);

// The name Save writes: the chosen name as typed when it ends in ".trt" in any letter case, else
// with ".trt" appended.
std::string WithLinkFileExtension(const std::string& chosen);

// The Save command: refuses a coordinate box that holds no coordinate, then (with
// LinkFileRefusal) a number box that holds no number, naming the box, before anything is asked or
// written; asks for a file name in the link folder, asks before overwriting an existing file
// ("File already existing. Overwrite?") and writes the link as "**b", its coordinates as the
// boxes show them normalised. Returns the new
// LinkFolder (the file's folder, no trailing separator); nullopt after Cancel, No, or a write
// error, which is shown as "Save RadioLink error... " and the error text. The caller stores the
// returned folder and calls SaveINI.
std::optional<std::string> SaveRadioLinkFile(const LinkParameters& link, const std::string& studyDate,
                                             const std::string& studyTime, const std::string& linkFolder,
                                             const std::string& appPath, UserInteraction& ui);

// What Open hands its caller to apply: the box texts, the file's date and time and the new
// LinkFolder (the file's folder, no trailing separator). The caller fills the boxes and the site
// lists' edit texts and gives the file's date to the link the file holds.
struct LinkFileOpened {
    LinkParameters Link;
    std::string StudyDate;
    std::string StudyTime;
    std::string LinkFolder;
};

// The Open command: asks for a .trt file (either letter case) in the link folder and decodes it
// whole. nullopt, with nothing to apply, after Cancel, after "File not correct...\n<name>" (not a
// link file, or a damaged one) or after a read error ("Open RadioLink error... " and the error text).
std::optional<LinkFileOpened> OpenRadioLinkFile(const std::string& linkFolder, const std::string& appPath,
                                                UserInteraction& ui);

}  // namespace nebw
