/*
 * Holds one table row for each quantity and answers questions about units and ranges from it.
 * RangeOf finds the row, InRange tests a value against its bounds, and RangeText words those
 * bounds for a refusal; FrequencyQuantityOf picks the quantity that suits a service's frequency.
 * The table is built at first use and never changes afterwards, so references handed out stay
 * valid for the callers that keep them. No function here converts units: a value must already be
 * in the unit of the quantity it is tested as.
 */
#include "core/Quantities.h"

#include "core/NumberText.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace nebw {

namespace {

// Bounds of the Unbounded row, so that it passes through the same comparison as the others and
// needs no special case.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Being local to the function, the table is built on the first call, so code that runs during
// static initialisation in another source file can use it too.
const std::vector<QuantityRange>& Table() {
    // Each row follows the member order of QuantityRange: quantity, name, unit, lowest, highest,
    // source. The same thing in two units has two rows whose bounds must agree: 0.1 to 1000000 W
    // is 0.0001 to 1000 kW, and 180 degrees times 3600 is 648000 seconds of arc. Signs outside
    // ASCII are written as UTF-8 bytes. A hex escape swallows every hex digit after it, so text
    // that goes on with a digit or a letter from a to f right after such a sign needs a split
    // literal.
    static const std::vector<QuantityRange> table = {
        {Quantity::TxPower, "transmitter power", "W", 0.1, 1000000,
         "the project file keeps 0.1 W steps; no broadcast transmitter passes 1 MW"},
        {Quantity::FrequencyFm, "FM frequency", "MHz", 65.8, 108, "VHF band II with the OIRT band (65.8-74 MHz)"},
        {Quantity::FrequencyTv, "TV frequency", "MHz", 47, 870, "bands I to V; channel 70's vision carrier is 863.25 MHz"},
        {Quantity::FrequencyDabVhf, "DAB frequency", "MHz", 174, 240, "band III, blocks 5A to 13F"},
        {Quantity::FrequencyDabL, "DAB frequency", "MHz", 1452, 1492, "L band, blocks LA to LP"},
        {Quantity::FrequencyDvbt, "DVB-T frequency", "MHz", 47, 870, "bands I to V; channel 70's centre is 866 MHz"},
        {Quantity::FrequencyAnyService, "frequency", "MHz", 30, 4000, "ITU-R P.1546-6 validity, 30 MHz to 4 GHz"},
        {Quantity::LinkFrequency, "link frequency", "MHz", 30, 100000, "VHF to the 80 GHz links, free space over 30 MHz"},
        {Quantity::LinkPower, "link transmitter power", "W", 0.001, 100000, "from 1 mW to a broadcast feed"},
        {Quantity::AntennaHeight, "antenna height", "m", 0, 1000, "above the tallest masts (P.1546-6 h1 to 3000 m effective)"},
        {Quantity::RxAntennaHeight, "receiving antenna height", "m", 1, 1000,
         "ITU-R P.1546-6 and P.1812-6 need 1 m or more above ground"},
        {Quantity::GroundElevation, "ground elevation", "m", -500, 9000, "from the lowest dry land to above the highest summit"},
        {Quantity::AntennaGain, "antenna gain", "dB", -50, 60, "a broadcast array to the largest link dish"},
        {Quantity::Loss, "loss", "dB", 0, 100, "a feeder or miscellaneous loss; more leaves no signal"},
        {Quantity::Tilt, "tilt", "\xC2\xB0", -40, 10, "the station editor's own range (-40\xC2\xB0 to +10\xC2\xB0)"},
        {Quantity::Rotation, "antenna rotation", "\xC2\xB0", -360, 360, "one turn either way"},
        {Quantity::LocalDelay, "local delay", "\xC2\xB5s", -10000, 10000, "SFN static delays, well beyond any guard interval"},
        {Quantity::StudyRadius, "study radius", "km", 1, 1000, "ITU-R P.1546-6 validity, 1 to 1000 km"},
        {Quantity::CheckRadius, "check radius", "km", 1, 1000, "ITU-R P.1546-6 validity, 1 to 1000 km"},
        {Quantity::TimePercent, "time percentage", "%", 1, 50, "ITU-R P.1546-6 and P.1812-6 validity, 1 to 50 %"},
        {Quantity::LocationPercent, "location percentage", "%", 1, 99, "the option window's own range (1..99)"},
        {Quantity::MapWidth, "map width", "km", 0.001, 20000, "a metre to half the earth's circumference"},
        {Quantity::ElevationStep, "elevation step", "m", 1, 1000, "twelve steps from a summit to the sea"},
        {Quantity::CofdmCn, "C/N", "dB", -100, 100, "the COFDM window's own range"},
        {Quantity::GuardInterval, "guard interval", "\xC2\xB5s", 0, 1000, "DVB-T2's longest guard interval is 532 \xC2\xB5s"},
        {Quantity::FieldCorrection, "field correction", "dB", -100, 100, "an antenna factor or an added correction"},
        {Quantity::FieldStrength, "field strength", "dB\xC2\xB5V/m", -50, 200, "from below the noise to beside a transmitter"},
        {Quantity::TrackGap, "track gap", "\"", 0, 3600, "up to a degree between two samples"},
        {Quantity::PatternAttenuation, "pattern attenuation", "dB", -100, 100, "a pattern sample against its peak"},
        {Quantity::ScaleThreshold, "scale threshold", "", -32768, 32767, "the option file's 16-bit field"},
        {Quantity::PrintCopies, "copies", "", 1, 999, "the printer window's own range"},
        {Quantity::PolygonPoints, "polygon points", "", 3, 99, "the prompt's own range (3 - 99)"},
        {Quantity::Longitude, "longitude", "\"", -648000, 648000, "180\xC2\xB0 either side of Greenwich"},
        {Quantity::Latitude, "latitude", "\"", -324000, 324000, "90\xC2\xB0 either side of the equator"},
        {Quantity::LongitudeDegrees, "longitude", "\xC2\xB0", -180, 180, "180\xC2\xB0 either side of Greenwich"},
        {Quantity::LatitudeDegrees, "latitude", "\xC2\xB0", -90, 90, "90\xC2\xB0 either side of the equator"},
        {Quantity::Azimuth, "azimuth", "\xC2\xB0", 0, 360, "a turn from north"},
        {Quantity::ElevationAngle, "elevation angle", "\xC2\xB0", -90, 90, "from the nadir to the zenith"},
        {Quantity::RelativeField, "relative field", "", 0, 1, "a pattern sample against its peak (1)"},
        {Quantity::Population, "population", "", 0, 99999999, "more than any municipality, province or region of the demographic tables holds"},
        {Quantity::Count, "count", "", 0, 99999999, "more records, samples or points than any file the program reads holds"},
        {Quantity::Distance, "distance", "km", 0, 20040, "half the earth's circumference"},
        {Quantity::ProtectionRatio, "protection ratio", "dB", -100, 100, "ITU-R protection ratios lie well inside"},
        {Quantity::ReceivedLevel, "received level", "dBm", -200, 100, "from below any receiver's noise to beside a transmitter"},
        {Quantity::ChannelNumber, "channel", "", 0, 999, "the channel tables' numbers"},
        {Quantity::Colour, "colour", "", 0, 16777215, "three bytes of red, green and blue"},
        {Quantity::Refractivity, "refractivity", "N", 0, 1000,
         "ITU-R P.453 maps: sea-level N0 about 250 to 450, the gradient \xCE\x94N about 20 to 90 N-units/km"},
        {Quantity::PathLoss, "path loss", "dB", -50, 300,
         "ducting lifts a field above free space by a few dB, never by 50; past 300 dB no field is left"},
        {Quantity::LocationDeviate, "location deviate", "", -1000, 1000,
         "hundredths of a standard deviation; 1 % to 99 % of locations lie within 2.33 of them"},
        {Quantity::Area, "area", "km\xC2\xB2", 0, 20000000, "more than the largest country"},
        {Quantity::PathLossTerm, "path loss term", "dB", -100, 1000,
         "no path is 100 dB above free space; 1000 dB below it leaves no field"},
        {Quantity::TxPowerKw, "transmitter power", "kW", 0.0001, 1000, "the transmitter power's range in kW"},
        {Quantity::SectorLevel, "sector level", "dB", -100, 100, "dB against 1 kW: far beyond any broadcast ERP either way"},
        {Quantity::AreaHectares, "area", "ha", 0, 99999999, "a million km\xC2\xB2, more than any region of the tables"},
        {Quantity::PolarisationCode, "polarisation", "", 0, 2, "the three polarisation codes"},
        {Quantity::ArcPart, "minutes or seconds of arc", "", 0, 59.9999, "below 60, the next degree or minute"},
        {Quantity::Unbounded, "number", "", -kInf, kInf, "what the box's type holds"},
    };
    return table;
}

}  // namespace

