// The regulator's FM register of "Import TD": validity, the imported table and pattern texts.
#include "FuzzSupport.h"
#include "core/TextFile.h"
#include "multiproject/PlantsTable.h"
#include "multiproject/RegisterImport.h"
#include "stations/AntennaPatterns.h"

#include <cctype>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    ImportedRegister imported;
    try {
        imported = ImportRegister(text, "/app/antenne");
    } catch (const RegisterNotValid&) {
        return 0;
    }
    fuzz::Check(!imported.table.empty(), "an imported register has a line");
    const std::vector<std::string_view> table = PlantsTableLines(imported.table);
    for (const std::string_view line : table)
        fuzz::Check(SplitText(line, ';').size() == 23, "a record has 22 fields, each followed by ;");
    for (const ImportedPattern& p : imported.patterns) {
        for (const char c : p.name)
            fuzz::Check(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_', "a pattern name is a file name");
        try {
            (void)ParseAntennaPattern(p.text);
        } catch (const AntennaPatternError&) {
            fuzz::Check(false, "an imported pattern reads back");
        }
    }
    return 0;
}
