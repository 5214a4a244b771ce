/*
 * Checks the main window as a whole: where its panels land on a given screen, which controls and
 * menu entries it holds, what loading, refreshing and closing do, and how captions and toolbars
 * follow the application state. Apart from the last, the tests build the window over the start-up
 * tables, call its methods or send it events, and compare controls with the shared state. The last
 * one goes all the way from the new-project dialog to a coloured elevation map on the sample
 * geodata. A suffix, empty for the horizontal toolbar and 2 for the vertical one, selects the
 * layout and the names of the toolbar controls.
 */
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "core/Refractivity.h"
#include "core/TextFile.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/NotesBox.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MainWindowLayout.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/ToolImage.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/NewProjectDialog.h"
#include "support/ProgramFolder.h"
#include "support/Screenshot.h"
#include "support/ShellOnTables.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

using test::Screenshot;

// The main window on a program folder with the start-up tables, from the window shell (which
// loads it); no other window is opened.
struct MainOnly : test::ShellOnTables {
    // Borrowed from windows, a member of the base, so it stays valid as long as the fixture does.
    Form01* window = nullptr;
    int ends = 0;

    MainOnly() {
        // Counts program ends instead of acting on them. The lambda keeps this, so a fixture must
        // not be copied or moved.
        windows->programEnd = [this] { ++ends; };
        window = &windows->Main();
    }
};

TEST(Form01, LayoutFillsTheWorkAreaWithEitherToolbar) {
    MainOnly m;
    Form01& w = *m.window;
    w.ApplyLayout(SetForm1Dimension({0, 0, 1920, 1040}, "", 200));
    // The toolbar takes the top 40 pixels and the picture is a square of 923, so the strip below
    // starts at 40 + 923 = 963.
    EXPECT_EQ(test::Control<MapPicture>(w, "picMain").geometry(), QRect(0, 40, 923, 923));
    EXPECT_EQ(test::Control<QWidget>(w, "pictmp").geometry(), QRect(0, 40, 923, 923));  // the cover over it
    EXPECT_EQ(w.findChild<QWidget*>("picTask")->geometry().top(), 963);
    EXPECT_EQ(w.width(), 1249);
    // The window is never shown in this test, so isVisible would be false for everything;
    // isVisibleTo tells what would appear if it were.
    EXPECT_TRUE(w.Bar().Toolbar(false)->isVisibleTo(&w));
    EXPECT_FALSE(w.Bar().Toolbar(true)->isVisibleTo(&w));
    EXPECT_EQ(test::Control<QWidget>(w, "picLgnd").geometry().bottom(), w.findChild<QWidget*>("picTask")->geometry().bottom());
    // 200 cells share the picture's 923 pixels, which makes 4.615 pixels a cell; the value must
    // stay fractional.
    EXPECT_DOUBLE_EQ(m.state.mapView.MapCellPixels, 923.0 / 200);
    EXPECT_EQ(test::Control<MapPicture>(w, "picMain").Surface().Width(), 923);

    w.ApplyLayout(SetForm1Dimension({0, 0, 1920, 1040}, "2", 200));
    // With the toolbar on the left, the picture gains the 40 pixels of height it took before: 963
    // instead of 923, shifted right by 40.
    EXPECT_EQ(test::Control<MapPicture>(w, "picMain").geometry(), QRect(40, 0, 963, 963));
    EXPECT_EQ(test::Control<QWidget>(w, "pictmp").geometry(), QRect(40, 0, 963, 963));
    EXPECT_EQ(w.Bar().Toolbar(true)->height(), 990);
    // 40 + 963 + 326. The horizontal layout has 923 + 326, so the width beside the picture is the
    // same in both.
    EXPECT_EQ(w.width(), 1329);
    EXPECT_FALSE(w.Bar().Toolbar(false)->isVisibleTo(&w));
    EXPECT_EQ(test::Control<QWidget>(w, "picLgnd").geometry().bottom(), w.findChild<QWidget*>("picTask")->geometry().bottom());
}

