/*
 * Runs the start dialog inside a full set of program windows on a temporary program folder and
 * checks what it loads, shows, stores and writes. Program is the fixture of all tests but the
 * last: a test first writes the files the start shall find, then calls Start, works the controls
 * by name and presses "Go to Map" through Image6_Click. Results are read from AppState, the other
 * windows and neb.ini. Messages and questions go to ScriptedInteraction and the program end only
 * raises a counter, so fatal starts and closing run inside the test process.
 */
#include "startup/ui/NewProjectDialog.h"

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "core/NumberText.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "core/ui/SortedComboBox.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/CofdmWindow.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "startup/NewProject.h"
#include "startup/OptionFiles.h"
#include "stations/ui/StationEditor.h"
#include "support/ProgramFolder.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

using test::CopyProgramTables;

// Fields are separated by tabs: name, longitude, latitude, ground elevation and a last number. The
// records are out of alphabetical order so that sorting shows in the lists, and one name holds an
// ampersand for the escaping check of the site view.
void WriteSites(const TempFolder& app, const std::string& name = "site.sit") {
    WriteTextLines(app.File(name), {
        "MESSINA\tE 15\u00b033'17.0''\tN 38\u00b011'33.0''\t12.0\t0",
        "PEAK A & B\tE 15\u00b031'55.0''\tN 38\u00b014'17.0''\t1127.0\t0",
        "BETA\tE 1\u00b000'00.0''\tN 1\u00b000'00.0''\t1.0\t0",
        "ALPHA\tE 14\u00b059'30.0''\tN 37\u00b045'06.0''\t3293.0\t0",
    });
}

void WriteStations(const TempFolder& app) {
    // Whole station lines: fields 2 to 21 as the editor writes them, each on a frequency of its
    // service.
    const auto rest = [](const char* frequency) {
        return std::string(";X;55662;137370;1061;100;RAI;") + frequency + ";FM;0;500;1.5;Vero;0;;DIPOLE;12.1;0;65;0;35";
    };
    // The names carry stray blanks and mixed case on purpose: the editor is expected to list
    // "Radio Nord " as RADIO NORD and " Tele Sud" as TELE SUD. The empty line in the middle must
    // neither stop the reading nor cause a message.
    WriteTextLines(app.File("stations.sta"), {
        "RADIO;Radio Nord " + rest("89.6"),
        "RADIO;alfa fm" + rest("89.6"),
        "DAB VHF;Radio Uno" + rest("223.936"),
        "DAB L;Other Band" + rest("1452.96"),
        "",
        "DVBT; Tele Sud" + rest("474"),
        "DVBT-2;T2 Mux" + rest("474"),
    });
}

// A file that cannot be read gives an empty list, so check the size before indexing where the file
// may be absent.
std::vector<std::string> FileLines(const std::string& path) {
    auto lines = ReadTextLines(path);
    return lines ? *lines : std::vector<std::string>{};
}

// Keeps the order of the box, so comparing the result checks the sorting as well as the content.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

using test::Screenshot;

// One program run on a program folder: the windows, with the program end recorded.
struct Program {
    TempFolder app;
    AppState state;
    ScriptedInteraction ui;
    std::unique_ptr<AppWindows> windows;
    int ends = 0;

    // With tables the folder gets the program's own tables but no site file, which a test adds
    // with WriteSites.
    explicit Program(bool tables = true) {
        if (tables) CopyProgramTables(app);
    }
    // The path, the command line and the station start values must be in the state before the
    // windows are built and the dialog is asked for, because loading works from them. Files
    // written into the folder after this call are not part of the start. The returned reference
    // belongs to windows and dies with the dialog.
    Form03& Start(const std::string& commandLine = "") {
        state.program.AppPath = app.Path();
        state.program.AppCommandLine = commandLine;
        state.stations.SetStartValues(app.Path());
        windows = std::make_unique<AppWindows>(state, ui);
        // Counts the program ends instead of ending the process, so a test can tell one end from
        // none or two.
        windows->programEnd = [this] { ++ends; };
        Form03& dialog = windows->NewProject();
        dialog.show();
        QApplication::processEvents();
        return dialog;
    }
    // ASSERT leaves only this helper, not the calling test: with an unknown service the failure is
    // recorded and the test goes on with the old selection.
    void ChooseService(Form03& dialog, const char* service) {
        const int index = test::Control<QComboBox>(dialog, "Combo4").findText(service);
        ASSERT_GE(index, 0) << service;
        test::Control<QComboBox>(dialog, "Combo4").setCurrentIndex(index);
    }
    void PickSite(Form03& dialog, const char* name) {
        const int index = test::Control<SortedComboBox>(dialog, "Combo2").findText(name);
        ASSERT_GE(index, 0) << name;
        test::Control<SortedComboBox>(dialog, "Combo2").setCurrentIndex(index);
        // Setting the index from code does not send the box's activated signal, so the pick has to
        // be carried out by calling the handler. This direct call goes past whatever is connected
        // to the signal; the test of the refusal during a study emits the signal itself.
        dialog.Combo2_Click();
    }
};

