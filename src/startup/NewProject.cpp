#include "startup/NewProject.h"

#include "core/NumberBox.h"

#include "core/NumberText.h"
#include "core/Numeric.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nebw {

namespace {

// The last angle of the computed half; the other half mirrors it.
constexpr int kMirrorAngle = 180;

// Factors of the attenuation ramps, written as the quotients the table is defined with so that
// the halfway values round exactly as the checked steps expect.
constexpr double k2_5 = 2.0 / 5.0;
constexpr double k8_23 = 8.0 / 23.0;
constexpr double k10_23 = 10.0 / 23.0;
constexpr double k3_10 = 3.0 / 10.0;
constexpr double k4_10 = 4.0 / 10.0;

// std::toupper would follow the process locale, which the window toolkit may have set.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::int16_t R(double x) { return static_cast<std::int16_t>(RoundHalfEven(x)); }

// Bands 1..3 at angles 0..180.
std::int16_t Attenuation(int angle, int band) {
    const double a = angle;
    if (angle <= 20) return 0;
    if (angle <= 26) return band == 3 ? R(2 - (26 - a) * k2_5) : 0;
    if (angle <= 50) {
        if (band == 1) return 0;
        if (band == 2) return R(8 - (50 - a) * k8_23);
        return R(10 - (50 - a) * k10_23 + 2);
    }
    if (angle <= 60) {
        if (band == 1) return R(3 - (60 - a) * k3_10);
        if (band == 2) return R(4 - (60 - a) * k4_10 + 8);
        return R(4 - (60 - a) * k4_10 + 12);
    }
    const std::int16_t behind = band == 1 ? 6 : band == 2 ? 12 : 16;
    if (angle <= 69 && band == 1) return R(3 - (70 - a) * k3_10 + 3);
    return behind;
}

}  // namespace

RxDiscriminationTable ComputeRxDiscriminationTable() {
    RxDiscriminationTable table;
    for (int band = 1; band < RxDiscriminationTable::kBands; ++band) {
        for (int angle = 0; angle <= kMirrorAngle; ++angle) table(angle, band) = Attenuation(angle, band);
        for (int angle = kMirrorAngle + 1; angle < 360; ++angle) table(angle, band) = table(360 - angle, band);
        table(360, band) = 0;
    }
    return table;
}

int ZoomLevelIndexFor(double mapScale, const ZoomLevelWidths& table, int current) {
    // Before the dialog's first activation the table is all 0; a zero-width map must not then
    // match step 0.
    if (std::all_of(table.begin(), table.end(), [](std::int32_t w) { return w == 0; })) return current;
    const double widthKm = mapScale / 1000;
    for (int i = 0; i < kZoomLevelCount; ++i)
        if (widthKm <= table[static_cast<std::size_t>(i)]) return i;
    return current;
}

int TownDensityLevelFor(int zoomLevelIndex) { return std::max(zoomLevelIndex - 3, 0); }

std::string ScalaText(std::string_view zoomText) {
    return NumberText(BoxNumber(zoomText).value_or(0) * 1000, 15, true);
}

std::optional<std::string> MapWidthRefusal(std::string_view zoomText) {
    return BoxRefusal({kZoomBoxCaption, std::string(zoomText), Quantity::MapWidth});
}

bool IsMapWidthText(std::string_view zoomText) { return !MapWidthRefusal(zoomText); }

std::string ZoomCaption(double mapScale) { return "Zoom Lev: " + FormatNumber(mapScale / 1000, "#0.0"); }

std::string ElevationCaption(float groundElevation) {
    return "Elev " + FormatSingle(groundElevation, "#0.0") + " m";
}

bool IsProjectCommandLine(std::string_view commandLine) {
    // Counted in characters, not bytes: a path may hold letters beyond ASCII.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < commandLine.size(); ++i)
        if ((static_cast<unsigned char>(commandLine[i]) & 0xC0) != 0x80) starts.push_back(i);
    constexpr std::size_t kTail = 6;
    if (starts.size() < kTail) return false;
    // The first character never starts the extension, so "NEB" there does not count.
    const std::size_t from = starts[std::max<std::size_t>(starts.size() - kTail, 1)];
    for (std::size_t i = from; i + 3 <= commandLine.size(); ++i)
        if (AsciiUpper(commandLine[i]) == 'N' && AsciiUpper(commandLine[i + 1]) == 'E' &&
            AsciiUpper(commandLine[i + 2]) == 'B')
            return true;
    return false;
}

bool TakeAdminOption(std::string& commandLine) {
    static constexpr std::string_view kOption = "--admin";
    bool found = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < commandLine.size()) {
        const char c = commandLine[i];
        if (c == '"') quoted = !quoted;
        // A word starts here when the previous character is a blank outside quotes.
        const bool wordStart = !quoted && c != ' ' && (i == 0 || commandLine[i - 1] == ' ');
        if (wordStart && commandLine.compare(i, kOption.size(), kOption) == 0 &&
            (i + kOption.size() == commandLine.size() || commandLine[i + kOption.size()] == ' ')) {
            std::size_t from = i;
            std::size_t to = i + kOption.size();
            if (to < commandLine.size()) ++to;    // the blank after it
            else if (from > 0) --from;            // or, at the end, the blank before it
            commandLine.erase(from, to - from);
            found = true;
            i = from;
            continue;
        }
        ++i;
    }
    return found;
}

}  // namespace nebw
