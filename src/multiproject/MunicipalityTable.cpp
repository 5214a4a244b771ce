/*
 * Turns the demographic base into rows of ";"-separated text indexed by municipality number, then
 * folds population files into them one at a time. Each merge splits a row, compares its field 6
 * with the new field strength and rebuilds or extends the text, so column positions are the
 * contract between building, merging and totalling. The rows are the only state carried from one
 * merge to the next, and the order of merges can change which alternatives survive. Finishing
 * reads the rows without altering them, so it belongs after the last merge.
 */
#include "multiproject/MunicipalityTable.h"

#include "core/NumberText.h"
#include "core/FileFields.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "mapview/CoveredPopulation.h"

namespace nebw {

namespace {

// Empty pieces are kept, so column numbers hold: "a;;b" gives "a", "" and "b", and an empty text
// gives one empty piece.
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

// The fallback is static because a reference is returned; it has to outlive the call.
const std::string& FieldOr(const std::vector<std::string>& fields, std::size_t i) {
    static const std::string empty;
    return i < fields.size() ? fields[i] : empty;
}

// A number of a row the table itself made of checked fields; "" (no server yet) reads as 0.
double RowNumber(const std::string& text) { return FieldNumber(text).value_or(0); }

// The fields of a record as the files hold them (Windows-1252): the table is written so.
std::vector<std::string> FileFields(const TableRecord& r) {
    std::vector<std::string> out;
    out.reserve(r.fields.size());
    for (const std::string& f : r.fields) out.push_back(Utf8ToCp1252(f));
    return out;
}

// Calls merge(row, p, field) for every line of a population file whose municipality number
// names a row of the table: p holds the line's fields, field its field strength (field 8).
// Returns the refusal of a damaged file, which merges nothing.
template <typename Merge>
std::string ForEachPopulationLine(std::vector<std::string>& rows, std::string_view popolBytes, Merge merge) {
    const TableRead read = ReadTableBytes(popolBytes, PopulationTableLayout(), kPopulationFileName);
    // Returning before the loop leaves the rows exactly as they were.
    if (read.Refused()) return read.refusal;
    for (const TableRecord& line : read.records) {
        const double number = line.Number(0);
        // Written as a negated comparison so that a NaN is skipped too; the upper bound keeps the
        // index inside the table.
        if (!(number >= 1) || number >= static_cast<double>(rows.size())) continue;
        std::string& row = rows[static_cast<std::size_t>(number)];
        // An empty row is a gap in the numbering, not a municipality.
        if (row.empty()) continue;
        merge(row, FileFields(line), line.Number(8));
    }
    return {};
}

}  // namespace

MunicipalityTable MunicipalityTable::FromDemographicText(std::string_view bytes, const std::string& path) {
    MunicipalityTable table;
    const TableRead read = ReadTableBytes(bytes, DemographicBaseLayout(), path);
    table.damaged_ = read.DamagedMessage();
    table.refusal_ = read.refusal;
    for (const TableRecord& town : read.records) {
        const std::vector<std::string> d = FileFields(town);
        const auto at = static_cast<std::size_t>(town.Number(0));
        // Numbers may come in any order and with gaps: growing to at + 1 leaves empty rows
        // between, and a repeated number replaces the earlier row.
        if (table.rows_.size() <= at) table.rows_.resize(at + 1);
        // Fields 6 to 10 start as strength 0, no station, no frequency, and 0 served residents and
        // area. The loop fills 11 to 21 and the last append makes 22, so alternatives begin at 23.
        std::string row = d[0] + ";" + d[1] + ";" + d[2] + ";" + d[8] + ";" + d[20] + ";" + d[21] + ";0;;;0;0";
        for (std::size_t k = 9; k <= 19; ++k) row += ";" + d[k];
        row += ";" + d[3];
        table.rows_[at] = std::move(row);
    }
    return table;
}

std::string MunicipalityTable::MergePopulation(std::string_view popolBytes, double threshold) {
    return ForEachPopulationLine(rows_, popolBytes, [&](std::string& row, const std::vector<std::string>& p, double field) {
        if (!(field >= threshold)) return;
        const std::vector<std::string> r = Split(row, ";");
        // Equal strength does not displace the best server. At threshold 60, strengths 65, 62, 70
        // in that order end with 70 as best and only 65 as alternative; the order 70, 65, 62 keeps
        // both others.
        if (RowNumber(FieldOr(r, 6)) < field) {
            // Served residents and area are copied from the row's own fields 4 and 5, so a
            // municipality counts as served in full or not at all.
            std::string next = Join(r, 0, 6) + ";" + FieldOr(p, 8) + ";" + FieldOr(p, 2) + ";" + FieldOr(p, 1) + ";" +
                               FieldOr(r, 4) + ";" + FieldOr(r, 5);
            for (std::size_t k = 11; k <= 22; ++k) next += ";" + FieldOr(r, k);
            // A previous strength of 0 means no server yet, so no blank alternative is added.
            if (RowNumber(FieldOr(r, 6)) > 0)
                next += ";" + FieldOr(r, 6) + ";" + FieldOr(r, 7) + ";" + FieldOr(r, 8);
            row = std::move(next);
        } else {
            row += ";" + FieldOr(p, 8) + ";" + FieldOr(p, 2) + ";" + FieldOr(p, 1);
        }
    });
}

std::string MunicipalityTable::MergeStationPopulation(std::string_view popolBytes, double threshold) {
    return ForEachPopulationLine(rows_, popolBytes, [&](std::string& row, const std::vector<std::string>& p, double field) {
        const std::vector<std::string> r = Split(row, ";");
        if (!(RowNumber(FieldOr(r, 6)) < field && field >= threshold)) return;
        std::string next = Join(r, 0, 3) + ";" + std::string(TrimBlanks(FieldOr(r, 3))) + ";" + FieldOr(r, 4) + ";" +
                           FieldOr(r, 5) + ";" + FieldOr(p, 8) + ";" + FieldOr(p, 2) + ";" + FieldOr(p, 1) + ";" +
                           FieldOr(r, 4) + ";" + FieldOr(r, 5);
        // Stopping at field 22 keeps the row free of alternatives.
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
        f.residents += RowNumber(FieldOr(r, 4));
        f.area += RowNumber(FieldOr(r, 5));
        f.servedPopulation += RowNumber(FieldOr(r, 9));
        f.servedArea += RowNumber(FieldOr(r, 10));
    }
    const std::string K = std::to_string(lines + 1);
    const std::string P = std::to_string(lines + 3);
    f.text += "\r\n";
    f.text += " ;;;SUM;=somma(e2:e" + K + ");=somma(f2:f" + K + ");;;;=somma(j2:j" + K + ");=somma(k2:k" + K + ")";
    f.text += "\r\n";
    f.text += " ;;;%;;;;;;=j" + P + "/E" + P + "*100;=k" + P + "/F" + P + "*100";
    f.text += "\r\n";
    // Without residents the caption stays empty, which also avoids dividing by zero; 500 served of
    // 2000 gives 25%.
    if (f.residents > 0) {
        f.caption = "Popul.: " + FormatNumber(f.servedPopulation / f.residents, "#0.00%");
        if (f.area > 0) f.caption += " Area: " + FormatNumber(f.servedArea / f.area, "#0.00%");
    }
    return f;
}

}  // namespace nebw
