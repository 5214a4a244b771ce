// locpr.txt through the start-up loader: a refused file leaves the table as it was.
#include "FuzzSupport.h"
#include "startup/LocationTable.h"

#include <string>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch("app/locpr.txt", fuzz::Bytes(data, size));
    LocationProbabilityTable table;
    for (int p = kLocationPercentFirst; p <= kLocationPercentLast; ++p) table(p) = static_cast<std::int16_t>(p);
    const LocationProbabilityTable before = table;
    const LocationTableLoad load = LoadLocationTable(app, table);
    // Line ends and a byte-order mark change nothing of what is read.
    fuzz::CheckLineEndsAlike(fuzz::Bytes(data, size), [](const std::string& text) { return ParseLocationTable(text); });
    if (load.status != LocationTableStatus::Loaded) {
        fuzz::Check(table == before, "a refused locpr.txt changes nothing");
        fuzz::Check(!load.message.empty(), "a refused locpr.txt is reported");
    } else {
        const auto parsed = ParseLocationTable(fuzz::Bytes(data, size));
        fuzz::Check(parsed && *parsed == table, "the loader holds what the text reads as");
    }
    return 0;
}