TEST(Form03, LoadsTheProgramFolderAndListsTheSitesInOrder) {
    Program p;
    WriteSites(p.app);
    Form03& dialog = p.Start();
    // The streamed part is evaluated only when the check fails, so taking the first message is no
    // out-of-range access on an empty list.
    EXPECT_TRUE(p.ui.Messages().empty()) << p.ui.Messages()[0];
    EXPECT_EQ(p.ends, 0);
    EXPECT_EQ(dialog.windowTitle(), "Initial Map Setting");
    // Sorted, each name once per record.
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(dialog, "Combo2")), (QStringList{"ALPHA", "BETA", "MESSINA", "PEAK A & B"}));
    // The station editor has its own site box, which the same start has to fill with the same
    // list.
    EXPECT_EQ(Items(&test::Control<SortedComboBox>(p.windows->StationEditor(), "Combo2")), Items(&test::Control<SortedComboBox>(dialog, "Combo2")));
    EXPECT_EQ(Items(&test::Control<QComboBox>(dialog, "Combo1")), (QStringList{"10", "20", "50", "100", "200", "500", "750", "1000", "1500",
                                                 "2000", "5000"}));
    EXPECT_EQ(test::Control<QComboBox>(dialog, "Combo1").currentText(), "200");  // zoom step 4, whatever the settings said
    EXPECT_EQ(Items(&test::Control<QComboBox>(dialog, "Combo4")), (QStringList{"RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"}));
    EXPECT_EQ(test::Control<QComboBox>(dialog, "Combo4").currentText(), "RADIO");
    EXPECT_EQ(p.state.project.PrjService, "RADIO");
    // The shipped settings: the start site and its position, the map centre from the copies.
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "Text1").text(), "CASALVECCHIO SICULO");
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "posta", 0).text(), QString::fromUtf8("E 15\u00b018'00.0''"));
    EXPECT_EQ(p.state.map.MapCentreLat, 37 * 3600 + 58 * 60 + 12);
    EXPECT_EQ(p.state.stations.Slot(0).TxRadiusKm, 100);
    EXPECT_EQ(p.state.project.PrjName, "NewProject");
    // The tables of the run.
    EXPECT_EQ(p.state.propagation.LocationProbabilityTable(1), 233);
    EXPECT_EQ(p.state.propagation.RxDiscriminationTable(300, 1), 3);
    ASSERT_NE(p.state.propagation.P1546CurveTable, nullptr);
    EXPECT_EQ(p.windows->Main().windowTitle(), "NEB World - New Project");
    EXPECT_TRUE(p.windows->Main().Bar().Entry("misure")->isVisible());
    // The start prepares the main window, caption and menus included, but leaves it hidden until
    // "Go to Map".
    EXPECT_FALSE(p.windows->Main().isVisible());
    EXPECT_TRUE(fs::exists(p.app.File("optiongeodet.txt")));
    Screenshot(&dialog, "Form03");
}

// The study stamp of a new project has the forms a study writes and a project stores, whatever the
// system's locale, so the caption keeps its form at the first study.
TEST(Form03, NewProjectStampHasTheFormsOfAStudyStamp) {
    Program p;
    Form03& dialog = p.Start();
    // The stamp and the two labels are compared after a successful "Go to Map", so a refused click
    // ends the test here and does not show up as a wrong format.
    ASSERT_TRUE(dialog.Image6_Click());
    // The patterns fix the number of digits and the separators, not the values: a one-digit day, a
    // two-digit year or a dot as separator fails.
    const QRegularExpression date(R"(^\d{2}/\d{2}/\d{4}$)");
    const QRegularExpression time(R"(^\d{2}:\d{2}:\d{2}$)");
    EXPECT_TRUE(date.match(QString::fromStdString(p.state.studies.StudyDate)).hasMatch()) << p.state.studies.StudyDate;
    EXPECT_TRUE(time.match(QString::fromStdString(p.state.studies.StudyTime)).hasMatch()) << p.state.studies.StudyTime;
    EXPECT_EQ(test::Control<QLabel>(p.windows->Main(), "lblData").text().toStdString(), p.state.studies.StudyDate);
    EXPECT_EQ(test::Control<QLabel>(p.windows->Main(), "lblOra").text().toStdString(), p.state.studies.StudyTime);
}

