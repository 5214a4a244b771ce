// The radio-link window in the running program: the main window's two link commands show it, its
// boxes take their formats when left, the site lists fill a side, Add Site writes the site file
// (never while a study runs), and PathFinder starts from the side asked.

#include "radiolink/ui/RadioLinkWindow.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "core/ui/SortedComboBox.h"
#include "mapview/CommandPolicy.h"
#include "radiolink/LinkResult.h"
#include "radiolink/ui/PathFinderWindow.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/TempFolder.h"
#include "support/WindowClicks.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// The link window's box of that name.
QLineEdit* LinkBox(const Form04& link, const char* name) { return &test::Control<QLineEdit>(link, name); }

// Uses EXPECT, since ASSERT cannot be used in a helper that returns a value; a missing entry is
// reported with its name.
QAction* MainMenuEntry(test::SampleProgram& s, const char* name) {
    auto* action = s.main->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
}

// The date the link file opened last keeps for the link the boxes hold now.
std::optional<LinkDate> OpenedDateOfBoxes(test::SampleProgram& s) {
    // The key is built from the settings' link, not from the boxes, so this helper also relies on
    // each edit having reached that record. A link that gives no key is recorded as a failure with
    // its refusal, so the empty date returned then cannot pass for "no date kept".
    const LinkKeyReading now = LinkKeyOfNow({s.state.settings.Link, nullptr, s.state.terrain.tiles->GeoFolder()});
    EXPECT_TRUE(now.Key.has_value()) << now.Refusal;
    return now.Key ? s.state.radioLink.Results.OpenedDate(*now.Key) : std::nullopt;
}

// The date and time held in the sample file stretto.trt. If that file changes, this pair has to
// change with it.
const LinkDate kSampleFileDate{"14/12/2026", "12:00:00"};

// Moving the focus is how the tests leave a box: the box that had it gets its focus-out event, and
// formatting hangs on that. Qt gives focus only inside the active window, so tests that depend on
// it call activateWindow first.
void Focus(QLineEdit* box) {
    box->setFocus();
    QApplication::processEvents();
}

// Sends the press straight to the widget, whether or not it has the focus, then lets queued events
// run so that any move of focus is done before the caller checks it.
void KeyEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
}

// The running study is only a flag set by hand; no computation takes place. Both ways in, the menu
// entry and the toolbar button, are tried first with the flag set and then with it clear.
TEST(LinkWindowCommands, LinkStudyShowsTheWindowWithTheSettingsLinkButNotWhileAStudyRuns) {
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.hide();
    s.state.studies.StudyRunning = true;
    MainMenuEntry(s, "trasingola")->trigger();
    s.Button("imgRlk")->click();
    QApplication::processEvents();
    EXPECT_FALSE(link.isVisible());
    s.state.studies.StudyRunning = false;

    // Two lambdas have different types and could not share one initializer list, hence the
    // std::function wrappers.
    for (const auto& open : {std::function<void()>([&] { MainMenuEntry(s, "trasingola")->trigger(); }),
                             std::function<void()>([&] { s.Button("imgRlk")->click(); })}) {
        // Hidden again before each command, or the second would pass on the window the first had
        // shown.
        link.hide();
        open();
        QApplication::processEvents();
        EXPECT_TRUE(link.isVisible());
        EXPECT_EQ(LinkBox(link, "tr_nometx")->text(), "DINNAMMARE");
        EXPECT_EQ(LinkBox(link, "tr_nomerx")->text(), "MONTALTO");
        EXPECT_EQ(test::Control<SortedComboBox>(link, "Combo1").currentText(), "DINNAMMARE");
    }
    test::Control<QToolButton>(link, "Image5").click();  // Exit
    EXPECT_FALSE(link.isVisible());
}

