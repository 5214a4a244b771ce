#include "tabulon/ProjectIndex.h"

#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <filesystem>

namespace nebw::tabulon {

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) { return std::string(TrimBlanks(s, " ")); }

// Length in characters of a UTF-8 text (the file holds one byte per character).
std::size_t Characters(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += Utf8Length(s[i])) ++n;
    return n;
}

// Print zones count bytes of the written file; the line is built in UTF-8 and converted at the end,
// so zones are placed on a Windows-1252 copy of it.
class ZoneLine {
public:
    ZoneLine& Item(const std::string& utf8) {
        line_.Item(Utf8ToCp1252(utf8));
        return *this;
    }
    std::string Text() const { return Cp1252ToUtf8(line_.Text()); }

private:
    PrintLine line_;
};

const char kTitle[] = "Tabulon";

// The project files that got no row, each kind counted with its first named; empty when none.
std::string LeftOutText(const IndexRun& run) {
    std::string text;
    if (run.leftOut > 0)
        text += "\n" + std::to_string(run.leftOut) + (run.leftOut == 1 ? " file" : " files") +
                " not correct left out (the first is " + run.firstLeftOut + ").";
    if (run.tooManyTransmitters > 0)
        text += "\n" + std::to_string(run.tooManyTransmitters) +
                (run.tooManyTransmitters == 1 ? " project" : " projects") + " of more than " +
                std::to_string(kOldTransmitters) + " transmitters left out (the first is " + run.firstTooMany + ").";
    return text;
}

}  // namespace

std::string IndexNumber(double value, char decimalSeparator) {
    std::string t = PrintNumber(value);
    std::replace(t.begin(), t.end(), '.', decimalSeparator);
    return t;
}

std::string IndexHeader() {
    ZoneLine line;
    for (const char* item : {"Nome File", " ", " ", " ", " ", "Emittente", " ", " ", "Postazione", " ", " ",
                             "Frequenza", "Pop. servita", "Principale comune"})
        line.Item(item);
    return line.Text();
}

std::string WriteIndexRow(const std::string& fileName, const OldProjectSummary& project,
                          const PopulationSummary& population, char decimalSeparator) {
    ZoneLine line;
    line.Item(fileName);
    for (std::size_t bound : {56u, 42u, 28u, 14u})
        if (Characters(fileName) < bound) line.Item(" ");
    const std::string broadcaster = Trim(project.broadcaster[0]);
    line.Item(broadcaster);
    for (std::size_t bound : {28u, 14u})
        if (Characters(broadcaster) < bound) line.Item(" ");
    const std::string site = Trim(project.site[0]);
    line.Item(site);
    for (std::size_t bound : {28u, 14u})
        if (Characters(site) < bound) line.Item(" ");
    line.Item(IndexNumber(project.frequency[0], decimalSeparator));
    line.Item(IndexNumber(population.servedPopulation, decimalSeparator));
    line.Item(population.mainMunicipality);
    return line.Text();
}

std::vector<std::string> ListProjectFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (name.empty() || name[0] == '.' || !it->is_regular_file(typeEc)) continue;
        if (name.size() < 4) continue;
        std::string ext = name.substr(name.size() - 4);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
        if (ext == ".NEB") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

IndexRun BuildProjectIndex(const std::string& scanFolder, const std::string& initialFolder, char decimalSeparator,
                           UserInteraction& ui) {
    IndexRun run;
    std::vector<std::string> lines;
    // The population files' lines left out, one file a line, said at the end however the run ends.
    std::string damaged;
    try {
        const auto chosen = ui.ChooseSaveFile("Crea DBase", initialFolder + "/", {FileFilter{"File NED", {"*.NED"}}});
        if (!chosen || chosen->empty()) throw OldFileError(kOldErrCancel, OldErrorDescription(kOldErrCancel));
        run.indexPath = *chosen;
        lines.push_back(IndexHeader());
        lines.push_back(" ");
        for (const std::string& name : ListProjectFiles(scanFolder)) {
            if (run.rows >= kMostProjects) break;
            ++run.rows;
            OldProjectSummary project;
            try {
                project = ReadOldProjectFile(JoinPath(scanFolder, name));
            } catch (const OldProjectNotCorrect&) {
                // A file that is no project gets no row: a row of it would index made-up values.
                if (run.leftOut++ == 0) run.firstLeftOut = name;
                continue;
            } catch (const OldFileError& e) {
                // A project of more transmitters than the reader holds is one project the index
                // cannot read: it gets no row, is named, and the others are indexed.
                if (e.Number() != kOldErrSubscript) throw;
                if (run.tooManyTransmitters++ == 0) run.firstTooMany = name;
                continue;
            }
            PopulationSummary population;
            if (project.populationFlag == 3) {
                try {
                    population = ReadOldPopulationFile(PopulationFilePath(scanFolder, name));
                    if (!population.damagedMessage.empty()) damaged += "\n" + population.damagedMessage;
                    if (!population.repeatedMessage.empty()) damaged += "\n" + population.repeatedMessage;
                } catch (const OldFileError& e) {
                    if (e.Number() != kOldErrFileNotFound) throw;
                }
            }
            lines.push_back(WriteIndexRow(name, project, population, decimalSeparator));
        }
        WriteTextLines(run.indexPath, lines);
        run.written = true;
        std::string done = "Creazione Database " + run.indexPath + " completata";
        ui.Message(done + LeftOutText(run) + damaged, kTitle);
    } catch (const std::exception& e) {
        // The rows before the error stay in the index, as far as it can be written.
        if (!run.indexPath.empty() && !lines.empty()) {
            try {
                WriteTextLines(run.indexPath, lines);
                run.written = true;
            } catch (const std::exception&) {
            }
        }
        const auto* old = dynamic_cast<const OldFileError*>(&e);
        const int number = old ? old->Number() : kOldErrPathAccess;
        ui.Message("Creazione dbase progetti.." + std::to_string(number) + e.what() + LeftOutText(run) + damaged, kTitle);
    }
    return run;
}

}  // namespace nebw::tabulon
