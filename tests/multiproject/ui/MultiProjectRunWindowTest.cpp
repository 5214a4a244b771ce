// The project-folder run as a user meets it on the shipped sample: three FM projects saved from
// sample stations into one folder, Perform Study over the three, the joined map on the main map
// and the municipality table of the demographic base written where the user chose.

#include "app/AppState.h"
#include "mapview/ui/SideColumn.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "multiproject/JoinedMapDrawing.h"
#include "multiproject/JoinedMapStore.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "core/ui/NotesBox.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QToolButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace nebw::NEBW_UNIT {
namespace {

using test::HaveSampleTerrain;

// A Draft coverage of the slots marked used, saved as `path`.
void StudyAndSave(test::SampleProgram& s, const std::vector<bool>& used, const std::string& path) {
    Form20& settings = s.windows->StudySettings();
    for (std::size_t i = 0; i < used.size(); ++i)
        if (test::Control<QCheckBox>(settings, "txEnable", i).isChecked() != used[i]) test::Control<QCheckBox>(settings, "txEnable", i).click();
    test::Control<QRadioButton>(settings, "StResolut", 1).click();
    test::Control<QRadioButton>(settings, "stCover").click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    s.ui.files.push_back(path);
    s.main->SaveProject("");
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
}

// Whether the window offers any command of a run's start: Perform Study, Select All or a picker.
bool RunCommandsOffered(const Form09& window) {
    if (test::Control<QToolButton>(window, "Image6").isVisible()) return true;
    if (test::Control<QPushButton>(window, "SelAll").isVisible()) return true;
    for (const char* picker : {"imgOpn", "imgTable", "imgOpt"})
        if (test::Control<QToolButton>(window, picker).isEnabled()) return true;
    return false;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto piece : SplitCrLf(text)) lines.emplace_back(piece);
    return lines;
}

