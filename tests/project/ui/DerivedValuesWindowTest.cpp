// What a planner sees, counts and saves after a command changed the inputs of a study equals what a
// fresh program computes from the same inputs. Each row runs a coverage study of three FM stations
// on the shipped sample, saves it, runs one command that changes an input, runs the study again
// where the row says so, and saves again. The file is then opened in a second program (after the
// first file, so nothing of an earlier project may stand in for the second) and, stripped of its
// corners and population, in a third: the fresh computation. Fields, population and caption must
// agree everywhere, the file's stored corners within their 0.1 dB rounding.

#include "project/ProjectFile.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"
#include "project/ProjectIO.h"

#include "app/AppState.h"
#include "core/TextFile.h"
#include "core/NumberText.h"
#include "app/ui/AppWindows.h"
#include "project/ProjectFlows.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/ui/MapPopupMenuWindow.h"
#include "startup/OptionFiles.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using Sample = test::SampleProgram;

void RunStudy(Sample& s) {
    s.Button("imgExc")->click();  // the study settings
    QApplication::processEvents();
    test::Control<QToolButton>(s.windows->StudySettings(), "Image6").click();
    QApplication::processEvents();
}

// Three FM stations on sample sites, a "Draft" coverage study with the "Draft" population.
void RunCoverageOfThreeStations(Sample& s) {
    Form05& editor = test::PickThreeSampleFmStations(s);
    Form20& settings = test::StudySettingsOfThreeStations(s, editor);
    test::Control<QRadioButton>(settings, "StResolut", 1).click();     // "Draft"
    test::Control<QRadioButton>(settings, "stCover").click();
    test::Control<QRadioButton>(settings, "stPopResolut", 0).click();  // "Draft"
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
}

void Save(Sample& s, const std::string& path) {
    s.ui.files.push_back(path);
    s.main->SaveProject("");
    QApplication::processEvents();
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
}

void Open(Sample& s, const std::string& path) {
    s.state.program.AppCommandLine = "\"" + path + "\"";
    s.main->OpenExistingProject();
    s.state.program.AppCommandLine.clear();
    QApplication::processEvents();
}

// The project with every corner marked as never computed and no population file beside it: what a
// program that never saw the study opens.
std::string Stripped(const std::string& path, const std::string& to) {
    LoadedProject loaded = ReadProjectForOpening(path);
    ProjectCornerRows& rows = loaded.record.corners;
    rows = ProjectCornerRows(rows.Slots(), rows.GridSize());
    ReplaceFileContents(to, EncodeProject(loaded.record));
    return to;
}

struct Shown {
    std::vector<float> fields;  // every fine point of slots 0..TxLast
    double population = 0;
    std::string caption;
    std::vector<std::string> messages;
};

Shown ShownBy(Sample& s) {
    Shown out;
    const StudyState& studies = s.state.studies;
    for (int t = 0; t <= s.state.stations.TxLast; ++t)
        for (int c = 0; c < FineSlotGrid<float>::kSize; ++c)
            for (int r = 0; r < FineSlotGrid<float>::kSize; ++r) out.fields.push_back(studies.TxFieldGrid.At(t, c, r));
    out.population = s.state.mapView.PopCovered;
    out.caption = test::Control<QLabel>(*s.main, "Label29").text().toStdString();
    out.messages = s.ui.Messages();
    return out;
}

// Points whose field differs by more than the file's 0.1 dB rounding of the stored losses.
int FieldsApart(const Shown& a, const Shown& b) {
    if (a.fields.size() != b.fields.size()) return -1;
    int apart = 0;
    for (std::size_t i = 0; i < a.fields.size(); ++i)
        if (std::fabs(a.fields[i] - b.fields[i]) > 0.101) ++apart;
    return apart;
}

// ---- The commands of the rows ----

void ModelByExit(Sample& s) {
    Form06& options = s.windows->OptionSettings();
    options.show();
    QApplication::processEvents();
    test::Pick(&test::Control<QComboBox>(options, "Combo1"), "ITU-R1812-6");
    test::Control<QPushButton>(options, "Command45").click();  // "Exit"
    QApplication::processEvents();
    ASSERT_EQ(s.state.options.propagation.PropModelName, "ITU-R1812-6");
}

