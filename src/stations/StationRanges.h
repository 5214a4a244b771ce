#pragma once
// The numbers of a transmitter that a project file can hold, and that a study can use. The project
// file keeps each number as a scaled whole number of fixed width (power in tenths of a watt in
// three bytes, frequency in kHz in three bytes, rotation in whole degrees in two signed bytes, and
// so on), so a value outside its field's range cannot be saved; power and frequency must also be
// above 0 for any field computation. The station editor refuses such a value when it is stored,
// and opening a project refuses a file that holds one: nothing gets as far as a study or a save.

#include "stations/StationSlots.h"

#include <optional>
#include <string>
#include <string_view>

namespace nebw {

// The numbers checked, as a slot or the editor's working record holds them.
struct StationNumbers {
    double TxPowerW = 0;       // W
    double TxFreqMHz = 0;      // MHz
    double TxHeightAgl = 0;    // m above ground
    double TxGroundElev = 0;   // m asl
    double TxRadiusKm = 0;     // km
    double TxGain = 0;         // dB, in the unit the slot holds it
    double TxRotation = 0;     // degrees
    double TxTilt = 0;         // degrees
    double TxDelayUs = 0;      // microseconds
};

StationNumbers StationNumbersOf(const StationRecord& station);

// The first number, in the order of the fields above, that falls outside what the file holds.
struct StationValueFault {
    std::string field;   // the editor's caption: "TX Power", "Frequency", "Height", ...
    std::string range;   // "0.1 to 1677721.5 W"
    bool zero = false;   // the value is exactly 0 (not given)
};
std::optional<StationValueFault> FindStationValueFault(const StationNumbers& numbers);

// Whether a value typed into the editor's box of that caption ("TX Power", "Frequency", "Height",
// "Elevation", "Study Radius", "Gain", "Rotation", "Tilt", "Local Delay") fits its field, 0 (not
// given) included; true for any other caption. The editor tidies a box's text only when it does:
// a text the commit refuses stays as typed ("1e30" W is not rewritten into 31 digits).
bool FitsStationField(std::string_view caption, double value);

// The station editor's words for a fault: "Check TX Power value" and "Check Frequency value" for a
// value that is exactly 0, otherwise "Check <field> value: valid range <range>".
std::string StationValueFaultMessage(const StationValueFault& fault);

}  // namespace nebw