// The canvas's controls stand once under their names (Control fails on none or several), the
// arrays as name_index from 0; the town names of a printed map join as lblTown_0, lblTown_1, ...
// and go with RemoveTownMarkers.
TEST(Form01, TheCanvasControlsStandOnceUnderTheirNames) {
    MainOnly m;
    Form01& w = *m.window;
    w.ApplyLayout(SetForm1Dimension({0, 0, 1280, 1000}, "", 200));
    EXPECT_NO_THROW(test::Control<MapPicture>(w, "picMain"));
    EXPECT_NO_THROW(test::Control<QWidget>(w, "pictmp"));
    for (const char* name : {"Label10", "Label11", "Label14", "Label27", "Label56", "Label66", "Label55"})
        EXPECT_NO_THROW(test::Control<QLabel>(w, name)) << name;
    for (const char* name : {"sh_zoom", "Shape2", "Line10"}) EXPECT_NO_THROW(test::Control<QFrame>(w, name)) << name;
    EXPECT_NO_THROW(test::Control<QLineEdit>(w, "sito"));
    const struct {
        const char* name;
        std::size_t count;
    } arrays[] = {{"pmpix", 20}, {"lblTx", 20}, {"readoutCaptions", 5}, {"lblP", 1}, {"shSite", 1}, {"LinP", 1}};
    for (const auto& a : arrays) {
        const std::vector<QFrame*> members = test::Controls<QFrame>(w, a.name);
        // Stops on a wrong count, since the loop below would then compare members with the wrong
        // index.
        ASSERT_EQ(members.size(), a.count) << a.name;
        for (std::size_t i = 0; i < members.size(); ++i)
            EXPECT_EQ(members[i]->objectName(), QString("%1_%2").arg(a.name).arg(i)) << a.name;
    }
    EXPECT_EQ(test::Control<QLabel>(w, "readoutCaptions", 0).text(), "Longitude");
    EXPECT_EQ(test::Control<QLabel>(w, "readoutCaptions", 4).text(), QString::fromUtf8("Delay \u00b5S"));

    TownOverlay printed;
    // Only the name, the caption and the printed size are filled in; the other fields keep their
    // defaults.
    for (const char* town : {"MESSINA", "CATANIA"})
        printed.towns.push_back(TownLabel{.name = town, .caption = town, .printFontSize = 8});
    // True asks for the printed form, in which each town becomes a label control and is also
    // listed in the shared markers.
    w.Canvas().DrawTowns(printed, true);
    const std::vector<QLabel*> towns = test::Controls<QLabel>(w, "lblTown");
    ASSERT_EQ(towns.size(), 2u);
    EXPECT_EQ(towns[0]->text(), "MESSINA");
    EXPECT_EQ(towns[1]->text(), "CATANIA");
    EXPECT_EQ(m.state.mapView.markers.printedTowns.size(), 2u);
    // The labels and the list in the state have to go together, or one would speak of towns the
    // other no longer has.
    w.Canvas().RemoveTownMarkers();
    EXPECT_TRUE(test::Controls<QLabel>(w, "lblTown").empty());
    EXPECT_TRUE(m.state.mapView.markers.printedTowns.empty());
}

