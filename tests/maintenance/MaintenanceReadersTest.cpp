// The maintenance readers in the registry of the damage sweep.

#include "support/ReaderEntries.h"
#include "support/ReaderSweep.h"

#include "core/ScriptedInteraction.h"
#include "maintenance/DataConverters.h"
#include "maintenance/UpdatePackage.h"
#include "support/NepLines.h"

namespace nebw::test {

namespace {

// Runs a command of the maintenance window on the file at `path`, put where the command reads it
// in a program folder whose outputs were first written from the good file at `goodPath`; `output`
// is what the command writes.
ReaderOutcome RunConverter(const std::string& goodPath, const std::string& path, const std::string& input,
                           const std::string& output,
                           const std::function<bool(const std::string&, UserInteraction&)>& command) {
    // One folder serves both runs, so the output of the good file is still there when the file at
    // `path` is read and can be compared with what that second run leaves.
    TempFolder app;
    const auto place = [&](const std::string& from) {
        const std::string to = app.File(input);
        // The second call finds the good file already in place, and copy_file without an overwrite
        // option fails on an existing target, so the old input goes first. remove_all also copes
        // with a folder standing there.
        std::filesystem::remove_all(to);
        std::filesystem::create_directories(std::filesystem::path(to).parent_path());
        // An input may itself be a directory. An empty directory of the input's name then stands
        // where the command expects a file.
        if (std::filesystem::is_directory(from)) std::filesystem::create_directories(to);
        else std::filesystem::copy_file(from, to);
    };
    ScriptedInteraction ui;
    place(goodPath);
    command(app.Path(), ui);
    // An output that can't be read counts as empty text, here and after the second run, so a
    // command that wrote nothing either time compares as unchanged.
    const std::string before = ReadFileBytes(app.File(output)).value_or("");
    // Drops the messages of the good run, so that out.message holds only what the second run
    // reported.
    ui.shown.clear();
    place(path);
    ReaderOutcome out;
    out.refused = !command(app.Path(), ui);
    for (const std::string& m : ui.Messages()) out.message += m + "\n";
    const std::string after = ReadFileBytes(app.File(output)).value_or("");
    // Only a refusal can break this: a refused input must leave the earlier output byte for byte
    // as it was, while an accepted one may rewrite it. The comparison uses the raw bytes, as both
    // runs share one folder name.
    out.kept = !out.refused || after == before;
    // The outputs name the program folder, another for every run.
    out.taken = after;
    // Each pass replaces one occurrence and searches again from the start. It ends because the
    // replacement text doesn't contain the path.
    for (std::size_t at; (at = out.taken.find(app.Path())) != std::string::npos;) out.taken.replace(at, app.Path().size(), "<app>");
    // Adds one for each newline, so a heading line counts as a record and a last line without a
    // newline does not.
    for (const char c : out.taken) out.records += c == '\n';
    return out;
}

ReaderEntry CustomerStationList() {
    ReaderEntry e;
    e.layout = "customer station list";
    e.fileName = "velmora.txt";
    e.sample = "STAZIONE;SITO;LON;LAT;NOTE;FREQ;KW;ANT;POL;ROT;TILT;H\r\n"
               "NORD;COLLE;45000;150000;x;98.5;2.5;DIP;1;120;0;30\r\n"
               "SUD;MARE;41400;156600;;100.1;1;OMNI;0;0;0;20\r\n"
               "EST;MONTE;50000;151000;y;104.7;0.5;DIP;2;90;-1;25\r\n";
    e.line = 3;
    // Fields count from zero: in the SUD row 0 is SUD, 4 the empty note and 5 the frequency 100.1.
    e.numberField = 5;
    e.read = [](const std::string& goodPath, const std::string& path) {
        return RunConverter(goodPath, path, "velmora/velmora.txt", "velmora/velmora.csv",
                            [](const std::string& app, UserInteraction& ui) {
                                return ImportVelmora(app, [](int, const std::string&) {}, ui);
                            });
    };
    return e;
}

ReaderEntry NepFile() {
    ReaderEntry e;
    e.layout = "NEP population file";
    e.fileName = "roma.nep";
    e.sample = "Freq.         Comune\r\n" + NepMunicipalityLine("ROMA", "2500", "100") + "\r\n" +
               NepMunicipalityLine("RIETI", "1200", "90") + "\r\n" + NepMunicipalityLine("TIVOLI", "800", "45") + "\r\n";
    e.line = 3;
    // The layout has fixed columns, so the number is given by its start and width in place of a
    // field index.
    e.separator = '\0';
    e.numberStart = 70;  // the residents' columns
    e.numberWidth = 14;
    // "Convert NEP to CSV" converts every population file of the chosen file's folder, each into the
    // table beside it.
    e.read = [](const std::string& goodPath, const std::string& path) {
        // The table takes its name from the population file, so this name has to stay in step with
        // e.fileName.
        const std::string goodTable = JoinPath(FolderOfFile(goodPath), "roma.csv");
        const std::string table = JoinPath(FolderOfFile(path), "roma.csv");
        ScriptedInteraction ui;
        ui.files.push_back(goodPath);
        ConvertNepFolder(FolderOfFile(goodPath), [](int, const std::string&) {}, ui);
        const std::string before = ReadFileBytes(goodTable).value_or("");
        // When the tested file lies in another folder, no table from the good run is beside it.
        // Putting one there gives a refused file something to leave untouched, as RunConverter
        // does with its shared folder.
        if (table != goodTable) ReplaceFileContents(table, before);
        ui.shown.clear();
        ui.files.push_back(path);
        ConvertNepFolder(FolderOfFile(path), [](int, const std::string&) {}, ui);
        ReaderOutcome out;
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        // The refusal is read from the message text, not from a return value. If the converter's
        // wording changes, this text must follow, or refusals will count as accepted.
        out.refused = out.message.find("File not correct...") != std::string::npos;
        out.taken = ReadFileBytes(table).value_or("");
        for (const char c : out.taken) out.records += c == '\n';
        out.kept = !out.refused || out.taken == before;
        return out;
    };
    return e;
}

// The de-overlapping of one customer's coverage tables against the municipality list.
ReaderEntry CoverageTableEntry() {
    ReaderEntry e;
    e.layout = "coverage table";
    e.fileName = "ro_net.csv";
    e.sample = "Freq. MHz;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strenght;Quality-S/I\r\n"
               "98.50;ROMA;Laz;RM;2500;1;66.5;20\r\n"
               "98.50;RIETI;Laz;RI;1200;0.9;54.2;20\r\n"
               "98.50;TIVOLI;Laz;RM;800;0.45;61;20\r\n";
    e.line = 3;
    // Counted from zero again: in the ROMA row field 4 is 2500, 5 is 1 and 6 is the field strength
    // 66.5.
    e.numberField = 6;
    e.read = [](const std::string& goodPath, const std::string& path) {
        ReaderOutcome out = RunConverter(goodPath, path, "projects/ostrana/ro_net.csv", "projects/totaleostrana_OTV.csv",
                                         [](const std::string& app, UserInteraction& ui) {
                                             // The list is written inside the command because
                                             // RunConverter makes the program folder itself. It
                                             // names the same three towns as the sample.
                                             ReplaceFileContents(JoinPath(app, "istat15.txt"),
                                                            "Laz\t1\tROMA\tRM\t10\r\nLaz\t2\tRIETI\tRI\t20\r\n"
                                                            "Laz\t3\tTIVOLI\tRM\t30\r\n");
                                             return DeOverlapCoverage(app, "ostrana", [](int, const std::string&) {}, ui);
                                         });
        // The municipalities the table reached.
        out.records = 0;
        // A line ending in ";0" is left out, while one ending in ";10" counts, since its last two
        // characters are "10". The empty test must come first: on an empty line size() - 2 wraps
        // round and substr throws.
        for (std::string_view line : SplitCrLf(out.taken)) out.records += !line.empty() && line.substr(line.size() - 2) != ";0";
        return out;
    };
    return e;
}

// A line of the municipality centre list: the name, then the reference point and the first point
// record in their columns.
std::string CentreLine(const std::string& name, const char* lon, const char* lat, const char* record) {
    // The columns run 107 to 115, 116 to 124 and 126 to 132, with 125 left blank. The values must
    // be exactly 9, 9 and 7 characters long, or the replacements change the line's length and
    // shift what follows.
    std::string l(133, ' ');
    l.replace(0, name.size(), name);
    l.replace(107, 9, lon);
    l.replace(116, 9, lat);
    l.replace(126, 7, record);
    return l;
}

ReaderEntry CentreListEntry() {
    ReaderEntry e;
    e.layout = "municipality centre list";
    e.fileName = "istat99.txt";
    e.sample = CentreLine("ROMA", "012029051", "041053000", "      1") + "\r\n" +
               CentreLine("RIETI", "012051000", "042024000", "      3") + "\r\n" +
               CentreLine("TIVOLI", "012048000", "041058000", "      5") + "\r\n";
    e.line = 2;
    e.separator = '\0';
    // Offsets count from zero, as in CentreLine: for RIETI the three characters from 107 are "012"
    // out of "012051000".
    e.numberStart = 107;  // the degrees of the longitude
    e.numberWidth = 3;
    e.read = [](const std::string& goodPath, const std::string& path) {
        ReaderOutcome out = RunConverter(goodPath, path, "istat99.txt", "geo/itctybound.ctb",
                                         [](const std::string& app, UserInteraction& ui) {
                                             // Records 1, 3 and 5 each a point, each run ended by "END".
                                             std::string end(40, ' ');
                                             end.replace(0, 3, "END");
                                             // The leading "END" takes record 0, so the points
                                             // fall on the numbers used in the sample. With 40
                                             // bytes a record and no line breaks, 12.5 is record 1
                                             // at byte 40, 12.8 record 3 at byte 120 and 12.9
                                             // record 5 at byte 200.
                                             std::string points = end;
                                             for (const char* lon : {"12.5", "12.8", "12.9"}) {
                                                 std::string record(40, ' ');
                                                 // The texts put in are as long as the stretch they
                                                 // replace, which keeps the record at 40 bytes. A
                                                 // longer longitude would move every later record.
                                                 record.replace(8, 4, lon);
                                                 record.replace(23, 4, "41.9");
                                                 points += record + end;
                                             }
                                             std::filesystem::create_directories(JoinPath(app, "geo"));
                                             ReplaceFileContents(JoinPath(app, "geo/gr-TOT.sin"), points);
                                             return ConvertMunicipalBoundaries(app, [](int, const std::string&) {}, ui);
                                         });
        return out;
    };
    return e;
}

ReaderEntry UpdateKeyFile() {
    ReaderEntry e;
    e.layout = "update key file";
    e.fileName = "admin.key";
    {
        // The sample is what WriteUpdateKeyFile really writes, read back before the temporary
        // folder goes out of scope.
        TempFolder keys;
        WriteUpdateKeyFile(keys.File("admin.key"), MakeUpdateSigningKey(), keys.File("app"));
        e.sample = ReadFileBytes(keys.File("admin.key")).value_or("");
    }
    e.line = 2;  // the secret key, the file's last line
    e.separator = '\0';
    e.numberStart = 10;  // after "secretkey="
    // The width is measured from the sample: the distance from "secretkey=" to the next '\r', less
    // the ten characters of the name. With the name at offset 40 and the '\r' at 114 it would be
    // 64. The line must therefore end in '\r'.
    e.numberWidth = e.sample.find('\r', e.sample.find("secretkey=")) - e.sample.find("secretkey=") - 10;
    // SALVA signs the package with the key: what it publishes is the key's signature.
    e.read = [](const std::string&, const std::string& path) {
        // The good file isn't needed here. The folder is new for each read, so there is no earlier
        // output to compare with.
        TempFolder app;
        ScriptedInteraction ui;
        UpdatePackage package;
        package.AddNote("n", ui);
        package.AddFile(app.Write("nebw_update.upd", "updater"), ui);
        ReaderOutcome out;
        out.refused = !package.Publish(app.Path(), "15/12/2026", path, ui);
        for (const std::string& m : ui.Messages()) out.message += m + "\n";
        out.taken = ReadFileBytes(app.File("nebuser/nebw_update.upd.sig")).value_or("");
        out.records = out.taken.empty() ? 0 : 1;
        // A refused key writes nothing.
        out.kept = !out.refused || !std::filesystem::exists(app.File("nebuser"));
        return out;
    };
    return e;
}

}  // namespace

// The entry functions are local to this file, so a new one joins the registry only by being added
// here. Their read functions capture nothing and stay valid after the entry is copied out.
std::vector<ReaderEntry> MaintenanceReaders() { return {CustomerStationList(), NepFile(), CoverageTableEntry(), CentreListEntry(), UpdateKeyFile()}; }

}  // namespace nebw::test
