#include "stations/DatabaseChoice.h"

#include "core/FileFields.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "startup/SettingsFile.h"
#include "stations/SiteFile.h"
#include "stations/StationsFile.h"

#include <exception>
#include <utility>

namespace nebw {

void Image1_Choice(Settings& settings, const std::string& chosen) {
    settings.DbSiteSetting = chosen;
    settings.DbSitePath = chosen;
}

void Image2_Choice(Settings& settings, const std::string& chosen) { settings.DbStationPath = chosen; }

void Image4_Choice(Settings& settings, const std::string& chosen, const std::string& appPath) {
    settings.DbDemographicPath = chosen;
    TownBase base = TownBaseOf(chosen, appPath);
    settings.DbTownCountry = std::move(base.DbTownCountry);
    settings.DbTownPath = std::move(base.DbTownPath);
}

namespace {

// A database file is taken whole or not at all: a damaged line refuses it, naming that line, so
// that the lists never offer less than the file holds without a word.
template <typename Read>
std::optional<std::string> RefusalOfFile(const std::string& path, Read read) {
    TableRead table;
    try {
        table = read(path);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    if (table.damaged.Any())
        return FileNotCorrectMessage(path) + "\nLine " + std::to_string(table.damaged.first) + " is damaged.";
    if (table.Refused()) return table.refusal;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> SiteFileRefusal(const std::string& sitePath) {
    if (!FileExists(sitePath)) return "Unable to find site's dBase " + sitePath;
    return RefusalOfFile(sitePath, ReadSiteFile);
}

std::optional<std::string> StationsFileRefusal(const std::string& stationsPath) {
    if (!FileExists(stationsPath)) return FileNotCorrectMessage(stationsPath);
    return RefusalOfFile(stationsPath, ReadStationsFile);
}

std::vector<std::string> ChosenSiteNames(const std::string& sitePath, std::string* message) {
    // Unlike the other readers there is no existence test: a missing file is a failure here.
    if (!FileExists(sitePath)) throw FileError("Unable to find site's dBase " + sitePath);
    return SiteListNames(sitePath, SiteListRule::TwoFields, message);
}

}  // namespace nebw
