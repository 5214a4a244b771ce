// The radiolink readers in the registry of the damage sweep.

#include "support/ReaderEntries.h"
#include "support/ReaderSweep.h"

#include "core/ScriptedInteraction.h"
#include "radiolink/LinkFile.h"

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

}  // namespace

std::vector<ReaderEntry> RadiolinkReaders() { return {LinkFileEntry()}; }

}  // namespace nebw::test