// "Go to Map" for every service: slot 0's defaults, the COFDM set, the settings file, the stored
// stations of the service and the main window.
TEST(Form03, GoToMapGivesANewProjectTheDefaultsOfItsService) {
    struct Case {
        const char* service;
        double frequency;
        const char* channel;
        int polarization;
        const char* firstChannelBox;  // what the editor's frequency box shows
        QStringList stations;
        bool cofdm;
        CofdmParameterSet set;  // CN, GI, best server, mod, fec, guard, bandwidth, fft, pilot
    };
    // The frequency and the channel box differ by design. For TV, slot 0 gets 471.25 MHz on
    // channel 21, while the editor shows 175.250, the first channel of the service, which the
    // other slots get. A bandwidth of 0 in the set means that bandwidth, FFT size and pilot are
    // not compared for that service.
    const Case cases[] = {
        {"RADIO", 98.0, "FM", 0, "98.000", {"ALFA FM", "RADIO NORD"}, false, {}},
        {"TV", 471.25, "21", 1, "175.250", {}, false, {}},
        {"DAB VHF", 223.936, "12A", 0, "174.928", {"RADIO UNO"}, true, {12.1f, 246, 0, 1, 1, 1, 0, 0, 0}},
        {"DAB L", 1452.96, "LA", 0, "1 452.960", {"OTHER BAND"}, true, {13.3f, 62, 0, 1, 3, 2, 0, 0, 0}},
        {"DVBT", 474.0, "21", 1, "177.500", {"TELE SUD"}, true, {21.7f, 224, 0, 3, 3, 1, 0, 0, 0}},
        {"DVBT-2", 474.0, "21", 1, "177.500", {"T2 MUX"}, true, {22.0f, 224, 0, 4, 4, 3, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        // A new folder, state and set of windows for each service, so no default of the service
        // before can make a check pass.
        Program p;
        WriteSites(p.app);
        WriteStations(p.app);
        Form03& dialog = p.Start();
        p.ChooseService(dialog, c.service);
        p.PickSite(dialog, "PEAK A & B");
        // The width has to come after the site: a changed position puts the zoom box back to 200
        // km, and a 500 set earlier would be lost.
        test::Control<QComboBox>(dialog, "Combo1").setEditText("500");
        dialog.Image6_Click();
        QApplication::processEvents();

        EXPECT_TRUE(p.ui.Messages().empty()) << p.ui.Messages()[0];
        const StationRecord& slot0 = p.state.stations.Slot(0);
        EXPECT_EQ(slot0.TxFreqMHz, c.frequency);
        EXPECT_EQ(slot0.TxChannel, c.channel);
        EXPECT_EQ(slot0.TxPolarization, c.polarization);
        EXPECT_EQ(slot0.TxSiteName, "PEAK A & B");
        EXPECT_FLOAT_EQ(slot0.TxGroundElev, 1127.0f);
        // The ground elevation comes from the site record, so the height above sea level is the
        // antenna height plus 1127 m.
        EXPECT_FLOAT_EQ(slot0.TxHeightAsl, slot0.TxHeightAgl + 1127.0f);
        // The other slots have the service's first channel.
        Form05& editor = p.windows->StationEditor();
        EXPECT_EQ(test::Control<QLineEdit>(editor, "Text1", 1).text().toStdString(), c.firstChannelBox);
        // Slot 7 stands for the slots other than 0. The expected number is read from the box text
        // with LeadingNumber, which also has to cope with the blank in "1 452.960".
        EXPECT_EQ(p.state.stations.Slot(7).TxFreqMHz, LeadingNumber(c.firstChannelBox));
        // Only the stations of the chosen service are listed, sorted and in capitals: of the six
        // in the file, RADIO gets two, the other digital services one each and TV none.
        EXPECT_EQ(Items(&test::Control<SortedComboBox>(editor, "cmbStation")), c.stations);
        EXPECT_EQ(test::Control<QLineEdit>(editor, "Text2").text(), "1");
        if (c.cofdm) {
            const CofdmParameterSet& set = p.state.options.cofdm;
            EXPECT_FLOAT_EQ(set.CofdmCN, c.set.CofdmCN);
            EXPECT_EQ(set.CofdmGiTime, c.set.CofdmGiTime);
            EXPECT_EQ(set.CofdmRxToBestServer, 0);
            EXPECT_EQ(set.CofdmModulation, c.set.CofdmModulation);
            EXPECT_EQ(set.CofdmFec, c.set.CofdmFec);
            EXPECT_EQ(set.CofdmGuard, c.set.CofdmGuard);
            // Only the DVBT-2 case fills these three fields; for the others the values in the set
            // are left unchecked.
            if (c.set.CofdmBandwidth) {
                EXPECT_EQ(set.CofdmBandwidth, c.set.CofdmBandwidth);
                EXPECT_EQ(set.CofdmFftSize, c.set.CofdmFftSize);
                EXPECT_EQ(set.CofdmPilot, c.set.CofdmPilot);
            }
            Form15& cofdm = p.windows->Cofdm();
            // The stored numbers start at 1 and the box entries at 0, so modulation 3 of DVBT is
            // entry 2.
            EXPECT_EQ(test::Control<QComboBox>(cofdm, "cmbMod").currentIndex(), c.set.CofdmModulation - 1);
            EXPECT_EQ(test::Control<QComboBox>(cofdm, "cmbGI").currentIndex(), c.set.CofdmGuard - 1);
            EXPECT_EQ(test::Control<QLineEdit>(cofdm, "txtGI").text().toStdString(), std::to_string(c.set.CofdmGiTime));
            EXPECT_FALSE(test::Control<QCheckBox>(cofdm, "ccan").isChecked());
            // The pilot box is shown for DVBT-2 only. The question is put relative to the window
            // because the window itself has not been shown, and plain isVisible would be false in
            // any case.
            EXPECT_EQ(test::Control<QComboBox>(cofdm, "cmbPP").isVisibleTo(&cofdm), c.set.CofdmBandwidth != 0);
            EXPECT_TRUE(test::Control<QPushButton>(p.windows->OptionSettings(), "Command43").isVisibleTo(&p.windows->OptionSettings()));
        }
        // The settings file keeps the dialog's choices.
        const auto ini = FileLines(p.app.File("neb.ini"));
        // The highest index read below is 8, so a shorter file must end the test here.
        ASSERT_GE(ini.size(), 9u);
        EXPECT_EQ(ini[0], "PEAK A & B");
        EXPECT_EQ(ini[5], "500");
        EXPECT_EQ(ini[8], c.service);
        // The map: 100 km across around the site, the main window shown and the dialog hidden.
        EXPECT_EQ(p.state.map.MapScale, 500000);
        EXPECT_EQ(p.state.mapView.ZoomLevelIndex, 5);
        EXPECT_EQ(p.state.mapView.TownDensityLevel, 2);
        EXPECT_EQ(p.state.map.MapCentreLon, 15 * 3600 + 31 * 60 + 55);
        EXPECT_EQ(test::Control<QLabel>(p.windows->Main(), "lblZL").text(), "Zoom Lev: 500.0");
        EXPECT_EQ(test::Control<QLabel>(p.windows->Main(), "lav", 4).text(), "Elev 1127.0 m");
        EXPECT_TRUE(p.windows->Main().isVisible());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(p.state.project.PrjService, c.service);
        // True for DAB VHF, DVBT and DVBT-2. DAB L is left out although it has a COFDM set, so the
        // menu does not simply follow c.cofdm.
        const bool pdvMenu = std::string(c.service) != "RADIO" && std::string(c.service) != "TV" &&
                             std::string(c.service) != "DAB L";
        EXPECT_EQ(p.windows->Main().Bar().Entry("mpdvmenu")->isVisible(), pdvMenu);
        EXPECT_EQ(p.windows->Main().Bar().Entry("mpdvbandi")->isVisible(), std::string(c.service) == "DVBT-2");
        if (std::string(c.service) == "DVBT-2") {
            Form15& cofdm = p.windows->Cofdm();
            cofdm.show();
            QApplication::processEvents();
            Screenshot(&cofdm, "Form15-after-go-to-map");
            Screenshot(&p.windows->Main(), "Form01-after-go-to-map");
        }
    }
}

TEST(Form03, TypedPositionIsNormalisedAndFallsBackTo200Km) {
    Program p;
    WriteSites(p.app);
    Form03& dialog = p.Start();
    test::Control<QComboBox>(dialog, "Combo1").setEditText("1500");
    // Typed and "Go to Map" pressed without leaving the box: the normalised text differs, so the
    // zoom box falls back to 200 km before the width is read.
    test::Control<QLineEdit>(dialog, "posta", 0).setText("E 12 26 44");
    // Typing the position has already put the box back to 200. Setting 1500 again makes sure that
    // the 200 expected below comes from the click itself, which normalises the position and
    // thereby changes its text.
    test::Control<QComboBox>(dialog, "Combo1").setEditText("1500");
    dialog.Image6_Click();
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "posta", 0).text(), QString::fromUtf8("E 12\u00b026'44.0''"));
    // The map centre follows the site position, also when the text is changed by the normalising
    // and not by the user.
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "posta", 9).text(), test::Control<QLineEdit>(dialog, "posta", 0).text());
    EXPECT_EQ(test::Control<QComboBox>(dialog, "Combo1").currentText(), "200");
    EXPECT_EQ(p.state.map.MapScale, 200000);
    EXPECT_EQ(p.state.map.MapCentreLon, 12 * 3600 + 26 * 60 + 44);

    // Zoom widths: the next larger step; beyond 1000 km the road layer goes off.
    struct Width {
        const char* km;
        int index;
        int towns;
        bool roads;
    };
    // The position is in its normal form by now, so these clicks do not change it and the typed
    // width stays. 300 is no entry of the box and takes the next larger one, 500, with index 5.
    // The pair 1000 and 1500 brackets the limit of the road layer.
    for (const Width& w : {Width{"10", 0, 0, true}, Width{"300", 5, 2, true}, Width{"1000", 7, 4, true},
                           Width{"1500", 8, 5, false}}) {
        SCOPED_TRACE(w.km);
        // The click before has hidden the dialog.
        dialog.show();
        // Switched on anew in each round, so that the value after the click is the work of this
        // width alone.
        p.state.settings.MapShowRoads = true;
        test::Control<QComboBox>(dialog, "Combo1").setEditText(w.km);
        dialog.Image6_Click();
        EXPECT_EQ(p.state.mapView.ZoomLevelIndex, w.index);
        EXPECT_EQ(p.state.mapView.TownDensityLevel, w.towns);
        EXPECT_EQ(p.state.settings.MapShowRoads, w.roads);
    }
    EXPECT_TRUE(p.ui.Messages().empty());
}

