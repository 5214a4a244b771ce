/*
 * Drives the multi-project window through its controls and handlers and checks what the user sees,
 * what lands in the shared application state and what is left on disk. The lighter tests build a
 * window shell on a temporary program folder; the sample tests start a whole program and open the
 * window from its toolbar or menu. File choices and yes/no answers are queued in a scripted
 * interaction before the action that uses them, and messages gather there until a test clears
 * them. Opening keeps the station, view and options; closing or unloading puts them back, so state
 * must be prepared before the window is shown.
 */
#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "core/ui/LoadedForms.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "startup/OptionFiles.h"
#include "startup/ui/NewProjectDialog.h"
#include "support/TempFolder.h"

#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/CommandPolicy.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/SideColumn.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/ShellOnTables.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"
#include "core/ui/NotesBox.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>

namespace nebw::NEBW_UNIT {
namespace {

// The multi-project window from the window shell, on a program folder with the start-up tables
// (opening keeps the station and the options there).
struct Shell : test::ShellOnTables {
    // The tile cache of the program folder, as the start-up makes it: closing the window puts the
    // kept map view back over it.
    Shell() { state.terrain.tiles = std::make_unique<TileCache>(app.File("geo")); }
    // Asking for the window loads the form without showing it, so a test can still change the
    // state that opening reads. After an unload the same call gives a fresh window.
    Form09& Window() { return windows->MultiProject(); }
};

// The threshold is taken at show time, not when the form is created: the state still holds 0 after
// loading, 66 after the first show and -3 after a hide and a second show. The neighbouring scale
// field is set to 40 so that reading the wrong entry would be caught.
TEST(Form09, TakesTheDemographicThresholdOfTheOptionSetWhenItOpens) {
    Shell s;
    AppState& state = s.state;
    state.options.levels.LevelScaleValue(kScaleFieldDemographic) = 66;
    state.options.levels.LevelScaleValue(kScaleMinimumField) = 40;  // not the served field
    Form09& window = s.Window();
    EXPECT_EQ(window.windowTitle(), "Multi Project Analyzer");
    EXPECT_TRUE(IsFormLoaded("Form09"));
    const QLabel& threshold = test::Control<QLabel>(window, "l_thr");
    EXPECT_EQ(state.multiProject.PopThreshold, 0);  // nothing taken before it opens

    window.show();
    // The pending events are run so that whatever showing the window queued has happened before
    // the state and the caption are read.
    QApplication::processEvents();
    EXPECT_EQ(state.multiProject.PopThreshold, 66);
    EXPECT_EQ(threshold.text(), QString::fromUtf8("Demograph. threshold: 66 dB\u00b5V/m"));
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form09.png"));

    // Opened again after the option set changed.
    window.hide();
    // A negative value also proves that the sign reaches both the stored threshold and the
    // caption, and that the second opening reads the option set again instead of reusing 66.
    state.options.levels.LevelScaleValue(kScaleFieldDemographic) = -3;
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(state.multiProject.PopThreshold, -3);
    EXPECT_EQ(threshold.text(), QString::fromUtf8("Demograph. threshold: -3 dB\u00b5V/m"));
}


// The import button is offered by service, and that is settled when the window opens. Each service
// therefore gets its own shell with PrjService set before show; changing the service under an open
// window would test something else.
TEST(Form09, ImportTdOnlyForRadio) {
    for (const char* service : {"RADIO", "TV", "DAB VHF", "DAB L", "DVBT", "DVBT-2"}) {
        Shell s;
        AppState& state = s.state;
        state.project.PrjService = service;
        Form09& window = s.Window();
        window.show();
        QApplication::processEvents();
        // The service is a C string from the loop, so it is turned into a std::string to compare
        // the text and not the pointer. The name after the expectation tells which round failed.
        EXPECT_EQ(window.import_agcom->isVisible(), std::string(service) == "RADIO") << service;
        EXPECT_TRUE(state.multiProject.MpActive);
        // Unloading here runs the window's closing work while the shell and its state still exist;
        // the shell goes away at the end of the round.
        window.Form_Unload();
    }
}

// Opening has to write the station file before it may switch multi-project mode on. With the
// program path pointing at a folder that does not exist the write fails, the mode stays off and no
// option copy appears, yet the map view is still kept and restored on unload.
TEST(Form09, OpeningThatCannotKeepTheStationLeavesMultiProjectModeOff) {
    Shell s;
    AppState& state = s.state;
    s.windows->Main();  // loaded from the program folder before it goes missing
    state.program.AppPath = s.app.File("missing/folder");  // station_tmp.txt cannot be written
    // This is the scale in force at opening, hence the one that must come back. It is changed to
    // 999 below, and unloading has to return 300000.
    state.map.MapScale = 300000;
    Form09& window = s.Window();
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(state.multiProject.MpActive);
    EXPECT_FALSE(std::filesystem::exists(s.app.File("missing/folder/option_mp0.txt")));
    state.map.MapScale = 999;
    // A list reaching up to slot 3 must shrink on unload to slot 0, since TxLast is the highest
    // index in use and not a count.
    state.stations.TxLast = 3;
    window.Form_Unload();
    EXPECT_EQ(state.map.MapScale, 300000);  // the view was kept all the same
    EXPECT_EQ(state.stations.TxLast, 0);
}

// A plants table gives one row per line, so row index and line number stay tied even when a line
// has no station. The test lists the sample first and then a table with a gap, which also shows
// that a second listing replaces the first.
TEST(Form09, ListsAPlantsTableRowByLine) {
    Shell s;
    test::TempFolder& app = s.app;
    AppState& state = s.state;
    state.project.PrjService = "RADIO";
    ScriptedInteraction& ui = s.ui;
    Form09& window = s.Window();
    window.show();
    QApplication::processEvents();

    // The shipped sample: five stations.
    ui.files.push_back(JoinPath(NEBW_BUILT_APP_DIR, "plants-sample.csv"));
    window.imgTable_Click();
    EXPECT_TRUE(ui.Messages().empty());
    ASSERT_EQ(window.RowCount(), 5);
    // This hidden-looking label tells the kinds of list apart: "1" after a plants table, "0" after
    // a folder of projects. The wording of the nothing-ticked message depends on it.
    EXPECT_EQ(test::Control<QLabel>(window, "lblMPTB").text(), "1");
    EXPECT_EQ(test::Control<QLabel>(window, "PrjDirName").text().toStdString(),
              JoinPath(NEBW_BUILT_APP_DIR, "plants-sample.csv"));
    EXPECT_EQ(test::Control<QTreeWidget>(window, "Picture1").topLevelItem(0)->text(0), "DINNAMMARE");
    EXPECT_EQ(test::Control<QTreeWidget>(window, "Picture1").topLevelItem(0)->text(1), "89.600");
    EXPECT_TRUE(test::Control<QToolButton>(window, "Image6").isVisible());
    EXPECT_TRUE(test::Control<QPushButton>(window, "SelAll").isVisible());
    EXPECT_TRUE(test::Control<QCheckBox>(window, "ckRes").isVisible());
    EXPECT_FALSE(test::Control<QCheckBox>(window, "ckRecalc").isVisible());
    // Rows come up ticked, so the button offers the opposite action and counts the five rows it
    // would act on.
    EXPECT_EQ(test::Control<QPushButton>(window, "SelAll").text(), "Unselect All 5 Files");

    // A line without a station keeps its place: row 2 belongs to line 2; the last line, without its
    // line end, is a line too.
    const std::string station = "RADIO;N;SITE;152742.0;380930.0;0;100;B;98.5;FM;0;1000;0;1;0;c:\\nebw\\antenne;X;0;0;0;0;30";
    // Four lines: a station, a line of separators, a station and a station without its line end.
    // That gives four rows, of which row 1 is not listed, so the button below counts 3 files
    // although RowCount is 4.
    const std::string table =
        app.Write("gap.csv", station + "\r\n;;\r\n" + station + "\r\n" + station);
    window.LoadPlantsTable(table);
    ASSERT_EQ(window.RowCount(), 4);
    EXPECT_TRUE(window.RowListed(3));
    EXPECT_TRUE(window.RowListed(0));
    EXPECT_FALSE(window.RowListed(1));
    EXPECT_TRUE(window.RowListed(2));
    EXPECT_TRUE(window.RowSelected(2));
    EXPECT_FALSE(window.RowSelected(1));
    // The project list is filled from the first field of each line and keeps an empty entry for
    // the gap. Its indexes must match the row indexes, otherwise a tick on row 2 would stand for
    // another line.
    EXPECT_EQ(state.multiProject.MpProjectList, (std::vector<std::string>{"RADIO", "", "RADIO", "RADIO"}));
    EXPECT_EQ(test::Control<QPushButton>(window, "SelAll").text(), "Unselect All 3 Files");
    // The button toggles: with the listed rows ticked the first click clears them and the second
    // ticks them again. The second click is the one that could wrongly tick the unlisted row 1.
    test::Control<QPushButton>(window, "SelAll").click();
    EXPECT_FALSE(window.RowSelected(0));
    test::Control<QPushButton>(window, "SelAll").click();
    EXPECT_FALSE(window.RowSelected(1));  // the hidden row is never selected
    EXPECT_TRUE(window.RowSelected(2));
    window.Form_Unload();
}

// A listing that lists nothing says why, naming the folder; Perform Study over a list with no row
// ticked says what to do and removes or starts nothing.
TEST(Form09, AnEmptyListingAndAStudyWithNoRowTickedSayWhy) {
    // Three refusals are covered in turn: a folder that yields no rows, a table whose rows are all
    // unticked, and a list with no rows at all. The messages are cleared before each, so a
    // comparison with a one-element list also proves that nothing else was said.
    Shell s;
    test::TempFolder& app = s.app;
    s.state.project.PrjService = "RADIO";
    ScriptedInteraction& ui = s.ui;
    Form09& window = s.Window();
    window.show();
    QApplication::processEvents();

    // The first folder holds only a file of another type, so there is nothing to refuse. The
    // second holds two files that do count as project files, one with an upper-case extension and
    // one empty, which is why its message speaks of 2 refused files.
    test::TempFolder none;
    none.Write("notes.txt", "x");
    test::TempFolder refused;
    refused.Write("a.neb", "not a project");
    refused.Write("b.NEB", "");
    struct Listing {
        const test::TempFolder* folder;
        std::string said;  // after the folder's line
    };
    for (const Listing& l : {Listing{&none, ""},
                             Listing{&refused, "\n2 project files were refused: unreadable, of an older format, of "
                                               "another service than RADIO or without a wanted transmitter."}}) {
        ui.shown.clear();
        // Listing reads its folder from this label, so setting the text stands in for choosing the
        // folder in the tree.
        test::Control<QLabel>(window, "PrjDirName").setText(QString::fromStdString(l.folder->Path()));
        window.LoadProjectFolder();
        // The first line depends on whether anything was refused. An empty extra text goes with
        // "No project file", a filled one with "No project to list"; the folder path and the extra
        // text then follow in both cases.
        const std::string start = l.said.empty() ? "No project file (*.neb) in the folder\n" : "No project to list in the folder\n";
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{start + l.folder->Path() + l.said});
        EXPECT_EQ(window.RowCount(), 0);
        EXPECT_FALSE(test::Control<QToolButton>(window, "Image6").isVisible());
        EXPECT_TRUE(test::Control<QLineEdit>(window, "EvBar").text().isEmpty());
    }

