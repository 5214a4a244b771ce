#include "maintenance/DataConverters.h"

#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "maintenance/BoundaryTiles.h"
#include "maintenance/OldProjectFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace nebw {

namespace fs = std::filesystem;

namespace {

// A failure of a converter, already worded for the user.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Trim(std::string_view s) { return std::string(TrimBlanks(s, " ")); }

constexpr const char* kCoverageTitle = "Freq. MHz;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strenght;Quality-S/I";

std::string ReadInput(const std::string& path) {
    const std::string found = FindFileAnyCase(path);
    if (found.empty()) throw ConvertError(path + ": file not found");
    auto bytes = ReadFileBytes(found);
    if (!bytes) throw ConvertError(path + ": cannot be read");
    return std::move(*bytes);
}

// Lines kept whole, blank ones too: a converter that copies the lines it does not change splits
// each line itself.
const TableLayout& WholeLinesLayout() {
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "converter input lines";
        layout.kinds = {WholeLine("line", true)};
        layout.kindOf = [](std::string_view, int) { return 0; };
        layout.skipBlankLines = false;
        layout.mayBeEmpty = true;
        return layout;
    }();
    return made;
}

// The lines of an input (UTF-8), cut as every table is: any line end, a last line without one.
std::vector<std::string> InputLines(const std::string& path) {
    std::vector<std::string> lines;
    for (const TableRecord& r : ReadTableBytes(ReadInput(path), WholeLinesLayout(), path).records)
        lines.push_back(r.fields.at(0));
    return lines;
}

// An input read through its layout; a refused one ends the command, naming the file.
TableRead ReadConverterInput(const std::string& path, const TableLayout& layout) {
    const std::string found = FindFileAnyCase(path);
    TableRead read = ReadTableFile(found.empty() ? path : found, layout);
    if (read.Refused()) throw ConvertError(read.refusal);
    return read;
}

void WriteOutput(const std::string& path, const std::string& bytes) {
    try {
        ReplaceFileContents(path, bytes);
    } catch (const std::exception& e) {
        throw ConvertError(path + ": " + e.what());
    }
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return s;
}

// Plain files of a folder whose lower-case name starts and ends as given, sorted by name; with
// `anyEntry` every entry of such a name, so that one that cannot be read is said.
std::vector<std::string> FolderFiles(const std::string& folder, const std::string& prefix, const std::string& suffix,
                                     bool anyEntry = false) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        const std::string name = it->path().filename().string();
        const std::string low = Lower(name);
        if ((!anyEntry && !it->is_regular_file(typeEc)) || low.size() < prefix.size() + suffix.size()) continue;
        if (low.compare(0, prefix.size(), prefix) == 0 && low.compare(low.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

template <typename Work>
bool Guarded(UserInteraction& ui, const char* title, Work work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        ui.Message(e.what(), title, MessageIcon::Critical);
        return false;
    }
}

}  // namespace

bool ConvertIstatResidents(const std::string& appPath, const AdminProgress& progress, UserInteraction& ui) {
    return Guarded(ui, "Istat per ETA'", [&] {
        const std::vector<std::string> base = InputLines(JoinPath(appPath, "istat16.idd"));
        const std::vector<std::string> list = InputLines(JoinPath(appPath, "ISTAT20221231.txt"));
        std::map<std::string, std::string> residents;  // the last line of a name wins
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::vector<std::string> f = SplitText(list[i], '\t');
            if (f.size() >= 4) residents[Trim(f[0])] = f[3];
        }
        std::string out;
        int unmatched = 0;
        for (std::size_t i = 0; i < base.size(); ++i) {
            std::vector<std::string> f = SplitText(base[i], '\t');
            if (f.size() < 4) {
                out += base[i] + "\r\n";
            } else {
                const auto match = residents.find(Trim(f[8 < f.size() ? 8 : 0]));
                if (f.size() > 8 && match != residents.end()) {
                    if (f.size() >= 21) f[20] = match->second;
                } else {
                    ++unmatched;
                }
                for (const std::string& field : f) out += field + "\t";
                out += "\r\n";
            }
            progress(1, std::to_string(i));
            progress(2, unmatched ? std::to_string(unmatched) : "");
            ui.Yield();
        }
        WriteOutput(JoinPath(appPath, "istat22.idd"), Utf8ToCp1252(out));
    });
}

