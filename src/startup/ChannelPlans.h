#pragma once
// The channel plans of the services: which channels the station editor offers for a service, the
// raster that turns a channel name into a frequency, and what the service set-up (`servizio`) does
// to the editor, the COFDM window and the protection-point menu for each service. The station
// editor, the project reader and the service defaults all compute frequencies here, so a channel
// always gives the same frequency wherever it is picked.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// Which plan a `PrjService` text selects. Service texts are compared exactly (case counts); every
// text beginning "DVBT" ("DVBT", "DVBT-2") uses the DVB-T plan. kNone is any other text.
enum class ChannelPlan { kNone, kRadio, kTv, kDvbt, kDabVhf, kDabL };

ChannelPlan ChannelPlanOf(std::string_view PrjService);

// The items of the station editor's channel box `Combo1`, in list order:
//   RADIO          "FM"
//   TV, DVBT*      "5".."12", "21".."70"                     (58)
//   DAB VHF        "5A".."5D", ..., "13A".."13D", "13E", "13F" (38)
//   DAB L          "LA".."LP"                                (16)
// Empty for a service outside the plans (the service set-up then leaves the list as it was).
std::vector<std::string> ChannelList(std::string_view PrjService);

// Frequency in MHz of a channel under a service. n is the leading number of the channel text
// ("12A" reads 12), k the code of its last character minus 65 (A = 0, B = 1, ...):
//   TV        vision carrier: n <= 20: 140.25 + 7 n, else 303.25 + 8 n
//   DVBT*     channel centre: n <= 20: 142.5 + 7 n,  else 306 + 8 n
//   DAB VHF   n < 13: base(n) + d/999 + 1.712 k cut down to whole kHz, base 174, 181, ..., 223 for
//             n = 5..12 (0 otherwise), d 928 for odd n, 936 for even n (the /999 keeps the cut
//             clear of binary noise); n >= 13: 230.784 + 1.712 k for k < 3, 235.776 + 1.712 (k - 3)
//             from "13D" on (the irregular end of the Band III block plan)
//   DAB L     1452.96 + 1.712 k
// The DAB results are whole kHz exactly (174.928, not 174.92799...). A text outside the list still
// follows its service's rule ("20" under TV is 280.25). RADIO, any service outside the plans and an
// empty channel text give 0: there is no raster to apply.
double Ch2Freq(std::string_view channel, std::string_view PrjService);

// What the service set-up writes into the other windows for a service. An empty optional leaves
// that control as it was.
struct ServiceSetup {
    // Station editor `Form05`: the channel list replaces `Combo1`'s list only when the service
    // has a plan (ChannelListReplaced); otherwise the list and the four fields below stay.
    bool ChannelListReplaced = false;
    std::vector<std::string> Combo1List;
    std::optional<bool> Combo1Enabled;
    std::optional<bool> FrequencyEnabled;  // `Text1(1)`
    std::optional<bool> LED_MOVisible;
    std::optional<bool> LED_STVisible;
    // COFDM window `Form15`: `ccan` with its label `lblccan` is shown for TV and DVB-T only.
    std::optional<bool> ccanVisible;
    // Option settings dialog `Form06`: the "COFDM SFN" button.
    std::optional<bool> Command43Visible;
    // Main window `Form01`: the "PDV" menu and its two commands.
    bool mpdvmenuVisible = false;
    std::optional<bool> mpdvVisible;
    bool mpdvbandiVisible = false;
};

ServiceSetup ServiceSetupFor(std::string_view PrjService);

// The first-channel values that the service set-up gives every transmitter slot of a new project
// (one without a project file yet).
struct FirstChannelDefaults {
    std::string TxChannel;       // the first item of the channel list
    std::string FrequencyText;   // what the frequency box `Text1(1)` shows ("1 452.960")
    double TxFreqMHz = 0;        // that text read back, so rounded to three decimals
    std::optional<bool> FrequencyEnabled;  // the box is disabled again for TV and DVB-T
};

// nullopt for a service outside the plans: the slots then keep their values.
//   RADIO "FM" 98.0; TV "5" 175.25; DVBT* "5" 177.5; DAB VHF "5A" 174.928; DAB L "LA" 1452.96.
std::optional<FirstChannelDefaults> FirstChannelDefaultsFor(std::string_view PrjService);

// What "Go to Map" gives transmitter slot 0 of a new project: the service's usual first channel
// (FM, UHF 21, block 12A, block LA) with its raster frequency, and the usual polarisation
// (0 vertical, 1 horizontal). nullopt for a text outside the six services: the slot keeps its values.
struct ServiceSlotDefaults {
    double TxFreqMHz = 0;
    std::string TxChannel;
    std::int16_t TxPolarization = 0;
};
std::optional<ServiceSlotDefaults> ServiceSlotDefaultsFor(std::string_view PrjService);

}  // namespace nebw