TEST(Form01, LoadSetsTheDefaultSystemOfTwentyTransmitters) {
    MainOnly m;
    // Slot 20 lies past the twenty transmitters, 0 to 19, so loading must leave its 123.4 alone.
    // Slot 3 is spoiled to show that the defaults overwrite earlier values.
    m.state.stations.Slot(20).TxFreqMHz = 123.4;
    m.state.stations.Slot(3).TxPowerW = 5;
    m.state.stations.Slot(3).TxStereo = false;
    m.window->Form_Load();
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const StationRecord& s = m.state.stations.Slot(i);
        EXPECT_EQ(s.TxFreqMHz, 98.0);
        EXPECT_EQ(s.TxChannel, "FM");
        EXPECT_EQ(s.TxPowerW, 1000);
        EXPECT_FLOAT_EQ(s.TxMiscLoss, 0.5f);
        EXPECT_FLOAT_EQ(s.TxHeightAgl, 20);
        EXPECT_EQ(s.TxRadiusKm, 100);
        EXPECT_TRUE(s.TxStereo);
        EXPECT_EQ(s.TxAntennaName, "ISOTROPIC");
        EXPECT_EQ(s.TxGain, 0);
        EXPECT_EQ(s.TxGainIsDbi, 1);
    }
    EXPECT_EQ(m.state.stations.Slot(20).TxFreqMHz, 123.4);
    EXPECT_FALSE(m.window->Bar().Control("imgStop")->isVisibleTo(m.window));
    // Stop lies exactly over the run button, so the two have to be shown in turn.
    EXPECT_EQ(m.window->Bar().Control("imgStop")->pos(), m.window->Bar().Control("imgExc")->pos());
    EXPECT_FALSE(test::Control<QLabel>(test::Control<QWidget>(*m.window, "picLgnd"), "Label1", 0).isVisibleTo(m.window));
    EXPECT_TRUE(m.ui.Messages().empty());
}

TEST(Form01, MissingLogoFallsBackToTheProgramsOwnWithoutAMessage) {
    MainOnly m;
    m.state.program.AppLogoPath = m.app.File("no-such-logo.png");
    m.window->Form_Activate();
    // The fallback is written back into the state, so later users of the path find the file that
    // was really loaded.
    EXPECT_EQ(m.state.program.AppLogoPath, m.app.File("nelog.log"));
    // Stops on an empty picture, whose width would say nothing about the logo.
    ASSERT_FALSE(test::Control<QLabel>(*m.window, "ZezuDU").pixmap().isNull());
    EXPECT_EQ(test::Control<QLabel>(*m.window, "ZezuDU").pixmap().width(), 316);
    // Without any loadable logo the panel stays empty, still without a message.
    fs::remove(m.app.File("nelog.log"));
    m.state.program.AppLogoPath.clear();
    m.window->Form_Activate();
    EXPECT_TRUE(test::Control<QLabel>(*m.window, "ZezuDU").pixmap().isNull());
    EXPECT_TRUE(m.ui.Messages().empty());
}

TEST(Form01, ClosingAndQuitAskFirst) {
    MainOnly m;
    Form01& w = *m.window;
    // The start-up's new-project dialog, loaded as the program loads it, on the shipped site files.
    for (const char* name : {"site.sit", "stations.sta"})
        fs::copy_file(fs::path(NEBW_BUILT_APP_DIR) / name, m.app.File(name));
    // The first call creates the dialog; hiding it keeps it loaded but out of sight, so that its
    // later appearance can be noticed.
    m.windows->NewProject().hide();
    // Taken after the dialog has loaded, so that only the questions about closing are counted.
    const std::size_t asked = m.ui.shown.size();
    w.show();
    m.ui.answers = {Answer::No};
    // A refused close returns false and leaves the window open.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(m.ends, 0);
    // Quit answered No: the main window goes and the new-project dialog shows instead.
    m.ui.answers = {Answer::No};
    w.esci_Click();
    EXPECT_FALSE(w.isVisible());
    ASSERT_NE(m.windows->NewProjectIfLoaded(), nullptr);
    EXPECT_TRUE(m.windows->NewProjectIfLoaded()->isVisible());
    m.windows->NewProjectIfLoaded()->hide();
    EXPECT_EQ(m.ends, 0);
    // Shown again because the previous answer hid it.
    w.show();
    m.ui.answers = {Answer::Yes};
    w.esci_Click();
    EXPECT_EQ(m.ends, 1);
    EXPECT_TRUE(m.state.program.AppQuitting);
    // The program end closes every window: no second question.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(m.ends, 1);
    // One question for the close and one for each of the two quits.
    EXPECT_EQ(m.ui.shown.size() - asked, 3u);
}