namespace {

// istat99.txt: the reference point's degrees, minutes and seconds and the first point record, in
// fixed columns from 108; the columns before and after are not read. Every municipality has its
// reference point; a blank record number is no polygon. Columns are padded with blanks: a tab
// moves every later column.
const TableLayout& CentreListLayout() {
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "municipality centre list";
        const TableFieldSpec minutes = QuantityField("minutes", Quantity::ArcPart);
        const TableFieldSpec seconds = QuantityField("seconds", Quantity::ArcPart);
        TableLineKind line = FixedColumnLine("municipality", {{0, 107}, {107, 3}, {110, 3}, {113, 3}, {116, 3}, {119, 3}, {122, 3}, {126, 7}},
                                             {{"not read", TableField::Text, true},
                                              QuantityField("longitude degrees", Quantity::LongitudeDegrees), minutes, seconds,
                                              QuantityField("latitude degrees", Quantity::LatitudeDegrees), minutes, seconds,
                                              QuantityField("first record", Quantity::Count, true, 0)});
        line.moreFieldsMayFollow = true;
        layout.kinds = {std::move(line)};
        layout.check = [](const TableRecord& r) {
            for (const std::string& f : r.fields)
                if (f.find('\t') != std::string::npos) return false;
            return true;
        };
        return layout;
    }();
    return made;
}

}  // namespace

bool ConvertMunicipalBoundaries(const std::string& appPath, const AdminProgress& progress, UserInteraction& ui) {
    std::string told;
    const bool ok = Guarded(ui, "Nuovo Limiti Comunali", [&] {
        const TableRead list = ReadConverterInput(JoinPath(appPath, "istat99.txt"), CentreListLayout());
        const std::string pointsPath = JoinPath(appPath, "geo/gr-TOT.sin");
        // Fixed 40-byte records without line ends, reached by their number: no line table.
        const std::string points = ReadInput(pointsPath);
        const auto coordinate = [](const std::string& record, NepColumn c) {
            return TableFieldValue(NepField(record, c), TableField::Number);
        };
        std::string out;
        int written = 0;
        DamagedLines badRuns;  // list lines whose run holds a point of no numbers
        for (const TableRecord& r : list.records) {
            const double lon = r.Number(1) + r.Number(2) / 60 + r.Number(3) / 3600;
            const double lat = r.Number(4) + r.Number(5) / 60 + r.Number(6) / 3600;
            const double first = r.Number(7);
            if (first <= 0 || !std::isfinite(first)) continue;
            // A run starting beyond the point file has no point (and its number no record index).
            if (first >= static_cast<double>(points.size())) continue;
            std::string text = NumberText(lon, 15, true) + "|" + NumberText(lat, 15, true);
            int vertices = 0;
            bool damaged = false;
            for (std::size_t k = static_cast<std::size_t>(first);; ++k) {
                if (k * 40 >= points.size() || k > points.size()) break;  // the end of the file ends the run
                const std::string record = points.substr(k * 40, 40);
                if (record.compare(0, 3, "END") == 0) break;
                const std::optional<double> x = coordinate(record, NepColumn{9, 15});
                const std::optional<double> y = coordinate(record, NepColumn{24, 15});
                if (!x || !y) {
                    damaged = true;
                    break;
                }
                text += "|" + NumberText(*x, 15, true) + "|" + NumberText(*y, 15, true);
                ++vertices;
            }
            if (damaged) {
                badRuns.Add(r.line);
                continue;
            }
            if (vertices == 0) continue;  // a run without a point cannot be drawn
            out += Utf8ToCp1252(text) + "\r\n";
            ++written;
            progress(1, "Polyg of " + std::to_string(vertices) + " point");
            progress(2, "Comune n. " + std::to_string(r.line - 1));
            ui.Yield();
        }
        fs::create_directories(JoinPath(appPath, "geo"));
        WriteOutput(JoinPath(appPath, "geo/itctybound.ctb"), out);
        told = "Finito";
        if (list.damaged.Any() || badRuns.Any()) {
            told += "\n" + std::to_string(written) + (written == 1 ? " line written" : " lines written");
            if (list.damaged.Any()) told += "\n" + list.DamagedMessage();
            if (badRuns.Any())
                told += "\n" + FileNameOf(pointsPath) + ": " + std::to_string(badRuns.count) +
                        (badRuns.count == 1 ? " municipality" : " municipalities") +
                        " left out, a point of no numbers in the run (the first is line " +
                        std::to_string(badRuns.first) + " of istat99.txt).";
        }
    });
    if (ok) ui.Message(told, "Nuovo Limiti Comunali");
    return ok;
}

