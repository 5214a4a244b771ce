#include "stations/DatabaseChoice.h"

#include "core/TextFile.h"
#include "startup/SettingsFile.h"
#include "stations/SiteFile.h"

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

std::vector<std::string> ChosenSiteNames(const std::string& sitePath) {
    // Unlike the other readers there is no existence test: a missing file is a failure here.
    if (!FileExists(sitePath)) throw FileError("Unable to find site's dBase " + sitePath);
    return SiteListNames(sitePath, SiteListRule::TwoFields);
}

}  // namespace nebw
