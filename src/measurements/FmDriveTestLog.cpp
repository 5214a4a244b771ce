/*
 * Reads an FM drive-test log into the sample store and works out the map window that shows its
 * route. The table reader first splits all the bytes by DriveTestLogLayout, which also finds the
 * log's variant. ReadDriveTestLog then goes through the records in order, stores the accepted ones
 * under the slot of their frequency and gathers their extent. FitRoute turns that extent into a
 * centre and a scale. Failures with a number are thrown as DriveTestLogError, while an unusable
 * file comes back as a refusal text.
 */
#include "measurements/FmDriveTestLog.h"

#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/Geodesy.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "core/TextTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace nebw {

namespace {

// Accepted positions: 25°..50° north, 4°..20° east, ends excluded.
constexpr double kMinLat = 90000, kMaxLat = 180000;
// Positions are in arc-seconds, 3600 to the degree: 4 * 3600 = 14400 and 20 * 3600 = 72000.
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
    // Half to even takes 2.5 to 2 and 3.5 to 4. The range test is written as a negation so that
    // NaN fails it too, and it must precede the cast, which is undefined for a value that does not
    // fit.
    const double r = RoundHalfEven(value);
    if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
        Fail(kErrOverflow);
    return static_cast<std::int32_t>(r);
}

constexpr TableFieldSpec kText{"", TableField::Text, true, 0};

// The plain log's centre reading as the store keeps it.
double PlainCentre(double c) {
    // The order counts, as the second test sees the value the first one moved: -100 becomes 168,
    // then 45, and returns 315. A reading from -80 to 80 is only multiplied, 50 giving 350.
    if (c < -80) c += 268;
    if (c > 80) c -= 123;
    return c * 7;
}

// The code list is searched in its first 100 entries, where those past the count are empty: an
// empty code is found there (and so never added) while the list is shorter than 100.
void AddToCodeList(FmSampleStore& store, int slot, std::string_view code) {
    // Entry 0 of a slot's list holds the number of codes as text; one that is no number counts as
    // 0. The codes themselves start at entry 1.
    const int count = static_cast<int>(FieldNumber(store.MisPiList(slot, 0)).value_or(0));
    const int filled = std::min(count, kPiListSearched);
    for (int i = 1; i <= filled; ++i)
        if (store.MisPiList(slot, i) == code) return;
    if (code.empty() && filled < kPiListSearched) return;
    // Tested before either write, so a full list keeps a count that matches its entries.
    if (count + 1 > kFmPiListLast) Fail(kErrSubscript);
    store.SetMisPiList(slot, 0, std::to_string(count + 1));
    store.SetMisPiList(slot, count + 1, code);
}

}  // namespace

TableLayout DriveTestLogLayout(bool& stc) {
    TableLayout layout;
    layout.name = "FM drive-test log";
    layout.kindOf = [&stc](std::string_view line, int number) {
        if (number == 1) {
            stc = TrimBlanks(line, " ").substr(0, 3) == "STC";
            return kTableSkip;
        }
        if ((number == 2 && stc) || TrimBlanks(line, " \t").empty()) return kTableSkip;
        // The result is an index into layout.kinds, so the plain kind must be added first and the
        // STC kind second.
        return stc ? 1 : 0;
    };
    // The frequency is any a receiver tunes to (the reader takes 87.5 to 108 MHz and passes over
    // the rest); the centre reading has no unit of its own and the sample number is a row of the
    // store: the reader holds them to the store's 32-bit integers and its 50,000 rows, failing the
    // read with its numbered errors.
    std::vector<TableFieldSpec> fields{QuantityField("frequency", Quantity::FrequencyAnyService),
                                       QuantityField("level", Quantity::FieldStrength),
                                       QuantityField("centre", Quantity::Unbounded, true),
                                       kText,
                                       kText,
                                       QuantityField("latitude", Quantity::Latitude, false, 0, TableField::Latitude),
                                       QuantityField("longitude", Quantity::Longitude, false, 0, TableField::Longitude),
                                       QuantityField("sample", Quantity::Unbounded)};
    layout.kinds.push_back(DelimitedLine("plain log line", '\t', fields, std::nullopt, true));
    // Added only after the plain kind has been built, so S/N becomes field 8 of STC lines alone.
    fields.push_back(QuantityField("S/N", Quantity::CofdmCn, true));
    layout.kinds.push_back(DelimitedLine("STC log line", '\t', fields, std::nullopt, true));
    return layout;
}

// For example "Apertura file misure..9: Subscript out of range".
std::string DriveTestLogMessage(const DriveTestLogError& error) {
    return "Apertura file misure.." + std::to_string(error.Number()) + ": " + error.what();
}

