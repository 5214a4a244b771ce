#pragma once
// The DAB viewer's options file option_dabmap.txt in the program folder: the reload choice, the
// track gap limit, Kc, both threshold columns (with their hidden fifth boxes) and the five class
// colours, as one line of 18 fields each followed by ";", ended by CR LF. Texts are kept as typed;
// the check box value and the colours are decimal integers (colours red in the low byte).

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

// The file's line, CR LF included. A text holding ";" is written as it stands.
std::string DabMapOptionsLine(const DabMapOptions& options);

// The options of the file's bytes (8-bit text), its first line split at every ";" (whatever follows
// the 18th is ignored). nullopt, and nothing taken, when there are fewer than 18 fields or field 0
// or a colour (fields 8..12) is not a whole number (colours 0..FFFFFF).
std::optional<DabMapOptions> ParseDabMapOptions(std::string_view bytes);

struct DabMapOptionsRead {
    std::optional<DabMapOptions> options;
    std::string refusal;  // naming the file; empty when the options were read
};

// The options file read whole; a missing, empty or damaged file is refused and nothing taken.
DabMapOptionsRead ReadDabMapOptionsFile(const std::string& path);

}  // namespace nebw
