#pragma once
// The registry of the program's file readers and the damage sweep run over each of them: every
// reader of a file a user gives or the program reads from its folder is listed with a good file
// of its kind and a function that reads a file through the program's own reader. Each damage
// below is applied to the good file; the reader must then read it as the good file (harmless
// damage), read the record twice (a duplicated line), leave the damaged line out and count it
// naming the file and the line, or refuse the file naming it, leaving what it had loaded or
// written before as it was. Never may a damaged file be read as something else without a word.

#include "core/FileFields.h"
#include "core/Quantities.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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

// A field of the damaged line that holds a quantity or a code: its place and what it may hold.
struct SweepField {
    std::string name;
    std::size_t start = 0, width = 0;  // where it stands in the line (bytes)
    TableField type = TableField::Number;
    std::optional<Quantity> quantity;  // the range it is held to (a coordinate type: its globe)
    bool code = false;                 // a text field held to a list of codes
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
    // What the reader's layout declares, learnt by the sweep as the reader reads the good file
    // (a format that is no table has none).
    struct Layout {
        std::string name;
        int headerLines = 0;
        bool programWrites = false;
        bool fixedColumns = false;
        std::vector<SweepField> fields;  // the damaged line's fields of a quantity or a code
        bool numbers = false;            // the damaged line's kind holds a number or a place
        // The damaged line's first text field that holds something and is no code, where the line
        // is delimited.
        std::optional<std::pair<std::size_t, std::size_t>> textField;
    };
    std::optional<Layout> table;
    // The fields of a format that is no table (a binary file), given by hand: (name, place,
    // quantity) on the damaged line.
    std::vector<SweepField> fields;
    // A file of fixed byte places and no lines: only the damages that need no line apply, and a
    // field's place counts bytes from the file's start.
    bool binary = false;
    // The format is the program's own (a file cut inside its last number is a cut file), where
    // no table says so.
    bool programWrites = false;
    // The field (between separators) whose value names the record's own place (an azimuth on its
    // line); -1 when no field does.
    int keyedField = -1;
    // The field holding the name a command picks the record by; -1 when none.
    int nameField = -1;
    // A quoted field may hold the separator (the format reads "a;b" as one field).
    bool quotes = false;
    // Reads the file at `path` (after loading the good file at `goodPath` where the reader keeps
    // state, so that `kept` can tell whether a refusal left it alone).
    std::function<ReaderOutcome(const std::string& goodPath, const std::string& path)> read;
};

enum class Harm {
    Harmless,        // read as the good file
    Damaging,        // the damaged line left out and counted, or the file refused
    Duplicate,       // a line written twice: two records, or as Damaging
    ReadOrRefused,   // read as the good file, or refused: never read as another
    ExtraLine,       // a line added: skipped, told naming the file, or the file refused
    Told,            // refused, or told naming the file
    DamagingAnyLine  // some line left out and told naming the file, or the file refused
};

struct Damage {
    const char* name;
    Harm harm;
    // The damaged bytes of the good file; `folder` is set where the damage is a folder of the
    // file's name.
    std::function<std::string(const ReaderEntry&, const std::string& good)> apply;
    bool folder = false;
    // Whether the damage applies to the entry (a header repeated needs a header); all when unset.
    std::function<bool(const ReaderEntry&)> appliesTo = {};
    // The line a Damaging damage hits, where it is not the entry's line (the last line).
    std::function<int(const ReaderEntry&, const std::string& good)> lineHit = {};
};

std::vector<Damage> Damages();

// What the entry's reader declares for its damaged line, learnt while it reads the good file at
// `goodPath`: nullopt when it reads no table.
std::optional<ReaderEntry::Layout> LayoutOfReader(const ReaderEntry& entry, const std::string& goodPath);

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