void ModelBySaveSettingAfterReactivation(Sample& s) {
    Form06& options = s.windows->OptionSettings();
    options.show();
    QApplication::processEvents();
    test::Pick(&test::Control<QComboBox>(options, "Combo1"), "ITU-R1812-6");
    // Left for the main window and activated again.
    QApplication::setActiveWindow(s.main);
    QApplication::processEvents();
    QApplication::setActiveWindow(&options);
    QApplication::processEvents();
    test::Control<QPushButton>(options, "Command3").click();  // "Save Setting"
    QApplication::processEvents();
    ASSERT_EQ(s.state.options.propagation.PropModelName, "ITU-R1812-6");
}

void ModelByRestoreDefault(Sample& s) {
    OptionSet defaults = s.state.options;
    defaults.propagation.PropModelName = "ITU-R1812-6";
    PropModelSetup(defaults.propagation);
    SaveFileOption(defaults, s.state.program.AppPath, "default", s.state.project.PrjService);
    Form06& options = s.windows->OptionSettings();
    options.show();
    QApplication::processEvents();
    s.ui.answers.assign(4, Answer::Yes);
    test::Control<QPushButton>(options, "default_").click();  // "Restore Default"
    QApplication::processEvents();
    ASSERT_EQ(s.state.options.propagation.PropModelName, "ITU-R1812-6");
}

// "NEB Curves VKQ" picked in the model list and left in force by "Exit".
void OwnCurvesByExit(Sample& s) {
    Form06& options = s.windows->OptionSettings();
    options.show();
    QApplication::processEvents();
    test::Pick(&test::Control<QComboBox>(options, "Combo1"), "NEB Curves VKQ");
    test::Control<QPushButton>(options, "Command45").click();  // "Exit"
    QApplication::processEvents();
    ASSERT_EQ(s.state.options.propagation.PropModelName, "NEB Curves VKQ");
}

// The station editor's "Load Antenna" with a pattern file, then "Store". The file lies beside the
// shipped patterns: a good copy of one, or one cut after its first direction.
void LoadPatternByEditor(Sample& s, bool good) {
    const std::string folder = JoinPath(s.state.program.AppPath, "antenne");
    const std::optional<std::string> shipped = ReadFileBytes(JoinPath(folder, "FM-4DIPOLE-DIR.pat"));
    ASSERT_TRUE(shipped);
    const std::string name = good ? "OWN-DIR" : "BROKEN-DIR";
    std::string text = name + shipped->substr(shipped->find(','));
    if (!good) text = name + ",12.1,1\r\n0,1\r\n";
    const std::string path = JoinPath(folder, name + ".pat");
    ReplaceFileContents(path, text);
    s.Button("imgTls")->click();  // TX Configuration
    QApplication::processEvents();
    Form05& editor = s.windows->StationEditor();
    s.ui.files = {path};
    test::Control<QToolButton>(editor, "Image8").click();  // "Load Antenna"
    QApplication::processEvents();
    test::Control<QToolButton>(editor, "Image2").click();  // "Store"
    QApplication::processEvents();
    const std::string stored = s.state.stations.Slot(s.state.stations.TxCurrent).TxAntennaName;
    if (good) {
        EXPECT_EQ(stored, name);
    } else {
        EXPECT_NE(stored, name);
    }
}

// The map pop-up's "Move TX here" (and a site marker's right click, which names the site).
void MoveTxTo(Sample& s, double lonDeg, double latDeg, const std::string& site) {
    s.state.mapView.MapMenuPoint = {lonDeg * 3600, latDeg * 3600};
    s.state.stations.TxCurrent = 1;
    s.ui.answers = {Answer::Yes};
    s.windows->MapMenu().spostatx(site);
    QApplication::processEvents();
}

// Find Max Elevation over the hills behind Messina, lower than the old site's typed elevation.
void MoveTxToMaxElevation(Sample& s) {
    s.state.stations.Slot(0).TxGroundElev = 1500;
    s.state.stations.TxCurrent = 0;
    s.main->Canvas().visdett_Click();
    const QPointF a = s.PixelOf(15.50, 38.17);
    const QPointF b = s.PixelOf(15.55, 38.21);
    s.ui.answers = {Answer::Yes};
    s.Press(a.x(), a.y());
    s.Press(b.x(), b.y());
    QApplication::processEvents();
    ASSERT_LT(s.state.stations.Slot(0).TxHeightAsl, 1500);
}

