/*
 * Reads, searches and rewrites a TAB-separated site file, keeping nothing in memory between calls.
 * Lists and look-ups go through the table reader, which hands over checked records; a rewrite
 * works on the plain lines instead, so that lines the reader would leave out survive it. Both ways
 * compare names trimmed and passed through UpperCaseName. Text is UTF-8 inside and turned into
 * Windows-1252 just before ReplaceSiteFile replaces the whole content.
 */
#include "stations/SiteFile.h"

#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nebw {

namespace {

constexpr char kFieldSeparator = '\t';
// The pick takes the position, so a record needs the name and at least the longitude.
constexpr std::size_t kPickFields = 2;
// Position of the colour in SiteFileLayout's field list; the check there reads by it, so the two
// must change together.
constexpr std::size_t kColourField = 4;
constexpr double kWhite = 0xFFFFFF;

std::string ReadSiteFileBytes(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) throw FileError("Unable to find site's dBase " + path);
    return std::move(*bytes);
}

// Names are trimmed of blanks only, as the site manager writes them.
std::string_view TrimName(std::string_view name) { return TrimBlanks(name, " "); }

// Catches the write failure only to throw it again with the site file's path in front of the
// cause.
void ReplaceSiteFile(const std::string& path, const std::string& bytes) {
    try {
        ReplaceFileContents(path, bytes);
    } catch (const FileError& e) {
        throw FileError("Unable to write site's dBase " + path + " (" + e.what() + ")");
    }
}

// Trims twice because a TAB or line break at an end becomes a blank only after the first trim:
// "\tRoma" turns into " Roma", then "Roma".
std::string CleanSiteField(std::string_view field) {
    std::string out(TrimBlanks(field, " "));
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return std::string(TrimBlanks(out, " "));
}

}  // namespace

std::string ListSortKey(std::string_view name) {
    std::string key(name);
    // Steps by whole characters, so a continuation byte is never taken for a letter of its own.
    // Folding changes bytes in place and keeps the length: C3 89 becomes C3 A9.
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

TableLayout SiteFileLayout() {
    TableLayout layout;
    layout.name = "site file";
    layout.kinds = {DelimitedLine("site", kFieldSeparator,
                                  {{"name"},
                                   {"longitude", TableField::Longitude},
                                   {"latitude", TableField::Latitude},
                                   QuantityField("elevation", Quantity::GroundElevation, true),
                                   // Red + 256 green + 65536 blue, a whole number: the check reads it.
                                   QuantityField("colour", Quantity::Colour, true)})};
    // Takes whole numbers from 0 to 16777215; 255.5 fails because its floor is 255.
    layout.check = [](const TableRecord& r) {
        const double colour = r.Number(kColourField);
        return colour >= 0 && colour <= kWhite && colour == std::floor(colour);
    };
    return layout;
}

// keys_ and lines_ run in parallel, one line list per key. A repeated key still has its line
// recorded, which is what DuplicatesMessage counts. The first line added stays in front, so
// callers must add in file order.
bool ListedNames::Add(const std::string& key, int line) {
    const auto at = std::find(keys_.begin(), keys_.end(), key);
    if (at != keys_.end()) {
        lines_[static_cast<std::size_t>(at - keys_.begin())].push_back(line);
        return false;
    }
    keys_.push_back(key);
    lines_.push_back({line});
    return true;
}

std::string ListedNames::DuplicatesMessage(const std::string& path, std::string_view what, std::string_view scope) const {
    constexpr std::size_t kNamesTold = 5;
    std::string message;
    std::size_t told = 0, more = 0;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const std::vector<int>& lines = lines_[i];
        if (lines.size() < 2) continue;
        // From the sixth repeated name on, names are only counted for the closing line.
        if (told == kNamesTold) {
            ++more;
            continue;
        }
        ++told;
        std::string numbers;
        for (std::size_t k = 0; k < lines.size(); ++k)
            numbers += (k == 0 ? "" : k + 1 == lines.size() ? " and " : ", ") + std::to_string(lines[k]);
        message += (message.empty() ? "" : "\n") + FileNameOf(path) + ": the " + std::string(what) + " name \"" +
                   keys_[i] + "\" is on lines " + numbers + std::string(scope) + "; the list holds line " +
                   std::to_string(lines[0]) + ".";
    }
    if (more > 0) message += "\n" + std::to_string(more) + " more " + std::string(what) + " names are held twice.";
    return message;
}

// The line break goes in only between two non-empty texts, so callers can test the result for
// empty.
std::string JoinedMessages(std::string first, const std::string& second) {
    if (first.empty()) return second;
    if (!second.empty()) first += "\n" + second;
    return first;
}

TableRead ReadSiteFile(const std::string& path) { return ReadTableBytes(ReadSiteFileBytes(path), SiteFileLayout(), path); }

std::vector<std::string> ReadSiteFileLines(const std::string& path) {
    const std::string text = TableTextOf(ReadSiteFileBytes(path), false);
    std::vector<std::string> lines;
    // The views own no characters, so each line is copied before `text` goes out of scope.
    for (const std::string_view line : TextLinesOf(text)) lines.emplace_back(line);
    return lines;
}

