#include "mapview/CoveredPopulation.h"

#include "core/FileHelpers.h"
#include "core/Geodesy.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/ParallelRows.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "startup/GeodataSettings.h"
#include "startup/OptionFiles.h"
#include "stations/SiteFile.h"
#include "stations/StationSlots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace nebw {
namespace {

constexpr double kArcSecondsPerDegree = 3600;

// Fields of a municipality line.
enum DemographicField {
    kIdTown = 0,
    kRegion = 1,
    kProvince = 2,
    kCapital = 3,
    kName = 8,
    kFirstAgeBand = 9,
    kLastAgeBand = 19,
    kResidents = 20,
    kArea = 21,
    kLongitude = 22,
    kLatitude = 23,
};

// Names are trimmed of blanks only: a TAB cannot stand inside a field.
std::string_view TrimName(std::string_view text) { return TrimBlanks(text, " "); }

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(std::string_view text, int count) {
    std::size_t end = 0;
    for (int i = 0; i < count && end < text.size(); ++i) end += Utf8Length(text[end]);
    return std::string(text.substr(0, std::min(end, text.size())));
}

// The demographic base read from its bytes. The count follows every study (a multi-project run
// counts once a station) and the town names every refresh, over the same base: the last reading
// is kept with the bytes and path it was made from and serves again only while both match.
std::shared_ptr<const TableRead> DemographicBaseRead(std::string_view bytes, const std::string& path) {
    struct Kept {
        std::string bytes;
        std::string path;
        std::shared_ptr<const TableRead> read;
    };
    static std::mutex mutex;
    static Kept kept;
    const std::lock_guard<std::mutex> lock(mutex);
    if (kept.read && kept.path == path && kept.bytes == bytes) return kept.read;
    auto read = std::make_shared<const TableRead>(ReadTableBytes(bytes, DemographicBaseLayout(), path));
    kept = {std::string(bytes), path, read};
    return read;
}

// Edges excluded: a municipality on an edge belongs to no map.
bool InsideMapEdges(const MapWindow& map, ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
    return map.MapWest < lon && lon < map.MapEast && map.MapSouth < lat && lat < map.MapNorth;
}

std::optional<std::string> ReadWholeFile(const std::string& path, UserInteraction& ui) {
    // A folder of the table's name is there but holds no table: the reader refuses it, naming it.
    if (FolderExists(path)) return std::string();
    std::optional<std::string> bytes;
    if (FileExists(path)) bytes = ReadFileBytes(path);
    if (!bytes) ui.Message(kDemographicMissing, "NEBW", MessageIcon::None);
    return bytes;
}

// Whether the study serves a municipality of this class, and what column 10 says of it.
struct StudyVerdict {
    bool served = false;
    std::string value;
};

StudyVerdict JudgeClass(MapContentKind kind, std::int16_t cls, const LevelScaleTable& levels) {
    switch (kind) {
    case MapContentKind::Coverage:
        return {true, ""};
    case MapContentKind::Interference:
        // The class is the protection-ratio lack in dB; a margin to spare counts as no lack.
        return {cls <= levels.LevelScaleValue(kScaleInterferenceDemographic),
                FormatNumber(cls < 0 ? 0 : cls, "#0.0")};
    case MapContentKind::CofdmQuality:
        // 0 both ratios met, 1 only the guard interval met; 2 and above are faults.
        return {cls == 0 || cls == 1, cls == 1 ? "CI:Fault-GI:OK" : "CI:OK"};
    case MapContentKind::FmQuality:
        return {levels.LevelScaleValue(kScaleQualityDemographic) <= cls && cls <= 5, FormatNumber(cls, "#0.0")};
    default:
        return {false, ""};
    }
}

const std::array<const char*, 11> kAgeBandTitles = {"POP 00-09", "POP 10-19", "POP 20-29", "POP 30-39",
                                                    "POP 40-49", "POP 50-59", "POP 60-69", "POP 70-79",
                                                    "POP 80-89", "POP 90-99", "POP >100"};

}  // namespace

// ---- Town names ----