    // Every station of the shipped plants table unticked.
    ui.files.push_back(JoinPath(NEBW_BUILT_APP_DIR, "plants-sample.csv"));
    window.imgTable_Click();
    ASSERT_EQ(window.RowCount(), 5);
    // The five rows were ticked by the listing, so one click leaves none ticked. The assertion
    // after it guards the rest, because a ticked row would let the study below start.
    test::Control<QPushButton>(window, "SelAll").click();
    ASSERT_FALSE(window.AnyRowTicked());
    // Two files are put in the program folder to show that the check for ticked rows comes before
    // any clearing up: both must still exist after the refused study.
    const std::string log = app.Write("LogError.txt", "kept");
    const std::string kept = app.Write("tempPrj/kept.neb", "kept");
    ui.shown.clear();
    window.Image6_Click();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kNoStationTickedMessage});
    EXPECT_TRUE(std::filesystem::exists(log));
    EXPECT_TRUE(std::filesystem::exists(kept));
    // Run state 0 means that no run is going, so the refusal came before the state was changed.
    EXPECT_EQ(s.state.multiProject.MpRunState, 0);
    EXPECT_TRUE(test::Control<QToolButton>(window, "Image6").isVisible());  // the list stays, ready to be ticked
    // Ticking a single row is enough to make AnyRowTicked true again, which is the condition the
    // study checks.
    window.Prj_Click(2);
    EXPECT_TRUE(window.AnyRowTicked());

    // A project-folder list emptied by a folder without projects: nothing to tick either.
    test::Control<QLabel>(window, "lblMPTB").setText("0");
    // With the label set to "0" and no rows left, the study must choose the wording for projects
    // and not the one for stations. No rows counts as nothing ticked.
    window.ClearRows();
    ui.shown.clear();
    window.Image6_Click();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kNoProjectTickedMessage});
    EXPECT_TRUE(std::filesystem::exists(kept));
    window.Form_Unload();
}

