// The maintenance readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

#include "core/ScriptedInteraction.h"
#include "maintenance/DataConverters.h"
#include "maintenance/UpdatePackage.h"

namespace nebw::test {

namespace {

// Runs a command of the maintenance window on the file at `path`, put where the command reads it
// in a program folder whose outputs were first written from the good file at `goodPath`; `output`
// is what the command writes.
ReaderOutcome RunConverter(const std::string& goodPath, const std::string& path, const std::string& input,
                           const std::string& output,
                           const std::function<bool(const std::string&, UserInteraction&)>& command) {
    TempFolder app;
    const auto place = [&](const std::string& from) {
        const std::string to = app.File(input);
        std::filesystem::remove_all(to);
        std::filesystem::create_directories(std::filesystem::path(to).parent_path());
        if (std::filesystem::is_directory(from)) std::filesystem::create_directories(to);
        else std::filesystem::copy_file(from, to);
    };
    ScriptedInteraction ui;
    place(goodPath);
    command(app.Path(), ui);
    const std::string before = ReadFileBytes(app.File(output)).value_or("");
    ui.shown.clear();
    place(path);
    ReaderOutcome out;
    out.refused = !command(app.Path(), ui);
    for (const std::string& m : ui.Messages()) out.message += m + "\n";
    out.taken = ReadFileBytes(app.File(output)).value_or("");
    for (const char c : out.taken) out.records += c == '\n';
    out.kept = !out.refused || out.taken == before;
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
    e.numberField = 5;
    e.read = [](const std::string& goodPath, const std::string& path) {
        return RunConverter(goodPath, path, "velmora/velmora.txt", "velmora/velmora.csv",
                            [](const std::string& app, UserInteraction& ui) {
                                return ImportVelmora(app, [](int, const std::string&) {}, ui);
                            });
    };
    return e;
}

ReaderEntry UpdateKeyFile() {
    ReaderEntry e;
    e.layout = "update key file";
    e.fileName = "admin.key";
    {
        TempFolder keys;
        WriteUpdateKeyFile(keys.File("admin.key"), MakeUpdateSigningKey(), keys.File("app"));
        e.sample = ReadFileBytes(keys.File("admin.key")).value_or("");
    }
    e.line = 2;  // the secret key, the file's last line
    e.separator = '\0';
    e.numberStart = 10;  // after "secretkey="
    e.numberWidth = e.sample.find('\r', e.sample.find("secretkey=")) - e.sample.find("secretkey=") - 10;
    // SALVA signs the package with the key: what it publishes is the key's signature.
    e.read = [](const std::string&, const std::string& path) {
        TempFolder app, src;
        ScriptedInteraction ui;
        UpdatePackage package;
        package.AddNote("n", ui);
        package.AddFile(src.Write("nebw_update.upd", "updater"), ui);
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

std::vector<ReaderEntry> MaintenanceReaders() { return {CustomerStationList(), UpdateKeyFile()}; }

}  // namespace nebw::test
