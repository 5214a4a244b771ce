// Plants tables: the listing of the multi-project window and the station each listed line gives
// the station-table run.
#include "FuzzSupport.h"
#include "multiproject/PlantsTable.h"

#include <algorithm>
#include <stdexcept>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    const PlantsTableListing listing = ReadPlantsTable(text);
    // Line ends and a byte-order mark change nothing of what is read.
    const auto canonical = [](const PlantsTableListing& l) {
        std::string out = l.refusal + "|" + std::to_string(l.damaged.count) + "|" + std::to_string(l.damaged.first);
        for (const ListedPlant& r : l.rows) out += "\n" + std::to_string(r.line) + r.entry + ";" + r.site + ";" + r.detail;
        return out;
    };
    for (const std::string& variant : fuzz::LineEndVariants(text))
        fuzz::Check(canonical(ReadPlantsTable(variant)) == canonical(listing), "line ends change nothing read");
    const std::vector<ListedPlant>& rows = listing.rows;
    fuzz::Check(listing.refusal.empty() || listing.records.empty(), "a refused table gives no record");
    int previous = -1;
    for (const ListedPlant& row : rows) {
        fuzz::Check(row.line > previous, "rows follow their lines");
        previous = row.line;
        const auto record = std::find_if(listing.records.begin(), listing.records.end(),
                                         [&](const TableRecord& r) { return r.line == row.line + 1; });
        fuzz::Check(record != listing.records.end() && PlantRecordListed(*record), "a row's line is listed");
        // A listed line is never damaged: every number field reads as a number the station holds.
        try {
            const StationRecord s = PlantStation(*record, "/app", StationRecord{});
            fuzz::Check(s.TxPatternText == kPatternNotLoaded && s.TxColour == 0, "the pattern is read from its file");
        } catch (const std::invalid_argument&) {
            fuzz::Check(false, "a listed line gives its station");
        }
    }
    (void)ProgramFolderPath(text, "/app");
    return 0;
}
