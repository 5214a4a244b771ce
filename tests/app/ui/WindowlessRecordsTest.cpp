// The DAB protection check and the closing steps of a multi-project run on the program's state
// with no main window built: what they leave for the main view is held in model records (the
// check's panel with its result, the side column's captions, the layer switches), announced on the
// change bus. A main window built afterwards shows those records: its side column and toolbar
// are compared with them, and its overlay refresh draws the check's markers.

#include "core/Coordinates.h"
#include "core/PixelSurface.h"
#include "core/ui/NotesBox.h"
#include "mapview/MainViewCaptions.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/SideColumn.h"
#include "measurements/DabLogFixture.h"
#include "measurements/DabLogReader.h"
#include "measurements/MeasureView.h"
#include "measurements/MeasurementState.h"
#include "measurements/ui/MeasurementViewers.h"
#include "multiproject/MultiProjectRunSteps.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "pointstudy/NamedPoints.h"
#include "pointstudy/ui/NamedPointsWindow.h"
#include "project/GoToMapFlow.h"
#include "project/NewProgram.h"
#include "project/ProjectIO.h"
#include "project/ProjectFlows.h"
#include "app/ProjectFlowsOf.h"
#include "studies/QualityStudies.h"
#include "studies/StudyLegend.h"
#include "protection/PdvDabFlow.h"
#include "protection/PdvDialog.h"
#include "startup/NewProject.h"
#include "support/ProgramFolder.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/ViewerChecks.h"
#include "support/WindowlessProgram.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

// A copy of the sample program folder with its protection-point lists.
std::string SampleFolderWithPdvLists(const test::TempFolder& app) {
    test::CopyProgramTables(app);
    test::LinkSampleGeodata(app);
    for (const char* name : {"site.sit", "stations.sta"})
        fs::copy_file(fs::path(NEBW_BUILT_APP_DIR) / name, app.File(name));
    fs::copy(fs::path(NEBW_BUILT_APP_DIR) / "pdv", app.File("pdv"), fs::copy_options::recursive);
    return app.Path();
}

// The bits of every announcement on the bus, in order.
struct Announcements {
    std::vector<std::uint64_t> bits;
    ChangeBus::Subscription heard;
    explicit Announcements(ChangeBus& bus)
        : heard(bus.Subscribe(this, [this](const ViewChanges& c) { bits.push_back(c.bits); })) {}
    bool Heard(ViewChange bit) const {
        for (const std::uint64_t b : bits)
            if (b & static_cast<std::uint64_t>(bit)) return true;
        return false;
    }
};

std::map<std::int32_t, int> Colours(const PixelSurface& p) {
    std::map<std::int32_t, int> n;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) ++n[p.ColourAt(x, y)];
    return n;
}

// The sample program with no window opened and a project of the service on DINNAMMARE, as "Go to
// Map" sets it up, its transmitter ticked for studies.
struct ProjectOnDinnammare {
    int windowsBefore = test::MainWindowsBuilt();
    test::TempFolder app;
    test::WindowlessProgram p{SampleFolderWithPdvLists(app)};
    Announcements announced{p.state.bus};
    ProjectFlowState flows = p.Flows();

    explicit ProjectOnDinnammare(const char* service) {
        bool MpActive = false;
        const GoToMapOutcome map =
            GoToMapFlow(flows, MpActive, {"Stretto", "DINNAMMARE", "0152742", "0380930", "200", service});
        EXPECT_EQ(map.error, ProjectFlowError::None) << map.message;
        p.state.studies.columns.txEnable[0] = true;
    }
};

