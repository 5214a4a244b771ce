#include "measurements/FmDriveTestLog.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/Geodesy.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace nebw {

namespace {

// Accepted positions: 25°..50° north, 4°..20° east, ends excluded.
constexpr double kMinLat = 90000, kMaxLat = 180000;
constexpr double kMinLon = 14400, kMaxLon = 72000;
constexpr int kPiListSearched = 100;  // the code list is searched in its first 100 entries only

[[noreturn]] void Fail(int number) {
    switch (number) {
    case kErrSubscript: throw DriveTestLogError(number, "Subscript out of range");
    case kErrOverflow: throw DriveTestLogError(number, "Overflow");
    case kErrDivisionByZero: throw DriveTestLogError(number, "Division by zero");
    default: throw DriveTestLogError(number, "Input past end of file");
    }
}

// A number stored into a 32-bit table: rounded half to even; beyond the range the read fails.
std::int32_t ToInt32(double value) {
    const double r = RoundHalfEven(value);
    if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
        Fail(kErrOverflow);
    return static_cast<std::int32_t>(r);
}

// The fields between TABs, as views into the line.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string_view TrimSpaces(std::string_view text) { return TrimBlanks(text, " "); }

// The plain log's centre reading as the store keeps it.
double PlainCentre(double c) {
    if (c < -80) c += 268;
    if (c > 80) c -= 123;
    return c * 7;
}

// The code list is searched in its first 100 entries, where those past the count are empty: an
// empty code is found there (and so never added) while the list is shorter than 100.
void AddToCodeList(FmSampleStore& store, int slot, std::string_view code) {
    const int count = static_cast<int>(LeadingNumber(store.MisPiList(slot, 0)));
    const int filled = std::min(count, kPiListSearched);
    for (int i = 1; i <= filled; ++i)
        if (store.MisPiList(slot, i) == code) return;
    if (code.empty() && filled < kPiListSearched) return;
    if (count + 1 > kFmPiListLast) Fail(kErrSubscript);
    store.SetMisPiList(slot, 0, std::to_string(count + 1));
    store.SetMisPiList(slot, count + 1, code);
}

}  // namespace

std::string DriveTestLogMessage(const DriveTestLogError& error) {
    return "Apertura file misure.." + std::to_string(error.Number()) + ": " + error.what();
}

DriveTestLogRead ReadDriveTestLog(std::string_view bytes, FmSampleStore& store) {
    const std::string text = Cp1252ToUtf8(bytes);
    const std::vector<std::string_view> lines = SplitCrLf(text);
    DriveTestLogRead read;

    // Lines 1 and 2 as a line-by-line reader sees them: a file that ends after line 1 has no line 2.
    if (lines.size() < 2 || (lines.size() == 2 && lines[1].empty())) Fail(kErrPastEnd);
    read.stc = TrimSpaces(lines[0]).substr(0, 3) == "STC";
    if (lines[1].empty()) Fail(kErrSubscript);
    std::vector<std::string_view> fields;
    SplitFields(lines[1], fields);
    read.NFreMis = FrequencySlot(LeadingNumber(fields[0]));

    const std::size_t first = read.stc ? 2 : 1;
    const std::size_t needed = read.stc ? 9 : 8;
    RouteExtent& e = read.extent;
    std::int32_t lastSample = 0;
    const auto finish = [&] { store.MisLastSample = lastSample; };
    try {
        // The piece after the last CR LF is not a line of the log: a log cut inside its last line.
        if (lines.size() > first + 1 && !lines.back().empty()) read.damaged.Add(static_cast<int>(lines.size()));
        for (std::size_t i = first; i + 1 < lines.size(); ++i) {
            SplitFields(lines[i], fields);
            if (fields.size() < 2) continue;
            if (fields.size() < needed) Fail(kErrSubscript);
            // Frequency, level and sample number must be numbers; a blank centre reading or S/N
            // reads as 0. Letters or a cut number damage the line, which is left out.
            const std::optional<double> mhzField = FieldNumber(fields[0]);
            const std::optional<double> levelField = FieldNumber(fields[1]);
            const std::optional<double> centreField = FieldNumberOr(fields[2], 0);
            const std::optional<double> numberField = FieldNumber(fields[7]);
            const std::optional<double> snField = read.stc ? FieldNumberOr(fields[8], 0) : 0.0;
            if (!mhzField || !levelField || !centreField || !numberField || !snField) {
                read.damaged.Add(static_cast<int>(i) + 1);
                continue;
            }
            const double mhz = *mhzField;
            const float level = static_cast<float>(*levelField);
            double centre = *centreField;
            const std::string_view pi = TrimSpaces(fields[4]);
            const double lat = ParseCoord(TrimSpaces(fields[5]));
            const double lon = ParseCoord(TrimSpaces(fields[6]));
            const double number = RoundHalfEven(*numberField);
            const std::int32_t sn = read.stc ? ToInt32(*snField) : 0;
            if (!read.stc) centre = PlainCentre(centre);
            if (!(number >= 0 && number <= kFmLastSampleNumber)) Fail(kErrSubscript);
            const int sample = static_cast<int>(number);
            lastSample = sample;
            const std::int32_t centreValue = ToInt32(centre);

            const bool accepted = mhz >= 87.5 && mhz <= 108 && lat > kMinLat && lat < kMaxLat && lon > kMinLon &&
                                  lon < kMaxLon && sample > 0;
            if (!accepted) continue;
            e.maxLat = std::max(e.maxLat, lat);
            e.maxLon = std::max(e.maxLon, lon);
            e.minLat = std::min(e.minLat, lat);
            e.minLon = std::min(e.minLon, lon);
            const int slot = static_cast<int>(FrequencySlot(mhz));
            read.NFreMis = slot;
            store.SetMisLevel(slot, sample, level);
            store.SetMisLevel(slot, 0, store.MisLevel(slot, 0) + 1);
            store.SetMisCenter(slot, sample, centreValue);
            store.SetMisPi(slot, sample, pi);
            store.SetMisSN(slot, sample, sn);
            store.SetMisPosition(slot, sample, lat, lon);
            AddToCodeList(store, slot, pi);
            e.sumLat += lat;
            e.sumLon += lon;
            ++e.count;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return read;
}

std::vector<std::string> LoggedFrequencies(const FmSampleStore& store) {
    std::vector<std::string> list;
    for (int k = 0; k <= kFmLastSlot; ++k)
        if (store.HasSamples(k)) list.push_back(SlotFrequencyText(k));
    return list;
}

RouteFit FitRoute(const RouteExtent& e) {
    if (e.count <= 0) Fail(kErrDivisionByZero);
    RouteFit fit;
    const double meanLat = e.sumLat / static_cast<double>(e.count);
    const double meanLon = e.sumLon / static_cast<double>(e.count);
    const double halfLat = std::max({meanLat - e.minLat, e.maxLat - meanLat, 0.0});
    const double halfLon = std::max({meanLon - e.minLon, e.maxLon - meanLon, 0.0});
    fit.spanLatB = meanLat;
    fit.spanLonB = meanLon;
    if (halfLon < halfLat) fit.spanLatB += halfLat;
    else fit.spanLonB += halfLon;
    const double d = GeodesicDistance(meanLat, fit.spanLatB, meanLon, fit.spanLonB);
    fit.MapScale = std::min(std::floor(10 * d) * 1.1, kRouteFitMaxScale);
    if (fit.MapScale <= 0) fit.MapScale = kRouteFitPointScale;
    fit.MapCentreLat = meanLat;
    fit.MapCentreLon = meanLon;
    return fit;
}

}  // namespace nebw
