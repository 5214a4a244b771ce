#pragma once
// Tabulon's computation: the project index of a folder of old-format project files, a text table
// in print zones of 14 columns with one row per project (file name, broadcaster, site and
// frequency of the first transmitter, served population, main municipality).

#include "core/Interaction.h"
#include "maintenance/OldProjectFiles.h"

#include <string>
#include <vector>

namespace nebw::tabulon {

inline constexpr int kMostProjects = 501;

// A number as the index prints it: sign position (blank or "-"), the shortest decimal text with
// the user's decimal separator, one trailing blank: " 98,5 " under a decimal comma, " 0 ".
std::string IndexNumber(double value, char decimalSeparator);

// The header line: titles in columns 1, 71, 113, 155, 169 and 183.
std::string IndexHeader();

// One project's row (fields in the header's columns while the texts are short enough).
std::string WriteIndexRow(const std::string& fileName, const OldProjectSummary& project,
                          const PopulationSummary& population, char decimalSeparator);

// The project files of a folder: plain, not hidden, named *.NEB in any letter case, sorted by name.
std::vector<std::string> ListProjectFiles(const std::string& folder);

struct IndexRun {
    bool written = false;     // the index file was written (completely or up to an error)
    std::string indexPath;
    int rows = 0;                // project files read, those left out included
    int leftOut = 0;             // files that are no project (OldProjectNotCorrect): no row
    std::string firstLeftOut;    // the first of them by name
    int tooManyTransmitters = 0; // projects whose transmitters leave the reader's tables: no row
    std::string firstTooMany;    // the first of them by name
};

// "Crea DBase": asks through the seam for the index file's path (dialog in initialFolder, filter
// *.NED, the name taken as typed), lists scanFolder's project files, reads at most 501 of them with
// their population files (flag 3; a missing one gives population 0) and writes the index through a
// complete temporary file; a file that is no project (cut at a record boundary among them), and a
// project of more transmitters than the reader holds, gets no row and is counted in the end
// message, naming the first of each kind, and the index goes on with the others; ends with
// "Creazione Database <path> completata" or, on any other error, "Creazione dbase progetti.." +
// number + description, the rows before the error written. Either message then names each
// population file whose damaged lines were left out, or whose repeated municipalities were counted
// once, and its first such line.
IndexRun BuildProjectIndex(const std::string& scanFolder, const std::string& initialFolder, char decimalSeparator,
                           UserInteraction& ui);

}  // namespace nebw::tabulon
