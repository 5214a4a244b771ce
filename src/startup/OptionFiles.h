#pragma once
// The option set of the current service and its option files.
//
// Every service keeps its own option files in the program folder, told apart by a digit:
// "option<d>.txt" is the set in use, "default<d>.txt" the set "Restore Default" goes back to and
// "option_mp<d>.txt" the copy a multi-project run keeps of the set it started with. The base
// files "option.txt" and "default.txt" ship with the program and seed the numbered ones.
//
// An option file has 52 CR LF lines, numbers in the print layout (sign position, digits, one
// trailing blank):
//   1-42  level-scale entry i: the threshold, then the colour from the second print zone
//         (column 15), e.g. " 90" + 12 blanks + "255 "
//   43    model line "name|time|location|clutter" (older files: a model label alone)
//   44    CofdmCN (dB)             45  CofdmRxToBestServer     46  CofdmGiTime (µs)
//   47    PropRxHeight (m)         48  CofdmModulation         49  CofdmFec
//   50    CofdmGuard, CofdmBandwidth, CofdmFftSize, CofdmPilot as one digit each ("3567");
//         older files hold the guard index alone
//   51    MapTransparency (%)      52  UiToolbarSuffix ("" or "2")
// Files of 50 or 51 lines (written before lines 51 and 52 existed) load with transparency 95
// and the horizontal toolbar.

#include "core/PropagationSettings.h"
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

struct TableLayout;
struct TableRead;

class UserInteraction;

inline constexpr int kLevelScaleEntries = 42;

// Level-scale entries with a role of their own (the rest are class bounds and their colours):
//   1..4    field classes in dBµV/m, descending; entry 4 is the minimum served field
//   5..16   elevation classes in m; entry 5 is fixed at 0 and its colour paints the sea
//   17..24  protection-ratio lack classes in dB (24 mirrors 23)
//   26..30  quality class colours, "5. Excellent" to "1. Bad" (COFDM quality uses 26..28)
//   35..42  field-difference classes in dB (42 mirrors 41)
inline constexpr int kScaleMinimumField = 4;
inline constexpr int kScaleSea = 5;
inline constexpr int kScaleFieldDemographic = 25;         // dBµV/m counted as served
inline constexpr int kScaleStudyOnSea = 31;               // 1 on, anything else off
inline constexpr int kScaleQualityDemographic = 32;       // lowest FM quality class counted as served
inline constexpr int kScaleSameNetworkAllowance = 33;     // dB
inline constexpr int kScaleInterferenceDemographic = 34;  // largest protection-ratio lack, dB

// The 42 thresholds and colours every study, legend and population count classifies by.
// Entries are numbered 1..42; any other number throws std::out_of_range.
class LevelScaleTable {
public:
    std::int16_t& LevelScaleValue(int i) { return values_.at(Slot(i)); }
    std::int16_t LevelScaleValue(int i) const { return values_.at(Slot(i)); }
    // red + 256 green + 65536 blue
    std::int32_t& LevelScaleColour(int i) { return colours_.at(Slot(i)); }
    std::int32_t LevelScaleColour(int i) const { return colours_.at(Slot(i)); }

    bool operator==(const LevelScaleTable&) const = default;

private:
    // Numbers below 1 wrap to huge indices, so at() rejects them as it rejects 43 and above.
    static std::size_t Slot(int i) { return static_cast<std::size_t>(i) - 1; }
    std::array<std::int16_t, kLevelScaleEntries> values_{};
    std::array<std::int32_t, kLevelScaleEntries> colours_{};
};

// The transmission parameters of a COFDM network (DAB, DVB-T, DVB-T2). The six indices are
// 1-based positions in the lists of the service's COFDM table file, 0 = nothing chosen; the
// option file stores each of the last four as a single digit.
struct CofdmParameterSet {
    float CofdmCN = 0;                    // required C/N (Ricean), dB
    std::int16_t CofdmGiTime = 0;         // guard-interval time, whole µs
    std::int16_t CofdmRxToBestServer = 0; // 1: the receiving antenna points to the best server
    std::int16_t CofdmModulation = 0;
    std::int16_t CofdmFec = 0;
    std::int16_t CofdmGuard = 0;
    std::int16_t CofdmBandwidth = 0;
    std::int16_t CofdmFftSize = 0;
    std::int16_t CofdmPilot = 0;

    bool operator==(const CofdmParameterSet&) const = default;
};

inline constexpr int kDefaultMapTransparency = 95;  // also what a file without line 51 gets
inline constexpr const char* kVerticalToolbarSuffix = "2";

// Everything one option file holds, for the current service.
struct OptionSet {
    LevelScaleTable levels;
    PropagationSettings propagation;  // model, percentages, clutter and PropRxHeight
    bool PropStudyOnSea = false;      // mirrors level-scale entry 31 being 1
    CofdmParameterSet cofdm;
    std::int16_t MapTransparency = kDefaultMapTransparency;  // weight of the study colour, 70..100 %
    std::string UiToolbarSuffix;  // "" horizontal toolbar, "2" vertical; names the toolbar's controls

    bool operator==(const OptionSet& other) const;
};

// Digit of a service's option files: "0" RADIO, "1" DVBT and DVBT-2, "2" DAB VHF and DAB L,
// "3" TV, and "" (the base file) for any other text. Case counts.
std::string OptionFileDigit(const std::string& service);

// Path of an option file in the program folder: fil is "option", "default" or "option_mp";
// srv is the project's service when the caller names one. Without it the digit is "0".
std::string OptionFilePath(const std::string& appPath, const std::string& fil,
                           const std::optional<std::string>& srv);

