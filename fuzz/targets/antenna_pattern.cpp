// .pat patterns through the slot loader: a usable text fills the slot's tables; an unusable one is
// reported and leaves tables, gain and unit flag as they were.
#include "FuzzSupport.h"
#include "core/ScriptedInteraction.h"
#include "stations/AntennaPatterns.h"
#include "stations/ErpTables.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace nebw;

namespace {

bool SamePattern(const AntennaPattern& a, const AntennaPattern& b) {
    return std::memcmp(&a.HorizontalPatternTable, &b.HorizontalPatternTable, sizeof a.HorizontalPatternTable) == 0 &&
           std::memcmp(&a.AntennaMatrix, &b.AntennaMatrix, sizeof a.AntennaMatrix) == 0;
}

using PatternValues = std::tuple<double, bool, std::array<double, kPatternSamples>, int, int, std::vector<double>>;

// What a pattern text reads as; nothing for a text that is refused.
std::optional<PatternValues> ReadPattern(const std::string& text) {
    try {
        const AntennaPatternData d = ParseAntennaPattern(text);
        return PatternValues{d.gain, d.hasVerticalTable, d.horizontalField, d.azimuthBlocks, d.rowSamples, d.verticalField};
    } catch (const AntennaPatternError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = fuzz::FreshFolder("antenne");
    fuzz::WriteScratch("antenne/FUZZ.pat", fuzz::Bytes(data, size));
    static StationSlots stations;
    StationRecord& slot = stations.Slot(1);
    slot.TxAntennaDir = folder;
    slot.TxAntennaName = "FUZZ";
    slot.TxPatternText = kPatternNotLoaded;
    const AntennaPattern before = stations.Pattern(1);
    const double gain = slot.TxGain;
    const auto unit = slot.TxGainIsDbi;

    // Line ends and a byte-order mark change nothing of what the pattern text (UTF-8, as a slot
    // holds it) reads as. A seed the size of a shipped pattern is read once: five reads of it
    // outlast the run's time limit.
    if (size <= 8 * 1024) fuzz::CheckLineEndsAlike(fuzz::Bytes(data, size), ReadPattern, true);

    ScriptedInteraction ui;
    const AntennaLoadResult result = LoadAntenna(stations, 1, fuzz::ScratchFolder(), false, ui);
    fuzz::Check(result != AntennaLoadResult::IsotropicFallback, "the pattern file is there");
    if (result == AntennaLoadResult::Failed) {
        fuzz::Check(SamePattern(before, stations.Pattern(1)) && slot.TxGain == gain && slot.TxGainIsDbi == unit,
                    "an unusable pattern changes no table, gain or unit");
        fuzz::Check(!ui.Messages().empty(), "an unusable pattern is reported");
        return 0;
    }
    (void)ComputeErpTables(slot, stations.Pattern(1));
    return 0;
}
