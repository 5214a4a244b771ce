// Number boxes that feed a computation, as a user fills them in every window that has them: a text
// that is no number (or, in a coordinate box, no coordinate) is refused with a message naming the
// box, before anything runs. One table of (window, box, text) cases over the link, point-study,
// protection and dav windows, each checked for what must not happen; then a sweep that finds every
// window and text prompt by running every command the program offers (menu entries and buttons,
// breadth first from the main window), types a table of texts into every box it finds, and runs
// every command of the box's window with each: a command either refuses the text naming the box
// and changes nothing, or does not read the box at all; one that takes it fails, whatever the
// other commands do. NEBW_BOX_TABLE=<file> writes the boxes and prompts found, with their readers
// and ranges.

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
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/CommandSweep.h"
#include "support/Screenshot.h"
#include "support/TypedBoxes.h"

#include <QAbstractSpinBox>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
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
    {"link", "tr_gatx", "1e999", "TX Antenna Gain", "from -50 to 60 dB"},
    {"link", "tr_attx", "x", "TX Misc Loss"},
    {"link", "tr_altslmtx", "high", "TX Elevation"},
    {"link", "tr_altanrx", "-", "RX Antenna Height"},
    {"link", "tr_garx", "4 1 dBi", "RX Antenna Gain"},
    {"link", "tr_atrx", ".", "RX Misc Loss"},
    {"link", "tr_altslmrx", "1e", "RX Elevation"},
    {"PDV", "rdcpdv", "abc", "Raggio di Calcolo PDV (Km)"},
    {"PDV", "rdcpdv", "", "Raggio di Calcolo PDV (Km)"},
    {"PDV", "rdcpdv", "1e999", "Raggio di Calcolo PDV (Km)", "from 1 to 1000 km"},
    {"PDV", "rdcpdv", "0", "Raggio di Calcolo PDV (Km)", "from 1 to 1000 km"},
    {"PDV", "rdcpdv", "500 km", "Raggio di Calcolo PDV (Km)"},
    {"link", "tr_lotx", "abc", "TX Longitude"},
    {"link", "tr_latx", "nowhere", "TX Latitude"},
    {"link", "tr_lorx", "x", "RX Longitude"},
    {"link", "tr_larx", "1e999", "RX Latitude"},
    {"point", "Text2_6", "abc", "Long. of point 7"},
    {"point", "Text3_6", "1e999", "Latit. of point 7"},
    {"tender", "pvrdc", "abc", "Max RdC (Km)"},
    {"tender", "pvrdc", "1e999", "Max RdC (Km)", "from 1 to 1000 km"},
    {"dAv", "dav_0", "1e999", "0\u00B0", "from -100 to 100 dB"},
    {"dAv", "dav_3", "abc", "90\u00B0"},
    {"dAv", "dav_11", "12,5", "330\u00B0"},
    // Numbers no float holds, and frequencies, gains, heights and radii no real station has.
    {"link", "tr_freq", "1e39", "Frequency", "from 30 to 100000 MHz"},
    {"link", "tr_freq", "1000000", "Frequency", "from 30 to 100000 MHz"},
    {"link", "tr_gatx", "1e30", "TX Antenna Gain", "from -50 to 60 dB"},
    {"link", "tr_altantx", "1e39", "TX Antenna Height", "from 0 to 1000 m"},
    {"link", "tr_altanrx", "-10", "RX Antenna Height", "from 0 to 1000 m"},
    {"link", "tr_altanrx", "100000", "RX Antenna Height", "from 0 to 1000 m"},
    {"link", "tr_altslmtx", "1e39", "TX Elevation", "from -500 to 9000 m"},
    {"link", "tr_altslmrx", "9001", "RX Elevation", "from -500 to 9000 m"},
    {"PDV", "rdcpdv", "1e39", "Raggio di Calcolo PDV (Km)", "from 1 to 1000 km"},
    {"tender", "pvrdc", "1e39", "Max RdC (Km)", "from 1 to 1000 km"},
    {"dAv", "dav_5", "1e39", "150\u00B0", "from -100 to 100 dB"},
};

bool IsCoordinateBox(const Case& c) {
    const std::string box = c.box;
    return std::string(c.window) == "point" || box == "tr_lotx" || box == "tr_latx" || box == "tr_lorx" || box == "tr_larx";
}

