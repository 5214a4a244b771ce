// Old-format project files and their population files (Tabulon, "Convert NEP to CSV"): any bytes
// give a summary or one of the readers' numbered errors, never anything else.
#include "FuzzSupport.h"
#include "core/FileFields.h"
#include "core/Quantities.h"
#include "maintenance/DataConverters.h"
#include "maintenance/OldProjectFiles.h"

#include <optional>
#include <string_view>

using namespace nebw;

namespace {

bool KnownNumber(int n) {
    return n == kOldErrSubscript || n == kOldErrPastEnd || n == kOldErrFileNotFound || n == kOldErrPathAccess ||
           n == kOldErrInvalidArgument;
}

// Some record reads as a number that is neither blank nor a frequency a station has.
bool SomeRecordNoFrequency(const std::string& bytes) {
    for (std::size_t at = 0; at + kOldRecordSize <= bytes.size(); at += kOldRecordSize) {
        const std::optional<double> value = FieldNumberOr(std::string_view(bytes).substr(at, kOldRecordSize), 0);
        if (value && *value != 0 && !InRange(Quantity::FrequencyAnyService, *value)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::Bytes(data, size);
    const std::string folder = fuzz::FreshFolder("old");
    fuzz::WriteScratch("old/P.NEB", bytes);
    fuzz::WriteScratch("old/P.NEP", bytes);
    try {
        const OldProjectSummary s = ReadOldProjectFile(folder + "/P.NEB");
        fuzz::Check(s.generation >= 0 && s.generation <= 8, "a generation of the table");
        fuzz::Check(s.lastTransmitter < kOldTransmitters, "no transmitter past the tables");
    } catch (const OldFileError& e) {
        fuzz::Check(KnownNumber(e.Number()), "a numbered error of the reader");
    } catch (const OldProjectNotCorrect&) {
        // No project: empty, cut inside a record or before its generation's last record, a number
        // record of letters, or a frequency no station has.
        const OldProjectLayout layout = OldProjectLayoutOf(bytes.substr(0, 3));
        fuzz::Check(bytes.empty() || bytes.size() % kOldRecordSize != 0 ||
                        bytes.size() < static_cast<std::size_t>(layout.lastRecord + 1) * kOldRecordSize ||
                        bytes.find_first_not_of(" .0123456789+-eEdD") != std::string::npos || SomeRecordNoFrequency(bytes),
                    "a refused project is cut, or holds something other than numbers and blanks or frequencies");
    }
    try {
        (void)ReadOldPopulationFile(PopulationFilePath(folder, "P.NEB"));
    } catch (const OldFileError& e) {
        fuzz::Check(e.Number() == kOldErrPastEnd, "only an input past the end");
    }
    // Line ends and a byte-order mark change nothing of what the population file gives.
    fuzz::CheckLineEndsAlike(bytes, [&](const std::string& text) {
        fuzz::WriteScratch("old/P.NEP", text);
        try {
            const PopulationSummary s = ReadOldPopulationFile(PopulationFilePath(folder, "P.NEB"));
            return std::to_string(s.servedPopulation) + "|" + s.mainMunicipality + "|" + s.damagedMessage;
        } catch (const OldFileError& e) {
            return "error " + std::to_string(e.Number());
        }
    });
    const std::string table = CoverageTableText(bytes);
    fuzz::Check(table.size() >= 2 && table.compare(table.size() - 2, 2, "\r\n") == 0, "the table ends with CR LF");
    return 0;
}
