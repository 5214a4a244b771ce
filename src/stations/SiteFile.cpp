#include "stations/SiteFile.h"

#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <utility>

namespace nebw {

namespace {

constexpr char kFieldSeparator = '\t';
constexpr std::size_t kSiteFields = 5;
// The pick takes the position, so a record needs the name and at least the longitude.
constexpr std::size_t kPickFields = 2;

// The readers' lines: pieces between CR LF pairs exactly, so a lone CR or LF stays in its line.
// The last piece is the text after the final line end (empty in a file the program wrote).
std::vector<std::string> SplitAtCrLf(std::string_view bytes) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) {
            pieces.push_back(Cp1252ToUtf8(bytes.substr(start)));
            return pieces;
        }
        pieces.push_back(Cp1252ToUtf8(bytes.substr(start, end - start)));
        start = end + 2;
    }
}

std::string ReadSiteFileBytes(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) throw FileError("Unable to find site's dBase " + path);
    return std::move(*bytes);
}

// Names are trimmed of blanks only, as the site manager writes them.
std::string_view TrimName(std::string_view name) { return TrimBlanks(name, " "); }

void ReplaceSiteFile(const std::string& path, const std::string& bytes) {
    try {
        ReplaceFileContents(path, bytes);
    } catch (const FileError& e) {
        throw FileError("Unable to write site's dBase " + path + " (" + e.what() + ")");
    }
}

std::string CleanSiteField(std::string_view field) {
    std::string out(TrimBlanks(field, " "));
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return std::string(TrimBlanks(out, " "));
}

}  // namespace

std::string ListSortKey(std::string_view name) {
    std::string key(name);
    for (std::size_t i = 0; i < key.size(); i += Utf8Length(key[i])) {
        const unsigned char b = static_cast<unsigned char>(key[i]);
        if (b >= 'A' && b <= 'Z') key[i] = static_cast<char>(b - 'A' + 'a');
        else if (b == 0xC3 && i + 1 < key.size()) {
            const unsigned char next = static_cast<unsigned char>(key[i + 1]);
            // A-grave to Thorn (not the multiplication sign) sit 0x20 below their small letters.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) key[i + 1] = static_cast<char>(next + 0x20);
        }
    }
    return key;
}

std::vector<std::string> ReadSiteFileLines(const std::string& path) { return SplitAtCrLf(ReadSiteFileBytes(path)); }

std::optional<std::size_t> FindSiteLine(const std::vector<std::string>& lines, std::string_view wanted) {
    const std::string key = UpperCaseName(TrimName(wanted));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> fields = SplitText(lines[i], kFieldSeparator);
        if (fields.size() >= kPickFields && UpperCaseName(TrimName(fields[0])) == key) return i;
    }
    return std::nullopt;
}

std::string SiteRecordLine(const SiteRecord& r) {
    const char tab = kFieldSeparator;
    return CleanSiteField(r.Name) + tab + CleanSiteField(r.Longitude) + tab + CleanSiteField(r.Latitude) + tab +
           CleanSiteField(r.Elevation) + tab + CleanSiteField(r.Colour);
}

void WriteSiteFileLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        if (!line.empty()) bytes += Utf8ToCp1252(line) + "\r\n";
    ReplaceSiteFile(path, bytes);
}

void AppendSiteLine(const std::string& path, const std::string& line) {
    std::string bytes = FileExists(path) ? ReadSiteFileBytes(path) : std::string();
    if (!bytes.empty() && !(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0)) bytes += "\r\n";
    bytes += Utf8ToCp1252(line) + "\r\n";
    ReplaceSiteFile(path, bytes);
}

bool AddSite(const std::string& path, std::string_view name, std::string_view lon, std::string_view lat,
             std::string_view height, UserInteraction& ui) {
    std::vector<std::string> lines;
    std::optional<std::size_t> index;
    if (FileExists(path)) {
        lines = ReadSiteFileLines(path);
        const std::string key = UpperCaseName(TrimName(name));
        for (std::size_t i = 0; i < lines.size() && !index; ++i) {
            if (lines[i].empty()) continue;
            const std::vector<std::string> fields = SplitText(lines[i], kFieldSeparator);
            if (UpperCaseName(TrimName(fields[0])) != key) continue;
            if (ui.AskYesNo("Site Name already exist in dBase. Overwrite ?", "Warning") != Answer::Yes) return false;
            index = i;
        }
    }
    const std::string record =
        SiteRecordLine(SiteRecord{std::string(name), std::string(lon), std::string(lat), std::string(height), "0"});
    if (!index) {
        AppendSiteLine(path, record);
    } else {
        lines[*index] = record;
        WriteSiteFileLines(path, lines);
    }
    return true;
}