// The captions are measured with the font metrics of the running platform, so a change of font,
// wording or control size that cuts a caption fails here. Checked are the labels and boxes inside
// the frame, then the list and its button beside it.
TEST(Form09, OptionCaptionsShowWholeInsideTheirFrame) {
    Shell s;
    Form09& window = s.Window();
    QCheckBox* ckRecalc = &test::Control<QCheckBox>(window, "ckRecalc");
    QLabel* lblRecalc = &test::Control<QLabel>(window, "lblRecalc");
    QLabel* lblRes = &test::Control<QLabel>(window, "lblRes");
    QCheckBox* ckRes = &test::Control<QCheckBox>(window, "ckRes");
    QCheckBox* ckQlt = &test::Control<QCheckBox>(window, "ckQlt");
    QLabel* lblQlt = &test::Control<QLabel>(window, "lblQlt");
    QFrame* Shape1 = &test::Control<QFrame>(window, "Shape1");
    QPushButton* SelAll = &test::Control<QPushButton>(window, "SelAll");
    QLabel* l_thr = &test::Control<QLabel>(window, "l_thr");
    QTreeWidget* Picture1 = &test::Control<QTreeWidget>(window, "Picture1");
    window.show();
    QApplication::processEvents();
    // All three options at once, as a folder listing of DAB projects with Recalculate ticked shows them.
    for (QWidget* option : std::initializer_list<QWidget*>{ckRecalc, lblRecalc, lblRes, ckQlt, lblQlt})
        option->show();
    // setChecked does not emit clicked, so the click handler is called by hand to bring the window
    // into the state a real click would leave.
    ckRecalc->setChecked(true);
    window.ckRecalc_Click();
    QApplication::processEvents();

    // The usable area is the frame's rectangle less its line on each side. A frame 100 wide with a
    // line of 1 leaves 98. geometry() is in the parent's coordinates, so the comparisons below
    // rely on the controls sharing the frame's parent.
    const int line = Shape1->frameWidth();
    const QRect inside = Shape1->geometry().adjusted(line, line, -line, -line);
    const struct {
        QLabel* label;
        QCheckBox* box;
        const char* text;
    } options[] = {
        {lblRecalc, ckRecalc, "Recalculate"},
        {lblRes, ckRes, "Fine Resol."},
        {lblQlt, ckQlt, "Quality"},
    };
    for (const auto& o : options) {
        SCOPED_TRACE(o.text);
        EXPECT_TRUE(o.label->isVisible());
        EXPECT_EQ(o.label->text(), o.text);
        EXPECT_EQ(o.label->font(), window.font());
        const QFontMetrics metrics(o.label->font());
        // boundingRect places the text inside the label by its alignment, in the label's own
        // coordinates. Moving it by the label's position makes it comparable with the frame's
        // inner rectangle.
        const QRect text = metrics.boundingRect(o.label->contentsRect(), int(o.label->alignment()), o.label->text())
                               .translated(o.label->pos());
        // A label clips text that is wider than its contents, while its own geometry may still lie
        // inside the frame. The text width is therefore checked apart from the geometry.
        EXPECT_LE(metrics.horizontalAdvance(o.label->text()), o.label->contentsRect().width());
        EXPECT_TRUE(inside.contains(o.label->geometry())) << "caption " << o.label->geometry().left() << ".."
                                                          << o.label->geometry().right() << " in frame "
                                                          << inside.left() << ".." << inside.right();
        EXPECT_TRUE(inside.contains(text));
        EXPECT_TRUE(inside.contains(o.box->geometry()));
    }
    // The list moved right for the wider frame; its button stays clear of the threshold caption.
    SelAll->show();
    // A two-digit count makes the caption longer than those of the short lists in the other tests,
    // and the threshold caption is filled too, so that both texts are measured with content in
    // them.
    SelAll->setText("Unselect All 12 Files");
    window.ShowChangedThreshold(99);
    const QFontMetrics metrics(window.font());
    // The text needs 8 pixels to spare inside the button, because the button's edges take part of
    // its width.
    EXPECT_LE(metrics.horizontalAdvance(SelAll->text()) + 8, SelAll->width());
    const QRect threshold =
        metrics.boundingRect(l_thr->contentsRect(), int(l_thr->alignment()), l_thr->text())
            .translated(l_thr->pos());
    EXPECT_LT(SelAll->geometry().right(), threshold.left());
    EXPECT_EQ(SelAll->geometry().left(), Picture1->geometry().left());
    EXPECT_GT(Picture1->geometry().left(), Shape1->geometry().right());
    test::Screenshot(&window, "mp-option-captions");
    window.Form_Unload();
}

// A marked row must show its mark in full, so when name and mark do not fit, the name is shortened
// and the mark is not. The item keeps the whole text; only the painting is shortened. The test
// therefore listens in the style, where the text finally drawn is known, and compares it with the
// room that row had.
TEST(Form09, ARowsMarkStaysWholeAfterALongName) {
    // What the list asks its style to paint in each row's name column.
    struct DrawnRows : QProxyStyle {
        // Keyed by row index. A later paint of the same row overwrites the entry, so after the
        // last repaint the maps hold what is on the screen.
        std::map<int, QString> texts;
        std::map<int, int> room;
        void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const override {
            // Only item-view cells of column 0 are recorded; the second column and other control
            // elements go straight to the base style. The cast gives null for any other kind of
            // option, which the condition also rules out.
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
                element == CE_ItemViewItem && item && item->index.column() == 0) {
                // drawControl is const in the style interface, so recording needs the cast. It is
                // legal here because the object itself is created non-const.
                auto& self = const_cast<DrawnRows&>(*this);
                self.texts[item->index.row()] = item->text;
                // Item views keep a margin on each side of the text.
                const int margin = pixelMetric(PM_FocusFrameHMargin, option, widget) + 1;
                // The room is the text rectangle less one margin on each side: a rectangle of 200
                // with a margin of 3 leaves 194. Without the subtraction a text could pass the
                // width check and still be cut when drawn.
                self.room[item->index.row()] = subElementRect(SE_ItemViewItemText, item, widget).width() - 2 * margin;
            }
            QProxyStyle::drawControl(element, option, painter, widget);
        }
    };
    Shell s;
    Form09& window = s.Window();
    window.show();
    QApplication::processEvents();
    // A widget does not take ownership of the style given to it, so the window is made the parent.
    // The style then lives as long as the window and needs no delete here.
    auto* drawn = new DrawnRows;
    drawn->setParent(&window);
    test::Control<QTreeWidget>(window, "Picture1").setStyle(drawn);

    const std::string longName = "CNF90004-CAPO MILAZZO E ISOLE EOLIE - ALTERNATIVA DI POTENZA 2026";
    // The table pairs each mark with the exact text it must append. Short and long names, a
    // doubled long name and unmarked rows cover both ways through the check below.
    const struct {
        std::string name;
        MpRowMark mark;
        const char* suffix;
    } rows[] = {
        {"Alpha", MpRowMark::Done, " ....DONE"},
        {"Alpha", MpRowMark::Plain, ""},
        {longName, MpRowMark::Done, " ....DONE"},
        {longName, MpRowMark::AntennaError, " ....Antenna Error!!"},
        {longName, MpRowMark::Executing, " ...EXECUTING..."},
        {longName + longName, MpRowMark::Done, " ....DONE"},
        {longName, MpRowMark::Failed, " ....FAILED"},
        {"Alpha", MpRowMark::TerrainMissing, " ....Terrain missing"},
        {longName, MpRowMark::Plain, ""},
    };
    for (const auto& r : rows) window.AddRow(r.name, "2 TX");
    // Marks are set after all rows exist, since MarkRow addresses them by index, and the index
    // matches the order of the table.
    for (int i = 0; i < int(std::size(rows)); ++i) window.MarkRow(i, rows[i].mark);
    QApplication::processEvents();
    // repaint draws at once instead of queuing, so the maps are filled before they are read. Only
    // rows within the viewport are drawn, hence the list must be tall enough for the nine rows;
    // the count check below stops the test otherwise.
    test::Control<QTreeWidget>(window, "Picture1").viewport()->repaint();
    test::Screenshot(&window, "mp-row-marks");

    const QFontMetrics metrics(test::Control<QTreeWidget>(window, "Picture1").font());
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE(r.name + r.suffix);
        const QString whole = QString::fromStdString(r.name + r.suffix);
        // The row's own text stays the name and its mark.
        EXPECT_EQ(test::Control<QTreeWidget>(window, "Picture1").topLevelItem(i)->text(0), whole);
        ASSERT_TRUE(drawn->texts.count(i));
        const QString painted = drawn->texts[i];
        // Two cases expect the text unchanged: it fits, as "Alpha ....DONE" is meant to, or it has
        // no mark, as in the last row, whose long name reaches the style uncut.
        if (metrics.horizontalAdvance(whole) <= drawn->room[i] || r.suffix[0] == '\0') {
            EXPECT_EQ(painted, whole);  // as before: a short row, or a long name with no mark
            continue;
        }
        EXPECT_TRUE(painted.endsWith(QString(r.suffix))) << painted.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(painted), drawn->room[i]) << painted.toStdString();
        // The shortened text must still begin with the name. Eight characters of the long name are
        // "CNF90004", which is the part that tells one station from another.
        EXPECT_TRUE(painted.startsWith(QString::fromStdString(r.name.substr(0, 8)))) << painted.toStdString();
        EXPECT_TRUE(painted.contains(QChar(0x2026))) << painted.toStdString();  // the name shows it is cut
    }
    // Row 2 holds the long name with a mark. If the bare name already fitted, the shortening
    // branch might never run and the test would prove nothing.
    EXPECT_GT(metrics.horizontalAdvance(QString::fromStdString(longName)), drawn->room[2]);  // the case is real
    window.Form_Unload();
}