std::string CoverageTableName(const std::string& nepName) {
    return nepName.size() < 3 ? nepName + "csv" : nepName.substr(0, nepName.size() - 3) + "csv";
}

CoverageTable ReadCoverageTable(const std::string& nepBytes) {
    CoverageTable table;
    std::string text = std::string(kCoverageTitle) + "\r\n";
    const TableRead read = ReadNepPopulationTable(nepBytes, {});
    table.damaged = read.damaged;
    for (const TableRecord& r : read.records) {
        // The region's first three characters: bytes of the 8-bit text, one a character.
        const std::string region = Cp1252ToUtf8(Utf8ToCp1252(r.Text(2)).substr(0, 3));
        const std::string fields[] = {r.Text(0),
                                      r.Text(1),
                                      region,
                                      r.Text(3),
                                      r.Text(4),
                                      NumberText(r.Number(5) / 100, 15, true),
                                      r.Text(6),
                                      r.Text(7)};
        std::string line;
        for (const std::string& f : fields) line += (line.empty() && &f == &fields[0] ? "" : ";") + f;
        text += line + "\r\n";
        ++table.lines;
    }
    text += "\r\n";
    // Written in the population file's own 8-bit text.
    table.text = Utf8ToCp1252(text);
    table.refused = read.Refused();
    return table;
}

std::string CoverageTableText(const std::string& nepBytes) { return ReadCoverageTable(nepBytes).text; }

bool ConvertNepFolder(const std::string& projectsFolder, const AdminProgress& progress, UserInteraction& ui) {
    std::string report;
    try {
        const auto chosen = ui.ChooseOpenFile("Convert NEP to CSV", projectsFolder, {FileFilter{"File nep", {"*.nep"}}});
        if (!chosen) return false;
        const std::string folder = fs::path(*chosen).parent_path().string();
        for (const std::string& name : FolderFiles(folder, "", ".nep")) {
            progress(1, name);
            ui.Yield();
            const auto bytes = ReadFileBytes(JoinPath(folder, name));
            if (!bytes) return false;
            // A file that is no population file gets no table; damaged lines are left out.
            const CoverageTable table = ReadCoverageTable(*bytes);
            if (table.refused) {
                report += "\n" + FileNotCorrectMessage(name);
                continue;
            }
            if (table.damaged.Any()) report += "\n" + DamagedLinesMessage(name, table.damaged);
            ReplaceFileContents(JoinPath(folder, CoverageTableName(name)), table.text);
        }
        ui.Yield();
        ui.Message("Finish" + report, "Convert NEP to CSV");
        return true;
    } catch (const std::exception&) {
        return false;  // ends silently; the tables written so far stay
    }
}

