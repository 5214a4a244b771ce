// dn50.txt and n050.txt through the start-up loader, then looked up over the whole globe.
#include "FuzzSupport.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string deltaN = in.ConsumeRandomLengthString(size);
    const std::string n0 = in.ConsumeRemainingBytesAsString();
    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch("app/dn50.txt", deltaN);
    fuzz::WriteScratch("app/n050.txt", n0);
    ScriptedInteraction ui;
    const RefractivityMaps maps = RefractivityMaps::Load(app, ui);
    for (double lat = -90; lat <= 90; lat += 7.5)
        for (double lon = -180; lon <= 360; lon += 7.5) {
            (void)maps.DeltaNAt(lon * 3600, lat * 3600);
            (void)maps.N0At(lon * 3600, lat * 3600);
        }
    return 0;
}