TEST(Form03, InvalidPositionIsReportedOnceAndGoToMapStops) {
    Program p;
    WriteSites(p.app);
    Form03& dialog = p.Start();
    const double latBefore = p.state.stations.Slot(0).TxLat;
    test::Control<QLineEdit>(dialog, "posta", 1).setText("nowhere");
    // The handler reports through its return value whether the map was opened; false leaves the
    // dialog in use.
    EXPECT_FALSE(dialog.Image6_Click());
    // The whole list is compared, so a second message for the same box, for instance from the
    // handling of the changed text, would fail here.
    EXPECT_EQ(p.ui.Messages(), std::vector<std::string>{"\"Latitude\": \"nowhere\" is not a coordinate."});
    EXPECT_FALSE(p.windows->Main().isVisible());
    EXPECT_EQ(p.state.stations.Slot(0).TxLat, latBefore);
    // The rejected text stays in the box, where the user can correct it.
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "posta", 1).text(), "nowhere");
}

TEST(Form03, SitePickTakesTheFirstRecordAndTheSiteViewEscapesItsName) {
    Program p;
    WriteSites(p.app);
    Form03& dialog = p.Start();
    p.PickSite(dialog, "PEAK A & B");
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "posta", 0).text(), QString::fromUtf8("E 15\u00b031'55.0''"));
    // Boxes 0 and 1 hold the site's longitude and latitude, 9 and 10 those of the map centre; a
    // pick writes both pairs.
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "posta", 10).text(), QString::fromUtf8("N 38\u00b014'17.0''"));
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "Text1").text(), "PEAK A & B");
    EXPECT_EQ(test::Control<SortedComboBox>(dialog, "Combo3").currentText(), "PEAK A & B");
    EXPECT_EQ(test::Control<QComboBox>(dialog, "Combo1").currentText(), "200");

    test::Click(&test::Control<ClickablePicture>(dialog, "Image1"));
    ASSERT_EQ(p.ui.launched.size(), 1u);
    EXPECT_EQ(p.ui.launched[0], p.app.File("temp/tempge.kml"));
    ASSERT_FALSE(p.ui.statusTexts.empty());
    EXPECT_EQ(p.ui.statusTexts.back(), "File written: " + p.app.File("temp/tempge.kml")) << "named where no viewer opens it";
    const auto kml = ReadFileBytes(p.ui.launched[0]);
    ASSERT_TRUE(kml);
    // The name goes into XML, where a bare ampersand would make the file unreadable for a viewer.
    EXPECT_NE(kml->find("<name>PEAK A &amp; B</name>"), std::string::npos);
    // Degrees are decimal here: 15 + 31/60 + 55/3600 = 15.5319444444444, longitude first and
    // latitude second.
    EXPECT_NE(kml->find("<coordinates>15.5319444444444,38.2380555555556,15m </coordinates>"), std::string::npos);
    // The file belongs in the temp folder; none may be left beside the program's own files.
    EXPECT_FALSE(fs::exists(p.app.File("tempge.kml")));
    EXPECT_TRUE(test::Control<ClickablePicture>(dialog, "Image1").isVisible());

    // A site file that has gone since the start is reported on the next pick.
    fs::remove(p.app.File("site.sit"));
    // The pick reads the site file again and does not rely on the list filled at the start, so the
    // missing file is noticed although the name is still in the box.
    dialog.Combo2_Click();
    ASSERT_EQ(p.ui.Messages().size(), 1u);
    EXPECT_EQ(p.ui.Messages()[0], "Unanle to fine site's dBase file " + p.app.File("site.sit"));
}