// The import writes one table and one pattern file per station. The order of the steps matters: a
// refused file on an empty folder must leave nothing, a good file then writes everything, and two
// more refused files must leave that table byte for byte.
TEST(Form09, ImportTdWritesTheTableAndThePatternsOrNothing) {
    Shell s;
    test::TempFolder& app = s.app;
    AppState& state = s.state;
    state.project.PrjService = "RADIO";
    ScriptedInteraction& ui = s.ui;
    Form09& window = s.Window();
    window.show();
    QApplication::processEvents();

    // A register whose second line has the longitude degrees 05: nothing is written.
    const auto sample = ReadFileBytes(JoinPath(NEBW_BUILT_APP_DIR, "agcom-sample.txt"));
    ASSERT_TRUE(sample);
    std::string bad = *sample;
    // The offset of the second line: the position of the first line end plus the two characters of
    // the line end itself.
    const std::size_t second = bad.find("\r\n") + 2;
    // The register has fixed columns, so two characters are replaced by two and the rest of the
    // line keeps its place. This value refuses the whole file, unlike the unreadable frequency in
    // a later test, which costs only its own line.
    bad.replace(second + 234, 2, "05");
    ui.files.push_back(app.Write("bad.txt", bad));
    window.import_agcom->trigger();
    ASSERT_EQ(ui.Messages(), (std::vector<std::string>{"Selected file is not valid\nbad.txt"}));
    EXPECT_FALSE(std::filesystem::exists(app.File("AgcomImported.csv")));
    EXPECT_FALSE(std::filesystem::exists(app.File("antenne/AGCOM_SR-CNF90001.pat")));

    ui.files.push_back(JoinPath(NEBW_BUILT_APP_DIR, "agcom-sample.txt"));
    window.import_agcom->trigger();
    // Messages were not cleared after the refusal, so the refusal is entry 0 and the completion
    // text is entry 1.
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[1],
              "Completed!!.\nFile AgcomImported.csv is been saved in directory " + app.Path() + "\n6 stations written.");
    const auto imported = ReadFileBytes(app.File("AgcomImported.csv"));
    ASSERT_TRUE(imported);
    const std::vector<std::string_view> lines = SplitCrLf(*imported);
    // Six station lines, each closed by a line end, split into seven pieces; the last piece is
    // what follows the final line end.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].substr(0, 40), "1;CNF90001;CNF90001-MONTE CICCIA;153300.");
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(std::filesystem::exists(app.File("antenne/AGCOM_SR-CNF9000" + std::to_string(n) + ".pat"))) << n;

    // The imported table lists as six rows.
    window.LoadPlantsTable(app.File("AgcomImported.csv"));
    EXPECT_EQ(window.RowCount(), 6);
    // Rows count from 0, so row 3 is the fourth station of the table, and its text is the third
    // field of the line.
    EXPECT_EQ(test::Control<QTreeWidget>(window, "Picture1").topLevelItem(3)->text(0), "CNF90004-CAPO MILAZZO");

    // 2000 bytes of no register without a line break, and an empty file: refused, the table kept.
    std::string noise;
    // A formula gives the same bytes in each run. As 131 is odd, 256 steps in a row pass through
    // each byte value once: 7, 138, 13 and so on. Value 10 is turned into a space, so the text has
    // no line feed while the carriage return stays in.
    for (int i = 0; i < 2000; ++i) {
        const char c = static_cast<char>((i * 131 + 7) % 256);
        noise += c == '\n' ? ' ' : c;
    }
    // Two files are queued and the import is triggered twice; each trigger takes the next one, so
    // the messages come in the same order.
    ui.files = {app.Write("noise.txt", noise), app.Write("empty.txt", "")};
    window.import_agcom->trigger();
    window.import_agcom->trigger();
    ASSERT_EQ(ui.Messages().size(), 4u);
    EXPECT_EQ(ui.Messages()[2], "Selected file is not valid\nnoise.txt");
    EXPECT_EQ(ui.Messages()[3], "Selected file is not valid\nempty.txt");
    // Comparing the whole contents also catches a table that was written again with fewer or
    // reordered lines, which a check for existence would miss.
    EXPECT_EQ(ReadFileBytes(app.File("AgcomImported.csv")), imported);
    window.Form_Unload();
}

// The four damaged files (empty, 2000 random bytes, the good file cut inside a line, one number
// field holding letters), each after the good file was imported or listed: a file with no usable
// line changes nothing and is named; from the others the damaged line is left out and counted.
struct DamagedFile {
    const char* name;
    std::string text;
    std::string message;  // the message after the file, or the text the message begins with
};

// The window shown over an FM project, where "Import TD" is offered.
Form09& ShownForRadio(Shell& s) {
    // The service goes in before the window is shown, because opening decides whether the import
    // is offered.
    s.state.project.PrjService = "RADIO";
    Form09& window = s.Window();
    window.show();
    QApplication::processEvents();
    return window;
}

std::string Noise() {
    std::string noise;
    // The bytes are the same in each run. Line feeds stay in here, but 13 is always followed by
    // 180 (13 + 167), so a carriage return and line feed never stand together and the bytes form
    // no regular line end.
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    return noise;
}

