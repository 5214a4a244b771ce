#include "measurements/DabMapOptions.h"

#include "core/TextFile.h"
#include "core/TextTable.h"

#include <cmath>
#include <string>
#include <vector>

namespace nebw {

namespace {

// The reload choice's values.
const std::vector<std::string_view> kReloadValues = {"0", "1", "2"};

// One line of 18 fields, each followed by ";": the check box value, the track gap limit, Kc, five
// C/N thresholds, five colours, five field thresholds, each of its quantity. Only the line end
// follows the 18th ";": a ";" more (a text that held one) would have moved every later field. A
// file holds one line only, which the program writes: a damaged one, or one cut before its line
// end, refuses the file, the boxes keeping what they hold.
TableLayout DabMapOptionsLayout() {
    TableLayout layout;
    layout.name = "DAB viewer options";
    std::vector<TableFieldSpec> fields;
    fields.push_back(CodeField("reload map", kReloadValues));
    fields.push_back(QuantityField("track gap", Quantity::TrackGap));
    fields.push_back(QuantityField("Kc", Quantity::FieldCorrection));
    for (int j = 0; j < 5; ++j) fields.push_back(QuantityField("C/N threshold", Quantity::CofdmCn));
    for (int j = 0; j < 5; ++j) fields.push_back(QuantityField("colour", Quantity::Colour));
    for (int j = 0; j < 5; ++j) fields.push_back(QuantityField("field threshold", Quantity::FieldStrength));
    layout.kinds = {DelimitedLine("options", ';', fields, std::nullopt, true)};
    layout.onDamaged = OnDamagedLine::Refuse;
    layout.programWrites = true;
    layout.check = [](const TableRecord& r) {
        for (std::size_t j = 8; j <= 12; ++j)
            if (r.Number(j) != std::floor(r.Number(j))) return false;
        return r.extra.empty() || (r.extra.size() == 1 && TrimBlanks(r.extra[0], " \t").empty());
    };
    return layout;
}

// A number box's text as the file holds it: without the blanks that group its thousands
// ("1 000" as "1000"), the form its field is read in.
std::string Packed(const std::string& text) {
    std::string packed;
    for (const char c : text)
        if (c != ' ' && c != '\t') packed += c;
    return packed;
}

DabMapOptionsRead OptionsOf(const TableRead& read) {
    DabMapOptionsRead out;
    out.refusal = read.refusal;
    if (read.Refused()) return out;
    const TableRecord& r = read.records.front();
    DabMapOptions o;
    o.reloadmap = r.Text(0) == "1" ? 1 : r.Text(0) == "2" ? 2 : 0;
    // The numbers as the boxes show them: without the blanks about them.
    o.sens = r.Text(1);
    o.kc = r.Text(2);
    for (std::size_t j = 0; j < 5; ++j) {
        o.Tv[j] = r.Text(3 + j);
        o.Tc[j] = static_cast<std::int32_t>(r.Number(8 + j));
        o.TvL[j] = r.Text(13 + j);
    }
    out.options = o;
    return out;
}

}  // namespace

std::string DabMapOptionsLine(const DabMapOptions& o) {
    std::string line = std::to_string(o.reloadmap) + ";" + Packed(o.sens) + ";" + Packed(o.kc) + ";";
    for (const std::string& t : o.Tv) line += Packed(t) + ";";
    for (const std::int32_t c : o.Tc) line += std::to_string(c) + ";";
    for (const std::string& t : o.TvL) line += Packed(t) + ";";
    return line + "\r\n";
}

std::optional<DabMapOptions> ParseDabMapOptions(std::string_view bytes) {
    return OptionsOf(ReadTableBytes(bytes, DabMapOptionsLayout(), kDabMapOptionsFile)).options;
}

DabMapOptionsRead ReadDabMapOptionsFile(const std::string& path) {
    return OptionsOf(ReadTableFile(path, DabMapOptionsLayout()));
}

}  // namespace nebw
