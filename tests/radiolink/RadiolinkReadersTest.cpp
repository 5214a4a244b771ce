// The radiolink readers in the registry of the damage sweep.

#include "support/ReaderEntries.h"
#include "support/ReaderSweep.h"

#include "core/Coordinates.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextTable.h"
#include "core/TileFixture.h"
#include "radiolink/LinkFile.h"
#include "radiolink/PathFinder.h"
#include "stations/SiteFile.h"


namespace nebw::test {

namespace {

ReaderEntry LinkFileEntry() {
    ReaderEntry e;
    e.layout = "link file";
    e.sample = ShippedSample("stretto.trt");
    e.fileName = "stretto.trt";
    e.line = 5;  // the frequency, "7500.000"
    e.separator = '\0';
    e.numberStart = 0;
    e.numberWidth = 8;
    // A line holds one number and nothing else: a number cut short, its line end kept, is a
    // shorter number the format reads.
    e.readAsWritten = {"a number cut, the rest of its line lost"};
    e.read = [](const std::string&, const std::string& path) {
        ScriptedInteraction ui;
        ui.files.push_back(path);
        const std::optional<LinkFileOpened> opened = OpenRadioLinkFile("", FolderOfFile(path), ui);
        ReaderOutcome out;
        out.refused = !opened;
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        // The caller applies nothing of a refused file: what it had stays by construction.
        if (opened) {
            out.taken = EncodeLinkFile(opened->Link, opened->StudyDate, opened->StudyTime);
            out.records = 1;
        }
        return out;
    };
    return e;
}

// The path finder scans the site file as its reader takes it, in the registry by the site lists:
// swept here on its own, from an origin on flat land that reaches every site of the file, so each
// site read is a row of the list.
ReaderEntry PathFinderSitesEntry() {
    ReaderEntry e;
    e.layout = "site file";
    const auto line = [](const char* name, double lonDeg, double latDeg) {
        return std::string(name) + "\t" + FormatCoord(lonDeg * 3600, 0) + "\t" + FormatCoord(latDeg * 3600, 1) +
               "\t100.0\t255\r\n";
    };
    e.sample = Utf8ToCp1252(line("SOUTH", 9.5, 45.45) + line("EAST", 9.56, 45.5) + line("WEST", 9.44, 45.5));
    e.fileName = "site.sit";
    e.line = 2;
    e.separator = '\t';
    e.numberField = 3;  // the elevation
    e.read = [](const std::string& /*goodPath*/, const std::string& path) {
        TempFolder terrain;
        terrain.Write("geo/E009N45.dem", FlatTileBytes(100));
        TileCache tiles(terrain.Path() + "/geo");
        ReaderOutcome out;
        TableRead sites;
        try {
            sites = ReadSiteFile(path);
        } catch (const FileError& error) {
            out.refused = true;
            out.message = error.what();
            return out;
        }
        out.refused = sites.Refused();
        out.message = sites.Refused() ? sites.refusal : sites.DamagedMessage();
        ScriptedInteraction ui;
        PathFinderScanHooks hooks;
        hooks.row = [&out](const PathFinderRow& row) {
            out.taken += row.SiteName + " " + std::to_string(row.Lon) + " " + std::to_string(row.Lat) + "\n";
            ++out.records;
        };
        const PathFinderScanInput origin{45.5 * 3600, 9.5 * 3600, 25, 10370};
        EXPECT_EQ(ScanPathFinderSites(origin, sites, tiles, ui, hooks), PathFinderScanEnd::Complete);
        // The list is made afresh at every scan: nothing is kept to spoil.
        out.kept = true;
        return out;
    };
    return e;
}

}  // namespace

TEST(RadiolinkReaders, PathFinderSitesSweep) {
    AppendReaderRow("site file (path finder)", SweepReader(PathFinderSitesEntry()));
}

std::vector<ReaderEntry> RadiolinkReaders() { return {LinkFileEntry()}; }

}  // namespace nebw::test