std::string Refusal(const Case& c) {
    if (IsCoordinateBox(c)) return NotACoordinateMessage(c.named, c.text);
    if (c.range)
        return "\"" + std::string(c.named) + "\": \"" + c.text + "\" is out of range. Type a number " + c.range + ".";
    return *NotANumberMessage({{c.named, c.text, Quantity::Unbounded, false, BoxType::Single}});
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

// Number boxes where an empty box has a meaning of its own: the sweep does not ask them to refuse
// an empty text.
const std::pair<const char*, const char*> kEmptyMeansSomething[] = {
    {"Form04", "tr_altslmtx"}, {"Form04", "tr_altslmrx"},  // the terrain's elevation
    {"Form05", "posta_2"},     {"Form10", "txtSite_3"},    // elevation 0, not given
    {"Form24", "Text2_"},      {"Form24", "Text3_"},       // a point row without a place
};

bool EmptyMeansSomething(const std::string& window, const std::string& box, const std::string& text) {
    if (!BoxIsEmpty(text)) return false;
    for (const auto& [w, b] : kEmptyMeansSomething)
        if (window == w && (box == b || Family(box) == b)) return true;
    return false;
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
            test::Control<QToolButton>(link, "Image6").click();  // Run Study
            QApplication::processEvents();
            EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{Refusal(c)});
            EXPECT_FALSE(s.windows->LinkResult().isVisible());
            EXPECT_TRUE(link.isVisible());
            if (!IsCoordinateBox(c)) {  // the path finder reads the numbers, not the far end's position
                s.ui.shown.clear();
                test::Control<QPushButton>(link, "Command3").click();  // the path finder from the TX end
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
        test::Control<QToolButton>(link, "Image6").click();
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
            test::Control<QToolButton>(*dialog, "goo").click();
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
            test::Control<QPushButton>(tender, "Command1").click();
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
        test::Control<QPushButton>(points, "Command1").click();
        QApplication::processEvents();
        const QString shown = test::Control<QLabel>(points, "Label2", 0).text();
        for (const Case& c : kCases) {
            if (std::string(c.window) != "point") continue;
            SCOPED_TRACE(std::string(c.box) + " = \"" + c.text + "\"");
            BoxNamed(points, "Text2_6")->setText(Qs(FormatCoord(15.5 * 3600, 0)));
            BoxNamed(points, "Text3_6")->setText(Qs(FormatCoord(38.2 * 3600, 1)));
            BoxNamed(points, c.box)->setText(c.text);
            for (const char* command : {"Command1", "Command3"}) {
                s.ui.shown.clear();
                test::Control<QPushButton>(points, command).click();
                QApplication::processEvents();
                EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{Refusal(c)});
                EXPECT_EQ(test::Control<QLabel>(points, "Label2", 0).text(), shown);
                EXPECT_EQ(test::Control<QLabel>(points, "Label2", kPointTableSlots * 6).text(), "");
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
}

// ---- The sweep over every window and prompt the program's commands bring up ----

// One step a user takes: a command (its label, tests/support/CommandSweep.h) of a shown window.
struct Step {
    std::string window;
    std::string command;
};

std::string PathText(const std::vector<Step>& path) {
    std::string out;
    for (const Step& step : path) out += (out.empty() ? "" : " > ") + step.window + "." + step.command;
    return out;
}

// A window the commands brought up: the steps from the main window that show it, whether it ran
// modally (its commands then run inside the command that showed it), and its commands that close it.
struct FoundWindow {
    std::string name;
    std::vector<Step> path;
    bool modal = false;
    std::set<std::string> closing;
    std::string state;  // the command of the window that showed more boxes or commands; empty: as it opens
};

// What a window shows that the sweep works on: its boxes and its commands.
std::set<std::string> BoxesAndCommands(QWidget& w) {
    std::set<std::string> shown;
    for (const test::TypedBox& typed : test::TypedBoxesOf(w))
        if (typed.box->isVisibleTo(&w)) shown.insert("box " + typed.name);
    for (const test::CommandRef& c : test::CommandsOf(w)) shown.insert(c.label);
    return shown;
}

// A text prompt the commands asked through the seam: the command that asks it, and its place
// among that command's prompts.
struct FoundPrompt {
    std::string title;
    std::string prompt;
    std::vector<Step> path;
    std::size_t order = 0;
};

// Prompts whose answer is a name, not a number.
bool IsFreeTextPrompt(const FoundPrompt& p) { return p.title == "Project Name"; }

// The main window's command that ends the program: never run.
bool EndsTheProgram(const std::string& command) { return command == "esci"; }

// The printing seam of the sweep: print commands ask the program's own printer window (a modal
// window the sweep types into), and print onto a recorded printer.
struct PrinterWindowSeam : ScriptedInteraction {
    AppWindows* windows = nullptr;
    std::optional<PrinterChoice> ChoosePrinter(const std::string& current, bool showPaperSize) override {
        return windows->ChoosePrinter(current, showPaperSize);
    }
};

// A program with the sample folder whose every command can be run: colours never asked, modal
// windows closed unless the sweep types into them, printing recorded.
// The service of the program the sweep starts from (nullptr: the sample's own, FM): each service
// brings up windows of its own (the DAB viewer, the DAB check, the DVB-T2 tender).
const char* SweptService = nullptr;

struct SweepProgram {
    test::SampleProgram s{"200", "", nullptr, SweptService};
    bool lastRan = true;  // whether the command of the last typed run was there to run
    PrinterWindowSeam printer;
    test::WindowWatch watch;
    test::FolderHashes hashes;

    SweepProgram() {
        s.windows->chooseColour = [](std::int32_t) { return std::optional<std::int32_t>{}; };
        printer.windows = s.windows.get();
        printer.printers = {"Sweep printer"};
        s.ui.printers = printer.printers;
        s.ui.printingSeam = &printer;
        std::filesystem::create_directories(s.app.File("sweep"));
        // The shipped measurement logs, for the viewers to open.
        std::filesystem::copy(std::filesystem::path(NEBW_BUILT_APP_DIR) / "misure", s.app.File("misure"),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        // An open dialog is answered with a file of the kind it asks for (a measurement log for
        // a viewer), from the folder it opens or the program folder's own folders.
        s.ui.openAnswer = [this](const std::string& folder, const std::vector<FileFilter>& filters) {
            return SampleFileFor(folder, filters);
        };
    }
    std::optional<std::string> SampleFileFor(const std::string& folder, const std::vector<FileFilter>& filters) {
        namespace fs = std::filesystem;
        // The dialog's folder, then the program folder's own folders (logs, projects), then the
        // program folder itself (its tables).
        std::vector<std::string> places = {folder};
        std::error_code ec;
        for (fs::directory_iterator it(s.app.Path(), ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory() && !it->is_symlink()) places.push_back(it->path().string());
        std::sort(places.begin() + 1, places.end());
        places.push_back(s.app.Path());
        auto matches = [](const std::string& name, const std::string& pattern) {
            if (pattern == "*" || pattern == "*.*") return true;
            if (pattern.rfind("*.", 0) != 0 || name.size() < pattern.size() - 1) return false;
            const std::string ext = pattern.substr(1);
            return std::equal(ext.rbegin(), ext.rend(), name.rbegin(),
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
        };
        for (const FileFilter& filter : filters)
            for (const std::string& place : places) {
                if (place.empty()) continue;
                std::vector<std::string> files;
                for (fs::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec))
                    if (it->is_regular_file())
                        for (const std::string& pattern : filter.patterns)
                            if (matches(it->path().filename().string(), pattern)) {
                                files.push_back(it->path().string());
                                break;
                            }
                if (!files.empty()) {
                    const std::string chosen = *std::min_element(files.begin(), files.end());
                    if (std::getenv("NEBW_SWEEP_LOG")) std::cout << "[ sweep    ] opened " << chosen << std::endl;
                    return chosen;
                }
            }
        return s.app.File("sweep/answer");
    }
    // Runs the steps; false when a window or command of them is not there.
    bool Replay(const std::vector<Step>& path) {
        for (const Step& step : path) {
            QWidget* w = test::ShownWindow(step.window);
            if (!w) return false;
            std::vector<test::CommandRef> commands = test::CommandsOf(*w);
            const test::CommandRef* c = test::CommandLabelled(commands, step.command);
            if (!c) {
                // A command shown once the window's inputs are in (a log opened, its frequency
                // picked): given again, as a user would before the command.
                LoadInputs(*w);
                commands = test::CommandsOf(*w);
                c = test::CommandLabelled(commands, step.command);
            }
            if (!c) return false;
            c->Run();
        }
        return true;
    }
    QWidget* Open(const FoundWindow& found) {
        if (QWidget* w = test::ShownWindow(found.name)) return w;
        if (!Replay(found.path)) return nullptr;
        QWidget* w = test::ShownWindow(found.name);
        if (w) LoadInputs(*w);
        return w;
    }
    // The inputs a window's commands read its boxes with, given as a user gives them when the
    // window opens: a site chosen in the site manager (its Save needs a site), a log opened in
    // a measurement viewer (its drawing needs one, and the DAB viewer shows more boxes with it).
    void LoadInputs(QWidget& w) {
        const std::string name = test::WindowName(w);
        if (name == "Form10")
            if (auto* sites = w.findChild<QComboBox*>("Combo2"); sites && sites->count() > 0) {
                sites->setCurrentIndex(0);
                emit sites->activated(0);
            }
        // A measurement viewer: the shipped drive-test log of its kind, alone in the folder it opens.
        const auto openLog = [&](const char* folder, const char* log, const char* command) {
            namespace fs = std::filesystem;
            fs::create_directories(s.app.File(folder));
            fs::copy_file(s.app.File(std::string("misure/") + log), s.app.File(std::string(folder) + "/" + log),
                          fs::copy_options::skip_existing);
            s.state.settings.MeasFolder = s.app.File(folder);
            const std::vector<test::CommandRef> commands = test::CommandsOf(w);
            if (const test::CommandRef* open = test::CommandLabelled(commands, command)) open->Run();
        };
        if (name == "FormQirx") openLog("dablog", "qirx-messina-milazzo-1.txt", "btn_load");
        if (name == "Form13") {
            openLog("fmlog", "stc-messina-taormina.txt", "Image5");
            if (auto* frequencies = w.findChild<QComboBox*>("Combo2"); frequencies && frequencies->count() > 0) {
                frequencies->setCurrentIndex(0);
                emit frequencies->activated(0);
            }
        }
        QApplication::processEvents();
    }
    // Before a command: what the last one handed out is cleared, and every file dialog it asks is
    // answered with one file of the program folder (a save writes there, an open reads it).
    void ClearOutputs() {
        s.ui.files.assign(8, s.app.File("sweep/answer"));
        s.ui.shown.clear();
        s.ui.launched.clear();
        s.ui.clipboardTexts.clear();
        s.ui.clipboardImages.clear();
        printer.printed.clear();
    }
    test::ProgramSnapshot Snap(const test::TypedBoxRefs& skip = {}) {
        return test::Snapshot(s.state, s.ui, printer, hashes, skip);
    }
};

// Runs every command of every window found, breadth first from the main window, and collects the
// windows that show and the prompts that are asked.
void FindWindowsAndPrompts(std::vector<FoundWindow>& windows, std::vector<FoundPrompt>& prompts,
                           std::set<std::string>& transient) {
    windows = {{"Form01", {}, false, {}, ""}};
    std::set<std::string> names = {"Form01"};
    std::set<std::string> states;  // window|what it shows, for each state found
    auto Join = [](const std::set<std::string>& items) {
        std::string out;
        for (const std::string& x : items) out += x + ",";
        return out;
    };
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const FoundWindow found = windows[i];
        // A modal window's commands run inside the command that shows it; a window's later
        // state is swept, its commands were found in the state it opens in.
        if (found.modal || !found.state.empty()) continue;
        std::vector<std::string> labels;
        std::set<std::string> opened;  // the boxes and commands the window shows as it opens
        {
            SweepProgram p;
            QWidget* w = p.Open(found);
            if (!w) {
                ADD_FAILURE() << found.name << ": not shown again by " << PathText(found.path);
                continue;
            }
            for (const test::CommandRef& c : test::CommandsOf(*w))
                if (!(found.name == "Form01" && EndsTheProgram(c.label))) labels.push_back(c.label);
            opened = BoxesAndCommands(*w);
        }
        // Each command from a program just started, its window opened by its path: what one
        // command leaves open (a multi-project mode, a new project) never hides another's window.
        for (const std::string& label : labels) {
            SweepProgram p;
            QWidget* w = p.Open(found);
            if (!w) continue;
            const std::vector<test::CommandRef> commands = test::CommandsOf(*w);
            const test::CommandRef* c = test::CommandLabelled(commands, label);
            if (!c) continue;
            const std::size_t seen = p.watch.shown.size();
            p.ClearOutputs();
            c->Run();
            std::vector<Step> path = found.path;
            path.push_back({found.name, label});
            std::vector<std::string> shown(p.watch.shown.begin() + static_cast<std::ptrdiff_t>(seen), p.watch.shown.end());
            for (QWidget* now : test::ShownWindows()) shown.push_back(test::WindowName(*now));
            for (const std::string& name : shown) {
                if (name.rfind("Q", 0) == 0 || names.count(name)) continue;
                const bool modal = p.watch.modal.count(name) > 0;
                if (!modal && !test::ShownWindow(name)) {
                    transient.insert(name);
                    continue;
                }
                names.insert(name);
                windows.push_back({name, path, modal, {}, ""});
            }
            std::size_t order = 0;
            for (const ScriptedInteraction::Shown& asked : p.s.ui.shown)
                if (asked.kind == "input") {
                    bool known = false;
                    for (const FoundPrompt& f : prompts) known = known || (f.title == asked.title && f.prompt == asked.text);
                    if (!known) prompts.push_back({asked.title, asked.text, path, order});
                    ++order;
                }
            if (!test::ShownWindow(found.name)) {
                windows[i].closing.insert(label);
            } else if (found.state.empty() && !c->toggle) {
                // A command that makes the window show boxes or commands it did not show (a
                // log loaded into a viewer) gives a state of its own, swept as a window.
                QWidget* after = test::ShownWindow(found.name);
                const std::set<std::string> now = BoxesAndCommands(*after);
                if (!std::includes(opened.begin(), opened.end(), now.begin(), now.end()) && !states.count(found.name + "|" + Join(now)))
                    if (std::any_of(now.begin(), now.end(), [&](const std::string& x) { return !opened.count(x) && x.rfind("box ", 0) == 0; }) ||
                        now.size() > opened.size() + 1) {
                        states.insert(found.name + "|" + Join(now));
                        windows.push_back({found.name, path, false, {}, label});
                    }
            }
        }
    }
}

// The texts every box is typed with. A number box refuses each one the shared reader takes for no
// number of any range; a coordinate box each one that no coordinate form reads either. The others
// are numbers: a box takes them or refuses them with its range.
std::vector<std::string> SweepTexts() {
    return {"5 6", "5\t6", "1e39", "12,5",  "12abc", "abc", "1.2.3", "1e4",  "1e300", "-1e300",
            "1e-400", std::string(400, '9'), "3.5e38", "5d3", "41 dBi", "1e9", "-1e9",
            // Places as a planner types them, and a latitude's letter where a longitude stands.
            "E 15\u00B020'5''", "E 15 30 5", "N 38\u00B05'30''", "N 37\u00B058'12''", ""};
}

// A coordinate box's axis, told by the hemisphere letter of the text it opens with; a box that
// opens empty and refuses a text as no coordinate is a coordinate box of either axis.
enum class BoxKind { Number, Longitude, Latitude, AnyAxis };
bool IsCoordinate(BoxKind kind) { return kind != BoxKind::Number; }

// Whether a text is a number a box must take, judged apart from the program's own reader (so that a
// fault in that reader cannot hide itself): decimal digits with an optional sign, point and
// exponent, or thousands separated by single blanks ("1 452.960"), blanks around, within the range
// of a double (no overflow or underflow to 0).
std::optional<double> NumberOfText(const std::string& text) {
    static const std::regex number(R"(^[ \t]*[+-]?(\d+(\.\d*)?|\.\d+|\d{1,3}( \d{3})+(\.\d*)?)([eE][+-]?\d+)?[ \t]*$)");
    if (!std::regex_match(text, number)) return std::nullopt;
    std::string packed;
    for (const char c : text)
        if (c != ' ' && c != '\t') packed += c;
    errno = 0;
    const double value = std::strtod(packed.c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}
bool IsNumberText(const std::string& text) { return NumberOfText(text).has_value(); }

// A number no quantity of the program takes: no height, power, frequency, radius, count or
// percentage reaches a hundred million of its unit.
bool IsImpossibleNumber(const std::string& text) {
    const std::optional<double> value = NumberOfText(text);
    return value && std::fabs(*value) >= 1e8;
}

// The place a coordinate text names, in seconds of arc, judged apart from the program's reader:
// degrees, minutes and seconds by their marks ("E 15°20'5''") or by blanks ("15 20 5"), or packed
// [-]DDDMMSS[.fraction]; one hemisphere letter of the box's axis before or after; minutes below 60,
// seconds up to 60; on the globe. nullopt for any other text, and for a letter of the other axis.
std::optional<double> PlaceOfText(const std::string& text, BoxKind axis) {
    static const std::regex marked(
        R"(^[ \t]*([NSEWnsew]?)[ \t]*(\d{1,3})°[ \t]*(\d{1,2})'[ \t]*(\d{1,2}(?:\.\d+)?)(?:'')?[ \t]*([NSEWnsew]?)[ \t]*$)");
    static const std::regex blanks(
        R"(^[ \t]*([NSEWnsew]?)[ \t]*(\d{1,3})[ \t]+(\d{1,2})(?:[ \t]+(\d{1,2}(?:\.\d+)?))?[ \t]*([NSEWnsew]?)[ \t]*$)");
    static const std::regex packed(R"(^[ \t]*([NSEWnsew]?|-)[ \t]*(\d{1,3})(\d{2})(\d{2}(?:\.\d+)?)[ \t]*([NSEWnsew]?)[ \t]*$)");
    std::smatch m;
    if (!std::regex_match(text, m, marked) && !std::regex_match(text, m, blanks) && !std::regex_match(text, m, packed))
        return std::nullopt;
    const std::string first = m[1], last = m[5];
    if (!first.empty() && !last.empty()) return std::nullopt;  // two letters, or a sign and a letter
    const char l = static_cast<char>(std::toupper(static_cast<unsigned char>((first + last + " ")[0])));
    const bool latitude = axis == BoxKind::Latitude || (axis == BoxKind::AnyAxis && (l == 'N' || l == 'S'));
    if ((l == 'N' || l == 'S') && !latitude) return std::nullopt;
    if ((l == 'E' || l == 'W') && latitude) return std::nullopt;
    const double d = std::stod(m[2].str()), min = std::stod(m[3].str()), sec = m[4].matched ? std::stod(m[4].str()) : 0;
    if (min >= 60 || sec > 60) return std::nullopt;
    const double value = (l == 'S' || l == 'W' || l == '-' ? -1 : 1) * (d * 3600 + min * 60 + sec);
    if (std::fabs(value) > (latitude ? 90 : 180) * 3600.0 + 0.05) return std::nullopt;
    return value;
}

// Texts a box takes that differ from its own: a number a little above and below it, or the
// coordinate with its last digit changed.
std::vector<std::string> ValidChanges(BoxKind kind, const std::string& own) {
    if (IsCoordinate(kind) && !own.empty()) {
        std::string changed = own;
        const std::size_t last = changed.find_last_of("0123456789");
        if (last != std::string::npos) changed[last] = changed[last] == '0' ? '1' : static_cast<char>(changed[last] - 1);
        return {changed};
    }
    double value = 0;
    if (IsNumberText(own)) value = std::strtod(own.c_str(), nullptr);
    std::vector<std::string> out;
    for (const double v : {value + 1, value - 1, value + 0.5}) {
        std::ostringstream text;
        text << v;
        out.push_back(text.str());
    }
    return out;
}

bool MustRefuse(BoxKind kind, const std::string& text) {
    if (IsCoordinate(kind)) return !PlaceOfText(text, kind);
    return !IsNumberText(text) || IsImpossibleNumber(text);
}

// The ends of the range a refusal gives ("from -40 to 10 °"), to type each end and a step beyond.
std::optional<std::pair<double, double>> RangeEnds(const std::string& range) {
    static const std::regex ends(R"(^from (\S+) to (\S+)( .*)?$)");
    std::smatch m;
    if (!std::regex_match(range, m, ends)) return std::nullopt;
    const std::optional<double> lo = NumberOfText(m[1].str()), hi = NumberOfText(m[2].str());
    if (!lo || !hi || std::fabs(*lo) >= 1e30 || std::fabs(*hi) >= 1e30) return std::nullopt;
    return std::make_pair(*lo, *hi);
}

// A refusal naming the box that holds `typed`: the shared ones ("<caption>": "<typed>" is ...),
// or a range message of the box's own window ("Overflow" for a threshold beyond 16 bits,
// "Check <field> value: ..." for a station value a project cannot hold).
bool RefusesTyped(const std::string& message, const std::string& typed) {
    if (message == "Overflow" || message.rfind("Check ", 0) == 0) return true;
    // An empty box refused by its field's name ("Longitude field not valid").
    if (typed.empty() && message.size() > 10 && message.compare(message.size() - 10, 10, " not valid") == 0) return true;
    // An empty list box refused by its window's own words ("Please select a valid Predication Model").
    if (typed.empty() && message.rfind("Please select a valid ", 0) == 0) return true;
    const std::string quoted = "\": \"" + typed.substr(0, std::min<std::size_t>(typed.size(), 30));
    return message.size() > 1 && message[0] == '"' && message.find(quoted) != std::string::npos;
}

// What the sweep typed: texts typed into boxes and prompts, and how many of them were refused or taken.
struct Counts {
    std::size_t boxes = 0, typed = 0, refused = 0, taken = 0, saveDialogs = 0;
};
Counts& SweepCounts() {
    static Counts counts;
    return counts;
}

// What the sweep learnt of one box or prompt, for its table.
struct BoxRow {
    std::string window;
    std::string box;
    std::string reader = "none";  // the refusals' kind: not a number, not a coordinate, its own
    std::string range = "-";
    std::string commands;  // the commands that refused it
};

void Learn(BoxRow& row, const std::string& message, const std::string& /*typed*/, const std::string& command) {
    const std::size_t type = message.find("Type a number ");
    if (message.find(" is not a coordinate.") != std::string::npos) row.reader = "coordinate";
    else if (message.find(" is not a number.") != std::string::npos) row.reader = "number";
    else if (type == std::string::npos && row.reader == "none") row.reader = "own: " + message.substr(0, 50);
    else if (row.reader == "none") row.reader = "number";  // refused only for its range so far
    // Any text refused as out of range tells the box's range (the typed texts are variants of
    // the table's, so not only "1e300" itself).
    if (type != std::string::npos && message.find(" is out of range.") != std::string::npos)
        row.range = message.substr(type + 14, message.size() - type - 15);
    if (row.commands.find(command) == std::string::npos) row.commands += (row.commands.empty() ? "" : " ") + command;
}

// The text a box is typed with when every box of its window is typed at once: the table's text
// with its digits (or, with none, its letters; an exponent kept) rewritten from the front by the
// box's place, so that the quote of a refusal names the box. Empty when the text has no such
// variant of the same kind.
std::optional<std::string> Variant(const std::string& text, std::size_t place, BoxKind kind) {
    if (place == 0) return text;
    std::vector<std::size_t> digits, letters;
    bool exponent = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool mark = (c == 'e' || c == 'E' || c == 'd' || c == 'D') && i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]));
        if (mark) exponent = true;
        else if (!exponent && std::isdigit(static_cast<unsigned char>(c))) digits.push_back(i);
        else if (std::isalpha(static_cast<unsigned char>(c))) letters.push_back(i);
    }
    const std::vector<std::size_t>& at = digits.empty() ? letters : digits;
    const std::size_t base = digits.empty() ? 26 : 10;
    std::string out = text;
    std::size_t n = place;
    for (std::size_t i = 0; i < at.size() && n > 0; ++i, n /= base) {
        const char c = text[at[i]];
        const std::size_t d = (base == 10 ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a') + n % base;
        out[at[i]] = base == 10 ? static_cast<char>('0' + d % 10) : static_cast<char>('a' + d % 26);
    }
    if (n > 0 || out == text || MustRefuse(kind, out) != MustRefuse(kind, text)) return std::nullopt;
    return out;
}

// One command run with texts typed into boxes (a prompt is the box ""), the other boxes holding
// their own text; it gives the text each typed box held (a box that takes fewer characters keeps
// what fits). Run with no texts, the command runs as the window stands.
using Texts = std::map<std::string, std::string>;
// `typedIn`, when given, is called once the texts are in, just before the command.
using TypedRun = std::function<Texts(const Texts& typed, const std::function<void()>& typedIn)>;

struct SweptBox {
    std::string name;
    BoxKind kind = BoxKind::Number;
    bool everyText = true;  // typed with every text of the table; else with the first one only
    std::string own;        // the text it showed when found
};

// A long numbered row of boxes (a hundred point rows) is read by one loop over its rows: four of
// them (the first two, the middle one, the last) are typed with every text, the others with the
// first text, so that every box is typed and the sweep stays within minutes.
std::vector<SweptBox> SweptBoxes(const std::vector<std::string>& boxes, const std::map<std::string, BoxKind>& kinds,
                                 const std::map<std::string, std::string>& owns) {
    std::map<std::string, std::vector<std::size_t>> families;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (test::BoxFamily(boxes[i]) != boxes[i]) families[test::BoxFamily(boxes[i])].push_back(i);
    std::vector<SweptBox> swept;
    for (const std::string& box : boxes) {
        const auto own = owns.find(box);
        swept.push_back({box, kinds.at(box), true, own == owns.end() ? std::string() : own->second});
    }
    for (const auto& [family, members] : families) {
        if (members.size() <= 4) continue;
        const std::set<std::size_t> sample = {members[0], members[1], members[members.size() / 2], members.back()};
        for (const std::size_t i : members) swept[i].everyText = sample.count(i) > 0;
    }
    return swept;
}

// Judges one command with each text of the table, typed into every box at once: the command either
// refuses a box that holds the text, naming it and changing nothing, or runs; the refused box then
// gets its own text back and the command runs again, until it refuses no more. What it then
// changed must be what it changes with the boxes' own texts when a box still holds a text it
// must refuse: otherwise it took the text. A refused command leaves what was there before it; in
// a modal window, what closing the window leaves (`closeWindow`).
void JudgeCommand(SweepProgram& p, const std::string& window, const std::vector<SweptBox>& boxes,
                  std::map<std::string, BoxRow>& rows, std::map<std::string, std::string>& captions,
                  const std::string& command, const TypedRun& run, const test::TypedBoxRefs& skip,
                  std::vector<std::string>& failures, const std::function<void()>& closeWindow = {}) {
    // A command that gives the same thing twice with the boxes' own texts can be judged against it.
    p.ClearOutputs();
    run({}, {});
    const test::ProgramSnapshot once = p.Snap(skip);
    // A command whose first file dialog is a save is answered with a name of blanks: the dialog
    // refuses it naming it and asks again, and no file of that name is written.
    const auto firstDialog = std::find_if(p.s.ui.shown.begin(), p.s.ui.shown.end(), [](const ScriptedInteraction::Shown& x) {
        return x.kind == "save" || x.kind == "open";
    });
    if (firstDialog != p.s.ui.shown.end() && firstDialog->kind == "save") {
        ++SweepCounts().saveDialogs;
        const std::string blank = p.s.app.File("sweep") + "/   ";
        p.ClearOutputs();
        p.s.ui.files.push_front(blank);
        run({}, {});
        const auto asked = std::count_if(p.s.ui.shown.begin(), p.s.ui.shown.end(),
                                         [](const ScriptedInteraction::Shown& x) { return x.kind == "save"; });
        bool named = false;
        for (const std::string& m : p.s.ui.Messages()) named = named || m.find("\"   ") != std::string::npos;
        bool written = false;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(p.s.app.File("sweep"), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().stem().string();
            written = written || (!name.empty() && name.find_first_not_of(' ') == std::string::npos) ||
                      it->path().filename().string().find_first_not_of(' ') == std::string::npos;
        }
        if (asked < 2 || !named || written)
            failures.push_back(window + " / " + command + ": a save dialog answered with a name of blanks " +
                               (written ? "wrote it" : named ? "was not asked again" : "was not refused naming it"));
        for (std::filesystem::directory_iterator it(p.s.app.File("sweep"), ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().find_first_not_of(' ') == std::string::npos ||
                it->path().stem().string().find_first_not_of(' ') == std::string::npos)
                std::filesystem::remove_all(it->path(), ec);
    }
    p.ClearOutputs();
    run({}, {});
    const bool repeatable = test::Differences(once, p.Snap(skip)).empty();
    std::optional<test::ProgramSnapshot> exited;
    if (closeWindow) {
        p.ClearOutputs();
        closeWindow();
        exited = p.Snap(skip);
    }
    std::map<std::string, BoxKind> kinds;
    std::map<std::string, std::string> owns;
    for (const SweptBox& b : boxes) {
        // A box an earlier command refused as no coordinate is one, of an axis its text never told.
        kinds[b.name] = b.kind == BoxKind::Number && rows[b.name].reader == "coordinate" ? BoxKind::AnyAxis : b.kind;
        owns[b.name] = b.own;
    }
    auto BoxOwnText = [&](const std::string& box) { return owns[box]; };
    // The first texts are those every number box must refuse, so that the captions their refusals
    // name are known when a text has no variant (the empty one last).
    std::vector<std::string> texts = SweepTexts();
    const auto everyBoxRefuses = std::stable_partition(texts.begin(), texts.end(), [](const std::string& t) {
        return !t.empty() && MustRefuse(BoxKind::Number, t) && MustRefuse(BoxKind::AnyAxis, t);
    });
    // The shortest first: the boxes of a long row get the first text only, and a short box
    // (three characters for a rotation) must hold it whole.
    std::stable_sort(texts.begin(), everyBoxRefuses, [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    std::stable_partition(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); });

    for (const std::string& text : texts) {
        Texts typed;
        std::size_t place = 0;
        for (const SweptBox& b : boxes) {
            if (EmptyMeansSomething(window, b.name, text) || (!b.everyText && text != texts.front())) continue;
            typed[b.name] = Variant(text, place++, b.kind).value_or(text);
        }
        // The boxes among `among` that hold a text the message quotes, or that its caption names.
        auto named = [&](const std::string& message, const Texts& held, const Texts& among) {
            std::vector<std::string> out;
            for (const auto& [box, h] : held)
                if (among.count(box) && RefusesTyped(message, h) && message != "Overflow" && message.rfind("Check ", 0) != 0)
                    out.push_back(box);
            if (out.size() > 1 && message.size() > 1 && message[0] == '"') {
                const auto known = captions.find(message.substr(1, message.find("\": \"") - 1));
                if (known != captions.end() && std::count(out.begin(), out.end(), known->second)) out = {known->second};
            }
            return out;
        };
        auto refusals = [&](const Texts& held) {
            std::vector<std::string> out;
            for (const std::string& m : p.s.ui.Messages())
                for (const auto& [box, h] : held)
                    if (RefusesTyped(m, h)) {
                        out.push_back(m);
                        break;
                    }
            return out;
        };
        const std::size_t typedPairs = typed.size();
        std::size_t refusedPairs = 0;
        SweepCounts().typed += typedPairs;
        for (std::size_t guard = 0; !typed.empty() && guard <= boxes.size() + 1; ++guard) {
            p.ClearOutputs();
            std::optional<test::ProgramSnapshot> typedIn;
            std::size_t typingSaid = 0;  // messages shown as the boxes were typed and left
            Texts held = run(typed, [&] {
                typingSaid = p.s.ui.Messages().size();
                if (!exited) typedIn = p.Snap(skip);
            });
            const test::ProgramSnapshot before = exited ? *exited : typedIn ? *typedIn : p.Snap(skip);
            // A box that keeps fewer characters may hold a text it need not refuse: it is not this
            // text's concern. A box that rewrote the text as it was left into a number ("5 6" into
            // "56.0") without a word took it.
            bool cut = false;
            for (auto it = held.begin(); it != held.end();) {
                // A coordinate box that shows another place than the one typed read it wrong.
                if (IsCoordinate(kinds[it->first]) && it->second != typed[it->first]) {
                    const std::optional<double> was = PlaceOfText(typed[it->first], kinds[it->first]);
                    const std::optional<double> now = PlaceOfText(it->second, kinds[it->first]);
                    if (was && now && std::fabs(*was - *now) > 0.06)
                        failures.push_back(window + " / " + it->first + ": \"" + typed[it->first] + "\" shown as \"" +
                                           it->second + "\", another place");
                }
                if (it->second != typed[it->first] && MustRefuse(kinds[it->first], it->second) != MustRefuse(kinds[it->first], typed[it->first])) {
                    // A box that refused the text as it was left, naming it, and put its number
                    // back has refused it there.
                    bool refusedLeaving = false;
                    for (const std::string& m : p.s.ui.Messages())
                        if (RefusesTyped(m, typed[it->first]) && m.rfind("\"", 0) == 0) {
                            Learn(rows[it->first], m, typed[it->first], "leaving");
                            refusedLeaving = true;
                        }
                    if (!refusedLeaving && typed[it->first].rfind(it->second, 0) != 0)
                        failures.push_back(window + " / \"" + text.substr(0, 20) + "\" / " + it->first + ": rewrote \"" +
                                           typed[it->first].substr(0, 40) + "\" into \"" + it->second.substr(0, 40) +
                                           "\" on leaving, without a refusal");
                    if (std::getenv("NEBW_SWEEP_LOG"))
                        std::cout << "[ sweep    ] " << window << " / " << it->first << ": typed \"" << typed[it->first]
                                  << "\", holds \"" << it->second << "\"" << std::endl;
                    typed.erase(it->first);
                    it = held.erase(it);
                    cut = true;
                } else {
                    ++it;
                }
            }
            const std::vector<std::string> messages = refusals(held);
            const test::ProgramSnapshot after = p.Snap(skip);
            const std::string changed = test::Differences(before, after);
            if (cut && messages.empty()) continue;  // run again without the cut boxes
            const std::string where = window + " / \"" + text.substr(0, 20) + "\" / " + command + ": ";
            if (std::getenv("NEBW_SWEEP_LOG")) {
                std::string said;
                for (const std::string& m : p.s.ui.Messages()) said += "[" + m.substr(0, 60) + "]";
                std::cout << "[ sweep    ] " << where << (repeatable ? "" : "(not repeatable) ") << "said " << said
                          << "; did " << changed.substr(0, 200) << std::endl;
            }
            if (!messages.empty()) {
                // The refused box: the one its quote or caption names; else found by halves.
                std::vector<std::string> refused = named(messages.front(), held, typed);
                if (refused.size() != 1) {
                    Texts candidates;
                    for (const std::string& b : refused.empty() ? std::vector<std::string>{} : refused) candidates[b] = typed[b];
                    if (candidates.empty()) candidates = typed;
                    while (candidates.size() > 1) {
                        Texts half;
                        for (auto it = candidates.begin(); half.size() < candidates.size() / 2; ++it) half.insert(*it);
                        p.ClearOutputs();
                        const Texts heldHalf = run(half, {});
                        if (refusals(heldHalf).empty())
                            for (const auto& [b, t] : half) candidates.erase(b);
                        else
                            candidates = half;
                    }
                    refused = {candidates.begin()->first};
                }
                const std::string& box = refused.front();
                ++refusedPairs;
                if (!changed.empty()) failures.push_back(where + box + " refused, yet changed " + changed);
                BoxRow& row = rows[box];
                Learn(row, messages.front(), held[box], command);
                if (row.reader == "coordinate" && kinds[box] == BoxKind::Number) kinds[box] = BoxKind::AnyAxis;
                if (messages.front().size() > 1 && messages.front()[0] == '"')
                    captions[messages.front().substr(1, messages.front().find("\": \"") - 1)] = box;
                typed.erase(box);
                continue;
            }
            // Not refused: a box still holding a text it must refuse was taken if what the
            // command did differs from what it does with the boxes' own texts.
            Texts mustRefuse;
            for (const auto& [box, h] : held)
                if (MustRefuse(kinds[box], h)) mustRefuse[box] = h;
            // What the command itself said (a box may say something as it is left).
            const std::vector<std::string> said = p.s.ui.Messages();
            const std::vector<std::string> answered(said.begin() + static_cast<std::ptrdiff_t>(std::min(typingSaid, said.size())), said.end());
            if (mustRefuse.empty() || !repeatable || (changed.empty() && answered.empty())) break;
            // What the command did with the texts against what it does with the boxes' own
            // (typing itself is no command's doing: each is measured from its texts typed in).
            auto effect = [&](const Texts& with, bool* refusedToo, std::vector<std::string>* commandSaid = nullptr) {
                p.ClearOutputs();
                std::optional<test::ProgramSnapshot> in;
                std::size_t from = 0;
                const Texts heldNow = run(with, [&] {
                    from = p.s.ui.Messages().size();
                    in = p.Snap(skip);
                });
                if (refusedToo) *refusedToo = !refusals(heldNow).empty();
                if (commandSaid) {
                    const std::vector<std::string> all = p.s.ui.Messages();
                    commandSaid->assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
                }
                return in ? test::Differences(*in, p.Snap(skip)) : std::string("not run");
            };
            std::vector<std::string> ownSaid;
            const std::string own = effect({}, nullptr, &ownSaid);
            if (changed.empty()) {
                // Stopped with a message the boxes' own texts do not bring, naming no box: the
                // planner is told something went wrong but not that a box holds no number.
                std::string unnamed;
                for (const std::string& m : answered)
                    if (std::find(ownSaid.begin(), ownSaid.end(), m) == ownSaid.end()) unnamed = m;
                if (unnamed.empty()) break;
                // A box brings it alone when its text does and a number typed in its place does
                // not (a window that asks to save any change first says so of a number too).
                auto brings = [&](const std::string& box, const std::string& tried) {
                    std::vector<std::string> saidAlone;
                    effect({{box, tried}}, nullptr, &saidAlone);
                    return std::find(saidAlone.begin(), saidAlone.end(), unnamed) != saidAlone.end();
                };
                std::string boxesList;
                for (const auto& [box, h] : mustRefuse) {
                    if (!brings(box, h)) continue;
                    bool anyChange = false;
                    for (const std::string& other : ValidChanges(kinds[box], BoxOwnText(box)))
                        if (brings(box, other)) anyChange = true;
                    if (!anyChange) boxesList += (boxesList.empty() ? "" : ", ") + (box.empty() ? std::string("the answer") : box);
                }
                if (boxesList.empty()) break;  // no box alone brings it: the order boxes were put back in
                failures.push_back(where + "stopped with \"" + unnamed.substr(0, 100) + "\", which names no box (" + boxesList +
                                   "); with the boxes' own texts it did " + (own.empty() ? "nothing" : own) + " and said nothing of it");
                break;
            }
            if (own == changed) break;
            // Which boxes: each one typed alone.
            // (A prompt's answer is the box "", named as such.)
            std::vector<std::string> taken;
            for (const auto& [box, h] : mustRefuse) {
                const std::string ownAgain = effect({}, nullptr);
                bool refusedAlone = false;
                if (effect({{box, h}}, &refusedAlone) != ownAgain && !refusedAlone) taken.push_back(box.empty() ? "the answer" : box);
            }
            std::string takenList;
            for (const std::string& box : taken) takenList += (takenList.empty() ? "" : ", ") + box;
            // A difference no box gives alone comes of the order the boxes were put back in,
            // not of a text taken: it is told, not failed.
            const std::string what = where + "taken without a refusal (" + (taken.empty() ? "no box alone" : takenList) +
                                     "): did " + changed + "; with the boxes' own texts: " + (own.empty() ? "nothing" : own);
            if (taken.empty()) std::cout << "[ sweep    ] " << what << std::endl;
            else failures.push_back(what);
            break;
        }
        SweepCounts().refused += refusedPairs;
        SweepCounts().taken += typedPairs - refusedPairs;
    }

    // The ends of each range this command refused a box with: each end is taken, a step beyond it
    // is refused naming the box and the range.
    for (const SweptBox& b : boxes) {
        BoxRow& row = rows[b.name];
        if (IsCoordinate(kinds[b.name]) || (!b.everyText && !b.name.empty()) || row.commands.find(command) == std::string::npos) continue;
        const std::optional<std::pair<double, double>> ends = RangeEnds(row.range);
        if (!ends) continue;
        // A step beyond that no rounding to a whole number brings back inside.
        const auto step = [](double end) { return std::max(std::fabs(end) * 1e-3, 0.5); };
        const std::pair<double, bool> tries[] = {{ends->first, true},
                                                 {ends->second, true},
                                                 {ends->first - step(ends->first), false},
                                                 {ends->second + step(ends->second), false}};
        for (const auto& [value, inside] : tries) {
            std::ostringstream out;
            out.precision(12);
            out << value;
            const std::string text = out.str();
            p.ClearOutputs();
            p.lastRan = true;
            Texts held = run({{b.name, text}}, {});
            if (!p.lastRan) continue;                                   // the command is not shown with it
            if (held.count(b.name) && held[b.name] != text) continue;  // the box keeps fewer characters
            bool refused = false;
            for (const std::string& m : p.s.ui.Messages())
                refused = refused || (RefusesTyped(m, text) && m.find(" is out of range.") != std::string::npos);
            ++SweepCounts().typed;
            if (refused) ++SweepCounts().refused;
            else ++SweepCounts().taken;
            if (inside == refused)
                failures.push_back(window + " / " + (b.name.empty() ? std::string("the answer") : b.name) + " / " + command +
                                   ": \"" + text + "\" " + (inside ? "refused, though the range " : "taken, though beyond the range ") +
                                   row.range + " holds it" + (inside ? "" : " not"));
        }
    }
}

// Leaving a box as a user does, by Tab: the windows tidy or check a box as it loses the focus.
void LeaveBox(QLineEdit& box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &out);
}

// The box of a window by its name (an editable combo box by its own name).
QLineEdit* TypedBoxNamed(QWidget& window, const std::string& name) {
    for (const test::TypedBox& typed : test::TypedBoxesOf(window))
        if (typed.name == name) return typed.box;
    return nullptr;
}

// Writes the table of boxes and prompts the sweep found where NEBW_BOX_TABLE names a file.
void WriteBoxTable(const std::vector<BoxRow>& rows) {
    const char* file = std::getenv("NEBW_BOX_TABLE");
    if (!file || !*file) return;
    std::ofstream out(file);
    out << "window\tbox\treader\trange\trefused by\n";
    for (const BoxRow& r : rows)
        out << r.window << '\t' << r.box << '\t' << r.reader << '\t' << r.range << '\t' << r.commands << '\n';
}

void SweepEveryBoxAndPrompt() {
    std::vector<FoundWindow> windows;
    std::vector<FoundPrompt> prompts;
    std::set<std::string> transient;  // shown and gone again within the command that showed them
    const auto findStarted = std::chrono::steady_clock::now();
    FindWindowsAndPrompts(windows, prompts, transient);
    if (std::getenv("NEBW_SWEEP_LOG"))
        std::cout << "[ sweep    ] found " << windows.size() << " windows, " << prompts.size() << " prompts in "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - findStarted).count() << " s"
                  << std::endl;

    std::vector<BoxRow> rows;
    std::vector<std::string> failures;
    const bool log = std::getenv("NEBW_SWEEP_LOG") != nullptr;
    // Boxes no command refused in one state of their window, and those refused in some state.
    std::set<std::string> unrefused, refusedSomewhere;
    const char* only = std::getenv("NEBW_SWEEP_ONLY");  // one window's name: the others are left out
    for (const FoundWindow& found : windows) {
        if (only && *only && found.name != only) continue;
        const auto started = std::chrono::steady_clock::now();
        SweepProgram p;
        // The window's boxes and commands as its path shows it; a result window by the command that
        // brings it up.
        std::map<std::string, Step> shownBy;
        std::vector<std::string> boxes;
        std::vector<Step> commands;
        std::map<std::string, BoxKind> kinds;
        std::map<std::string, std::string> owns;
        auto collect = [&](QWidget& w) {
            for (const test::TypedBox& typed : test::TypedBoxesOf(w)) {
                if (test::IsFreeTextBox(found.name, typed.name)) {
                    rows.push_back({found.name, typed.name, "free text", "-", ""});
                    continue;
                }
                boxes.push_back(typed.name);
                const std::string shown = typed.box->text().toStdString();
                // A box that opens holding a coordinate is a coordinate box (the oracle's judgement,
                // not the program's reader, so a fault there cannot class the box).
                kinds[typed.name] = IsNumberText(shown)                       ? BoxKind::Number
                                    : PlaceOfText(shown, BoxKind::Longitude) ? BoxKind::Longitude
                                    : PlaceOfText(shown, BoxKind::Latitude)  ? BoxKind::Latitude
                                                                             : BoxKind::Number;
                owns[typed.name] = shown;
            }
            // Commands that close the window are judged too: the window is opened again by its path.
            for (const test::CommandRef& c : test::CommandsOf(w))
                if (!c.toggle) commands.push_back({found.name, c.label});
        };
        if (found.modal) {
            p.watch.onModal = [&](QDialog& d) {
                if (test::WindowName(d) == found.name) collect(d);
            };
            p.Replay(found.path);
            p.watch.onModal = nullptr;
        } else if (QWidget* w = p.Open(found)) {
            collect(*w);
            // Commands a window shows once its boxes are typed into (a Save after an edit).
            {
                std::map<std::string, QString> own;
                for (const test::TypedBox& typed : test::TypedBoxesOf(*w)) own[typed.name] = typed.box->text();
                for (const test::TypedBox& typed : test::TypedBoxesOf(*w)) {
                    typed.box->setText(typed.box->text() + "1");
                    LeaveBox(*typed.box);
                }
                std::set<std::string> known;
                for (const Step& c : commands) known.insert(c.command);
                for (const test::CommandRef& c : test::CommandsOf(*w))
                    if (!c.toggle && !known.count(c.label)) commands.push_back({found.name, c.label});
                for (const test::TypedBox& typed : test::TypedBoxesOf(*w)) typed.box->setText(own[typed.name]);
            }
            // A result window the window's commands bring up has commands that read its boxes too
            // (a result saved with the boxes of now): run each own command once, then add theirs.
            if (!boxes.empty()) {
                const std::vector<Step> own = commands;
                p.ClearOutputs();
                for (const Step& c : own) {
                    if (!test::ShownWindow(found.name)) p.Open(found);  // a command before closed it
                    p.Replay({c});
                    for (QWidget* other : test::ShownWindows()) {
                        const std::string name = test::WindowName(*other);
                        if (name == found.name || name == "Form01" || shownBy.count(name)) continue;
                        shownBy.emplace(name, c);
                        std::set<std::string> closing;
                        for (const FoundWindow& f : windows)
                            if (f.name == name) closing = f.closing;
                        for (const test::CommandRef& rc : test::CommandsOf(*other))
                            if (!rc.toggle && !closing.count(rc.label)) commands.push_back({name, rc.label});
                    }
                }
            }
        } else {
            failures.push_back(found.name + ": not shown by " + PathText(found.path));
            continue;
        }
        const std::vector<SweptBox> swept = SweptBoxes(boxes, kinds, owns);
        SweepCounts().boxes += boxes.size();
        std::map<std::string, BoxRow> boxRows;
        for (const std::string& box : boxes) boxRows[box] = BoxRow{found.name, box, "none", "-", ""};
        std::map<std::string, std::string> captions;  // a refusal's caption -> the box it names
        // The window's boxes by name, found again only when the window is another one.
        QPointer<QWidget> boxesOf;
        std::map<std::string, QLineEdit*> byName;
        auto boxesNow = [&](QWidget& w) -> std::map<std::string, QLineEdit*>& {
            if (boxesOf != &w) {
                boxesOf = &w;
                byName.clear();
                for (const test::TypedBox& typed : test::TypedBoxesOf(w)) byName.emplace(typed.name, typed.box);
            }
            return byName;
        };
        for (const Step& step : commands) {
            if (boxes.empty()) break;
            const std::string command = step.window == found.name ? step.command : step.window + "." + step.command;
            test::TypedBoxRefs skip;
            TypedRun run;
            std::function<void()> restore;
            if (found.modal) {
                // A modal window may open with what it took last (the printer's copies): a box not
                // typed into holds the text the window first opened with, so that a text taken
                // does not become the boxes' own.
                auto firstOwn = std::make_shared<std::optional<Texts>>();
                run = [&, firstOwn](const Texts& typed, const std::function<void()>& typedIn) {
                    Texts held;
                    p.watch.onModal = [&](QDialog& d) {
                        if (test::WindowName(d) != found.name) return;
                        if (!*firstOwn) {
                            Texts own;
                            for (const test::TypedBox& b : test::TypedBoxesOf(d)) own[b.name] = b.box->text().toStdString();
                            *firstOwn = own;
                        }
                        for (const auto& [box, text] : **firstOwn)
                            if (!typed.count(box))
                                if (QLineEdit* into = TypedBoxNamed(d, box)) into->setText(Qs(text));
                        for (const auto& [box, text] : typed)
                            if (QLineEdit* into = TypedBoxNamed(d, box)) {
                                into->setText(Qs(text));
                                held[box] = into->text().toStdString();
                            }
                        if (typedIn) typedIn();
                        const std::vector<test::CommandRef> cs = test::CommandsOf(d);
                        const test::CommandRef* c = test::CommandLabelled(cs, step.command);
                        p.lastRan = c != nullptr;
                        if (c) c->Run();
                    };
                    p.Replay(found.path);
                    p.watch.onModal = nullptr;
                    return held;
                };
            } else {
                QWidget* w = p.Open(found);
                if (!w) continue;
                Texts own;
                for (const auto& [box, b] : boxesNow(*w)) {
                    own[box] = b->text().toStdString();
                    skip.emplace_back(b);
                }
                // Every box gets the text it is to hold; only those that hold another one are
                // typed into (a window may redraw at each box's change).
                auto fill = [&, own](const Texts& typed, Texts* held) {
                    QWidget* shownNow = p.Open(found);
                    if (!shownNow) return false;
                    // A box's change may rewrite another (a new position puts the zoom back):
                    // typed again until every box holds its text, or a box keeps another one.
                    for (int pass = 0; pass < 3; ++pass) {
                        bool again = false;
                        for (const auto& [box, into] : boxesNow(*shownNow)) {
                            const auto t = typed.find(box);
                            const auto o = own.find(box);
                            if (t == typed.end() && o == own.end()) continue;
                            const QString want = Qs(t != typed.end() ? t->second : o->second);
                            // A coordinate box that shows the place typed in its own form holds it.
                            const auto kind = kinds.find(box);
                            const BoxKind k = kind == kinds.end() ? BoxKind::Number : kind->second;
                            const std::optional<double> shownPlace =
                                IsCoordinate(k) ? PlaceOfText(into->text().toStdString(), k) : std::nullopt;
                            const std::optional<double> wantedPlace = shownPlace ? PlaceOfText(want.toStdString(), k) : std::nullopt;
                            if (wantedPlace && std::fabs(*shownPlace - *wantedPlace) <= 0.06) continue;
                            if (into->text() != want) {
                                into->setText(want);
                                LeaveBox(*into);
                                again = true;
                            }
                        }
                        if (!again) break;
                    }
                    if (held)
                        for (const auto& [box, into] : boxesNow(*shownNow))
                            if (typed.count(box)) (*held)[box] = into->text().toStdString();
                    return true;
                };
                run = [&, fill](const Texts& typed, const std::function<void()>& typedIn) {
                    Texts held;
                    // The command's inputs given again first if another command took them away
                    // (a log opened again drops the frequency picked), before anything is measured.
                    if (QWidget* now = p.Open(found); now && step.window == found.name) {
                        const std::vector<test::CommandRef> there = test::CommandsOf(*now);
                        if (!test::CommandLabelled(there, step.command)) p.LoadInputs(*now);
                    }
                    // A result window's command: the result brought up first, from the boxes' own texts.
                    if (const auto by = shownBy.find(step.window); by != shownBy.end() && !test::ShownWindow(step.window)) {
                        if (!fill({}, nullptr)) return held;
                        p.Replay({by->second});
                    }
                    if (!fill(typed, &held)) return held;
                    if (typedIn) typedIn();
                    p.lastRan = p.Replay({step});
                    if (!p.lastRan && std::getenv("NEBW_SWEEP_LOG"))
                        std::cout << "[ sweep    ] " << step.window << "." << step.command << " not there to run" << std::endl;
                    return held;
                };
                restore = [fill] { fill({}, nullptr); };
            }
            JudgeCommand(p, found.name, swept, boxRows, captions, command, run, skip, failures,
                         found.modal ? std::function<void()>([&] { p.Replay(found.path); }) : std::function<void()>{});
            if (restore) restore();
        }
        for (const std::string& box : boxes) {
            BoxRow row = boxRows[box];
            if (!found.state.empty()) row.window += " after " + found.state;
            rows.push_back(row);
            if (!commands.empty()) (row.reader == "none" ? unrefused : refusedSomewhere).insert(found.name + " / " + box);
        }
        if (log)
            std::cout << "[ sweep    ] " << found.name << (found.state.empty() ? "" : " after " + found.state) << ": " << boxes.size() << " boxes, " << commands.size() << " commands, "
                      << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s"
                      << std::endl;
    }

    for (const std::string& box : unrefused)
        if (!refusedSomewhere.count(box)) failures.push_back(box + ": no command refused any text");

    // The prompts: each asked with every text, the command's other prompts given a plain number.
    {
        SweepProgram p;
        for (const FoundPrompt& prompt : prompts) {
            BoxRow row{"prompt " + PathText(prompt.path), prompt.title + ": " + prompt.prompt, "none", "-", ""};
            if (IsFreeTextPrompt(prompt)) {
                row.reader = "free text";
                rows.push_back(row);
                continue;
            }
            const TypedRun run = [&](const Texts& typed, const std::function<void()>& typedIn) {
                if (typedIn) typedIn();
                const auto text = typed.find("");
                for (std::size_t i = 0; i <= prompt.order; ++i)
                    p.s.ui.inputs.push_back(i == prompt.order && text != typed.end() ? text->second : std::string("50"));
                for (int i = 0; i < 4; ++i) p.s.ui.inputs.push_back(std::string("50"));
                p.Replay(prompt.path);
                p.s.ui.inputs.clear();
                return typed;
            };
            std::map<std::string, BoxRow> promptRow{{"", row}};
            ++SweepCounts().boxes;
            std::map<std::string, std::string> captions;
            JudgeCommand(p, row.window, {{"", BoxKind::Number, true, ""}}, promptRow, captions, prompt.path.back().command, run, {}, failures);
            row = promptRow[""];
            if (row.reader == "none") failures.push_back(row.window + " / " + row.box + ": no refusal of any text");
            rows.push_back(row);
        }
    }

    WriteBoxTable(rows);
    for (const std::string& f : failures) ADD_FAILURE() << f;
    // Windows the shell can build that no command brought up: shown for the record.
    std::set<std::string> found;
    for (const FoundWindow& w : windows) found.insert(w.name);
    std::string unreached;
    {
        test::SampleProgram s("200", "", nullptr, SweptService);
        for (const AppWindowEntry& entry : s.windows->EveryWindow())
            if (!found.count(entry.name)) unreached += " " + entry.name;
    }
    std::string list;
    for (const FoundWindow& w : windows)
        list += " " + w.name + (w.modal ? "(modal)" : "") + (w.state.empty() ? "" : "(after " + w.state + ")");
    for (const std::string& w : transient) list += " " + w + "(gone when its command ended)";
    const Counts& counts = SweepCounts();
    std::cout << "[ sweep    ] counts: " << counts.boxes << " boxes and prompts, " << counts.typed << " texts typed, "
              << counts.refused << " refused, " << counts.taken << " taken as typed; " << counts.saveDialogs
              << " save dialogs answered with a name of blanks\n";
    std::cout << "[ sweep    ] windows:" << list << "\n[ sweep    ] prompts: " << prompts.size()
              << "\n[ sweep    ] windows the shell builds that no command showed:" << unreached << "\n";
}

TEST(NumberBoxes, EveryBoxAndPromptTheCommandsBringUpRefusesTextThatIsNoNumber) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    SweptService = nullptr;
    SweepEveryBoxAndPrompt();
}

TEST(NumberBoxes, EveryBoxAndPromptOfADabProgramRefusesTextThatIsNoNumber) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    SweptService = "DAB VHF";
    SweepEveryBoxAndPrompt();
    SweptService = nullptr;
}

TEST(NumberBoxes, EveryBoxAndPromptOfADvbT2ProgramRefusesTextThatIsNoNumber) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    SweptService = "DVBT-2";
    SweepEveryBoxAndPrompt();
    SweptService = nullptr;
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