TEST(MultiProjectRunSample, ThreeFmProjectsGiveTheJoinedMapAndTheMunicipalityTable) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    test::SampleProgram s("500", "", "MESSINA");
    Form05& editor = test::PickThreeSampleFmStations(s);
    ASSERT_EQ(s.state.stations.TxLast, 2);
    test::Control<QToolButton>(editor, "Image4").click();  // "View Study Mask"
    QApplication::processEvents();
    StudyAndSave(s, {true, true, true}, projects.File("alpha.neb"));
    StudyAndSave(s, {true, false, false}, projects.File("beta.NEB"));
    StudyAndSave(s, {false, false, true}, projects.File("gamma.neb"));

    // The window opened: multi-project mode with the option set kept.
    AppState& state = s.state;
    const std::string app = state.program.AppPath;
    state.multiProject.MpActive = true;
    state.settings.DbDemographicPath = JoinPath(app, "istat16.idd");
    ASSERT_TRUE(SaveFileOption(state.options, app, "option_mp"));
    Form09& window = s.windows->MultiProject();
    window.show();
    QApplication::processEvents();
    test::Control<QLabel>(window, "PrjDirName").setText(QString::fromStdString(projects.Path()));
    window.LoadProjectFolder();
    ASSERT_EQ(state.multiProject.MpProjectList, (std::vector<std::string>{"alpha.neb", "beta.NEB", "gamma.neb"}));
    ASSERT_TRUE(test::Control<QToolButton>(window, "Image6").isVisible());

    const std::string table = projects.File("mp-sample.csv");
    s.ui.files.push_back(table);
    window.PerformStudy();
    QApplication::processEvents();

    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    EXPECT_EQ(window.rowMarks,
              (std::vector<MpRowMark>{MpRowMark::Done, MpRowMark::Done, MpRowMark::Done}));
    EXPECT_EQ(state.multiProject.MpRunState, 0);
    EXPECT_FALSE(state.studies.StudyRunning);
    EXPECT_EQ(state.mapView.MapContentKind, MapContentKind::MultiProjectMap);
    EXPECT_EQ(state.map.MapGridSize, 200);
    EXPECT_GE(state.multiProject.MpGridSize, 400);
    EXPECT_GT(state.multiProject.JoinedMap.FilledCells(), 10000u);
    EXPECT_EQ(state.studies.StudyImage.PaintedGrid().Side(), state.multiProject.MpGridSize + 6);
    EXPECT_EQ(state.multiProject.MpPopCaption.rfind("Popul.: ", 0), 0u) << state.multiProject.MpPopCaption;
    EXPECT_NE(state.multiProject.MpPopCaption, "Popul.: 0.00% Area: 0.00%");

    // Stations numbered across the run: alpha 1..3, beta 4, gamma 5.
    int highest = 0;
    const JoinedMap& joined = state.multiProject.JoinedMap;
    for (int x = 0; x < joined.Side(); ++x)
        for (int y = 0; y < joined.Side(); ++y)
            for (const JoinedCellEntry& e : joined.Cell(x, y)) highest = std::max(highest, e.StationNo);
    EXPECT_EQ(highest, 5);

    // The table: the header, one row per municipality of the base, the empty line, the sums.
    const auto bytes = ReadFileBytes(table);
    ASSERT_TRUE(bytes);
    const std::vector<std::string> lines = Lines(*bytes);
    ASSERT_EQ(lines.size(), 1u + 794u + 1u + 2u + 1u);
    EXPECT_EQ(lines[0].rfind("IdTown;Reg;Prov;Name;Resident;", 0), 0u);
    EXPECT_EQ(lines[795], "");
    EXPECT_EQ(lines[796], " ;;;SUM;=somma(e2:e795);=somma(f2:f795);;;;=somma(j2:j795);=somma(k2:k795)");
    EXPECT_EQ(lines[797], " ;;;%;;;;;;=j797/E797*100;=k797/F797*100");
    int served = 0;
    for (std::size_t i = 1; i <= 794; ++i) served += SplitText(lines[i], ';')[7].empty() ? 0 : 1;
    EXPECT_GT(served, 10);
    ASSERT_EQ(s.ui.launched.size(), 1u);
    EXPECT_EQ(s.ui.launched[0], table);

    std::filesystem::create_directories(NEBW_SCREENSHOT_DIR);
    std::filesystem::copy_file(table, std::string(NEBW_SCREENSHOT_DIR) + "/mp-sample.csv",
                               std::filesystem::copy_options::overwrite_existing);
    test::Screenshot(s.main, "mp-field");

    // The quality drawing of the same joined map.
    state.multiProject.MpQualityMode = 1;
    s.main->ShowJoinedMap();
    EXPECT_EQ(state.map.MapGridSize, 200);
    test::Screenshot(s.main, "mp-quality-fm");
    window.hide();
}

// A DAB project built here: three stations of one single-frequency network on 223.936 MHz, half
// a degree apart from west to east, around `lon`; a stand-in field falling 20 dB a decade of
// distance, with the arrival delay of the path (0.3 km a microsecond); Fine; a sea strip along the
// west edge.
struct DabProject {
    MapWindow map;
    StationSlots stations;
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();
    CornerFieldFunction field;

    explicit DabProject(double lon) {
        constexpr double kS = 3600;
        SetMapWindowGeometry(map, lon * kS, 38.2 * kS, 400000, 200);
        for (int t = 0; t < 3; ++t) {
            StationRecord& tx = stations.Slot(t);
            tx.TxLon = (lon - 0.5 + 0.5 * t) * kS;
            tx.TxLat = (38.1 + 0.1 * t) * kS;
            tx.TxRadiusKm = 150;
            tx.TxFreqMHz = 223.936;
            tx.TxPolarization = 0;
        }
        stations.TxLast = 2;
        studies->StudyResolution = 1;
        for (int c = 0; c < 406; ++c)
            for (int r = 0; r < 406; ++r) studies->FineHeightGrid.At(c, r) = c < 24 ? 0.0f : 200.0f;
        const StationSlots& st = stations;
        field = [&st](ArcSecondCoordinate plon, ArcSecondCoordinate plat, int slot, int) {
            const StationRecord& tx = st.Slot(slot);
            const double km =
                std::max(0.2, std::hypot((plon - tx.TxLon) / 3600 * 87.6, (plat - tx.TxLat) / 3600 * 111.0));
            FieldResult r;
            r.E = static_cast<float>(100 - 20 * std::log10(km));
            r.delay = static_cast<float>(km / 0.3);
            return r;
        };
    }
};

