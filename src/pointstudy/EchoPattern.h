#pragma once
// The echo pattern of one map point: how the signals of the network's transmitters arrive there,
// as levels below the strongest (dB, down) against arrival delays after the earliest in the window
// (µs, across), with the bands before the first useful arrival and after the guard interval that
// follows it. The chart is laid out in twips: the plot area runs from 1000 to 9000 both ways.

#include "core/Coordinates.h"
#include "core/FieldStrength.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebw {

struct StationSlots;
class RxDiscriminationTable;

// What the pattern reads of one transmitter slot.
struct EchoSlot {
    bool takesPart = false;   // its "Study" box
    bool interferer = false;  // its "Interferent" box
    float level = 0;          // E - loss1 - loss2 at the point, dBµV/m
    float delay = 0;          // arrival delay of the field computation, µs
    float reverseAzimuth = 0; // whole degrees: the direction of the station seen from the point
    std::string channel;      // TxChannel
    int polarization = 0;     // 0 vertical, 1 horizontal, 2 dual
    double freqMHz = 0;
};

struct EchoInputs {
    std::vector<EchoSlot> txSlots;  // slots 0..TxLast
    float CofdmCN = 0;            // dB
    int CofdmGiTime = 0;          // µs
    int CofdmRxToBestServer = 0;  // 1: the receiving antenna points at the best server
    std::string PrjService;
    const RxDiscriminationTable* rx = nullptr;  // none: no discrimination
    std::optional<int> reference;               // a slot; none: the strongest taking-part slot
};

// A slot more than this far below the reference is outside the window.
inline constexpr float kEchoWindowDb = 35;
// The co-channel correction of a slot on another channel.
inline constexpr float kOtherChannelDb = 999;
// The cross-polar loss, also the largest co-channel correction.
inline constexpr float kCrossPolarDb = 15;

inline constexpr std::uint32_t kEchoInterfererColour = 0x0000FF;  // 0xRRGGBB
inline constexpr std::uint32_t kEchoWantedColour = 0xFF0000;
inline constexpr std::uint32_t kEchoCrossPolarColour = 0xFF7F00;
inline constexpr std::uint32_t kEchoBandColour = 0xB4B4B4;

struct EchoRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const EchoRect&) const = default;
};

struct EchoLine {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};

struct EchoText {
    double x = 0;
    double y = 0;
    std::string text;
};

// One slot's bar (105 twips wide) and its 255 x 255 label, shown for taking-part slots in the
// window.
struct EchoBar {
    bool shown = false;
    std::uint32_t colour = 0;
    double left = 0;
    double top = 0;
    double height = 0;
    double labelLeft = 0;
    double labelTop = 0;
};
inline constexpr double kEchoBarWidth = 105;
inline constexpr double kEchoLabelSize = 255;

struct EchoPatternChart {
    int ref = 0;                      // the reference slot
    std::vector<float> L;             // levels after the co-channel correction
    std::vector<std::int32_t> D;      // delays, whole µs
    std::vector<float> A;             // arrival azimuths
    std::vector<bool> W;              // inside the window of the reference
    std::vector<float> correction;    // the co-channel correction taken off each level, dB
    float T = 0;                      // the top level
    std::int32_t Dmin = 99999;        // delay limits of the slots in the window
    std::int32_t Dmax = -99999;
    int F = 0;                        // the first useful arrival
    double S = 0;                     // delay span, µs
    double k = 0;                     // twips per µs
    std::vector<EchoLine> grid;       // level lines, then delay lines
    std::vector<EchoText> texts;      // level numbers, "dB", delay numbers, "µs"
    std::vector<EchoBar> bars;        // one per slot
    bool bandsShown = false;          // false without a taking-part slot
    EchoRect bandBefore;              // before the first arrival (sh2(2))
    EchoRect bandAfter;               // after the guard interval (sh2(3))
};

// The receiving antenna's correction of co-channel slot i against the reference (dB): 999 on
// another channel (channels compared by their leading number); otherwise the discrimination (with
// the antenna pointed at the best server and a "DVBT" service) plus the cross-polar loss, at most
// 15.
float EchoCoChannelCorrection(const EchoInputs& in, int ref, int i);

// The pattern of the slots as given.
EchoPatternChart EchoPattern(const EchoInputs& in);

// The slots of the stations at (lon, lat): one FieldStrengthAt over the terrain with the project's
// model for each slot 0..TxLast whose Study box is ticked.
std::vector<EchoSlot> EchoSlotsAt(const FieldContext& ctx, const StationSlots& stations,
                                  const std::array<bool, 20>& txEnable, const std::array<bool, 20>& txInterf,
                                  ArcSecondCoordinate lon, ArcSecondCoordinate lat);

}  // namespace nebw
