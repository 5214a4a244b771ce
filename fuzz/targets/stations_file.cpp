// The stations file (stations.sta): the editor's list of a service, the pick of a listed station
// and the line a slot writes for it.
#include "FuzzSupport.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "stations/StationsFile.h"

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FreshFolder("stations");
    const std::string path = fuzz::WriteScratch("stations/stations.sta", fuzz::Bytes(data, size));
    const std::vector<std::string> lines = ReadStationLines(path);
    for (const char* service : {"RADIO", "TV", "DAB VHF", "DVBT", "DVBT-2"}) {
        const std::vector<std::string> names = FillStationList(path, service);
        fuzz::Check(names.size() == StationNamesOfService(path, service).size(), "the list shows every name");
        for (std::size_t i = 0; i < names.size() && i < 4; ++i) {
            const StationPick pick = PickStation(path, names[i], service);
            if (pick.kind == StationPick::Found)
                fuzz::Check(pick.fields.size() >= kStationLoadedFields, "a found station has its fields");
            (void)FindStationLine(lines, names[i]);
        }
    }
    // Line ends and a byte-order mark change nothing of what is read.
    fuzz::CheckLineEndsAlike(fuzz::Bytes(data, size), [&](const std::string& text) {
        fuzz::WriteScratch("stations/stations.sta", text);
        std::vector<std::string> read = ReadStationLines(path);
        read.push_back(fuzz::TableReadText(ReadStationsFile(path)));
        for (const char* service : {"RADIO", "TV", "DAB VHF", "DVBT", "DVBT-2"})
            for (const std::string& name : FillStationList(path, service)) read.push_back(name);
        return read;
    });
    for (const auto& l : lines) {
        const auto fields = SplitText(l, ';');
        if (fields.size() > 13) (void)ReadsAsStereo(fields[13]);
    }
    return 0;
}
