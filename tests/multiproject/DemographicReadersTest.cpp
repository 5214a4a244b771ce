// The demographic base in the registry of the damage sweep: the multi-project table reads it.

#include "support/ReaderEntries.h"

#include "multiproject/MunicipalityTable.h"

namespace nebw::test {

std::vector<ReaderEntry> DemographicReaders() {
    ReaderEntry e = ShippedEntry("demographic base", "istat16.idd", "istat16.idd", 3, '\t', 0);  // the town's number
    e.read = [](const std::string&, const std::string& path) {
        const std::optional<std::string> bytes = ReadFileBytes(path);
        const MunicipalityTable table = MunicipalityTable::FromDemographicText(bytes.value_or(""), path);
        ReaderOutcome out;
        out.refused = !bytes || !table.Refusal().empty();
        out.message = table.Refusal() + table.DamagedMessage();
        if (out.refused) return out;
        out.taken = JoinedTexts(table.Rows());
        out.records = static_cast<int>(table.DataRows());
        return out;
    };
    return {e};
}

}  // namespace nebw::test