// Each round first imports the good register and then a damaged one under a fixed name. A file
// without a usable line must leave table and patterns alone; a partly damaged one replaces the
// table with its good lines and names the first line it left out.
TEST(Form09, DamagedRegistersWriteNothingOrLeaveTheirDamagedLinesOut) {
    Shell s;
    test::TempFolder& app = s.app;
    ScriptedInteraction& ui = s.ui;
    Form09& window = ShownForRadio(s);
    const std::string good = ReadFileBytes(JoinPath(NEBW_BUILT_APP_DIR, "agcom-sample.txt")).value();
    const std::size_t line2 = good.find("\r\n") + 2;
    const std::size_t line3 = good.find("\r\n", line2) + 2;
    std::string letters = good;
    // Seven characters replace seven, so the later columns do not move and the frequency is the
    // only field that becomes unreadable.
    letters.replace(line2 + 253, 7, "  AB,CD");  // line 2's frequency
    const std::string done = "Completed!!.\nFile AgcomImported.csv is been saved in directory " + app.Path();
    const std::vector<DamagedFile> files = {
        {"empty", "", "Selected file is not valid\nregister.txt"},
        {"2000 random bytes", Noise(), "Selected file is not valid\nregister.txt"},
        {"cut inside line 3", good.substr(0, line3 + 100),
         done + "\n2 stations written.\nregister.txt: 1 damaged line left out (the first is line 3)."},
        {"a frequency of letters", letters,
         done + "\n5 stations written.\nregister.txt: 1 damaged line left out (the first is line 2)."},
    };
    for (const DamagedFile& f : files) {
        SCOPED_TRACE(f.name);
        ui.files = {app.Write("good.txt", good)};
        window.import_agcom->trigger();
        const auto before = ReadFileBytes(app.File("AgcomImported.csv"));
        ASSERT_TRUE(before);
        // The good import has just written this pattern. Removing it makes a pattern written by
        // the damaged import visible: after a refusal the file must still be missing.
        std::filesystem::remove(app.File("antenne/AGCOM_SR-CNF90003.pat"));
        ui.files = {app.Write("register.txt", f.text)};
        window.import_agcom->trigger();
        ASSERT_FALSE(ui.Messages().empty());
        // Messages pile up over the rounds, so the last one belongs to the damaged file.
        EXPECT_EQ(ui.Messages().back(), f.message);
        const auto after = ReadFileBytes(app.File("AgcomImported.csv")).value();
        // rfind with start position 0 is a test for a prefix. The refusal texts begin with
        // "Selected", the others with "Completed", and the two kinds need opposite checks on the
        // table.
        if (f.message.rfind("Selected", 0) == 0) {
            EXPECT_EQ(after, *before);
            EXPECT_FALSE(std::filesystem::exists(app.File("antenne/AGCOM_SR-CNF90003.pat")));
            continue;
        }
        for (const std::string_view line : SplitCrLf(after)) {
            if (line.empty()) continue;
            // The field count is asserted before field 8 is read, so a short line ends the test
            // instead of reading past the vector. Field 8 is the frequency; an unreadable one
            // taken as 0 would fall below the limit of 80.
            const std::vector<std::string> fields = SplitText(line, ';');
            ASSERT_GE(fields.size(), 12u);
            EXPECT_GT(std::stod(fields[8]), 80.0) << line;  // no frequency read as 0
        }
    }
    window.Form_Unload();
}

// The same four kinds of damage for a plants table, judged by the rows in the window and not by
// files. A refused table leaves the five rows and the name of the earlier file; a partly damaged
// one replaces them and keeps an unlisted row for the damaged line.
TEST(Form09, DamagedPlantsTablesKeepTheRowsListedBefore) {
    Shell s;
    test::TempFolder& app = s.app;
    ScriptedInteraction& ui = s.ui;
    Form09& window = ShownForRadio(s);
    const std::string good = ReadFileBytes(JoinPath(NEBW_BUILT_APP_DIR, "plants-sample.csv")).value();
    const std::size_t line3 = good.find("RADIO;SAMPLE FM 3");
    std::string letters = good;
    // This table separates its fields with semicolons, so the replacement may be shorter than the
    // number it replaces, unlike in the fixed columns of the register.
    letters.replace(letters.find("153154.0"), 8, "ABCDEF");
    const std::vector<DamagedFile> files = {
        {"empty", "", "File not correct...\nplants.csv"},
        {"2000 random bytes", Noise(), "File not correct...\nplants.csv"},
        {"cut inside line 3", good.substr(0, line3 + 40), "plants.csv: 1 damaged line left out (the first is line 3)."},
        {"a longitude of letters", letters, "plants.csv: 1 damaged line left out (the first is line 3)."},
    };
    for (const DamagedFile& f : files) {
        SCOPED_TRACE(f.name);
        ui.files = {app.Write("good.csv", good)};
        window.imgTable_Click();
        ASSERT_EQ(window.RowCount(), 5);
        // The count is taken after the good file was listed, so exactly one further message must
        // come from the damaged file. It also shows that the message is given once and not per
        // line.
        const std::size_t messages = ui.Messages().size();
        ui.files = {app.Write("plants.csv", f.text)};
        window.imgTable_Click();
        ASSERT_EQ(ui.Messages().size(), messages + 1);
        EXPECT_EQ(ui.Messages().back(), f.message);
        if (f.message.rfind("File not correct", 0) == 0) {
            EXPECT_EQ(window.RowCount(), 5);
            EXPECT_EQ(test::Control<QLabel>(window, "PrjDirName").text().toStdString(), app.File("good.csv"));
            continue;
        }
        EXPECT_FALSE(window.RowListed(2));
        int listed = 0;
        for (int i = 0; i < window.RowCount(); ++i) listed += window.RowListed(i) ? 1 : 0;
        EXPECT_EQ(listed, f.name == std::string("cut inside line 3") ? 2 : 4);
    }
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form09-damaged-plants.png"));
    window.Form_Unload();
}

using Sample = test::SampleProgram;

// Three FM stations of the sample stations file, "Draft" coverage, saved three times with 3, 2
// and 1 transmitters in use.
void SaveThreeFmProjects(Sample& s, const test::TempFolder& folder) {
    // The helpers lead the program through picking stations and opening the study settings; TxLast
    // 2 then means slots 0 to 2 are filled. An assertion that fails in here returns only from this
    // function, not from the calling test.
    Form05& editor = test::PickThreeSampleFmStations(s);
    ASSERT_EQ(s.state.stations.TxLast, 2);
    Form20& settings = test::StudySettingsOfThreeStations(s, editor);
    test::Control<QRadioButton>(settings, "StResolut", 1).click();  // "Draft"
    test::Control<QRadioButton>(settings, "stCover").click();
    // Starts the study. The projects may be saved only after it has produced the coverage map,
    // which the assertion on the content kind confirms.
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    // The file name is queued first because SaveProject takes it from the scripted file choices. A
    // message would mean that the save was refused or had something to ask, so none is allowed.
    auto save = [&](const char* name) {
        s.ui.files.push_back(folder.File(name));
        s.main->SaveProject("");
        QApplication::processEvents();
        ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
        ASSERT_TRUE(std::filesystem::exists(folder.File(name))) << name;
    };
    save("Alpha.neb");
    // The switches add up: the first save has 3 transmitters on, this one 2 and the next 1. These
    // are the numbers the list shows later in its second column. The file extensions differ in
    // case so that listing has to ignore case.
    s.state.studies.columns.txEnable[2] = false;
    save("beta.NEB");
    s.state.studies.columns.txEnable[1] = false;
    save("gamma.Neb");
}

