// The startup readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

#include "core/FileHelpers.h"
#include "core/ScriptedInteraction.h"
#include "startup/CofdmTables.h"
#include "startup/OptionFiles.h"

#include <filesystem>

namespace nebw::test {

namespace {

std::string Shipped(const std::string& name) {
    return ReadFileBytes(std::string(NEBW_BUILT_APP_DIR) + "/" + name).value_or("");
}

std::string FolderOfFile(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "|";
    return out;
}

ReaderEntry OptionFileEntry() {
    ReaderEntry e;
    e.layout = "option file";
    e.sample = Shipped("option.txt");
    e.fileName = "option0.txt";
    e.line = 2;
    e.separator = ' ';
    e.numberField = 1;  // the threshold, after the print layout's leading blank
    e.read = [](const std::string& goodPath, const std::string& path) {
        ScriptedInteraction ui;
        OptionSet set;
        LoadFileOption(set, FolderOfFile(goodPath), "option", std::string("RADIO"), ui);
        const OptionSet before = set;
        ReaderOutcome out;
        out.refused = !LoadFileOption(set, FolderOfFile(path), "option", std::string("RADIO"), ui);
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        out.taken = Joined(OptionFileLines(set));
        out.records = out.refused ? 0 : 1;
        out.kept = !out.refused || set == before;
        return out;
    };
    return e;
}

// The table's every field, line by line, as the computations reach them.
std::string CofdmTableText(const CofdmTable& table) {
    std::string text;
    for (const CofdmList& list : table.Lists()) text += list.Caption + ":" + Joined(list.Items) + "\n";
    for (int line = 0; line < 40; ++line) {
        for (int field = 0; field < 40; ++field) text += table.Field(line, field) + ",";
        text += "\n";
    }
    return text;
}

ReaderEntry CofdmTableEntry() {
    ReaderEntry e;
    e.layout = "COFDM table";
    e.sample = Shipped("t2tab.txt");
    e.fileName = "t2tab.txt";
    e.line = 9;  // C/N term 1 of QPSK
    e.separator = ',';
    e.numberField = 3;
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

}  // namespace

std::vector<ReaderEntry> StartupReaders() { return {OptionFileEntry(), CofdmTableEntry()}; }

}  // namespace nebw::test