// The index counts empty lines too, so it fits the vector from ReadSiteFileLines. A line holding a
// name alone is passed over, even when the name matches.
std::optional<std::size_t> FindSiteLine(const std::vector<std::string>& lines, std::string_view wanted) {
    const std::string key = UpperCaseName(TrimName(wanted));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> fields = SplitText(lines[i], kFieldSeparator);
        if (fields.size() >= kPickFields && UpperCaseName(TrimName(fields[0])) == key) return i;
    }
    return std::nullopt;
}

// The field order must match SiteFileLayout. Each field is cleaned before joining, so the four
// TABs added here are the only ones in the line.
std::string SiteRecordLine(const SiteRecord& r) {
    const char tab = kFieldSeparator;
    return CleanSiteField(r.Name) + tab + CleanSiteField(r.Longitude) + tab + CleanSiteField(r.Latitude) + tab +
           CleanSiteField(r.Elevation) + tab + CleanSiteField(r.Colour);
}

// Empty lines are dropped, so indexes found before the write may not fit the file afterwards: in
// "A", "", "B" the last moves from 2 to 1.
void WriteSiteFileLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        if (!line.empty()) bytes += Utf8ToCp1252(line) + "\r\n";
    ReplaceSiteFile(path, bytes);
}

void AppendSiteLine(const std::string& path, const std::string& line) {
    std::string bytes = FileExists(path) ? ReadSiteFileBytes(path) : std::string();
    // Without this, a record added after an unfinished last line would run on into that line's
    // last field.
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += "\r\n";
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
        // Setting `index` ends the loop, so the question is asked once, for the first line of that
        // name. A No returns before anything is written.
        for (std::size_t i = 0; i < lines.size() && !index; ++i) {
            if (lines[i].empty()) continue;
            const std::vector<std::string> fields = SplitText(lines[i], kFieldSeparator);
            if (UpperCaseName(TrimName(fields[0])) != key) continue;
            if (ui.AskYesNo("Site Name already exist in dBase. Overwrite ?", "Warning") != Answer::Yes) return false;
            index = i;
        }
    }
    // The record replaces the old line whole, its colour included.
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

std::vector<std::string> SiteListNames(const std::string& path, SiteListRule rule, std::string* message) {
    std::vector<std::string> names;
    if (!FileExists(path)) return names;
    const TableRead read = ReadSiteFile(path);
    ListedNames listed;
    for (const TableRecord& site : read.records) {
        const std::string_view name = TrimName(site.fields[0]);
        // A repeated name is left out of the list, but Add has already noted its line for the
        // message below.
        if (!listed.Add(UpperCaseName(name), site.line)) continue;
        names.push_back(rule == SiteListRule::Startup ? std::string(name) : UpperCaseName(name));
    }
    if (message)
        *message = read.Refused() ? read.refusal : JoinedMessages(read.DamagedMessage(), listed.DuplicatesMessage(path, "site"));
    // Sorting comes after duplicates are dropped, so the first record in the file decides the
    // spelling shown under Startup.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return ListSortKey(a) < ListSortKey(b); });
    return names;
}

// Text stays empty when the box is refused, so callers must look at Refusal first. The blank that
// the format leaves at the end is trimmed when SiteRecordLine writes the field.
SiteElevationField SiteElevationFromBox(std::string_view caption, std::string_view box) {
    SiteElevationField field;
    const NumberBoxText checked{std::string(caption), std::string(box), Quantity::GroundElevation, true, BoxType::Single};
    field.Refusal = BoxRefusal(checked);
    if (!field.Refusal) field.Text = FormatNumber(BoxValue(checked).value_or(0), "#0.0 ");
    return field;
}

std::string UpperCaseName(std::string_view name) {
    std::string out(name);
    // Each replacement is as long as what it replaces, C3 BF by C5 B8 included, so the step still
    // lands on character starts.
    for (std::size_t i = 0; i < out.size(); i += Utf8Length(out[i])) {
        const unsigned char b = static_cast<unsigned char>(out[i]);
        if (b >= 'a' && b <= 'z') {
            out[i] = static_cast<char>(b - 'a' + 'A');
            continue;
        }
        // A last byte with nothing after it cannot be a two-byte letter and stays as it is.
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

// Keeps file order and the stored spelling; unlike SiteListNames, it does not take a missing file
// as an empty list.
std::vector<std::string> ReadStartupSiteNames(const std::string& path) {
    std::vector<std::string> names;
    ListedNames listed;
    // `records` is a data member of the returned temporary, so the loop keeps the whole result
    // alive while it runs.
    for (const TableRecord& site : ReadSiteFile(path).records)
        if (listed.Add(UpperCaseName(TrimName(site.fields[0])), site.line)) names.emplace_back(TrimName(site.fields[0]));
    return names;
}

std::optional<SiteRecord> FindSite(const std::string& path, std::string_view wanted) {
    const std::string key = UpperCaseName(TrimName(wanted));
    for (TableRecord& site : ReadSiteFile(path).records) {
        if (UpperCaseName(TrimName(site.fields[0])) != key) continue;
        // The fields can be moved out because the records belong to this call alone. Reading up to
        // f[4] relies on the reader giving every record five fields.
        std::vector<std::string>& f = site.fields;
        return SiteRecord{std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3]), std::move(f[4])};
    }
    return std::nullopt;
}

}  // namespace nebw
