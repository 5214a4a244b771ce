/*
 * Checks the municipality table on small texts built in memory: rows made from a demographic base,
 * population files merged into them, and the finished file with its totals. Town and ThreeTowns
 * give the base, PopLine and Popol the population file, and their round figures let the expected
 * sums be worked out by hand. A table comes from FromDemographicText, changes through the merges
 * and is read through Rows and Finish. Merges add up in one table, so their order matters; where
 * cases must be independent, the test copies an unmerged table.
 */
#include "multiproject/MunicipalityTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// A demographic line: number, region, province, capital flag, ..., name [8], ages [9..19],
// residents [20], area [21], longitude and latitude.
std::string Town(int id, const std::string& name, int residents, const std::string& area) {
    std::string line = std::to_string(id) + "\tSicilia\tME\t0\tx\tx\tx\tx\t" + name;
    // Each age field holds its own index, so a column taken from the wrong place shows in the
    // expected rows as a number out of sequence.
    for (int k = 9; k <= 19; ++k) line += "\t" + std::to_string(k);
    line += "\t" + std::to_string(residents) + "\t" + area + "\t15.5\t38.2";
    return line;
}

// Residents add up to 8000 and areas to 100.5; the percentages expected below rest on these sums,
// and the row positions on the numbers running from 1 to 3.
std::string ThreeTowns() {
    return "IdTown\tReg\tProv\r\n" + Town(1, "ALI", 1000, "10.5") + "\r\n" +
           Town(2, "BARCELLONA", 4000, "50") + "\r\n" + Town(3, "CASTROREALE", 3000, "40") + "\r\n";
}

std::string Popol(const std::vector<std::string>& lines) {
    std::string text = "IdTown;Freq. MHz;Station;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strength\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// Twenty-two fields, with the field strength at index 8. Residents and area are written as 0 here,
// yet merged rows show 4000 and 50: the served figures come from the table's own row.
std::string PopLine(int id, const std::string& freq, const std::string& station, const std::string& field) {
    return std::to_string(id) + ";" + freq + ";" + station + ";T;R;P;0;0;" + field + ";;1;2;3;4;5;6;7;8;9;10;11;0";
}

TEST(MunicipalityTable, BuildsOneRowPerMunicipality) {
    const MunicipalityTable t = MunicipalityTable::FromDemographicText(ThreeTowns());
    // A row's index is its municipality number, so slot 0 stays empty and DataRows counts one less
    // than the vector holds.
    ASSERT_EQ(t.Rows().size(), 4u);  // municipalities 0..3
    EXPECT_TRUE(t.Rows()[0].empty());
    EXPECT_EQ(t.Rows()[1], "1;Sicilia;ME;ALI;1000;10.5;0;;;0;0;9;10;11;12;13;14;15;16;17;18;19;0");
    EXPECT_EQ(t.DataRows(), 3u);
}

TEST(MunicipalityTable, BestServerAndAlternatives) {
    MunicipalityTable t = MunicipalityTable::FromDemographicText(ThreeTowns());
    const std::string head = "2;Sicilia;ME;BARCELLONA;4000;50;";
    const std::string ages = ";9;10;11;12;13;14;15;16;17;18;19;0";
    struct Step {
        std::string line;
        std::string row;
    };
    // The steps run on one table, each starting from the row the last one left. With a threshold
    // of 50, a weaker or equal server that reaches it is appended behind the ages: 50 is taken,
    // 49.9 is not. A stronger one, 70, takes the best place; the old best, A at 60, becomes the
    // sole alternative, and B and E drop out.
    const std::vector<Step> steps = {
        {PopLine(2, "98.5", "A", "60"), head + "60;A;98.5;4000;50" + ages},
        {PopLine(2, "99.1", "B", "50"), head + "60;A;98.5;4000;50" + ages + ";50;B;99.1"},
        {PopLine(2, "99.9", "D", "49.9"), head + "60;A;98.5;4000;50" + ages + ";50;B;99.1"},  // below threshold
        {PopLine(2, "100.2", "E", "60"), head + "60;A;98.5;4000;50" + ages + ";50;B;99.1;60;E;100.2"},  // equal
        {PopLine(2, "101", "C", "70"), head + "70;C;101;4000;50" + ages + ";60;A;98.5"},
        {PopLine(9, "101", "C", "70"), head + "70;C;101;4000;50" + ages + ";60;A;98.5"},  // no such row: skipped
        {PopLine(0, "1", "2", "99"), head + "70;C;101;4000;50" + ages + ";60;A;98.5"},
    };
    for (const Step& s : steps) {
        t.MergePopulation(Popol({s.line}), 50);
        EXPECT_EQ(t.Rows()[2], s.row) << "after " << s.line;
    }
}

TEST(MunicipalityTable, TableFileWithSumAndPercentageLines) {
    MunicipalityTable t = MunicipalityTable::FromDemographicText(ThreeTowns());
    const MunicipalityTable::Finished none = t.Finish();
    EXPECT_EQ(none.caption, "Popul.: 0.00% Area: 0.00%");
    const std::vector<std::string> tail = {
        "", " ;;;SUM;=somma(e2:e4);=somma(f2:f4);;;;=somma(j2:j4);=somma(k2:k4)", " ;;;%;;;;;;=j6/E6*100;=k6/F6*100", ""};
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = none.text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(none.text.substr(start, at - start));
    lines.push_back(none.text.substr(start));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].substr(0, 7), "IdTown;");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), tail);
    EXPECT_EQ(lines[1].substr(0, 6), "1;Sici");

    // Towns 1 and 3 are served: 1000 + 3000 of 8000 residents is 50%, and 10.5 + 40 of 100.5 is
    // 50.25% after rounding.
    t.MergePopulation(Popol({PopLine(1, "98.5", "A", "66"), PopLine(3, "98.5", "A", "80")}), 50);
    const MunicipalityTable::Finished served = t.Finish();
    EXPECT_DOUBLE_EQ(served.residents, 8000);
    EXPECT_DOUBLE_EQ(served.servedPopulation, 4000);
    EXPECT_DOUBLE_EQ(served.area, 100.5);
    EXPECT_EQ(served.caption, "Popul.: 50.00% Area: 50.25%");
}