TEST(WindowlessRecords, DabCheckAndRunTotalsShowOnTheMainWindowBuiltAfterwards) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    // A DAB project, its transmitter on block 12A.
    ProjectOnDinnammare d("DAB VHF");
    const int windowsBefore = d.windowsBefore;
    test::WindowlessProgram& p = d.p;
    Announcements& announced = d.announced;
    ProjectFlowState& flows = d.flows;
    StationRecord& tx = p.state.stations.Slot(0);
    tx.TxChannel = "12A";
    tx.TxFreqMHz = 223.936;
    LoadDEM(flows);
    const PropagationSettings settingsBefore = p.state.options.propagation;

    // The check as its dialog runs it, with the model the dialog offers first (AUTO).
    announced.bits.clear();
    const PdvOutcome out = RunPdvDabCheck(flows, PdvDabArgsOf(PdvDialogChoice{}),
                                          [&p](const ViewChanges& c) { p.state.bus.Announce(c); });
    ASSERT_TRUE(out.completed);
    EXPECT_FALSE(p.state.studies.StudyRunning);
    EXPECT_EQ(p.state.options.propagation, settingsBefore) << "the passes' settings leave with them";
    EXPECT_TRUE(p.state.protection.PdvShown);
    EXPECT_FALSE(p.state.protection.PdvMarkers.empty());
    ASSERT_EQ(announced.bits.size(), 2u) << "the start and the end";
    EXPECT_TRUE(announced.bits[0] & static_cast<std::uint64_t>(ViewChange::ProtectionResult));
    EXPECT_TRUE(announced.bits[1] & static_cast<std::uint64_t>(ViewChange::Overlays));
    for (const std::uint64_t bits : announced.bits) EXPECT_TRUE(bits & static_cast<std::uint64_t>(ViewChange::ProtectionCheck));
    const PdvPanel* panel = p.state.protection.PanelOfNow();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->model, std::optional<std::string>("AUTO"));
    const std::size_t markers = p.state.protection.PdvMarkers.size();

    // The closing steps of a multi-project run: the joined map's layers, then its totals.
    MultiProjectState& mp = p.state.multiProject;
    mp.MpActive = true;
    MpRunContext c = MpRunContextOf(mp, flows);
    const MpRunHooks hooks = MainViewRunHooks(p.state);
    announced.bits.clear();
    ShowJoinedMapOnMain(c, hooks);
    MunicipalityTable::Finished finished;
    finished.caption = "Popul.: 12.34% Area: 5.67%";
    finished.servedPopulation = 1234;
    ShowRunTotals(c, hooks, finished, "Stations: 2", "Done");
    EXPECT_TRUE(announced.Heard(ViewChange::Toolbar));
    EXPECT_TRUE(announced.Heard(ViewChange::Captions));
    const Settings& layers = p.state.settings;
    for (const bool shown : {layers.MapShowTownBounds, layers.MapShowProvBounds, layers.MapShowRegionBounds,
                             layers.MapShowHighways, layers.MapShowRoads, layers.MapShowSites})
        EXPECT_FALSE(shown);
    EXPECT_EQ(p.state.mapView.TownDensityLevel, 7);
    EXPECT_EQ(p.state.mapView.BoundaryDetailLevel, 7);
    const MainViewCaptions& captions = p.state.mainView.captions;
    const ShownCaption* population = captions.Find("Label29");
    ASSERT_NE(population, nullptr);
    EXPECT_EQ(population->text, finished.caption);
    EXPECT_TRUE(population->visible);
    const ShownCaption* notes = captions.Find("Text4");
    ASSERT_NE(notes, nullptr);
    EXPECT_NE(notes->text.find("Coverd Population: 1234"), std::string::npos) << notes->text;
    EXPECT_EQ(test::MainWindowsBuilt(), windowsBefore) << "no main window was built";

    // The main window built now shows the records.
    Form01& main = p.windows->Main();
    main.ApplyLayout(SetForm1Dimension({0, 0, 1280, 1000}, "", 200));
    main.show();
    QApplication::processEvents();
    EXPECT_FALSE(test::Control<QFrame>(main, "picPdv").isHidden()) << "the check's panel";
    EXPECT_GT(test::Control<QFrame>(main, "picPdv").y(), test::Control<QWidget>(main, "picLgnd").y()) << "over the legend";
    EXPECT_EQ(test::Control<QLabel>(main, "pdvmodprop").text().toStdString(), *panel->model);
    EXPECT_TRUE(test::Control<QLabel>(main, "Label7").isHidden());
    EXPECT_EQ(test::Control<QLabel>(main, "Label29").text().toStdString(), finished.caption);
    EXPECT_FALSE(test::Control<QLabel>(main, "Label29").isHidden());
    EXPECT_EQ(test::Control<NotesBox>(main, "Text4").text().toStdString(), notes->text);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(main.Bar().LayerBox(i)->isChecked()) << "layer " << i;
    test::Screenshot(&main, "windowless-records-main-window");
    // The overlay refresh draws the check's markers from the protection state.
    main.Comuni(false, false);
    const std::map<std::int32_t, int> colours = Colours(test::Control<MapPicture>(main, "picMain").Surface());
    int markerPixels = 0;
    for (const PdvMarker& m : p.state.protection.PdvMarkers)
        markerPixels = std::max(markerPixels, colours.count(m.Colour) ? colours.at(m.Colour) : 0);
    EXPECT_GT(markerPixels, 20);
    EXPECT_EQ(p.state.protection.PdvMarkers.size(), markers);

    // A drop of the result (a pan, an edited station) takes the panel with it, on screen too.
    p.state.bus.Announce(DropProtectionResult(p.state.protection));
    EXPECT_EQ(p.state.protection.PanelOfNow(), nullptr);
    EXPECT_TRUE(test::Control<QFrame>(main, "picPdv").isHidden());
    EXPECT_FALSE(test::Control<QLabel>(main, "Label7").isHidden());
}

