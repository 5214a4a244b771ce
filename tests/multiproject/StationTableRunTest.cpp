// The station-table run on a small fixture: three stations of a plants table, a fake study that
// centres the map on slot 0 and writes a population file, and a stop asked during the second.

#include "multiproject/StationTableRun.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "mapview/MapViewState.h"
#include "multiproject/MunicipalityTable.h"
#include "project/ProjectState.h"
#include "startup/OptionFiles.h"
#include "stations/AntennaPatterns.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

std::string Demographic() {
    std::string text = "header\r\n";
    for (int id = 1; id <= 3; ++id) {
        std::vector<std::string> d(22, "1");
        d[0] = std::to_string(id);
        d[8] = " TOWN " + std::to_string(id);
        d[20] = "1000";
        d[21] = "10";
        std::string line;
        for (std::size_t k = 0; k < d.size(); ++k) line += (k ? "\t" : "") + d[k];
        text += line + "\r\n";
    }
    return text;
}

std::string Plant(const std::string& name, const std::string& lon, const std::string& freq) {
    return "RADIO;" + name + ";SITE " + name + ";" + lon + ";381100.0;0;40;BC;" + freq +
           ";FM;0;1000;0;;0;c:\\nebw\\antenne;NONE;0;;0;0;30\r\n";
}

struct Fixture {
    test::TempFolder app;
    ScriptedInteraction ui;
    MultiProjectState mp;
    MapWindow map;
    MapViewState view;
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
    StationSlots stations;
    ProjectState project;
    OptionSet options;
    std::string demographic = app.Write("demo.idd", Demographic());
    std::string appPath = app.Path();
    MpRunContext context{mp, map, view, *studies, stations, project, options, appPath, demographic,
                         nullptr, nullptr, ui, 2};
    Fixture() {
        app.Write("antenne/NONE.pat", IsotropicPatternText());
        map.MapGridSize = 200;
        mp.PopThreshold = 54;
        mp.MpRunState = 1;
    }
};

