// Plants tables: the listing of the multi-project window and the station each listed line gives
// the station-table run.
#include "FuzzSupport.h"
#include "multiproject/PlantsTable.h"

#include <stdexcept>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    const std::vector<std::string_view> lines = PlantsTableLines(text);
    const PlantsTableListing listing = ReadPlantsTable(text);
    const std::vector<ListedPlant>& rows = listing.rows;
    fuzz::Check(listing.damaged.count <= static_cast<int>(lines.size()) + 1, "no more damaged lines than lines");
    int previous = -1;
    for (const ListedPlant& row : rows) {
        fuzz::Check(row.line > previous && static_cast<std::size_t>(row.line) < lines.size(), "rows follow their lines");
        previous = row.line;
        fuzz::Check(PlantLineListed(lines[static_cast<std::size_t>(row.line)]), "a row's line is listed");
        // A listed line is never damaged: every number field reads as a number the station holds.
        try {
            const StationRecord s = PlantStation(lines[static_cast<std::size_t>(row.line)], "/app", StationRecord{});
            fuzz::Check(s.TxPatternText == kPatternNotLoaded && s.TxColour == 0, "the pattern is read from its file");
        } catch (const std::invalid_argument&) {
            fuzz::Check(false, "a listed line gives its station");
        }
    }
    (void)ProgramFolderPath(text, "/app");
    return 0;
}
