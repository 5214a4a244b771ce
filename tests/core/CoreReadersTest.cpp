// The core readers in the registry of the damage sweep.

#include "support/ReaderEntries.h"
#include "support/ReaderSweep.h"

#include "core/OwnCurves.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"

namespace nebw::test {

namespace {

// Flattens both curve sets into one text in a fixed order, with classes and columns counted from
// 1. std::to_string writes six decimals, so a smaller difference does not show here; the check for
// a kept table compares the tables themselves.
std::string TableText(const OwnCurveTable& table) {
    std::string text;
    for (int set : {kOwnCurveSetBelow450, kOwnCurveSetFrom450})
        for (int cls = 1; cls <= static_cast<int>(kOwnCurveHeights.size()); ++cls)
            for (int col = 1; col <= kOwnCurveFileColumns; ++col) text += std::to_string(table.T(cls, col, set)) + " ";
    return text;
}

ReaderEntry OwnCurveEntry() {
    ReaderEntry e;
    e.layout = "own-curve table";
    e.sample = ShippedSample(kOwnCurvesFileName);
    e.fileName = kOwnCurvesFileName;
    e.line = 2;
    e.separator = ',';
    e.numberField = 1;
    // The good file is loaded first so that the table holds something a refused second load could
    // spoil. LoadCurves is given a folder and no file name, so the damaged copy must bear the name
    // set in fileName.
    e.read = [](const std::string& goodPath, const std::string& path) {
        ScriptedInteraction ui;
        OwnCurveTable table;
        LoadCurves(FolderOfFile(goodPath), kOwnCurvesModelName, table, ui);
        const OwnCurveTable before = table;
        // Drops what the good load reported, so that the outcome's message comes from the second
        // load alone.
        ui.shown.clear();
        ReaderOutcome out;
        out.refused = LoadCurves(FolderOfFile(path), kOwnCurvesModelName, table, ui) != OwnCurvesLoad::Loaded;
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        out.taken = TableText(table);
        out.records = out.refused ? 0 : 12;
        out.kept = !out.refused || table == before;
        return out;
    };
    return e;
}

ReaderEntry RefractivityEntry() {
    ReaderEntry e;
    e.layout = "refractivity map";
    e.sample = ShippedSample("dn50.txt");
    e.fileName = "dn50.txt";
    e.line = 2;
    // Numbers parted by runs of blanks: the second number of the line, by its columns.
    e.separator = '\0';
    const std::size_t lineStart = e.sample.find('\n') + 1;
    const std::size_t first = e.sample.find_first_not_of(' ', lineStart);
    const std::size_t second = e.sample.find_first_not_of(' ', e.sample.find(' ', first));
    e.numberStart = second - lineStart;
    e.numberWidth = e.sample.find(' ', second) - second;
    e.read = [](const std::string&, const std::string& path) {
        ScriptedInteraction ui;
        // Read once at start, into maps of their own: there is nothing loaded before to keep.
        const RefractivityMaps maps = RefractivityMaps::Load(FolderOfFile(path), ui);
        ReaderOutcome out;
        out.refused = !maps.HasDeltaN();
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        // Samples the map at steps of 5400 arc-seconds, which is 1.5 degrees: row 0 is 90° N, row
        // 60 the equator, and columns run east from 0°. A point without a value is written as -1.
        for (int r = 0; r < kRefractivityRows; ++r)
            for (int c = 0; c < kRefractivityColumns; ++c)
                out.taken += std::to_string(maps.DeltaNAt(c * 5400.0, (60 - r) * 5400.0).value_or(-1)) + " ";
        out.records = out.refused ? 0 : kRefractivityRows;
        return out;
    };
    return e;
}

}  // namespace

std::vector<ReaderEntry> CoreReaders() { return {OwnCurveEntry(), RefractivityEntry()}; }

}  // namespace nebw::test
