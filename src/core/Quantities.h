#pragma once
// The quantities a planner types or a file holds, each with one unit and the range a value may take.
// Every number box, prompt and editable list reads its value through this table (NumberBoxText),
// so a height, a tilt or a frequency means the same wherever it is typed: a value outside its
// range is refused naming the box, its unit and its range, before anything is stored or runs.
//
// Where a range comes from: a window's own stated range (the tilt's -40..+10, Loc % 1..99); the
// validity range of the Recommendation that uses the value (P.1546-6 and P.1812-6 distances,
// heights and time percentages); otherwise what a real broadcast or link station can have. No
// range is narrower than the values the shipped samples and stored projects hold.

#include <string>
#include <string_view>
#include <vector>

namespace nebw {

enum class Quantity {
    TxPower,              // transmitter power, W
    FrequencyFm,          // a station's frequency by its service, MHz
    FrequencyTv,
    FrequencyDabVhf,
    FrequencyDabL,
    FrequencyDvbt,
    FrequencyAnyService,  // a frequency of a service not named (widest of the services)
    LinkFrequency,        // a radio link's frequency, MHz
    LinkPower,            // a radio link transmitter's power, W
    AntennaHeight,        // m above ground
    RxAntennaHeight,      // the receiving antenna of the studies, m above ground
    GroundElevation,      // m above sea level
    AntennaGain,          // dB
    Loss,                 // a feeder or miscellaneous loss, dB
    Tilt,                 // electrical tilt typed, degrees (down negative)
    Rotation,             // antenna rotation, degrees
    LocalDelay,           // SFN local delay, microseconds
    StudyRadius,          // km
    CheckRadius,          // radius of a protection-point or tender check, km
    TimePercent,          // %
    LocationPercent,      // %
    MapWidth,             // km
    ElevationStep,        // m between two colours of the elevation scale
    CofdmCn,              // C/N, dB
    GuardInterval,        // microseconds
    FieldCorrection,      // a correction added to a measured or computed field, dB
    FieldStrength,        // dBuV/m
    TrackGap,             // the gap that breaks a drive-test track, seconds of arc
    PatternAttenuation,   // an antenna pattern sample below its peak, dB
    ScaleThreshold,       // a bound of the option set's level scale (dBuV/m, m or dB by its row)
    PrintCopies,          // copies
    PolygonPoints,        // points
    // Quantities the files hold beside those a box takes.
    Longitude,            // seconds of arc, east positive
    Latitude,             // seconds of arc, north positive
    LongitudeDegrees,     // decimal degrees, east positive
    LatitudeDegrees,      // decimal degrees, north positive
    Azimuth,              // degrees from north
    ElevationAngle,       // degrees above the horizon
    RelativeField,        // a pattern sample as a fraction of its peak field
    Population,           // inhabitants
    Count,                // a number of things (records, samples, points)
    Distance,             // km along the ground
    ProtectionRatio,      // dB
    ReceivedLevel,        // dBm at a receiver's input
    ChannelNumber,        // a TV, DAB or FM channel's number
    Colour,               // red + 256 green + 65536 blue
    Refractivity,         // N-units: a sea-level refractivity N0 or its gradient over the first km
    PathLoss,             // a path's loss below the free-space field, dB
    LocationDeviate,      // a standard normal deviate, in hundredths
    Area,                 // km²
    PathLossTerm,         // a loss term of a computed path against free space, dB
    TxPowerKw,            // transmitter power as registers write it, kW
    SectorLevel,          // a register's ERP in one sector, dB against 1 kW
    AreaHectares,         // an area as the old population files write it, hectares
    PolarisationCode,     // 0 horizontal, 1 vertical, 2 circular or mixed
    ArcPart,              // the minutes or the seconds of a coordinate written in parts
    Unbounded,            // no range of its own (what the box's type holds)
};

struct QuantityRange {
    Quantity quantity;
    const char* name;    // what it is, in words
    const char* unit;    // as a refusal writes it after the range ("" for a plain count)
    double lowest;       // both ends included
    double highest;
    const char* source;  // where the range comes from
};

// The range of a quantity.
const QuantityRange& RangeOf(Quantity q);
// Every quantity of the table, in its order.
const std::vector<QuantityRange>& EveryQuantity();
// The frequency quantity of a service (`PrjService` text: "RADIO", "TV", "DAB VHF", "DAB L", "DVBT",
// "DVBT-2"); FrequencyAnyService for any other text.
Quantity FrequencyQuantityOf(std::string_view PrjService);
// "from -40 to 10 °", as a refusal writes a range.
std::string RangeText(const QuantityRange& range);
// True when the value lies inside the quantity's range.
bool InRange(Quantity q, double value);

}  // namespace nebw