// Field of the point study window with no main window built: the markers' places are held in the
// main view's record and announced, and so is the service the menus are set up for. A main window
// built afterwards shows the markers where the points are and the service's "PDV" menu.
TEST(WindowlessRecords, PointMarkersAndServiceMenusShowOnTheMainWindowBuiltAfterwards) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    ProjectOnDinnammare d("DVBT-2");
    test::WindowlessProgram& p = d.p;
    const Announcements& announced = d.announced;

    // Point 1 a little north-east of the centre, the other rows empty.
    const MapWindow& m = p.state.map;
    const double lon = m.MapCentreLon + 120;
    const double lat = m.MapCentreLat + 90;
    Form24& points = p.windows->PointStudy();
    p.state.pointStudy.Point(0) = {"NEAR", FormatCoord(lon, 0), FormatCoord(lat, 1)};
    points.ShowPoints();
    test::Control<QPushButton>(points, "Command1").click();  // Field
    EXPECT_TRUE(p.ui.Messages().empty());
    EXPECT_TRUE(announced.Heard(ViewChange::PointMarkersPlaced));
    const PointMarkerPlace near = PointMarkerPlaceAt(m, lon, lat);
    ASSERT_TRUE(near.shown);

    // The service set-up as the start dialog records it (the dialog itself opens the main window).
    p.state.mainView.menus.measureShown = true;
    p.state.mainView.menus.service = "DVBT-2";
    p.state.bus.Announce(ViewChanges{}.Add(ViewChange::Menus));
    EXPECT_EQ(test::MainWindowsBuilt(), d.windowsBefore) << "no main window was built";

    Form01& main = p.windows->Main();
    main.ApplyLayout(SetForm1Dimension({0, 0, 1280, 1000}, "", 200));
    main.show();
    QApplication::processEvents();
    const double c = p.state.mapView.MapCellPixels;
    ASSERT_TRUE(test::Control<QLabel>(main, "pmpix", 0).isVisible());
    EXPECT_EQ(test::Control<QLabel>(main, "pmpix", 0).text(), "1");
    const QPoint centre = test::Control<QLabel>(main, "pmpix", 0).geometry().center();
    EXPECT_LE(std::abs(centre.x() - c * near.x), 2.0);
    EXPECT_LE(std::abs(centre.y() - c * near.r), 2.0);
    for (int k = 1; k < kStudyPointCount; ++k) EXPECT_FALSE(test::Control<QLabel>(main, "pmpix", k).isVisible()) << k;
    EXPECT_EQ(p.state.mapView.markers.points[0], (MapPointMarker{true, near.x, near.r}));
    EXPECT_TRUE(main.Bar().Entry("mpdvmenu")->isVisible());
    EXPECT_TRUE(main.Bar().Entry("mpdvbandi")->isVisible());
    test::Screenshot(&main, "windowless-records-markers-and-menus");

    // Hidden as a moved map hides them: the record goes with them.
    p.state.bus.Announce(ViewChanges{}.Add(ViewChange::PointMarkers));
    EXPECT_FALSE(test::Control<QLabel>(main, "pmpix", 0).isVisible());
    EXPECT_EQ(p.state.mainView.pointMarkers.On(m), PointMarkerPlaces{});
}