// The menu bar as the user finds it on a loaded window: every menu and entry in its order, by name
// and caption, the hidden ones marked "(hidden)" (a hidden entry is disabled too), the shown but
// disabled ones "(off)", the checkable one "(check)", and the shortcut; the separator as "-". A
// menu's entries follow its name in brackets.
std::string MenuOutline(const QList<QAction*>& actions) {
    std::string out;
    for (const QAction* a : actions) {
        // Every item but the first is preceded by a comma, separators included, which is why this
        // comes before the separator test.
        if (!out.empty()) out += ", ";
        if (a->isSeparator()) {
            out += "-";
            continue;
        }
        // For a submenu the name belongs to the menu object, not to the action that opens it,
        // while the caption is taken from the action.
        const QMenu* menu = a->menu();
        out += (menu ? menu->objectName() : a->objectName()).toStdString() + "=" + a->text().toStdString();
        if (!a->isVisible()) out += " (hidden)";
        else if (!a->isEnabled()) out += " (off)";
        if (a->isCheckable()) out += " (check)";
        if (!a->shortcut().isEmpty()) out += " <" + a->shortcut().toString().toStdString() + ">";
        // Calls itself for a submenu, so nesting shows as brackets within brackets, as for Map
        // inside Study.
        if (menu) out += " [" + MenuOutline(menu->actions()) + "]";
    }
    return out;
}

TEST(Form01, TheMenuBarHoldsEveryEntryInItsPlace) {
    MainOnly m;
    const std::string outline = MenuOutline(m.window->menuBar()->actions());
    // One string for each top menu, joined below with the same comma as the outline. An entry
    // without an object name shows as a bare equals sign and its caption, as the three under dab
    // do.
    const std::vector<std::string> menus = {
        "mnufile=File [nuovo=New Project, apri=Open Project, salva=Save Project, Optio=Option, "
        "stacopefin=Print <Ctrl+P>, misure=Measure, esci=Quit, -, oldfile_1=1 (hidden), oldfile_2=2 (hidden), "
        "oldfile_3=3 (hidden), oldfile_4=4 (hidden)]",
        "pos1=dBase [dbposta=Select dBases, inspost=Edit Site, modifpost=Modify Site (hidden), "
        "canc=Delete Site (hidden), convpostcom=Convert POSTCOM (hidden)]",
        "visualiz=Study [Paramtx=TX Parameters, copertfine=Study Configuration, puntuale=Point Study, "
        "vista=Line of Sight (hidden), trasingola=Link Study, MPrj=MultiProject, dab=DAB (hidden) [=Calcola Delay, "
        "=Differenza Delay, =Interferenza Totale], cartina=Map [autocar=DTM Auto, fixcar=DTM Fix, "
        "scaluser=DTM User, Confcom=Visualizza Confini Comuni (hidden) (check), visdett=Find Max Elevation, "
        "geosetup=GeoDetail Setup], polig=Polygon [vispolig=New Polygon, openpolig=Open Polygon, "
        "savepolig=Save Polygon, hidepolig=Hide Polygon], mpdvmenu=PDV (hidden) [mpdv=PDV Rispetto, "
        "mpdvbandi=PDV Bandi DVBT2 (hidden)]]",
        "Export=Export [kmlgen=Export to Google, osmgen=Export to OSM (hidden), AMExp=Export to AM (hidden)]",
        "punto=? [help=Help (hidden), about=About, PutWebLic=Set Update Files (hidden), admin=Admin (hidden)]",
    };
    std::string expected;
    for (const std::string& menu : menus) expected += (expected.empty() ? "" : ", ") + menu;
    EXPECT_EQ(outline, expected);
    // The entries the commands reach by name are the menu's own.
    for (const char* name : {"nuovo", "oldfile_4", "convpostcom", "Confcom", "mpdvbandi", "AMExp", "admin"})
        EXPECT_EQ(m.window->findChild<QAction*>(name), m.window->Bar().Entry(name)) << name;
}