TEST(LinkWindowCommands, BoxesLeftTakeTheirFormatAndEnterMovesOnOnlyFromACoordinate) {
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    // Without an active window setFocus would deliver no focus events, and no box would be
    // formatted.
    link.activateWindow();
    QApplication::processEvents();

    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    };
    // The decimals depend on the box: 10370 becomes 10370.000, a gain of 41 becomes 41.00, an
    // antenna height of 25 becomes 25.0. Empty stays empty rather than becoming zero. The "1,5"
    // case must stay the last one for tr_freq, because the check of the settings record after the
    // loop reads what it left behind.
    const Case cases[] = {
        {LinkBox(link, "tr_freq"), "10370", "10370.000"}, {LinkBox(link, "tr_freq"), "", ""},
        {LinkBox(link, "tr_freq"), "1,5", "1,5"}, {LinkBox(link, "tr_gatx"), "41", "41.00"},
        {LinkBox(link, "tr_ptx"), "2", "2.00"}, {LinkBox(link, "tr_altantx"), "25", "25.0"},
        {LinkBox(link, "tr_atrx"), "1.5", "1.50"}, {LinkBox(link, "tr_altanrx"), "", ""},
    };
    // A text that is no number stays as typed, so that Run can name its box; it never becomes 0.
    for (const Case& c : cases) {
        // The box needs the focus before its text is set, so that the move to tr_nometx really
        // leaves it. No case uses tr_nometx itself, so that move is a change of box each time.
        Focus(c.box);
        c.box->setText(c.typed);
        Focus(LinkBox(link, "tr_nometx"));
        EXPECT_EQ(c.box->text().toStdString(), c.shown) << c.box->objectName().toStdString() << " " << c.typed;
    }
    EXPECT_EQ(s.state.settings.Link.FrequencyMHz, "1,5");  // the record follows

    // The typed digits are read as 015 degrees, 27 minutes, 42,0 seconds; with no letter given the
    // result is east. A comma is accepted as the decimal sign here, while the frequency box left
    // "1,5" alone.
    Focus(LinkBox(link, "tr_lotx"));
    LinkBox(link, "tr_lotx")->setText("0152742,0");
    KeyEnter(LinkBox(link, "tr_lotx"));
    EXPECT_FALSE(LinkBox(link, "tr_lotx")->hasFocus());  // Enter moved on, and the box was left
    EXPECT_EQ(LinkBox(link, "tr_lotx")->text(), "E 15\u00B027'42.0''");

    // The frequency box still holds "1,5" at this point: Enter neither moves on from it nor brings
    // up a message about it.
    Focus(LinkBox(link, "tr_freq"));
    KeyEnter(LinkBox(link, "tr_freq"));
    EXPECT_TRUE(LinkBox(link, "tr_freq")->hasFocus());
    EXPECT_TRUE(s.ui.Messages().empty());
}

TEST(LinkWindowCommands, ASitePickFillsItsSideAndPathFinderStartsFromTheSideAsked) {
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    // Picks in the RX list. Name, both coordinates and elevation must all come from the site, and
    // the TX name must not move.
    test::Pick(&test::Control<SortedComboBox>(link, "combo2"), "PEAK SCILLA");
    EXPECT_EQ(LinkBox(link, "tr_nomerx")->text(), "PEAK SCILLA");
    EXPECT_EQ(LinkBox(link, "tr_lorx")->text(), "E 15\u00B043'36.0''");
    EXPECT_EQ(LinkBox(link, "tr_larx")->text(), "N 38\u00B014'06.0''");
    EXPECT_EQ(LinkBox(link, "tr_altslmrx")->text(), "712.0");
    EXPECT_EQ(LinkBox(link, "tr_nometx")->text(), "DINNAMMARE");  // the other side stays

    LinkBox(link, "tr_altanrx")->setText("12.5");
    test::Control<QPushButton>(link, "Command1").click();  // PathFinder from the RX side
    QApplication::processEvents();
    Form16& finder = s.windows->PathFinder();
    // The origin is in arc-seconds: N 38°14'06'' is 136800 + 840 + 6 = 137646, and E 15°43'36'' is
    // 54000 + 2580 + 36 = 56616. The height is the 12.5 of the antenna box, not the site's
    // elevation of 712.0.
    EXPECT_DOUBLE_EQ(finder.originLat, 38 * 3600 + 14 * 60 + 6);
    EXPECT_DOUBLE_EQ(finder.originLon, 15 * 3600 + 43 * 60 + 36);
    EXPECT_DOUBLE_EQ(finder.originHeight, 12.5);
}

