// The pointstudy readers in the registry of the damage sweep.

#include "support/ReaderEntries.h"
#include "support/ReaderSweep.h"

#include "core/ScriptedInteraction.h"
#include "pointstudy/PointListFile.h"

namespace nebw::test {

namespace {

std::string PointsText(const StudyPointRows& rows, int* filled) {
    std::string text;
    for (const StudyPoint& p : rows) {
        if (p.Name.empty() && p.Longitude.empty() && p.Latitude.empty()) continue;
        ++*filled;
        text += p.Name + "|" + p.Longitude + "|" + p.Latitude + "\n";
    }
    return text;
}

ReaderEntry PointListEntry() {
    ReaderEntry e;
    e.layout = "point list";
    e.sample = ShippedSample("stretto.pdm");
    e.fileName = "stretto.pdm";
    e.line = 2;  // the first longitude, "S55838.1276"
    e.separator = '\0';
    e.numberStart = 1;
    e.numberWidth = 10;
    // A line holds one number and nothing else: a number cut short, its line end kept, is a
    // shorter number the format reads.
    e.readAsWritten = {"a number cut, the rest of its line lost"};
    e.read = [](const std::string& goodPath, const std::string& path) {
        PointStudyState study;
        ScriptedInteraction ui;
        ui.files.push_back(goodPath);
        OpenPointList(study, FolderOfFile(goodPath), ui);
        const StudyPointRows before = study.points;
        ui.shown.clear();
        ui.files.push_back(path);
        ReaderOutcome out;
        out.refused = !OpenPointList(study, FolderOfFile(path), ui);
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        out.taken = PointsText(study.points, &out.records);
        out.kept = !out.refused || study.points == before;
        return out;
    };
    return e;
}

}  // namespace

std::vector<ReaderEntry> PointstudyReaders() { return {PointListEntry()}; }

}  // namespace nebw::test
