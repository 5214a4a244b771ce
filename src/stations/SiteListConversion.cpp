#include "stations/SiteListConversion.h"

namespace nebw {

void ConvertSiteList(Settings& settings, const std::string& appPath, UserInteraction& ui) {
    // The reader of the old fixed-column lists comes with the site manager; until then every
    // site file is used as it stands.
    (void)settings;
    (void)appPath;
    (void)ui;
}

}  // namespace nebw
