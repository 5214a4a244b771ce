#pragma once
// The municipality table of a multi-project run: one row per municipality of the demographic
// base, its best server (field, station, frequency), the stations that also reach it, and the
// served residents and area; written at the end as a ";"-separated table with sum and percentage
// lines. Texts are kept as the files hold them (Windows-1252).

#include <string>
#include <string_view>
#include <vector>

namespace nebw {

inline constexpr const char* kMultiProjectTableHeader =
    "IdTown;Reg;Prov;Name;Resident;Area (Kmq);EM Field (dB\xB5V/m);Best Server;Freq. Mhz;Served Populat.;"
    "Served Area;POP 00-09;POP 10-19;POP 20-29;POP 30-39;POP 40-49;POP 50-59;POP 60-69;POP 70-79;POP 80-89;"
    "POP 90-99;POP >100;ADM_Capital;Alt.Server(E,Station,Freq)";
// The station-table run's header: without the alternative servers' column.
inline constexpr const char* kStationTableHeader =
    "IdTown;Reg;Prov;Name;Resident;Area (Kmq);EM Field (dB\xB5V/m);Best Server;Freq. Mhz;Served Populat.;"
    "Served Area;POP 00-09;POP 10-19;POP 20-29;POP 30-39;POP 40-49;POP 50-59;POP 60-69;POP 70-79;POP 80-89;"
    "POP 90-99;POP >100;ADM_Capital";

class MunicipalityTable {
public:
    // From the demographic base's bytes, read through DemographicBaseLayout: element i of the
    // table is the row of municipality i, the table as long as its largest number asks. Damaged
    // lines are left out and counted (DamagedMessage); a base with no municipality is refused.
    static MunicipalityTable FromDemographicText(std::string_view bytes, const std::string& path = "demographic.idd");
    const std::string& Refusal() const { return refusal_; }
    const std::string& DamagedMessage() const { return damaged_; }

    // Merges one project's population file (popol.csv, read through PopulationTableLayout): every
    // line of a municipality with a row whose field reaches `threshold` either becomes the best
    // server (strictly stronger; the one it displaces stays as the single alternative) or is
    // appended as an alternative. Lines without a municipality row are skipped. A damaged file
    // merges nothing: its refusal message is returned (empty when merged).
    std::string MergePopulation(std::string_view popolBytes, double threshold);

    // The station-table run's merge: a line whose field is strictly stronger than the row's best
    // and reaches `threshold` becomes the best server (the name trimmed, alternatives dropped);
    // nothing is ever appended, so every row keeps its 23 fields.
    std::string MergeStationPopulation(std::string_view popolBytes, double threshold);

    const std::vector<std::string>& Rows() const { return rows_; }
    std::size_t DataRows() const;

    struct Finished {
        std::string text;     // the whole table file, CRLF lines, final line break
        double residents = 0;
        double area = 0;
        double servedPopulation = 0;
        double servedArea = 0;
        std::string caption;  // MpPopCaption: "Popul.: 12.34% Area: 5.67%"
    };
    // The table file with `header` as its first line, and the totals.
    Finished Finish(const std::string& header = kMultiProjectTableHeader) const;

private:
    std::vector<std::string> rows_;
    std::string damaged_;  // the damaged lines' message; empty when none was left out
    std::string refusal_;
};

}  // namespace nebw
