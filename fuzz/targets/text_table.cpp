// The one reader of text tables: any bytes give records that fit the layout, damaged lines counted,
// or a refusal with nothing read; and the file reads alike whatever its line ends or mark.
#include "FuzzSupport.h"
#include "core/TextTable.h"

#include <cmath>

using namespace nebw;

namespace {

const TableLayout& Layout() {
    // Built by the lambda on the first call and then shared by every later input, so the layout
    // has to stay constant.
    static const TableLayout layout = [] {
        TableLayout layout;
        layout.name = "fuzz table";
        layout.headerLines = 1;
        layout.kinds = {DelimitedLine("station", ';',
                                      {{"name"}, {"frequency", TableField::Number}, {"longitude", TableField::PackedCoord},
                                       {"latitude", TableField::Latitude, true, 0}, {"note", TableField::Text, true, 0}},
                                      3),
                        FixedColumnLine("level", {{0, 3}, {3, 6}}, {{"tag"}, {"dB", TableField::CommaNumber}})};
        // The result is an index into kinds above: 0 for a station line, 1 for a level line. The
        // comparison is case-sensitive, so LEV045 gives 1 and Lev045 gives 0. A line shorter than
        // three characters is compared as it is, because substr from position 0 cannot throw.
        layout.kindOf = [](std::string_view line, int) {
            if (line.empty()) return kTableSkip;
            return line.substr(0, 3) == "LEV" ? 1 : 0;
        };
        // Station records pass unseen; a level record passes with 999 and not with 1000.
        layout.check = [](const TableRecord& r) { return r.kind != 1 || r.Number(1) < 1000; };
        return layout;
    }();
    return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::Bytes(data, size);
    const TableRead read = ReadTableBytes(bytes, Layout(), "fuzz.txt");
    fuzz::Check(!read.Refused() || read.records.empty(), "a refused file gives no record");
    // With the check before it, this makes refusal and an empty record list the same condition.
    fuzz::Check(read.Refused() || !read.records.empty(), "a file with no record is refused");
    int previous = 1;  // the header line
    for (const TableRecord& r : read.records) {
        fuzz::Check(r.line > previous, "records follow their lines");
        previous = r.line;
        // at() throws on a kind outside the layout, including a negative one, which the cast turns
        // into a huge index.
        const TableLineKind& kind = Layout().kinds.at(static_cast<std::size_t>(r.kind));
        fuzz::Check(r.fields.size() == kind.fields.size() && r.numbers.size() == kind.fields.size(),
                    "a record holds every declared field");
        for (std::size_t i = 0; i < kind.fields.size(); ++i) {
            if (kind.fields[i].type == TableField::Text) continue;
            fuzz::Check(std::isfinite(r.numbers[i]), "a number field holds a finite number");
            // A blank field has no text to compare its number with, so it only has to be finite.
            if (!r.Blank(i)) fuzz::Check(TableFieldValue(r.fields[i], kind.fields[i].type) == r.numbers[i], "a number is its field's");
        }
    }
    fuzz::Check(read.damaged.count == 0 || read.damaged.first > 1, "the header is never damaged");
    fuzz::CheckLineEndsAlike(bytes, [](const std::string& text) {
        return fuzz::TableReadText(ReadTableBytes(text, Layout(), "fuzz.txt"));
    });
    return 0;
}