TEST(MultiProjectRunSample, QualityDrawingOfThreeDabProjects) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA", "DAB VHF");
    AppState& state = s.state;
    ASSERT_EQ(state.project.PrjService, "DAB VHF");
    MultiProjectState& mp = state.multiProject;
    // Three projects side by side stored into one joined map, stations numbered on.
    std::vector<std::unique_ptr<DabProject>> projects;
    UnionExtent u;
    for (const double lon : {15.0, 15.6, 16.2}) {
        projects.push_back(std::make_unique<DabProject>(lon));
        const MapWindow& w = projects.back()->map;
        u.Widen(w.MapWest, w.MapEast, w.MapSouth, w.MapNorth);
    }
    MapWindow scratch;
    ASSERT_TRUE(SizeJoinedMap(u, 400000, mp.joined, mp.MpGridSize, mp.JoinedMap, scratch, nullptr, nullptr));
    ASSERT_GE(mp.MpGridSize, 400);
    for (std::size_t k = 0; k < projects.size(); ++k) {
        DabProject& p = *projects[k];
        const FieldCellContext cells{p.map, p.stations, p.field, 1};
        StoreProjectInJoinedMap({cells, *p.studies, {0, 1, 2}, 1 + 3 * static_cast<int>(k)}, mp.joined, mp.MpGridSize,
                                mp.JoinedMap);
    }
    mp.MpActive = true;
    mp.MpPopCaption = "Popul.: 0.00% Area: 0.00%";
    // Near a station the others lie 10 dB below; between them they do not, and arrive within the
    // guard interval of 150 µs or, from the farthest station, after it.
    state.options.cofdm.CofdmCN = 10;
    state.options.cofdm.CofdmGiTime = 150;
    for (int i = 1; i <= 4; ++i) state.options.levels.LevelScaleValue(i) = 105 - 10 * i;  // 95 .. 65

    Form09& window = s.windows->MultiProject();
    window.show();
    QApplication::processEvents();
    // Quality as the user asks for it: the window opens in field-strength mode.
    test::Control<QCheckBox>(window, "ckQlt").setChecked(true);
    window.ckQlt_Click();
    ASSERT_EQ(mp.MpQualityMode, 1);
    s.main->ShowJoinedMap();
    EXPECT_EQ(state.map.MapGridSize, 200);
    // Every class shows: the sea, the three quality classes and cells below the lowest threshold.
    const auto& colours = state.studies.LegendColour;
    std::map<std::int32_t, int> painted;
    const StudyImageGrid& image = state.studies.StudyImage.PaintedGrid();
    ASSERT_EQ(image.Side(), mp.MpGridSize + 6);
    for (int x = 0; x < image.Side(); ++x)
        for (int y = 0; y < image.Side(); ++y) ++painted[image.At(x, y)];
    for (int cls = 1; cls <= 3; ++cls)
        EXPECT_GT(painted[colours[static_cast<std::size_t>(cls)]], 1000) << "quality class " << cls;
    EXPECT_GT(painted[0], 1000);  // the sea strips
    const JoinedLegend legend = JoinedMapLegend(state.options.levels, 1);
    EXPECT_EQ(legend.title, "Quality");
    test::Screenshot(s.main, "mp-quality");
    window.hide();
}

