// The maintenance window's data converters over a program folder whose input files hold the
// input, split at its first NUL into a first and a second text: the ISTAT residents (base, list),
// the municipal boundaries (municipality list, point file), the coverage de-overlapping (town
// list, one coverage table) and the customer's station list (first text). A converter whose files
// are there ends with its outcome, never with an exception; the tables it writes hold one line
// per line it takes.
#include "FuzzSupport.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "maintenance/DataConverters.h"

#include <cstddef>
#include <string>
#include <vector>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [first, second] = fuzz::SplitAtNul(fuzz::Bytes(data, size));
    const std::size_t firstBreaks = fuzz::Occurrences(first, "\r\n");
    const AdminProgress progress = [](int box, const std::string&) {
        fuzz::Check(box >= 1 && box <= 3, "progress goes to one of the three boxes");
    };

    const std::string app = fuzz::FreshFolder("app");
    fuzz::WriteScratch("app/istat16.idd", first);
    fuzz::WriteScratch("app/ISTAT20221231.txt", second);
    fuzz::WriteScratch("app/istat99.txt", first);
    fuzz::WriteScratch("app/geo/gr-TOT.sin", second);
    fuzz::WriteScratch("app/istat15.txt", first);
    fuzz::WriteScratch("app/projects/client/ro-one.csv", second);
    fuzz::WriteScratch("app/velmora/velmora.txt", first);

    {
        ScriptedInteraction ui;
        fuzz::Check(ConvertIstatResidents(app, progress, ui), "the residents convert");
        const auto out = ReadFileBytes(JoinPath(app, "istat22.idd"));
        fuzz::Check(out && fuzz::Occurrences(*out, "\r\n") == firstBreaks, "istat22.idd has a line per base line");
    }
    {
        // A list with no line to take is refused and writes nothing.
        ScriptedInteraction ui;
        const bool converted = ConvertMunicipalBoundaries(app, progress, ui);
        const auto out = ReadFileBytes(JoinPath(app, "geo/itctybound.ctb"));
        fuzz::Check(converted == out.has_value(), "the boundaries are written exactly when the list is taken");
        fuzz::Check(!out || fuzz::Occurrences(*out, "\r\n") <= firstBreaks + 1, "a boundary line per municipality at most");
    }
    {
        ScriptedInteraction ui;
        (void)DeOverlapCoverage(app, "client", progress, ui);
    }
    {
        ScriptedInteraction ui;
        const bool imported = ImportVelmora(app, progress, ui);
        const std::size_t taken = ReadTableBytes(first, CustomerStationLayout(), "velmora.txt").records.size();
        fuzz::Check(imported == (taken > 0), "a list with a station imports, one without is refused");
        const auto out = ReadFileBytes(JoinPath(app, "velmora/velmora.csv"));
        fuzz::Check(taken == 0 ? !out : out && fuzz::Occurrences(*out, "\r\n") == taken,
                    "velmora.csv has a line per station");
    }
    return 0;
}
