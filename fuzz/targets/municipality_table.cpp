// The municipality table of the multi-project runs: the demographic base (.idd) it is built from
// and the population files (popol.csv) merged into it, the input holding the two texts split at
// its first NUL. Merges never add or drop a municipality; the station-table merge leaves every
// row it rewrites with its 23 fields; the finished table has one line per municipality between
// its header and its sum and percentage lines.
#include "FuzzSupport.h"
#include "multiproject/MunicipalityTable.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

using namespace nebw;

namespace {

std::vector<bool> Filled(const MunicipalityTable& table) {
    std::vector<bool> filled;
    for (const std::string& row : table.Rows()) filled.push_back(!row.empty());
    return filled;
}

void CheckFinished(const MunicipalityTable& table, const std::string& header) {
    const MunicipalityTable::Finished f = table.Finish(header);
    fuzz::Check(f.text.compare(0, header.size() + 2, header + "\r\n") == 0, "the table starts with its header");
    // Rows hold no line break: header, the rows, an empty line, the sum and the percentage.
    fuzz::Check(fuzz::Occurrences(f.text, "\r\n") == table.DataRows() + 4, "one line per municipality");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [demographic, popol] = fuzz::SplitAtNul(fuzz::Bytes(data, size));

    const MunicipalityTable base = MunicipalityTable::FromDemographicText(demographic);
    // Line ends and a byte-order mark change nothing of what either file gives. A seed the size of
    // a shipped base is read once: ten reads of it outlast the time limit.
    if (size <= 8 * 1024) {
        fuzz::CheckLineEndsAlike(demographic, [](const std::string& text) {
            return MunicipalityTable::FromDemographicText(text).Rows();
        });
        fuzz::CheckLineEndsAlike(popol, [&](const std::string& text) {
            MunicipalityTable folder = base, stations = base;
            const std::string folderSaid = folder.MergePopulation(text, 54.0);
            const std::string stationsSaid = stations.MergeStationPopulation(text, 54.0);
            return std::make_tuple(folderSaid, folder.Rows(), stationsSaid, stations.Rows());
        });
    }
    fuzz::Check(base.DataRows() <= base.Rows().size(), "data rows within the table");
    for (const std::string& row : base.Rows())
        fuzz::Check(row.find("\r\n") == std::string::npos, "a row holds no line break");
    const std::vector<bool> filled = Filled(base);
    CheckFinished(base, kMultiProjectTableHeader);

    for (const double threshold : {54.0, -1e9}) {
        MunicipalityTable folder = base;
        folder.MergePopulation(popol, threshold);
        fuzz::Check(Filled(folder) == filled, "the project merge keeps the municipalities");
        CheckFinished(folder, kMultiProjectTableHeader);

        MunicipalityTable stations = base;
        stations.MergeStationPopulation(popol, threshold);
        fuzz::Check(Filled(stations) == filled, "the station merge keeps the municipalities");
        for (std::size_t i = 0; i < stations.Rows().size(); ++i) {
            const std::string& row = stations.Rows()[i];
            fuzz::Check(row == base.Rows()[i] || std::count(row.begin(), row.end(), ';') == 22,
                        "a row the station merge rewrites has 23 fields");
        }
        CheckFinished(stations, kStationTableHeader);
    }
    return 0;
}
