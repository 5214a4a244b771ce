// Number boxes that feed a computation, as a user fills them in every window that has them: a text
// that is no number (or, in a coordinate box, no coordinate) is refused with a message naming the
// box, before anything runs. One table of (window, box, text) cases over the link, point-study,
// protection and dav windows, each checked for what must not happen; then a sweep over every
// window the shell lists (AppWindows::EveryWindow): every box a user can type into is a free-text
// box (tests/support/TypedBoxes.h), a coordinate box, or a number box that the window's commands
// refuse, naming it, so a number box added later without the shared reader fails here.

#include "core/Coordinates.h"
#include "mapview/ui/CommandBar.h"
#include "core/NumberBox.h"
#include "core/ScriptedInteraction.h"
#include "core/ui/WindowKit.h"
#include "dav/DavWindow.h"
#include "maintenance/ui/AdminWindow.h"
#include "maintenance/ui/UpdatePackageWindow.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "pointstudy/PointStudyState.h"
#include "pointstudy/ui/NamedPointsWindow.h"
#include "protection/ui/PdvDialog.h"
#include "protection/ui/TenderWindow.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/PathFinderWindow.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "stations/ui/SiteManagerWindow.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/TypedBoxes.h"

#include <QAbstractSpinBox>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* window;  // "link", "point", "PDV", "tender", "dAv"
    const char* box;     // the box's object name
    const char* text;    // what the user typed
    const char* named;   // the caption the refusal names
    const char* range = nullptr;  // the range a number outside it is refused with
};

const Case kCases[] = {
    {"link", "tr_freq", "abc", "Frequency"},
    {"link", "tr_freq", "", "Frequency"},
    {"link", "tr_ptx", "1,5", "TX Power"},
    {"link", "tr_altantx", "25m", "TX Antenna Height"},
    {"link", "tr_gatx", "1e999", "TX Antenna Gain"},
    {"link", "tr_attx", "x", "TX Misc Loss"},
    {"link", "tr_altslmtx", "high", "TX Elevation"},
    {"link", "tr_altanrx", "-", "RX Antenna Height"},
    {"link", "tr_garx", "4 1 dBi", "RX Antenna Gain"},
    {"link", "tr_atrx", ".", "RX Misc Loss"},
    {"link", "tr_altslmrx", "1e", "RX Elevation"},
    {"PDV", "rdcpdv", "abc", "Raggio di Calcolo PDV (Km)"},
    {"PDV", "rdcpdv", "", "Raggio di Calcolo PDV (Km)"},
    {"PDV", "rdcpdv", "1e999", "Raggio di Calcolo PDV (Km)", "from 0 to 20000"},
    {"PDV", "rdcpdv", "500 km", "Raggio di Calcolo PDV (Km)"},
    {"link", "tr_lotx", "abc", "TX Longitude"},
    {"link", "tr_latx", "nowhere", "TX Latitude"},
    {"link", "tr_lorx", "x", "RX Longitude"},
    {"link", "tr_larx", "1e999", "RX Latitude"},
    {"point", "Text2_6", "abc", "Long. of point 7"},
    {"point", "Text3_6", "1e999", "Latit. of point 7"},
    {"tender", "pvrdc", "abc", "Max RdC (Km)"},
    {"tender", "pvrdc", "1e999", "Max RdC (Km)", "of 20000 or less"},
    {"dAv", "dav_0", "1e999", "0\u00B0", "from -1000 to 1000"},
    {"dAv", "dav_3", "abc", "90\u00B0"},
    {"dAv", "dav_11", "12,5", "330\u00B0"},
    // Numbers no float holds, and heights and radii outside what a planner types.
    {"link", "tr_freq", "1e39", "Frequency"},
    {"link", "tr_altantx", "1e39", "TX Antenna Height", "from 0 to 1000"},
    {"link", "tr_altanrx", "-10", "RX Antenna Height", "from 0 to 1000"},
    {"link", "tr_altanrx", "100000", "RX Antenna Height", "from 0 to 1000"},
    {"link", "tr_altslmtx", "1e39", "TX Elevation", "from -500 to 9000"},
    {"link", "tr_altslmrx", "9001", "RX Elevation", "from -500 to 9000"},
    {"PDV", "rdcpdv", "1e39", "Raggio di Calcolo PDV (Km)", "from 0 to 20000"},
    {"tender", "pvrdc", "1e39", "Max RdC (Km)", "of 20000 or less"},
    {"dAv", "dav_5", "1e39", "150\u00B0", "from -1000 to 1000"},
};