// The site pick sets the first slot's ground height, which a running study reads: it is refused
// then, with the study's text on the status, and nothing changes. The site view writes a file of
// its own and runs.
TEST(Form03, TheSitePickIsACommandRefusedDuringAStudyAndTheSiteViewIsNot) {
    Program p;
    WriteSites(p.app);
    Form03& dialog = p.Start();
    const QString lonBefore = test::Control<QLineEdit>(dialog, "posta", 0).text();
    const float elevationBefore = p.state.stations.Slot(0).TxGroundElev;
    p.state.studies.StudyRunning = true;
    const int index = test::Control<SortedComboBox>(dialog, "Combo2").findText("PEAK A & B");
    ASSERT_GE(index, 0);
    test::Control<SortedComboBox>(dialog, "Combo2").setCurrentIndex(index);
    // Emitted by hand, because setCurrentIndex sends no activated signal. PickSite would call the
    // handler directly and not take the way a user's choice takes, which is the one under test
    // here.
    emit test::Control<SortedComboBox>(dialog, "Combo2").activated(index);
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "posta", 0).text(), lonBefore);
    EXPECT_EQ(p.state.stations.Slot(0).TxGroundElev, elevationBefore);
    ASSERT_FALSE(p.ui.statusTexts.empty());
    EXPECT_EQ(p.ui.statusTexts.back(), std::string(kRefusedDuringStudyText));
    // The refusal goes to the status text only; a message box would be one too many.
    EXPECT_TRUE(p.ui.Messages().empty());

    test::Click(&test::Control<ClickablePicture>(dialog, "Image1"));
    EXPECT_EQ(p.ui.launched.size(), 1u);
    p.state.studies.StudyRunning = false;
    // The same signal with the same index now succeeds, which shows that the flag alone caused the
    // refusal. The busy mark must be cleared again afterwards.
    emit test::Control<SortedComboBox>(dialog, "Combo2").activated(index);
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "Text1").text(), "PEAK A & B");
    EXPECT_FALSE(p.state.mapView.UiBusy);
}

