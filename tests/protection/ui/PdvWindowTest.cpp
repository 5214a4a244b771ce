// The protection-point checks as a user runs them on the sample program folder: a DVB-T project on
// DINNAMMARE and "PDV Rispetto", a DAB VHF project through the dialog frmPDV.

#include "protection/ui/PdvDialog.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"

#include "core/PixelSurface.h"
#include "core/TextFile.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

// The lists are copied with their subfolders, dab included, from the built program folder into the
// test's own one. A check finds no lists in the program folder without this, so it must run before
// the check is started.
void CopySampleLists(const test::TempFolder& app) {
    fs::copy(fs::path(NEBW_BUILT_APP_DIR) / "pdv", app.File("pdv"), fs::copy_options::recursive);
}

// How many pixels of the picture have each colour.
std::map<std::int32_t, int> Colours(const PixelSurface& p) {
    // Keys are whole colour values as the surface returns them, with red in the lowest byte:
    // 0x0000FF is red and 0x00FFFF yellow. A colour that does not occur has no entry, so callers
    // test with count before they use at.
    std::map<std::int32_t, int> n;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) ++n[p.ColourAt(x, y)];
    return n;
}

// Anything may stand between the fixed start and the extension, so reports with a longer name are
// found too. Full paths are returned, in whatever order the folder gives them, which is why the
// tests index the result only where one report is expected.
std::vector<std::string> ReportsIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("pdvtableout", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".csv")
            out.push_back(e.path().string());
    }
    return out;
}

TEST(PdvWindow, DvbtCheckOnDinnammareGivesThreeClassesAndItsReport) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("500", "", "DINNAMMARE", "DVBT");
    CopySampleLists(s.app);
    // Service and channel decide which lists are read, and the lists for channel 21 are the ones
    // wanted here. Another value would make the failures below hard to understand, so the test
    // stops at once.
    ASSERT_EQ(s.state.project.PrjService, "DVBT");
    ASSERT_EQ(s.state.stations.Slot(0).TxChannel, "21");
    s.state.mapView.StudyStop = true;  // an Esc pressed before does not stop the check
    s.main->Bar().Entry("mpdv")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(s.state.studies.StudyRunning);
    // The DVB-T check draws its points without setting this flag; the DAB check further down does
    // set it.
    EXPECT_FALSE(s.state.protection.PdvShown);
    const std::string path = s.app.File("pdvtableout.csv");
    ASSERT_TRUE(fs::exists(path));
    // The report is handed over for opening exactly once. The test's own interface records the
    // path instead of starting a program.
    EXPECT_EQ(s.ui.launched, std::vector<std::string>{path});
    const std::string report = *ReadFileBytes(path);
    EXPECT_EQ(report.rfind("PDV NAZIONALI\r\nNUM;CH;NOME;LON;LAT;REG;LIMITE;NEBW_StudyLevel;NEBW_BestServer\r\n", 0),
              0u);
    EXPECT_NE(report.find("PDV ESTERI\r\nCH;PAESE;"), std::string::npos);
    EXPECT_NE(report.find("45.0  ;"), std::string::npos) << report;  // red points near
    EXPECT_NE(report.find("58.5  ;"), std::string::npos) << report;  // yellow ones in between
    const std::map<std::int32_t, int> colours = Colours(test::Control<MapPicture>(*s.main, "picMain").Surface());
    // Red, yellow and green must each cover more than 20 pixels, so that a few stray pixels of the
    // map cannot pass for drawn points.
    for (const std::int32_t c : {0x0000FF, 0x00FFFF, 0x00FF00}) EXPECT_GT(colours.count(c) ? colours.at(c) : 0, 20) << c;
    test::Screenshot(s.main, "pdv-dvbt");

    // A stop leaves that report as it is and opens nothing.
    s.ui.onYield = [&s] { s.state.mapView.StudyStop = true; };
    s.main->Bar().Entry("mpdv")->trigger();
    QApplication::processEvents();
    s.ui.onYield = nullptr;
    EXPECT_EQ(*ReadFileBytes(path), report);
    EXPECT_EQ(s.ui.launched.size(), 1u);
    EXPECT_FALSE(s.state.studies.StudyRunning);
}