// The notes box holds the multi-project runs' three lines and a long note whole, wrapped at its
// width, as the printed page does.
TEST(Form01, TheNotesBoxShowsSeveralLinesWhole) {
    MainOnly m;
    Form01& w = *m.window;
    w.ApplyLayout(SetForm1Dimension({0, 0, 1600, 1000}, "", 200));
    w.show();
    // Repeated until it has at least 240 characters, then cut to exactly 240 in the loop below.
    QString note;
    while (note.size() < 240) note += "Coverage of the Strait from three sites, night check. ";
    const QString lines = "Demographic reference: towns.csv\nCoverd Population: 1163440\nNr. of Stations: 5";
    NotesBox& notes = test::Control<NotesBox>(w, "Text4");
    for (const QString& text : {note.left(240), lines}) {
        w.ShowNotes(text.toStdString());
        // Lets pending layout work finish before the box is measured.
        QApplication::processEvents();
        EXPECT_EQ(notes.text(), text);
        // The document margin is a fractional number; rounding it up makes the room too small
        // rather than too large, so the check errs on the strict side.
        const int margin = static_cast<int>(std::ceil(notes.document()->documentMargin()));
        const QRect room = notes.contentsRect().adjusted(margin, margin, -margin, -margin);
        // The 10000 is only a height the text cannot reach. The width decides where lines wrap,
        // and the resulting height is what the note needs.
        const QRect needed = QFontMetrics(notes.font()).boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text);
        EXPECT_LE(needed.height(), room.height()) << text.toStdString();
    }
    // The legend below it keeps clear of it and inside the panel.
    EXPECT_GT(test::Control<QLabel>(w, "lblZL").y(), notes.geometry().bottom());
    // The lowest legend lines are checked as well, because a taller notes box pushes against
    // everything under it.
    EXPECT_LE(test::Control<QLabel>(w, "Label61").geometry().bottom(), test::Control<QWidget>(w, "picLgnd").height());
    EXPECT_LE(test::Control<QLabel>(w, "Label1d", 11).geometry().bottom(), test::Control<QLabel>(w, "lblMod").y());
    test::Screenshot(&test::Control<QWidget>(w, "picLgnd"), "main-legend-three-line-notes");
    // At most 400 characters, as the project file keeps.
    w.ShowNotes(std::string(500, 'x'));
    EXPECT_EQ(notes.text().size(), 400);
}

// The population caption keeps its last digits up to the largest count its pattern writes.
TEST(Form01, ThePopulationCaptionShowsWholeUpToTheLargestCount) {
    MainOnly m;
    Form01& w = *m.window;
    w.ApplyLayout(SetForm1Dimension({0, 0, 1600, 1000}, "", 200));
    w.show();
    QLabel& population = test::Control<QLabel>(w, "Label29");
    QWidget& legend = test::Control<QWidget>(w, "picLgnd");
    // Each wording the caption can take here, with an ordinary count first and then the
    // eight-digit count that makes the text longest.
    for (const char* text : {"Population (E.>=54 dB\u00B5V/m)= 1 055 967", "Population (E.>=100 dB\u00B5V/m)= 99 999 999",
                             "Population (PR.<= -10dB)= 99 999 999", "Population (Q.>= 3)= 99 999 999",
                             "Covered Population= 99 999 999"}) {
        population.setText(QString::fromUtf8(text));
        QApplication::processEvents();
        // The label's own margin is taken off both sides, since text drawn into it would be cut.
        const QRect room = population.contentsRect().adjusted(population.margin(), 0, -population.margin(), 0);
        // Measured as a single line: a caption wider than this room would lose its last digits.
        EXPECT_LE(QFontMetrics(population.font()).horizontalAdvance(population.text()), room.width()) << text;
        EXPECT_LE(population.geometry().right(), legend.width()) << text;
    }
    // Put back to an ordinary count for the picture, as the loop left the last wording in place.
    population.setText(QString::fromUtf8("Population (E.>=54 dB\u00B5V/m)= 1 055 967"));
    test::Screenshot(&legend, "main-legend-population-million");
}