namespace {

// istat15.txt: TAB fields, the first five carried into the summary (region, ..., name, ...).
const TableLayout& OverlapListLayout() {
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "overlap municipality list";
        layout.kinds = {DelimitedLine("municipality", '\t',
                                 {{"region", TableField::Text, true},
                                  {"1", TableField::Text, true},
                                  {"name"},
                                  {"3", TableField::Text, true},
                                  {"4", TableField::Text, true}},
                                 std::nullopt, true)};
        return layout;
    }();
    return made;
}

// A coverage table as "Convert NEP to CSV" writes it: the title, then eight ";" fields a
// municipality, the field strength in field 6, every line ended.
const TableLayout& CoverageTableLayout() {
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "coverage table";
        layout.headerLines = 1;
        layout.mayBeEmpty = true;  // a table of no municipality, from a population file of its title alone
        layout.programWrites = true;
        layout.kinds = {DelimitedLine("municipality", ';',
                                 {QuantityField("frequency", Quantity::FrequencyAnyService),
                                  {"town"},
                                  {"region", TableField::Text, true},
                                  {"province", TableField::Text, true},
                                  QuantityField("residents", Quantity::Population, true),
                                  QuantityField("area", Quantity::Area),
                                  QuantityField("field strength", Quantity::FieldStrength),
                                  {"quality", TableField::Text, true}})};
        return layout;
    }();
    return made;
}

// A coverage table read whole: refused ("File not correct...") when its first line is not the
// title, or when it has lines and none of them could be read, so that no summary is written from a
// table that is not one.
TableRead ReadCoverageTableFile(const std::string& path) {
    TableRead read = ReadConverterInput(path, CoverageTableLayout());
    if ((!read.headers.empty() && read.headers[0] != kCoverageTitle) || (read.records.empty() && read.damaged.Any()))
        throw ConvertError(FileNotCorrectMessage(read.path));
    return read;
}

}  // namespace

bool DeOverlapCoverage(const std::string& appPath, const std::string& customer, const AdminProgress& progress,
                       UserInteraction& ui) {
    std::string leftOut;
    int written = 0;
    const bool ok = Guarded(ui, "DeOverLapping RUZAZARA", [&] {
        const std::string projects = JoinPath(appPath, "projects");
        const std::string name = Trim(customer);
        const std::string folder = JoinPath(projects, name);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos || !FolderExists(folder))
            throw ConvertError("\"" + name + "\" is no folder of " + projects);
        const TableRead list = ReadConverterInput(JoinPath(appPath, "istat15.txt"), OverlapListLayout());
        if (list.damaged.Any()) leftOut += "\n" + list.DamagedMessage();
        struct Summary {
            std::vector<std::string> head;  // fields 0..4, as written
            std::string strength = "0";
            double best = 0;
            std::string table = "0";
        };
        std::vector<Summary> summary;
        for (const TableRecord& r : list.records)
            summary.push_back(Summary{std::vector<std::string>(r.fields.begin(), r.fields.end())});
        // Every table is read whole before any is applied: a refused one changes nothing.
        std::vector<std::pair<std::string, TableRead>> tables;
        for (const std::string& tableName : FolderFiles(folder, "ro", ".csv", true)) {
            tables.emplace_back(tableName, ReadCoverageTableFile(JoinPath(folder, tableName)));
            if (tables.back().second.damaged.Any()) leftOut += "\n" + tables.back().second.DamagedMessage();
        }
        for (const auto& [tableName, table] : tables) {
            progress(3, tableName);
            ui.Yield();
            std::string label = tableName.size() > 7 ? tableName.substr(3, tableName.size() - 7) : "";
            std::transform(label.begin(), label.end(), label.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
            for (const TableRecord& g : table.records) {
                const std::string town = g.Text(1);
                bool matched = false;
                for (Summary& h : summary) {
                    if (Trim(h.head[2]) != town || h.head[0] != g.fields[2]) continue;
                    matched = true;
                    if (g.Number(6) > h.best) {
                        h.strength = g.fields[6];
                        h.best = g.Number(6);
                        h.table = label;
                    }
                }
                if (!matched) {
                    progress(2, town);
                    ui.Yield();
                }
            }
        }
        std::string out;
        for (const Summary& h : summary) {
            std::string line;
            for (const std::string& f : h.head) line += f + ";";
            out += Utf8ToCp1252(line + h.strength + ";" + h.table) + "\r\n";
        }
        WriteOutput(JoinPath(projects, "totaleostrana_OTV.csv"), out + "\r\n");
        written = static_cast<int>(summary.size());
    });
    // Silent when every line was taken; otherwise the lines written and those left out are said.
    if (ok && !leftOut.empty())
        ui.Message(std::to_string(written) + (written == 1 ? " line written" : " lines written") + leftOut,
                   "DeOverLapping RUZAZARA");
    return ok;
}

