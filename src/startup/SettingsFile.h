#pragma once
// The settings file neb.ini of the program folder: what the user last chose outside a project (the
// new-project dialog's fields, the working folders, the database files, the map layer switches,
// the last radio link and the four recent projects), one value a line, 45 lines, Windows-1252 with
// CRLF. It is rewritten whole by every command that changes one of its values, and restored from
// its base copy neb_base.ini when it is missing or empty.
//
// Older files are read too: 41 lines (no recent projects) and 27 lines (no radio-link block, the
// recent projects in lines 24 to 27). A file of any other line count, or with a line that does not
// hold its value, is refused whole: read one line off, every value would go into another box.
//
// Each line is read for what it is, and SaveINI writes each value so that it reads back the same:
// a coordinate as its box takes it, the map centre as a CoordinateText, the zoom and the radio
// link's numbers as plain numbers of their quantity, the service and the polarisation as one of
// their words. A box that holds no value of its line is written blank and comes back empty.
//
// Paths: a relative folder or database path in the file (as the base copy ships them) is taken
// under the program folder; the program itself always writes full paths.

#include "core/LayerSwitches.h"

#include <array>
#include <functional>
#include <string>

namespace nebw {

class UserInteraction;
struct TableLayout;
struct TableRead;

inline constexpr const char* kSettingsFileName = "neb.ini";
inline constexpr const char* kSettingsBaseFileName = "neb_base.ini";
inline constexpr int kSettingsLineCount = 45;
inline constexpr int kRecentProjectCount = 4;

inline constexpr const char* kRestoreFailedMessage =
    "There was an error restoring default .INI file. NEBW will be closed";

// The radio-link window's values as the texts of its boxes; every consumer converts the text it
// reads itself. The start values are the link shown before any settings file was read.
struct LinkParameters {
    std::string TxSiteName = "ZUREVADI";
    std::string TxLongitude = "E 009\xC2\xB0" "23'45.3''";  // any form NormaliseCoordText reads
    std::string TxLatitude = "455736";
    std::string TxSiteElevation = "0";  // m asl
    std::string FrequencyMHz = "10370.000";
    std::string TxPowerW = "1.00";
    std::string TxMiscLoss = "1.5";        // dB
    std::string TxAntennaGain = "41";      // dBi
    std::string TxAntennaHeight = "25";    // m above ground
    std::string Polarisation = "Vertical";  // "Vertical", "Horizontal", "Dual" (or "V", "H")
    std::string RxSiteName = "M.SOMMAFIUME";
    std::string RxLongitude = "092022";
    std::string RxLatitude = "460558";
    std::string RxSiteElevation = "0";
    std::string RxMiscLoss = "1.5";
    std::string RxAntennaGain = "41";
    std::string RxAntennaHeight = "25";
};

// Everything the settings file holds except slot 0's broadcaster and antenna, which live in the
// station slots; the map layer switches are its LayerSwitches. The new-project dialog and the radio-link window show and edit these values.
struct Settings : LayerSwitches {
    // New-project dialog. Start values: the dialog as it looks before any settings were read.
    std::string SiteName = "ROMA M.MARIO";
    std::string SiteLongitude = "E 12\xC2\xB0" "26'44.0''";  // CoordinateText
    std::string SiteLatitude = "N 41\xC2\xB0" "55'06.0''";
    // Centre of the next new project's map, as CoordinateText: normally a copy of the site's
    // position, moved by the map commands.
    std::string CentreLongitude = "E 12\xC2\xB0" "28'54.0''";
    std::string CentreLatitude = "N 41\xC2\xB0" "54'39.0''";
    std::string ZoomLevelKm = "5000";        // map width in km, as text
    std::string SiteSearch = "ROMA M.MARIO";  // text of the site search box
    std::string Municipality = "ROMA";
    std::string Service = "RADIO";  // ServiceKind text; becomes PrjService at load

    std::string PrjFolder;
    std::string MeasFolder;
    std::string PolygonFolder;
    std::string LinkFolder;

    // Database files as chosen, and what the program derives from them at load.
    std::string DbSiteSetting;
    std::string DbStationPath;
    std::string DbDemographicPath;
    std::string DbSitePath;
    std::string DbTownCountry = "IT";  // country code of the town overlay's demographic base
    std::string DbTownPath;            // demographic base of the town overlay