// A user with an FM project opens MultiProject, imports the sample register with "Import TD",
// lists AgcomImported.csv and runs it: six one-station projects joined on the main map.
TEST(MultiProjectRunSample, ImportedRegisterRunsAsAStationTable) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA", "RADIO");
    AppState& state = s.state;
    ASSERT_EQ(state.project.PrjService, "RADIO");
    const std::string app = state.program.AppPath;
    state.settings.DbDemographicPath = JoinPath(app, "istat16.idd");
    const StationRecord before = state.stations.Slot(0);

    auto* menu = s.main->findChild<QAction*>("MPrj");
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    QApplication::processEvents();
    Form09& window = s.windows->MultiProject();
    ASSERT_TRUE(state.multiProject.MpActive);
    ASSERT_TRUE(window.import_agcom->isVisible());

    s.ui.files.push_back(JoinPath(app, "agcom-sample.txt"));
    window.import_agcom->trigger();
    ASSERT_EQ(s.ui.Messages().size(), 1u);
    EXPECT_EQ(s.ui.Messages()[0].rfind("Completed!!.", 0), 0u);

    s.ui.files.push_back(JoinPath(app, "AgcomImported.csv"));
    test::Control<QToolButton>(window, "imgTable").click();
    QApplication::processEvents();
    ASSERT_EQ(window.RowCount(), 6);
    ASSERT_TRUE(test::Control<QToolButton>(window, "Image6").isVisible());
    test::Control<QCheckBox>(window, "ckRes").setChecked(false);  // Draft

    const std::string table = JoinPath(app, "mp-stations.csv");
    s.ui.files.push_back(table);
    bool stationRunSeen = false;
    bool commandsOfferedDuringRun = false;
    s.ui.onYield = [&] {
        stationRunSeen = stationRunSeen || state.multiProject.MpStationRun;
        if (state.multiProject.MpStationRun)
            commandsOfferedDuringRun = commandsOfferedDuringRun || RunCommandsOffered(window);
    };
    // Zoom In on the main window, clicked while the second station is at work, acts at the run's
    // next turn to the window system: refused, the map window the run reads as it was.
    std::optional<double> scaleBeforeZoom, scaleAfterZoom;
    QLineEdit& status = test::Control<QLineEdit>(window, "EvBar");
    QObject::connect(&status, &QLineEdit::textChanged, &window, [&](const QString& text) {
        if (!text.startsWith("Analysing 2 of 6") || scaleBeforeZoom) return;
        scaleBeforeZoom = state.map.MapScale;
        QTimer::singleShot(0, &window, [&] {
            s.Button("imgZin")->click();
            scaleAfterZoom = state.map.MapScale;
        });
    });
    test::Control<QToolButton>(window, "Image6").click();
    QApplication::processEvents();
    s.ui.onYield = {};
    ASSERT_TRUE(scaleAfterZoom);
    EXPECT_EQ(scaleAfterZoom, scaleBeforeZoom);

    ASSERT_EQ(s.ui.Messages().size(), 1u) << s.ui.Messages().back();
    EXPECT_EQ(window.rowMarks, std::vector<MpRowMark>(6, MpRowMark::Done));
    EXPECT_TRUE(stationRunSeen);
    // The window's commands waited for the run and are back, Exit among them.
    EXPECT_FALSE(commandsOfferedDuringRun);
    EXPECT_TRUE(test::Control<QToolButton>(window, "Image6").isVisible());
    EXPECT_TRUE(test::Control<QPushButton>(window, "SelAll").isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(window, "imgOpn").isEnabled());
    EXPECT_TRUE(test::Control<QToolButton>(window, "imgTable").isEnabled());
    EXPECT_TRUE(test::Control<QToolButton>(window, "Image3").isVisible());
    EXPECT_FALSE(state.multiProject.MpStationRun);
    EXPECT_EQ(state.multiProject.MpRunState, 0);
    EXPECT_EQ(state.mapView.MapContentKind, MapContentKind::MultiProjectMap);
    int highest = 0;
    std::size_t singles = 0;
    const JoinedMap& joined = state.multiProject.JoinedMap;
    for (int x = 0; x < joined.Side(); ++x)
        for (int y = 0; y < joined.Side(); ++y)
            for (const JoinedCellEntry& e : joined.Cell(x, y)) {
                highest = std::max(highest, e.StationNo);
                singles += e.SingleTexts ? 1 : 0;
            }
    EXPECT_EQ(highest, 6);
    EXPECT_GT(singles, 1000u);
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(std::filesystem::exists(JoinPath(app, "tempPrj/" + std::string("CNF9000") + std::to_string(n) + ".neb")))
            << n;
    const auto bytes = ReadFileBytes(table);
    ASSERT_TRUE(bytes);
    const std::vector<std::string> lines = Lines(*bytes);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 12), ";ADM_Capital");
    EXPECT_NE(test::Control<NotesBox>(*s.main, "Text4").text().toStdString().find("Station n. : 6"), std::string::npos);
    test::Screenshot(s.main, "mp-stations");

    window.close();
    QApplication::processEvents();
    EXPECT_FALSE(state.multiProject.MpActive);
    EXPECT_EQ(state.stations.Slot(0).TxStationName, before.TxStationName);
}

