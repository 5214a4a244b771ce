// The station-table run through the real project flows on the sample terrain, with stubs only at
// the interaction seam: three stations of a plants table with an isotropic pattern, a stop asked
// during the second; no station checked; the window of a station sized by its pattern's gain; the
// same results on one worker thread as on several, and for neighbouring stations the projects that
// fresh programs make of each alone.

#include "multiproject/StationTableRun.h"

#include "core/TextFile.h"
#include "multiproject/MunicipalityTable.h"
#include "project/ProjectFile.h"
#include "project/ProjectIO.h"
#include "stations/AntennaPatterns.h"
#include "support/SampleFlows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

std::string Plant(const std::string& name, const std::string& lon, const std::string& freq) {
    return "RADIO;" + name + ";SITE " + name + ";" + lon + ";381100.0;0;40;BC;" + freq +
           ";FM;0;1000;0;;0;c:\\nebw\\antenne;NONE;0;;0;0;30\r\n";
}

struct Fixture {
    test::SampleFlows p;
    MpRunContext context = MpRunContextOf(p.mp, *p.flows, 2);
    Fixture() {
        p.app.Write("antenne/NONE.pat", IsotropicPatternText());
        p.mp.PopThreshold = 54;
        p.mp.MpRunState = 1;
    }
    bool Saved(const std::string& name) const { return FileExists(p.app.File("tempPrj/" + name + ".neb")); }
};

class StationTableRunFlows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::HaveSampleGeodata()) GTEST_SKIP() << "no sample terrain in the built program folder";
    }
};

TEST_F(StationTableRunFlows, StopInTheSecondOfThreeStationsEndsAfterIt) {
    Fixture f;
    StationTableRows rows;
    rows.path = f.p.app.File("plants.csv");
    rows.text = Plant("ST A", "153300.0", "98.5") + Plant("ST B", "153600.0", "101.1") + Plant("ST C", "153900.0", "104");
    rows.listed = {true, true, true};
    rows.checked = {true, true, true};
    rows.entries = {"RADIO", "RADIO", "RADIO"};
    // The service's option file differs from the options in memory: the run loads it after each study.
    OptionSet fromFile;
    ASSERT_TRUE(LoadFileOption(fromFile, f.p.appPath, "option", std::string("RADIO"), f.p.ui));
    f.p.options.levels.LevelScaleValue(1) = static_cast<std::int16_t>(fromFile.levels.LevelScaleValue(1) + 7);

    std::vector<std::string> statuses;
    std::vector<bool> stationRunWhileShown;
    std::vector<std::pair<int, MpRowMark>> marks;
    std::string notes;
    MpRunHooks h;
    h.status = [&](const std::string& t) {
        statuses.push_back(t);
        if (t.rfind("Analysing 2 of 3", 0) == 0) f.p.mp.MpRunState = 2;  // Exit pressed during the second station
    };
    h.refresh = [&](const ViewChanges&) { stationRunWhileShown.push_back(f.p.mp.MpStationRun); };
    h.markRow = [&](int row, MpRowMark m) { marks.emplace_back(row, m); };
    h.showTotals = [&](const std::string&, const std::string& n) {
        if (!n.empty()) notes = n;
    };
    const std::string table = f.p.app.File("out.csv");
    f.p.ui.files.push_back(table);

    Agcom(f.context, rows, h);

    // Two stations studied and saved to tempPrj under their names, the third never.
    EXPECT_TRUE(f.Saved("ST A"));
    EXPECT_TRUE(f.Saved("ST B"));
    EXPECT_FALSE(f.Saved("ST C"));
    ASSERT_FALSE(stationRunWhileShown.empty());
    EXPECT_TRUE(std::all_of(stationRunWhileShown.begin(), stationRunWhileShown.end(), [](bool on) { return on; }));
    EXPECT_FALSE(f.p.mp.MpStationRun);
    EXPECT_EQ(f.p.mp.MpRunState, 0);
    EXPECT_EQ(f.p.options.levels.LevelScaleValue(1), fromFile.levels.LevelScaleValue(1));
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Analysing 2 of 3: SITE ST B..."), statuses.end());
    EXPECT_EQ(notes.substr(notes.rfind("\r\n") + 2), "Station n. : 2");
    EXPECT_EQ(f.p.view.MapContentKind, MapContentKind::MultiProjectMap);
    EXPECT_NE(std::find(marks.begin(), marks.end(), std::make_pair(1, MpRowMark::Done)), marks.end());
    EXPECT_EQ(std::find(marks.begin(), marks.end(), std::make_pair(2, MpRowMark::Executing)), marks.end());

    // Entries of stations 1 and 2 only, field and delay as Singles.
    std::set<int> numbers;
    std::set<std::string> station2;
    const JoinedMap& joined = f.p.mp.JoinedMap;
    for (int x = 0; x < joined.Side(); ++x)
        for (int y = 0; y < joined.Side(); ++y)
            for (const JoinedCellEntry& e : joined.Cell(x, y)) {
                numbers.insert(e.StationNo);
                if (e.StationNo == 2) station2.insert(e.Text());
            }
    numbers.erase(0);  // the sea
    EXPECT_EQ(numbers, (std::set<int>{1, 2}));
    // The field is not rounded to "#0.0": some entry keeps two decimals.
    EXPECT_TRUE(std::any_of(station2.begin(), station2.end(), [](const std::string& text) {
        const std::vector<std::string> fields = SplitText(text, '|');
        const std::size_t dot = fields.size() > 1 ? fields[1].find('.') : std::string::npos;
        return dot != std::string::npos && fields[1].size() - dot > 2;
    }));
    EXPECT_TRUE(station2.count("2|0|-1|101.1|1"));  // beyond the 40 km radius

    // The table: the station-run header, best servers replaced, never appended.
    const auto bytes = ReadFileBytes(table);
    ASSERT_TRUE(bytes);
    const std::vector<std::string_view> lines = SplitCrLf(*bytes);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], kStationTableHeader);
    std::set<std::string> servers;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> town = SplitText(lines[i], ';');
        if (town.size() == 23 && !town[7].empty()) servers.insert(town[7]);
    }
    EXPECT_FALSE(servers.empty());
    for (const std::string& server : servers) EXPECT_TRUE(server == "SITE ST A" || server == "SITE ST B") << server;
    ASSERT_EQ(f.p.ui.launched.size(), 1u);
    EXPECT_EQ(f.p.ui.launched[0], table);
}