// A study run with no main window built: the main window built afterwards shows the study's
// legend beside its picture, as one that was there during the run does.
TEST(WindowlessRecords, AStudyShowsWithItsLegendOnTheMainWindowBuiltAfterwards) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    ProjectOnDinnammare d("FM");
    test::WindowlessProgram& p = d.p;
    ASSERT_TRUE(RunStudyOnMap(p.state, p.ui, AreaStudyOf(StudyToRun::Coverage)));
    EXPECT_TRUE(p.ui.Messages().empty());
    EXPECT_EQ(p.ui.progressFrames, (std::vector<std::string>{"begin stop", "end"}));
    EXPECT_EQ(test::MainWindowsBuilt(), d.windowsBefore) << "no main window was built";
    const StudyLegend* legend = p.state.studies.legend.Current(p.state.options.levels);
    ASSERT_NE(legend, nullptr);
    ASSERT_EQ(legend->title, "Field Strength");

    Form01& main = p.windows->Main();
    main.ApplyLayout(SetForm1Dimension({0, 0, 1280, 1000}, "", 200));
    main.show();
    QApplication::processEvents();
    // The load puts the default system in slot 0 and hides the legend; the study stays the one of
    // now (its inputs are the project's), so the window shows its legend, class by class.
    ASSERT_NE(main.Canvas().CurrentPicture(), nullptr);
    EXPECT_EQ(test::Control<QLabel>(main, "Label18").text().toStdString(), legend->title);
    EXPECT_FALSE(test::Control<QLabel>(main, "Label18").isHidden());
    int shown = 0;
    for (std::size_t k = 0; k < legend->captions.size(); ++k) {
        const auto& caption = test::Control<QLabel>(main, "Label1d", static_cast<int>(k));
        EXPECT_EQ(!caption.isHidden(), legend->visible[k]) << k;
        if (legend->visible[k]) {
            EXPECT_EQ(caption.text().toStdString(), legend->captions[k]) << k;
        }
        shown += !caption.isHidden();
    }
    EXPECT_GT(shown, 2) << "the legend's classes";
    test::Screenshot(&main, "windowless-records-study-legend");

}

// The DAB viewer's View on the program's state: a receiver log loaded and drawn by level and by
// best server. With no main window built the drawing is held as the viewer's record; a main
// window built afterwards shows the same legend, panel and map picture as one that was there when
// the drawing was asked for.
TEST(WindowlessRecords, ADabLogDrawingShowsOnTheMainWindowBuiltAfterwardsAsOnOneBuiltBefore) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    for (const bool bestServer : {false, true}) {
        SCOPED_TRACE(bestServer ? "by best server" : "by level");
        std::vector<test::ShownTexts> texts;
        std::vector<QImage> pictures;
        for (const bool builtBefore : {true, false}) {
            SCOPED_TRACE(builtBefore ? "built before" : "built after");
            ProjectOnDinnammare d("DAB VHF");
            test::WindowlessProgram& p = d.p;
            AppState& s = p.state;
            // The window at the layout its load gives, the same for both.
            const auto showMain = [&p] {
                Form01& main = p.windows->Main();
                main.show();
                QApplication::processEvents();
                return &main;
            };
            Form01* main = builtBefore ? showMain() : nullptr;
            const QImage before = main ? main->MapImage() : QImage();

            const std::string log = d.app.Write("tour1.txt", test::TwoTransmitterDrive(80));
            MeasurementState& m = s.measurements;
            const DabLogLoad load = ReadDabLogFile(log, m.dab);
            ASSERT_EQ(load.outcome, DabLoadOutcome::Loaded) << load.message;
            ASSERT_TRUE(load.ensembleEntries && !load.ensembleEntries->empty());
            m.FileCk = load.FileCk;
            DabViewControls controls;
            controls.BsEna = bestServer;
            controls.Tc = {255, 65535, 65280, 16711680, 0};
            controls.eidEntries = *load.ensembleEntries;
            controls.eidIndex = 0;
            if (load.tiiEntries) controls.tiiEntries = *load.tiiEntries;
            controls.FileCk = load.FileCk;
            controls.fileloaded = log;
            m.dabView.Ask(DabMeasureRequestOf(controls, false, {}, m.dab));
            const DabDrawing* drawn = ShowDabMeasurements(s);
            ASSERT_NE(drawn, nullptr);
            EXPECT_GT(drawn->segments.size(), 20u);
            EXPECT_EQ(s.mapView.MapContentKind, MapContentKind::Measurements);
            if (!main) {
                EXPECT_EQ(test::MainWindowsBuilt(), d.windowsBefore) << "no main window was built";
                main = showMain();
            } else {
                QApplication::processEvents();
                EXPECT_FALSE(main->MapImage() == before) << "the track is drawn";
            }
            EXPECT_TRUE(test::Control<QWidget>(*main, "picMeasure").isVisible());
            EXPECT_TRUE(p.ui.Messages().empty()) << p.ui.Messages()[0];
            texts.push_back(test::MeasureTexts(main));
            pictures.push_back(main->MapImage());
            // The panel shows the record's texts.
            const auto shownText = [&texts](const std::string& name) {
                for (const auto& [n, t] : texts.back())
                    if (n == name) return t;
                return std::string("(not shown)");
            };
            EXPECT_EQ(shownText("Label8"), drawn->panel.title);
            EXPECT_EQ(shownText("lav_41"), drawn->panel.eidText);
            EXPECT_EQ(shownText("Label18"), drawn->legend.title);
            if (!builtBefore)
                test::Screenshot(main, bestServer ? "windowless-records-dab-log-best-server" : "windowless-records-dab-log-level");
        }
        EXPECT_EQ(texts[0], texts[1]);
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the same map picture";
    }
}