bool IsCoordinateBox(const Case& c) {
    const std::string box = c.box;
    return std::string(c.window) == "point" || box == "tr_lotx" || box == "tr_latx" || box == "tr_lorx" || box == "tr_larx";
}

std::string Refusal(const Case& c) {
    if (IsCoordinateBox(c)) return NotACoordinateMessage(c.named, c.text);
    if (c.range)
        return "\"" + std::string(c.named) + "\": \"" + c.text + "\" is out of range. Type a number " + c.range + ".";
    return *NotANumberMessage({{c.named, c.text, false, BoxType::Single}});
}

// The shell's object name of each window the table names.
const std::pair<const char*, const char*> kWindowNames[] = {
    {"link", "Form04"},  {"point", "Form24"},         {"PDV", "frmPDV"},     {"tender", "FormPDVB"},
    {"dAv", "Form1"},    {"multi-project", "Form09"}, {"admin", "frmAdmin"}, {"update files", "Form31"},
};

std::string WindowName(const char* tableName) {
    for (const auto& [table, object] : kWindowNames)
        if (std::string(table) == tableName) return object;
    return tableName;
}

// A box of a numbered row of boxes stands for its row ("dav_3" for every "dav_<n>").
std::string Family(const std::string& box) { return test::BoxFamily(box); }

// Every box of a window that a user can type into is a case of the table (or of its row of boxes)
// or a free-text box.
void EveryTypedBoxIsKnown(QWidget& window, const char* name) {
    std::set<std::string> known;
    for (const Case& c : kCases)
        if (std::string(c.window) == name) known.insert(Family(c.box));
    for (const test::TypedBox& typed : test::TypedBoxesOf(window)) {
        if (!typed.box->isVisibleTo(&window)) continue;
        const bool listed = known.count(Family(typed.name)) > 0 || test::IsFreeTextBox(WindowName(name), typed.name);
        EXPECT_TRUE(listed) << name << ": box \"" << typed.name << "\" is neither a number box of the table nor a text box";
    }
}

// ---- The sweep over every window of the shell ----

// The commands of a window that read its number boxes: a box that holds no number is refused by
// at least one of them, naming it, and by none is it taken.
struct WindowCommands {
    const char* window;
    std::vector<const char*> buttons;  // object names
};
const WindowCommands kWindowCommands[] = {
    {"Form04", {"Image6", "Command3", "Command1"}},        // Run Study, the path finder from either end
    {"Form05", {"Image2"}},                                // Store parameters
    {"Form06", {"Command3", "Command46"}},                 // Save Setting, Save as Default
    {"Form10", {"Image2"}},                                // Save
    {"Form13", {"Image6", "Image1", "Image4", "Image2"}},  // draw and the three exports
    {"Form15", {"Image2"}},                                // Store
    {"FormQirx", {"btn_view"}},                            // View
    {"FormPDVB", {"Command1"}},                            // Crea files csv
    {"frmPDV", {"goo"}},                                   // the check
};

// Coordinate boxes: refused as no coordinate (the table above holds their cases).
const std::pair<const char*, const char*> kCoordinateBoxes[] = {
    {"Form04", "tr_lotx"}, {"Form04", "tr_latx"}, {"Form04", "tr_lorx"}, {"Form04", "tr_larx"},
    {"Form24", "Text2_"},  {"Form24", "Text3_"},  {"Form05", "posta_0"}, {"Form05", "posta_1"},
    {"Form03", "posta_0"}, {"Form03", "posta_1"}, {"Form03", "posta_9"}, {"Form03", "posta_10"},
    {"Form10", "txtSite_1"}, {"Form10", "txtSite_2"},
};

