// Protection-point lists and tender lists: any bytes, read as each of their layouts, give lines
// within the file's pieces and never more points than lines.
#include "FuzzSupport.h"
#include "protection/PdvLists.h"
#include "core/FileFields.h"
#include "core/TextTable.h"
#include "protection/TenderFiles.h"

#include <cstddef>
#include <string>

using namespace nebw;

// Parses the input under five protection-point kinds and three tender kinds, checking the results
// against the line count from TextLinesOf. It then hands the bytes to CheckLineEndsAlike with a
// function that runs the same parsers and flattens their results into one string, so a difference
// in any recorded field shows up as unequal text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::Bytes(data, size);
    // The lines as the table reader cuts them (CR LF, LF or CR).
    const std::size_t lines = TextLinesOf(bytes).size();
    for (const PdvListKind kind : {PdvListKind::National, PdvListKind::Foreign, PdvListKind::T2National,
                                   PdvListKind::T2Foreign, PdvListKind::Dab}) {
        // The kind is imposed, not detected, so the same bytes are also read under layouts they
        // were not written for.
        const PdvList list = ParsePdvList(kind, bytes);
        fuzz::Check(list.lines.size() <= lines, "no more points than lines");
        // The lower bound is -1 rather than 0 to allow for a file with no piece.
        fuzz::Check(list.lastIndex >= -1, "an empty file has no piece");
    }
    for (const TenderList kind : {TenderList::National, TenderList::Foreign, TenderList::Population}) {
        const TenderListRead read = ReadTenderList(bytes, kind);
        fuzz::Check(read.points.size() <= lines, "no more tender points than lines");
        fuzz::Check(read.skipped == read.damaged.count, "every line left out is counted");
        for (const TenderPoint& p : read.points)
            fuzz::Check(FieldNumber(p.lonText) && FieldNumber(p.latText), "a point's coordinates read as numbers");
    }
    // Line ends and a byte-order mark change nothing of what is read.
    fuzz::CheckLineEndsAlike(bytes, [](const std::string& text) {
        // Records start with a newline and fields are split by "|", so counts of 1 and 12 (1|12)
        // cannot be mistaken for 11 and 2 (11|2).
        std::string read;
        for (const PdvListKind kind : {PdvListKind::National, PdvListKind::Foreign, PdvListKind::T2National,
                                       PdvListKind::T2Foreign, PdvListKind::Dab}) {
            const PdvList list = ParsePdvList(kind, text);
            read += "\n" + list.refusal + "|" + std::to_string(list.damaged.count) + "|" +
                    std::to_string(list.damaged.first) + "|" + std::to_string(list.lastIndex);
            for (const PdvLine& line : list.lines)
                read += "\n" + std::to_string(static_cast<int>(line.kind)) + "|" + std::to_string(line.count) + "|" + line.text;
        }
        for (const TenderList kind : {TenderList::National, TenderList::Foreign, TenderList::Population}) {
            const TenderListRead list = ReadTenderList(text, kind);
            // hasHeader and skipped go in as well, so a variant that took the header for a damaged
            // line would differ even with the same points.
            read += "\n" + std::to_string(list.hasHeader) + "|" + std::to_string(list.skipped) + "|" +
                    std::to_string(list.damaged.count) + "|" + std::to_string(list.damaged.first);
            for (const TenderPoint& p : list.points) read += "\n" + p.id + "|" + p.lonText + "|" + p.latText;
        }
        return read;
    });
    return 0;
}