// The start-up loader's steps on the main view, as the new-project dialog announces them.
void RunStartUpSteps(AppState& s, const std::string& commandLine) {
    s.bus.Announce(NewProgramMarkers(s.mainView, s.mapView));
    s.bus.Announce(NewProgramLayout());
    s.bus.Announce(NewProgramCaptions(s.mainView));
    s.bus.Announce(CommandLineProjectToOpen(s.mainView, commandLine));
}

// What a main window shows of the start-up steps.
struct StartShown {
    std::string title;
    QRect frame, picMain;
    bool horizontalToolbar = false;
    std::vector<std::pair<bool, std::string>> pointMarkers, txLabels;  // shown, caption
    std::pair<bool, std::string> population;
    MapContentKind content = MapContentKind::Nothing;
    std::string recentFirst;
    bool operator==(const StartShown&) const = default;
};

StartShown ShownAtStart(Form01& main, const AppState& s) {
    StartShown shown;
    shown.title = main.windowTitle().toStdString();
    shown.frame = main.geometry();
    shown.picMain = test::Control<MapPicture>(main, "picMain").geometry();
    shown.horizontalToolbar = main.Bar().Toolbar(false)->isVisibleTo(&main);
    for (int k = 0; k < kStudyPointCount; ++k) {
        const QLabel* marker = &test::Control<QLabel>(main, "pmpix", k);
        shown.pointMarkers.emplace_back(marker->isVisibleTo(&main), marker->text().toStdString());
        const QLabel* tx = &test::Control<QLabel>(main, "lblTx", k);
        shown.txLabels.emplace_back(tx->isVisibleTo(&main), tx->text().toStdString());
    }
    const QLabel& population = test::Control<QLabel>(main, "Label29");
    shown.population = {population.isVisibleTo(&main), population.text().toStdString()};
    shown.content = s.mapView.MapContentKind;
    shown.recentFirst = s.settings.PrjRecentFiles[1];
    return shown;
}