DriveTestLogRead ReadDriveTestLog(std::string_view bytes, FmSampleStore& store, const std::string& path) {
    DriveTestLogRead read;
    // The whole log is split before anything is stored, which is why a refusal leaves the store as
    // it was. This call also sets read.stc.
    const TableRead table = ReadTableBytes(bytes, DriveTestLogLayout(read.stc), path);
    if (table.Refused()) {
        read.refusal = table.refusal;
        return read;
    }
    read.damaged = table.damaged;
    read.NFreMis = FrequencySlot(table.records.front().Number(0));

    RouteExtent& e = read.extent;
    std::int32_t lastSample = 0;
    // Run on both ways out, so the store has its last sample number even when a line stops the
    // read.
    const auto finish = [&] { store.MisLastSample = lastSample; };
    try {
        for (const TableRecord& r : table.records) {
            const double mhz = r.Number(0);
            const float level = static_cast<float>(r.Number(1));
            double centre = r.Number(2);
            const std::string pi = r.Text(4);
            const double lat = r.Number(5);
            const double lon = r.Number(6);
            const double number = RoundHalfEven(r.Number(7));
            // A plain record has no field 8, so it must not be asked for; its S/N is stored as 0.
            const std::int32_t sn = read.stc ? ToInt32(r.Number(8)) : 0;
            if (!read.stc) centre = PlainCentre(centre);
            // This comes before the acceptance test, so a sample number of 60000 stops the read
            // even on a line whose position or frequency would have been passed over. The negated
            // test catches NaN as well, ahead of the cast to int.
            if (!(number >= 0 && number <= kFmLastSampleNumber)) Fail(kErrSubscript);
            const int sample = static_cast<int>(number);
            lastSample = sample;
            const std::int32_t centreValue = ToInt32(centre);

            // Sample 0 is kept out because row 0 of the levels is the slot's counter, raised
            // below.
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
            // Counts accepted lines, not distinct samples: a sample number that comes twice in a
            // slot raises it twice.
            store.SetMisLevel(slot, 0, store.MisLevel(slot, 0) + 1);
            store.SetMisCenter(slot, sample, centreValue);
            store.SetMisPi(slot, sample, pi);
            store.SetMisSN(slot, sample, sn);
            store.SetMisPosition(slot, sample, lat, lon);
            // May throw on a full list; the line's levels and position are stored by then, but it
            // is not yet in the sums.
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

DriveTestLogRead ReadDriveTestLogFile(const std::string& path, FmSampleStore& store) {
    // A folder's path is refused here without trying to read it.
    const std::optional<std::string> bytes = FolderExists(path) ? std::nullopt : ReadFileBytes(path);
    if (!bytes) {
        DriveTestLogRead refused;
        refused.refusal = FileNotCorrectMessage(path);
        return refused;
    }
    return ReadDriveTestLog(*bytes, store, path);
}

std::vector<std::string> LoggedFrequencies(const FmSampleStore& store) {
    std::vector<std::string> list;
    for (int k = 0; k <= kFmLastSlot; ++k)
        if (store.HasSamples(k)) list.push_back(SlotFrequencyText(k));
    return list;
}

RouteFit FitRoute(const RouteExtent& e) {
    // Without an accepted line the division below would be 0 / 0, and the extremes would still
    // hold their starting values.
    if (e.count <= 0) Fail(kErrDivisionByZero);
    RouteFit fit;
    const double meanLat = e.sumLat / static_cast<double>(e.count);
    const double meanLon = e.sumLon / static_cast<double>(e.count);
    // The mean is seldom the middle, so the farther side decides: latitudes 160000, 160600 and
    // 160900 have the mean 160500 and a half extent of 500, not 450.
    const double halfLat = std::max({meanLat - e.minLat, e.maxLat - meanLat, 0.0});
    const double halfLon = std::max({meanLon - e.minLon, e.maxLon - meanLon, 0.0});
    fit.spanLatB = meanLat;
    fit.spanLonB = meanLon;
    // Only one coordinate of the span point moves, so the distance is measured due north or due
    // east. The half extents are compared in arc-seconds, and a tie goes east.
    if (halfLon < halfLat) fit.spanLatB += halfLat;
    else fit.spanLonB += halfLon;
    const double d = GeodesicDistance(meanLat, fit.spanLatB, meanLon, fit.spanLonB);
    // A distance of 1234.56 gives floor(12345.6) = 12345 and a scale of 13579.5; from about
    // 454,546 on, the upper limit applies.
    fit.MapScale = std::min(std::floor(10 * d) * 1.1, kRouteFitMaxScale);
    // Any distance below 0.1 is floored to 0, so a route that hardly moves gets the point scale
    // too.
    if (fit.MapScale <= 0) fit.MapScale = kRouteFitPointScale;
    fit.MapCentreLat = meanLat;
    fit.MapCentreLon = meanLon;
    return fit;
}

}  // namespace nebw
