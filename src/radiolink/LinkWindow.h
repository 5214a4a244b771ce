#pragma once
// What the radio-link window does with its boxes: the number formats a box takes when it is left,
// the normalised coordinates, the pick of a site from the site file, adding a side's site to the
// site file, and what the path finder is started with. The window calls these and shows the
// result.

#include "radiolink/LinkInput.h"
#include "startup/SettingsFile.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nebw {

class UserInteraction;

enum class LinkSide { Tx, Rx };

inline constexpr const char* kLinkFrequencyFormat = "#0.000";  // MHz
inline constexpr const char* kLinkGainLossFormat = "#0.00";    // power (W), gains (dBi), losses (dB)
inline constexpr const char* kLinkHeightFormat = "#0.0";       // antenna heights, m agl

// A number box's text once the box is left: a number a float holds (BoxNumber: blanks ignored,
// "." the only separator) written in the box's format; any other text stays as typed, so that the
// run refuses it naming the box instead of reading it as 0.
std::string FormatLinkNumber(std::string_view text, const char* format);

// A coordinate box's text once the box is left: "," taken as "." and the result normalised.
std::string NormaliseLinkCoordinate(std::string_view text, bool latitude, UserInteraction& ui);

// The four coordinate boxes made CoordinateTexts where they hold a coordinate; one that holds
// none stays as typed. Returns the refusal of the first such box of the wanted ends (TX longitude,
// TX latitude, RX longitude, RX latitude), naming it; nullopt when they all read.
std::optional<std::string> NormaliseLinkCoordinates(LinkParameters& link, bool tx = true, bool rx = true);

// The site a pick of the site list names: the first line of the site file in use whose name,
// trimmed and in capitals, is the picked entry trimmed and in capitals; its fields as stored.
// A missing site file shows "Unable to find site's dBase " and its path; nothing found gives
// nothing.
struct PickedLinkSite {
    std::string Name;
    std::string Longitude;
    std::string Latitude;
    std::string Elevation;
};
std::optional<PickedLinkSite> PickLinkSite(const std::string& dbSitePath, std::string_view entry,
                                           UserInteraction& ui);
// The picked site into one side's boxes (name, position, elevation); the rest stays.
void ApplyPickedSite(LinkParameters& link, LinkSide side, const PickedLinkSite& site);

// Adds one side's site to the site file. The side's longitude and latitude are normalised first;
// an empty longitude, latitude or (trimmed) name is refused with its message. The name is stored
// trimmed and in capitals with the elevation as "#0.0 "; after the overwrite question (when the
// name exists) the site lists are refilled and the map's site markers redrawn, and the side's name
// box takes the stored name. False when refused, declined or the file failed (its message shown).
struct AddLinkSiteHooks {
    std::function<void()> RefillSiteLists;
    std::function<void()> DrawSiteMarkers;
};
bool AddLinkSite(LinkParameters& link, LinkSide side, const std::string& dbSitePath, UserInteraction& ui,
                 const AddLinkSiteHooks& hooks);

// What the path finder is started with from one side of the link: its position (arc-seconds),
// antenna height (m above ground) and name.
struct PathFinderOrigin {
    double Lat = 0;
    double Lon = 0;
    float AntennaHeight = 0;
    std::string Name;
};
PathFinderOrigin PathFinderOriginOf(const LinkInput& link, LinkSide side);

// The next polarisation of a click on the caption: Vertical (or "V") → Horizontal, Horizontal (or
// "H") → Dual, anything else → Vertical.
std::string NextPolarisation(std::string_view shown);

}  // namespace nebw
