#pragma once
// The DAB viewer's options file option_dabmap.txt in the program folder: the reload choice, the
// track gap limit, Kc, both threshold columns (with their hidden fifth boxes) and the five class
// colours, as one line of 18 fields each followed by ";", ended by CR LF. The boxes' texts are
// kept as typed but for the blanks that group thousands; the check box value and the colours are
// decimal integers (colours red in the low byte). The viewer writes the file only from boxes that
// hold numbers of their quantities, so that is what it reads back.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nebw {

inline constexpr const char* kDabMapOptionsFile = "option_dabmap.txt";

struct DabMapOptions {
    int reloadmap = 0;  // 0 unticked, 1 ticked, 2 grey
    std::string sens = "10";
    std::string kc = "16.3";
    std::array<std::string, 5> Tv{"90", "80", "70", "60", "60"};
    std::array<std::int32_t, 5> Tc{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    std::array<std::string, 5> TvL{"90", "80", "70", "60", "60"};

    bool operator==(const DabMapOptions&) const = default;
};

// The file's line, CR LF included; a number box's text without its blanks ("1 000" as "1000").
std::string DabMapOptionsLine(const DabMapOptions& options);

// The options of the file's bytes (8-bit text), its line split at every ";". nullopt, and nothing
// taken, when there are fewer than 18 fields or more than the line end after them (a ";" too many),
// when field 0 is not 0, 1 or 2, a colour (fields 8..12) is not a whole number 0..FFFFFF, the track
// gap, Kc or a threshold is no number of its quantity (a gap of 0 to 3600'', Kc -100 to 100 dB, C/N
// thresholds -100 to 100 dB, field thresholds -50 to 200 dBµV/m), or the file was cut before its
// line end.
std::optional<DabMapOptions> ParseDabMapOptions(std::string_view bytes);

struct DabMapOptionsRead {
    std::optional<DabMapOptions> options;
    std::string refusal;  // naming the file; empty when the options were read
};

// The options file read whole; a missing, empty or damaged file is refused and nothing taken.
DabMapOptionsRead ReadDabMapOptionsFile(const std::string& path);

}  // namespace nebw