// A fatal start: the message, the program end without the closing question, nothing written.
TEST(Form03, MissingSiteFileOrLocationTableEndsTheStart) {
    struct Case {
        const char* name;
        bool sites;
        bool locations;
        const char* message;
    };
    const Case cases[] = {
        {"no site file", false, true, "Unable to find any site's dBase. NEBW will be closed"},
        {"no location table", true, false, "Unable to find file [locpr.txt]. NEBW will be closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        if (c.sites) WriteSites(p.app);
        if (!c.locations) fs::remove(p.app.File("locpr.txt"));
        // A folder that has run before: settings, geodata settings and numbered option files there.
        fs::copy_file(p.app.File("neb_base.ini"), p.app.File("neb.ini"));
        WriteTextLines(p.app.File("optiongeodet.txt"), {"0,1", "255,1", "0,1", "0,1", "0,1", "0,1", "0,1", "0,1", "1", "1"});
        // Maps each path, folders included, to its write time. The picture is taken after the
        // folder has been prepared and just before the start, so a file that is created, deleted
        // or rewritten by the start makes the two maps differ.
        std::map<std::string, fs::file_time_type> before;
        for (const auto& e : fs::recursive_directory_iterator(p.app.Path()))
            before[e.path().string()] = fs::last_write_time(e.path());

        // Even a fatal start returns a dialog, so Start needs no special case; the end shows in
        // the counter and in AppQuitting.
        Form03& dialog = p.Start();
        EXPECT_EQ(p.ends, 1);
        EXPECT_TRUE(p.state.program.AppQuitting);
        ASSERT_EQ(p.ui.Messages().size(), 1u);
        EXPECT_EQ(p.ui.Messages()[0], c.message);
        dialog.close();  // the program end unloads the dialog: no question
        QApplication::processEvents();
        // Messages alone would not show what sort of box was used, so the kind of each one shown
        // is checked.
        for (const auto& s : p.ui.shown) EXPECT_NE(s.kind, "yesno") << s.text;

        std::map<std::string, fs::file_time_type> after;
        for (const auto& e : fs::recursive_directory_iterator(p.app.Path()))
            after[e.path().string()] = fs::last_write_time(e.path());
        EXPECT_EQ(after, before);
    }
}

// A start whose option file is damaged (a line no float holds, as a writer of "INF" left it) or
// missing names it, says the shipped set of the service is in force, and loads everything else:
// the site lists, the curve and location tables, and "Go to Map" into another service.
TEST(Form03, ADamagedOptionFileIsNamedAndTheStartGoesOnWithTheShippedSet) {
    // The damage and the expected message are functions because both need the path of the folder,
    // which exists only once the loop has made its Program.
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> damage;
        std::function<std::string(const TempFolder&)> message;
    };
    const Case cases[] = {
        {"INF on line 47",
         [](const TempFolder& app) {
             auto lines = FileLines(app.File("option0.txt"));
             lines[46] = " INF ";
             WriteTextLines(app.File("option0.txt"), lines);
         },
         [](const TempFolder& app) {
             return "Error while loading option file (" + app.File("option0.txt") + ", line 47)";
         }},
        {"cut after line 20",
         [](const TempFolder& app) {
             auto lines = FileLines(app.File("option0.txt"));
             // Twenty lines are left, so the first line the loader misses is 21, the number in the
             // message.
             lines.resize(20);
             WriteTextLines(app.File("option0.txt"), lines);
         },
         [](const TempFolder& app) {
             return "Error while loading option file (" + app.File("option0.txt") + ", line 21)";
         }},
        {"missing, with no base file to spread",
         [](const TempFolder& app) {
             // Both files have to go: with option.txt still there, the numbered file could be made
             // from it.
             fs::remove(app.File("option0.txt"));
             fs::remove(app.File("option.txt"));
         },
         [](const TempFolder&) { return std::string("Unable to find option file"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p;
        WriteSites(p.app);
        fs::copy_file(p.app.File("neb_base.ini"), p.app.File("neb.ini"));
        c.damage(p.app);
        const auto optionBefore = ReadFileBytes(p.app.File("option0.txt"));
        p.state.options.propagation.PropRxHeight = 77;  // whatever was in force before
        Form03& dialog = p.Start();
        EXPECT_EQ(p.ends, 0);
        // Comparing the full list fixes the order too: first what is wrong with the file, then
        // which set is in force.
        EXPECT_EQ(p.ui.Messages(),
                  (std::vector<std::string>{c.message(p.app), "NEBW starts with the option set it ships for RADIO. "
                                                              "Option, Save Setting writes it into the option file."}));
        // The shipped set of the service, as the program folder ships it.
        OptionSet shipped;
        ScriptedInteraction quiet;
        // Loaded from the built program folder, because the copy in the test folder is the damaged
        // one. It reports to an interaction of its own, so its messages do not mix with those of
        // the start. The comparison covers the whole set, so the 77 put in before the start may
        // not survive unless it is shipped.
        ASSERT_TRUE(LoadFileOption(shipped, std::string(NEBW_BUILT_APP_DIR), "option",
                                   std::string("RADIO"), quiet));
        EXPECT_EQ(p.state.options, shipped);
        // Everything after the option file loaded.
        EXPECT_EQ(test::Control<SortedComboBox>(dialog, "Combo2").count(), 4);
        EXPECT_TRUE(p.state.propagation.P1546CurveTable != nullptr);
        EXPECT_EQ(ReadFileBytes(p.app.File("option0.txt")), optionBefore) << "the damaged file is left as found";
        // Another service opens the map over a complete start.
        p.ui.shown.clear();
        p.ChooseService(dialog, "DVBT");
        dialog.Image6_Click();
        QApplication::processEvents();
        EXPECT_TRUE(p.ui.Messages().empty()) << testing::PrintToString(p.ui.Messages());
        EXPECT_TRUE(p.windows->Main().isVisible());
        EXPECT_EQ(p.state.project.PrjService, "DVBT");
    }
}

TEST(Form03, MissingChosenSiteFileFallsBackToSiteSit) {
    Program p;
    WriteSites(p.app);
    fs::copy_file(p.app.File("neb_base.ini"), p.app.File("neb.ini"));
    auto ini = FileLines(p.app.File("neb.ini"));
    ini[15] = "gone.sit;stations.sta;istat16.idd";
    WriteTextLines(p.app.File("neb.ini"), ini);
    Form03& dialog = p.Start();
    EXPECT_EQ(p.ends, 0);
    ASSERT_EQ(p.ui.Messages().size(), 1u);
    // The message shows the full path in capitals, while the path stored in the settings keeps its
    // case, so the expected text is built from the real folder name.
    const std::string upper = QString::fromStdString(p.app.File("gone.sit")).toUpper().toStdString();
    EXPECT_EQ(p.ui.Messages()[0], "Unable to find dBase " + upper + "...  NEBW will use default dBase SITE.SIT");
    // The replacement is stored in the settings as well, so later picks read the file that was
    // really loaded.
    EXPECT_EQ(p.state.settings.DbSitePath, p.app.File("site.sit"));
    EXPECT_EQ(test::Control<SortedComboBox>(dialog, "Combo2").count(), 4);
}

TEST(Form03, ActivationSelectsTheLastServiceAndTakesTheCommandLineOnce) {
    struct Case {
        const char* line9;
        const char* commandLine;
        const char* service;
        bool projectOpened;
        bool admin;
        // A service line that is none of the six refuses the settings file: the base copy's
        // service, RADIO, applies and the refusal is told.
        bool refused = false;
    };
    const Case cases[] = {
        {"DAB L", "", "DAB L", false, false},
        {"", "", "RADIO", false, false, true},
        {"FM", "C:\\p\\x.txt", "RADIO", false, false, true},
        {"DVBT", "\"/p/x.neb\"", "DVBT", true, false},
        {"TV", "--admin /p/x.NEB", "TV", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        Program p;
        WriteSites(p.app);
        fs::copy_file(p.app.File("neb_base.ini"), p.app.File("neb.ini"));
        auto ini = FileLines(p.app.File("neb.ini"));
        ini[8] = c.line9;
        WriteTextLines(p.app.File("neb.ini"), ini);
        Form03& dialog = p.Start(c.commandLine);
        EXPECT_EQ(test::Control<QComboBox>(dialog, "Combo4").currentText().toStdString(), c.service);
        EXPECT_EQ(p.state.project.PrjService, c.service);
        EXPECT_EQ(p.state.program.AppAdminMode, c.admin);
        // Emptied even when nothing was opened, so a later activation of the dialog cannot act on
        // the same command line again.
        EXPECT_TRUE(p.state.program.AppCommandLine.empty());
        EXPECT_EQ(dialog.isVisible(), !c.projectOpened);
        // No frame of the dialog stays on screen either.
        ASSERT_NE(dialog.windowHandle(), nullptr);
        // The native window is asked as well, since the widget's own flag alone would not prove
        // that nothing is left on the screen.
        EXPECT_EQ(dialog.windowHandle()->isVisible(), !c.projectOpened);
        EXPECT_EQ(p.windows->Main().isVisible(), c.projectOpened);
        // An opened project brings one message and a refused service line one; no case here has
        // both.
        EXPECT_EQ(p.ui.Messages().size(), (c.projectOpened ? 1u : 0u) + (c.refused ? 1u : 0u));
    }
}

TEST(Form03, ClosingAsksAndQuitEndsAtOnce) {
    {
        Program p;
        WriteSites(p.app);
        Form03& dialog = p.Start();
        // Turns null when the dialog is deleted, which the plain reference cannot show.
        QPointer<Form03> alive(&dialog);
        // The answer has to be queued before closing, because an empty queue says Yes and would
        // end the program.
        p.ui.answers.push_back(Answer::No);
        dialog.close();
        QApplication::processEvents();
        // processEvents does not carry out deletions posted with deleteLater outside an event
        // loop, so they are sent explicitly. Without this line a dialog wrongly marked for
        // deletion would still look alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(p.ui.shown.size(), 1u);
        EXPECT_EQ(p.ui.shown[0].text, "NEBW will be closed. Are you sure?");
        EXPECT_EQ(p.ui.shown[0].title, "EXIT");
        EXPECT_EQ(p.ends, 0);
        // With the main window hidden it is the only window: it stays on the screen.
        ASSERT_TRUE(alive);
        EXPECT_TRUE(alive->isVisible());
        // Beside the main window, No unloads it: the next use loads it again.
        p.windows->Main().show();
        p.ui.answers.push_back(Answer::No);
        dialog.close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(p.ui.shown.size(), 2u);
        // From here on the reference dialog is dangling and must not be used; the dialog has to be
        // fetched through NewProject again.
        EXPECT_FALSE(alive);
        p.windows->NewProject();
        EXPECT_EQ(p.ends, 0);
    }
    {
        Program p;
        WriteSites(p.app);
        Form03& dialog = p.Start();
        p.ui.answers.push_back(Answer::Yes);
        dialog.close();
        EXPECT_EQ(p.ends, 1);
        EXPECT_TRUE(p.state.program.AppQuitting);
    }
    {
        Program p;
        WriteSites(p.app);
        Form03& dialog = p.Start();
        // The first entry of the menu ends the program directly, so unlike closing the window it
        // shows no question.
        test::Control<QMenu>(dialog, "filexxx").actions()[0]->trigger();
        EXPECT_EQ(p.ends, 1);
        EXPECT_TRUE(p.ui.shown.empty());
    }
}

// The record the other windows read is what the boxes show, whoever wrote them: the user, the
// loader, the dialog's own reactions or another window through the named operations.
TEST(Form03, RecordFollowsTheBoxesAndTheNamedOperations) {
    Program p;
    WriteSites(p.app);
    Form03& dialog = p.Start();
    const auto shown = [&dialog] {
        NewProjectSetting r;
        r.ProjectName = test::Control<QLineEdit>(dialog, "Text2").text().toStdString();
        r.SiteSearch = test::Control<SortedComboBox>(dialog, "Combo2").currentText().toStdString();
        r.SiteName = test::Control<QLineEdit>(dialog, "Text1").text().toStdString();
        r.SiteLongitude = test::Control<QLineEdit>(dialog, "posta", 0).text().toStdString();
        r.SiteLatitude = test::Control<QLineEdit>(dialog, "posta", 1).text().toStdString();
        r.CentreLongitude = test::Control<QLineEdit>(dialog, "posta", 9).text().toStdString();
        r.CentreLatitude = test::Control<QLineEdit>(dialog, "posta", 10).text().toStdString();
        r.ZoomLevelKm = test::Control<QComboBox>(dialog, "Combo1").currentText().toStdString();
        r.scala = test::Control<QLineEdit>(dialog, "scala").text().toStdString();
        r.Service = test::Control<QComboBox>(dialog, "Combo4").currentText().toStdString();
        r.Municipality = test::Control<SortedComboBox>(dialog, "Combo3").currentText().toStdString();
        return r;
    };
    // A reference and not a copy, so each comparison below sees the current state.
    const NewProjectSetting& record = p.state.newProject;
    EXPECT_EQ(record, shown());
    EXPECT_EQ(record.SiteName, "CASALVECCHIO SICULO");
    EXPECT_EQ(record.Service, "RADIO");
    EXPECT_EQ(record.ZoomLevelKm, "200");

    // Typed by the user: the centre copies the position and the zoom box falls back to 200 km.
    test::Control<QComboBox>(dialog, "Combo1").setEditText("1500");
    test::Control<QLineEdit>(dialog, "posta", 1).setText("N 38 00 00");
    EXPECT_EQ(record, shown());
    // The centre takes the text as typed; it is brought into normal form only when the box is left
    // or the map is opened.
    EXPECT_EQ(record.CentreLatitude, "N 38 00 00");
    EXPECT_EQ(record.ZoomLevelKm, "200");
    p.PickSite(dialog, "ALPHA");
    EXPECT_EQ(record, shown());
    EXPECT_EQ(record.SiteName, "ALPHA");
    EXPECT_EQ(record.Municipality, "ALPHA");

    // Written by other windows.
    dialog.ShowSite("E 15\u00b000'00.0''", "N 38\u00b000'00.0''", "MOVED", "");
    EXPECT_EQ(record, shown());
    EXPECT_EQ(record.SiteLongitude, "E 15\u00b000'00.0''");
    EXPECT_EQ(record.CentreLongitude, record.SiteLongitude);
    EXPECT_EQ(record.SiteSearch, "MOVED");
    EXPECT_EQ(record.SiteName, "");
    // The zoom is written before the centre on purpose, because the new centre must then put
    // 1,500.0 back to 200.
    dialog.ShowZoom("1,500.0");
    dialog.ShowMunicipality("");
    dialog.ShowCentre("E 16\u00b000'00.0''", "N 39\u00b000'00.0''");
    dialog.ShowProjectName("Renamed");
    EXPECT_EQ(record, shown());
    EXPECT_EQ(record.CentreLongitude, "E 16\u00b000'00.0''");
    // A centre set on its own leaves the site where it is; the copying goes from the site to the
    // centre and not back.
    EXPECT_EQ(record.SiteLongitude, "E 15\u00b000'00.0''");
    EXPECT_EQ(record.ZoomLevelKm, "200");  // a new centre is a new position too
    EXPECT_EQ(record.Municipality, "");
    EXPECT_EQ(record.ProjectName, "Renamed");

    // The service box: a listed service, an unknown one (nothing changes), none.
    EXPECT_TRUE(dialog.ShowService("DVBT"));
    EXPECT_EQ(record.Service, "DVBT");
    EXPECT_EQ(p.state.project.PrjService, "DVBT");
    // False tells the caller that the service is not in the list, and the former choice stays. The
    // empty text is no such failure: it returns true and clears the selection.
    EXPECT_FALSE(dialog.ShowService("FM"));
    EXPECT_EQ(test::Control<QComboBox>(dialog, "Combo4").currentText(), "DVBT");
    EXPECT_EQ(record.Service, "DVBT");
    EXPECT_TRUE(dialog.ShowService(""));
    EXPECT_EQ(test::Control<QComboBox>(dialog, "Combo4").currentIndex(), -1);
    EXPECT_EQ(record.Service, "");

    // "Go to Map" sets the hidden width; activation refills the lists without their signals.
    EXPECT_TRUE(dialog.ShowService("TV"));
    // Set after the last change of position, so the 500 is still there when the map is opened.
    dialog.ShowZoom("500");
    dialog.Image6_Click();
    EXPECT_EQ(record, shown());
    EXPECT_EQ(record.scala, ScalaText(record.ZoomLevelKm));
    // The lists are filled anew with their signals held back, so nothing else updates the record;
    // box and record must still agree afterwards.
    dialog.Form_Activate();
    EXPECT_EQ(record, shown());
    EXPECT_TRUE(p.ui.Messages().empty());
}

TEST(Form03, EnterInACoordinateBoxMovesToTheNextField) {
    Program p;
    WriteSites(p.app);
    Form03& dialog = p.Start();
    // Keyboard focus needs an active window and the events that bring it, hence the processing
    // before the check. The ASSERT keeps a platform without focus from showing up as a wrong jump.
    dialog.activateWindow();
    test::Control<QLineEdit>(dialog, "posta", 0).setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(test::Control<QLineEdit>(dialog, "posta", 0).hasFocus());
    test::Control<QLineEdit>(dialog, "posta", 0).setText("E 12 26 44");
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&test::Control<QLineEdit>(dialog, "posta", 0), &enter);
    QApplication::processEvents();
    EXPECT_TRUE(test::Control<QLineEdit>(dialog, "posta", 1).hasFocus());
    // Leaving the box normalised it.
    EXPECT_EQ(test::Control<QLineEdit>(dialog, "posta", 0).text(), QString::fromUtf8("E 12\u00b026'44.0''"));
}

// "New" forgets the site's elevation (0, not given); "Go to Map" on the same site then takes the
// height of the ground under it from the terrain, so the transmitter panel shows it at once and
// not "Elev 0.0 m" until the first study.
TEST(Form03, GoToMapAfterNewShowsTheTerrainHeightOfTheSite) {
    // The expected height is read from terrain tiles, so without them the test is skipped and not
    // failed.
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain";
    test::SampleProgram s("200", "", "CASALVECCHIO SICULO");
    s.main->OpenNewProject();  // the empty answer queue says Yes
    Form03& dialog = s.windows->NewProject();
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_TRUE(dialog.Image6_Click());
    const StationRecord& slot0 = s.state.stations.Slot(0);
    // The slot keeps 0 for "not given"; the terrain height enters only the height above sea level
    // and the caption, not the stored elevation.
    EXPECT_EQ(slot0.TxGroundElev, 0.0f);
    const float ground = TerrainHeight(*s.state.terrain.tiles, slot0.TxLon, slot0.TxLat);
    // Guards the checks below: with a ground of 0 they would also hold if the terrain had never
    // been used.
    ASSERT_GT(ground, 100.0f);
    EXPECT_FLOAT_EQ(slot0.TxHeightAsl, slot0.TxHeightAgl + ground);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "lav", 4).text().toStdString(), ElevationCaption(ground));
    Screenshot(s.main, "Form01-go-to-map-after-new");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
