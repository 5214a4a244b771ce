#include "measurements/DabLogReader.h"

#include "core/FileFields.h"
#include "core/Geodesy.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace nebw {

namespace {

constexpr const char* kReadErrorPrefix = "Apertura file misure..";
// The error number of a sample past the store's bounds.
constexpr int kOutOfRange = 9;

// One sample too many: ends the load.
struct LoadStop {
    std::string reason;
};

std::string Trim(std::string_view s) { return std::string(TrimBlanks(s, " ")); }

// The first `count` characters of UTF-8 text.
std::string LeftChars(const std::string& s, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < s.size(); ++n) at += Utf8Length(s[at]);
    return s.substr(0, std::min(at, s.size()));
}

std::size_t CharsBefore(const std::string& s, std::size_t byteAt) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < byteAt && at < s.size(); at += Utf8Length(s[at])) ++n;
    return n;
}

void AddToTally(std::vector<DabTallyEntry>& tally, const std::string& key, const std::string& label) {
    for (DabTallyEntry& e : tally) {
        if (e.key == key) {
            ++e.count;
            return;
        }
    }
    tally.push_back({key, 1, label});
}

int IndexOf(const std::vector<DabTallyEntry>& list, const std::string& key) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].key == key) return static_cast<int>(i);
    return -1;
}

std::string WithoutBrackets(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '(' || c == ')'; }), s.end());
    return s;
}

// Extent of the stored samples, arc-seconds.
struct Extent {
    double latMax = 0, lonMax = 0;
    double latMin = 1000000, lonMin = 1000000;
    double latSum = 0, lonSum = 0;
    int stored = 0;

    void Add(double latDeg, double lonDeg) {
        const double lat = latDeg * 3600, lon = lonDeg * 3600;
        latMax = std::max(latMax, lat);
        lonMax = std::max(lonMax, lon);
        latMin = std::min(latMin, lat);
        lonMin = std::min(lonMin, lon);
        latSum += lat;
        lonSum += lon;
        ++stored;
    }
};

bool Blank(std::string_view line) { return TrimBlanks(line, " \t").empty(); }

// A line holding "PC_TIME" is a column heading, wherever it stands.
bool ColumnHeading(std::string_view line) { return line.find("PC_TIME") != std::string_view::npos; }

constexpr TableFieldSpec kText{"", TableField::Text, true, 0};

// A TII identifier: blank where the receiver did not decode the transmitter, else a whole number
// of two digits at most (the code writes each with two); the layout's check holds it.
const TableFieldSpec kTiiId = QuantityField("TII identifier", Quantity::Unbounded, true);

bool TiiIdHeld(const TableRecord& r, std::size_t i) {
    const double id = r.Number(i);
    return r.Blank(i) || (id == std::floor(id) && id >= 0 && id <= 99);
}

// The receiver program's log: five header lines, then one line per transmitter heard (fields: 0
// time stamp, 2 EID, 3 ensemble label, 4 level dBm, 5 C/N, 6 MER, 9 and 10 the TII identifiers,
// 11 that transmitter's C/N, 12 its label, 17 latitude, 18 longitude). A line of more fields is no
// line of this layout: with the TII fields allowed blank, a field shifted by a column would
// otherwise read as a position of another column.
TableLayout QirxLogLayout() {
    TableLayout layout;
    layout.name = "DAB receiver log";
    layout.headerLines = 5;
    layout.kindOf = [](std::string_view line, int) { return Blank(line) || ColumnHeading(line) ? kTableSkip : 0; };
    layout.kinds = {DelimitedLine("transmitter heard", '\t',
                                  {kText, kText, kText, kText, QuantityField("level", Quantity::ReceivedLevel),
                                   QuantityField("C/N", Quantity::CofdmCn), QuantityField("MER", Quantity::CofdmCn),
                                   kText, kText, kTiiId, kTiiId,
                                   QuantityField("TII C/N", Quantity::CofdmCn, true), kText, kText, kText, kText,
                                   kText, QuantityField("latitude", Quantity::LatitudeDegrees),
                                   QuantityField("longitude", Quantity::LongitudeDegrees)})};
    layout.check = [](const TableRecord& r) { return TiiIdHeld(r, 9) && TiiIdHeld(r, 10); };
    return layout;
}

