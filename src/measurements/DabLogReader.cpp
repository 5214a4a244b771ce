#include "measurements/DabLogReader.h"

#include "core/FileFields.h"
#include "core/Geodesy.h"
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace nebw {

namespace {

constexpr const char* kReadErrorPrefix = "Apertura file misure..";
// The error number of a line that lacks a field, or of a sample past the store's bounds.
constexpr int kOutOfRange = 9;

// A line that lacks a field its pass reads, or one sample too many: ends the load.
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

class Fields {
public:
    Fields(std::string_view line, std::size_t lineNumber) : fields_(SplitText(line, '\t')), line_(lineNumber) {}
    std::size_t size() const { return fields_.size(); }
    const std::string& operator[](std::size_t k) const {
        if (k >= fields_.size())
            throw LoadStop{"line " + std::to_string(line_) + " has no field " + std::to_string(k)};
        return fields_[k];
    }
    double Number(std::size_t k) const { return LeadingNumber((*this)[k]); }

private:
    std::vector<std::string> fields_;
    std::size_t line_;
};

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

// The log's lines, and those left out as damaged.
struct LogLines {
    std::vector<std::string_view> lines;
    std::vector<bool> damaged;  // by index
};

// The lines every pass walks: from the start line to the last one ended by CR LF, damaged lines
// left out.
template <typename F>
void ForEachLine(const LogLines& log, std::size_t start, F&& f) {
    const std::vector<std::string_view>& lines = log.lines;
    for (std::size_t i = start; i + 1 < lines.size(); ++i) {
        if (lines[i].find("PC_TIME") != std::string_view::npos || log.damaged[i]) continue;
        f(Fields(lines[i], i + 1));
    }
}

// The number fields each layout reads (QIRX: levels, TII identifiers and C/N, position; plain:
// position, levels, quality factor, frequency). A blank field reads as 0 (a receiver leaves the TII
// fields of an undecoded transmitter empty); letters or a cut number damage the line.
constexpr std::size_t kQirxNumberFields[] = {4, 5, 6, 9, 10, 11, 17, 18};
constexpr std::size_t kPlainNumberFields[] = {1, 2, 4, 5, 6, 9};

void MarkDamagedLines(LogLines& log, std::size_t start, bool qirx, DamagedLines& damaged) {
    const std::vector<std::string_view>& lines = log.lines;
    log.damaged.assign(lines.size(), false);
    for (std::size_t i = start; i + 1 < lines.size(); ++i) {
        if (lines[i].find("PC_TIME") != std::string_view::npos) continue;
        const std::vector<std::string> f = SplitText(lines[i], '\t');
        if (f.size() < (qirx ? 4u : 2u)) continue;  // no pass reads it
        bool bad = false;
        const auto check = [&](std::size_t k) {
            if (k < f.size() && !FieldNumberOr(f[k], 0)) bad = true;
        };
        if (qirx)
            for (const std::size_t k : kQirxNumberFields) check(k);
        else
            for (const std::size_t k : kPlainNumberFields) check(k);
        if (!bad) continue;
        log.damaged[i] = true;
        damaged.Add(static_cast<int>(i) + 1);
    }
    // Text after the last CR LF: a log cut inside its last line.
    if (lines.size() > start + 1 && !lines.back().empty()) damaged.Add(static_cast<int>(lines.size()));
}

void ReadQirx(const LogLines& lines, DabSampleSet& store, DabLogLoad& out, Extent& extent,
              int& n) {
    constexpr std::size_t start = 5;
    std::vector<DabTallyEntry> ensembles;
    ForEachLine(lines, start, [&](const Fields& f) {
        if (f.size() >= 4) AddToTally(ensembles, Trim(f[2]), Trim(f[3]));
    });
    if (ensembles.empty()) {
        out.outcome = DabLoadOutcome::NoEnsemble;
        out.message = "Nessun EID trovato.";
        return;
    }
    RankTally(ensembles);
    if (ensembles.size() > kDabEnsembleListSize) ensembles.resize(kDabEnsembleListSize);
    std::vector<std::string> eidEntries;
    for (const DabTallyEntry& e : ensembles)
        eidEntries.push_back(e.key + " - " + LeftChars(Trim(WithoutBrackets(e.label)), 15));
    out.ensembleEntries = eidEntries;

    std::vector<DabTallyEntry> tiis;
    ForEachLine(lines, start, [&](const Fields& f) {
        if (f.size() >= 4) {
            const std::string label = Trim(f[12]);
            AddToTally(tiis, DabTiiCode(f[9], f[10]), label);
        }
    });
    RankTally(tiis);
    if (tiis.size() > kDabTiiListSize) tiis.resize(kDabTiiListSize);
    std::vector<std::string> tiiEntries;
    for (const DabTallyEntry& t : tiis) tiiEntries.push_back(DabTiiCodeCaption(t.key) + " - " + LeftChars(t.label, 15));
    out.tiiEntries = tiiEntries;

    std::string previousKey;
    ForEachLine(lines, start, [&](const Fields& f) {
        if (f.size() < 2) return;
        const std::string timeKey = Trim(f[0]);
        const int e = IndexOf(ensembles, Trim(f[2]));
        if (e >= 0) {
            const double lat = f.Number(17);
            const double lon = f.Number(18);
            if (InMeasurementBox(lat, lon)) {
                if (timeKey != previousKey) {
                    ++n;
                    if (n > DabSampleSet::kLastSample)
                        throw LoadStop{"more than " + std::to_string(DabSampleSet::kLastSample) + " samples"};
                    store.SetPosition(n, e, lat, lon);
                    store.SetLevels(n, e, f.Number(4), f.Number(5), f.Number(6));
                    extent.Add(lat, lon);
                }
                const std::string code = DabTiiCode(f[9], f[10]);
                const int t = IndexOf(tiis, code);
                if (t >= 0) store.SetTii(n, e, t, code, f.Number(11));
            }
        }
        previousKey = timeKey;
    });
}

void ReadPlain(const LogLines& lines, DabSampleSet& store, DabLogLoad& out, Extent& extent,
               int& n) {
    std::string frequency = "--";
    bool frequencyRead = false;
    out.ensembleEntries.reset();
    ForEachLine(lines, 0, [&](const Fields& f) {
        if (f.size() < 2) return;
        if (!frequencyRead) {
            frequency = FormatNumber(f.Number(9), "#0.000 MHz");
            frequencyRead = true;
        }
        const double lat = f.Number(1);
        const double lon = f.Number(2);
        if (!InMeasurementBox(lat, lon)) return;
        ++n;
        if (n < kDabPlainSampleLimit) {
            const double factor = f.Number(6) > 0 ? 1 : f.Number(6);
            store.SetPosition(n, 0, lat, lon);
            store.SetLevels(n, 0, 0, f.Number(4), f.Number(5) * factor);
            extent.Add(lat, lon);
        } else {
            n = kDabPlainSampleLimit;
        }
    });
    out.ensembleEntries = std::vector<std::string>{frequency};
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
    return FormatNumber(LeadingNumber(mainId), "00") + FormatNumber(LeadingNumber(subId), "00");
}

std::string DabTiiCodeCaption(const std::string& code) {
    if (code.empty()) return {};
    return FormatNumber(LeadingNumber(code), "00:00");
}

bool InMeasurementBox(double latDeg, double lonDeg) {
    return latDeg > 34 && latDeg < 49 && lonDeg > 5 && lonDeg < 20;
}

DabLogLoad ReadDabLog(std::string_view text, DabSampleSet& store) {
    DabLogLoad out;
    LogLines log;
    log.lines = SplitCrLf(text);
    const std::string first = log.lines.empty() ? std::string() : std::string(log.lines.front());
    const std::size_t at = first.find("QIRX");
    out.FileCk = at == std::string::npos ? "0" : std::to_string(CharsBefore(first, at) + 1);
    out.qirxLayout = at != std::string::npos;
    MarkDamagedLines(log, out.qirxLayout ? 5 : 0, out.qirxLayout, out.damaged);
    // The samples go into a store of their own: a log with no sample leaves the one loaded before.
    DabSampleSet read;
    read.SampleCount = store.SampleCount;
    Extent extent;
    int n = 0;
    try {
        if (out.qirxLayout) {
            ReadQirx(log, read, out, extent, n);
            if (out.outcome == DabLoadOutcome::NoEnsemble) {
                store = std::move(read);
                return out;
            }
        } else {
            ReadPlain(log, read, out, extent, n);
        }
    } catch (const LoadStop& stop) {
        out.outcome = DabLoadOutcome::ReadError;
        out.message = std::string(kReadErrorPrefix) + std::to_string(kOutOfRange) + ": " + stop.reason;
        store = std::move(read);
        return out;
    }
    if (n == 0) {
        out = DabLogLoad{};
        out.outcome = DabLoadOutcome::NotCorrect;
        out.message = kFileNotCorrectMessage;
        return out;
    }
    store = std::move(read);
    store.SampleCount = n;
    out.sampleCount = n;
    if (extent.latSum == 0 || extent.lonSum == 0) return out;
    Centre(extent, out);
    return out;
}

}  // namespace nebw
