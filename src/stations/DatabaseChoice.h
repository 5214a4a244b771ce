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
// read first and refused ("File not correct...\n<name>", the first damaged line added) when it
// cannot be read, holds no record (a line of two fields or more), has a field the format holds
// as a number or position that reads as none (letters, a cut number), or ends in text after its
// last line end that is no whole record (a file cut inside a line). Empty lines carry nothing.
// Site file: name, longitude and latitude (CoordinateText), elevation, colour (numbers or blank).
std::optional<std::string> SiteFileRefusal(const std::string& sitePath);
// Stations file: 24 fields; position, elevation, radius, frequency, offset, power, loss, delay,
// gain, polarisation, rotation, tilt and height are numbers or blank.
std::optional<std::string> StationsFileRefusal(const std::string& stationsPath);

// What the lists show after a choice: the site lists take SiteListNames(path,
// SiteListRule::TwoFields) (stations/SiteFile.h), the station list FillStationList
// (stations/StationsFile.h). Both throw FileError naming the path when the file cannot be read.
std::vector<std::string> ChosenSiteNames(const std::string& sitePath);

}  // namespace nebw
