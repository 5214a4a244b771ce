#pragma once
// Old fixed-column site lists (".pos") turned into site files: at start, the list the settings
// still name becomes the program folder's site.sit; on demand, postcom.pos of the program folder
// becomes site_conv.sit for inspection.

#include <optional>
#include <string>
#include <string_view>

namespace nebw {

struct Settings;
class UserInteraction;

inline constexpr const char* kPostcomListName = "postcom.pos";
inline constexpr const char* kPostcomOutputName = "site_conv.sit";

// One line of an old list (Windows-1252 bytes, without its line end) as a site record line in
// the same code page, without its line end: name from columns 1-20, longitude from the degrees,
// minutes and seconds of columns 27-35, latitude from 36-44, elevation from 45-49, colour from
// 53-60. Blanks inside a number are read past; a blank elevation or colour reads 0. nullopt for a
// damaged line: one that ends before column 60 (cut after its name), a coordinate number left
// blank, a number field holding anything but a number (letters, a decimal comma), degrees,
// minutes or seconds outside their range (minutes and seconds below 60, the place on the globe),
// an elevation outside the ground's, a colour beyond the 24-bit RGB values, or a TAB anywhere.
std::optional<std::string> ConvertPosLine(std::string_view bytes);

// When the settings name an old ".pos" site list (any case) that exists, converts it into
// appPath/site.sit, asking before an existing site.sit is replaced, and points DbSiteSetting and
// DbSitePath at it. True when the settings changed: the caller then saves them (SaveINI), so the
// next start converts nothing. A refused overwrite leaves everything as it was. Damaged lines are
// left out and told in one message naming the list and the first of them. Throws FileError naming
// the path when a file cannot be read or written, or the refusal of a list of no site line
// (nothing written, nothing changed).
bool ConvertSiteList(Settings& settings, const std::string& appPath, UserInteraction& ui);

// Converts appPath/postcom.pos into appPath/site_conv.sit (replaced without a question) when the
// list exists; changes nothing else. Returns the damaged-lines message of the lines left out
// (empty when none was). Throws FileError naming the path, or the refusal of a list of no site
// line, which leaves site_conv.sit as it was.
std::string ConvertPostcomList(const std::string& appPath);

}  // namespace nebw
