// The regulator's FM register of "Import TD": validity, the imported table and pattern texts.
#include "FuzzSupport.h"
#include "core/FileFields.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "multiproject/PlantsTable.h"
#include "multiproject/RegisterImport.h"
#include "stations/AntennaPatterns.h"

#include <cctype>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    ImportedRegister imported;
    try {
        // The folder argument is the same in the import of each variant below, so a difference
        // between two results can come only from the text.
        imported = ImportRegister(text, "/app/antenne");
    } catch (const RegisterNotValid&) {
        // A refusal is an accepted outcome here; the variants are tried only for a text that was
        // imported once.
        return 0;
    }
    fuzz::Check(!imported.table.empty(), "an imported register has a line");
    // Line ends and a byte-order mark change nothing of what is imported.
    for (const std::string& variant : fuzz::LineEndVariants(text, true)) {
        try {
            const ImportedRegister again = ImportRegister(variant, "/app/antenne");
            fuzz::Check(again.table == imported.table && again.damaged.count == imported.damaged.count &&
                            again.damaged.first == imported.damaged.first,
                        "line ends change nothing imported");
        } catch (const RegisterNotValid&) {
            // The unchanged text was accepted, so a refusal of its variant is a difference too and
            // fails with the same message.
            fuzz::Check(false, "line ends change nothing imported");
        }
    }
    // The lines are views, so imported.table has to stay alive and unchanged while they are used.
    const std::vector<std::string_view> table = TextLinesOf(imported.table);
    fuzz::Check(imported.written == static_cast<int>(table.size()) && imported.written > 0, "records counted");
    // The imported table reads back whole as a plants table.
    const PlantsTableListing back = ReadPlantsTable(imported.table);
    fuzz::Check(!back.damaged.Any() && static_cast<int>(back.records.size()) == imported.written, "the table reads back");
    for (const std::string_view line : table) {
        const std::vector<std::string> f = SplitText(line, ';');
        // The split gives one piece more than there are semicolons, so 22 closed fields make 23
        // pieces. The count is checked ahead of the indexed reads below, which go up to f[21].
        fuzz::Check(f.size() == 23, "a record has 22 fields, each followed by ;");
        // Every number field of a written record reads as a number.
        for (const std::size_t k : {8u, 11u, 17u, 21u}) fuzz::Check(FieldNumber(f[k]).has_value(), "a record's numbers read");
        fuzz::Check(PackedCoordField(f[3]) && PackedCoordField(f[4]), "a record's position reads");
    }
    for (const ImportedPattern& p : imported.patterns) {
        // A name such as a/b fails at the slash. The cast matters because isalnum is undefined for
        // a negative char, which a byte above 127 is where char is signed.
        for (const char c : p.name)
            fuzz::Check(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_', "a pattern name is a file name");
        try {
            (void)ParseAntennaPattern(p.text);
        } catch (const AntennaPatternError&) {
            // Only the parser's own error is turned into a failed check; another exception type
            // would leave the target uncaught.
            fuzz::Check(false, "an imported pattern reads back");
        }
    }
    return 0;
}