// Sends a press and a release to the viewport, which is the widget that receives the mouse in an
// item view; events sent to the tree itself would not go through the same path. The row must be
// scrolled into view, as its rectangle is taken in viewport coordinates.
void ClickRowName(Form09& w, int row) {
    QTreeWidgetItem* item = test::Control<QTreeWidget>(w, "Picture1").topLevelItem(row);
    ASSERT_NE(item, nullptr);
    const QPoint at = test::Control<QTreeWidget>(w, "Picture1").visualItemRect(item).center();
    QWidget* v = test::Control<QTreeWidget>(w, "Picture1").viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, v->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // On release the left button is still the one that caused the event, but it is no longer held,
    // so the set of pressed buttons is empty.
    QMouseEvent release(QEvent::MouseButtonRelease, at, v->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(v, &press);
    QApplication::sendEvent(v, &release);
}

// Reads the column from the tree items in row order, so a comparison with a list checks texts,
// order and number of rows at once.
std::vector<std::string> RowTexts(const Form09& w, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < test::Control<QTreeWidget>(w, "Picture1").topLevelItemCount(); ++i)
        texts.push_back(test::Control<QTreeWidget>(w, "Picture1").topLevelItem(i)->text(column).toStdString());
    return texts;
}

TEST(Form09Sample, ListsAFolderOfFmProjectsAndPutsEverythingBackWhenItCloses) {
    // One long session in order: open, list folders, tick rows, pretend a run has changed
    // everything, ask for a stop, close, compare with the start, open again. Later steps rely on
    // the state left by earlier ones, so a step moved or dropped changes what follows. Without the
    // terrain the map work cannot run, and the test is skipped.
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    Sample s("500", "", "MESSINA");
    SaveThreeFmProjects(s, projects);
    const std::string good = *ReadFileBytes(projects.File("Alpha.neb"));
    projects.Write("cut.neb", good.substr(0, 900));  // cut inside the stations: no row
    projects.Write("notes.txt", good);               // not a project file
    // A folder with one good project is the boundary case: it gets its row, but the window offers
    // neither a run nor the button for all rows.
    test::TempFolder single;
    single.Write("only.neb", good);

    AppState& st = s.state;
    const std::string app = st.program.AppPath;
    // The station, the view, the layers and the options are copied by value before the window
    // opens; they are the yardstick for the comparison after closing, so references would be
    // useless here.
    const StationRecord slot0 = st.stations.Slot(0);
    const MapWindow map = st.map;
    const LayerSwitches layers = st.settings;
    const int town = st.mapView.TownDensityLevel;
    const PropagationSettings propagation = st.options.propagation;

    // Opened from the toolbar.
    s.Button("imgMPj")->click();
    QApplication::processEvents();
    // A QPointer turns null when the window is deleted. That lets the test tell a window that was
    // merely hidden from one that was unloaded.
    QPointer<Form09> w = &s.windows->MultiProject();
    ASSERT_TRUE(w->isVisible());
    EXPECT_TRUE(st.multiProject.MpActive);
    EXPECT_EQ(w->windowTitle(), "Multi Project Analyzer");
    // The station is kept as one text line that starts with the service and ends with a line end.
    // The option copy is read below as well, because closing must put exactly these bytes back.
    const std::optional<std::string> keptStation = ReadFileBytes(JoinPath(app, "station_tmp.txt"));
    ASSERT_TRUE(keptStation.has_value());
    EXPECT_EQ(keptStation->substr(0, 6), "RADIO;");
    EXPECT_EQ(keptStation->substr(keptStation->size() - 2), "\r\n");
    const std::optional<std::string> keptOptions = ReadFileBytes(JoinPath(app, "option_mp0.txt"));
    ASSERT_TRUE(keptOptions.has_value());
    EXPECT_FALSE(test::Control<QToolButton>(*w, "Image6").isVisible());
    EXPECT_FALSE(test::Control<QPushButton>(*w, "SelAll").isVisible());
    EXPECT_TRUE(w->import_agcom->isVisible());
    // The main window's own commands wait while the window is open.
    const double scale = st.map.MapScale;
    s.Button("imgZin")->click();
    EXPECT_EQ(st.map.MapScale, scale);

    // The folder pickers open on the projects folder (where the projects were saved); the
    // button lists it.
    EXPECT_EQ(st.settings.PrjFolder, projects.Path());
    test::Control<QToolButton>(*w, "imgOpn").click();
    QApplication::processEvents();
    ASSERT_TRUE(test::Control<QTreeView>(*w, "Dir1").isVisible());
    EXPECT_TRUE(test::Control<QPushButton>(*w, "DirSel").isVisible());
    auto* folders = static_cast<QFileSystemModel*>(test::Control<QTreeView>(*w, "Dir1").model());
    EXPECT_EQ(folders->filePath(test::Control<QTreeView>(*w, "Dir1").currentIndex()).toStdString(), projects.Path());
    EXPECT_EQ(w->RowCount(), 0);
    test::Control<QPushButton>(*w, "DirSel").click();
    QApplication::processEvents();
    EXPECT_FALSE(test::Control<QTreeView>(*w, "Dir1").isVisible());
    EXPECT_EQ(test::Control<QLabel>(*w, "PrjDirName").text().toStdString(), projects.Path());
    // Five files lie in the folder but three are listed: the text file is no project file and the
    // cut project is refused. The list keeps file names with their extension, while the rows show
    // them without it.
    EXPECT_EQ(st.multiProject.MpProjectList, (std::vector<std::string>{"Alpha.neb", "beta.NEB", "gamma.Neb"}));
    EXPECT_EQ(RowTexts(*w, 0), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(RowTexts(*w, 1), (std::vector<std::string>{"3 TX", "2 TX", "1 TX"}));
    EXPECT_EQ(test::Control<QLabel>(*w, "lblMPTB").text(), "0");
    EXPECT_TRUE(test::Control<QToolButton>(*w, "Image6").isVisible());
    ASSERT_TRUE(test::Control<QPushButton>(*w, "SelAll").isVisible());
    EXPECT_TRUE(test::Control<QPushButton>(*w, "SelAll").isChecked());
    EXPECT_EQ(test::Control<QPushButton>(*w, "SelAll").text(), "Unselect All 3 Files");
    EXPECT_TRUE(test::Control<QCheckBox>(*w, "ckRecalc").isVisible());
    EXPECT_FALSE(test::Control<QCheckBox>(*w, "ckRecalc").isChecked());
    EXPECT_FALSE(test::Control<QCheckBox>(*w, "ckRes").isVisible());
    EXPECT_FALSE(test::Control<QCheckBox>(*w, "ckQlt").isVisible());  // not offered for radio
    EXPECT_TRUE(test::Control<QLineEdit>(*w, "EvBar").text().isEmpty());
    // Listing changed no setting.
    EXPECT_EQ(st.options.propagation.PropModelName, propagation.PropModelName);
    EXPECT_EQ(st.stations.TxLast, 2);
    EXPECT_EQ(st.map.MapScale, scale);

    // Rows: a click on a name toggles it; SelAll sets them all.
    ClickRowName(*w, 1);
    EXPECT_FALSE(w->RowSelected(1));
    // The tick lives both in the window's row and in the shared state. A run needs the two to
    // agree, so the test changes one through a click and reads both.
    EXPECT_FALSE(st.multiProject.MpRows[1].Sel);
    EXPECT_TRUE(w->RowSelected(0));
    ClickRowName(*w, 1);
    EXPECT_TRUE(st.multiProject.MpRows[1].Sel);
    test::Control<QPushButton>(*w, "SelAll").click();
    EXPECT_EQ(test::Control<QPushButton>(*w, "SelAll").text(), "Select All 3 Files");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w->RowSelected(i));
    for (const MpListRow& row : st.multiProject.MpRows) EXPECT_FALSE(row.Sel);
    test::Control<QPushButton>(*w, "SelAll").click();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w->RowSelected(i));
    test::Control<QCheckBox>(*w, "ckRecalc").click();
    EXPECT_TRUE(test::Control<QCheckBox>(*w, "ckRes").isVisible());
    test::Screenshot(w, "mp-window");

    // Choosing a folder in the tree lists it at once. One fitting project: its row, but no run.
    test::Control<QToolButton>(*w, "imgOpn").click();
    // While the folder tree is open the study button is hidden, so no run can start on a list that
    // is about to be replaced.
    EXPECT_FALSE(test::Control<QToolButton>(*w, "Image6").isVisible());
    test::Control<QTreeView>(*w, "Dir1").setCurrentIndex(folders->index(QString::fromStdString(single.Path())));
    QApplication::processEvents();
    EXPECT_EQ(RowTexts(*w, 0), (std::vector<std::string>{"only"}));
    EXPECT_FALSE(test::Control<QToolButton>(*w, "Image6").isVisible());
    EXPECT_FALSE(test::Control<QPushButton>(*w, "SelAll").isVisible());
    // And back to the three.
    test::Control<QToolButton>(*w, "imgOpn").click();
    test::Control<QTreeView>(*w, "Dir1").setCurrentIndex(folders->index(QString::fromStdString(projects.Path())));
    QApplication::processEvents();
    EXPECT_EQ(w->RowCount(), 3);
    EXPECT_TRUE(test::Control<QToolButton>(*w, "Image6").isVisible());
    // A projects folder that was never made opens the tree on the nearest folder above it.
    const std::string savedFolder = st.settings.PrjFolder;
    // Two levels are missing, so the search has to climb twice before it reaches a folder that
    // exists.
    st.settings.PrjFolder = JoinPath(projects.Path(), "not-made/deeper");
    test::Control<QLabel>(*w, "PrjDirName").setText(QString::fromStdString(st.settings.PrjFolder));
    test::Control<QToolButton>(*w, "imgOpn").click();
    QApplication::processEvents();
    EXPECT_EQ(folders->filePath(test::Control<QTreeView>(*w, "Dir1").currentIndex()).toStdString(), projects.Path());
    test::Control<QPushButton>(*w, "DirSel").click();
    EXPECT_EQ(w->RowCount(), 3);
    // The setting is put back, since the rest of the test should not work on a folder that does
    // not exist.
    st.settings.PrjFolder = savedFolder;

    // What a run leaves: another project's view, stations, layers and options.
    st.map.MapCentreLon += 3600;
    st.map.MapCentreLat -= 1800;
    st.map.MapScale = 2000000;
    // The switches are inverted and not set to a fixed value, so each differs from its start
    // whatever that was, and a missing restore cannot go unnoticed.
    st.settings.MapShowProvBounds = !layers.MapShowProvBounds;
    st.settings.MapShowRegionBounds = !layers.MapShowRegionBounds;
    st.settings.MapShowRoads = !layers.MapShowRoads;
    st.settings.MapShowHighways = !layers.MapShowHighways;
    st.mapView.TownDensityLevel = 7;
    st.stations.Slot(0).TxLon += 100;
    st.stations.Slot(0).TxSiteName = "LAST PROJECT";
    st.stations.Slot(0).TxPatternText = st.stations.Slot(2).TxPatternText + "\r\n";
    st.options.levels.LevelScaleValue(1) = 33;
    st.mapView.MapContentKind = MapContentKind::MultiProjectMap;
    // The option file itself is overwritten too, because closing has to restore the file and not
    // only the set in memory.
    ReplaceFileContents(JoinPath(app, "option0.txt"), "a project's options");

    // Exit during a run only asks it to stop; the close box too.
    st.multiProject.MpRunState = 1;
    test::Control<QToolButton>(*w, "Image3").click();
    EXPECT_EQ(st.multiProject.MpRunState, 2);
    EXPECT_EQ(test::Control<QLineEdit>(*w, "EvBar").text(), "ABORTING !!! Please wait...");
    EXPECT_FALSE(test::Control<QToolButton>(*w, "Image3").isVisible());
    // The close box takes another path than the button, so it is tried on its own: the close must
    // be refused and neither hide nor delete the window.
    w->close();
    QApplication::processEvents();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(st.multiProject.MpActive);
    st.multiProject.MpRunState = 0;  // the run ended
    // The stop request hid the button, and with no real run there is nothing to bring it back, so
    // the test shows it before clicking again.
    test::Control<QToolButton>(*w, "Image3").show();

    test::Control<QToolButton>(*w, "Image3").click();
    QApplication::processEvents();
    // Deferred deletes are not carried out by a plain processEvents call made outside an event
    // loop. They are sent explicitly, otherwise the pointer below would still be set.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());  // unloaded
    EXPECT_FALSE(st.multiProject.MpActive);
    EXPECT_EQ(st.map.MapCentreLon, map.MapCentreLon);
    EXPECT_EQ(st.map.MapCentreLat, map.MapCentreLat);
    EXPECT_EQ(st.map.MapScale, map.MapScale);
    EXPECT_EQ(st.map.MapGridSize, 200);
    EXPECT_EQ(st.map.MapWest, map.MapWest);
    EXPECT_EQ(st.settings.MapShowProvBounds, layers.MapShowProvBounds);
    EXPECT_EQ(st.settings.MapShowRegionBounds, layers.MapShowRegionBounds);
    EXPECT_EQ(st.settings.MapShowRoads, layers.MapShowRoads);
    EXPECT_EQ(st.settings.MapShowHighways, layers.MapShowHighways);
    EXPECT_EQ(st.mapView.TownDensityLevel, town);
    // Only the first station is kept, so the list comes back with slot 0 alone although three
    // stations were loaded before.
    EXPECT_EQ(st.stations.TxLast, 0);
    const StationRecord& back = st.stations.Slot(0);
    EXPECT_NEAR(back.TxLon, slot0.TxLon, 1e-6);  // back from the kept line's text
    EXPECT_NEAR(back.TxLat, slot0.TxLat, 1e-6);
    EXPECT_EQ(back.TxSiteName, slot0.TxSiteName);
    EXPECT_EQ(back.TxStationName, slot0.TxStationName);
    EXPECT_EQ(back.TxFreqMHz, slot0.TxFreqMHz);
    EXPECT_EQ(back.TxPatternText, slot0.TxPatternText);
    EXPECT_NEAR(back.TxGain, slot0.TxGain, 1e-9);
    EXPECT_EQ(st.mapView.MapContentKind, MapContentKind::Elevation);  // ShowMap painted the kept view
    // The expected bytes are those of the copy made at opening, so the option file must return
    // unchanged and not merely with equal values. The set in memory is checked next: the 33 left
    // by the pretended run must be gone.
    EXPECT_EQ(ReadFileBytes(JoinPath(app, "option0.txt")), keptOptions);
    EXPECT_NE(st.options.levels.LevelScaleValue(1), 33);
    // Both temporary files must be gone after closing, so that nothing of this session is left for
    // the next opening.
    EXPECT_FALSE(std::filesystem::exists(JoinPath(app, "option_mp0.txt")));
    EXPECT_FALSE(std::filesystem::exists(JoinPath(app, "station_tmp.txt")));
    EXPECT_TRUE(test::Control<NotesBox>(*s.main, "Text4").text().isEmpty());
    EXPECT_TRUE(s.ui.Messages().empty());
    test::Screenshot(s.main, "mp-closed");

    // Opened again from the menu: a fresh window.
    auto* menu = s.main->findChild<QAction*>("MPrj");
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(st.multiProject.MpActive);
    // The earlier window was unloaded with three rows; an empty list shows that this is a new form
    // and not the old one shown again.
    EXPECT_EQ(s.windows->MultiProject().RowCount(), 0);
    s.windows->MultiProject().close();
    QApplication::processEvents();
    EXPECT_FALSE(st.multiProject.MpActive);
}

