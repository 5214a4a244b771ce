#pragma once
// The one writer of antenna pattern texts (".pat" files): dav, the register import and the
// isotropic default all build their texts here, so every producer writes the layout that
// ParseAntennaPattern reads. Each producer chooses only its texts: the header's name and gain,
// what stands between an azimuth and its field, and the 72 field texts.

#include "stations/AntennaPatterns.h"

#include <array>
#include <string>

namespace nebw {

struct PatternFileLines {
    std::string name;                // header field 1 ("File_daV", "ISO")
    std::string gain;                // header field 2, already formatted ("10.00", "0.0")
    std::string azimuthSeparator = ",";  // between azimuth and field: "," or ", "
    std::array<std::string, kPatternSamples> field;  // relative field at 0, 5, ..., 355 degrees
    bool emptyLastLine = false;      // one more, empty line after the 72 pattern lines
};

// Header name + "," + gain + ",2" (no vertical table), then one line per 5 degrees: azimuth +
// separator + field; every line ended by CR LF. ASCII only.
std::string WritePatternFileText(const PatternFileLines& lines);

}  // namespace nebw
