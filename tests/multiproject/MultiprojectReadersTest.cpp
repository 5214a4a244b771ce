// The multiproject readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

#include "multiproject/PlantsTable.h"
#include "multiproject/RegisterImport.h"

namespace nebw::test {

namespace {

// The values of the records read, one line each.
std::string TakenOf(const std::vector<TableRecord>& records) {
    std::string taken;
    for (const TableRecord& r : records) {
        for (std::size_t i = 0; i < r.fields.size(); ++i) taken += (i ? "|" : "") + r.Text(i);
        taken += "\n";
    }
    return taken;
}

ReaderEntry PlantsTableEntry() {
    ReaderEntry e;
    e.layout = "plants table";
    e.sample = ReadFileBytes(JoinPath(NEBW_BUILT_APP_DIR, "plants-sample.csv")).value();
    e.fileName = "plants.csv";
    e.line = 2;
    e.separator = ';';
    e.numberField = 11;  // the power
    e.read = [](const std::string&, const std::string& path) {
        const PlantsTableListing listing = ReadPlantsTableFile(path);
        ReaderOutcome out;
        out.refused = !listing.refusal.empty() || listing.rows.empty();
        out.message = out.refused ? (listing.refusal.empty() ? FileNotCorrectMessage(path) : listing.refusal)
                                  : DamagedLinesMessage(path, listing.damaged);
        out.taken = TakenOf(listing.records);
        out.records = static_cast<int>(listing.records.size());
        return out;
    };
    return e;
}

// "Import TD": the good register imported first, so that a refused one must leave the table and
// patterns it wrote as they were.
ReaderEntry RegisterEntry() {
    ReaderEntry e;
    e.layout = "FM register";
    e.sample = ReadFileBytes(JoinPath(NEBW_BUILT_APP_DIR, "agcom-sample.txt")).value();
    e.fileName = "register.txt";
    e.line = 2;
    e.separator = '\0';
    e.numberStart = 253;  // the frequency, columns 254-260
    e.numberWidth = 7;
    e.read = [](const std::string& goodPath, const std::string& path) {
        const std::string out = JoinPath(goodPath.substr(0, goodPath.find_last_of('/')), "out");
        const std::string antenne = JoinPath(out, "antenne");
        const std::string table = JoinPath(out, kAgcomTableName);
        WriteImportedRegister(ImportRegisterFile(goodPath, antenne), antenne, table);
        const std::optional<std::string> before = ReadFileBytes(table);
        ReaderOutcome r;
        try {
            const ImportedRegister imported = ImportRegisterFile(path, antenne);
            WriteImportedRegister(imported, antenne, table);
            r.message = ImportedRegisterMessage(imported, path, out);
            r.taken = imported.table;
            r.records = imported.written;
        } catch (const RegisterNotValid& error) {
            r.refused = true;
            r.message = error.what();
            r.kept = ReadFileBytes(table) == before;
        }
        return r;
    };
    return e;
}

}  // namespace

std::vector<ReaderEntry> MultiprojectReaders() { return {PlantsTableEntry(), RegisterEntry()}; }

}  // namespace nebw::test
