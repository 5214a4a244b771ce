#include "stations/StationRanges.h"

#include "core/NumberFieldCodes.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace nebw {

namespace {

// One number field of the project file: width in bytes, decimals, signed (offset 10000), and the
// smallest code that a study can use (1 where 0 means "not given").
struct NumberField {
    const char* name;
    int bytes;
    int decimals;
    bool isSigned;
    std::int64_t lowestCode;
    const char* range;
};

constexpr NumberField kPower{"TX Power", 3, 1, false, 1, "0.1 to 1677721.5 W"};
constexpr NumberField kFrequency{"Frequency", 3, 3, false, 1, "0.001 to 16777.215 MHz"};
constexpr NumberField kHeight{"Height", 3, 1, false, 0, "0 to 1677721.5 m agl"};
constexpr NumberField kElevation{"Elevation", 3, 1, false, 0, "0 to 1677721.5 m asl"};
constexpr NumberField kRadius{"Study Radius", 2, 0, false, 0, "0 to 32767 Km"};
constexpr NumberField kGain{"Gain", 3, 1, true, 0, "-1000 to 1676721.5 dB"};
constexpr NumberField kRotation{"Rotation", 2, 0, true, 0, "-10000 to 22767\u00b0"};
constexpr NumberField kTilt{"Tilt", 3, 1, true, 0, "-1000 to 1676721.5\u00b0"};
constexpr NumberField kDelay{"Local Delay", 3, 0, true, 0, "-10000 to 16767215 \u00b5S"};

// The code the file writer makes of the value: from single precision, scaled, offset, rounded half
// to even; it must lie between the field's lowest code and its widest (two-byte codes stop at 32767).
bool Fits(const NumberField& field, double value) {
    const auto single = static_cast<float>(value);
    if (!std::isfinite(single)) return false;
    const double code = NumberFieldCode(single, field.decimals, field.isSigned);
    return code >= static_cast<double>(field.lowestCode) &&
           code <= static_cast<double>(HighestNumberFieldCode(field.bytes));
}

}  // namespace

StationNumbers StationNumbersOf(const StationRecord& s) {
    StationNumbers n;
    n.TxPowerW = s.TxPowerW;
    n.TxFreqMHz = s.TxFreqMHz;
    n.TxHeightAgl = s.TxHeightAgl;
    n.TxGroundElev = s.TxGroundElev;
    n.TxRadiusKm = s.TxRadiusKm;
    n.TxGain = s.TxGain;
    n.TxRotation = s.TxRotation;
    n.TxTilt = s.TxTilt;
    n.TxDelayUs = s.TxDelayUs;
    return n;
}

std::optional<StationValueFault> FindStationValueFault(const StationNumbers& n) {
    const std::pair<const NumberField*, double> checks[] = {
        {&kPower, n.TxPowerW}, {&kFrequency, n.TxFreqMHz}, {&kHeight, n.TxHeightAgl},
        {&kElevation, n.TxGroundElev}, {&kRadius, n.TxRadiusKm}, {&kGain, n.TxGain},
        {&kRotation, n.TxRotation}, {&kTilt, n.TxTilt}, {&kDelay, n.TxDelayUs},
    };
    for (const auto& [field, value] : checks)
        if (!Fits(*field, value)) return StationValueFault{field->name, field->range, value == 0};
    return std::nullopt;
}

bool FitsStationField(std::string_view caption, double value) {
    for (const NumberField* field : {&kPower, &kFrequency, &kHeight, &kElevation, &kRadius, &kGain, &kRotation, &kTilt, &kDelay})
        if (caption == field->name) return value == 0 || Fits(*field, value);
    return true;
}

std::string StationValueFaultMessage(const StationValueFault& fault) {
    std::string text = "Check " + fault.field + " value";
    if (!fault.zero) text += ": valid range " + fault.range;
    return text;
}

}  // namespace nebw