TEST(LinkWindowCommands, EnterInASiteListKeepsWhatWasTypedOnlyAChosenEntryPicks) {
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    link.activateWindow();
    QApplication::processEvents();
    // The four RX boxes that a pick would overwrite, read afresh at each call so that the state
    // before and after typing can be compared.
    const auto side = [&] {
        std::vector<QString> texts;
        for (const char* box : {"tr_nomerx", "tr_lorx", "tr_larx", "tr_altslmrx"})
            texts.push_back(LinkBox(link, box)->text());
        return texts;
    };
    const std::vector<QString> typed = side();
    const int entries = test::Control<SortedComboBox>(link, "combo2").count();
    // No site's name, a site's beginning, a site's name in other letter case and as it is.
    for (const QString& text : {QString("NOWHERE HILL"), QString("PEAK"), QString("peak scilla"), QString("PEAK SCILLA")}) {
        test::Control<SortedComboBox>(link, "combo2").setFocus();
        QApplication::processEvents();
        // With everything selected the first character replaces the old text; otherwise the new
        // name would be mixed into the one already there.
        test::Control<SortedComboBox>(link, "combo2").lineEdit()->selectAll();
        for (QChar c : text) {
            // The key code is 0 because the character travels in the event's text, which is what
            // an editable combo box inserts.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&test::Control<SortedComboBox>(link, "combo2"), &press);
        }
        // Enter goes to the list and also to its inner line edit, as either can be the one that
        // handles it; neither may pick a site.
        KeyEnter(&test::Control<SortedComboBox>(link, "combo2"));
        KeyEnter(test::Control<SortedComboBox>(link, "combo2").lineEdit());
        Focus(LinkBox(link, "tr_altanrx"));  // and the list left
        EXPECT_EQ(test::Control<SortedComboBox>(link, "combo2").currentText(), text) << "the typed text stays";
        EXPECT_EQ(side(), typed) << text.toStdString();
        // An editable QComboBox by default adds the typed text as a new entry on Enter, so the
        // count shows that this does not happen here.
        EXPECT_EQ(test::Control<SortedComboBox>(link, "combo2").count(), entries) << "no entry made of it";
    }

    // A click on an entry of the open list picks it.
    const int row = test::Control<SortedComboBox>(link, "combo2").findText("PEAK SCILLA");
    ASSERT_GE(row, 0);
    // The list already reads "PEAK SCILLA" from the last round of typing while the RX boxes still
    // hold the old site. The click therefore has to count as a pick even though the list's text
    // does not change.
    test::Control<SortedComboBox>(link, "combo2").showPopup();
    QAbstractItemView* list = test::Control<SortedComboBox>(link, "combo2").view();
    ASSERT_TRUE(list->isVisible());
    const QModelIndex entry = list->model()->index(row, test::Control<SortedComboBox>(link, "combo2").modelColumn());
    // visualRect gives viewport coordinates, so the entry is scrolled into view first for its
    // centre to be a point that can be clicked.
    list->scrollTo(entry);
    const QPoint at = list->visualRect(entry).center();
    // The popup needs the whole click, press and then release. On the release the left button is
    // named as the cause but is no longer among the buttons held, as in a real event.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &click);
    }
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(LinkBox(link, "tr_nomerx")->text(), "PEAK SCILLA");
    EXPECT_EQ(LinkBox(link, "tr_altslmrx")->text(), "712.0");
}