// A table longer than the list shows: the row at work scrolls into sight when the run marks it.
TEST(MultiProjectRunSample, TheRowAtWorkOfALongTableIsInSight) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "MESSINA", "RADIO");
    AppState& state = s.state;
    const std::string app = state.program.AppPath;
    state.settings.DbDemographicPath = JoinPath(app, "istat16.idd");
    // Forty lines, the sample plants again and again; only the last is run.
    const auto sample = ReadFileBytes(JoinPath(app, "plants-sample.csv"));
    ASSERT_TRUE(sample);
    const std::vector<std::string> plants = Lines(*sample);
    std::string text;
    for (int k = 0; k < 40; ++k) text += plants[static_cast<std::size_t>(k) % plants.size()] + "\r\n";
    test::TempFolder folder;
    const std::string tablePath = folder.Write("long.csv", text);

    auto* menu = s.main->findChild<QAction*>("MPrj");
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    QApplication::processEvents();
    Form09& window = s.windows->MultiProject();
    s.ui.files.push_back(tablePath);
    test::Control<QToolButton>(window, "imgTable").click();
    QApplication::processEvents();
    ASSERT_EQ(window.RowCount(), 40);
    test::Control<QPushButton>(window, "SelAll").click();  // every row unticked
    window.Prj_Click(39);
    test::Control<QCheckBox>(window, "ckRes").setChecked(false);  // Draft

    auto& list = test::Control<QTreeWidget>(window, "Picture1");
    const auto inSight = [&list](int row) {
        return list.viewport()->rect().contains(list.visualItemRect(list.topLevelItem(row)));
    };
    ASSERT_FALSE(inSight(39));  // the list shows fewer rows than the table holds
    int markedAtWork = 0, inSightAtWork = 0;
    s.ui.onYield = [&] {
        if (window.rowMarks.size() == 40 && window.rowMarks[39] == MpRowMark::Executing) {
            ++markedAtWork;
            inSightAtWork += inSight(39) ? 1 : 0;
        }
    };
    s.ui.files.push_back(folder.File("long-table.csv"));
    test::Control<QToolButton>(window, "Image6").click();
    QApplication::processEvents();
    s.ui.onYield = {};

    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    ASSERT_EQ(window.rowMarks.size(), 40u);
    EXPECT_EQ(window.rowMarks[39], MpRowMark::Done);
    EXPECT_GT(markedAtWork, 0);
    EXPECT_EQ(inSightAtWork, markedAtWork);
    window.close();
    QApplication::processEvents();
}

