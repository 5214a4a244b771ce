// The maintenance readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

#include "core/ScriptedInteraction.h"
#include "maintenance/DataConverters.h"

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

}  // namespace

std::vector<ReaderEntry> MaintenanceReaders() { return {CustomerStationList()}; }

}  // namespace nebw::test