TEST(StationTableRun, SingleTextsOfFieldAndDelay) {
    EXPECT_EQ(JoinedCellEntry::StationSingles(3, 59.96f, 152.33334f, 98.5, 1).Text(), "3|59.96|152.3333|98.5|1");
    EXPECT_EQ(JoinedCellEntry::StationSingles(3, -1, 12, 98.5, 0).Text(), "3|0|12|98.5|0");
    EXPECT_EQ(JoinedCellEntry::Station(3, 59.96f, 152.33334f, 98.5, 1).Text(), "3|60.0|152|98.5|1");
    // The merge compares the kept values: 59.96 loses to 59.97.
    JoinedMap map;
    map.Create(2);
    map.AddNewInArray(1, 1, JoinedCellEntry::StationSingles(3, 59.96f, 1, 98.5, 1));
    map.AddNewInArray(1, 1, JoinedCellEntry::StationSingles(3, 59.97f, 1, 98.5, 1));
    EXPECT_EQ(map.CellTexts(1, 1), (std::vector<std::string>{"3|59.97|1|98.5|1"}));
}

TEST_F(StationTableRunFlows, NoCheckedStationEndsBeforeTheJoinedMap) {
    Fixture f;
    StationTableRows rows;
    rows.text = Plant("ST A", "153300.0", "98.5");
    rows.listed = {true};
    rows.checked = {false};
    Agcom(f.context, rows, {});
    EXPECT_FALSE(f.Saved("ST A"));
    EXPECT_FALSE(f.p.mp.MpStationRun);
    EXPECT_EQ(f.p.mp.MpRunState, 0);
    EXPECT_FALSE(f.p.mp.JoinedMap.Allocated());
}

