#include "stations/SiteFile.h"

#include "core/TextFile.h"

#include <algorithm>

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

std::vector<std::string> ReadSiteFilePieces(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes) throw FileError(path + " cannot be read");
    return SplitAtCrLf(*bytes);
}

// Names are trimmed of blanks only, as the site manager writes them.
std::string_view TrimName(std::string_view name) { return TrimBlanks(name, " "); }

}  // namespace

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
    std::vector<std::string> pieces = ReadSiteFilePieces(path);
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
    for (const std::string& line : ReadSiteFilePieces(path)) {
        std::vector<std::string> fields = SplitText(line, kFieldSeparator);
        if (fields.size() < kPickFields || UpperCaseName(TrimName(fields[0])) != key) continue;
        // A short record (only the writers' fault) gives empty fields rather than a failure.
        fields.resize(std::max(fields.size(), kSiteFields));
        return SiteRecord{fields[0], fields[1], fields[2], fields[3], fields[4]};
    }
    return std::nullopt;
}

}  // namespace nebw
