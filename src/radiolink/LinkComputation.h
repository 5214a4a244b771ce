#pragma once
// The computation of one point-to-point radio link: path length, delay, azimuths and tilts of both
// ends, free-space loss, line-of-sight level, knife-edge terrain loss over the great-circle
// terrain profile and the share of the path over sea; the texts of the result window's labels and
// what the profile chart is drawn from. Plain model code on numbers: the link window reads its
// boxes (or the path finder's pick) into a LinkInput, calls it and shows what it returns.

#include "core/TerrainProfile.h"
#include "radiolink/LinkInput.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nebw {

class TileCache;

inline constexpr const char* kLinkTooFarMessage = "Too far !!!";
inline constexpr const char* kLinkCheckFrequencyMessage = "Check Frequency value";
inline constexpr const char* kLinkCheckPowerMessage = "Check TX Power value";
inline constexpr double kLinkMaxDistance = 700000;  // m; a longer link is refused
inline constexpr int kProgramRevision = 504015;     // shown as "5-04-015"

// The date and time a run shows: the pair of the link file the link was opened from, for that
// link's first run (LinkResults::ClockFor), else now.
struct LinkClock {
    bool LinkDateFromFile = false;
    std::string FileDate;  // the pair the link file gave
    std::string FileTime;
    std::string NowDate;  // "dd/mm/yyyy", "hh:mm:ss" of the moment the run starts
    std::string NowTime;
};

// The figures of one computed link.
struct LinkBudget {
    double D = 0;        // path length along the profile, m
    double FSL = 0;      // free-space loss, dB
    double LoS = 0;      // line-of-sight received level, dBm
    double TL = 0;       // terrain loss, dB
    double RxLevel = 0;  // LoS - TL, dBm
    int AzimuthTxRx = 0;  // whole degrees from north
    int AzimuthRxTx = 0;
    float TiltTxRx = 0;  // degrees below the horizontal
    float TiltRxTx = 0;
    int DelayUs = 0;
    float SeaShare = 0;  // 0..1 of the main path
    float MainEdgeLoss = 0;  // knife-edge loss of the worst obstacle on the main path, dB
};

// What the profile chart of a link is drawn from.
struct LinkChartInputs {
    TerrainProfile profile;  // TX (point 0) to RX (last point)
    double D = 0;            // m
    double f = 0;            // MHz
    double gTx = 0, aTx = 0, hTx = 0;  // ground asl, antenna agl, antenna asl, m
    double gRx = 0, aRx = 0, hRx = 0;
};

enum class LinkRunEnd {
    Shown,       // figures and chart: the result window is shown, the link window hidden
    ZeroLength,  // both ends at one point: figures written, no chart, nothing shown
    Refused,     // Message says why ("Too far !!!", a frequency or power of 0 or less); no label changed
};

struct LinkRunResult {
    LinkRunEnd End = LinkRunEnd::Refused;
    std::string Message;  // the refusal's message box text
    LinkBudget Budget;
    // The result window's labels and their texts, in the order of the window's figure table (txn,
    // lotx, ..., Label3, lblDistTot, Label7, ..., Label46, lblTerrainMissing); empty when refused.
    std::vector<std::pair<std::string, std::string>> Labels;
    std::optional<LinkChartInputs> Chart;  // when End is Shown
    // Names of the terrain tiles under the path that were missing or short, read as 0 m: the
    // figures were computed over missing terrain ("lblTerrainMissing" says so; "" when none).
    std::vector<std::string> MissingTerrain;
    std::string StudyDate;  // the pair the labels show
    std::string StudyTime;
};

// The pieces of the run, each a rule of its own.

// A link is computed up to this DistAzEl distance (m) included; a longer one is refused.
bool LinkWithinReach(float distance);
// The profile step from the geodesic distance between the ends: 5 m up to 10 km included, else
// 50 m.
double LinkProfileStep(double geodesicDistance);
// Free-space loss in dB over D metres at f MHz; the distance term is left out at 10 m or less.
double LinkFreeSpaceLoss(double D, double f);
// Propagation delay in whole microseconds (300 m per microsecond, halves to the even neighbour).
int LinkDelayUs(double D);
// Main knife-edge losses above this (dB, strict) bring in the secondary edges on both sides.
inline constexpr double kSecondaryEdgeThreshold = 6.0;
// The terrain loss of a path of D metres from the main edge's loss and those of the sub-paths on
// its TX and RX sides: the main loss alone up to kSecondaryEdgeThreshold, else
// Lm + (1 - exp(-Lm / 9)) * (Lt + Lr + 10 + 0.04 * D / 1000). The sub-path losses are only read
// above the threshold.
double CombineTerrainLoss(double mainLoss, double txSideLoss, double rxSideLoss, double D);

// The run of one link. Reads terrain through tiles; never shows anything itself.
LinkRunResult ComputeLink(const LinkInput& link, const LinkClock& clock, TileCache& tiles);

// The text of a label of a run, "" when the run did not write it.
std::string LabelText(const LinkRunResult& run, const std::string& name);

}  // namespace nebw