// New Project while the window is open but out of sight (behind the main window, or hidden): the
// command is refused with its reason on the status strip and the window comes forward, so that
// the planner sees what to close; once it is closed New Project runs again.
TEST(Form09Sample, NewProjectWhileTheWindowIsOutOfSightSaysWhyAndBringsItForward) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    Sample s("500", "", "MESSINA");
    s.Button("imgMPj")->click();
    QApplication::processEvents();
    QPointer<Form09> w = &s.windows->MultiProject();
    ASSERT_TRUE(s.state.multiProject.MpActive);

    // Each case pairs a way to start the command with a way for the window to be out of sight.
    // Both ways must meet the same refusal, as the checks in the loop are shared.
    struct Case {
        const char* what;
        bool hidden;  // else only behind the main window
        std::function<void()> press;
    };
    const std::vector<Case> cases = {
        {"the New button, the window behind the main one", false, [&] { s.Button("imgNew")->click(); }},
        {"File > New Project, the window hidden", true, [&] { s.main->Bar().Entry("nuovo")->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hiding is not closing: the window keeps its state and multi-project mode stays on, so
        // the command must still be refused.
        if (c.hidden) w->hide();
        s.main->raise();
        QApplication::setActiveWindow(s.main);
        QApplication::processEvents();
        // The status strip and the recorded messages are emptied just before the press, so what is
        // read afterwards comes from this press and not from the previous round.
        s.main->ShowStatusText("");
        s.ui.shown.clear();
        c.press();
        QApplication::processEvents();
        // The text after the expectation is evaluated only when it fails, so reading entry 0 is
        // sound: the list is then known not to be empty.
        EXPECT_TRUE(s.ui.shown.empty()) << "the new project was not begun: " << s.ui.shown[0].text;
        EXPECT_EQ(s.main->StatusText().toStdString(), kRefusedInMultiProjectText);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), w.data());
        EXPECT_TRUE(s.state.multiProject.MpActive);
    }

    w->close();
    QApplication::processEvents();
    ASSERT_FALSE(s.state.multiProject.MpActive);
    // The answer No stops New Project at its first question. One yes/no question is thus the proof
    // that the command got through, without a new project being made.
    s.ui.answers = {Answer::No};
    s.Button("imgNew")->click();
    QApplication::processEvents();
    ASSERT_EQ(s.ui.shown.size(), 1u);
    EXPECT_EQ(s.ui.shown[0].kind, "yesno") << "New Project asks about the unsaved project";
}

