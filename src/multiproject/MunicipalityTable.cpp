#include "multiproject/MunicipalityTable.h"

#include "core/NumberText.h"
#include "core/TextFile.h"

namespace nebw {

namespace {

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string Join(const std::vector<std::string>& fields, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < fields.size(); ++i) {
        if (i > from) text += ';';
        text += fields[i];
    }
    return text;
}

const std::string& FieldOr(const std::vector<std::string>& fields, std::size_t i) {
    static const std::string empty;
    return i < fields.size() ? fields[i] : empty;
}

// Index of a leading number when it names an element of the table, else -1.
long RowIndex(double value, std::size_t size) {
    if (!(value >= 0) || value >= static_cast<double>(size)) return -1;
    return static_cast<long>(value);
}

// Calls merge(row, p, field) for every line of a population file text whose municipality number
// names a row of the table: p holds the line's fields, field its field strength (field 8).
template <typename Merge>
void ForEachPopulationLine(std::vector<std::string>& rows, std::string_view popolText, Merge merge) {
    for (const std::string& line : Split(popolText, "\r\n")) {
        if (line.empty()) continue;
        const std::vector<std::string> p = Split(line, ";");
        const double number = LeadingNumber(FieldOr(p, 0));
        if (number == 0) continue;
        const long at = RowIndex(number, rows.size());
        if (at < 0 || rows[static_cast<std::size_t>(at)].empty()) continue;
        merge(rows[static_cast<std::size_t>(at)], p, LeadingNumber(FieldOr(p, 8)));
    }
}

}  // namespace

MunicipalityTable MunicipalityTable::FromDemographicText(std::string_view text) {
    MunicipalityTable table;
    const std::vector<std::string> pieces = Split(text, "\r\n");
    table.rows_.assign(pieces.size(), std::string());
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        if (pieces[i].empty()) continue;
        const std::vector<std::string> d = Split(pieces[i], "\t");
        const long at = RowIndex(LeadingNumber(FieldOr(d, 0)), table.rows_.size());
        if (at < 0) continue;
        std::string row = FieldOr(d, 0) + ";" + FieldOr(d, 1) + ";" + FieldOr(d, 2) + ";" + FieldOr(d, 8) + ";" +
                          FieldOr(d, 20) + ";" + FieldOr(d, 21) + ";0;;;0;0";
        for (std::size_t k = 9; k <= 19; ++k) row += ";" + FieldOr(d, k);
        row += ";" + FieldOr(d, 3);
        table.rows_[static_cast<std::size_t>(at)] = std::move(row);
    }
    return table;
}

void MunicipalityTable::MergePopulation(std::string_view popolText, double threshold) {
    ForEachPopulationLine(rows_, popolText, [&](std::string& row, const std::vector<std::string>& p, double field) {
        if (!(field >= threshold)) return;
        const std::vector<std::string> r = Split(row, ";");
        if (LeadingNumber(FieldOr(r, 6)) < field) {
            std::string next = Join(r, 0, 6) + ";" + FieldOr(p, 8) + ";" + FieldOr(p, 2) + ";" + FieldOr(p, 1) + ";" +
                               FieldOr(r, 4) + ";" + FieldOr(r, 5);
            for (std::size_t k = 11; k <= 22; ++k) next += ";" + FieldOr(r, k);
            if (LeadingNumber(FieldOr(r, 6)) > 0)
                next += ";" + FieldOr(r, 6) + ";" + FieldOr(r, 7) + ";" + FieldOr(r, 8);
            row = std::move(next);
        } else {
            row += ";" + FieldOr(p, 8) + ";" + FieldOr(p, 2) + ";" + FieldOr(p, 1);
        }
    });
}

void MunicipalityTable::MergeStationPopulation(std::string_view popolText, double threshold) {
    ForEachPopulationLine(rows_, popolText, [&](std::string& row, const std::vector<std::string>& p, double field) {
        const std::vector<std::string> r = Split(row, ";");
        if (!(LeadingNumber(FieldOr(r, 6)) < field && field >= threshold)) return;
        std::string next = Join(r, 0, 3) + ";" + std::string(TrimBlanks(FieldOr(r, 3))) + ";" + FieldOr(r, 4) + ";" +
                           FieldOr(r, 5) + ";" + FieldOr(p, 8) + ";" + FieldOr(p, 2) + ";" + FieldOr(p, 1) + ";" +
                           FieldOr(r, 4) + ";" + FieldOr(r, 5);
        for (std::size_t k = 11; k <= 22; ++k) next += ";" + FieldOr(r, k);
        row = std::move(next);
    });
}

std::size_t MunicipalityTable::DataRows() const {
    std::size_t n = 0;
    for (const std::string& row : rows_) n += row.empty() ? 0 : 1;
    return n;
}

MunicipalityTable::Finished MunicipalityTable::Finish(const std::string& header) const {
    Finished f;
    f.text = header + "\r\n";
    std::size_t lines = 0;
    for (const std::string& row : rows_) {
        if (row.empty()) continue;
        f.text += row + "\r\n";
        ++lines;
        const std::vector<std::string> r = Split(row, ";");
        f.residents += LeadingNumber(FieldOr(r, 4));
        f.area += LeadingNumber(FieldOr(r, 5));
        f.servedPopulation += LeadingNumber(FieldOr(r, 9));
        f.servedArea += LeadingNumber(FieldOr(r, 10));
    }
    const std::string K = std::to_string(lines + 1);
    const std::string P = std::to_string(lines + 3);
    f.text += "\r\n";
    f.text += " ;;;SUM;=somma(e2:e" + K + ");=somma(f2:f" + K + ");;;;=somma(j2:j" + K + ");=somma(k2:k" + K + ")";
    f.text += "\r\n";
    f.text += " ;;;%;;;;;;=j" + P + "/E" + P + "*100;=k" + P + "/F" + P + "*100";
    f.text += "\r\n";
    if (f.residents > 0) {
        f.caption = "Popul.: " + FormatNumber(f.servedPopulation / f.residents, "#0.00%");
        if (f.area > 0) f.caption += " Area: " + FormatNumber(f.servedArea / f.area, "#0.00%");
    }
    return f;
}

}  // namespace nebw