// Number boxes where an empty box has a meaning of its own: the sweep types no empty text there.
const std::pair<const char*, const char*> kEmptyMeansSomething[] = {
    {"Form04", "tr_altslmtx"}, {"Form04", "tr_altslmrx"},  // the terrain's elevation
    {"Form05", "posta_2"},     {"Form10", "txtSite_3"},    // elevation 0, not given
};

// Number boxes read by a rule of their own, outside this sweep: the new-project dialog's zoom
// list falls back to 200 km for a width it does not list; the printer window's copies count reads
// the leading number (its own tests hold it).
const std::pair<const char*, const char*> kOwnRuleBoxes[] = {
    {"Form03", "Combo1"},
    {"frmPrinterSelection", "txnrCopie"},
};

template <std::size_t N>
bool Listed(const std::pair<const char*, const char*> (&list)[N], const std::string& window, const std::string& box) {
    for (const auto& [w, b] : list)
        if (window == w && (box == b || test::BoxFamily(box) == b)) return true;
    return false;
}

// A refusal of the box holding `typed`: the shared one naming the box ("<caption>": "<typed>" is
// ...), or a range message of the box's own window ("Overflow" for a threshold beyond 16 bits,
// "Check <field> value: ..." for a station value a project cannot hold).
bool RefusesTyped(const std::string& message, const std::string& typed) {
    if (message == "Overflow" || message.rfind("Check ", 0) == 0) return true;
    const std::string named = "\": \"" + typed + "\" is ";
    return message.size() > 1 && message[0] == '"' && message.find(named) != std::string::npos;
}

QLineEdit* BoxNamed(QWidget& window, const char* name) {
    auto* box = window.findChild<QLineEdit*>(name);
    EXPECT_NE(box, nullptr) << name;
    return box;
}

