/*
 * Checks how a plants table is read: which lines become rows and records, which are counted as
 * damaged, and how one line becomes a station. LineWith supplies a good line of 22 fields with
 * chosen ones replaced, so a case differs from a valid line just where it means to; the shipped
 * sample serves the whole-file cases. ReadPlantsTable gives rows and records together, and
 * PlantStation turns a record or a line's text into a station, throwing on the damaged lines tried
 * here. The last tests cover the program folder path and the window scale worked out from a
 * station.
 */
#include "multiproject/PlantsTable.h"

#include "multiproject/StationTableRun.h"

#include "core/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace nebw::NEBW_UNIT {

namespace {

// A full station line with some fields replaced.
std::string LineWith(std::initializer_list<std::pair<std::size_t, std::string>> changes) {
    // The tests name fields by index, so the order matters: 3 and 4 are longitude and latitude, 5
    // elevation, 6 radius, 8 frequency, 11 power, 17 gain and 21 height. Positions are packed
    // degrees, minutes and seconds, so 153300.0 is 15 degrees 33 minutes.
    std::vector<std::string> f = {"RADIO", "NAME", " SITE ", "153300.0", "381100.0", "100", "50", "BC", "98.5", "FM",
                                  "0",     "1000", "1.5",    "1",        "0",        "c:\\nebw\\antenne", "ANT",
                                  "0",     "0",    "0",      "0",        "30"};
    // The index is not checked, so it must stay below 22.
    for (const auto& [i, value] : changes) f[i] = value;
    std::string line;
    for (std::size_t k = 0; k < f.size(); ++k) line += (k ? ";" : "") + f[k];
    return line;
}

std::string LineWith(std::size_t i, const std::string& value) { return LineWith({{i, value}}); }

TEST(PlantsTable, ListsLinesWithTheirFieldsAndKeepsRowEqualToLine) {
    const std::string text = LineWith(0, " RADIO ") + "\r\n" +  //
                             LineWith(1, "") + "\r\n" +         // no name: no row
                             "only;two\r\n" +                   // too few fields: damaged
                             LineWith(8, "104.7") + "\r\n" +    //
                             LineWith(7, " ") + "\r\n" +        // a blank counts as text
                             LineWith(8, "99");                 // no line end: still a line
    const PlantsTableListing listing = ReadPlantsTable(text);
    const std::vector<ListedPlant>& rows = listing.rows;
    ASSERT_EQ(rows.size(), 4u);
    // Row lines count from 0 while the damage report counts from 1: the two-field line is the
    // third, index 2, reported as 3. The unnamed line is skipped without counting as damage.
    EXPECT_EQ(rows[0].line, 0);
    EXPECT_EQ(rows[0].entry, "RADIO");
    EXPECT_EQ(rows[0].site, "SITE");
    EXPECT_EQ(rows[0].detail, "98.500");
    EXPECT_EQ(rows[1].line, 3);
    EXPECT_EQ(rows[1].detail, "104.700");
    EXPECT_EQ(rows[2].line, 4);
    EXPECT_EQ(rows[3].line, 5);
    EXPECT_EQ(rows[3].detail, "99.000");
    EXPECT_EQ(listing.damaged.count, 1);
    EXPECT_EQ(listing.damaged.first, 3);
    EXPECT_EQ(ListPlantsTable(LineWith(8, "98.5")).size(), 1u);
    EXPECT_TRUE(ListPlantsTable("").empty());
    EXPECT_EQ(ReadPlantsTable("", "/x/p.csv").refusal, "File not correct...\np.csv");
}

// A line cut short, by any number of its fields, is damaged: never listed and studied with its
// missing fields as defaults (height 0 m, gain 0 dB, no pattern).
TEST(PlantsTable, ALineCutShortIsDamagedNotPadded) {
    // Gain, antenna and height get values that differ from the defaults, so a station padded from
    // a short line could not pass for the good one.
    const std::string good = LineWith({{17, "12.1"}, {16, "FM-4DIPOLE-DIR"}, {21, "35"}});
    std::vector<std::string> f;
    for (std::size_t start = 0;;) {
        const std::size_t at = good.find(';', start);
        f.push_back(good.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    ASSERT_EQ(f.size(), 22u);
    for (std::size_t kept = 2; kept < 22; ++kept) {
        std::string cut;
        for (std::size_t k = 0; k < kept; ++k) cut += (k ? ";" : "") + f[k];
        SCOPED_TRACE(std::to_string(kept) + " fields");
        // The cut line sits between two good ones, so the row after it must still have line index
        // 2: a damaged line uses up its number.
        const PlantsTableListing listing = ReadPlantsTable(good + "\r\n" + cut + "\r\n" + good + "\r\n");
        ASSERT_EQ(listing.rows.size(), 2u);
        EXPECT_EQ(listing.rows[1].line, 2);
        EXPECT_EQ(listing.damaged.count, 1);
        EXPECT_EQ(listing.damaged.first, 2);
        EXPECT_THROW(PlantStation(cut, "/app", StationRecord{}), std::invalid_argument);
    }
    // The good line gives its own values; written twice it is two rows.
    const PlantsTableListing twice = ReadPlantsTable(good + "\r\n" + good + "\r\n");
    ASSERT_EQ(twice.rows.size(), 2u);
    ASSERT_EQ(twice.records.size(), 2u);
    const StationRecord s = PlantStation(twice.records[1], "/app", StationRecord{});
    EXPECT_EQ(s.TxHeightAgl, 35.0f);
    EXPECT_DOUBLE_EQ(s.TxGain, 12.1);
    EXPECT_EQ(s.TxAntennaName, "FM-4DIPOLE-DIR");
    EXPECT_EQ(s.TxMiscLoss, 1.5f);
}

// A value outside its quantity is damage: the line is left out and counted, the file and the line
// named, never listed and studied (a plant at 0 MHz ran to "Coverd Population: 0" and left a
// project Open refused; one at 91 degrees to "Map too big").
TEST(PlantsTable, ValuesOutsideTheirQuantitiesAreDamage) {
    // Band cases may change two fields, because the service in field 0 decides which frequencies
    // are allowed: 98.5 MHz is good for RADIO and damage for DAB VHF. With the sequence number 7
    // no service sets the band, and 5000 MHz is still refused.
    const struct {
        const char* what;
        std::initializer_list<std::pair<std::size_t, std::string>> changes;
    } damaged[] = {
        {"power -1 W", {{11, "-1"}}},
        {"power 0 W", {{11, "0"}}},
        {"power 1e30 W", {{11, "1e30"}}},
        {"frequency 0", {{8, "0"}}},
        {"an FM station at 150 MHz", {{8, "150"}}},
        {"a DAB station at 98.5 MHz", {{0, "DAB VHF"}, {8, "98.5"}}},
        {"a frequency no service has", {{0, "7"}, {8, "5000"}}},
        {"height -35 m", {{21, "-35"}}},
        {"gain 1e30 dB", {{17, "1e30"}}},
        {"latitude 91 degrees", {{4, "910000.0"}}},
        {"longitude 181 degrees", {{3, "1810000.0"}}},
        {"69 minutes", {{3, "156900.0"}}},
        {"60 seconds", {{4, "381160.0"}}},
        {"elevation above any summit", {{5, "12000"}}},
        {"elevation below sea level, which a project cannot hold", {{5, "-10"}}},
        {"radius 0 km", {{6, "0"}}},
        {"radius 5000 km", {{6, "5000"}}},
        {"loss -1 dB", {{12, "-1"}}},
        {"delay 1e6 us", {{14, "1e6"}}},
        {"rotation 400 degrees", {{19, "400"}}},
        {"tilt 45 degrees", {{20, "45"}}},
        {"offset class 3", {{10, "3"}}},
        {"stereo 2", {{13, "2"}}},
        {"polarisation 3", {{18, "3"}}},
        {"a quoted service", {{0, "\"RADIO\""}}},
        {"a service no project has", {{0, "FM"}}},
        {"a negative sequence number", {{0, "-3"}}},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        const std::string text = LineWith(1, "FIRST") + "\r\n" + LineWith(c.changes) + "\r\n" + LineWith(1, "THIRD") + "\r\n";
        const PlantsTableListing listing = ReadPlantsTable(text, "/tables/plants.csv");
        ASSERT_EQ(listing.rows.size(), 2u);
        EXPECT_EQ(listing.rows[1].line, 2) << "row i stays line i";
        EXPECT_EQ(DamagedLinesMessage("/tables/plants.csv", listing.damaged),
                  "plants.csv: 1 damaged line left out (the first is line 2).");
    }
    // The edges of each quantity, the line's own service and the imports' sequence numbers read.
    const struct {
        const char* what;
        std::initializer_list<std::pair<std::size_t, std::string>> changes;
    } good[] = {
        {"the pole and the antimeridian", {{3, "-1800000.0"}, {4, "900000"}}},
        {"59 minutes and seconds", {{3, "155959.9"}}},
        {"a TV station at 600 MHz", {{0, "TV"}, {8, "600"}}},
        {"DAB in band III", {{0, " DAB VHF "}, {8, "223.936"}}},
        {"a sequence number, any band", {{0, "12"}, {8, "1470"}}},
        {"no service at all", {{0, " "}, {8, "36"}}},
        {"stereo as the old files wrote true", {{13, "-1"}}},
        {"power 0.1 W, height 0 m, radius 1 km", {{11, "0.1"}, {21, "0"}, {6, "1"}}},
        {"an unlisted line's blank frequency and position", {{8, ""}, {3, ""}}},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.what);
        const PlantsTableListing listing = ReadPlantsTable(LineWith(c.changes) + "\r\n");
        EXPECT_FALSE(listing.damaged.Any());
        // Records are counted here, not rows: a line may be read without damage and still not be
        // listed, as with a blank frequency.
        EXPECT_EQ(listing.records.size(), 1u);
    }
}

// The shipped five-station sample.
std::string Sample() { return ReadFileBytes(JoinPath(NEBW_BUILT_APP_DIR, "plants-sample.csv")).value(); }

// The four damaged tables: nothing is listed from an empty or random file; from a table cut inside
// a line or with one number field holding letters the damaged line is left out and counted.
TEST(PlantsTable, DamagedTablesListOnlyTheirGoodLines) {
    const std::string sample = Sample();
    ASSERT_EQ(ReadPlantsTable(sample).rows.size(), 5u);
    std::string noise;
    // A fixed sequence, so a failure repeats: 13, 180, 91 and so on. As 167 is odd, 256 steps pass
    // through every byte value, line ends and semicolons included.
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    const std::size_t third = sample.find("RADIO;SAMPLE FM 3");
    // Changes the first match at or after the given offset in a copy of the sample. The field must
    // be there: a failed find makes replace throw std::out_of_range.
    const auto replaced = [&](const std::string& field, const std::string& with, std::size_t from) {
        std::string text = sample;
        text.replace(text.find(field, from), field.size(), with);
        return text;
    };
    std::string crOnly = sample;
    // Removes the LF of each pair and searches on from the CR left behind, so no pair is missed as
    // the text shrinks.
    for (std::size_t at = crOnly.find("\r\n"); at != std::string::npos; at = crOnly.find("\r\n", at)) crOnly.erase(at + 1, 1);
    // A damaged count of -1 or a first line of 0 means the value is not checked. The two samples
    // shortened at the end differ by two bytes: without the final CR LF the last line still
    // counts, with two characters less it is damaged.
    const struct {
        const char* name;
        std::string text;
        std::size_t rows;
        int damaged, first;
    } cases[] = {
        {"empty", "", 0, 0, 0},
        {"2000 random bytes", noise, 0, -1, 0},
        {"cut inside line 3", sample.substr(0, third + 40), 2, 1, 3},
        {"longitude of letters", replaced("153154.0", "ABCDEF", 0), 4, 1, 3},
        {"power of letters", replaced(";2000;", ";abc;", 0), 4, 1, 3},
        {"a cut frequency", replaced(";101.4;", ";1e;", 0), 4, 1, 3},
        {"a cut position", replaced("153154.0", "1531", 0), 4, 1, 3},
        {"the last line without its line end", sample.substr(0, sample.size() - 2), 5, 0, 0},
        {"the last line cut inside a field", sample.substr(0, sample.size() - 4), 4, 1, 5},
        {"CR line ends", crOnly, 5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlantsTableListing listing = ReadPlantsTable(c.text);
        EXPECT_EQ(listing.rows.size(), c.rows);
        if (c.damaged >= 0) {
            EXPECT_EQ(listing.damaged.count, c.damaged);
        }
        if (c.first > 0) {
            EXPECT_EQ(listing.damaged.first, c.first);
        }
        for (const ListedPlant& row : listing.rows) {
            // Every listed line gives its station.
            const auto record = std::find_if(listing.records.begin(), listing.records.end(),
                                             [&](const TableRecord& r) { return r.line == row.line + 1; });
            // Row lines count from 0 and record lines from 1, hence the + 1 in the search; this
            // fatal check stops the test before an end iterator is dereferenced.
            ASSERT_NE(record, listing.records.end());
            EXPECT_NO_THROW(PlantStation(*record, "/app", StationRecord{}));
        }
    }
    EXPECT_THROW(PlantStation(replaced("153154.0", "ABCDEF", 0).substr(third, 140), "/app", StationRecord{}),
                 std::invalid_argument);
    EXPECT_THROW(PlantStation(replaced(";2000;", ";abc;", 0).substr(third, 140), "/app", StationRecord{}),
                 std::invalid_argument);
}

// A table saved with LF line ends, or with LF lines added to a CRLF table, lists every line; a
// spreadsheet's empty rows are no damage.
TEST(PlantsTable, LinesEndedByLfAreLinesToo) {
    const std::string sample = Sample();
    std::string lf = sample;
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    const PlantsTableListing listing = ReadPlantsTable(lf);
    EXPECT_EQ(listing.rows.size(), 5u);
    EXPECT_FALSE(listing.damaged.Any());
    const std::string added = lf.substr(0, lf.find('\n') + 1);
    const PlantsTableListing mixed = ReadPlantsTable(sample + ";;;;\r\n" + added + added);
    EXPECT_EQ(mixed.rows.size(), 7u);
    EXPECT_FALSE(mixed.damaged.Any());
    EXPECT_EQ(mixed.rows.back().line, 7);
}

// The folder is matched after trimming and without regard to case, and backslashes in the rest
// become slashes, with none left at the end. It must match a whole folder name: c:\nebwold begins
// with the same letters but stays unchanged, as does a path elsewhere.
TEST(PlantsTable, ProgramFolderPrefixInAnyCase) {
    EXPECT_EQ(ProgramFolderPath("c:\\nebw\\antenne", "/opt/nebw"), "/opt/nebw/antenne");
    EXPECT_EQ(ProgramFolderPath(" C:\\NEBW\\antenne\\ ", "/opt/nebw"), "/opt/nebw/antenne");
    EXPECT_EQ(ProgramFolderPath("C:\\Nebw", "/opt/nebw"), "/opt/nebw");
    EXPECT_EQ(ProgramFolderPath("c:\\nebwold\\antenne", "/opt/nebw"), "c:\\nebwold\\antenne");
    EXPECT_EQ(ProgramFolderPath("/srv/patterns", "/opt/nebw"), "/srv/patterns");
}

TEST(PlantsTable, StationFromALine) {
    const StationRecord s = PlantStation(LineWith(2, " PEAK ") , "/app", StationRecord{});
    EXPECT_EQ(s.TxStationName, "NAME");
    EXPECT_EQ(s.TxSiteName, "PEAK");
    EXPECT_DOUBLE_EQ(s.TxLon, 15 * 3600 + 33 * 60);
    EXPECT_DOUBLE_EQ(s.TxLat, 38 * 3600 + 11 * 60);
    EXPECT_EQ(s.TxGroundElev, 100.0f);
    EXPECT_EQ(s.TxRadiusKm, 50);
    EXPECT_DOUBLE_EQ(s.TxFreqMHz, 98.5);
    EXPECT_DOUBLE_EQ(s.TxPowerW, 1000);
    EXPECT_EQ(s.TxMiscLoss, 1.5f);
    EXPECT_EQ(s.TxAntennaDir, "/app/antenne");
    EXPECT_EQ(s.TxAntennaName, "ANT");
    EXPECT_EQ(s.TxHeightAgl, 30.0f);
    EXPECT_EQ(s.TxPatternText, "NOPATLOAD");
    EXPECT_EQ(s.TxColour, 0);

    // A blank field does not always mean zero: stereo becomes true, polarisation 1 and radius 200
    // km, while elevation becomes 0. Radius halves go to the even number, so 12.5 gives 12 and
    // 13.5 gives 14. The columns not under test repeat the values of the unchanged line.
    struct Case {
        std::size_t field;
        const char* text;
        bool stereo;
        int polarisation;
        int radius;
        float elevation;
    } cases[] = {
        {13, "", true, 0, 50, 100},  {13, "0", false, 0, 50, 100}, {13, "-1", true, 0, 50, 100},
        {18, "", true, 1, 50, 100},  {18, "2", true, 2, 50, 100},  {6, "", true, 0, 200, 100},
        {6, "12.5", true, 0, 12, 100}, {6, "13.5", true, 0, 14, 100}, {5, "", true, 0, 50, 0},
    };
    for (const Case& c : cases) {
        const StationRecord r = PlantStation(LineWith(c.field, c.text), "/app", StationRecord{});
        EXPECT_EQ(r.TxStereo, c.stereo) << c.field << " " << c.text;
        EXPECT_EQ(r.TxPolarization, c.polarisation) << c.field << " " << c.text;
        EXPECT_EQ(r.TxRadiusKm, c.radius) << c.field << " " << c.text;
        EXPECT_EQ(r.TxGroundElev, c.elevation) << c.field << " " << c.text;
    }
    // A rotation of 40000 and a height of 1e300, more than a float can hold, are refused rather
    // than clipped or converted.
    EXPECT_THROW(PlantStation(LineWith(19, "40000"), "/app", StationRecord{}), std::invalid_argument);
    EXPECT_THROW(PlantStation(LineWith(21, "1e300"), "/app", StationRecord{}), std::invalid_argument);
    EXPECT_THROW(PlantStation("RADIO;NAME", "/app", StationRecord{}), std::invalid_argument);
}

TEST(PlantsTable, StationWindowScaleByRadiatedPower) {
    // The gain counts in decibels: 10000 W with 10 dB radiates 100000 W and gives 1000000, while
    // 10001 W passes that limit and doubles the scale. 20000 W still gives 750000 and 19990 W
    // falls to 500000. Lowering the threshold from 66 to 65 doubles the scale for both powers
    // tried.
    struct Case {
        const char* power;
        const char* gain;
        int threshold;
        double scale;
    } cases[] = {
        {"100000", "0", 66, 1000000}, {"100010", "0", 66, 2000000}, {"50000", "0", 66, 1000000},
        {"20000", "0", 66, 750000},   {"19990", "0", 66, 500000},   {"100000", "0", 65, 2000000},
        {"19990", "0", 65, 1000000},  {"10000", "10", 66, 1000000}, {"10001", "10", 66, 2000000},
    };
    for (const Case& c : cases) {
        const StationRecord s = PlantStation(LineWith({{11, c.power}, {17, c.gain}}), "/app", StationRecord{});
        EXPECT_DOUBLE_EQ(StationWindowScale(s, c.threshold), c.scale) << c.power << " W, " << c.gain << " dB, " << c.threshold;
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