    bool MapDtmAuto = false;  // automatic elevation colours

    LinkParameters Link;

    // Entries 1..4, most recent first; entry 0 is not used. An empty entry is stored as the
    // number of its place and reads back as that number ("1".."4").
    std::array<std::string, kRecentProjectCount + 1> PrjRecentFiles;
};

enum class SettingsLoadStatus {
    Loaded,
    EndProgram,  // the file could not be restored; the message was shown, the program must end
};

struct SettingsLoadResult {
    SettingsLoadStatus Status = SettingsLoadStatus::Loaded;
    bool Restored = false;     // neb.ini was copied from neb_base.ini first
    bool LinkBlockRead = false;  // the file had the radio-link lines; otherwise Link and LinkFolder
                                 // kept their values
    // Recent-project menu entries 1..4 to show, with PrjRecentFiles(i) as caption: the entries read
    // whose file exists. Entries not shown keep their menu entry as it was. Element 0 is unused.
    std::array<bool, kRecentProjectCount + 1> RecentMenuShown{};
};

std::string SettingsFilePath(const std::string& appPath);
std::string SettingsBaseFilePath(const std::string& appPath);

// What the settings file keeps of transmitter slot 0. The caller copies it from the slot before a
// save and into the slot after a load (stations/StationSettings.h does both).
struct SettingsSlot0 {
    std::string TxBroadcaster;
    std::string TxAntennaDir;   // folder of the pattern file, no trailing "/"
    std::string TxAntennaName;  // written, never read back
};

// Writes the whole settings file from settings and slot 0 (broadcaster, antenna folder and name),
// through a temporary file renamed into place. Throws FileError; the old file then stays whole.
void SaveINI(const Settings& settings, const SettingsSlot0& slot0, const std::string& appPath);

// Reads the settings file into settings and slot 0. A missing or empty neb.ini is first restored
// from neb_base.ini without a message; when that fails the restore message is shown through ui
// and the result says EndProgram, with nothing changed.
// Then: values are trimmed of blanks; the zoom line is taken in metres above 5000; the centre
// lines are read in CoordinateText or packed form; slot 0 gets the broadcaster and the antenna
// folder, and tidyAntennaFolder runs on that folder (the stored antenna name is never used); a
// missing projects folder becomes <appPath>/projects; the database line gives the derived paths
// and the country of the demographic base; recent projects whose file exists are marked for the
// menu. Lines the older layouts do not have leave their values as they are. The file is read
// through ReadSettingsFile, whatever its line ends; a file it refuses (a line count that is no
// layout, a damaged line, a last line cut) is not read at all: one message says why, naming the
// file, and the base copy's settings are loaded in its place as the defaults (when the base copy
// is refused too, nothing changes and the message says so).
// An unreadable file, or a tidyAntennaFolder that throws, throws before anything changes.
[[nodiscard]] SettingsLoadResult LoadINI(Settings& settings, SettingsSlot0& slot0, const std::string& appPath,
                                         UserInteraction& ui,
                                         const std::function<void(const std::string& folder)>& tidyAntennaFolder);

// The layout of a settings file of `lineCount` lines (45, 41, or the older 27): a value a line,
// in the order SaveINI writes them, each line read for what it holds: texts (names, folders,
// files; blank ones included), coordinates as their boxes take them, the centre lines as
// CoordinateTexts or packed, the zoom as a map width (km, or metres above 5000), the layer flags
// as numbers, the radio link's numbers inside their quantities (its frequency and power also 0),
// the service and the polarisation as one of their words. Blank where a box may be empty. A
// damaged line refuses the file, and so does a last line without its line end (SaveINI ends
// every line).
TableLayout SettingsFileLayout(int lineCount = kSettingsLineCount);
// The settings file read through its layout; refused, naming the file and what is wrong, when its
// line count is none of the layouts' or a line is damaged. Throws FileError when it cannot be read.
TableRead ReadSettingsFile(const std::string& path);

// The service LoadINI takes, trimmed: line 9 of the file, or of the base copy when the file is
// refused; empty when the file is missing or neither reads. Throws FileError when the file is
// there but cannot be read.
std::string ReadIniLine9(const std::string& appPath);

}  // namespace nebw