TEST(MultiProjectRunSample, ExitDuringTheThirdOfFiveStopsAfterItAndGivesTheCommandsBack) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    test::SampleProgram s("500", "", "MESSINA");
    Form05& editor = test::PickThreeSampleFmStations(s);
    ASSERT_EQ(s.state.stations.TxLast, 2);
    test::Control<QToolButton>(editor, "Image4").click();  // "View Study Mask"
    QApplication::processEvents();
    // Five projects of 1 to 3 stations: the first three use 3 + 1 + 2 of them.
    const std::vector<std::vector<bool>> used = {
        {true, true, true}, {true, false, false}, {false, true, true}, {false, false, true}, {true, true, false}};
    for (std::size_t k = 0; k < used.size(); ++k)
        StudyAndSave(s, used[k], projects.File("p" + std::to_string(k + 1) + ".neb"));

    AppState& state = s.state;
    const std::string app = state.program.AppPath;
    state.multiProject.MpActive = true;
    state.settings.DbDemographicPath = JoinPath(app, "istat16.idd");
    ASSERT_TRUE(SaveFileOption(state.options, app, "option_mp"));
    Form09& window = s.windows->MultiProject();
    window.show();
    QApplication::processEvents();
    test::Control<QLabel>(window, "PrjDirName").setText(QString::fromStdString(projects.Path()));
    window.LoadProjectFolder();
    ASSERT_EQ(window.RowCount(), 5);

    // While the run works: only Exit is offered. It is clicked once the third project's line
    // shows, and acts at the run's next turn to the window system.
    bool onlyExitOffered = false;
    int exits = 0;
    QLineEdit& status = test::Control<QLineEdit>(window, "EvBar");
    QObject::connect(&status, &QLineEdit::textChanged, &window, [&](const QString& text) {
        if (text.startsWith("Proj. 1 of 5: "))
            onlyExitOffered = !RunCommandsOffered(window) && !window.VScroll1()->isVisible() &&
                              test::Control<QToolButton>(window, "Image3").isVisible();
        if (text.startsWith("Proj. 3 of 5: ") && state.multiProject.MpRunState == 1 && exits == 0) {
            ++exits;
            QTimer::singleShot(0, &window, [&window] { test::Control<QToolButton>(window, "Image3").click(); });
        }
    });
    const std::string table = projects.File("mp-exit.csv");
    s.ui.files.push_back(table);
    window.PerformStudy();
    QApplication::processEvents();

    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(onlyExitOffered);
    EXPECT_EQ(window.rowMarks, (std::vector<MpRowMark>{MpRowMark::Done, MpRowMark::Done, MpRowMark::Done,
                                                       MpRowMark::Plain, MpRowMark::Plain}));
    EXPECT_EQ(state.multiProject.MpRunState, 0);
    EXPECT_FALSE(state.studies.StudyRunning);
    EXPECT_EQ(state.mapView.MapContentKind, MapContentKind::MultiProjectMap);
    // The map of the three: stations 1 to 6.
    std::set<int> numbers;
    const JoinedMap& joined = state.multiProject.JoinedMap;
    for (int x = 0; x < joined.Side(); ++x)
        for (int y = 0; y < joined.Side(); ++y)
            for (const JoinedCellEntry& e : joined.Cell(x, y))
                if (!e.Sea) numbers.insert(e.StationNo);
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6}));
    // The table of the three, written and opened; the notes count their stations.
    const auto bytes = ReadFileBytes(table);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Lines(*bytes).size(), 1u + 794u + 1u + 2u + 1u);
    ASSERT_EQ(s.ui.launched.size(), 1u);
    EXPECT_NE(test::Control<NotesBox>(*s.main, "Text4").text().toStdString().find("Nr. of Stations: 6"), std::string::npos)
        << test::Control<NotesBox>(*s.main, "Text4").text().toStdString();
    // Every command back, Exit too.
    EXPECT_TRUE(test::Control<QToolButton>(window, "Image3").isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(window, "Image6").isVisible());
    EXPECT_TRUE(test::Control<QPushButton>(window, "SelAll").isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(window, "imgOpn").isEnabled());
    EXPECT_TRUE(test::Control<QToolButton>(window, "imgOpt").isEnabled());
    EXPECT_TRUE(window.VScroll1()->isVisible() || window.VScroll1()->maximum() == 0);
    window.hide();
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
