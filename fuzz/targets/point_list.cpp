// Point list files (.pdm): any bytes Open takes fill at most the twenty rows with trimmed one-line names and
// coordinate texts; the rows saved again read back with the same names and, to the tenth of a
// second the texts show, the same positions.
#include "FuzzSupport.h"
#include "core/Coordinates.h"
#include "core/TextFile.h"
#include "pointstudy/NamedPoints.h"
#include "pointstudy/PointListFile.h"

#include <cmath>
#include <string>

using namespace nebw;

namespace {

bool Trimmed(const std::string& name) {
    return name.empty() || (name.front() != ' ' && name.back() != ' ');
}

bool Near(const std::string& a, const std::string& b) {
    const double x = ParseCoord(a), y = ParseCoord(b);
    // Far beyond the globe the texts lose their tenths; there only the sign is checked.
    if (std::fabs(x) > 1e8) return std::signbit(x) == std::signbit(y) || y == 0;
    return std::fabs(x - y) <= 0.051;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<StudyPointRows> taken = DecodePointList(fuzz::Bytes(data, size));  // what Open takes
    // Line ends and a byte-order mark change nothing of what is taken.
    fuzz::CheckLineEndsAlike(fuzz::Bytes(data, size), [](const std::string& text) { return DecodePointList(text); });
    if (!taken) return 0;
    const StudyPointRows& first = *taken;
    for (const StudyPoint& point : first) {
        fuzz::Check(point.Name.find_first_of("\r\n") == std::string::npos && Trimmed(point.Name),
                    "a name is one trimmed line");
        fuzz::Check(point.Longitude.empty() || point.Longitude[0] == 'E' || point.Longitude[0] == 'W',
                    "a longitude is a CoordinateText");
        fuzz::Check(point.Latitude.empty() || point.Latitude[0] == 'N' || point.Latitude[0] == 'S',
                    "a latitude is a CoordinateText");
    }
    const std::optional<std::string> saved = EncodePointList(first);
    fuzz::Check(saved.has_value() == (LastPointRow(first) > 0), "rows with a coordinate are saved");
    if (!saved) return 0;
    const std::optional<StudyPointRows> again = DecodePointList(Utf8ToCp1252(*saved));
    fuzz::Check(again.has_value(), "rows Open took, saved again, Open takes");
    if (!again) return 0;
    const StudyPointRows& second = *again;
    for (int k = 0; k < LastPointRow(first); ++k) {
        const StudyPoint& a = first[static_cast<std::size_t>(k)];
        const StudyPoint& b = second[static_cast<std::size_t>(k)];
        // A file whose first bytes are those of a byte-order mark reads as marked: a first name
        // that begins with "ï»¿" (those bytes in Windows-1252) comes back without them.
        const std::string mark = "\xEF\xBB\xBF";
        const std::string name = Utf8ToCp1252(a.Name);
        const bool markedFirst = k == 0 && name.rfind(mark, 0) == 0;
        fuzz::Check(markedFirst || name == Utf8ToCp1252(b.Name), "a saved name reads back");
        fuzz::Check(Near(a.Longitude, b.Longitude) && Near(a.Latitude, b.Latitude), "a saved position reads back");
    }
    return 0;
}
