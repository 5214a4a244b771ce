#include "startup/ChannelPlans.h"

#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"

#include <cmath>

namespace nebw {

namespace {

// Radio has no raster: its frequency is typed, and a new project starts here.
constexpr double kRadioDefaultMHz = 98.0;
constexpr const char* kFrequencyBoxFormat = "##,##0.000";

// DAB blocks are 1.712 MHz apart (1.536 MHz ensemble plus the guard band).
constexpr double kDabBlockStep = 1.712;
constexpr double kBand3BlockStart13 = 230.784;  // 13A
constexpr double kBand3BlockStart13D = 235.776;  // 13D: wider gap after 13C
constexpr double kLBandBlockStart = 1452.96;     // LA

// Lower edge of the 7 MHz Band III TV channel n = 5..12, on which that channel's four blocks sit.
double Band3ChannelBase(double n) {
    if (n != std::trunc(n) || n < 5 || n > 12) return 0;
    return 174 + 7 * (n - 5);
}

// Whole kHz: removes the binary noise of the sums so the value equals the plan's figure.
double NearestKHz(double mhz) { return std::nearbyint(mhz * 1000) / 1000; }

// Code of the last character as the program's 8-bit text has it.
int LastCharacterCode(std::string_view text) {
    const std::string bytes = Utf8ToCp1252(text);
    return static_cast<unsigned char>(bytes.back());
}

}  // namespace

ChannelPlan ChannelPlanOf(std::string_view PrjService) {
    if (PrjService == "RADIO") return ChannelPlan::kRadio;
    if (PrjService == "TV") return ChannelPlan::kTv;
    if (PrjService.substr(0, 4) == "DVBT") return ChannelPlan::kDvbt;
    if (PrjService == "DAB VHF") return ChannelPlan::kDabVhf;
    if (PrjService == "DAB L") return ChannelPlan::kDabL;
    return ChannelPlan::kNone;
}

std::vector<std::string> ChannelList(std::string_view PrjService) {
    std::vector<std::string> list;
    switch (ChannelPlanOf(PrjService)) {
    case ChannelPlan::kRadio:
        list.push_back("FM");
        break;
    case ChannelPlan::kTv:
    case ChannelPlan::kDvbt:
        for (int n = 5; n <= 12; ++n) list.push_back(std::to_string(n));
        for (int n = 21; n <= 70; ++n) list.push_back(std::to_string(n));
        break;
    case ChannelPlan::kDabVhf:
        for (int n = 5; n <= 13; ++n)
            for (char block = 'A'; block <= 'D'; ++block) list.push_back(std::to_string(n) + block);
        list.push_back("13E");
        list.push_back("13F");
        break;
    case ChannelPlan::kDabL:
        for (char block = 'A'; block <= 'P'; ++block) list.push_back(std::string("L") + block);
        break;
    case ChannelPlan::kNone:
        break;
    }
    return list;
}

double Ch2Freq(std::string_view channel, std::string_view PrjService) {
    if (channel.empty()) return 0;
    const double n = LeadingNumber(channel);
    const int k = LastCharacterCode(channel) - 65;
    switch (ChannelPlanOf(PrjService)) {
    case ChannelPlan::kTv:
        return n <= 20 ? 140.25 + 7 * n : 303.25 + 8 * n;
    case ChannelPlan::kDvbt:
        return n <= 20 ? 142.5 + 7 * n : 306 + 8 * n;
    case ChannelPlan::kDabVhf:
        if (n < 13) {
            const bool odd = std::fmod(std::fabs(RoundHalfEven(n)), 2.0) == 1.0;
            const double value = Band3ChannelBase(n) + (odd ? 928.0 : 936.0) / 999 + kDabBlockStep * k;
            return std::trunc(value * 1000) / 1000;
        }
        return NearestKHz(k < 3 ? kBand3BlockStart13 + kDabBlockStep * k
                                : kBand3BlockStart13D + kDabBlockStep * (k - 3));
    case ChannelPlan::kDabL:
        return NearestKHz(kLBandBlockStart + kDabBlockStep * k);
    case ChannelPlan::kRadio:
    case ChannelPlan::kNone:
        break;
    }
    return 0;
}

ServiceSetup ServiceSetupFor(std::string_view PrjService) {
    ServiceSetup s;
    const ChannelPlan plan = ChannelPlanOf(PrjService);
    if (plan != ChannelPlan::kNone) {
        s.ChannelListReplaced = true;
        s.Combo1List = ChannelList(PrjService);
        // Radio frequencies are typed; every other service takes its frequency from the channel.
        const bool radio = plan == ChannelPlan::kRadio;
        s.Combo1Enabled = !radio;
        s.FrequencyEnabled = radio;
        s.LED_MOVisible = false;
        s.LED_STVisible = radio;
        if (plan == ChannelPlan::kTv || plan == ChannelPlan::kDvbt) s.ccanVisible = true;
    }

    // The commands go by the exact service name: a "DVBT..." text that is neither DVB-T service
    // gets the DVB-T channels but no COFDM commands.
    if (PrjService == "RADIO" || PrjService == "TV") {
        s.Command43Visible = false;
    } else if (PrjService == "DAB VHF" || PrjService == "DVBT") {
        s.Command43Visible = true;
        s.mpdvmenuVisible = true;
        s.mpdvVisible = true;
    } else if (PrjService == "DAB L") {
        s.Command43Visible = true;
    } else if (PrjService == "DVBT-2") {
        s.Command43Visible = true;
        s.mpdvmenuVisible = true;
        s.mpdvVisible = true;
        s.mpdvbandiVisible = true;
    }
    return s;
}

std::optional<FirstChannelDefaults> FirstChannelDefaultsFor(std::string_view PrjService) {
    const ChannelPlan plan = ChannelPlanOf(PrjService);
    if (plan == ChannelPlan::kNone) return std::nullopt;
    FirstChannelDefaults d;
    d.TxChannel = ChannelList(PrjService).front();
    d.FrequencyText = plan == ChannelPlan::kRadio
                          ? FormatNumber(kRadioDefaultMHz, kFrequencyBoxFormat)
                          : FormatNumber(Ch2Freq(d.TxChannel, PrjService), kFrequencyBoxFormat);
    d.TxFreqMHz = LeadingNumber(d.FrequencyText);
    if (plan == ChannelPlan::kTv || plan == ChannelPlan::kDvbt) d.FrequencyEnabled = false;
    return d;
}

std::optional<ServiceSlotDefaults> ServiceSlotDefaultsFor(std::string_view PrjService) {
    struct Row {
        std::string_view service;
        const char* channel;
        std::int16_t polarization;
    };
    static constexpr Row kRows[] = {
        {"RADIO", "FM", 0}, {"TV", "21", 1},  {"DAB VHF", "12A", 0},
        {"DAB L", "LA", 0}, {"DVBT", "21", 1}, {"DVBT-2", "21", 1},
    };
    for (const Row& row : kRows) {
        if (row.service != PrjService) continue;
        const double frequency = row.service == "RADIO" ? kRadioDefaultMHz : Ch2Freq(row.channel, PrjService);
        return ServiceSlotDefaults{frequency, row.channel, row.polarization};
    }
    return std::nullopt;
}

}  // namespace nebw