TEST_F(StationTableRunFlows, StationWindowsTakeTheGainOfThePatternFile) {
    // The line says 0 dB, the pattern file 10 dB: 19,990 W give 199.9 kW, the window of scale
    // 2,000,000 doubled, as the station's study will use it.
    Fixture f;
    std::string pattern = "ISO,10.0,2\r\n";
    for (int k = 0; k < 72; ++k) pattern += std::to_string(5 * k) + ",1\r\n";
    f.p.app.Write("antenne/GAIN10.pat", pattern);
    StationTableRows rows;
    rows.text = "RADIO;ST;SITE;153300.0;381100.0;0;40;BC;98.5;FM;0;19990;0;;0;c:\\nebw\\antenne;GAIN10;0;;0;0;30\r\n";
    rows.listed = {true};
    rows.checked = {true};
    rows.entries = {"RADIO"};
    MpRunHooks h;
    // Exit pressed as the run starts: the joined map is sized, no station studied.
    h.status = [&](const std::string& text) {
        if (text == "Perform Initial Setting...") f.p.mp.MpRunState = 2;
    };
    f.p.ui.files.push_back(std::nullopt);
    Agcom(f.context, rows, h);
    EXPECT_FALSE(f.Saved("ST"));
    EXPECT_NEAR(f.p.mp.joined.JoinedScale, 4000000, 400000);
}

// What a station-table run leaves: its saved projects (with the study's date and time, which
// differ from run to run, blanked), the population copies beside them, every joined cell's
// entries, the table and the log, with the program folder's path as "<app>".
struct RunResults {
    std::map<std::string, std::string> files;  // by name in tempPrj
    std::vector<std::vector<std::string>> cells;
    std::string table;
    std::string log;
};

// A directional pattern of 3 dB whose back half has the relative field `back`.
std::string Gain3Pattern(const std::string& back) {
    std::string pattern = "DIR,3.0,2\r\n";
    for (int k = 0; k < 72; ++k) pattern += std::to_string(5 * k) + "," + (k < 36 ? "1" : back) + "\r\n";
    return pattern;
}

// The run of `lines` in a fresh program folder; `adjust` may change the fixture and the hooks first.
RunResults RunStationTable(int workers, const StationTableRows& lines,
                           const std::function<void(Fixture&, MpRunHooks&)>& adjust = {}) {
    namespace fs = std::filesystem;
    Fixture f;
    f.p.app.Write("antenne/GAIN3.pat", Gain3Pattern("0.5"));
    f.p.flows->workers = workers;
    f.p.mp.MpFineRes = true;
    MpRunContext c = MpRunContextOf(f.p.mp, *f.p.flows, workers);
    StationTableRows rows = lines;
    rows.path = f.p.app.File("plants.csv");
    const std::string table = f.p.app.File("out.csv");
    f.p.ui.files.push_back(table);
    MpRunHooks hooks;
    if (adjust) adjust(f, hooks);
    Agcom(c, rows, hooks);

    // The projects and the log name folders of the program folder, which is each run's own.
    const auto sameFolder = [&f](std::string text) {
        for (std::size_t at = text.find(f.p.appPath); at != std::string::npos; at = text.find(f.p.appPath, at))
            text.replace(at, f.p.appPath.size(), "<app>");
        return text;
    };
    RunResults out;
    for (const auto& entry : fs::directory_iterator(f.p.app.File("tempPrj"))) {
        const std::string name = entry.path().filename().string();
        std::string bytes = ReadFileBytes(entry.path().string()).value_or("");
        if (entry.path().extension() == ".neb") {
            LoadedProject loaded = ReadProjectForOpening(entry.path().string());
            loaded.record.header.StudyDate.clear();
            loaded.record.header.StudyTime.clear();
            bytes = EncodeProject(loaded.record);
        }
        out.files[name] = sameFolder(std::move(bytes));
    }
    const JoinedMap& joined = f.p.mp.JoinedMap;
    for (int x = 0; x < joined.Side(); ++x)
        for (int y = 0; y < joined.Side(); ++y) out.cells.push_back(joined.CellTexts(x, y));
    out.table = ReadFileBytes(table).value_or("");
    out.log = sameFolder(ReadFileBytes(f.p.app.File(kLogErrorFileName)).value_or(""));
    return out;
}

