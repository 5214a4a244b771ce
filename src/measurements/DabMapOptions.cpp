#include "measurements/DabMapOptions.h"

#include "core/TextTable.h"

#include <cmath>
#include <string>
#include <vector>

namespace nebw {

namespace {

constexpr TableFieldSpec kTyped{"", TableField::Text, true, 0};
constexpr TableFieldSpec kWhole{"", TableField::Number, false, 0};

bool WholeIn(double v, double low, double high) { return v == std::floor(v) && v >= low && v <= high; }

// One line of 18 fields, each followed by ";": the check box value, two texts, five thresholds,
// five colours, five thresholds. What follows the 18th ";" is not read, and a file holds one line
// only: a damaged one refuses the file, the boxes keeping what they hold.
TableLayout DabMapOptionsLayout() {
    TableLayout layout;
    layout.name = "DAB viewer options";
    std::vector<TableFieldSpec> fields(18, kTyped);
    fields[0] = kWhole;
    for (std::size_t j = 8; j <= 12; ++j) fields[j] = kWhole;
    layout.kinds = {DelimitedLine("options", ';', fields, std::nullopt, true)};
    layout.onDamaged = OnDamagedLine::Refuse;
    layout.check = [](const TableRecord& r) {
        if (!WholeIn(r.Number(0), -2147483648.0, 2147483647.0)) return false;
        for (std::size_t j = 8; j <= 12; ++j)
            if (!WholeIn(r.Number(j), 0, 0xFFFFFF)) return false;
        return true;
    };
    return layout;
}

DabMapOptionsRead OptionsOf(const TableRead& read) {
    DabMapOptionsRead out;
    out.refusal = read.refusal;
    if (read.Refused()) return out;
    const TableRecord& r = read.records.front();
    DabMapOptions o;
    o.reloadmap = static_cast<int>(r.Number(0));
    o.sens = r.fields[1];
    o.kc = r.fields[2];
    for (std::size_t j = 0; j < 5; ++j) {
        o.Tv[j] = r.fields[3 + j];
        o.Tc[j] = static_cast<std::int32_t>(r.Number(8 + j));
        o.TvL[j] = r.fields[13 + j];
    }
    out.options = o;
    return out;
}

}  // namespace

std::string DabMapOptionsLine(const DabMapOptions& o) {
    std::string line = std::to_string(o.reloadmap) + ";" + o.sens + ";" + o.kc + ";";
    for (const std::string& t : o.Tv) line += t + ";";
    for (const std::int32_t c : o.Tc) line += std::to_string(c) + ";";
    for (const std::string& t : o.TvL) line += t + ";";
    return line + "\r\n";
}

std::optional<DabMapOptions> ParseDabMapOptions(std::string_view bytes) {
    return OptionsOf(ReadTableBytes(bytes, DabMapOptionsLayout(), kDabMapOptionsFile)).options;
}

DabMapOptionsRead ReadDabMapOptionsFile(const std::string& path) {
    return OptionsOf(ReadTableFile(path, DabMapOptionsLayout()));
}

}  // namespace nebw