TEST(Form01, ToolBarCkChangesTheToolbarInView) {
    MainOnly m;
    Form01& w = *m.window;
    m.state.mapView.ZoomLevelTable = kZoomLevelWidths;
    // 300 km is no step of the table. The index becomes 5, and the neighbours offered are 200 for
    // zooming in and 500 for zooming out.
    m.state.map.MapScale = 300000;
    m.state.mapView.TownDensityLevel = 0;
    m.state.settings.MapShowHighways = true;
    // Names the vertical toolbar as the one in view, so only controls ending in 2 may change.
    m.state.options.UiToolbarSuffix = "2";
    w.Bar().ToolBarCk();
    EXPECT_EQ(m.state.mapView.ZoomLevelIndex, 5);
    EXPECT_EQ(w.Bar().ZoomStepCaption(false), "200");
    EXPECT_EQ(w.Bar().ZoomStepCaption(true), "500");
    // Town level 0 is the lowest, so the button for fewer names is disabled on the vertical bar;
    // the horizontal one keeps its earlier state and its caption Town.
    EXPECT_FALSE(w.Bar().Control("imgNop2")->isEnabled());
    EXPECT_TRUE(w.Bar().Control("imgNop")->isEnabled());
    EXPECT_EQ(static_cast<QLabel*>(w.Bar().Control("lblNomi2"))->text(), "All");
    EXPECT_EQ(static_cast<QLabel*>(w.Bar().Control("lblNomi"))->text(), "Town");
    EXPECT_TRUE(w.Bar().LayerBox(3)->isChecked());
    EXPECT_TRUE(w.Bar().Control("lblHwy2")->styleSheet().contains("#ffff90"));
    EXPECT_FALSE(w.Bar().Control("lblHwy")->styleSheet().contains("#ffff90"));
    // Ticking a box from code must not count as a click: the setting stays on, and the flag that
    // marks the update is down again afterwards.
    EXPECT_TRUE(m.state.settings.MapShowHighways);
    EXPECT_FALSE(m.state.mapView.UiSyncing);
    EXPECT_FALSE(fs::exists(m.app.File("neb.ini")));  // nothing saved
}

TEST(Form01, LayerLabelSwitchesItsLayerAndColoursItsLabel) {
    MainOnly m;
    Form01& w = *m.window;
    QLabel* highway = static_cast<QLabel*>(w.Bar().Control("lblHwy"));
    // The labels answer to the release, so this one event is a whole click and can be sent again.
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(highway, &press);
    EXPECT_TRUE(m.state.settings.MapShowHighways);
    // Switched on, the label carries both #ffff90 and #ff0000; switched off, it goes back to
    // #f0f0f0.
    EXPECT_TRUE(highway->styleSheet().contains("#ffff90"));
    EXPECT_TRUE(highway->styleSheet().contains("#ff0000"));
    QApplication::sendEvent(highway, &press);
    EXPECT_FALSE(m.state.settings.MapShowHighways);
    EXPECT_TRUE(highway->styleSheet().contains("#f0f0f0"));
    // A finished switch must free the busy flag, or the next click would be refused, as the last
    // step shows.
    EXPECT_FALSE(m.state.mapView.UiBusy);
    // Refused while a command runs.
    m.state.mapView.UiBusy = true;
    QApplication::sendEvent(highway, &press);
    EXPECT_FALSE(m.state.settings.MapShowHighways);
}

TEST(Form01, RefreshViewRunsThePainterOfWhatTheMapShows) {
    MainOnly m;
    Form01& w = *m.window;
    w.Form_Load();
    // Measurements of a TV project: nothing is drawn.
    test::Control<MapPicture>(w, "picMain").Surface().Fill(0x123456);
    // The surface was just filled with 0x123456, a colour not expected from a painter, so finding
    // it again means nothing was drawn.
    m.state.mapView.MapContentKind = MapContentKind::Measurements;
    m.state.project.PrjService = "TV";
    w.RefreshView();
    EXPECT_EQ(test::Control<MapPicture>(w, "picMain").Surface().ColourAt(10, 10), 0x123456);
    // While a study runs the refresh does nothing at all.
    m.state.mapView.MapContentKind = MapContentKind::Elevation;
    m.state.studies.StudyRunning = true;
    w.RefreshView();
    EXPECT_EQ(test::Control<MapPicture>(w, "picMain").Surface().ColourAt(10, 10), 0x123456);
    // Cleared before the next refresh, which would otherwise return early again.
    m.state.studies.StudyRunning = false;
    // Elevation: the map is painted again (all sea here: no terrain loaded).
    w.RefreshView();
    EXPECT_NE(test::Control<MapPicture>(w, "picMain").Surface().ColourAt(10, 10), 0x123456);
    // Painting also records in the state that a map is on view.
    EXPECT_TRUE(m.state.mapView.MapShown);
}