// Stations too weak to serve anybody: a study whose population is 0.
void NobodyServed(Sample& s) {
    for (int t = 0; t <= 2; ++t) s.state.stations.Slot(t).TxPowerW = 0.1;
}

// The station editor's power box, stored.
void PowerByEditor(Sample& s) {
    s.Button("imgTls")->click();  // TX Configuration
    QApplication::processEvents();
    Form05& editor = s.windows->StationEditor();
    const double before = s.state.stations.Slot(s.state.stations.TxCurrent).TxPowerW;
    test::TypeInto(&test::Control<QLineEdit>(editor, "Text1", kPowerBox), "5000");
    test::Leave(&test::Control<QLineEdit>(editor, "Text1", kPowerBox));
    test::Control<QToolButton>(editor, "Image2").click();  // "Store"
    QApplication::processEvents();
    ASSERT_NE(s.state.stations.Slot(s.state.stations.TxCurrent).TxPowerW, before);
}

struct Row {
    const char* name;
    std::function<void(Sample&)> change;
    bool studyAgain;
    const char* message = nullptr;  // the one message the command gives, from its start
};

const Row kRows[] = {
    {"NothingChanged", [](Sample&) {}, false},
    {"NothingChangedStudiedAgain", [](Sample&) {}, true},
    {"PowerByEditorStudiedAgain", PowerByEditor, true},
    {"ModelByExit", ModelByExit, false},
    // A saved model change clears the study from the map: the planner studies again.
    {"ModelBySaveSettingAfterReactivation", ModelBySaveSettingAfterReactivation, true},
    {"ModelByRestoreDefault", ModelByRestoreDefault, true},
    {"MoveTxByPopUp", [](Sample& s) { MoveTxTo(s, 15.62, 38.05, ""); }, true},
    {"MoveTxByPopUpNotStudied", [](Sample& s) { MoveTxTo(s, 15.62, 38.05, ""); }, false},
    {"MoveTxToSiteMarker", [](Sample& s) { MoveTxTo(s, 15.64, 38.11, "MARKER"); }, true},
    {"MoveTxToMaxElevation", MoveTxToMaxElevation, true},
    {"PopulationZero", NobodyServed, true},
    {"OwnCurvesByExit", OwnCurvesByExit, true},
    {"GoodPatternByEditor", [](Sample& s) { LoadPatternByEditor(s, true); }, true},
    {"BadPatternByEditor", [](Sample& s) { LoadPatternByEditor(s, false); }, true, "Antenna file not correct..."},
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class DerivedValues : public ::testing::TestWithParam<Row> {};

TEST_P(DerivedValues, ShownCountedSavedAndReopenedAsAFreshProgramComputesThem) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    const Row& row = GetParam();
    test::TempFolder projects;
    const std::string before = projects.File("Before.NEB");
    const std::string after = projects.File("After.NEB");

    Shown first;
    {
        Sample a("500", "", "MESSINA");
        RunCoverageOfThreeStations(a);
        ASSERT_GT(a.state.mapView.PopCovered, 0);
        Save(a, before);
        row.change(a);
        if (row.studyAgain) RunStudy(a);
        Save(a, after);
        first = ShownBy(a);
        test::Screenshot(a.main, (std::string("derived-") + row.name).c_str());
    }
    if (row.message) {
        ASSERT_EQ(first.messages.size(), 1u);
        EXPECT_EQ(first.messages[0].rfind(row.message, 0), 0u) << first.messages[0];
    } else {
        ASSERT_TRUE(first.messages.empty()) << first.messages[0];
    }

    Shown reopened;
    {
        Sample b("500", "", "MESSINA");
        Open(b, before);
        ASSERT_GT(b.state.mapView.PopCovered, 0);
        Open(b, after);
        reopened = ShownBy(b);
    }
    ASSERT_TRUE(reopened.messages.empty()) << reopened.messages[0];

    Shown fresh;
    {
        Sample c("500", "", "MESSINA");
        Open(c, Stripped(after, projects.File("Fresh.NEB")));
        fresh = ShownBy(c);
    }
    ASSERT_TRUE(fresh.messages.empty()) << fresh.messages[0];

    EXPECT_EQ(FieldsApart(reopened, fresh), 0);
    EXPECT_EQ(reopened.population, fresh.population);
    EXPECT_EQ(reopened.caption, fresh.caption);
    if (std::string(row.name) == "PopulationZero") {
        EXPECT_EQ(fresh.population, 0);
    }
    if (row.studyAgain) {
        // What the first program shows after its study is what the fresh one computes.
        EXPECT_EQ(FieldsApart(first, fresh), 0);
        EXPECT_EQ(first.population, fresh.population);
        EXPECT_EQ(first.caption, fresh.caption);
    }
}

