#pragma once
// The own-curve propagation model ("NEB Curves VKQ"): path losses in dB below the free-space
// field, tabulated by the effective height of the antennas and by distance in 10 km steps, in one
// curve set for transmitters below 450 MHz and one for 450 MHz and above.
//
// The table lives with its caller and is passed in, so lookups are reentrant and may run on any
// number of threads once it is loaded.

#include "core/Interaction.h"
#include "core/PropagationSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nebw {

class P1546CurveTable;

inline constexpr const char* kOwnCurvesModelName = "NEB Curves VKQ";
inline constexpr const char* kOwnCurvesFileName = "nebcrv.txt";
inline constexpr const char* kOwnCurvesMissingMessage = "Unable to find NEB Curves file";

// Height classes 1..6 of the file, metres.
inline constexpr std::array<double, 6> kOwnCurveHeights = {37.5, 75, 150, 300, 600, 1200};
inline constexpr int kOwnCurveSetBelow450 = 8;
inline constexpr int kOwnCurveSetFrom450 = 9;
inline constexpr int kOwnCurveFileColumns = 30;  // 10 km .. 300 km
inline constexpr double kOwnCurveStep = 10000;   // metres per distance column

// OwnCurveTable(height class 0..10, distance column 0..80, curve set 0..10), all 0 at start. The
// model uses classes 1..6, columns 0..30 and sets 8 and 9; column 0 is the loss at distance 0 and
// stays 0. Values are single-precision losses in dB; each is kept as the decimal number its single
// rounds to, because that is how it enters the interpolation (12.3, not 12.30000019).
class OwnCurveTable {
public:
    static constexpr int kHeightClasses = 11, kDistanceColumns = 81, kCurveSets = 11;

    // Both throw std::out_of_range outside the declared indices.
    double T(int heightClass, int column, int curveSet) const {
        return values_[Index(heightClass, column, curveSet)];
    }
    void Set(int heightClass, int column, int curveSet, float value);

    bool operator==(const OwnCurveTable&) const = default;

private:
    static std::size_t Index(int h, int c, int s) {
        if (h < 0 || h >= kHeightClasses || c < 0 || c >= kDistanceColumns || s < 0 || s >= kCurveSets)
            throw std::out_of_range("OwnCurveTable index");
        return (static_cast<std::size_t>(h) * kDistanceColumns + static_cast<std::size_t>(c)) * kCurveSets +
               static_cast<std::size_t>(s);
    }
    std::array<double, static_cast<std::size_t>(kHeightClasses) * kDistanceColumns * kCurveSets> values_{};
};

// The station fields the model reads from the transmitter slot.
struct OwnCurveStation {
    float TxHeightAsl = 0;  // antenna height above sea level, m
    double TxFreqMHz = 0;
};

// The own-curve loss in dB for one path, rounded to single precision.
//  Heq   effective height of the transmitting antenna, whole metres, as ProfileDiffraction gives it;
//  altp2 receiving antenna height above sea level, m;
//  dis   path length, m.
// The height used is the larger of Heq and the receiving antenna's height above the path's mean
// terrain (TxHeightAsl - Heq), at least 0. Between class heights the loss is linear in metres;
// below 37.5 m and above 1200 m the end class holds. In distance it is linear between 10 km
// columns from 0 dB at 0 km; from 300 km on the 300 km value holds. A negative or NaN distance
// counts as 0.
float NEBCurve(const OwnCurveTable& table, const OwnCurveStation& station, double Heq, double altp2, double dis);

// Reads the text of nebcrv.txt into the table: lines 1..6 are set 8, classes 1..6, lines 7..12
// set 9; field j (1..30) of a line, split at ",", goes to column j. A line holds 30 fields (blank
// ones after them allowed); later lines must be blank; lines may end in CR LF, LF or CR, a byte-order mark is read past. Every one of the 12 x 30 fields must be one number
// (blanks around it allowed) that fits a single. Only the loaded cells are overwritten, and only
// when the whole text is good: otherwise the table is left as it was and the result is false.
bool ReadOwnCurveText(std::string_view text, OwnCurveTable& table);

enum class OwnCurvesLoad {
    NotRequested,  // the model is not the own-curve one: nothing read, nothing shown
    Loaded,        // the table now holds the file
    Missing,       // the message was shown; the caller falls back to kOwnCurvesFallback
};

// The propagation settings the program turns to when the own curves cannot be loaded: free space,
// time and location percentages 0, clutter type 2. The caller also shows "FreeSpace" in the
// option settings dialog's model box.
struct OwnCurvesFallback {
    const char* PropModelName;
    int PropTimePercent;
    int PropLocationPercent;
    int PropClutter;
};
inline constexpr OwnCurvesFallback kOwnCurvesFallback = {"FreeSpace", 0, 0, 2};

// Loads appPath/nebcrv.txt into the table when propModelName is exactly "NEB Curves VKQ". An absent
// file gives the message "Unable to find NEB Curves file"; one that is unreadable, shorter than 12
// lines of 30 fields or holding a field that is not a number gives "File not correct...\nnebcrv.txt".
// Either way the table is unchanged and the result Missing.
OwnCurvesLoad LoadCurves(const std::string& appPath, const std::string& propModelName, OwnCurveTable& table,
                         UserInteraction& ui);

// LoadCurves for the settings' model with the program's answer to a missing file: the settings
// fall back to kOwnCurvesFallback (the caller shows the new model). Every load that fills the
// table adds one to *loads, when given, so that results computed with an earlier table can be
// told apart.
OwnCurvesLoad LoadCurvesOrFallBack(const std::string& appPath, PropagationSettings& prop, OwnCurveTable& table,
                                   UserInteraction& ui, std::uint64_t* loads = nullptr);

// Frequencies at which the two curve sets are derived: the nominal P.1546 frequencies that stand
// for VHF (FM, band III) below 450 MHz and for UHF television above.
inline constexpr std::array<double, 2> kOwnCurveSetFrequencies = {100, 600};

// The text of nebcrv.txt derived from the ITU-R P.1546-6 curves for land paths, 50 % of time:
// per line, the loss 106.9 - 20 log d - E(h, d, f) in dB below the free-space field of 1 kW e.r.p.
// at d = 10, 20, .. 300 km, with two decimals, fields separated by "," and the line ended by CR LF.
// Lines 1..6 are curve set 8 at setFreqMHz[0], lines 7..12 set 9 at setFreqMHz[1], each at the
// heights of the classes 1..6. E is the curve field of the Recommendation (log-distance
// interpolation between nominal distances, log-frequency between nominal frequencies, limited to
// the maximum field), so no loss is negative. Throws std::invalid_argument for a frequency outside
// 30..4000 MHz.
std::string DeriveOwnCurvesFromP1546(const P1546CurveTable& curves,
                                     const std::array<double, 2>& setFreqMHz = kOwnCurveSetFrequencies);

}  // namespace nebw
