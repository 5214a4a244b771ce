/*
 * Builds the whole text in memory, the header line first and then one line per sample, so index 71
 * gives azimuth 355.
 */
#include "stations/PatternFileText.h"

namespace nebw {

std::string WritePatternFileText(const PatternFileLines& lines) {
    std::string text = lines.name + "," + lines.gain + ",2\r\n";
    for (int k = 0; k < kPatternSamples; ++k)
        text += std::to_string(5 * k) + lines.azimuthSeparator + lines.field[static_cast<std::size_t>(k)] + "\r\n";
    if (lines.emptyLastLine) text += "\r\n";
    return text;
}

}  // namespace nebw
