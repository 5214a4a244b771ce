// Site files and site lists (site.sit): every list the program fills from one, the search by
// name, the site markers of the map, and a rewrite of its lines that reads back the same.
#include "FuzzSupport.h"
#include "core/MapWindow.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "mapview/MapMarkers.h"
#include "stations/SiteFile.h"

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FreshFolder("sites");
    const std::string path = fuzz::WriteScratch("sites/site.sit", fuzz::Bytes(data, size));
    const std::vector<std::string> names = ReadStartupSiteNames(path);
    for (SiteListRule rule : {SiteListRule::Startup, SiteListRule::EveryLine, SiteListRule::TwoFields})
        (void)SiteListNames(path, rule);
    if (!names.empty()) {
        const auto found = FindSite(path, names.front());
        fuzz::Check(found.has_value(), "a listed site is found by its name");
        (void)SiteRecordLine(*found);
    }
    const std::vector<std::string> lines = ReadSiteFileLines(path);
    if (const auto first = FindSiteLine(lines, names.empty() ? "" : names.front()); first)
        fuzz::Check(*first < lines.size(), "the line found is a line of the file");

    static const MapWindow map = [] {
        MapWindow m;
        SetMapWindowGeometry(m, 15.5 * 3600, 38.2 * 3600, 2000000, 200);
        return m;
    }();
    for (const SiteMarker& marker : SiteMarkersOfFile(path, true, map)) {
        fuzz::Check(SiteMarkerWanted({marker.x, marker.y}, map.MapGridSize), "a marker lies near the map");
        fuzz::Check(marker.fullName.compare(0, marker.name.size(), marker.name) == 0,
                    "a marker's tip is the start of the site's name");
    }

    // Line ends and a byte-order mark change nothing of what is read.
    fuzz::CheckLineEndsAlike(fuzz::Bytes(data, size), [&](const std::string& text) {
        fuzz::WriteScratch("sites/site.sit", text);
        std::vector<std::string> read = {fuzz::TableReadText(ReadSiteFile(path))};
        for (SiteListRule rule : {SiteListRule::Startup, SiteListRule::EveryLine, SiteListRule::TwoFields})
            for (const std::string& name : SiteListNames(path, rule)) read.push_back(name);
        for (const std::string& line : ReadSiteFileLines(path)) read.push_back(line);
        return read;
    });

    // Rewritten, the file keeps every non-empty line.
    WriteSiteFileLines(path, lines);
    std::vector<std::string> kept;
    for (const auto& l : lines)
        if (!l.empty()) kept.push_back(l);
    std::vector<std::string> again = ReadSiteFileLines(path);
    while (!again.empty() && again.back().empty()) again.pop_back();
    fuzz::Check(again == kept, "a rewritten site file keeps its lines");
    return 0;
}