TEST(LinkWindowCommands, AddSiteWritesTheSiteFileButNothingWhileAStudyRuns) {
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    const std::string sites = s.state.settings.DbSitePath;
    // The whole file is kept as bytes, so the checks below catch any change to it, not just a
    // missing or extra site.
    const std::string before = *ReadFileBytes(sites);
    LinkBox(link, "tr_nometx")->setText("new link site");
    LinkBox(link, "tr_lotx")->setText("0153000");
    LinkBox(link, "tr_latx")->setText("0381000");
    LinkBox(link, "tr_altslmtx")->setText("350");

    // The refusal has to come before any work on the input: the name keeps its lower case and the
    // longitude its bare digits. It is told on the status strip, not in a message box.
    s.state.studies.StudyRunning = true;
    test::Control<QToolButton>(link, "Image8").click();
    QApplication::processEvents();
    EXPECT_EQ(*ReadFileBytes(sites), before);
    EXPECT_EQ(LinkBox(link, "tr_nometx")->text(), "new link site");
    EXPECT_EQ(LinkBox(link, "tr_lotx")->text(), "0153000");  // not even normalised
    EXPECT_EQ(s.ui.statusTexts.back(), std::string(kRefusedDuringStudyText));
    EXPECT_TRUE(test::Control<QToolButton>(link, "Image8").isVisible());
    s.state.studies.StudyRunning = false;

    test::Control<QToolButton>(link, "Image8").click();
    QApplication::processEvents();
    // Exactly one line is appended and the old bytes stay in front of it: name in capitals,
    // tab-separated fields, 350 written as 350.0, CR LF at the end. The degree sign is the single
    // byte B0, not UTF-8. The literals are split after \xB0 because a hex escape would otherwise
    // swallow the digits that follow.
    EXPECT_EQ(*ReadFileBytes(sites), before + "NEW LINK SITE\tE 15\xB0" "30'00.0''\tN 38\xB0" "10'00.0''\t350.0\t0\r\n");
    EXPECT_EQ(LinkBox(link, "tr_nometx")->text(), "NEW LINK SITE");
    // The new site becomes the selected entry on the TX side it was typed in; the RX list keeps
    // its own selection.
    EXPECT_EQ(test::Control<SortedComboBox>(link, "Combo1").currentText(), "NEW LINK SITE");
    EXPECT_EQ(test::Control<SortedComboBox>(link, "combo2").currentText(), "MONTALTO");
    // Every site list was refilled.
    EXPECT_GE(test::Control<SortedComboBox>(link, "combo2").findText("NEW LINK SITE"), 0);
    EXPECT_TRUE(test::Control<QToolButton>(link, "Image8").isVisible());
    EXPECT_TRUE(s.ui.Messages().empty());
}

TEST(LinkWindowCommands, OpenFillsTheBoxesFromTheSampleLinkFileAndKeepsItsDate) {
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    const std::string sample = (std::filesystem::path(NEBW_BUILT_APP_DIR) / "stretto.trt").string();
    s.ui.files.push_back(std::nullopt);  // the first Open is cancelled: nothing changes
    test::Control<QToolButton>(link, "imgOpn").click();
    EXPECT_EQ(LinkBox(link, "tr_nometx")->text(), "DINNAMMARE");
    EXPECT_EQ(OpenedDateOfBoxes(s), std::nullopt);

    // The cancelled choice was used up by the first Open, so this path serves the second, which
    // goes through the menu entry instead of the button.
    s.ui.files.push_back(sample);
    auto* open = link.findChild<QAction*>("apritrt");
    ASSERT_NE(open, nullptr);
    open->trigger();
    QApplication::processEvents();
    // Opening does not apply the format of a box that is left: the gains read 36.0 here, where
    // leaving the box would give 36.00.
    const std::pair<QLineEdit*, const char*> expected[] = {
        {LinkBox(link, "tr_nometx"), "PEAK MESSINA"}, {LinkBox(link, "tr_lotx"), "E 15\u00B031'54.0''"},
        {LinkBox(link, "tr_latx"), "N 38\u00B014'18.0''"}, {LinkBox(link, "tr_freq"), "7500.000"},
        {LinkBox(link, "tr_ptx"), "1.00"}, {LinkBox(link, "tr_gatx"), "36.0"},
        {LinkBox(link, "tr_altantx"), "30.0"}, {LinkBox(link, "tr_attx"), "1.5"},
        {LinkBox(link, "tr_nomerx"), "PEAK SCILLA"}, {LinkBox(link, "tr_garx"), "36.0"},
        {LinkBox(link, "tr_altanrx"), "20.0"}, {LinkBox(link, "tr_atrx"), "1.5"},
        {LinkBox(link, "tr_altslmtx"), "567.0"}, {LinkBox(link, "tr_altslmrx"), "712.0"},
    };
    for (const auto& [box, text] : expected) EXPECT_EQ(box->text(), QString(text)) << box->objectName().toStdString();
    EXPECT_EQ(test::Control<SortedComboBox>(link, "Combo1").currentText(), "PEAK MESSINA");
    EXPECT_EQ(test::Control<SortedComboBox>(link, "combo2").currentText(), "PEAK SCILLA");
    EXPECT_EQ(s.state.settings.Link.TxSiteName, "PEAK MESSINA");
    EXPECT_EQ(OpenedDateOfBoxes(s), kSampleFileDate);
    // Setting the text is enough to reach the settings record, without leaving the box. The key
    // then differs from the opened link's, so no date is found for it.
    LinkBox(link, "tr_freq")->setText("7000.000");
    EXPECT_EQ(OpenedDateOfBoxes(s), std::nullopt) << "the file's date is not another link's";
    LinkBox(link, "tr_freq")->setText("7500.000");
    EXPECT_EQ(s.state.settings.LinkFolder, NEBW_BUILT_APP_DIR);  // no trailing separator
    EXPECT_TRUE(s.ui.Messages().empty());
}

