#include "protection/PdvLists.h"

#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace nebw {

namespace {

PdvPolarisation PolarisationOf(const std::string& t) {
    if (t == "H" || t == "h") return PdvPolarisation::Horizontal;
    if (t == "V" || t == "v") return PdvPolarisation::Vertical;
    return PdvPolarisation::Unknown;
}

constexpr TableFieldSpec kText{"", TableField::Text, true, 0};
const TableFieldSpec kChannel = QuantityField("channel", Quantity::ChannelNumber);
// Coordinates and limits are written with a decimal comma or point.
const TableFieldSpec kLongitude =
    QuantityField("longitude", Quantity::LongitudeDegrees, false, 0, TableField::CommaNumber);
const TableFieldSpec kLatitude = QuantityField("latitude", Quantity::LatitudeDegrees, false, 0, TableField::CommaNumber);
const TableFieldSpec kLimit = QuantityField("limit", Quantity::FieldStrength, false, 0, TableField::CommaNumber);
// An empty azimuth is a point without a receiving direction.
const TableFieldSpec kAzimuth = QuantityField("azimuth", Quantity::Azimuth, true);
// The protection-ratio flag: 1 for 20 dB, 0 or empty for 12.2 dB.
const TableFieldSpec kFlag = CodeField("flag", {"0", "1"}, true);

// The fields of each list, and where the point's values stand in them.
struct ListFields {
    std::size_t channel, lon, lat, azimuth, polarisation, limit, flag;
    std::size_t count;  // the fields of a point (TAB lists)
};
constexpr std::size_t kNone = 99;

ListFields FieldsOf(PdvListKind kind) {
    switch (kind) {
        case PdvListKind::National: return {0, 1, 2, kNone, kNone, 3, kNone, 4};
        case PdvListKind::Foreign: return {0, 3, 4, 6, 7, 9, kNone, 10};
        case PdvListKind::T2National: return {0, 2, 3, 5, 6, 7, 8, 9};
        case PdvListKind::T2Foreign: return {0, 2, 3, 5, 7, 9, kNone, 10};
        case PdvListKind::Dab: return {kNone, 3, 2, kNone, kNone, 7, kNone, 8};
    }
    return {};
}

// The list's layout. The national mux list is of fixed columns (channel 4-6, longitude 49-55,
// latitude 55-61 sharing the longitude's last column, limit 71-76, counted from 1; the columns
// between them are names the report copies); the others of TAB fields, further fields allowed.
// A line that is no point (a field short, a number of letters, a channel, place, limit or azimuth
// outside its quantity, a flag other than 0 or 1) is left out and counted.
TableLayout ListLayout(PdvListKind kind) {
    TableLayout layout;
    layout.keepLineText = true;
    const ListFields at = FieldsOf(kind);
    if (kind == PdvListKind::National) {
        layout.name = "DVB-T national protection points";
        layout.headerLines = 1;
        TableLineKind line =
            FixedColumnLine("point", {{3, 3}, {48, 7}, {54, 7}, {70, 6}}, {kChannel, kLongitude, kLatitude, kLimit});
        line.moreFieldsMayFollow = true;
        layout.kinds = {line};
        return layout;
    }
    switch (kind) {
        case PdvListKind::Foreign: layout.name = "DVB-T foreign protection points"; break;
        case PdvListKind::T2National: layout.name = "DVB-T2 national protection points"; break;
        case PdvListKind::T2Foreign: layout.name = "DVB-T2 foreign protection points"; break;
        case PdvListKind::Dab: layout.name = "DAB protection points"; break;
        case PdvListKind::National: break;
    }
    std::vector<TableFieldSpec> fields(at.count, kText);
    if (at.flag != kNone) fields[at.flag] = kFlag;
    if (at.channel != kNone) fields[at.channel] = kChannel;
    fields[at.lon] = kLongitude;
    fields[at.lat] = kLatitude;
    fields[at.limit] = kLimit;
    if (at.azimuth != kNone) fields[at.azimuth] = kAzimuth;
    layout.kinds = {DelimitedLine("point", '\t', fields, std::nullopt, true)};
    return layout;
}

PdvPoint PointOf(PdvListKind kind, const TableRecord& r) {
    const ListFields at = FieldsOf(kind);
    PdvPoint p;
    if (at.channel != kNone) p.channel = r.Number(at.channel);
    p.lon = r.Number(at.lon) * 3600;
    p.lat = r.Number(at.lat) * 3600;
    p.limit = r.Number(at.limit);
    if (at.azimuth != kNone) {
        p.azimuthGiven = !r.Blank(at.azimuth);
        if (p.azimuthGiven) p.azimuth = r.Number(at.azimuth);
    }
    if (at.polarisation != kNone) p.polarisation = PolarisationOf(r.Text(at.polarisation));
    p.ratio = 21;
    if (kind == PdvListKind::T2National) p.ratio = r.Text(at.flag) == "1" ? 20 : 12.2;
    if (kind == PdvListKind::T2Foreign) p.ratio = 20;
    if (kind == PdvListKind::Dab) {
        const std::string region = r.Text(5);
        p.region = region.substr(0, std::min<std::size_t>(2, region.size()));
    }
    return p;
}

bool SameLetters(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

PdvList ParsePdvList(PdvListKind kind, std::string_view bytes, const std::string& path) {
    PdvList list;
    TableLayout layout = ListLayout(kind);
    const bool national = kind == PdvListKind::National;
    // The lines as the reader cuts them, looked at before the read, so that what a line is follows
    // from the line and its number alone: non-empty lines counted up to each line, for the progress
    // steps; the lists other than the national mux list take their first non-empty line as their
    // header.
    const std::string text = TableTextOf(bytes, layout.utf8);
    const std::vector<std::string_view> all = TextLinesOf(text);
    std::vector<int> countAt(all.size() + 1, 0);
    int count = 0;
    int headerLine = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string_view line = all[i];
        const bool counted = number > layout.headerLines && line.size() <= layout.longestLine &&
                             (national ? !TrimBlanks(line, " \t").empty() : !line.empty());
        if (counted) ++count;
        countAt[static_cast<std::size_t>(number)] = count;
        if (!national && counted && headerLine == 0) headerLine = number;
    }
    std::optional<std::string> header;
    if (headerLine > 0) header = std::string(all[static_cast<std::size_t>(headerLine - 1)]);
    layout.kindOf = [headerLine](std::string_view line, int number) {
        return number == headerLine || TrimBlanks(line, " \t").empty() ? kTableSkip : 0;
    };
    TableRead read = ReadTableBytes(bytes, layout, path);
    if (national && !read.headers.empty()) {
        header = read.headers.front();
    }
    list.damaged = read.damaged;
    list.refusal = read.refusal;
    if (read.Refused()) return list;
    const int lines = static_cast<int>(all.size());
    list.lastIndex = read.lastLineUnended ? lines - 1 : lines;
    if (header) {
        PdvLine line;
        line.kind = PdvLineKind::Header;
        line.text = *header;
        line.count = kind == PdvListKind::National ? (header->empty() ? 0 : 1) : 1;
        list.lines.push_back(std::move(line));
    }
    const int headerCount = kind == PdvListKind::National && header && !header->empty() ? 1 : 0;
    list.lines.reserve(list.lines.size() + read.records.size());
    for (TableRecord& r : read.records) {
        PdvLine line;
        line.kind = PdvLineKind::Point;
        line.count = countAt.at(static_cast<std::size_t>(r.line)) + headerCount;
        line.point = PointOf(kind, r);
        line.text = std::move(r.text);
        list.lines.push_back(std::move(line));
    }
    return list;
}

std::optional<PdvList> ReadPdvList(PdvListKind kind, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    const std::optional<std::string> bytes = FolderExists(path) ? std::nullopt : ReadFileBytes(path);
    if (!bytes) {
        PdvList refused;
        refused.refusal = FileNotCorrectMessage(path);
        return refused;
    }
    return ParsePdvList(kind, *bytes, path);
}

std::optional<std::string> FindPdvFile(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_regular_file(fs::path(folder) / name, ec)) return JoinPath(folder, name);
    std::string found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (SameLetters(entry, name) && it->is_regular_file(ec) && (found.empty() || entry < found)) found = entry;
    }
    if (found.empty()) return std::nullopt;
    return JoinPath(folder, found);
}

std::string NationalMuxListName(int mux) { return "PDVNazionaliMux_" + std::to_string(mux) + ".txt"; }
std::string ForeignChannelListName(int channel) { return "PDVEsteri_" + std::to_string(channel) + ".txt"; }
std::string T2NationalListName(int channel) { return "PDVNazionali_" + std::to_string(channel) + ".txt"; }
std::string T2ForeignListName(int channel) { return "PDVEsteri19_" + std::to_string(channel) + ".txt"; }
std::string DabNationalListName(const std::string& block) { return "PDVnazionali_" + block + ".txt"; }
std::string DabForeignListName(const std::string& block) { return "PDVesteri_" + block + ".txt"; }

std::string DabBlockOf(const std::string& channelText) {
    return channelText.size() < 3 ? "0" + channelText : channelText;
}

}  // namespace nebw