// Hands out the table itself, not a copy, so the order of the rows above is the order a caller
// sees.
const std::vector<QuantityRange>& EveryQuantity() { return Table(); }

// Searches by the quantity field, not by position, so rows may stand in another order than the
// enum. If two rows named the same quantity, the first would win.
const QuantityRange& RangeOf(Quantity q) {
    for (const QuantityRange& r : Table())
        if (r.quantity == q) return r;
    // Reached when an enum member has no row. The compiler does not notice that, so add the row
    // together with the member; otherwise the first lookup of it throws, also from within InRange.
    throw std::logic_error("quantity without a range");
}

// The match is exact and case-sensitive: "DAB VHF" gives 174 to 240 MHz, while "DAB" alone or
// "radio" falls through to FrequencyAnyService with 30 to 4000 MHz.
Quantity FrequencyQuantityOf(std::string_view PrjService) {
    if (PrjService == "RADIO") return Quantity::FrequencyFm;
    if (PrjService == "TV") return Quantity::FrequencyTv;
    if (PrjService == "DAB VHF") return Quantity::FrequencyDabVhf;
    if (PrjService == "DAB L") return Quantity::FrequencyDabL;
    // Compares the first four characters only, so "DVBT" and "DVBT-2" share one range. Text
    // shorter than four characters, even empty text, is fine here, because substr from position 0
    // cuts at the end and does not throw.
    if (PrjService.substr(0, 4) == "DVBT") return Quantity::FrequencyDvbt;
    return Quantity::FrequencyAnyService;
}

// StudyRadius gives "from 1 to 1000 km"; PrintCopies, which has no unit, gives "from 1 to 999"
// without a trailing blank.
std::string RangeText(const QuantityRange& range) {
    // Reads the unit's first character, so a row without a unit must hold "" and not a null
    // pointer.
    const std::string unit = *range.unit ? std::string(" ") + range.unit : std::string();
    return "from " + NumberText(range.lowest, 15, true) + " to " + NumberText(range.highest, 15, true) + unit;
}

bool InRange(Quantity q, double value) {
    const QuantityRange& r = RangeOf(q);
    // Both ends count as inside: a tilt of -40 passes and -40.1 does not. NaN fails both
    // comparisons and so is outside every range, even Unbounded, which does accept the infinities.
    return value >= r.lowest && value <= r.highest;
}

}  // namespace nebw
