#pragma once
// One link as the computation takes it: numbers in their units, read once from the texts of the
// link window's boxes (the settings' record keeps the texts), or from a pick in the path finder's
// list. A box whose text is no number, or no coordinate, is refused naming the box; nothing is
// read as 0.

#include "core/Coordinates.h"
#include "core/NumberBox.h"
#include "startup/SettingsFile.h"

#include <optional>
#include <string>
#include <vector>

namespace nebw {

// One end of a link.
struct LinkEnd {
    std::string Name;           // as typed; the result shows it trimmed
    std::string LongitudeText;  // as the result shows them
    std::string LatitudeText;
    ArcSecondCoordinate Lat = 0;
    ArcSecondCoordinate Lon = 0;
    double AntennaHeight = 0;             // m above ground
    std::optional<double> SiteElevation;  // m above sea level, counted only above the terrain's
    double AntennaGain = 0;               // dBi
    double MiscLoss = 0;                  // dB

    bool operator==(const LinkEnd&) const = default;
};

struct LinkInput {
    LinkEnd Tx;
    LinkEnd Rx;
    double FrequencyMHz = 0;
    double TxPowerW = 0;
    std::string Polarisation;  // the caption as it stands

    bool operator==(const LinkInput&) const = default;
};

// The input, or the refusal naming the first box that holds no number or no coordinate.
struct LinkInputReading {
    std::optional<LinkInput> Input;
    std::string Refusal;
};

// The link window's number boxes in the order their refusals are checked: frequency, power, then
// each side's elevation (empty means "the terrain's"), antenna height, gain and loss.
std::vector<NumberBoxText> LinkNumberBoxes(const LinkParameters& link);

// Reads the boxes' texts. The number boxes are checked in the order frequency, power, then each
// side's elevation (empty means "the terrain's"), antenna height, gain and loss: each must hold a
// number a float holds, the heights and elevations inside their ranges (core/NumberBox.h); then the
// coordinates of the ends asked for, TX longitude, TX latitude, RX longitude, RX latitude, in any
// form the window normalises (an end not asked for keeps its texts and position 0). A readable
// coordinate's text becomes its normalised form.
LinkInputReading ReadLinkInput(const LinkParameters& link, bool txPosition = true, bool rxPosition = true);

// The frequency box alone (the path finder's scan), or its refusal.
struct LinkFrequencyReading {
    std::optional<double> FrequencyMHz;
    std::string Refusal;
};
LinkFrequencyReading ReadLinkFrequency(const LinkParameters& link);

// What a click in the path-finder list hands the link run: the origin of the last scan, the
// clicked site and the span between them. The run takes both ends from here, the origin antenna
// height from the scan and 10 m at the site; frequency, power, gains, losses and polarisation
// still come from the link window.
struct PathFinderLink {
    double OriginLon = 0;  // arc-seconds
    double OriginLat = 0;
    std::string OriginName;
    std::string SiteName;  // the clicked row: site name, longitude and latitude texts
    std::string SiteLonText;
    std::string SiteLatText;
    double SpanLatA = 0;  // arc-seconds: origin (A) and site (B)
    double SpanLonA = 0;
    double SpanLatB = 0;
    double SpanLonB = 0;
    float PathFinderTxHeight = 0;  // m above ground, the scan's origin antenna
};

// The link of a path-finder pick: its ends (no typed elevations) with the window's frequency,
// power, gains, losses and polarisation.
LinkInput PathFinderLinkInput(const PathFinderLink& pick, const LinkInput& window);

}  // namespace nebw