// ---- Results handed out after their inputs changed ----

// The power of the current transmitter typed in the station editor and stored.
void StorePower(Sample& s, const char* watts) {
    s.Button("imgTls")->click();  // TX Configuration
    QApplication::processEvents();
    Form05& editor = s.windows->StationEditor();
    test::TypeInto(&test::Control<QLineEdit>(editor, "Text1", kPowerBox), watts);
    test::Leave(&test::Control<QLineEdit>(editor, "Text1", kPowerBox));
    test::Control<QToolButton>(editor, "Image2").click();  // "Store"
    QApplication::processEvents();
}

std::vector<std::int32_t> PictureOf(const Sample& s) {
    const StudyImageGrid& grid = s.state.studies.StudyImage.PaintedGrid();
    std::vector<std::int32_t> colours;
    for (int c = 0; c < grid.Side(); ++c)
        for (int r = 0; r < grid.Side(); ++r) colours.push_back(grid.At(c, r));
    return colours;
}

// "Export to Google" after a station edit exports the study of the stations in force: the picture
// it cuts into tiles is the one a study run after the edit paints, never the one of the old power.
TEST(CurrentResults, ExportToGoogleAfterAStationEditExportsTheStudyOfTheNewStations) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    if (!std::filesystem::exists("/usr/bin/unzip")) GTEST_SKIP() << "unzip needed";
    Sample s("500", "", "MESSINA");
    RunCoverageOfThreeStations(s);
    const std::vector<std::int32_t> before = PictureOf(s);
    StorePower(s, "5");
    ASSERT_EQ(s.state.stations.Slot(s.state.stations.TxCurrent).TxPowerW, 5);
    {
        std::optional<ProjectFlowState> flows = s.windows->ProjectFlows();
        ASSERT_TRUE(flows);
        EXPECT_EQ(CurrentMapPicture(*flows), nullptr) << "the painted study belongs to the old power";
    }

    const std::string archive = s.app.File("After.KMZ");
    s.ui.files = {archive};
    s.main->Bar().Entry("kmlgen")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(std::filesystem::exists(archive));
    std::optional<ProjectFlowState> flows = s.windows->ProjectFlows();
    ASSERT_TRUE(flows);
    ASSERT_NE(CurrentMapPicture(*flows), nullptr);
    const std::vector<std::int32_t> exported = PictureOf(s);
    EXPECT_NE(exported, before);

    RunStudy(s);  // the same inputs, studied by the planner
    EXPECT_EQ(PictureOf(s), exported);
    test::Screenshot(s.main, "current-results-kmz-after-power");
}

// The count saved with a project stands while its inputs stand: a value changed and changed back
// leaves it current, and so does a change of the class colours, which serve nobody. A change that
// stays drops it from the save.
TEST(CurrentResults, TheSavedCountFollowsItsInputsNotTheCommandsThatTouchedThem) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    Sample s("500", "", "MESSINA");
    RunCoverageOfThreeStations(s);
    const double counted = s.state.mapView.PopCovered;
    ASSERT_GT(counted, 0);
    const double power = s.state.stations.Slot(s.state.stations.TxCurrent).TxPowerW;
    const std::string back = NumberText(power);

    StorePower(s, "20000");
    StorePower(s, back.c_str());
    Save(s, projects.File("Back.NEB"));
    EXPECT_TRUE(std::filesystem::exists(projects.File("Back.csv"))) << "changed and changed back";

    s.state.options.levels.LevelScaleColour(1) ^= 0x0F0F0F;
    Save(s, projects.File("Colours.NEB"));
    EXPECT_TRUE(std::filesystem::exists(projects.File("Colours.csv"))) << "only a colour changed";

    StorePower(s, "20000");
    Save(s, projects.File("Changed.NEB"));
    EXPECT_FALSE(std::filesystem::exists(projects.File("Changed.csv"))) << "a count of other inputs";
    EXPECT_EQ(s.state.mapView.PopCovered, counted);
}

INSTANTIATE_TEST_SUITE_P(Commands, DerivedValues, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace nebw::NEBW_UNIT