// Every line of the base is checked: a municipality numbered beyond the file's line count keeps
// its row and residents; a damaged line is left out and counted; line ends of any kind read alike.
TEST(MunicipalityTable, DemographicLinesAreReadWholeAndCounted) {
    const std::string header = "IdTown\tReg\tProv\r\n";
    std::string cut = Town(2, "BARCELLONA", 4000, "50");
    // Drops the latitude, leaving 23 of the 24 fields.
    cut = cut.substr(0, cut.rfind('\t'));
    const struct {
        const char* name;
        std::string text;
        double residents;
        int damaged, first;
    } cases[] = {
        {"numbered beyond the line count", header + Town(1, "ALI", 1000, "10.5") + "\r\n" + Town(7, "FAR", 500, "5") + "\r\n", 1500, 0, 0},
        {"LF and CR line ends, no final one", header + Town(1, "ALI", 1000, "10.5") + "\n" + Town(2, "B", 4000, "50") + "\r" + Town(3, "C", 3000, "40"), 8000, 0, 0},
        {"the last field missing", header + Town(1, "ALI", 1000, "10.5") + "\r\n" + cut + "\r\n" + Town(3, "C", 3000, "40") + "\r\n", 4000, 1, 3},
        {"letters in the area", header + Town(1, "ALI", 1000, "10.5") + "\r\n" + Town(3, "C", 3000, "4x0") + "\r\n", 1000, 1, 3},
        {"a number no row can hold", header + Town(1, "ALI", 1000, "10.5") + "\r\n" + Town(-3, "C", 3000, "40") + "\r\n", 1000, 1, 3},
        // A value outside its quantity: an area, a place, a population, the capital flag.
        {"a negative area", header + Town(1, "ALI", 1000, "10.5") + "\r\n" + Town(3, "C", 3000, "-1") + "\r\n", 1000, 1, 3},
        {"an area of 1e30", header + Town(1, "ALI", 1000, "10.5") + "\r\n" + Town(3, "C", 3000, "1e30") + "\r\n", 1000, 1, 3},
        {"negative residents", header + Town(1, "ALI", 1000, "10.5") + "\r\n" + Town(3, "C", -1, "40") + "\r\n", 1000, 1, 3},
        {"a longitude of 181", header + Town(1, "ALI", 1000, "10.5") + "\r\n" +
                                   Town(3, "C", 3000, "40").replace(Town(3, "C", 3000, "40").rfind("\t15.5\t"), 6, "\t181.0") + "\r\n",
         1000, 1, 3},
        {"a capital flag of 2", header + Town(1, "ALI", 1000, "10.5") + "\r\n" +
                                    Town(3, "C", 3000, "40").replace(Town(3, "C", 3000, "40").find("\tME\t0\t"), 6, "\tME\t2\t") + "\r\n",
         1000, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MunicipalityTable t = MunicipalityTable::FromDemographicText(c.text, "/x/base.idd");
        EXPECT_TRUE(t.Refusal().empty());
        EXPECT_DOUBLE_EQ(t.Finish().residents, c.residents);
        if (c.damaged == 0) {
            EXPECT_EQ(t.DamagedMessage(), "");
        } else {
            EXPECT_EQ(t.DamagedMessage(), "base.idd: 1 damaged line left out (the first is line " + std::to_string(c.first) + ").");
        }
    }
    // Without a single town the whole base is refused, unlike a base with one damaged line beside
    // a good one.
    EXPECT_EQ(MunicipalityTable::FromDemographicText(header, "/x/base.idd").Refusal(), "File not correct...\nbase.idd");
    EXPECT_EQ(MunicipalityTable::FromDemographicText("", "/x/base.idd").Refusal(), "File not correct...\nbase.idd");
}

// A population file with a damaged line merges nothing and says why; one whose lines end in LF or
// CR merges as the good one. The program writes the file: one cut before its last line end (a
// field strength of 80 read as 8) merges nothing either.
TEST(MunicipalityTable, DamagedPopulationFilesMergeNothing) {
    const MunicipalityTable base = MunicipalityTable::FromDemographicText(ThreeTowns());
    MunicipalityTable good = base;
    EXPECT_EQ(good.MergePopulation(Popol({PopLine(1, "98.5", "A", "66"), PopLine(3, "98.5", "A", "80")}), 50), "");
    const std::string lf = "IdTown\n" + PopLine(1, "98.5", "A", "66") + "\r" + PopLine(3, "98.5", "A", "80") + "\n";
    MunicipalityTable ends = base;
    EXPECT_EQ(ends.MergePopulation(lf, 50), "");
    EXPECT_EQ(ends.Rows(), good.Rows());
    MunicipalityTable cut = base;
    EXPECT_EQ(cut.MergePopulation(lf.substr(0, lf.size() - 1), 50), "File not correct...\npopol.csv");
    EXPECT_EQ(cut.Rows(), base.Rows());
    // The second one is cut after 20 characters, inside the field strength: 80 becomes a plausible
    // 8, and the fields behind it are missing.
    for (const std::string& damaged : {PopLine(3, "98.5", "A", "8x0"), PopLine(3, "98.5", "A", "80").substr(0, 20),
                                       PopLine(3, "98.5", "A", "1e30"), PopLine(3, "0", "A", "80"),
                                       PopLine(3, "98.5", "A", "-50.1"), "3.5" + PopLine(3, "98.5", "A", "80").substr(1)}) {
        MunicipalityTable t = base;
        // The good line for town 1 stands first, so unchanged rows prove that a damaged line
        // further down keeps the earlier ones from being merged too.
        EXPECT_EQ(t.MergePopulation(Popol({PopLine(1, "98.5", "A", "66"), damaged}), 50), "File not correct...\npopol.csv");
        EXPECT_EQ(t.Rows(), base.Rows());
        EXPECT_EQ(t.MergeStationPopulation(Popol({damaged}), 50), "File not correct...\npopol.csv");
        EXPECT_EQ(t.Rows(), base.Rows());
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
