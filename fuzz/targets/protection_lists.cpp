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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::Bytes(data, size);
    // The lines as the table reader cuts them (CR LF, LF or CR).
    const std::size_t lines = TextLinesOf(bytes).size();
    for (const PdvListKind kind : {PdvListKind::National, PdvListKind::Foreign, PdvListKind::T2National,
                                   PdvListKind::T2Foreign, PdvListKind::Dab}) {
        const PdvList list = ParsePdvList(kind, bytes);
        fuzz::Check(list.lines.size() <= lines, "no more points than lines");
        fuzz::Check(list.lastIndex >= -1, "an empty file has no piece");
    }
    for (const TenderList kind : {TenderList::National, TenderList::Foreign, TenderList::Population}) {
        const TenderListRead read = ReadTenderList(bytes, kind);
        fuzz::Check(read.points.size() <= lines, "no more tender points than lines");
        fuzz::Check(read.skipped == read.damaged.count, "every line left out is counted");
        for (const TenderPoint& p : read.points)
            fuzz::Check(FieldNumber(p.lonText) && FieldNumber(p.latText), "a point's coordinates read as numbers");
    }
    return 0;
}
