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
    const fuzz::TwoTexts texts = fuzz::SplitAtNul(fuzz::Bytes(data, size));
    const std::string& first = texts.first;
    const std::string& second = texts.second;
    const std::size_t firstLines = TextLinesOf(first).size();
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
        fuzz::Check(out && fuzz::Occurrences(*out, "\r\n") == firstLines, "istat22.idd has a line per base line");
    }
    {
        // A list with no line to take is refused and writes nothing.
        ScriptedInteraction ui;
        const bool converted = ConvertMunicipalBoundaries(app, progress, ui);
        const auto out = ReadFileBytes(JoinPath(app, "geo/itctybound.ctb"));
        fuzz::Check(converted == out.has_value(), "the boundaries are written exactly when the list is taken");
        fuzz::Check(!out || fuzz::Occurrences(*out, "\r\n") <= firstLines, "a boundary line per municipality at most");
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
    // Line ends and a byte-order mark in either text change nothing of what the converters write
    // (the point file is of fixed records without line ends: it keeps the second text as it is).
    const auto written = [&](const std::string& one, const std::string& two) {
        const AdminProgress quiet = [](int, const std::string&) {};
        const std::string folder = fuzz::FreshFolder("app");
        for (const char* name : {"istat16.idd", "istat99.txt", "istat15.txt", "velmora/velmora.txt"})
            fuzz::WriteScratch(std::string("app/") + name, one);
        for (const char* name : {"ISTAT20221231.txt", "projects/client/ro-one.csv"})
            fuzz::WriteScratch(std::string("app/") + name, two);
        fuzz::WriteScratch("app/geo/gr-TOT.sin", second);
        ScriptedInteraction ui;
        std::vector<std::string> out;
        out.push_back(std::to_string(ConvertIstatResidents(folder, quiet, ui)));
        out.push_back(std::to_string(ConvertMunicipalBoundaries(folder, quiet, ui)));
        out.push_back(std::to_string(ImportVelmora(folder, quiet, ui)));
        for (const char* name : {"istat22.idd", "geo/itctybound.ctb", "velmora/velmora.csv"})
            out.push_back(ReadFileBytes(JoinPath(folder, name)).value_or("(none)"));
        return out;
    };
    fuzz::CheckLineEndsAlike(first, [&](const std::string& text) { return written(text, second); });
    fuzz::CheckLineEndsAlike(second, [&](const std::string& text) { return written(first, text); });
    return 0;
}