// The shipped program folder: the start site, "500" km and "Go to Map", then the automatic colours.
TEST(Form01, SampleAreaShowsEtnaAndTheStrait) {
    for (const char* suffix : {"", "2"}) {
        SCOPED_TRACE(suffix);
        test::TempFolder app;
        test::CopyProgramTables(app);
        // Adds the sample geodata, without which the elevation map would have no land to show.
        test::LinkSampleGeodata(app);
        for (const char* name : {"site.sit", "stations.sta"})
            fs::copy_file(fs::path(NEBW_BUILT_APP_DIR) / name, app.File(name));
        AppState state;
        ScriptedInteraction ui;
        state.program.AppPath = app.Path();
        state.stations.SetStartValues(app.Path());
        state.terrain.refractivity = RefractivityMaps::Load(app.Path(), ui);
        // Declared after state and ui, so it is destroyed before the two objects it was given.
        AppWindows windows(state, ui);
        windows.programEnd = [] {};
        Form03& dialog = windows.NewProject();
        dialog.show();
        QApplication::processEvents();
        // The rest depends on this start site, so the test stops if the dialog opens on another
        // one.
        ASSERT_EQ(test::Control<QLineEdit>(dialog, "Text1").text(), "CASALVECCHIO SICULO");
        // Typed as text rather than picked from the list; it sets the map width in km.
        test::Control<QComboBox>(dialog, "Combo1").setEditText("500");
        dialog.Image6_Click();
        Form01& main = windows.Main();
        // Set together with the layout below: ToolBarCk updates the toolbar this suffix names, so
        // the two must agree.
        state.options.UiToolbarSuffix = suffix;
        main.ApplyLayout(SetForm1Dimension({0, 0, 1920, 1040}, suffix, 200));
        main.Bar().ToolBarCk();
        static_cast<QToolButton*>(main.Bar().Control(QString("imgDta") + suffix))->click();
        QApplication::processEvents();
        // The streamed text is evaluated only when the check fails, so reading the first message
        // of an empty list cannot happen.
        EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0];
        EXPECT_EQ(state.mapView.MapContentKind, MapContentKind::Elevation);
        EXPECT_EQ(test::Control<QLabel>(main, "Label18").text(), "Elevation asl");
        // The last of the legend's twelve labels; isVisible holds only if the window and the
        // panels around it are shown too.
        EXPECT_TRUE(test::Control<QLabel>(main, "Label1d", 11).isVisible());
        EXPECT_EQ(test::Control<QLabel>(main, "lblZL").text(), "Zoom Lev: 500.0");
        EXPECT_EQ(qobject_cast<ToolImage*>(main.Bar().Control(QString("imgDta") + suffix))->BorderStyle(), 1);
        // The map centre is land; the south-east corner is the Ionian sea.
        const PixelSurface& map = test::Control<MapPicture>(main, "picMain").Surface();
        // Level colour 5 is what the map uses for sea. The point lies just inside the right edge
        // and 40 pixels above the bottom.
        EXPECT_EQ(map.ColourAt(map.Width() - 5, map.Height() - 40), state.options.levels.LevelScaleColour(5));
        // Land may take various level colours, so the centre is only required to differ from the
        // sea.
        EXPECT_NE(map.ColourAt(map.Width() / 2, map.Height() / 2), state.options.levels.LevelScaleColour(5));
        Screenshot(&main, *suffix ? "Form01-sample-vertical" : "Form01-sample");
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
