// The project readers in the registry of the damage sweep.

#include "support/ReaderSweep.h"

#include "mapview/CoveredPopulation.h"
#include "project/ProjectIO.h"

namespace nebw::test {

namespace {

// The population table beside a project, as the count writes it: header, towns, an empty line.
ReaderEntry PopulationTableEntry() {
    ReaderEntry e;
    e.layout = "project population table";
    e.sample = PopulationHeader(MapContentKind::Coverage) + "\r\n" +
               "83048;98.500;SITE;Messina;19;83;12201;213.200;70.1;;1;2;3;4;5;6;7;8;9;10;11;1\r\n"
               "80063;98.500;SITE;Reggio;18;80;907;239.000;65.0;;1;2;3;4;5;6;7;8;9;10;11;0\r\n"
               "80064;98.500;SITE;Scilla;18;80;5000;44.000;61.5;;1;2;3;4;5;6;7;8;9;10;11;0\r\n"
               "\r\n";
    e.fileName = "p.csv";
    e.line = 3;
    e.separator = ';';
    e.numberField = 6;  // the residents
    // The count writes the table: a last line without its end is a cut. The reader names the file
    // by its kind, so the sweep is told here.
    e.programWrites = true;
    e.read = [](const std::string&, const std::string& path) {
        ReaderOutcome out;
        std::optional<std::string> bytes;
        if (!FolderExists(path)) bytes = ReadFileBytes(path);
        const std::optional<ProjectPopulation> read = bytes ? ParseProjectPopulation(*bytes) : std::nullopt;
        out.refused = !read;
        if (!read) {
            out.message = DamagedPopulationMessage(path);
            return out;
        }
        out.taken = std::to_string(read->total);
        out.records = read->towns;
        return out;
    };
    return e;
}

}  // namespace

std::vector<ReaderEntry> ProjectReaders() { return {PopulationTableEntry()}; }

}  // namespace nebw::test