std::int32_t TownMinResidentsFor(int TownDensityLevel, std::int32_t previous) {
    static constexpr std::array<std::int32_t, 8> kMinimum = {1, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
    if (TownDensityLevel < 0 || TownDensityLevel >= static_cast<int>(kMinimum.size())) return previous;
    return kMinimum[static_cast<std::size_t>(TownDensityLevel)];
}

int TownBaseFontSize(const GeoDetailSettings& geoDetail) {
    const int position = geoDetail.SizePosition[kGeoTown];
    if (position < 0 || position >= kGeoDetailSizes) return DefaultGeoDetailSettings().SizePx(kGeoTown);
    return geoDetail.SizePx(kGeoTown);
}

TownOverlay TownsOf(std::string_view demographicBytes, const TownOverlayInput& in, const std::string& path) {
    TownOverlay overlay;
    overlay.TownMinResidents = TownMinResidentsFor(in.TownDensityLevel, in.TownMinResidents);
    overlay.fontSize = TownBaseFontSize(in.geoDetail);
    overlay.colour = in.geoDetail.geocol[kGeoTown];
    overlay.markerRadiusPx = 0.2 * in.MapCellPixels;
    const int F = overlay.fontSize;
    const double N = in.map.MapGridSize;

    const std::shared_ptr<const TableRead> read = DemographicBaseRead(demographicBytes, path);
    const TableRead& base = *read;
    overlay.message = base.Refused() ? base.refusal : base.DamagedMessage();
    for (const TableRecord& record : base.records) {
        const MunicipalityPoint m = MunicipalityPointOf(record);
        if (!InsideMapEdges(in.map, m.lon, m.lat)) continue;
        if (!(m.residents > overlay.TownMinResidents || m.capital)) continue;
        TownLabel town;
        town.name = FirstCharacters(TrimName(record.fields[kName]), kTownNameLength);
        town.caption = UpperCaseName(town.name);
        town.lon = m.lon;
        town.lat = m.lat;
        const GridPoint at = GeoToPixel(in.map, m.lon, m.lat);
        town.x = at.x;
        town.y = at.y;
        town.px = at.x * in.MapCellPixels;
        town.py = (N - at.y) * in.MapCellPixels;
        town.fontSize = m.residents < 30000 ? F : m.residents <= 500000 ? F + 1 : F + 2;
        town.printFontSize = m.capital ? 10 : F + 1;
        town.capital = m.capital;
        town.residents = m.residents;
        overlay.towns.push_back(std::move(town));
    }
    return overlay;
}

TownOverlay TownsOfFile(const std::string& DbTownPath, const TownOverlayInput& in, UserInteraction& ui) {
    std::optional<std::string> bytes;
    if (DbTownPath.find(".idd") != std::string::npos) {
        bytes = ReadWholeFile(DbTownPath, ui);
    } else {
        ui.Message(kDemographicMissing, "NEBW", MessageIcon::None);
    }
    if (!bytes) return TownsOf({}, in, DbTownPath);
    return TownsOf(*bytes, in, DbTownPath);
}

PixelPoint TownTextTopLeft(const TownLabel& town, double textWidthPx, double textHeightPx) {
    return {town.px - textWidthPx / 1.5, town.py - textHeightPx};
}

// ---- Covered population ----

std::string PopulationStudyTitle(MapContentKind kind) {
    switch (kind) {
    case MapContentKind::Interference: return "Prot.Lack";
    case MapContentKind::CofdmQuality: return "SFN Quality";
    case MapContentKind::FmQuality: return "Quality";
    default: return "";
    }
}

std::string PopulationHeader(MapContentKind kind) {
    std::string header = "IdTown;Freq. MHz;Station;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strength;" +
                         PopulationStudyTitle(kind);
    for (const char* title : kAgeBandTitles) header += std::string(";") + title;
    return header + ";ADM_Capital";
}

// The municipality number indexes the multi-project table: a whole number below a million.
bool TownNumberHeld(const TableRecord& r) {
    const double id = r.Number(kIdTown);
    return id >= 0 && id <= 999999 && id == std::floor(id);
}

// The capital flag: 1 an administrative capital, 0 any other municipality.
const std::vector<std::string_view> kCapitalFlags = {"0", "1"};

const TableLayout& DemographicBaseLayout() {
    static const TableLayout made = [] {
        const auto text = [](std::string_view name) { return TableFieldSpec{name, TableField::Text, true, 0}; };
        std::vector<TableFieldSpec> fields = {QuantityField("IdTown", Quantity::Unbounded),
                                              text("region"),
                                              text("province"),
                                              CodeField("capital", kCapitalFlags),
                                              text("4"),
                                              text("5"),
                                              text("6"),
                                              text("7"),
                                              text("name")};
        // The age bands are copied into the population file as they stand; a base may leave them empty.
        for (const char* title : kAgeBandTitles) fields.push_back(QuantityField(title, Quantity::Population, true));
        fields.push_back(QuantityField("residents", Quantity::Population));
        fields.push_back(QuantityField("area", Quantity::Area));
        fields.push_back(QuantityField("longitude", Quantity::LongitudeDegrees));
        fields.push_back(QuantityField("latitude", Quantity::LatitudeDegrees));
        TableLayout layout;
        layout.name = "demographic base";
        layout.headerLines = 1;
        layout.kinds = {DelimitedLine("municipality", '\t', std::move(fields))};
        layout.check = TownNumberHeld;
        return layout;
    }();
    return made;
}

MunicipalityPoint MunicipalityPointOf(const TableRecord& town) {
    MunicipalityPoint m;
    m.lon = town.Number(kLongitude) * kArcSecondsPerDegree;
    m.lat = town.Number(kLatitude) * kArcSecondsPerDegree;
    m.residents = town.Number(kResidents);
    m.capital = town.Text(kCapital) == "1";
    return m;
}

const TableLayout& PopulationTableLayout() {
    static const TableLayout made = [] {
        const auto text = [](std::string_view name) { return TableFieldSpec{name, TableField::Text, true, 0}; };
        std::vector<TableFieldSpec> fields = {QuantityField("IdTown", Quantity::Unbounded),
                                              QuantityField("frequency", Quantity::FrequencyAnyService),
                                              text("station"),
                                              text("town"),
                                              text("region"),
                                              text("province"),
                                              QuantityField("residents", Quantity::Population),
                                              QuantityField("area", Quantity::Area),
                                              QuantityField("field strength", Quantity::FieldStrength),
                                              text("study")};
        // The age bands are copied from the demographic base as they stand.
        for (const char* title : kAgeBandTitles) fields.push_back(QuantityField(title, Quantity::Population, true));
        fields.push_back(CodeField("capital", kCapitalFlags));
        TableLayout layout;
        layout.name = "project population table";
        layout.headerLines = 1;
        layout.kinds = {DelimitedLine("town", ';', std::move(fields))};
        layout.onDamaged = OnDamagedLine::Refuse;
        layout.mayBeEmpty = true;  // a study that serves no town writes the header alone
        // The program writes the file: a file cut before its last line end lost a figure.
        layout.programWrites = true;
        layout.check = TownNumberHeld;
        return layout;
    }();
    return made;
}

std::string PopulationProgressText(double percent) {
    return "Detailed Demographic Study: " + NumberText(std::floor(percent)) + " %";
}

namespace {

// The count's progress on the bar and the status line; the caller yields.
void ShowProgress(double percent, UserInteraction& ui) {
    ui.SetProgress(percent / 100);
    ui.SetStatus(PopulationProgressText(percent));
}

// A municipality's point as the count reads it: inside the map's edges and its interior cells.
struct CountedPoint {
    MunicipalityPoint m;
    GridPoint at;
};

std::optional<CountedPoint> CountedPointOf(const TableRecord& record, const MapWindow& map) {
    const int N = map.MapGridSize;
    const MunicipalityPoint m = MunicipalityPointOf(record);
    if (!InsideMapEdges(map, m.lon, m.lat)) return std::nullopt;
    const GridPoint at = GeoToPixel(map, m.lon, m.lat);
    if (!(0 < at.x && at.x < N - 1 && 0 < at.y && at.y < N - 1)) return std::nullopt;
    return CountedPoint{m, at};
}

// Whether slot t counts: enabled and no interferer.
bool CountedTransmitter(const PopulationCountInput& in, int t) {
    const auto column = static_cast<std::size_t>(t);
    return in.columns.txEnable[column] && !in.columns.txInterf[column];
}

// Whether slot t is counted and reaches the point: the transmitters a "Detailed" count computes.
bool DetailedFieldDue(const PopulationCountInput& in, int t, const MunicipalityPoint& m) {
    if (!CountedTransmitter(in, t)) return false;
    const StationRecord& tx = in.stations.Slot(t);
    return GeodesicDistance(tx.TxLat, m.lat, tx.TxLon, m.lon) / 1000 < tx.TxRadiusKm;
}

// The "Detailed" fields the count's walk computes on the lines before `end`, from its next record
// on, worked out ahead on the workers and taken by the walk in its own order: for each
// municipality the count reads and each counted transmitter, whether the transmitter reaches it
// and, when it does, its field. The walk yields only between such stretches, so a stop request, which a yield brings,
// never falls inside one.
class DetailedFieldsAhead {
public:
    struct Field {
        bool due = false;  // DetailedFieldDue
        FieldResult result;
    };
    void Compute(std::vector<TableRecord>::const_iterator next, std::vector<TableRecord>::const_iterator last,
                 long end, const PopulationCountInput& in, int lastTx, const CornerFieldFunction& field) {
        asked_.clear();
        taken_ = 0;
        for (; next != last && next->line < end; ++next) {
            const std::optional<CountedPoint> p = CountedPointOf(*next, in.map);
            if (!p) continue;
            for (int t = 0; t <= lastTx; ++t)
                if (CountedTransmitter(in, t)) asked_.push_back({next->line, t, p->m});
        }
        results_.assign(asked_.size(), Field{});
        constexpr std::size_t kPerTask = 4;
        const int tasks = static_cast<int>((asked_.size() + kPerTask - 1) / kPerTask);
        RunParallelRows(
            tasks,
            [&](int task) {
                const std::size_t first = static_cast<std::size_t>(task) * kPerTask;
                for (std::size_t k = first; k < std::min(asked_.size(), first + kPerTask); ++k) {
                    const Asked& a = asked_[k];
                    Field& out = results_[k];
                    out.due = DetailedFieldDue(in, a.t, a.m);
                    if (out.due) out.result = field(a.m.lon, a.m.lat, a.t, 1);
                }
            },
            {}, {}, in.workers);
    }
    // Slot t at the municipality of `line` as worked out ahead; nothing when it was not.
    std::optional<Field> Take(int line, int t) {
        if (taken_ < asked_.size() && asked_[taken_].line == line && asked_[taken_].t == t) return results_[taken_++];
        return std::nullopt;
    }
    void Drop() { asked_.clear(); }

private:
    struct Asked {
        int line;
        int t;
        MunicipalityPoint m;
    };
    std::vector<Asked> asked_;
    std::vector<Field> results_;
    std::size_t taken_ = 0;
};

}  // namespace

void PopulationProgressStart(bool CalcPop, bool detailed, UserInteraction& ui) {
    if (!CalcPop || !detailed) return;
    ShowProgress(0, ui);
    ui.Yield();
}

PopulationCount CountCoveredPopulation(std::string_view demographicBytes, const PopulationCountInput& in,
                                       PopulationCountFlags flags, const CornerFieldFunction& field,
                                       UserInteraction& ui, const std::string& path) {
    PopulationCount count;
    const LevelScaleTable& levels = in.levels;
    const int step = in.StudyResolution > 0 ? in.StudyResolution : 1;
    const float detailedThreshold = levels.LevelScaleValue(kScaleFieldDemographic);
    const double T = in.MpActive ? in.PopThreshold : levels.LevelScaleValue(kScaleFieldDemographic);
    const int lastTx = std::min<int>(in.stations.TxLast, kMaxTransmitters - 1);

    const std::shared_ptr<const TableRead> read = DemographicBaseRead(demographicBytes, path);
    const TableRead& base = *read;
    if (base.Refused()) {
        count.message = base.refusal;
        return count;
    }
    count.message = base.DamagedMessage();
    std::string text = PopulationHeader(in.MapContentKind) + "\r\n";
    // The progress goes by the file's lines, whatever each holds, as the count walks down the file.
    const long U = base.lines;
    const auto progressLine = [&](long n) {
        return in.CalcPop && U > 0 && (n % kPopulationProgressStep == 0 || n == U - 1);
    };
    DetailedFieldsAhead ahead;
    auto next = base.records.begin();
    for (long n = 1; n <= U; ++n) {
        if (progressLine(n)) {
            ShowProgress(static_cast<double>(n) / static_cast<double>(U) * 100, ui);
            ui.YieldInLoop();
        }
        // At the start and after each yield: the fields of the lines up to the next yield.
        if ((n == 1 || progressLine(n)) && flags.options.stPopResolutDetailed && field && !flags.PopStop &&
            in.CalcPop && (flags.PopStale || in.MpActive)) {
            long end = n + 1;
            while (end <= U && !progressLine(end)) ++end;
            ahead.Compute(next, base.records.end(), end, in, lastTx, field);
        } else if (progressLine(n)) {
            ahead.Drop();
        }
        if (next == base.records.end() || next->line != n) continue;
        const TableRecord& record = *next++;
        const std::optional<CountedPoint> point = CountedPointOf(record, in.map);
        if (!point) continue;
        const MunicipalityPoint& m = point->m;
        const GridPoint& at = point->at;
        if (!(in.CalcPop && (flags.PopStale || in.MpActive))) continue;

        // The coarse cell whose lower-left corner holds the study's stored field.
        const int cx = static_cast<int>(at.x / step) * step;
        const int cy = static_cast<int>(at.y / step) * step;

        float best = 0;
        int bestServer = -1;
        for (int t = 0; t <= lastTx; ++t) {
            if (!CountedTransmitter(in, t)) continue;
            if (flags.options.stPopResolutDetailed && field) {  // no field computation: what the study stored
                if (flags.PopStop) {
                    // The transmitter in hand is still computed on the spot; the rest go "Draft".
                    flags.PopStop = false;
                    SelectOption(flags.options, StudyOption::stPopResolutDraft);
                    flags.PopStale = true;
                    count.stopped = true;
                }
                const std::optional<DetailedFieldsAhead::Field> computed = ahead.Take(record.line, t);
                if (computed ? !computed->due : !DetailedFieldDue(in, t, m)) continue;
                const FieldResult r = computed ? computed->result : field(m.lon, m.lat, t, 1);
                const float level = r.E - r.loss1 - r.loss2;
                if (level > detailedThreshold && level > best) {
                    best = level;
                    bestServer = t;
                }
            } else {
                const float stored = in.corners.TxCornerField.At(t, cy, cx);
                if (stored > best) {
                    best = stored;
                    bestServer = t;
                }
            }
        }
        // Without a best server nothing reaches the municipality, whatever the threshold.
        if (bestServer < 0 || !(best > T)) continue;
        const StudyVerdict verdict = JudgeClass(in.MapContentKind, in.CellClassGrid.At(cy, cx), levels);
        if (!verdict.served) continue;

        count.total += m.residents;
        ++count.rows;
        const StationRecord& server = in.stations.Slot(bestServer);
        const std::vector<std::string>& f = record.fields;
        std::string row = NumberText(record.Number(kIdTown)) + ";" + FormatNumber(server.TxFreqMHz, "#0.000") +
                          ";" + UpperCaseName(server.TxSiteName) + ";" + std::string(TrimName(f[kName])) + ";" +
                          std::string(TrimName(f[kRegion])) + ";" + std::string(TrimName(f[kProvince])) + ";" +
                          NumberText(m.residents) + ";" + FormatNumber(record.Number(kArea), "#0.000") + ";" +
                          FormatSingle(best, "#0.0") + ";" + verdict.value;
        for (int band = kFirstAgeBand; band <= kLastAgeBand; ++band) row += ";" + f[static_cast<std::size_t>(band)];
        row += ";" + record.Text(kCapital);
        text += row + "\r\n";
    }
    // The file ends with an empty line after the last row.
    text += "\r\n";
    count.csv = Utf8ToCp1252(text);
    count.writeFile = (in.CalcPop && flags.PopStale) || in.MpActive;
    return count;
}

PopulationCount CountCoveredPopulationOfFile(const std::string& DbDemographicPath, const PopulationCountInput& in,
                                             PopulationCountFlags flags, const CornerFieldFunction& field,
                                             UserInteraction& ui) {
    const std::optional<std::string> bytes = ReadWholeFile(DbDemographicPath, ui);
    if (!bytes) return {};
    PopulationCount count = CountCoveredPopulation(*bytes, in, flags, field, ui, DbDemographicPath);
    // Told once a count, where the count is of use: asked for, or read by the multi-project table.
    if (!count.message.empty() && (in.CalcPop || in.MpActive)) ui.Message(count.message);
    return count;
}

PopulationFileOutcome WritePopulationFile(const std::string& AppPath, const PopulationCount& count) {
    if (!count.writeFile) return PopulationFileOutcome::NotDue;
    const std::string path = JoinPath(AppPath, kPopulationFileName);
    if (IsFileInUse(path)) return PopulationFileOutcome::InUse;
    try {
        ReplaceFileContents(path, count.csv);
    } catch (const FileError&) {
        return PopulationFileOutcome::Failed;
    }
    return PopulationFileOutcome::Written;
}

}  // namespace nebw
