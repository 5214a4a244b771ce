#pragma once
// The registry of the program's file readers and the damage sweep run over each of them: every
// reader of a file a user gives or the program reads from its folder is listed with a good file
// of its kind and a function that reads a file through the program's own reader. Each damage
// below is applied to the good file; the reader must then read it as the good file (harmless
// damage), read the record twice (a duplicated line), leave the damaged line out and count it
// naming the file and the line, or refuse the file naming it, leaving what it had loaded or
// written before as it was. Never may a damaged file be read as something else without a word.

#include "core/FileFields.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace nebw::test {

// What a reader made of a file.
struct ReaderOutcome {
    bool refused = false;
    // Every message the reader gave (the refusal, or the damaged lines left out), joined.
    std::string message;
    // What it took, as text a reader of the same file always writes the same way (the records'
    // values in order): two reads of equal files give equal texts.
    std::string taken;
    int records = 0;
    // After a refusal: what was loaded or written before the read is as it was.
    bool kept = true;
};

struct ReaderEntry {
    std::string layout;  // the layout's name (TableLayout::name), or the format's own name
    std::string sample;  // the good file's bytes, as the program ships or writes them
    std::string fileName = "sample.txt";
    // The 1-based line the line damages are applied to: a record line, not the first nor the last.
    int line = 2;
    char separator = ';';
    // The field of that line that holds a number (0-based, between separators); for a fixed-column
    // format (separator '\0') the number's columns.
    int numberField = 1;
    std::size_t numberStart = 0, numberWidth = 0;
    // The Part reads a line written twice as two records.
    bool duplicateIsTwice = true;
    // Damages (by name) whose line the format reads as another valid record, by its own rule (an
    // optional last field): said here with the rule, so the sweep takes the reading.
    std::vector<std::string> readAsWritten;
    // Reads the file at `path` (after loading the good file at `goodPath` where the reader keeps
    // state, so that `kept` can tell whether a refusal left it alone).
    std::function<ReaderOutcome(const std::string& goodPath, const std::string& path)> read;
};

enum class Harm { Harmless, Damaging, Duplicate };

struct Damage {
    const char* name;
    Harm harm;
    // The damaged bytes of the good file; `folder` is set where the damage is a folder of the
    // file's name.
    std::function<std::string(const ReaderEntry&, const std::string& good)> apply;
    bool folder = false;
};

std::vector<Damage> Damages();

// Runs every damage over the entry; a failure names the reader and the damage. Returns one row of
// outcomes for the closing table ("good", "twice", "left out", "refused").
std::vector<std::string> SweepReader(const ReaderEntry& entry);

// NEBW_READER_TABLE=<file> appends the reader's row of outcomes, under `name`, to a table.
void AppendReaderRow(const std::string& name, const std::vector<std::string>& row);

// The registry, by subsystem; each is defined beside that subsystem's tests.
std::vector<ReaderEntry> CoreReaders();
std::vector<ReaderEntry> StartupReaders();
std::vector<ReaderEntry> StationsReaders();
std::vector<ReaderEntry> MapviewReaders();
std::vector<ReaderEntry> PointstudyReaders();
std::vector<ReaderEntry> RadiolinkReaders();
std::vector<ReaderEntry> ProtectionReaders();
std::vector<ReaderEntry> MeasurementsReaders();
std::vector<ReaderEntry> MultiprojectReaders();
std::vector<ReaderEntry> DemographicReaders();
std::vector<ReaderEntry> ProjectReaders();
std::vector<ReaderEntry> MaintenanceReaders();

}  // namespace nebw::test
