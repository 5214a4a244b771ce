// The multiproject readers in the registry of the damage sweep.

#include "support/ReaderEntries.h"
#include "support/ReaderSweep.h"

#include "multiproject/MultiProjectKeep.h"
#include "multiproject/PlantsTable.h"
#include "multiproject/RegisterImport.h"

namespace nebw::test {

namespace {

// The values of the records read, one line each.
std::string TakenOf(const std::vector<TableRecord>& records) {
    std::string taken;
    for (const TableRecord& r : records) {
        // The bar stands before the second and later fields, so an empty field still keeps its
        // place visible: "a", "" and "b" give "a||b".
        for (std::size_t i = 0; i < r.fields.size(); ++i) taken += (i ? "|" : "") + r.Text(i);
        taken += "\n";
    }
    return taken;
}

ReaderEntry PlantsTableEntry() {
    ReaderEntry e = ShippedEntry("plants table", "plants-sample.csv", "plants.csv", 2, ';', 11);  // the power
    e.read = [](const std::string&, const std::string& path) {
        const PlantsTableListing listing = ReadPlantsTableFile(path);
        ReaderOutcome out;
        // An empty list counts as refused even when the reader gives no refusal text; the message
        // then falls back to the general one for the file.
        out.refused = !listing.refusal.empty() || listing.rows.empty();
        out.message = out.refused ? (listing.refusal.empty() ? FileNotCorrectMessage(path) : listing.refusal)
                                  : DamagedLinesMessage(path, listing.damaged);
        // The records hold the full fields of the lines read, whereas the rows carry a few display
        // values, so a wrongly read number shows here.
        out.taken = TakenOf(listing.records);
        out.records = static_cast<int>(listing.records.size());
        return out;
    };
    return e;
}

// "Import TD": the good register imported first, so that a refused one must leave the table and
// patterns it wrote as they were.
ReaderEntry RegisterEntry() {
    ReaderEntry e = ShippedEntry("FM register", "agcom-sample.txt", "register.txt", 2, '\0', 1);
    // The start counts from zero: 253 is column 254, and seven characters reach column 260.
    e.numberStart = 253;  // the frequency, columns 254-260
    e.numberWidth = 7;
    e.read = [](const std::string& goodPath, const std::string& path) {
        // The folder is cut at the last forward slash, so a good file at /t/good.txt writes to
        // /t/out.
        const std::string out = JoinPath(goodPath.substr(0, goodPath.find_last_of('/')), "out");
        const std::string antenne = JoinPath(out, "antenne");
        const std::string table = JoinPath(out, kAgcomTableName);
        WriteImportedRegister(ImportRegisterFile(goodPath, antenne), antenne, table);
        // Taken after the good import and before the second one. The catch branch compares it byte
        // for byte with the table on disk, which shows whether a refusal touched it.
        const std::optional<std::string> before = ReadFileBytes(table);
        ReaderOutcome r;
        try {
            const ImportedRegister imported = ImportRegisterFile(path, antenne);
            WriteImportedRegister(imported, antenne, table);
            r.message = ImportedRegisterMessage(imported, path, out);
            r.taken = imported.table;
            r.records = imported.written;
        } catch (const RegisterNotValid& error) {
            // This exception type is what counts as a refusal; a different one leaves the lambda
            // and reaches the caller.
            r.refused = true;
            r.message = error.what();
            r.kept = ReadFileBytes(table) == before;
        }
        return r;
    };
    return e;
}

// station_tmp.txt, slot 0 kept while the window runs: read back line by line over slot 0.
ReaderEntry KeptStationEntry() {
    std::string sample;
    for (const char* name : {"ETNA FM", "PEAK FM", "SCILLA FM"}) {
        StationRecord s;
        s.TxStationName = name;
        s.TxSiteName = "SITE";
        // Positions are in seconds of arc: 15 degrees 30 minutes is 55800.
        s.TxLon = 15 * 3600 + 30 * 60;
        s.TxLat = 38 * 3600;
        s.TxFreqMHz = 98.5;
        s.TxPowerW = 1000;
        s.TxHeightAgl = 30;
        sample += StationTmpLine("RADIO", s) + "\r\n";
    }
    ReaderEntry e = SampleEntry("kept station file", sample, kStationTmpFileName, 2, ';', 1);
    e.numberField = 8;  // the frequency
    e.read = [](const std::string&, const std::string& path) {
        const TableRead read = ReadTableFile(path, StationTmpLayout());
        ReaderOutcome r;
        r.refused = read.Refused();
        r.message = read.refusal;
        for (const TableRecord& line : read.records) {
            // A fresh record under each line keeps a value of one station from passing into the
            // next.
            const StationRecord s = StationFromTmpLine(line, StationRecord{});
            r.taken += s.TxStationName + "|" + std::to_string(s.TxLon) + "|" + std::to_string(s.TxFreqMHz) + "|" +
                       std::to_string(s.TxHeightAgl) + "\n";
            ++r.records;
        }
        return r;
    };
    return e;
}

}  // namespace

std::vector<ReaderEntry> MultiprojectReaders() { return {PlantsTableEntry(), RegisterEntry(), KeptStationEntry()}; }

}  // namespace nebw::test