// "Go to Map" into another service while the window is open (File > Quit answered No), then the
// window closed: the kept option set goes back into the option file of the service it was taken
// from; the other service's set stays in force and its file as it was.
TEST(Form09Sample, ClosingAfterGoToMapIntoAnotherServicePutsTheKeptOptionsBackIntoTheirService) {
    // Two services are in play. The window opens under RADIO and keeps that set; the project then
    // moves to DVBT while the window stays open. Closing must write the kept set to the radio file
    // without touching the set now in force or the DVBT file.
    Sample s("500", "", nullptr, "RADIO");
    AppState& st = s.state;
    const std::string& app = st.program.AppPath;
    ASSERT_EQ(st.project.PrjService, "RADIO");
    // An edit of the radio set left in force without a save: the window's copy holds it.
    st.options.levels.LevelScaleValue(1) = 91;
    const OptionSet radio = st.options;
    s.Button("imgMPj")->click();
    QApplication::processEvents();
    QPointer<Form09> w = &s.windows->MultiProject();
    ASSERT_TRUE(st.multiProject.MpActive);

    const std::optional<std::string> dvbtFile = ReadFileBytes(JoinPath(app, "option1.txt"));
    ASSERT_TRUE(dvbtFile.has_value());
    // Answering No to the question that Quit asks leads to the New Project dialog, which is the
    // way into the other service while the window is open.
    s.ui.answers = {Answer::No};
    auto* quit = s.main->findChild<QAction*>("esci");
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    QApplication::processEvents();
    Form03& dialog = s.windows->NewProject();
    ASSERT_TRUE(dialog.isVisible());
    test::Control<QComboBox>(dialog, "Combo4").setCurrentText("DVBT");
    ASSERT_TRUE(dialog.Image6_Click());
    QApplication::processEvents();
    ASSERT_EQ(st.project.PrjService, "DVBT");
    const OptionSet dvbt = st.options;
    // The two sets must differ in this entry. If they were equal, the checks after closing could
    // not tell which of them is in force.
    ASSERT_NE(dvbt.levels.LevelScaleValue(1), radio.levels.LevelScaleValue(1));

    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(st.multiProject.MpActive);
    // Comparing the whole set shows that closing did not lay the kept radio options over the DVBT
    // ones.
    EXPECT_EQ(st.options, dvbt);
    EXPECT_EQ(ReadFileBytes(JoinPath(app, "option1.txt")), dvbtFile);
    OptionSet radioFile;
    // The radio set is loaded from its file into a fresh object, as the set in memory belongs to
    // the other service by now. Equality with the copy taken at the start includes the unsaved
    // edit.
    ASSERT_TRUE(LoadFileOption(radioFile, app, "option", std::string("RADIO"), s.ui));
    EXPECT_EQ(radioFile, radio);
    EXPECT_FALSE(std::filesystem::exists(JoinPath(app, "option_mp0.txt")));
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