std::vector<std::string> SiteListNames(const std::string& path, SiteListRule rule) {
    std::vector<std::string> names;
    if (!FileExists(path)) return names;
    std::vector<std::string> lines = ReadSiteFileLines(path);
    if (rule == SiteListRule::Startup) lines.pop_back();  // the text after the last line end
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        const std::vector<std::string> fields = SplitText(line, kFieldSeparator);
        switch (rule) {
            case SiteListRule::Startup:
                if (fields.size() >= kSiteFields) names.emplace_back(TrimName(fields[0]));
                break;
            case SiteListRule::EveryLine: names.push_back(UpperCaseName(TrimName(fields[0]))); break;
            case SiteListRule::TwoFields:
                if (fields.size() >= kPickFields) names.push_back(UpperCaseName(TrimName(fields[0])));
                break;
        }
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return ListSortKey(a) < ListSortKey(b); });
    return names;
}

SiteElevationField SiteElevationFromBox(std::string_view caption, std::string_view box) {
    SiteElevationField field;
    const NumberBoxText checked{std::string(caption), std::string(box), true, BoxType::Single, kLowestGroundElevation,
                                kHighestGroundElevation};
    field.Refusal = BoxRefusal(checked);
    if (!field.Refusal) field.Text = FormatNumber(BoxValue(checked).value_or(0), "#0.0 ");
    return field;
}

std::string UpperCaseName(std::string_view name) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); i += Utf8Length(out[i])) {
        const unsigned char b = static_cast<unsigned char>(out[i]);
        if (b >= 'a' && b <= 'z') {
            out[i] = static_cast<char>(b - 'a' + 'A');
            continue;
        }
        if (i + 1 >= out.size()) break;
        const unsigned char next = static_cast<unsigned char>(out[i + 1]);
        if (b == 0xC3) {
            // U+00E0..U+00FE (not the division sign U+00F7) sit 0x20 above their capitals.
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
            else if (next == 0xBF) out.replace(i, 2, "\xC5\xB8");  // y-diaeresis, U+0178
        } else if (b == 0xC5) {
            // s-caron, oe and z-caron: the capitals are one code point below.
            if (next == 0xA1 || next == 0x93 || next == 0xBE) out[i + 1] = static_cast<char>(next - 1);
        }
    }
    return out;
}

std::vector<std::string> ReadStartupSiteNames(const std::string& path) {
    std::vector<std::string> pieces = ReadSiteFileLines(path);
    pieces.pop_back();  // the text after the last line end is not a line, even when not empty
    std::vector<std::string> names;
    for (const std::string& line : pieces) {
        const std::vector<std::string> fields = SplitText(line, kFieldSeparator);
        if (fields.size() >= kSiteFields) names.emplace_back(TrimName(fields[0]));
    }
    return names;
}

std::optional<SiteRecord> FindSite(const std::string& path, std::string_view wanted) {
    const std::string key = UpperCaseName(TrimName(wanted));
    for (const std::string& line : ReadSiteFileLines(path)) {
        std::vector<std::string> fields = SplitText(line, kFieldSeparator);
        if (fields.size() < kPickFields || UpperCaseName(TrimName(fields[0])) != key) continue;
        // A short record (only the writers' fault) gives empty fields rather than a failure.
        fields.resize(std::max(fields.size(), kSiteFields));
        // Lines end at CR LF only: a lone line break inside a field goes no further than this
        // reader, or the boxes and the files it reaches would gain lines.
        for (std::string& field : fields)
            std::replace_if(field.begin(), field.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        return SiteRecord{fields[0], fields[1], fields[2], fields[3], fields[4]};
    }
    return std::nullopt;
}

}  // namespace nebw