// The sample link file damaged four ways (and a line written twice, which moves every later box by
// one line): each is refused naming it, and the link opened before stays in every box. A line end
// that lost its CR is still a line end.
TEST(LinkWindowCommands, ADamagedLinkFileChangesNoBox) {
    test::SampleProgram s;
    Form04& link = s.windows->RadioLink();
    link.show();
    QApplication::processEvents();
    const std::string sample = (std::filesystem::path(NEBW_BUILT_APP_DIR) / "stretto.trt").string();
    s.ui.files.push_back(sample);
    test::Control<QToolButton>(link, "imgOpn").click();
    // The refusals below are judged against this opened link, so the test stops here if it did not
    // load.
    ASSERT_EQ(LinkBox(link, "tr_freq")->text(), "7500.000");

    const std::string good = *ReadFileBytes(sample);
    // Changes only the first occurrence, in a copy of the good bytes. The text must be present in
    // the sample file: if find came back with npos, replace would throw.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        return bytes.replace(bytes.find(from), from.size(), to);
    };
    std::string noise;
    // The bytes look random but are the same on each run, starting 13, 180, 91. As 167 is odd, any
    // 256 in a row cover every byte value, zero and line ends included.
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"2000 random bytes", noise},
        {"cut inside the RX site name", good.substr(0, good.find("SCILLA"))},
        {"frequency of letters", replaced("7500.000", "abcd.000")},
        {"frequency line written twice", replaced("7500.000\r\n", "7500.000\r\n7500.000\r\n")},
    };
    // The search is recursive, so it also returns the line edits inside the site lists, and their
    // texts are compared along with the boxes.
    const QList<QLineEdit*> boxes = link.findChildren<QLineEdit*>();
    std::vector<QString> before;
    for (QLineEdit* box : boxes) before.push_back(box->text());
    test::TempFolder folder;
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        s.ui.shown.clear();
        // Each case overwrites the same file, so the message expected below is the same for all of
        // them; it gives the file's name without its folder.
        s.ui.files.push_back(folder.Write("damaged.trt", bytes));
        link.findChild<QAction*>("apritrt")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{"File not correct...\ndamaged.trt"});
        for (qsizetype i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i]->text(), before[static_cast<std::size_t>(i)]) << boxes[i]->objectName().toStdString();
        EXPECT_EQ(test::Control<SortedComboBox>(link, "Combo1").currentText(), "PEAK MESSINA");
        EXPECT_EQ(s.state.settings.Link.FrequencyMHz, "7500.000");
        // The damaged file was chosen in the temporary folder, yet the remembered folder stays the
        // sample's: it may change only once a file has been accepted.
        EXPECT_EQ(s.state.settings.LinkFolder, NEBW_BUILT_APP_DIR);
        EXPECT_EQ(OpenedDateOfBoxes(s), kSampleFileDate) << "a refused file replaces no date";
    }

    // A line that lost its CR is still a line: the file opens as the sample does.
    s.ui.shown.clear();
    // Only the frequency line loses its CR; the others keep CR LF, so the reader has to cope with
    // both line ends in one file.
    s.ui.files.push_back(folder.Write("lf.trt", replaced("7500.000\r\n", "7500.000\n")));
    link.findChild<QAction*>("apritrt")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(s.ui.Messages().empty());
    for (qsizetype i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->text(), before[static_cast<std::size_t>(i)]) << boxes[i]->objectName().toStdString();
    EXPECT_EQ(s.state.settings.Link.FrequencyMHz, "7500.000");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
