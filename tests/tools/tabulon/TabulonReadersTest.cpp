// Tabulon's reader of population files in the damage sweep: the project index is built over a
// folder holding one project that has a population file, and the sweep damages that file.

#include "support/ReaderSweep.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/NepLines.h"
#include "tabulon/ProjectIndex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace nebw::tabulon {
namespace {

using test::ReaderEntry;
using test::ReaderOutcome;

// A generation-0 project of one transmitter whose population file belongs to it (flag 3).
std::string ProjectWithPopulation() {
    std::string bytes(136 * kOldRecordSize, ' ');
    auto put = [&](int k, const std::string& t) { bytes.replace(static_cast<std::size_t>(k) * kOldRecordSize, t.size(), t); };
    put(4, "3");
    put(5, "0");
    put(9, "98.5");
    put(12, "RADIO EOLIE");
    put(13, "Monte Fossa");
    return bytes;
}

ReaderEntry PopulationFileEntry() {
    ReaderEntry e;
    e.layout = "NEP population file";
    e.fileName = "LIPARI.NEP";
    e.sample = "Freq.         Comune\r\n" + test::NepMunicipalityLine("LIPARI", "12800", "3712") + "\r\n" + test::NepMunicipalityLine("SANTA MARINA SALINA", "900", "2600") +
               "\r\n" + test::NepMunicipalityLine("MILAZZO", "31000", "2480") + "\r\n";
    e.line = 3;
    e.separator = '\0';
    e.numberStart = 70;  // the residents' columns
    e.numberWidth = 14;
    // "Crea DBase" over the population file's folder; what it took is the index row's population
    // and main municipality.
    e.read = [](const std::string& /*goodPath*/, const std::string& path) {
        const auto folderOf = [](const std::string& p) { return std::filesystem::path(p).parent_path().string(); };
        const auto run = [&](const std::string& nep) {
            const std::string folder = folderOf(nep);
            ReplaceFileContents(JoinPath(folder, "LIPARI.NEB"), ProjectWithPopulation());
            ScriptedInteraction ui;
            ui.files.push_back(JoinPath(folder, "index.NED"));
            BuildProjectIndex(folder, folder, '.', ui);
            ReaderOutcome out;
            for (const std::string& m : ui.Messages()) out.message += m + "\n";
            out.refused = out.message.find("Creazione dbase progetti..") != std::string::npos;
            const std::string index = ReadFileBytes(JoinPath(folder, "index.NED")).value_or("");
            const std::size_t row = index.find("LIPARI.NEB");
            out.taken = row == std::string::npos ? "" : index.substr(row + 168);
            return out;
        };
        ReaderOutcome out = run(path);
        // The served population tells which municipality lines the row took: all three (44 700),
        // the second twice (45 600) or left out (43 800).
        out.records = out.refused                                       ? 0
                      : out.taken.find(" 44700 ") != std::string::npos ? 3
                      : out.taken.find(" 45600 ") != std::string::npos ? 4
                      : out.taken.find(" 43800 ") != std::string::npos ? 2
                                                                       : -1;
        // Tabulon keeps nothing from one run to the next; a refused run leaves every other index alone.
        out.kept = true;
        return out;
    };
    return e;
}

TEST(TabulonReaders, PopulationFileSweep) {
    const std::vector<std::string> row = test::SweepReader(PopulationFileEntry());
    if (const char* table = std::getenv("NEBW_READER_TABLE")) {
        std::ofstream out(table, std::ios::app);
        out << "| NEP population file (Tabulon) |";
        for (const std::string& cell : row) out << ' ' << cell << " |";
        out << '\n';
    }
}

}  // namespace
}  // namespace nebw::tabulon
