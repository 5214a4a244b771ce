// The core readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

#include "core/OwnCurves.h"
#include "core/ScriptedInteraction.h"

namespace nebw::test {

namespace {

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
    e.sample = ReadFileBytes((std::filesystem::path(NEBW_BUILT_APP_DIR) / kOwnCurvesFileName).string()).value_or("");
    e.fileName = kOwnCurvesFileName;
    e.line = 2;
    e.separator = ',';
    e.numberField = 1;
    e.read = [](const std::string& goodPath, const std::string& path) {
        ScriptedInteraction ui;
        OwnCurveTable table;
        const auto folderOf = [](const std::string& p) { return std::filesystem::path(p).parent_path().string(); };
        LoadCurves(folderOf(goodPath), kOwnCurvesModelName, table, ui);
        const OwnCurveTable before = table;
        ui.shown.clear();
        ReaderOutcome out;
        out.refused = LoadCurves(folderOf(path), kOwnCurvesModelName, table, ui) != OwnCurvesLoad::Loaded;
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        out.taken = TableText(table);
        out.records = out.refused ? 0 : 12;
        out.kept = !out.refused || table == before;
        return out;
    };
    return e;
}

}  // namespace

std::vector<ReaderEntry> CoreReaders() { return {OwnCurveEntry()}; }

}  // namespace nebw::test
