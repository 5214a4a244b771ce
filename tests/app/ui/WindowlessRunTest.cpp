// A study, an open, a save and a folder run on the program's state with no main window built: the
// flows the windows run, through the shell's ProjectFlows, painting the main view model's picture.
// The same project through the real main window gives the picture the program shows; the two are
// compared pixel by pixel (the window's overlays aside: graticule, towns, scale bar, which only the
// window draws).

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "app/ProjectFlowsOf.h"
#include "core/P1546Curves.h"
#include "core/PixelSurface.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/MainViewModel.h"
#include "mapview/MainWindowLayout.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/MapPicture.h"
#include "multiproject/JoinedMap.h"
#include "multiproject/ProjectFolderRun.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "project/ProjectFlows.h"
#include "project/ProjectIO.h"
#include "startup/LocationTable.h"
#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "stations/StationSettings.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/WindowlessProgram.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
using test::HaveSampleTerrain;

using test::MainWindowsBuilt;
using test::WindowlessProgram;

QImage ImageOf(const PixelSurface& surface) {
    return QImage(reinterpret_cast<const uchar*>(surface.Data()), surface.Width(), surface.Height(),
                  surface.Width() * 4, QImage::Format_RGB32)
        .copy();
}

// Whether a colour is one of the study's classes: white (no class) and black (a legend entry the
// study leaves unused, and the overlays' text) aside.
bool StudyColour(std::int32_t colour, const AppState& state) {
    if (colour == 0xFFFFFF || colour == 0) return false;
    for (const std::int32_t legend : state.studies.LegendColour)
        if (legend == colour) return true;
    return false;
}

struct PictureDifference {
    int differing = 0;   // pixels of another colour
    int total = 0;
    int bothStudy = 0;   // pixels that show a class of the study in both pictures
    int otherClass = 0;  // ... another class in each
};

PictureDifference Compare(const QImage& a, const QImage& b, const AppState& state) {
    PictureDifference d;
    d.total = a.width() * a.height();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const std::int32_t ca = PixelSurface::ColourOf(a.pixel(x, y));
            const std::int32_t cb = PixelSurface::ColourOf(b.pixel(x, y));
            d.differing += ca != cb;
            if (!StudyColour(ca, state) || !StudyColour(cb, state)) continue;
            ++d.bothStudy;
            d.otherClass += ca != cb;
        }
    return d;
}

// Pixels in a colour of the study's legend.
int StudyPixels(const QImage& image, const AppState& state) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += StudyColour(PixelSurface::ColourOf(image.pixel(x, y)), state);
    return n;
}

