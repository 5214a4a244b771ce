// The startup readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

#include "core/FileHelpers.h"
#include "core/ScriptedInteraction.h"
#include "startup/CofdmTables.h"
#include "startup/LocationTable.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "core/TextTable.h"
#include "support/ReaderEntries.h"

#include <filesystem>

namespace nebw::test {

namespace {

ReaderEntry OptionFileEntry() {
    // Damaged at the threshold of entry 2, after the print layout's leading blank.
    ReaderEntry e = ShippedEntry("option file", "option.txt", "option0.txt", 2, ' ', 1);
    e.read = [](const std::string& goodPath, const std::string& path) {
        ScriptedInteraction ui;
        OptionSet set;
        LoadFileOption(set, FolderOfFile(goodPath), "option", std::string("RADIO"), ui);
        const OptionSet before = set;
        ReaderOutcome out;
        out.refused = !LoadFileOption(set, FolderOfFile(path), "option", std::string("RADIO"), ui);
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        out.taken = JoinedTexts(OptionFileLines(set));
        out.records = out.refused ? 0 : 1;
        out.kept = !out.refused || set == before;
        return out;
    };
    return e;
}

// The table's every field, line by line, as the computations reach them.
std::string CofdmTableText(const CofdmTable& table) {
    std::string text;
    for (const CofdmList& list : table.Lists()) text += list.Caption + ":" + JoinedTexts(list.Items) + "\n";
    for (int line = 0; line < 40; ++line) {
        for (int field = 0; field < 40; ++field) text += table.Field(line, field) + ",";
        text += "\n";
    }
    return text;
}

ReaderEntry CofdmTableEntry() {
    // Damaged at C/N term 1 of QPSK.
    ReaderEntry e = ShippedEntry("COFDM table", "t2tab.txt", "t2tab.txt", 9, ',', 3);
    e.read = [](const std::string&, const std::string& path) {
        const CofdmTableLoad load = LoadCofdmTable(FolderOfFile(path), "DVBT-2", CofdmTableUse::Compute);
        ReaderOutcome out;
        out.refused = !load.table;
        out.message = load.message + "\n" + load.problem;
        if (load.table) out.taken = CofdmTableText(*load.table);
        out.records = load.table ? 1 : 0;
        return out;
    };
    return e;
}

ReaderEntry LocationTableEntry() {
    // The file's one line.
    ReaderEntry e = ShippedEntry("location table", "locpr.txt", "locpr.txt", 1, ',', 1);
    e.read = [](const std::string& goodPath, const std::string& path) {
        LocationProbabilityTable table;
        LoadLocationTable(FolderOfFile(goodPath), table);
        const LocationProbabilityTable before = table;
        const LocationTableLoad load = LoadLocationTable(FolderOfFile(path), table);
        ReaderOutcome out;
        out.refused = load.status != LocationTableStatus::Loaded;
        out.message = load.message;
        for (int p = kLocationPercentFirst; p <= kLocationPercentLast; ++p) out.taken += std::to_string(table(p)) + ",";
        out.records = out.refused ? 0 : 1;
        out.kept = !out.refused || table == before;
        return out;
    };
    return e;
}

// The settings file, damaged at the first layer flag. A blank flag line reads 0, as a blank
// number of the program's own file does; its values stand by line number, so a line put in, lost
// or written twice is a line count of no layout, and the file is refused.
ReaderEntry SettingsFileEntry() {
    ReaderEntry e = ShippedEntry("settings file", "neb_base.ini", "neb.ini", 17, ';', 0);
    e.readAsWritten = {"the last field missing"};
    e.read = [](const std::string&, const std::string& path) {
        ReaderOutcome out;
        TableRead read;
        try {
            read = ReadSettingsFile(path);
        } catch (const FileError& error) {
            out.refused = true;
            out.message = error.what();
            return out;
        }
        out.refused = read.Refused();
        out.message = read.Refused() ? read.refusal : read.DamagedMessage();
        for (const TableRecord& r : read.records)
            out.taken += std::to_string(r.line) + ":" + r.fields[0] + "=" + std::to_string(r.numbers[0]) + "\n";
        out.records = static_cast<int>(read.records.size());
        return out;
    };
    return e;
}

}  // namespace

std::vector<ReaderEntry> StartupReaders() {
    return {OptionFileEntry(), CofdmTableEntry(), LocationTableEntry(), SettingsFileEntry()};
}

}  // namespace nebw::test