// The test follows one dialog through its life: opened with its defaults, run, hidden, opened
// again with its choices kept, and run once more into an error. After both runs the propagation
// settings must equal the copy taken before the first.
TEST(PdvWindow, DabDialogRunsTheCheckAndPutsTheSettingsBack) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("200", "", "DINNAMMARE", "DAB VHF");
    CopySampleLists(s.app);
    s.Button("imgTls")->click();
    QApplication::processEvents();
    // The DAB check goes by the channel of the station, so a DAB station on 12A is picked first;
    // the shipped DAB lists include that channel.
    test::PickStation(s.windows->StationEditor(), "SAMPLE DAB 12A DINNAMMARE", "100");
    s.windows->StationEditor().hide();
    ASSERT_EQ(s.state.stations.Slot(0).TxChannel, "12A");
    const PropagationSettings before = s.state.options.propagation;
    const std::string modelCaption = test::Control<QLabel>(*s.main, "Label65").text().toStdString();
    // The caption is compared again after the check. Were it empty from the start, that comparison
    // would hold even if the legend had never been filled.
    ASSERT_FALSE(modelCaption.empty());

    s.main->Bar().Entry("mpdv")->trigger();
    QApplication::processEvents();
    frmPDV* dialog = s.windows->PdvDialogIfLoaded();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "PDV");
    EXPECT_EQ(test::Control<QLineEdit>(*dialog, "rdcpdv").text(), "500");
    EXPECT_EQ(test::Control<QComboBox>(*dialog, "cmbModel").currentText(), "AUTO");
    EXPECT_EQ(test::Control<QComboBox>(*dialog, "cmbexlude").currentText(), "Lombardia");
    EXPECT_TRUE(test::Control<QRadioButton>(*dialog, "opExcNR").isChecked());
    EXPECT_TRUE(test::Control<QRadioButton>(*dialog, "tn10").isChecked());
    EXPECT_TRUE(test::Control<QRadioButton>(*dialog, "ti1").isChecked());
    test::Screenshot(dialog, "frmPDV");
    // Opening the dialog computes nothing; the check starts with the button goo.
    EXPECT_FALSE(s.state.studies.StudyRunning);

    test::Control<QToolButton>(*dialog, "goo").click();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(s.state.options.propagation, before);
    EXPECT_FALSE(s.state.studies.StudyRunning);
    EXPECT_TRUE(s.state.protection.PdvShown);
    // Every national and foreign point evaluated (none of region 03 in the lists).
    EXPECT_EQ(s.state.protection.PdvMarkers.size(), 35u) << *ReadFileBytes(ReportsIn(s.app.Path()).at(0));
    // The number of markers alone does not show that the points were judged, so both a dark red
    // and a green one must be among them.
    std::set<std::int32_t> classes;
    for (const PdvMarker& m : s.state.protection.PdvMarkers) classes.insert(m.Colour);
    EXPECT_TRUE(classes.count(0x0000CC));
    EXPECT_TRUE(classes.count(0x00FF00));
    const std::vector<std::string> reports = ReportsIn(s.app.Path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(s.ui.launched, reports);
    const std::string report = *ReadFileBytes(reports[0]);
    // The report begins with an empty line and then the section of national points that are not
    // respected, so the title is looked for after a line end.
    EXPECT_EQ(report.rfind("\r\nPDV NAZIONALI NON RISPETTATI\r\nNUM;NOME;LAT;LON;PROV;REGIONE;NOTE;LIMITE;NEBW_StudyLevel;"
                           "NEBW_BestServer;NEBW_BestServerLevel;NEBW_BestServerPropagModel\r\n",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find(";DINNAMMARE;"), std::string::npos) << report;
    EXPECT_TRUE(test::Control<QFrame>(*s.main, "picPdv").isVisible());
    EXPECT_TRUE(test::Control<QLabel>(*s.main, "pdvmodprop").text() == "AUTO");
    // The passes' own model and percentages leave with them: the legend names the settings in force.
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label65").text().toStdString(), modelCaption);
    EXPECT_FALSE(test::Control<QLabel>(*s.main, "Label7").isVisible());
    test::Screenshot(s.main, "pdv-dab");

    // The markers survive a refresh of the map ...
    const auto countRed = [&s] {
        const std::map<std::int32_t, int> c = Colours(test::Control<MapPicture>(*s.main, "picMain").Surface());
        return c.count(0x0000CC) ? c.at(0x0000CC) : 0;
    };
    EXPECT_GT(countRed(), 20);
    s.main->RefreshView();
    EXPECT_GT(countRed(), 20);
    EXPECT_TRUE(s.state.protection.PdvShown);
    // ... and go with a pan.
    s.main->Canvas().imgPan_Click();
    s.Press(300, 300);
    s.Move(340, 320);
    s.Release(340, 320);
    QApplication::processEvents();
    EXPECT_FALSE(s.state.protection.PdvShown);
    EXPECT_TRUE(s.state.protection.PdvMarkers.empty());

    // A check that fails ends with one message and the settings as they were.
    s.state.propagation.P1546CurveTable.reset();
    s.main->Bar().Entry("mpdv")->trigger();
    QApplication::processEvents();
    dialog = s.windows->PdvDialogIfLoaded();
    ASSERT_NE(dialog, nullptr);
    QComboBox& model = test::Control<QComboBox>(*dialog, "cmbModel");
    EXPECT_EQ(model.currentText(), "AUTO");  // the hidden dialog kept its choices
    model.setCurrentIndex(2);                // ITU-R1546-6 without its table
    test::Control<QToolButton>(*dialog, "goo").click();
    QApplication::processEvents();
    // The failure comes after the dialog has put its own settings in force, so they must be put
    // back on the error path as well, and the running flag cleared.
    EXPECT_EQ(s.state.options.propagation, before);
    EXPECT_FALSE(s.state.studies.StudyRunning);
    ASSERT_FALSE(s.ui.Messages().empty());
    EXPECT_EQ(s.ui.Messages().back().rfind("PDV error... ", 0), 0u) << s.ui.Messages().back();
    // The one report is that of the first run: the failed check adds none.
    EXPECT_EQ(ReportsIn(s.app.Path()).size(), 1u);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
