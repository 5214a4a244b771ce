#pragma once
// Old fixed-column site lists (".pos") converted into the program folder's site.sit.

#include <string>

namespace nebw {

struct Settings;
class UserInteraction;

// When the settings name an old ".pos" site list that exists, converts it into appPath/site.sit
// (asking before an existing site.sit is replaced), points the settings at it and saves them.
// Any other site file is left as it is.
void ConvertSiteList(Settings& settings, const std::string& appPath, UserInteraction& ui);

}  // namespace nebw
