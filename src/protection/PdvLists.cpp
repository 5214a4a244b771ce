#include "protection/PdvLists.h"

#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace nebw {

namespace {

// Columns `first`..`first + width - 1` (from 1) of a fixed-column line; shorter lines give what
// they have.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t width) {
    if (line.size() < first) return {};
    return line.substr(first - 1, width);
}

PdvPolarisation PolarisationOf(std::string_view field) {
    const std::string_view t = TrimBlanks(field, " ");
    if (t == "H" || t == "h") return PdvPolarisation::Horizontal;
    if (t == "V" || t == "v") return PdvPolarisation::Vertical;
    return PdvPolarisation::Unknown;
}

// The azimuth field: empty means no receiving direction; a value outside 0..360 is not valid.
bool ReadAzimuth(std::string_view field, PdvPoint& p) {
    const std::string_view t = TrimBlanks(field, " ");
    p.azimuthGiven = !t.empty();
    if (!p.azimuthGiven) return true;
    p.azimuth = LeadingNumber(t);
    return p.azimuth >= 0 && p.azimuth <= 360;
}

// Fields needed by each TAB layout.
std::size_t FieldsNeeded(PdvListKind kind) {
    switch (kind) {
        case PdvListKind::Foreign: return 10;
        case PdvListKind::T2National: return 9;
        case PdvListKind::T2Foreign: return 10;
        case PdvListKind::Dab: return 8;
        case PdvListKind::National: break;
    }
    return 0;
}

// Reads one data line; false when it cannot be used.
bool ReadPoint(PdvListKind kind, std::string_view line, PdvPoint& p) {
    if (kind == PdvListKind::National) {
        if (line.size() < 71) return false;  // the limit starts in column 71
        p.channel = LeadingNumber(Columns(line, 4, 3));
        p.lon = PdvNumber(Columns(line, 49, 7)) * 3600;
        p.lat = PdvNumber(Columns(line, 55, 7)) * 3600;  // the latitude starts in the longitude's last column
        p.limit = PdvNumber(Columns(line, 71, 6));
        p.ratio = 21;
        return true;
    }
    const std::vector<std::string> f = SplitText(line, '\t');
    if (f.size() < FieldsNeeded(kind)) return false;
    switch (kind) {
        case PdvListKind::Foreign:
            p.channel = LeadingNumber(f[0]);
            p.lon = PdvNumber(f[3]) * 3600;
            p.lat = PdvNumber(f[4]) * 3600;
            if (!ReadAzimuth(f[6], p)) return false;
            p.polarisation = PolarisationOf(f[7]);
            p.limit = PdvNumber(f[9]);
            p.ratio = 21;
            return true;
        case PdvListKind::T2National:
        case PdvListKind::T2Foreign: {
            const bool national = kind == PdvListKind::T2National;
            p.channel = LeadingNumber(f[0]);
            p.lon = PdvNumber(f[2]) * 3600;
            p.lat = PdvNumber(f[3]) * 3600;
            if (!ReadAzimuth(f[5], p)) return false;
            p.polarisation = PolarisationOf(f[national ? 6 : 7]);
            p.limit = PdvNumber(f[national ? 7 : 9]);
            p.ratio = !national || LeadingNumber(f[8]) == 1 ? 20 : 12.2;
            return true;
        }
        case PdvListKind::Dab: {
            p.lat = PdvNumber(f[2]) * 3600;
            p.lon = PdvNumber(f[3]) * 3600;
            const std::string_view region = TrimBlanks(f[5], " ");
            p.region = std::string(region.substr(0, std::min<std::size_t>(2, region.size())));
            p.limit = PdvNumber(f[7]);
            return true;
        }
        case PdvListKind::National: break;
    }
    return false;
}

bool SameLetters(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

double PdvNumber(std::string_view field) {
    std::string t(field);
    std::replace(t.begin(), t.end(), ',', '.');
    return LeadingNumber(t);
}

PdvList ParsePdvList(PdvListKind kind, std::string_view bytes) {
    PdvList list;
    const std::vector<std::string_view> pieces = SplitCrLf(bytes);
    list.lastIndex = static_cast<int>(pieces.size()) - 1;
    list.lines.reserve(pieces.size());
    int count = 0;
    bool first = true;
    for (const std::string_view piece : pieces) {
        PdvLine line;
        line.text = Cp1252ToUtf8(piece);
        // The national mux list's header is its first line, even an empty one.
        const bool header = kind == PdvListKind::National ? first : !piece.empty() && count == 0;
        first = false;
        if (!piece.empty()) ++count;
        line.count = count;
        if (header)
            line.kind = PdvLineKind::Header;
        else if (piece.empty())
            line.kind = PdvLineKind::Empty;
        else
            line.kind = ReadPoint(kind, piece, line.point) ? PdvLineKind::Point : PdvLineKind::Skipped;
        list.lines.push_back(std::move(line));
    }
    return list;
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
