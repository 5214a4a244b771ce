#pragma once
// The location table locpr.txt of the program folder: one whole number for every location
// percentage 1..99. The program does not start without it.
//
// The file is one line of 99 comma-separated numbers; item i - 1 belongs to percentage i, rounded
// to a whole number (halves to even). The shipped table holds
// 100 times the standard normal deviate that is exceeded with probability i / 100 (233 for 1 %,
// 0 for 50 %, -233 for 99 %).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nebw {

inline constexpr const char* kLocationTableFileName = "locpr.txt";
inline constexpr int kLocationPercentFirst = 1;
inline constexpr int kLocationPercentLast = 99;

class LocationProbabilityTable {
public:
    // Location percentage 1..99; any other index throws std::out_of_range.
    std::int16_t operator()(int percent) const { return values_.at(Slot(percent)); }
    std::int16_t& operator()(int percent) { return values_.at(Slot(percent)); }

    bool operator==(const LocationProbabilityTable&) const = default;

private:
    // Index 0 holds nothing: percentages below 1 become a huge slot that at() rejects.
    static std::size_t Slot(int percent) {
        return percent >= kLocationPercentFirst ? static_cast<std::size_t>(percent) : std::size_t(-1);
    }
    std::array<std::int16_t, kLocationPercentLast + 1> values_{};
};

// Reads the text of the file through the table reader. nullopt, with the reason in `problem` when
// given, when its line holds other than 99 numbers (an item empty, no number, missing or in
// excess), another line follows, or an item is no deviate of -1000 to 1000 hundredths. `path` names
// the file to the table reader.
std::optional<LocationProbabilityTable> ParseLocationTable(std::string_view text, std::string* problem = nullptr,
                                                           const std::string& path = kLocationTableFileName);

enum class LocationTableStatus {
    Loaded,   // the table holds the file
    Missing,  // the file is not in the program folder
    Failed,   // the file cannot be read or holds too little
};

struct LocationTableLoad {
    LocationTableStatus status = LocationTableStatus::Loaded;
    // What the start-up shows before the program ends: "Unable to find file [locpr.txt]. NEBW
    // will be closed" for a missing file, "Error loading: <reason>. NEBW will be closed." for a
    // failed one; empty when loaded.
    std::string message;
};

// Loads appPath/locpr.txt into the table; on failure the table keeps what it held.
LocationTableLoad LoadLocationTable(const std::string& appPath, LocationProbabilityTable& table);

}  // namespace nebw
