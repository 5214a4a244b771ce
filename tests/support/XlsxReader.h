#pragma once
// Reads back the parts of an .xlsx workbook the spreadsheet tests look at: the first sheet, the
// styles and the shared strings, with small look-ups of a cell's value and of its format; and the
// entries of any zip archive.

#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::test {

inline std::string ZipEntryBytes(const std::string& zipPath, const char* name) {
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) throw std::runtime_error("not a zip file: " + zipPath);
    std::string bytes;
    if (zip_file_t* file = zip_fopen(archive, name, 0)) {
        char buffer[4096];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
        zip_fclose(file);
    }
    zip_close(archive);
    return bytes;
}

// The names of the archive's entries, in the archive's order.
inline std::vector<std::string> ZipEntryNames(const std::string& zipPath) {
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) throw std::runtime_error("not a zip file: " + zipPath);
    std::vector<std::string> names;
    const zip_int64_t n = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0)) names.emplace_back(name);
    zip_close(archive);
    return names;
}

// The text between `open` and the next `close` from `from` on; "" when either is missing.
inline std::string Between(const std::string& text, const std::string& open, const std::string& close,
                           std::size_t from = 0) {
    const std::size_t a = text.find(open, from);
    if (a == std::string::npos) return "";
    const std::size_t b = text.find(close, a + open.size());
    return b == std::string::npos ? "" : text.substr(a + open.size(), b - a - open.size());
}

// The value of attribute `name` in the first tag of `element`.
inline std::string Attribute(const std::string& element, const std::string& name) {
    const std::string tag = element.substr(0, element.find('>'));
    return Between(tag, " " + name + "=\"", "\"");
}

// The elements named `name` in `text`, each up to the start of the next one.
inline std::vector<std::string> Elements(const std::string& text, const std::string& name) {
    std::vector<std::size_t> starts;
    const std::string open = "<" + name;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const char next = at + open.size() < text.size() ? text[at + open.size()] : '\0';
        if (next == '>' || next == ' ' || next == '/') starts.push_back(at);
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < starts.size(); ++i)
        out.push_back(text.substr(starts[i], (i + 1 < starts.size() ? starts[i + 1] : text.size()) - starts[i]));
    return out;
}

struct Xlsx {
    explicit Xlsx(const std::string& path)
        : sheet(ZipEntryBytes(path, "xl/worksheets/sheet1.xml")),
          styles(ZipEntryBytes(path, "xl/styles.xml")),
          strings(ZipEntryBytes(path, "xl/sharedStrings.xml")) {}

    std::string sheet, styles, strings;

    // The <c> element of a cell ("" when the sheet has none).
    std::string Cell(const std::string& ref) const {
        const std::size_t at = sheet.find("<c r=\"" + ref + "\"");
        if (at == std::string::npos) return "";
        const std::size_t close = sheet.find('>', at);
        if (sheet[close - 1] == '/') return sheet.substr(at, close + 1 - at);
        return sheet.substr(at, sheet.find("</c>", at) + 4 - at);
    }
    // The cell's value: the number as written, or the shared string it points to.
    std::string Value(const std::string& ref) const {
        const std::string cell = Cell(ref);
        const std::string v = Between(cell, "<v>", "</v>");
        if (Attribute(cell, "t") != "s") return v;
        const auto items = Elements(strings, "si");
        const std::size_t i = std::stoul(v);
        return i < items.size() ? Between(items[i].substr(items[i].find("<t")), ">", "</t>") : std::string();
    }
    bool IsNumber(const std::string& ref) const {
        const std::string cell = Cell(ref);
        return cell.find("<v>") != std::string::npos && Attribute(cell, "t").empty();
    }
    // The cell's <xf> element of cellXfs.
    std::string Xf(const std::string& ref) const {
        const std::string s = Attribute(Cell(ref), "s");
        return Elements(Between(styles, "<cellXfs", "</cellXfs>"), "xf").at(s.empty() ? 0 : std::stoul(s));
    }
    std::string Part(const std::string& ref, const char* list, const char* item, const char* idAttribute) const {
        const std::string id = Attribute(Xf(ref), idAttribute);
        const std::string inner = Between(styles, std::string("<") + list, std::string("</") + list + ">");
        return Elements(inner.substr(inner.find('>') + 1), item).at(std::stoul(id));
    }
    std::string Border(const std::string& ref) const { return Part(ref, "borders", "border", "borderId"); }
    std::string Font(const std::string& ref) const { return Part(ref, "fonts", "font", "fontId"); }
    std::string Fill(const std::string& ref) const { return Part(ref, "fills", "fill", "fillId"); }
    // The format code of the cell's number format ("" for a built-in one).
    std::string NumberFormat(const std::string& ref) const {
        const std::string id = Attribute(Xf(ref), "numFmtId");
        return Between(styles, "<numFmt numFmtId=\"" + id + "\" formatCode=\"", "\"");
    }
    // The style of one side ("left", "top", "bottom", "right") of the cell's border, "" for none.
    std::string Side(const std::string& ref, const std::string& side) const {
        return Between(Border(ref), "<" + side + " style=\"", "\"");
    }
};

}  // namespace nebw::test
