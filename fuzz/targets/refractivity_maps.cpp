// dn50.txt and n050.txt through the start-up loader, then looked up over the whole globe.
#include "FuzzSupport.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"

#include <bit>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <vector>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string deltaN = in.ConsumeRandomLengthString(size);
    const std::string n0 = in.ConsumeRemainingBytesAsString();
    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch("app/dn50.txt", deltaN);
    fuzz::WriteScratch("app/n050.txt", n0);
    // Line ends and a byte-order mark change nothing of what either map reads.
    const auto values = [](const RefractivityMaps& m) {
        std::vector<std::uint64_t> out;
        for (double lat = -90; lat <= 90; lat += 15)
            for (double lon = -180; lon <= 360; lon += 15)
                for (const std::optional<double> v : {m.DeltaNAt(lon * 3600, lat * 3600), m.N0At(lon * 3600, lat * 3600)}) {
                    out.push_back(v.has_value());
                    out.push_back(v ? std::bit_cast<std::uint64_t>(*v) : 0);
                }
        return out;
    };
    // A seed the size of a shipped grid is read once: ten reads of it outlast the time limit.
    if (size <= 8 * 1024) {
        fuzz::CheckLineEndsAlike(deltaN, [&](const std::string& t) { return values(RefractivityMaps::FromTexts(t, n0)); });
        fuzz::CheckLineEndsAlike(n0, [&](const std::string& t) { return values(RefractivityMaps::FromTexts(deltaN, t)); });
    }
    ScriptedInteraction ui;
    const RefractivityMaps maps = RefractivityMaps::Load(app, ui);
    for (double lat = -90; lat <= 90; lat += 7.5)
        for (double lon = -180; lon <= 360; lon += 7.5) {
            (void)maps.DeltaNAt(lon * 3600, lat * 3600);
            (void)maps.N0At(lon * 3600, lat * 3600);
        }
    return 0;
}
