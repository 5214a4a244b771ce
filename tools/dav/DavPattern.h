#pragma once
// dav's computation: radiated powers in dAv (dB relative to 1 kW) at 12 azimuths 30 degrees apart
// or 36 azimuths 10 degrees apart become an antenna pattern text: the largest value is the gain,
// the values as relative fields, interpolated linearly in the field, the 72 pattern lines.

#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "stations/AntennaPatterns.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nebw::dav {

inline constexpr int kBoxes = 36;          // input boxes 0..35
inline constexpr int kLast30Degrees = 11;  // campi after "Ogni 30°"
inline constexpr int kLast10Degrees = 35;  // campi after "Ogni 10°"

// Box i of the table whose last box is `campi`, as a refusal names it: its azimuth ("30°").
// An empty box is 0; any other text must be a number of Quantity::PatternAttenuation, dAv.
NumberBoxText DavBox(int campi, int i, const std::string& text);

// Values that cannot give a pattern (a power so large that its field overflows).
class DavValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DavPattern {
    double maximum = -9999;  // the largest value, never below -9999
    std::array<double, kPatternSamples> field{};  // relative fields at 0, 5, ..., 355 degrees
};

// The pattern of 12 or 36 values (any other count throws std::invalid_argument). Throws
// DavValueError when a value's field or the result is not a finite number.
DavPattern ComputeDavPattern(const std::vector<double>& values);

// The file text: "File_daV," + maximum "#0.00" + ",2", then azimuth + ", " + field "#0.000".
std::string DavPatternText(const DavPattern& pattern);

enum class DavWriteResult {
    NoTable,     // no table chosen yet (campi below 10)
    Cancelled,   // the save dialog was cancelled
    KeptOldFile, // No to the overwrite question
    Written,
    Failed,      // shown as "Errore su creazione file PAT..." and the description
    NotNumbers,  // a box holds text that is no number: named, nothing asked or written
    GainOutOfRange,  // the largest value, the file's gain, is no antenna gain the program reads
};

// The refusal of boxes whose largest value (the header's gain) lies outside the antenna gain's
// range, naming the box that holds it; nullopt when the gain can be read back. The boxes hold
// numbers (NotANumberMessage passed).
std::optional<std::string> GainRefusal(const std::vector<NumberBoxText>& boxes);

// "Crea file PAT": boxes 0..campi of boxTexts are read (a box that holds no number is refused
// naming it, NotNumbers, and a largest value no gain can be, GainOutOfRange, before any question); the file is chosen through the seam's save
// dialog in antennaFolder (".pat" added to a name that does not end in it, a name no file can
// take refused before the dialog closes); an existing file is replaced only after Yes and only
// by a complete new one.
DavWriteResult WriteDavPatternFile(int campi, const std::vector<std::string>& boxTexts,
                                   const std::string& antennaFolder, UserInteraction& ui);

}  // namespace nebw::dav
