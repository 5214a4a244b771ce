/*
 * Carries out what the link window does with its box texts, mostly by changing the LinkParameters
 * in place: tidying coordinates, filling one side from the site file, and adding one side to that
 * file. BoxesOf selects the fields of a side so that the same code serves both ends. Problems come
 * back either as a returned refusal or as a message through UserInteraction, and the two functions
 * that use the site file turn its exceptions into such messages.
 */
#include "radiolink/LinkWindow.h"

#include "core/Coordinates.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "stations/SiteFile.h"

#include <algorithm>
#include <exception>

namespace nebw {

namespace {

constexpr const char* kMissingSiteFile = "Unable to find site's dBase ";

std::string Trim(std::string_view text) { return std::string(TrimBlanks(text)); }

// Pointers into a LinkParameters owned by the caller: writing through them changes the link
// itself, and they must not outlive it.
struct SideBoxes {
    std::string* name;
    std::string* lon;
    std::string* lat;
    std::string* elevation;
    std::string* antennaHeight;
};

// The order of the pointers must follow the fields of SideBoxes. They all have the same type, so
// the compiler would accept two swapped ones.
SideBoxes BoxesOf(LinkParameters& link, LinkSide side) {
    if (side == LinkSide::Tx)
        return {&link.TxSiteName, &link.TxLongitude, &link.TxLatitude, &link.TxSiteElevation, &link.TxAntennaHeight};
    return {&link.RxSiteName, &link.RxLongitude, &link.RxLatitude, &link.RxSiteElevation, &link.RxAntennaHeight};
}

// A hook may be left unset; calling an empty std::function would throw std::bad_function_call.
void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

std::string FormatLinkNumber(std::string_view text, const char* format) {
    // Every link box holds a float: a number beyond it stays as typed too, for the run to refuse.
    const std::optional<double> value = BoxValue({"", std::string(text), Quantity::Unbounded, false, BoxType::Single});
    return value ? FormatNumber(*value, format) : std::string(text);
}

std::string NormaliseLinkCoordinate(std::string_view text, bool latitude, UserInteraction& ui) {
    return NormaliseCoordText(text, latitude ? 1 : 0, ui);
}

std::optional<std::string> NormaliseLinkCoordinates(LinkParameters& link, bool tx, bool rx) {
    struct Box {
        bool wanted;
        const char* caption;
        std::string& text;
        int latitudeFlag;
    };
    const Box boxes[] = {{tx, "TX Longitude", link.TxLongitude, 0}, {tx, "TX Latitude", link.TxLatitude, 1},
                         {rx, "RX Longitude", link.RxLongitude, 0}, {rx, "RX Latitude", link.RxLatitude, 1}};
    std::optional<std::string> first;
    for (const Box& box : boxes) {
        // This runs for all four boxes, even after a refusal and for an end that is not wanted, so
        // every readable text gets tidied. `wanted` decides only whose refusal is returned: with
        // tx false, a bad TX longitude goes unreported.
        std::optional<std::string> refusal = TidyCoordinateBox(box.caption, box.text, box.latitudeFlag);
        // A box that reads assigns nullopt, which leaves `first` empty for the next wanted box to
        // fill.
        if (box.wanted && !first) first = std::move(refusal);
    }
    return first;
}

std::optional<PickedLinkSite> PickLinkSite(const std::string& dbSitePath, std::string_view entry,
                                           UserInteraction& ui) {
    if (!FileExists(dbSitePath)) {
        ui.Message(kMissingSiteFile + dbSitePath);
        return std::nullopt;
    }
    try {
        const std::optional<SiteRecord> site = FindSite(dbSitePath, UpperCaseName(Trim(entry)));
        // An entry that matches no site ends without a message, unlike a missing file or one that
        // fails to read.
        if (!site) return std::nullopt;
        return PickedLinkSite{site->Name, site->Longitude, site->Latitude, site->Elevation};
    } catch (const std::exception& e) {
        ui.Message(e.what());
        return std::nullopt;
    }
}

void ApplyPickedSite(LinkParameters& link, LinkSide side, const PickedLinkSite& site) {
    const SideBoxes boxes = BoxesOf(link, side);
    *boxes.lon = site.Longitude;
    *boxes.lat = site.Latitude;
    *boxes.elevation = site.Elevation;
    *boxes.name = site.Name;
}

bool AddLinkSite(LinkParameters& link, LinkSide side, const std::string& dbSitePath, UserInteraction& ui,
                 const AddLinkSiteHooks& hooks) {
    const SideBoxes boxes = BoxesOf(link, side);
    const bool tx = side == LinkSide::Tx;
    // Both sides' coordinates are tidied, but only the side being added can refuse. The refusal is
    // held back until the two checks for empty boxes are done, so that an empty box gets its own
    // message.
    const std::optional<std::string> position = NormaliseLinkCoordinates(link, tx, !tx);
    if (boxes.lon->empty()) {
        ui.Message("Longitude field not valid");
        return false;
    }
    if (boxes.lat->empty()) {
        ui.Message("Latitude field not valid");
        return false;
    }
    // The site file stores only a coordinate its reader takes back.
    if (position) {
        ui.Message(*position);
        return false;
    }
    if (Trim(*boxes.name).empty()) {
        ui.Message("Site Name not valid");
        return false;
    }
    // The stored form stays in a local until the site file has taken it; the name box keeps the
    // typed text if a later step refuses, fails or is declined.
    const std::string name = UpperCaseName(Trim(*boxes.name));
    const SiteElevationField elevation =
        SiteElevationFromBox(side == LinkSide::Tx ? "TX Elevation" : "RX Elevation", *boxes.elevation);
    if (elevation.Refusal) {
        ui.Message(*elevation.Refusal);
        return false;
    }
    try {
        if (!AddSite(dbSitePath, name, *boxes.lon, *boxes.lat, elevation.Text, ui))
            return false;
    } catch (const std::exception& e) {
        ui.Message(e.what());
        return false;
    }
    // Reached only when AddSite returned true, so the lists and markers are refreshed after the
    // file has changed.
    Call(hooks.RefillSiteLists);
    Call(hooks.DrawSiteMarkers);
    *boxes.name = name;
    return true;
}

PathFinderOrigin PathFinderOriginOf(const LinkInput& link, LinkSide side) {
    const LinkEnd& end = side == LinkSide::Tx ? link.Tx : link.Rx;
    // PathFinderOrigin holds the height as a float, and list initialisation does not accept a
    // double there without the cast.
    return {end.Lat, end.Lon, static_cast<float>(end.AntennaHeight), end.Name};
}

// Repeated clicks go round in a circle: "V" gives "Horizontal", then "Dual", then "Vertical". The
// comparison is case-sensitive, so "vertical" counts as an unknown caption and gives "Vertical".
std::string NextPolarisation(std::string_view shown) {
    if (shown == "Vertical" || shown == "V") return "Horizontal";
    if (shown == "Horizontal" || shown == "H") return "Dual";
    return "Vertical";
}

}  // namespace nebw