TEST_F(StationTableRunFlows, SeveralWorkersLeaveWhatOneWorkerLeaves) {
    // Four stations at Fine: two sharing a name (the later one's project stays), one whose pattern
    // file is missing, stations far enough apart that their windows read different tiles.
    StationTableRows rows;
    rows.text = Plant("ST A", "153300.0", "98.5") + Plant("ST B", "150000.0", "101.1") +
                "RADIO;ST A;SITE Z;154200.0;380600.0;0;60;BC;104;FM;0;5000;0;1;0;c:\\nebw\\antenne;GAIN3;0;;90;1;40\r\n" +
                "RADIO;ST D;SITE D;153800.0;381600.0;0;30;BC;92.2;FM;0;500;0;0;0;c:\\nebw\\antenne;LOST;0;2;0;0;25\r\n";
    rows.listed = {true, true, true, true};
    rows.checked = {true, true, true, true};
    rows.entries = {"RADIO", "RADIO", "RADIO", "RADIO"};

    const RunResults one = RunStationTable(1, rows);
    const RunResults several = RunStationTable(4, rows);

    // The run did its work: three projects and their population copies, a table, a log line.
    ASSERT_EQ(one.files.size(), 6u);
    EXPECT_NE(one.table.find(kStationTableHeader), std::string::npos);
    EXPECT_NE(one.log.find("LOST"), std::string::npos);
    ASSERT_FALSE(one.cells.empty());
    EXPECT_TRUE(std::any_of(one.cells.begin(), one.cells.end(), [](const auto& cell) { return cell.size() > 1; }));

    ASSERT_EQ(several.files.size(), one.files.size());
    for (const auto& [name, bytes] : one.files) {
        ASSERT_TRUE(several.files.count(name)) << name;
        EXPECT_TRUE(several.files.at(name) == bytes) << name << " differs";
    }
    ASSERT_EQ(several.cells.size(), one.cells.size());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < one.cells.size(); ++k) differing += several.cells[k] != one.cells[k];
    EXPECT_EQ(differing, 0u) << "joined cells differ";
    EXPECT_TRUE(several.table == one.table) << "the tables differ";
    EXPECT_EQ(several.log, one.log);
}

TEST_F(StationTableRunFlows, OverlappingStationsLeaveTheProjectsOfFreshPrograms) {
    // Neighbouring stations whose windows share terrain tiles, three of them sharing a pattern
    // file, which is changed (its gain kept, so every window stays) once the first station has
    // loaded it: each station's project and population copy are those of a fresh program that
    // runs that station alone on the files as they are when its study starts.
    const std::vector<std::string> lines = {
        Plant("ST A", "153300.0", "98.5"),
        "RADIO;ST B;SITE B;153700.0;381300.0;0;60;BC;104;FM;0;5000;0;1;0;c:\\nebw\\antenne;GAIN3;0;;90;1;40\r\n",
        "RADIO;ST C;SITE C;154100.0;380900.0;0;60;BC;95.1;FM;0;2000;0;1;0;c:\\nebw\\antenne;GAIN3;0;;180;1;35\r\n",
        "RADIO;ST D;SITE D;153500.0;381500.0;0;30;BC;92.2;FM;0;800;0;0;0;c:\\nebw\\antenne;GAIN3;0;2;0;0;25\r\n"};
    const auto rowsOf = [](const std::vector<std::string>& of) {
        StationTableRows rows;
        for (const std::string& line : of) {
            rows.text += line;
            rows.listed.push_back(true);
            rows.checked.push_back(true);
            rows.entries.push_back("RADIO");
        }
        return rows;
    };
    const auto changed = [](Fixture& f) {
        namespace fs = std::filesystem;
        const std::string file = f.p.app.File("antenne/GAIN3.pat");
        f.p.app.Write("antenne/GAIN3.pat", Gain3Pattern("0.25"));
        // Written within the clock's tick, the file could keep its write time: moved on by hand.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
    };
    const RunResults all = RunStationTable(3, rowsOf(lines), [&](Fixture& f, MpRunHooks& h) {
        h.status = [&f, &changed](const std::string& text) {
            if (text.rfind("Analysing 1 of", 0) == 0) changed(f);
        };
    });
    ASSERT_EQ(all.files.size(), 2 * lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const RunResults alone = RunStationTable(1, rowsOf({lines[k]}), [&](Fixture& f, MpRunHooks&) {
            if (k > 0) changed(f);
        });
        ASSERT_EQ(alone.files.size(), 2u) << k;
        for (const auto& [name, bytes] : alone.files) {
            ASSERT_TRUE(all.files.count(name)) << name;
            EXPECT_TRUE(all.files.at(name) == bytes) << name << " differs from a fresh program's";
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