const TableLayout& CustomerStationLayout() {
    static const TableLayout made = [] {
        TableLayout layout;
        layout.name = "customer station list";
        layout.headerLines = 1;  // the title
        // Twelve fields at least; what follows them is not read. The power is in kW, which no
        // quantity holds as written: the check holds the watts the table gets to a transmitter's
        // power. The polarisation is a code the check reads (0 vertical, 1 horizontal, 2 both).
        layout.kinds = {DelimitedLine("station", ';',
                                 {{"station"},
                                  {"site", TableField::Text, true},
                                  QuantityField("longitude", Quantity::Longitude),
                                  QuantityField("latitude", Quantity::Latitude),
                                  {"not read", TableField::Text, true},
                                  QuantityField("frequency", Quantity::FrequencyFm),
                                  QuantityField("power kW", Quantity::TxPowerKw),
                                  {"pattern", TableField::Text, true},
                                  QuantityField("polarisation", Quantity::PolarisationCode),
                                  QuantityField("rotation", Quantity::Rotation),
                                  QuantityField("tilt", Quantity::Tilt),
                                  QuantityField("height", Quantity::AntennaHeight)},
                                 std::nullopt, true)};
        layout.check = [](const TableRecord& r) {
            // The table writes the coordinates as whole seconds followed by ".0".
            if (r.Number(2) != std::trunc(r.Number(2)) || r.Number(3) != std::trunc(r.Number(3))) return false;
            const double polarisation = r.Number(8);
            if (polarisation != 0 && polarisation != 1 && polarisation != 2) return false;
            // The rotation is a whole number of degrees in the plants table's reader.
            if (r.Number(9) != std::trunc(r.Number(9))) return false;
            return InRange(Quantity::TxPower, CustomerStationWatts(r));
        };
        return layout;
    }();
    return made;
}

double CustomerStationWatts(const TableRecord& station) {
    return std::nearbyint(station.Number(6) * 1000);  // halves to the even neighbour
}

std::string VelmoraPlantLine(const TableRecord& station, const std::string& antennaFolder, int place) {
    auto text = [&station](std::size_t i) { return station.Text(i); };
    auto number = [&station](std::size_t i) { return NumberText(station.Number(i), 15, true); };
    const double watts = CustomerStationWatts(station);
    // Without a number of the caller's, the station's line after the title (line 2 is number 1).
    const int sequence = place > 0 ? place : station.line - 1;
    const std::string fields[] = {std::to_string(sequence), text(0), text(1), number(2) + ".0", number(3) + ".0",
                                  "0", "200", "VELMORA", number(5), "FM", "0", NumberText(watts, 15, true), "0", "1", "0",
                                  antennaFolder, text(7), "0", number(8), number(9), number(10), number(11)};
    std::string line;
    for (const std::string& x : fields) line += (line.empty() && &x == &fields[0] ? "" : ";") + x;
    return line;
}

