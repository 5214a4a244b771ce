#pragma once
// The choice of the database files (the "dBase Selection" window and the settings file's database
// line): which site file, stations file and demographic file the program works with, and the
// country and town file of the town overlay that follow from the demographic file.

#include "startup/TownBase.h"  // TownBaseOf

#include <string>
#include <vector>

namespace nebw {

struct Settings;

// The three choices, applied to the settings once the file dialog returned a path. The caller
// saves the settings file (SaveINI) right after, before it reads the chosen file, so that the
// choice stands even when reading fails.
// Site file: DbSiteSetting and DbSitePath.
void Image1_Choice(Settings& settings, const std::string& chosen);
// Stations file: DbStationPath.
void Image2_Choice(Settings& settings, const std::string& chosen);
// Demographic file: DbDemographicPath, then DbTownCountry and DbTownPath by TownBaseOf. The caller
// also sets PopCovered = 0 and PopStale = true.
void Image4_Choice(Settings& settings, const std::string& chosen, const std::string& appPath);

// What the lists show after a choice: the site lists take SiteListNames(path,
// SiteListRule::TwoFields) (stations/SiteFile.h), the station list FillStationList
// (stations/StationsFile.h). Both throw FileError naming the path when the file cannot be read.
std::vector<std::string> ChosenSiteNames(const std::string& sitePath);

}  // namespace nebw