// The plain log: one sample per line (1 latitude, 2 longitude, 4 field strength, 5 quality, 6 its
// factor, 9 the frequency in MHz); a first line without a TAB is its title. The factor is read
// whatever it holds: above 0 it counts as 1, any other value multiplies the quality as it stands.
TableLayout PlainLogLayout() {
    TableLayout layout;
    layout.name = "DAB plain log";
    layout.kindOf = [](std::string_view line, int number) {
        if (Blank(line) || ColumnHeading(line)) return kTableSkip;
        if (number == 1 && line.find('\t') == std::string_view::npos) return kTableSkip;
        return 0;
    };
    layout.kinds = {DelimitedLine("sample", '\t',
                                  {kText, QuantityField("latitude", Quantity::LatitudeDegrees),
                                   QuantityField("longitude", Quantity::LongitudeDegrees), kText,
                                   QuantityField("field strength", Quantity::FieldStrength),
                                   QuantityField("quality", Quantity::CofdmCn),
                                   QuantityField("quality factor", Quantity::Unbounded), kText, kText,
                                   QuantityField("frequency", Quantity::FrequencyAnyService)},
                                  std::nullopt, true)};
    return layout;
}

// The TII code of identifiers already read as numbers.
std::string TiiCodeOf(double mainId, double subId) {
    return FormatNumber(mainId, "00") + FormatNumber(subId, "00");
}

void ReadQirx(const std::vector<TableRecord>& records, DabSampleSet& store, DabLogLoad& out, Extent& extent, int& n) {
    std::vector<DabTallyEntry> ensembles;
    for (const TableRecord& r : records) AddToTally(ensembles, r.Text(2), r.Text(3));
    RankTally(ensembles);
    if (ensembles.size() > kDabEnsembleListSize) ensembles.resize(kDabEnsembleListSize);
    std::vector<std::string> eidEntries;
    for (const DabTallyEntry& e : ensembles)
        eidEntries.push_back(e.key + " - " + LeftChars(Trim(WithoutBrackets(e.label)), 15));
    out.ensembleEntries = eidEntries;

    std::vector<DabTallyEntry> tiis;
    for (const TableRecord& r : records) AddToTally(tiis, TiiCodeOf(r.Number(9), r.Number(10)), r.Text(12));
    RankTally(tiis);
    if (tiis.size() > kDabTiiListSize) tiis.resize(kDabTiiListSize);
    std::vector<std::string> tiiEntries;
    for (const DabTallyEntry& t : tiis) tiiEntries.push_back(DabTiiCodeCaption(t.key) + " - " + LeftChars(t.label, 15));
    out.tiiEntries = tiiEntries;

    std::string previousKey;
    for (const TableRecord& r : records) {
        const std::string timeKey = r.Text(0);
        const int e = IndexOf(ensembles, r.Text(2));
        if (e >= 0) {
            const double lat = r.Number(17);
            const double lon = r.Number(18);
            if (InMeasurementBox(lat, lon)) {
                if (timeKey != previousKey) {
                    ++n;
                    if (n > DabSampleSet::kLastSample)
                        throw LoadStop{"more than " + std::to_string(DabSampleSet::kLastSample) + " samples"};
                    store.SetPosition(n, e, lat, lon);
                    store.SetLevels(n, e, r.Number(4), r.Number(5), r.Number(6));
                    extent.Add(lat, lon);
                }
                const std::string code = TiiCodeOf(r.Number(9), r.Number(10));
                const int t = IndexOf(tiis, code);
                if (t >= 0) store.SetTii(n, e, t, code, r.Number(11));
            }
        }
        previousKey = timeKey;
    }
}

void ReadPlain(const std::vector<TableRecord>& records, DabSampleSet& store, DabLogLoad& out, Extent& extent, int& n) {
    out.ensembleEntries = std::vector<std::string>{FormatNumber(records.front().Number(9), "#0.000 MHz")};
    for (const TableRecord& r : records) {
        const double lat = r.Number(1);
        const double lon = r.Number(2);
        if (!InMeasurementBox(lat, lon)) continue;
        ++n;
        if (n < kDabPlainSampleLimit) {
            const double factor = r.Number(6) > 0 ? 1 : r.Number(6);
            store.SetPosition(n, 0, lat, lon);
            store.SetLevels(n, 0, 0, r.Number(4), r.Number(5) * factor);
            extent.Add(lat, lon);
        } else {
            n = kDabPlainSampleLimit;
        }
    }
}

void Centre(const Extent& x, DabLogLoad& out) {
    const double lat = x.latSum / x.stored;
    const double lon = x.lonSum / x.stored;
    const double halfLat = std::max({0.0, lat - x.latMin, x.latMax - lat});
    const double halfLon = std::max({0.0, lon - x.lonMin, x.lonMax - lon});
    double latB = lat, lonB = lon;
    if (halfLon < halfLat) latB = lat + halfLat;
    else lonB = lon + halfLon;
    const double d = GeodesicDistance(lat, latB, lon, lonB);
    double scale = std::floor(d * 10) * 1.1;
    if (scale < 10) {
        out.outcome = DabLoadOutcome::Unusable;
        out.message = "File inutilizzabile";
        return;
    }
    scale = std::min(scale, 5000000.0);
    out.centred = true;
    out.centreLat = lat;
    out.centreLon = lon;
    out.MapScale = scale;
}

}  // namespace