// The start-up steps with the main window built before them and with it built after them: the
// caption, the layout, the markers and the project the command line names are the same on both,
// the window built later finding them in the records. Each program has a point marker placed
// before the steps, which they take off.
TEST(WindowlessRecords, StartUpStepsShowTheSameOnAMainWindowBuiltBeforeOrAfterThem) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    const std::string path = projects.File("Start.NEB");
    {
        ProjectOnDinnammare saved("RADIO");
        saved.p.state.stations.Slot(0).TxFreqMHz = 98.5;
        ASSERT_TRUE(RunStudyOnMap(saved.p.state, saved.p.ui, AreaStudyOf(StudyToRun::Coverage)));
        ProjectSaveRequest request;
        request.path = path;
        request.withoutPopulation = true;
        request.derived = DerivedValuesToSave(saved.flows);
        ASSERT_EQ(SaveProjectFiles(saved.flows.refs, saved.p.state.program.AppPath, request).status,
                  ProjectSaveStatus::Saved);
    }

    struct Case {
        const char* name;
        std::string commandLine;
        std::string title;
        MapContentKind content;
    };
    for (const Case& c : {Case{"no project named", "", kNewProjectCaption, MapContentKind::Nothing},
                          Case{"a project named", "\"" + path + "\"", ProjectCaption(path), MapContentKind::Coverage}}) {
        SCOPED_TRACE(c.name);
        std::vector<StartShown> shown;
        for (const bool builtBefore : {true, false}) {
            SCOPED_TRACE(builtBefore ? "built before" : "built after");
            // The program as it starts: the new-project dialog's loader runs, which builds a main
            // window; for the window built after the steps that one is closed for good.
            const int windowsBefore = test::MainWindowsBuilt();
            test::TempFolder app;
            test::WindowlessProgram p{SampleFolderWithPdvLists(app)};
            p.windows->NewProject();
            ASSERT_TRUE(p.ui.Messages().empty()) << p.ui.Messages()[0];
            AppState& s = p.state;
            if (!builtBefore) delete &p.windows->Main();
            ASSERT_EQ(test::MainWindowsBuilt(), windowsBefore + (builtBefore ? 1 : 0));
            PointMarkerPlaces places{};
            places[0] = PointMarkerPlaceAt(s.map, s.map.MapCentreLon + 120, s.map.MapCentreLat + 90);
            ASSERT_TRUE(places[0].shown);
            s.mainView.pointMarkers.Place(places, s.map);
            s.bus.Announce(ViewChanges{}.Add(ViewChange::PointMarkersPlaced));
            SetPopulationCaption(s.mainView.captions, std::string("Popul.: 1%"), true);
            s.bus.Announce(ViewChanges{}.Add(ViewChange::Captions));
            Form01* main = builtBefore ? &p.windows->Main() : nullptr;
            if (main) {
                main->show();
                QApplication::processEvents();
                ASSERT_TRUE(test::Control<QLabel>(*main, "pmpix", 0).isVisible()) << "the marker placed before";
            }
            RunStartUpSteps(s, c.commandLine);
            EXPECT_FALSE(s.mainView.frame.commandLineProject.has_value() && builtBefore) << "opened when heard";
            if (!main) {
                EXPECT_EQ(test::MainWindowsBuilt(), windowsBefore) << "no main window was built";
                main = &p.windows->Main();
                main->show();
            }
            QApplication::processEvents();
            EXPECT_FALSE(s.mainView.frame.commandLineProject.has_value()) << "opened once";
            EXPECT_TRUE(p.ui.Messages().empty()) << p.ui.Messages()[0];
            shown.push_back(ShownAtStart(*main, s));
            EXPECT_EQ(shown.back().title, c.title);
            EXPECT_EQ(shown.back().content, c.content);
            EXPECT_FALSE(shown.back().pointMarkers[0].first) << "the steps took the marker off";
            if (!c.commandLine.empty()) {
                EXPECT_EQ(shown.back().recentFirst, path);
            }
            if (!builtBefore)
                test::Screenshot(main, c.commandLine.empty() ? "windowless-records-start-up-new"
                                                             : "windowless-records-start-up-project");
        }
        EXPECT_TRUE(shown[0] == shown[1]);
        EXPECT_EQ(shown[0].frame, shown[1].frame);
        EXPECT_EQ(shown[0].picMain, shown[1].picMain);
        EXPECT_EQ(shown[0].pointMarkers, shown[1].pointMarkers);
        EXPECT_EQ(shown[0].txLabels, shown[1].txLabels);
        EXPECT_EQ(shown[0].population, shown[1].population);
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
