#pragma once
// The choice of the database files (the "dBase Selection" window and the settings file's database
// line): which site file, stations file and demographic file the program works with, and the
// country and town file of the town overlay that follow from the demographic file.

#include "startup/TownBase.h"  // TownBaseOf

#include <optional>
#include <string>
#include <vector>

namespace nebw {

struct Settings;

// The three choices, applied to the settings once the file dialog returned a path and the chosen
// site or stations file was read whole and found good (SiteFileRefusal, StationsFileRefusal); a
// refused file leaves the previous choice. The caller then saves the settings file (SaveINI).
// Site file: DbSiteSetting and DbSitePath.
void Image1_Choice(Settings& settings, const std::string& chosen);
// Stations file: DbStationPath.
void Image2_Choice(Settings& settings, const std::string& chosen);
// Demographic file: DbDemographicPath, then DbTownCountry and DbTownPath by TownBaseOf. The count
// shown stands for the old table's key, so the next counting refresh counts again.
void Image4_Choice(Settings& settings, const std::string& chosen, const std::string& appPath);

// Why a chosen file cannot be the database, naming it, or nullopt when it can. The whole file is
// read first by the table reader and refused ("File not correct...\n<name>", "Line n is
// damaged." added for the first damaged line) when it cannot be read, holds no record, or has a
// line its layout refuses (a field missing or in excess, a number or position that reads as
// none, a line cut short). Empty lines carry nothing.
// Site file: SiteFileLayout (stations/SiteFile.h).
std::optional<std::string> SiteFileRefusal(const std::string& sitePath);
// Stations file: StationsFileLayout (stations/StationsFile.h).
std::optional<std::string> StationsFileRefusal(const std::string& stationsPath);

// What the lists show after a choice: the site lists take SiteListNames(path,
// SiteListRule::TwoFields) (stations/SiteFile.h), the station list FillStationList
// (stations/StationsFile.h). Both throw FileError naming the path when the file cannot be read.
// `message`, when given, receives the names the file holds on more than one line (ListedNames).
std::vector<std::string> ChosenSiteNames(const std::string& sitePath, std::string* message = nullptr);

}  // namespace nebw