TEST(NumberBoxes, TextThatIsNoNumberIsRefusedNamingTheBoxBeforeAnythingRuns) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";

    // The link window: Run Study and the path finder both refuse; nothing computed, no window shown.
    {
        test::SampleProgram s;
        Form04& link = s.windows->RadioLink();
        link.show();
        QApplication::processEvents();
        for (const Case& c : kCases) {
            if (std::string(c.window) != "link") continue;
            SCOPED_TRACE(std::string(c.box) + " = \"" + c.text + "\"");
            QLineEdit* box = BoxNamed(link, c.box);
            const QString before = box->text();
            box->setText(c.text);
            s.ui.shown.clear();
            link.Image6->click();  // Run Study
            QApplication::processEvents();
            EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{Refusal(c)});
            EXPECT_FALSE(s.windows->LinkResult().isVisible());
            EXPECT_TRUE(link.isVisible());
            if (!IsCoordinateBox(c)) {  // the path finder reads the numbers, not the far end's position
                s.ui.shown.clear();
                link.Command3->click();  // the path finder from the TX end
                QApplication::processEvents();
                EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{Refusal(c)});
                EXPECT_FALSE(s.windows->PathFinder().isVisible());
            }
            if (std::string(c.box) == "tr_gatx") test::Screenshot(&link, "number-box-link-refused");
            box->setText(before);
        }
        EveryTypedBoxIsKnown(link, "link");
        // Numbers as the windows write them (a blank between thousands) still run.
        BoxNamed(link, "tr_freq")->setText("10 370.000");
        s.ui.shown.clear();
        link.Image6->click();
        QApplication::processEvents();
        EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{});
        EXPECT_TRUE(s.windows->LinkResult().isVisible());
    }

    // The DAB check's dialog: no check, no report, the dialog stays for the correction.
    {
        test::SampleProgram s("200", "", "DINNAMMARE", "DAB VHF");
        s.main->Bar().Entry("mpdv")->trigger();
        QApplication::processEvents();
        frmPDV* dialog = s.windows->PdvDialogIfLoaded();
        ASSERT_NE(dialog, nullptr);
        const PropagationSettings settings = s.state.options.propagation;
        for (const Case& c : kCases) {
            if (std::string(c.window) != "PDV") continue;
            SCOPED_TRACE(std::string(c.box) + " = \"" + c.text + "\"");
            BoxNamed(*dialog, c.box)->setText(c.text);
            s.ui.shown.clear();
            dialog->goo->click();
            QApplication::processEvents();
            EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{Refusal(c)});
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_FALSE(s.state.studies.StudyRunning);
            EXPECT_FALSE(s.state.protection.PdvShown);
            EXPECT_TRUE(s.ui.launched.empty()) << "no report";
            EXPECT_EQ(s.state.options.propagation, settings);
            if (std::string(c.text) == "abc") test::Screenshot(dialog, "number-box-pdv-refused");
        }
        EveryTypedBoxIsKnown(*dialog, "PDV");
        for (const auto& e : fs::directory_iterator(s.app.Path()))
            EXPECT_NE(e.path().filename().string().rfind("pdvtableout", 0), 0u) << e.path();
    }

    // The tender window: no run, nothing written (its own tests hold the radius under 1 km).
    {
        test::SampleProgram s("200", "", nullptr, "DVBT-2");
        s.windows->ShowTender();
        FormPDVB& tender = s.windows->Tender();
        QApplication::processEvents();
        for (const Case& c : kCases) {
            if (std::string(c.window) != "tender") continue;
            SCOPED_TRACE(std::string(c.box) + " = \"" + c.text + "\"");
            BoxNamed(tender, c.box)->setText(c.text);
            s.ui.shown.clear();
            tender.Command1->click();
            QApplication::processEvents();
            EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{Refusal(c)});
            EXPECT_FALSE(s.state.studies.StudyRunning);
            EXPECT_FALSE(fs::exists(s.app.Path() + "/pdv/pdvelaborati"));
        }
        EveryTypedBoxIsKnown(tender, "tender");
    }

    // The point study: Field and Delay refuse the row's box; the grid keeps what it showed.
    {
        test::SampleProgram s("1000");
        s.state.studies.columns.txEnable = {true};
        Form24& points = s.windows->PointStudy();
        points.show();
        QApplication::processEvents();
        points.Command1->click();
        QApplication::processEvents();
        const QString shown = points.Label2[0]->text();
        for (const Case& c : kCases) {
            if (std::string(c.window) != "point") continue;
            SCOPED_TRACE(std::string(c.box) + " = \"" + c.text + "\"");
            BoxNamed(points, "Text2_6")->setText(Qs(FormatCoord(15.5 * 3600, 0)));
            BoxNamed(points, "Text3_6")->setText(Qs(FormatCoord(38.2 * 3600, 1)));
            BoxNamed(points, c.box)->setText(c.text);
            for (QPushButton* command : {points.Command1, points.Command3}) {
                s.ui.shown.clear();
                command->click();
                QApplication::processEvents();
                EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{Refusal(c)});
                EXPECT_EQ(points.Label2[0]->text(), shown);
                EXPECT_EQ(points.Label2[kPointTableSlots * 6]->text(), "");
            }
            if (std::string(c.text) == "abc") test::Screenshot(&points, "number-box-point-refused");
        }
        EveryTypedBoxIsKnown(points, "point");
    }

    // The multi-project and maintenance windows hold no number box: every box is a text box.
    {
        test::SampleProgram s("200");
        Form09& runs = s.windows->MultiProject();
        runs.show();
        QApplication::processEvents();
        EveryTypedBoxIsKnown(runs, "multi-project");
        frmAdmin admin(s.app.Path(), {}, s.ui, {});
        EveryTypedBoxIsKnown(admin, "admin");
        Form31 update(s.app.Path(), s.ui, {});
        EveryTypedBoxIsKnown(update, "update files");
    }

    // dav: nothing asked, nothing written. An empty box is 0, as its table says.
    {
        test::TempFolder app;
        ScriptedInteraction ui;
        dav::Form1 window(app.File("antenne"), ui);
        window.show();
        window.Command1->click();  // "Ogni 30°"
        EveryTypedBoxIsKnown(window, "dAv");
        for (const Case& c : kCases) {
            if (std::string(c.window) != "dAv") continue;
            SCOPED_TRACE(std::string(c.box) + " = \"" + c.text + "\"");
            for (std::size_t i = 0; i < 12; ++i) window.dav[i]->setText(i == 5 ? "" : "10");
            BoxNamed(window, c.box)->setText(c.text);
            ui.shown.clear();
            EXPECT_EQ(window.Command3_Click(), dav::DavWriteResult::NotNumbers);
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{Refusal(c)});
            EXPECT_EQ(ui.shown.size(), 1u) << "no save dialog";
            EXPECT_FALSE(fs::exists(app.File("antenne"))) << "nothing written";
        }
    }

    // Every window the shell builds, found through its listing: every box a user can type into is
    // a free-text box, a coordinate box, or a number box that the window's commands refuse, naming
    // it, for each text that is no number.
    {
        test::SampleProgram s("200");
        std::set<std::string> listed;
        std::set<std::string> swept;
        for (const AppWindowEntry& entry : s.windows->EveryWindow()) {
            SCOPED_TRACE(entry.name);
            listed.insert(entry.name);
            QWidget* window = entry.open();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->objectName().toStdString(), entry.name);
            window->show();
            QApplication::processEvents();
            if (entry.name == "Form10") {  // a chosen site, so that Save reaches its elevation
                auto& manager = *s.windows->SiteManagerIfLoaded();
                manager.Combo2->setCurrentIndex(0);
                manager.Combo2_Click();
            }
            const WindowCommands* commands = nullptr;
            for (const WindowCommands& c : kWindowCommands)
                if (entry.name == c.window) commands = &c;
            for (const test::TypedBox& typed : test::TypedBoxesOf(*window)) {
                const std::string& box = typed.name;
                if (test::IsFreeTextBox(entry.name, box) || Listed(kCoordinateBoxes, entry.name, box) ||
                    Listed(kOwnRuleBoxes, entry.name, box))
                    continue;
                SCOPED_TRACE(box);
                ASSERT_NE(commands, nullptr) << entry.name << ": number box \"" << box
                                             << "\" in a window without a command that reads it";
                swept.insert(entry.name);
                const QString before = typed.box->text();
                std::vector<std::string> texts = {"abc", "12,5", "1e39", "12abc"};
                if (!Listed(kEmptyMeansSomething, entry.name, box)) texts.push_back("");
                for (const std::string& text : texts) {
                    SCOPED_TRACE("\"" + text + "\"");
                    // A box that takes fewer characters keeps what fits: when that is a number, the
                    // text is not one this box can be given.
                    typed.box->setText(Qs(text));
                    const std::string shown = typed.box->text().toStdString();
                    if (shown != text && BoxValue({"", shown, false, BoxType::Single})) continue;
                    int refused = 0;
                    for (const char* name : commands->buttons) {
                        auto* button = window->findChild<QAbstractButton*>(name);
                        ASSERT_NE(button, nullptr) << name;
                        typed.box->setText(Qs(text));
                        s.ui.shown.clear();
                        button->click();
                        QApplication::processEvents();
                        const std::vector<std::string> messages = s.ui.Messages();
                        EXPECT_LE(messages.size(), 1u) << testing::PrintToString(messages);
                        if (messages.empty()) continue;  // a command that does not read this box
                        EXPECT_TRUE(RefusesTyped(messages[0], shown)) << name << ": " << messages[0];
                        ++refused;
                        window->show();
                    }
                    EXPECT_GE(refused, 1) << "no command of " << entry.name << " refused it";
                }
                typed.box->setText(before);
            }
            if (entry.name == "Form05") test::Screenshot(window, "number-box-sweep-station-editor");
        }
        // Each window the table's commands name has number boxes the sweep found.
        for (const WindowCommands& c : kWindowCommands) EXPECT_TRUE(swept.count(c.window)) << c.window;
        // Every window the program shows came through the listing.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const std::string name = w->objectName().toStdString();
            const bool shellWindow = name.rfind("Form", 0) == 0 || name.rfind("frm", 0) == 0 || name == "PrintA4";
            EXPECT_TRUE(!shellWindow || listed.count(name)) << "window " << name << " is not in AppWindows::EveryWindow";
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