// The models the option window's list offers, in its order.
inline constexpr std::array<const char*, 4> kPropagationModelList = {"NEB Curves VKQ", kModelP1546, kModelP1812,
                                                                     kModelFreeSpace};
// The model that the labels of older files for P.1546 become; it computes as P.1546.
inline constexpr const char* kModelP1546Vkq = "ITU-R1546 VKQ";

// Whether a model name is one PropModelSetup knows: an entry of kPropagationModelList,
// kModelP1546Vkq or a label of older files and lists that it brings to one of them.
bool IsKnownModelName(const std::string& name);

// Brings a model name into the settings: the labels of older files and lists become today's
// names with their percentages ("ITU 1546 10%" -> "ITU-R1546 VKQ", 10 %, 50 %, clutter 2); the
// own curves and free space have no percentages (0, 0, clutter 2); the ITU-R models fill a 0 with
// 50 %, 50 % and clutter 2. Any other name, "ITU-R1546 VKQ" among them, changes nothing.
// The name is taken from settings.PropModelName.
void PropModelSetup(PropagationSettings& settings);

// Whether the option dialog shows the time, location and environment boxes for this model.
inline bool PropModelShowsItuBoxes(const std::string& modelName) {
    return modelName.find("ITU") != std::string::npos;
}

// The 52 lines of an option file for this set, without line ends. Throws std::out_of_range when
// one of CofdmGuard, CofdmBandwidth, CofdmFftSize, CofdmPilot has more than one digit, and
// std::domain_error when CofdmCN or PropRxHeight is not finite, because the file could not be
// read back.
std::vector<std::string> OptionFileLines(const OptionSet& set);

// Reads the lines of an option file. Values the file does not carry (time, location and clutter
// of an old model label that PropModelSetup keeps; the COFDM indices after the guard index of an
// old line 50) come from `current`. nullopt when the file cannot be read: fewer than 50 lines, a
// value that is missing or no number, a value outside its quantity (a threshold outside 16 bits, a
// colour outside three bytes, a C/N, GI time or RX antenna height outside theirs, a time or location
// percentage other than 0 or its range, a list position outside 0..9, a best-server flag other than
// 0 or 1), a clutter outside 0..5, a model line with fewer than three "|" parts. A missing or
// unusable tail (line 51 outside 70..100,
// line 52 other than "" or "2") only resets transparency and toolbar to 95 and "". A number no
// float holds ("INF", "1e39") is no number. When refused, badLine (if given) gets the number of the
// first line that could not be read (the line after the last for a short file).
std::optional<OptionSet> ReadOptionSet(const std::vector<std::string>& lines, const OptionSet& current,
                                       std::size_t* badLine = nullptr);

// The option file as the table reader takes it: every line whole, by its position (an empty
// line 52 is a line too); ReadOptionSet checks each line against its own form. The program writes
// the file, so a last line without its line end (a file cut inside it) refuses it.
TableLayout OptionFileLayout();
// The lines of an option file read with OptionFileLayout, as ReadOptionSet takes them.
std::vector<std::string> OptionFileLinesOf(const TableRead& read);

// Writes the set to the option file (fil, srv) through a complete temporary file; returns true.
// Throws FileError when the file cannot be written, std::out_of_range as OptionFileLines.
bool SaveFileOption(const OptionSet& set, const std::string& appPath, const std::string& fil,
                    const std::optional<std::string>& srv = std::nullopt);

// Reads the option file (fil, srv) into set. A missing file says "Unable to find <fil> file", an
// unreadable one "Error while loading <fil> file (<path>, line <n>)"; both return false and leave
// set as it was.
bool LoadFileOption(OptionSet& set, const std::string& appPath, const std::string& fil,
                    const std::optional<std::string>& srv, UserInteraction& ui);

// Start-up: gives every service digit 0..3 its "option<d>.txt" and "default<d>.txt" by copying
// the base files "option.txt" and "default.txt" where the numbered file is missing.
void SpreadBaseOptionFiles(const std::string& appPath);

// What a saved option set changed, for the windows that react to it (population count, cached
// path results, main-window layout).
struct OptionChanges {
    bool setChanged = false;     // model, percentages, clutter, receiving height or entries 25, 32, 34
    bool pathsChanged = false;   // model, percentages, clutter or receiving height
    bool layoutChanged = false;  // UiToolbarSuffix
};
OptionChanges CompareOptionSets(const OptionSet& before, const OptionSet& after);

// What the option settings dialog compares a saved set with: the set whose effects the program
// took in last, not the set on screen when the dialog was last activated. Edits its controls put
// into force before it was left ("Exit", another window in front) still count at the next save.
// A set replaced while the dialog was away (another project, another service) counts as in force:
// the command that replaced it made its own clears and loaded its own curves.
class OptionSetInForce {
public:
    // The dialog comes up on `now`: the first time, `now` is in force; later, only when it differs
    // (CompareOptionSets) from the set the dialog was left with.
    void Activated(const OptionSet& now);
    // The dialog is left (unloaded, or another window in front) with `now`.
    void Left(const OptionSet& now) { left_ = now; }
    // The set in force; nullopt before the first activation.
    const std::optional<OptionSet>& InForce() const { return inForce_; }
    // Whether `now` puts the own-curve model in force where the set in force has another model
    // (or none is known yet): its table must be loaded before any study.
    bool NewOwnCurveModel(const OptionSet& now) const;
    // What changed since the set in force (the set and its paths, when none is known); `now` becomes it.
    OptionChanges Take(const OptionSet& now);

private:
    std::optional<OptionSet> inForce_;
    std::optional<OptionSet> left_;
};

}  // namespace nebw