bool ImportVelmora(const std::string& appPath, const AdminProgress& progress, UserInteraction& ui) {
    std::string told;
    const bool ok = Guarded(ui, "IMPORTA VELMORA", [&] {
        const std::string folder = JoinPath(appPath, "velmora");
        const std::string table = JoinPath(folder, "velmora.csv");
        const std::string listPath = JoinPath(folder, "velmora.txt");
        const std::string found = FindFileAnyCase(listPath);
        // The whole list is read before the old table goes: a refused list leaves it as it was.
        const std::string path = found.empty() ? listPath : found;
        const std::optional<std::string> bytes = FolderExists(path) ? std::nullopt : ReadFileBytes(path);
        if (!bytes || bytes->empty()) throw ConvertError(FileNotCorrectMessage(path));
        const TableRead list = ReadTableBytes(*bytes, CustomerStationLayout(), path);
        if (list.Refused()) throw ConvertError(list.refusal);
        const std::string antennaFolder = Utf8ToCp1252(JoinPath(appPath, "antenne/velmora"));
        // A station is numbered by its place among the list's station lines: the title and blank
        // lines count for nothing, a damaged line left out keeps its number.
        const std::string listText = TableTextOf(*bytes, false);
        const std::vector<std::string_view> listLines = TextLinesOf(listText);
        std::vector<int> places(listLines.size() + 1, 0);
        for (std::size_t i = 1, place = 0; i < listLines.size(); ++i)
            if (!TrimBlanks(listLines[i], " \t").empty()) places[i + 1] = static_cast<int>(++place);
        std::string out;
        for (const TableRecord& station : list.records)
            out += Utf8ToCp1252(VelmoraPlantLine(station, antennaFolder, places.at(static_cast<std::size_t>(station.line)))) +
                   "\r\n";
        for (const std::string& old : {table, JoinPath(appPath, "velmora.sta")}) {
            std::error_code ec;
            fs::remove(old, ec);
            if (ec) throw ConvertError(old + ": " + ec.message());
        }
        WriteOutput(table, out);
        const std::size_t written = list.records.size();
        told = "FINITO...!!\n" + std::to_string(written) + (written == 1 ? " line written" : " lines written");
        if (list.damaged.Any()) told += "\n" + list.DamagedMessage();
        progress(1, list.DamagedMessage());
    });
    if (ok) ui.Message(told, "IMPORTA VELMORA");
    return ok;
}

bool ConvertKmlBoundaryFile(const std::string& appPath, const AdminProgress& progress, UserInteraction& ui) {
    int dropped = 0;
    int cut = 0;
    int segments = 0;
    const std::string folder = JoinPath(appPath, "swiss");
    const std::string sourcePath = JoinPath(folder, "francelimcom.csv");
    const bool ok = Guarded(ui, "KML Limiti Comunali", [&] {
        const std::string source = ReadInput(sourcePath);
        segments = ConvertKmlBoundaryTiles(
            source, folder, ".ad4",
            [&](int remaining) {
                progress(1, std::to_string(remaining));
                ui.Yield();
            },
            &dropped, &cut);
    });
    // A file of no boundary line (empty, or no block of coordinates) is no boundary file.
    if (ok && segments == 0) {
        ui.Message(FileNotCorrectMessage(sourcePath), "KML Limiti Comunali");
        return false;
    }
    if (ok) {
        std::string told = "FINITO";
        if (dropped)
            told += "\n" + std::to_string(dropped) + (dropped == 1 ? " point left out" : " points left out") +
                    " (no longitude,latitude pair of numbers, or off the globe)";
        if (cut)
            told += "\n" + FileNameOf(sourcePath) + ": " + std::to_string(cut) +
                    (cut == 1 ? " boundary line" : " boundary lines") + " left out (cut: no </coordinates> after it)";
        ui.Message(told, "KML Limiti Comunali");
    }
    return ok;
}

}  // namespace nebw