TEST(WindowlessRun, StudyOpenSaveAndFolderRunGiveThePictureTheMainWindowShows) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    const std::string path = projects.File("Stretto.NEB");

    // The program as a user drives it: a coverage of three sample FM stations saved, opened
    // again, saved again.
    test::SampleProgram shown("500", "", "MESSINA");
    Form05& editor = test::PickThreeSampleFmStations(shown);
    Form20& settings = test::StudySettingsOfThreeStations(shown, editor);
    test::Control<QRadioButton>(settings, "stCover").click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    ASSERT_EQ(shown.state.mapView.MapContentKind, MapContentKind::Coverage);
    shown.ui.files.push_back(path);
    static_cast<QToolButton*>(shown.main->Bar().Control("imgSav"))->click();
    QApplication::processEvents();
    ASSERT_TRUE(fs::exists(path));
    shown.state.program.AppCommandLine = "\"" + path + "\"";
    shown.main->OpenExistingProject();
    shown.state.program.AppCommandLine.clear();
    QApplication::processEvents();
    ASSERT_EQ(shown.state.mapView.MapContentKind, MapContentKind::Coverage);
    // The window paints the model's picture.
    EXPECT_EQ(&shown.main->MapSurface(), &shown.state.mainView.MapSurface());
    const QImage onScreen = shown.main->MapImage();
    const QImage painted = test::Control<MapPicture>(*shown.main, "picMain").grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::string savedAgain = projects.File("Again.NEB");
    shown.ui.files.push_back(savedAgain);
    static_cast<QToolButton*>(shown.main->Bar().Control("imgSav"))->click();
    QApplication::processEvents();
    ASSERT_TRUE(shown.ui.Messages().empty()) << shown.ui.Messages()[0];
    test::Screenshot(shown.main, "windowless-run-main-window");

    // The same project with no main window: open, set-up, the stored study, save.
    const int windowsBefore = MainWindowsBuilt();
    WindowlessProgram p(shown.state.program.AppPath);
    ProjectFlowState flows = p.Flows();
    const OpenFlowOutcome opened = OpenProjectFlow(flows, path);
    ASSERT_EQ(opened.error, ProjectFlowError::None) << opened.message;
    SetUpOpenedProject(flows);
    const StudyFlowOutcome studied =
        RunAreaStudyFlow(flows, StoredStudyToRepaint(p.state.studies.options, p.state.project.PrjService));
    ASSERT_EQ(studied.error, ProjectFlowError::None);
    EXPECT_EQ(p.state.mapView.MapContentKind, MapContentKind::Coverage);
    // The reopened study keeps the date and time of the run that was saved, as on screen.
    p.state.studies.StudyDate = opened.loaded.record.header.StudyDate;
    p.state.studies.StudyTime = opened.loaded.record.header.StudyTime;

    const QImage windowless = ImageOf(p.Picture());
    windowless.save(QString(NEBW_SCREENSHOT_DIR) + "/windowless-run-picture.png");
    ASSERT_EQ(windowless.size(), onScreen.size());
    EXPECT_GT(StudyPixels(windowless, p.state), 2000) << "the study is on the picture";
    // Only the window's overlays differ (coast, boundaries, town names): where both pictures show a
    // class of the study, it is the same class.
    const PictureDifference d = Compare(windowless, onScreen, p.state);
    EXPECT_LT(d.differing, d.total / 12) << d.differing << " of " << d.total;
    EXPECT_GT(d.bothStudy, 2000);
    EXPECT_EQ(d.otherClass, 0);
    EXPECT_EQ(painted.pixel(painted.width() / 3, painted.height() / 3) & 0xFFFFFF,
              onScreen.pixel(painted.width() / 3, painted.height() / 3) & 0xFFFFFF);

    const std::string savedWindowless = projects.File("Windowless.NEB");
    ProjectSaveRequest request;
    request.path = savedWindowless;
    request.withoutPopulation = true;
    request.derived = DerivedValuesToSave(flows);
    ASSERT_EQ(SaveProjectFiles(flows.refs, p.state.program.AppPath, request).status, ProjectSaveStatus::Saved);
    EXPECT_EQ(ReadFileBytes(savedWindowless), ReadFileBytes(savedAgain)) << "the same file as the window's save";
    EXPECT_TRUE(p.ui.Messages().empty()) << p.ui.Messages()[0];

    // A folder run over the saved project, Draft, on the stored studies: on screen through the
    // multi-project window, then with no window; the same joined map and the same table.
    const std::string app = shown.state.program.AppPath;
    const std::string folder = projects.File("run");
    fs::create_directories(folder);
    fs::copy_file(path, JoinPath(folder, "Stretto.NEB"));
    fs::copy_file(savedWindowless, JoinPath(folder, "Windowless.NEB"));
    shown.state.multiProject.MpActive = true;
    shown.state.settings.DbDemographicPath = JoinPath(app, "istat16.idd");
    ASSERT_TRUE(SaveFileOption(shown.state.options, app, "option_mp"));
    Form09& runWindow = shown.windows->MultiProject();
    runWindow.show();
    QApplication::processEvents();
    test::Control<QLabel>(runWindow, "PrjDirName").setText(QString::fromStdString(folder));
    runWindow.LoadProjectFolder();
    test::Control<QCheckBox>(runWindow, "ckRecalc").setChecked(false);
    test::Control<QCheckBox>(runWindow, "ckRes").setChecked(false);
    const std::string shownTable = projects.File("shown.csv");
    shown.ui.files.push_back(shownTable);
    runWindow.PerformStudy();
    QApplication::processEvents();
    ASSERT_TRUE(shown.ui.Messages().empty()) << shown.ui.Messages()[0];
    const JoinedMap& shownJoined = shown.state.multiProject.JoinedMap;

    MultiProjectState& mp = p.state.multiProject;
    mp.MpActive = true;
    mp.MpRecalc = false;
    mp.MpFineRes = false;
    mp.MpQualityMode = 0;
    mp.MpRunState = 1;
    p.state.settings.DbDemographicPath = shown.state.settings.DbDemographicPath;
    mp.PopThreshold = shown.state.multiProject.PopThreshold;
    ProjectFlowState runFlows = p.Flows();
    MpRunContext c = MpRunContextOf(mp, runFlows);
    const std::string windowlessTable = projects.File("windowless.csv");
    p.ui.files.push_back(windowlessTable);
    const std::vector<std::string>& listed = shown.state.multiProject.MpProjectList;
    ASSERT_EQ(listed.size(), 2u);
    RunMultiProjectStudy(c, MpProjectRows{folder, listed, {true, true}, {3, 3}}, MpRunHooks{});
    EXPECT_TRUE(p.ui.Messages().empty()) << p.ui.Messages()[0];
    EXPECT_EQ(mp.MpRunState, 0);
    ASSERT_TRUE(fs::exists(windowlessTable));
    EXPECT_EQ(ReadFileBytes(windowlessTable), ReadFileBytes(shownTable));
    ASSERT_EQ(mp.JoinedMap.Side(), shownJoined.Side());
    int entries = 0, differing = 0;
    for (int x = 0; x < shownJoined.Side(); ++x)
        for (int y = 0; y < shownJoined.Side(); ++y) {
            const auto a = mp.JoinedMap.Cell(x, y);
            const auto b = shownJoined.Cell(x, y);
            entries += static_cast<int>(a.size());
            if (a.size() != b.size()) {
                ++differing;
                continue;
            }
            for (std::size_t k = 0; k < a.size(); ++k)
                differing += a[k].StationNo != b[k].StationNo || a[k].FieldTenths != b[k].FieldTenths;
        }
    EXPECT_GT(entries, 1000);
    EXPECT_EQ(differing, 0);

    // The joined map as the main window shows it and as the windowless run painted it into the
    // model's picture: where both show a class, the same class.
    const QImage joinedOnScreen = shown.main->MapImage();
    test::Screenshot(shown.main, "windowless-run-joined-map-main-window");
    const QImage joinedWindowless = ImageOf(p.Picture());
    joinedWindowless.save(QString(NEBW_SCREENSHOT_DIR) + "/windowless-run-joined-map-picture.png");
    ASSERT_EQ(joinedWindowless.size(), joinedOnScreen.size());
    EXPECT_EQ(p.state.studies.LegendColour, shown.state.studies.LegendColour);
    EXPECT_GT(StudyPixels(joinedWindowless, p.state), 2000) << "the joined map is on the picture";
    const PictureDifference joinedDiff = Compare(joinedWindowless, joinedOnScreen, p.state);
    EXPECT_LT(joinedDiff.differing, joinedDiff.total / 12) << joinedDiff.differing << " of " << joinedDiff.total;
    EXPECT_GT(joinedDiff.bothStudy, 2000);
    EXPECT_EQ(joinedDiff.otherClass, 0);
    EXPECT_EQ(MainWindowsBuilt(), windowsBefore) << "no main window was built";
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