void RankTally(std::vector<DabTallyEntry>& entries) {
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (entries[j].count > entries[i].count) std::swap(entries[i], entries[j]);
}

std::string DabTiiCode(std::string_view mainId, std::string_view subId) {
    return TiiCodeOf(FieldNumber(mainId).value_or(0), FieldNumber(subId).value_or(0));
}

std::string DabTiiCodeCaption(const std::string& code) {
    if (code.empty()) return {};
    return FormatNumber(FieldNumber(code).value_or(0), "00:00");
}

bool InMeasurementBox(double latDeg, double lonDeg) {
    return latDeg > 34 && latDeg < 49 && lonDeg > 5 && lonDeg < 20;
}

TableRead ReadDabLogTable(std::string_view bytes, const std::string& path, bool& qirx, bool keepLineText) {
    // The layout is told by the first line: the receiver program names itself there.
    TableLayout qirxLayout = QirxLogLayout();
    qirxLayout.keepLineText = keepLineText;
    TableRead read = ReadTableBytes(bytes, qirxLayout, path);
    qirx = !read.headers.empty() && read.headers.front().find("QIRX") != std::string::npos;
    if (qirx) return read;
    TableLayout plain = PlainLogLayout();
    plain.keepLineText = keepLineText;
    // The plain log's title is told by what it holds, so it stands among the headers once read.
    std::optional<std::string> title;
    const auto kindOf = plain.kindOf;
    plain.kindOf = [&](std::string_view line, int number) {
        const int kind = kindOf(line, number);
        if (number == 1 && kind == kTableSkip && line.find('\t') == std::string_view::npos) title = std::string(line);
        return kind;
    };
    read = ReadTableBytes(bytes, plain, path);
    if (title) read.headers.insert(read.headers.begin(), *title);
    return read;
}

DabLogLoad ReadDabLog(std::string_view bytes, DabSampleSet& store, const std::string& path) {
    DabLogLoad out;
    const TableRead read = ReadDabLogTable(bytes, path, out.qirxLayout);
    const std::string first = read.headers.empty() ? std::string() : read.headers.front();
    out.FileCk = out.qirxLayout ? std::to_string(CharsBefore(first, first.find("QIRX")) + 1) : "0";
    const auto refuse = [&](DabLoadOutcome outcome, std::string message) {
        DabLogLoad refused;
        refused.outcome = outcome;
        refused.message = std::move(message);
        refused.FileCk = out.FileCk;
        refused.qirxLayout = out.qirxLayout;
        return refused;
    };
    if (read.Refused()) {
        // A receiver log of no usable line has no ensemble to offer.
        if (out.qirxLayout && read.headers.size() == 5)
            return refuse(DabLoadOutcome::NoEnsemble, "Nessun EID trovato.\n" + FileNameOf(path));
        return refuse(DabLoadOutcome::NotCorrect, read.refusal);
    }
    out.damaged = read.damaged;
    out.records = static_cast<int>(read.records.size());
    // The samples go into a store of their own, which replaces the loaded one only when the whole
    // log was read: a log that fails leaves the one shown before.
    DabSampleSet samples;
    Extent extent;
    int n = 0;
    try {
        if (out.qirxLayout) ReadQirx(read.records, samples, out, extent, n);
        else ReadPlain(read.records, samples, out, extent, n);
    } catch (const LoadStop& stop) {
        return refuse(DabLoadOutcome::ReadError, std::string(kReadErrorPrefix) + std::to_string(kOutOfRange) + ": " +
                                                     stop.reason + "\n" + FileNameOf(path));
    }
    if (n == 0) return refuse(DabLoadOutcome::NotCorrect, FileNotCorrectMessage(path));
    store = std::move(samples);
    store.SampleCount = n;
    out.sampleCount = n;
    if (extent.latSum == 0 || extent.lonSum == 0) return out;
    Centre(extent, out);
    return out;
}

DabLogLoad ReadDabLogFile(const std::string& path, DabSampleSet& store) {
    const std::optional<std::string> bytes = FolderExists(path) ? std::nullopt : ReadFileBytes(path);
    if (!bytes) {
        DabLogLoad refused;
        refused.outcome = DabLoadOutcome::NotCorrect;
        refused.message = FileNotCorrectMessage(path);
        return refused;
    }
    return ReadDabLog(*bytes, store, path);
}

}  // namespace nebw