TEST(StationTableRun, StopInTheSecondOfThreeStationsEndsAfterIt) {
    Fixture f;
    StationTableRows rows;
    rows.path = f.app.File("plants.csv");
    rows.text = Plant("ST A", "153300.0", "98.5") + Plant("ST B", "153600.0", "101.1") + Plant("ST C", "153900.0", "104");
    rows.listed = {true, true, true};
    rows.checked = {true, true, true};
    rows.entries = {"RADIO", "RADIO", "RADIO"};

    std::vector<std::string> saved, optionLoads, statuses;
    std::vector<bool> stationRunDuringStudy;
    std::vector<std::pair<int, MpRowMark>> marks;
    std::string notes;
    int studies = 0;
    MpRunHooks h;
    h.status = [&](const std::string& t) { statuses.push_back(t); };
    h.markRow = [&](int row, MpRowMark m) { marks.emplace_back(row, m); };
    h.runStudy = [&] {
        // What the one-station set-up does: the map on slot 0, Draft, a population file.
        ++studies;
        const StationRecord& s = f.stations.Slot(0);
        SetMapWindowGeometry(f.map, s.TxLon, s.TxLat, StationWindowScale(s, f.mp.PopThreshold), 200);
        f.studies->StudyResolution = 2;
        for (int c = 0; c < 406; ++c)
            for (int r = 0; r < 406; ++r) f.studies->FineHeightGrid.At(c, r) = c < 20 ? 0.0f : 50.0f;
        f.studies->TxCornerGrids.ClearAllButAzimuth();
        stationRunDuringStudy.push_back(f.mp.MpStationRun);
        const std::string popol = studies == 1 ? "IdTown;h\r\n1;98.5;ST A;;;;;;70\r\n3;98.5;ST A;;;;;;50\r\n"
                                               : "IdTown;h\r\n1;101.1; ST B ;;;;;;65\r\n2;101.1;ST B;;;;;;60\r\n";
        f.app.Write("popol.csv", popol);
        f.studies->StudyRunning = false;
        if (studies == 2) f.mp.MpRunState = 2;  // Exit pressed during the second station
    };
    h.saveProject = [&](const std::string& name) { saved.push_back(name); };
    h.loadRunOptions = [&] { optionLoads.push_back("option"); };
    h.cornerField = [] {
        return CornerFieldFunction([](ArcSecondCoordinate, ArcSecondCoordinate, int, int) {
            FieldResult r;
            r.E = 59.96f;
            r.delay = 152.33334f;
            return r;
        });
    };
    h.showTotals = [&](const std::string&, const std::string& n) {
        if (!n.empty()) notes = n;
    };
    const std::string table = f.app.File("out.csv");
    f.ui.files.push_back(table);

    Agcom(f.context, rows, h);

    EXPECT_EQ(studies, 2);
    EXPECT_EQ(stationRunDuringStudy, (std::vector<bool>{true, true}));
    EXPECT_FALSE(f.mp.MpStationRun);
    EXPECT_EQ(f.mp.MpRunState, 0);
    EXPECT_EQ(saved, (std::vector<std::string>{"ST A", "ST B"}));
    EXPECT_EQ(optionLoads.size(), 2u);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Analysing 2 of 3: SITE ST B..."), statuses.end());
    EXPECT_EQ(notes.substr(notes.rfind("\r\n") + 2), "Station n. : 2");
    EXPECT_EQ(f.view.MapContentKind, MapContentKind::MultiProjectMap);
    EXPECT_NE(std::find(marks.begin(), marks.end(), std::make_pair(1, MpRowMark::Done)), marks.end());
    EXPECT_EQ(std::find(marks.begin(), marks.end(), std::make_pair(2, MpRowMark::Executing)), marks.end());

    // Entries of stations 1 and 2 only, field and delay as Singles.
    std::set<int> numbers;
    std::set<std::string> station2;
    const JoinedMap& joined = f.mp.JoinedMap;
    for (int x = 0; x < joined.Side(); ++x)
        for (int y = 0; y < joined.Side(); ++y)
            for (const JoinedCellEntry& e : joined.Cell(x, y)) {
                numbers.insert(e.StationNo);
                if (e.StationNo == 2) station2.insert(e.Text());
            }
    EXPECT_EQ(numbers, (std::set<int>{0, 1, 2}));
    // The corner delays are whole µs; the field is not rounded to "#0.0".
    EXPECT_TRUE(station2.count("2|59.96|152|101.1|1")) << *station2.begin() << " " << *station2.rbegin();
    EXPECT_TRUE(station2.count("2|0|-1|101.1|1"));  // beyond the 40 km radius

    // The table: the station-run header, best servers replaced, never appended.
    const auto bytes = ReadFileBytes(table);
    ASSERT_TRUE(bytes);
    const std::vector<std::string_view> lines = SplitCrLf(*bytes);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], kStationTableHeader);
    const std::vector<std::string> town1 = SplitText(lines[1], ';');
    ASSERT_EQ(town1.size(), 23u);
    EXPECT_EQ(town1[3], "TOWN 1");
    EXPECT_EQ(town1[6], "70");
    EXPECT_EQ(town1[7], "ST A");
    EXPECT_EQ(town1[9], "1000");
    const std::vector<std::string> town2 = SplitText(lines[2], ';');
    EXPECT_EQ(town2[7], "ST B");
    EXPECT_EQ(SplitText(lines[3], ';')[6], "0");  // 50 is below the threshold
    ASSERT_EQ(f.ui.launched.size(), 1u);
    EXPECT_EQ(f.ui.launched[0], table);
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

TEST(StationTableRun, NoCheckedStationEndsBeforeTheJoinedMap) {
    Fixture f;
    StationTableRows rows;
    rows.text = Plant("ST A", "153300.0", "98.5");
    rows.listed = {true};
    rows.checked = {false};
    bool studied = false;
    MpRunHooks h;
    h.runStudy = [&] { studied = true; };
    Agcom(f.context, rows, h);
    EXPECT_FALSE(studied);
    EXPECT_FALSE(f.mp.MpStationRun);
    EXPECT_EQ(f.mp.MpRunState, 0);
    EXPECT_FALSE(f.mp.JoinedMap.Allocated());
}

TEST(StationTableRun, StationWindowsTakeTheGainOfThePatternFile) {
    // The line says 0 dB, the pattern file 10 dB: 19,990 W give 199.9 kW, the window of scale
    // 2,000,000 doubled, as the station's study will use it.
    Fixture f;
    std::string pattern = "ISO,10.0,2\r\n";
    for (int k = 0; k < 72; ++k) pattern += std::to_string(5 * k) + ",1\r\n";
    f.app.Write("antenne/GAIN10.pat", pattern);
    StationTableRows rows;
    rows.text = "RADIO;ST;SITE;153300.0;381100.0;0;40;BC;98.5;FM;0;19990;0;;0;c:\\nebw\\antenne;GAIN10;0;;0;0;30\r\n";
    rows.listed = {true};
    rows.checked = {true};
    rows.entries = {"RADIO"};
    MpRunHooks h;
    h.runStudy = [&] { f.mp.MpRunState = 2; };
    f.ui.files.push_back(std::nullopt);
    Agcom(f.context, rows, h);
    EXPECT_NEAR(f.mp.joined.JoinedScale, 4000000, 400000);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
