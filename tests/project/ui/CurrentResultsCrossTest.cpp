// Every command that hands out a result (a file written, a page printed, a result window filled)
// crossed with every kind of input change a planner makes through the windows. For each change one
// program is set up on the shipped sample, every result is made once, the change is made, and each
// output command is run as a user runs it (A). A second, fresh program is given the same inputs and
// makes its results after the change (B). For every command and change A equals B (dates, times and
// the program folder masked), or A handed out nothing: the result is not on show (a map the change
// emptied, a service without the command), or a message names the result and the command to run.
// A save may leave out a derived value whose inputs changed, never hold another.

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/TextFile.h"
#include "mapview/CommandPolicy.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/MapPopupMenuWindow.h"
#include "mapview/ui/SideColumn.h"
#include "measurements/ui/MeasurementViewers.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include "mapview/MapPopupMenu.h"
#include "pointstudy/NamedPoints.h"
#include "pointstudy/MapPointStudy.h"
#include "pointstudy/ui/PointStudyWindows.h"
#include "project/ProjectFile.h"
#include "project/ProjectFlows.h"
#include "project/ProjectIO.h"
#include "protection/ui/PdvDialog.h"
#include "protection/ui/TenderWindow.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/PathFinderWindow.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/PrintedTexts.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/ViewerChecks.h"
#include "support/WindowClicks.h"
#include "support/XlsxReader.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QFileSystemModel>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
using Sample = test::SampleProgram;

// ---- What an output command hands out ----

struct Output {
    bool handed = false;                // a file written, a page printed, a window filled
    std::vector<std::string> content;   // what it holds, dates, times and the program folder masked
    // Derived values a project save may leave out when their inputs changed; those it holds must
    // be the fresh program's: the population beside it, and the corners of each slot (by corner).
    std::map<std::string, std::string> derived;
    std::vector<std::map<int, std::pair<float, float>>> corners;
    std::vector<std::string> messages;  // the message boxes the command gave
    // Why the program offers no such result now, as the planner sees it: the map holds no study
    // after its explicit clear, the window that offers the command is not on the screen, the
    // service has no such command. Nothing is then handed out.
    std::string cleared;
};

// How many digits stand at `at` (at most `most`).
std::size_t DigitsAt(const std::string& text, std::size_t at, std::size_t most) {
    std::size_t n = 0;
    while (at + n < text.size() && n < most && text[at + n] >= '0' && text[at + n] <= '9') ++n;
    return n;
}

// The length of a date (d/m/yyyy, yyyy-mm-dd) or a time (h:mm:ss) at `at`, 0 for none; `date`
// tells which.
std::size_t StampAt(const std::string& text, std::size_t at, bool& date) {
    const std::size_t a = DigitsAt(text, at, 4);
    auto group = [&](std::size_t from, char separator, std::size_t digits) {
        if (from >= text.size() || text[from] != separator) return std::size_t{0};
        const std::size_t n = DigitsAt(text, from + 1, digits);
        return n >= (digits == 4 ? 4 : 1) ? n + 1 : std::size_t{0};
    };
    if (a >= 1 && a <= 2) {
        const std::size_t day = group(at + a, '/', 2);
        if (day > 0 && group(at + a + day, '/', 4) == 5) {
            date = true;
            return a + day + 5;
        }
        if (group(at + a, ':', 2) == 3 && group(at + a + 3, ':', 2) == 3) {
            date = false;
            return a + 6;
        }
    }
    if (a == 4 && group(at + a, '-', 2) == 3 && group(at + a + 3, '-', 2) == 3) {
        date = true;
        return a + 6;
    }
    return 0;
}

// Dates, times and the program folder differ between two programs that compute the same thing.
std::string Masked(const std::string& text, const std::string& app) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (!app.empty() && text.compare(at, app.size(), app) == 0) {
            out += "<app>";
            at += app.size();
            continue;
        }
        const bool digitStart = text[at] >= '0' && text[at] <= '9' && (at == 0 || text[at - 1] < '0' || text[at - 1] > '9');
        bool date = false;
        if (const std::size_t n = digitStart ? StampAt(text, at, date) : 0) {
            out += date ? "<date>" : "<time>";
            at += n;
            continue;
        }
        out += text[at++];
    }
    return out;
}

std::vector<std::string> MaskedLines(const std::string& text, const std::string& app) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(Masked(line, app));
        from = end + 1;
    }
    return lines;
}

// A short name of a picture's pixels.
std::string Digest(const QImage& image) {
    if (image.isNull()) return "no picture";
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d:%016zx", argb.width(), argb.height(),
                  static_cast<std::size_t>(qHashBits(argb.constBits(), static_cast<std::size_t>(argb.sizeInBytes()))));
    return text;
}

// A picture file's pixels (any format the window system reads).
std::string DigestOfPicture(const std::string& bytes) {
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return Digest(image);
}

// The cells of a table row, as one line.
template <class Cells>
std::string Joined(const Cells& cells) {
    std::string line;
    for (const std::string& cell : cells) line += cell + "|";
    return line;
}

std::string Figure(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// ---- The program of one change ----

// The three stations of the sample stations file a project of the service studies, and the log its
// measurement viewer draws.
struct ServicePlan {
    const char* service;
    std::vector<const char*> stations;
    const char* log;  // in the shipped misure folder
};

const ServicePlan kRadio{"RADIO",
                         {"SAMPLE FM 1 DINNAMMARE MESSINA", "SAMPLE FM 3 PEAK MESSINA", "SAMPLE FM 4 PEAK SCILLA"},
                         "stc-messina-taormina.txt"};
const ServicePlan kDab{"DAB VHF",
                       {"SAMPLE DAB 12A DINNAMMARE", "SAMPLE DAB 12A PEAK MESSINA", "SAMPLE DAB 12A MONTALTO"},
                       "qirx-messina-milazzo-1.txt"};

// The computing commands, in the order a program runs them once.
enum class Step { Measure, Study, Points, MapPoint, Link, Scan, Protection };
// The protection check comes before the study, which takes its result off the map: the map shows
// the study when the change comes, in both programs.
const Step kSteps[] = {Step::Measure, Step::Protection, Step::Study, Step::Points, Step::MapPoint, Step::Link, Step::Scan};

struct Program;

struct Change {
    const char* name;
    const ServicePlan* plan;
    std::function<void(Program&)> apply;
    // The map shows the measurement drawing when the change comes.
    bool measurementsLast = false;
    // Results captioned with a request of their own that the change alters (the path finder's
    // origin is the link window's TX): the fresh program makes them before the change too.
    std::set<Step> madeBeforeChange = {};
};

struct Program {
    const Change& change;
    Sample s;
    std::string mp;          // the projects the multi-project run lists
    ArcSecondPoint point{};  // the map point of the point study and the echo pattern
    bool fresh = false;      // the program that makes its results after the change

    // `projects`: the folder of the projects the multi-project runs of the service read.
    Program(const Change& c, const std::string& projects)
        : change(c), s("500", "", "MESSINA", c.plan->service), mp(projects) {
        fs::copy(fs::path(NEBW_BUILT_APP_DIR) / "pdv", s.app.File("pdv"), fs::copy_options::recursive);
        fs::create_directories(s.app.File("misure"));
        for (const ServicePlan* plan : {&kRadio, &kDab})
            fs::copy_file(fs::path(NEBW_BUILT_APP_DIR) / "misure" / plan->log, s.app.File(std::string("misure/") + plan->log));
        fs::create_directories(s.app.File("out"));
        fs::create_directories(mp);
    }
    std::string Out(const std::string& name) const { return s.app.File("out/" + name); }
    const std::string& Service() const { return s.state.project.PrjService; }
    std::string App() const { return s.app.Path(); }
};

// A picture of a window a cell of the changed program hands out, to be looked at.
void ShotOfCell(Program& p, QWidget* window, const char* command) {
    if (!p.fresh) test::Screenshot(window, (std::string("cross-") + p.change.name + "-" + command).c_str());
}

// Each command meets only the answers and files its own caller gives: one left unused by a
// refused command is never taken by the next one's dialog.
void ForgetAnswers(Program& p) {
    p.s.ui.files.clear();
    p.s.ui.answers.clear();
    p.s.ui.inputs.clear();
    p.s.ui.printerChoices.clear();
}

QAction* Entry(QWidget& window, const char* name) {
    auto* action = window.findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
}

void Menu(Program& p, const char* name) {
    p.s.main->Bar().Entry(name)->trigger();
    QApplication::processEvents();
}

void PressOn(QWidget* w, Qt::MouseButton button) {
    const QPointF at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// The map pop-up opened by a right press on the program's map point, and one of its entries.
void PopupEntry(Program& p, MapMenuEntry entry) {
    // A zoom, a pan or Go to Map leave no map to press on: the elevation map first.
    if (!p.s.state.mapView.MapShown) {
        p.s.Button("imgDta")->click();
        QApplication::processEvents();
    }
    const QPointF at = p.s.PixelOf(p.point.lon / 3600, p.point.lat / 3600);
    p.s.Press(at.x(), at.y(), Qt::RightButton);
    p.s.Release(at.x(), at.y(), Qt::RightButton);
    Form21* menu = p.s.windows->MapMenuIfLoaded();
    ASSERT_NE(menu, nullptr) << "no pop-up at " << at.x() << "," << at.y();
    PressOn(&test::Control<QLabel>(*menu, "Menu", static_cast<int>(entry)), Qt::LeftButton);
    QApplication::processEvents();
}

void SaveProjectAs(Program& p, const std::string& path) {
    p.s.ui.files.push_back(path);
    Menu(p, "salva");
}

// A viewer on the screen (Measure opens it) with the sample `log` loaded unless it holds one (its
// label `logShown` names the log, its button `load` loads one); `loadedNow` says whether it was
// loaded here.
template <class Viewer>
Viewer* ViewerWithLog(Program& p, Viewer* (AppWindows::*ifLoaded)() const, const char* logShown, const char* load,
                      const char* log, bool& loadedNow) {
    AppWindows& windows = *p.s.windows;
    if (!(windows.*ifLoaded)() || !(windows.*ifLoaded)()->isVisible()) Menu(p, "misure");
    Viewer* viewer = (windows.*ifLoaded)();
    loadedNow = viewer && test::Control<QLabel>(*viewer, logShown).text().isEmpty();
    if (loadedNow) {
        p.s.ui.files.push_back(p.s.app.File(std::string("misure/") + log));
        test::Control<QToolButton>(*viewer, load).click();
        QApplication::processEvents();
    }
    return viewer;
}

// The measurement viewer of the project's service on the screen with the sample log loaded, as a
// user gets there after a close box; nullptr for a service without one.
QWidget* MeasurementViewer(Program& p) {
    bool loadedNow = false;
    if (p.Service() == "DAB VHF")
        return ViewerWithLog(p, &AppWindows::MeasurementDabIfLoaded, "fileloaded", "btn_load", kDab.log, loadedNow);
    if (p.Service() != "RADIO") return nullptr;
    Form13* viewer = ViewerWithLog(p, &AppWindows::MeasurementFmIfLoaded, "tx1", "Image5", kRadio.log, loadedNow);
    if (loadedNow) test::Pick(&test::Control<QComboBox>(*viewer, "Combo2"), "089.60");  // its programme codes listed
    return viewer;
}

// View: the log drawn on the map with the viewer's settings.
void ViewMeasurements(Program& p) {
    QWidget* viewer = MeasurementViewer(p);
    if (auto* fm = dynamic_cast<Form13*>(viewer)) test::Control<QToolButton>(*fm, "Image6").click();
    if (auto* dab = dynamic_cast<FormQirx*>(viewer)) test::Control<QToolButton>(*dab, "btn_view").click();
    QApplication::processEvents();
}

// ---- The inputs every program starts from ----

// Three stations in Draft coverage, the sample log loaded (the map follows its route), the map
// point of the point study, the sample point list and the link window.
void GiveInputs(Program& p) {
    Sample& s = p.s;
    s.Button("imgTls")->click();  // TX Configuration
    QApplication::processEvents();
    Form05& editor = s.windows->StationEditor();
    for (std::size_t i = 0; i < p.change.plan->stations.size(); ++i) {
        if (i > 0) test::Control<QToolButton>(editor, "Image10").click();  // add a transmitter
        test::PickStation(editor, p.change.plan->stations[i]);
    }
    Form20& settings = test::StudySettingsOfThreeStations(s, editor);
    test::Control<QRadioButton>(settings, "StResolut", 1).click();     // "Draft"
    test::Control<QRadioButton>(settings, "stCover").click();
    test::Control<QRadioButton>(settings, "stPopResolut", 0).click();  // "Draft"
    test::Control<QToolButton>(settings, "Image1").click();           // Exit
    editor.hide();

    MeasurementViewer(p);
    const MapWindow& map = s.state.map;
    p.point = {map.MapCentreLon + 0.02 * 3600, map.MapCentreLat + 0.01 * 3600};

    Menu(p, "puntuale");  // Point Study
    s.ui.files.push_back(s.app.File("stretto.pdm"));
    Entry(s.windows->PointStudy(), "opencp")->trigger();
    Menu(p, "trasingola");  // Link Study
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages().front();
}

void RunStep(Program& p, Step step) {
    Sample& s = p.s;
    ForgetAnswers(p);
    switch (step) {
        case Step::Measure: ViewMeasurements(p); break;
        case Step::Study:
            s.Button("imgExc")->click();  // the study settings
            QApplication::processEvents();
            test::Control<QToolButton>(s.windows->StudySettings(), "Image6").click();  // Run Study
            break;
        case Step::Points:
            Menu(p, "puntuale");
            test::Control<QPushButton>(s.windows->PointStudy(), "Command1").click();  // Field
            break;
        case Step::MapPoint:
            PopupEntry(p, MapMenuEntry::PointStudy);
            if (Form26* study = s.windows->MapPointStudyIfLoaded()) {
                test::Control<QToolButton>(*study, "Image3").click();  // View Echoes Pattern
            }
            break;
        case Step::Link:
            Menu(p, "trasingola");
            test::Control<QToolButton>(s.windows->RadioLink(), "Image6").click();  // Run Study
            break;
        case Step::Scan:
            Menu(p, "trasingola");
            test::Control<QPushButton>(s.windows->RadioLink(), "Command3").click();  // PathFinder from the TX side
            break;
        case Step::Protection:
            if (p.Service() == "DAB VHF") {
                Menu(p, "mpdv");
                if (frmPDV* dialog = s.windows->PdvDialogIfLoaded()) {
                    test::Control<QToolButton>(*dialog, "goo").click();
                }
            } else if (p.Service() == "DVBT" || p.Service() == "DVBT-2") {
                Menu(p, "mpdv");
            }
            break;
    }
    QApplication::processEvents();
}

// The computing commands `included` takes, in their order (the measurement view last when the
// change wants the drawing on the map).
void MakeResults(Program& p, const std::function<bool(Step)>& included) {
    for (Step step : kSteps)
        if (included(step) && !(step == Step::Measure && p.change.measurementsLast)) RunStep(p, step);
    if (p.change.measurementsLast && included(Step::Measure)) RunStep(p, Step::Measure);
}

// The two projects the multi-project runs of the service read: the inputs every program starts
// from, studied and saved twice, by a program of their own (a save names the project, which a
// later Go to Map reads).
void SaveProjectsForRuns(const ServicePlan& plan, const std::string& folder) {
    const Change none{"projects", &plan, [](Program&) {}};
    Program p(none, folder);
    GiveInputs(p);
    RunStep(p, Step::Study);
    for (const char* name : {"alpha.NEB", "beta.NEB"}) SaveProjectAs(p, JoinPath(folder, name));
    ASSERT_TRUE(p.s.ui.Messages().empty()) << p.s.ui.Messages().front();
}

// ---- The changes ----

void StationEdit(Program& p) {
    p.s.Button("imgTls")->click();
    QApplication::processEvents();
    Form05& editor = p.s.windows->StationEditor();
    test::TypeInto(&test::Control<QLineEdit>(editor, "Text1", kPowerBox), "100");
    test::Leave(&test::Control<QLineEdit>(editor, "Text1", kPowerBox));
    test::Control<QToolButton>(editor, "Image2").click();  // Store
    editor.hide();
    QApplication::processEvents();
    ASSERT_EQ(p.s.state.stations.Slot(p.s.state.stations.TxCurrent).TxPowerW, 100);
}

void DeleteTx(Program& p) {
    p.s.Button("imgTls")->click();
    QApplication::processEvents();
    Form05& editor = p.s.windows->StationEditor();
    test::Control<QToolButton>(editor, "Command3").click();  // the middle transmitter
    p.s.ui.answers = {Answer::Yes};
    test::Control<QToolButton>(editor, "Image11").click();  // Delete TX
    editor.hide();
    QApplication::processEvents();
    ASSERT_EQ(p.s.state.stations.TxLast, 1);
}

// A class bound of the field scale and the served-population threshold, saved.
void OptionSave(Program& p) {
    p.s.Button("imgOpt")->click();  // Setting
    QApplication::processEvents();
    Form06& options = p.s.windows->OptionSettings();
    const LevelScaleTable before = p.s.state.options.levels;
    for (std::size_t row : {std::size_t{1}, std::size_t{24}}) {
        const int value = test::Control<QLineEdit>(options, "Text1", row).text().toInt() + 4;
        test::TypeInto(&test::Control<QLineEdit>(options, "Text1", row), QString::number(value));
        test::Leave(&test::Control<QLineEdit>(options, "Text1", row));
    }
    test::Control<QPushButton>(options, "Command3").click();  // Save Setting
    QApplication::processEvents();
    for (int entry : {2, 25}) ASSERT_EQ(p.s.state.options.levels.LevelScaleValue(entry), before.LevelScaleValue(entry) + 4);
}

void StudyStep(Program& p) {
    p.s.Button("imgExc")->click();
    QApplication::processEvents();
    Form20& settings = p.s.windows->StudySettings();
    test::Control<QRadioButton>(settings, "StResolut", 2).click();  // "Fine"
    test::Control<QToolButton>(settings, "Image1").click();        // Exit
    QApplication::processEvents();
    ASSERT_FALSE(p.s.state.studies.options.StResolutDraft);
}

void ZoomAndPan(Program& p) {
    Sample& s = p.s;
    const MapWindow before = s.state.map;
    s.Button("imgZin")->click();
    QApplication::processEvents();
    s.Button("imgPan")->click();
    s.Press(400, 400);
    s.Move(440, 380);
    s.Release(440, 380);
    QApplication::processEvents();
    ASSERT_LT(s.state.map.MapScale, before.MapScale);
    ASSERT_NE(s.state.map.MapCentreLon, before.MapCentreLon);
}

void PointCoordinates(Program& p) {
    Menu(p, "puntuale");
    Form24& points = p.s.windows->PointStudy();
    test::Control<QLineEdit>(points, "Text2", 0).setFocus();
    QApplication::processEvents();
    const std::string before = p.s.state.pointStudy.Point(0).Longitude;
    test::TypeInto(&test::Control<QLineEdit>(points, "Text2", 0), "0152600");
    test::Leave(&test::Control<QLineEdit>(points, "Text2", 0));
    QApplication::processEvents();
    ASSERT_NE(p.s.state.pointStudy.Point(0).Longitude, before);
}

void OpenLink(Program& p) {
    Menu(p, "trasingola");
    p.s.ui.files.push_back(p.s.app.File("stretto.trt"));  // the sample link, in the program folder
    test::Control<QToolButton>(p.s.windows->RadioLink(), "imgOpn").click();
    QApplication::processEvents();
    ASSERT_EQ(test::Control<QLineEdit>(p.s.windows->RadioLink(), "tr_nometx").text(), "PEAK MESSINA");
    ASSERT_TRUE(p.s.ui.Messages().empty()) << p.s.ui.Messages().front();
}

void CloseViewer(Program& p) {
    QWidget* viewer = p.s.windows->MeasurementFmIfLoaded();
    if (!viewer) viewer = p.s.windows->MeasurementDabIfLoaded();
    ASSERT_NE(viewer, nullptr);
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_EQ(p.s.windows->MeasurementFmIfLoaded(), nullptr);
    ASSERT_EQ(p.s.windows->MeasurementDabIfLoaded(), nullptr);
}

// File > Quit answered No, and the new-project dialog's Go to Map into DVB-T2.
void GoToMapDvbt2(Program& p) {
    p.s.ui.answers = {Answer::No};
    Menu(p, "esci");
    Form03& dialog = p.s.windows->NewProject();
    ASSERT_TRUE(dialog.isVisible());
    test::Control<QComboBox>(dialog, "Combo4").setCurrentText("DVBT-2");
    ASSERT_TRUE(dialog.Image6_Click());
    QApplication::processEvents();
    ASSERT_EQ(p.Service(), "DVBT-2");
}

const Change kChanges[] = {
    {"StationEdit", &kRadio, StationEdit},
    {"DeleteTx", &kDab, DeleteTx},
    {"OptionSave", &kRadio, OptionSave},
    {"StudyStep", &kDab, StudyStep},
    {"ZoomAndPan", &kRadio, ZoomAndPan},
    {"PointCoordinates", &kDab, PointCoordinates},
    {"OpenLink", &kRadio, OpenLink, false, {Step::Scan}},
    {"FmViewerClosed", &kRadio, CloseViewer, true},
    {"GoToMapIntoDvbt2", &kRadio, GoToMapDvbt2},
};

// ---- Capturing what a command hands out ----

// What one command hands out: the content its driver adds, the message boxes shown from here on,
// and the file it handed to the desktop or the job it printed.
class Capture {
public:
    explicit Capture(Program& p) : p_(p), shown_(p.s.ui.shown.size()), launched_(p.s.ui.launched.size()),
                                   printed_(p.s.ui.printed.size()) {}
    Output Done(bool handed) {
        out.handed = handed;
        if (handed) out.cleared.clear();
        for (std::size_t i = shown_; i < p_.s.ui.shown.size(); ++i)
            if (p_.s.ui.shown[i].kind == "message") out.messages.push_back(Masked(p_.s.ui.shown[i].text, p_.App()));
        return out;
    }
    // The file the command handed to the desktop, if any.
    std::optional<std::string> Launched() const {
        if (p_.s.ui.launched.size() == launched_) return std::nullopt;
        return p_.s.ui.launched.back();
    }
    const PrintJob* Printed() const { return p_.s.ui.printed.size() == printed_ ? nullptr : &p_.s.ui.printed.back(); }
    void Add(const std::string& line) { out.content.push_back(Masked(line, p_.App())); }
    void AddLines(const std::string& text) {
        for (const std::string& line : MaskedLines(text, p_.App())) out.content.push_back(line);
    }
    void AddFile(const std::string& path) { AddLines(ReadFileBytes(path).value_or("<unreadable>")); }
    void AddLabels(QWidget& window, const std::set<std::string>& skipped = {}) {
        std::vector<std::pair<std::string, std::string>> labels;
        for (QLabel* label : window.findChildren<QLabel*>())
            if (!label->objectName().isEmpty() && !skipped.count(label->objectName().toStdString()))
                labels.emplace_back(label->objectName().toStdString(), label->text().toStdString());
        std::sort(labels.begin(), labels.end());
        for (const auto& [name, text] : labels) Add(name + "=" + text);
    }
    Output out;

private:
    Program& p_;
    std::size_t shown_, launched_, printed_;
};

Output NotOffered(const std::string& why) {
    Output out;
    out.cleared = why;
    return out;
}

// What the map shows that is no study: nothing after a clear, the elevation map, a measurement
// drawing. Empty when it shows one.
std::string MapWithoutStudy(Program& p) {
    switch (p.s.state.mapView.MapContentKind) {
        case MapContentKind::Nothing: return "the map holds nothing";
        case MapContentKind::Elevation: return "the map holds the elevation map only";
        case MapContentKind::Measurements: return "the map holds a measurement drawing";
        default: return "";
    }
}

void AddWorkbook(Capture& c, const std::string& path) {
    const test::Xlsx book(path);
    for (const std::string& cell : test::Elements(book.sheet, "c")) {
        const std::string ref = test::Attribute(cell, "r");
        c.Add(ref + "=" + book.Value(ref));
    }
}

void Print(Program& p) {
    p.s.ui.printers = {"Office"};
    p.s.ui.printerChoices = {PrinterChoice{"Office", 1, "A4", 2}};
    p.s.ui.answers = {Answer::Yes, Answer::No};  // Print? Yes; page 2? No
}

// The main window's page: its texts and its pictures (the map, the legend).
Output ReportPage(Program& p, const std::function<void()>& print) {
    Capture c(p);
    // A page of a map the change emptied prints no study: it holds no population either.
    const MapContentKind kind = p.s.state.mapView.MapContentKind;
    const bool noStudy = kind == MapContentKind::Nothing || kind == MapContentKind::Elevation;
    Print(p);
    print();
    QApplication::processEvents();
    const PrintJob* job = c.Printed();
    if (job && !job->pages.empty()) {
        test::TextCatchingDevice page;
        test::PlayPage(job->pages.front(), page);
        for (const std::string& text : page.Texts()) c.Add(text);
        for (const QImage& picture : page.Pictures()) c.Add("picture " + Digest(picture));
    }
    if (noStudy) {
        for (const std::string& line : c.out.content) EXPECT_EQ(line.rfind("Population", 0), std::string::npos) << line;
        c.out.cleared = MapWithoutStudy(p);
        return c.Done(false);
    }
    return c.Done(job != nullptr);
}

// The file's inputs (its header) as they are; the corners of each slot and the population beside
// it as derived values.
Output SaveProject(Program& p) {
    Capture c(p);
    c.out.cleared = MapWithoutStudy(p);
    const std::string path = p.Out("Plan.NEB");
    SaveProjectAs(p, path);
    if (!fs::exists(path)) return c.Done(false);
    const LoadedProject loaded = ReadProjectForOpening(path);
    const ProjectCornerRows& corners = loaded.record.corners;
    c.out.corners.resize(static_cast<std::size_t>(corners.Slots()));
    for (int t = 0; t < corners.Slots(); ++t)
        for (int r = 0; r < corners.GridSize(); ++r)
            for (int col = 0; col < corners.GridSize(); ++col)
                if (corners.TxCornerValid(t, r, col))
                    c.out.corners[static_cast<std::size_t>(t)][r * 1000 + col] = {corners.TxCornerLoss1(t, r, col),
                                                                                   corners.TxCornerLoss2(t, r, col)};
    c.AddLines(ReadFileBytes(path).value_or("").substr(0, loaded.record.header.HeaderLength));
    if (const auto population = ReadFileBytes(p.Out("Plan.csv")))
        c.out.derived["population"] = Masked(*population, p.App());
    return c.Done(true);
}

Output PopulationTable(Program& p) {
    Capture c(p);
    c.out.cleared = MapWithoutStudy(p);
    test::Click(&test::Control<QLabel>(*p.s.main, "Label29"));
    QApplication::processEvents();
    const std::optional<std::string> table = c.Launched();
    if (table) c.AddFile(*table);
    return c.Done(table.has_value());
}

Output ExportGoogle(Program& p) {
    Capture c(p);
    if (p.s.state.mapView.MapContentKind != MapContentKind::Measurements) c.out.cleared = MapWithoutStudy(p);
    const std::string path = p.Out("Map.KMZ");
    p.s.ui.files.push_back(path);
    Menu(p, "kmlgen");
    if (!fs::exists(path)) return c.Done(false);
    for (const std::string& name : test::ZipEntryNames(path)) {
        const std::string bytes = test::ZipEntryBytes(path, name.c_str());
        if (name.size() > 4 && name.substr(name.size() - 4) == ".kml") c.AddLines(bytes);
        else c.Add(name + " " + DigestOfPicture(bytes));
    }
    return c.Done(true);
}

// The hidden Export to OSM entry, as the menu triggers it.
Output ExportOsm(Program& p) {
    Capture c(p);
    if (p.s.state.mapView.MapContentKind != MapContentKind::Measurements) c.out.cleared = MapWithoutStudy(p);
    Menu(p, "osmgen");
    const std::optional<std::string> page = c.Launched();
    if (!page) return c.Done(false);
    c.AddFile(*page);
    std::vector<std::string> tiles;
    for (const auto& e : fs::directory_iterator(fs::path(*page).parent_path()))
        if (e.path().extension() == ".png") tiles.push_back(e.path().string());
    std::sort(tiles.begin(), tiles.end());
    for (const std::string& tile : tiles)
        c.Add(fs::path(tile).filename().string() + " " + DigestOfPicture(ReadFileBytes(tile).value_or("")));
    return c.Done(true);
}

// The hidden Export to AM entry: a study of its own, its grid file.
Output ExportAm(Program& p) {
    Capture c(p);
    if (p.s.state.mapView.MapContentKind != MapContentKind::Measurements) c.out.cleared = MapWithoutStudy(p);
    const std::size_t before = p.s.ui.shown.size();
    Menu(p, "AMExp");
    std::string written;
    for (std::size_t i = before; i < p.s.ui.shown.size(); ++i)
        if (p.s.ui.shown[i].text.rfind("Export completed in file ", 0) == 0)
            written = p.s.ui.shown[i].text.substr(std::string("Export completed in file ").size());
    if (!written.empty()) c.AddFile(written);
    return c.Done(!written.empty());
}

Form24& PointWindow(Program& p) {
    if (!p.s.windows->PointStudyIfLoaded() || !p.s.windows->PointStudy().isVisible()) Menu(p, "puntuale");
    return p.s.windows->PointStudy();
}

void AddPointGrid(Capture& c, Form24& points) {
    c.Add(test::Control<QLabel>(points, "Label26").text().toStdString());
    for (int k = 0; k < kStudyPointCount; ++k) {
        std::string row = test::Control<QLineEdit>(points, "Text1", k).text().toStdString();
        for (const char* box : {"Text2", "Text3"}) row += "|" + test::Control<QLineEdit>(points, box, k).text().toStdString();
        for (int t = 0; t < kPointTableSlots; ++t)
            row += "|" + test::Control<QLabel>(points, "Label2", kPointTableSlots * k + t).text().toStdString();
        c.Add(row);
    }
}

Output PointStudyTable(Program& p) {
    Capture c(p);
    Form24& points = PointWindow(p);
    test::Control<QPushButton>(points, "Command1").click();  // Field
    AddPointGrid(c, points);
    return c.Done(true);
}

Output PointStudyExcel(Program& p) {
    Capture c(p);
    test::Control<QToolButton>(PointWindow(p), "Image1").click();
    const std::optional<std::string> book = c.Launched();
    if (book) AddWorkbook(c, *book);
    return c.Done(book.has_value());
}

Output PointStudyEarthView(Program& p) {
    Capture c(p);
    test::Control<QToolButton>(PointWindow(p), "imgGoo").click();
    const std::optional<std::string> kml = c.Launched();
    if (kml) c.AddFile(*kml);
    return c.Done(kml.has_value());
}

// The window printed as a picture: what it shows when printed.
Output PointStudyPrint(Program& p) {
    Capture c(p);
    Form24& points = PointWindow(p);
    Print(p);
    Entry(points, "printCP")->trigger();
    QApplication::processEvents();
    ShotOfCell(p, &points, "PointStudyPrint");
    if (c.Printed()) AddPointGrid(c, points);
    return c.Done(c.Printed() != nullptr);
}

void AddEchoes(Capture& c, Form28& echoes) {
    const EchoPatternChart& chart = echoes.Chart();
    if (const std::optional<ArcSecondPoint> point = echoes.Point()) c.Add(PointStudyCaption(point->lon, point->lat));
    c.Add("reference " + std::to_string(chart.ref) + " first " + std::to_string(chart.F));
    for (std::size_t i = 0; i < chart.L.size(); ++i)
        c.Add(Figure(chart.L[i]) + " dB " + std::to_string(chart.D.at(i)) + " us " + (chart.W.at(i) ? "in" : "out"));
    for (const EchoText& text : chart.texts) c.Add(text.text);
}

Output EchoPatternView(Program& p) {
    Capture c(p);
    if (Form26* study = p.s.windows->MapPointStudyIfLoaded()) {
        test::Control<QToolButton>(*study, "Image3").click();  // View Echoes Pattern
    }
    else PopupEntry(p, MapMenuEntry::EchoPattern);
    QApplication::processEvents();
    Form28* echoes = p.s.windows->EchoPatternIfLoaded();
    if (echoes) AddEchoes(c, *echoes);
    return c.Done(echoes != nullptr);
}

Output MapPointStudy(Program& p) {
    Capture c(p);
    PopupEntry(p, MapMenuEntry::PointStudy);
    Form26* study = p.s.windows->MapPointStudyIfLoaded();
    if (study)
        for (const PointStudyCells& row : study->ShownRows()) c.Add(Joined(row));
    return c.Done(study != nullptr);
}

// The result window's figures, its date and time left out (the run's own).
void AddLinkResult(Capture& c, Form08& result) {
    c.Add(result.windowTitle().toStdString());
    c.AddLabels(result, {"Label51", "Label55"});
    c.Add("chart " + Digest(result.ChartImage()));
}

Form08* ShownLinkResult(Program& p) {
    Form08* result = p.s.windows->LinkResultIfLoaded();
    return result && result->isVisible() ? result : nullptr;
}

// A computing command of the link window and the window it fills, as shown.
template <class Window>
Output RunAndCapture(Program& p, Step step, Window* (*shown)(Program&), void (*add)(Capture&, Window&)) {
    Capture c(p);
    RunStep(p, step);
    Window* window = shown(p);
    if (window) add(c, *window);
    return c.Done(window != nullptr);
}

Output LinkRunStudy(Program& p) { return RunAndCapture(p, Step::Link, ShownLinkResult, AddLinkResult); }

// A command of the result window's File menu, on the window shown.
Output LinkResultMenu(Program& p, const char* entry, const std::function<bool(Capture&, Form08&)>& handed) {
    Capture c(p);
    Form08* result = ShownLinkResult(p);
    if (!result) return NotOffered("no link result window on the screen");
    Entry(*result, entry)->trigger();
    QApplication::processEvents();
    return c.Done(handed(c, *result));
}

Output LinkResultSave(Program& p) {
    const std::string path = p.Out("link.trt");
    p.s.ui.files.push_back(path);
    return LinkResultMenu(p, "salvatrt", [&](Capture& c, Form08&) {
        if (!fs::exists(path)) return false;
        c.AddFile(path);
        return true;
    });
}

Output LinkResultExport(Program& p) {
    return LinkResultMenu(p, "espgoo", [](Capture& c, Form08&) {
        const std::optional<std::string> kml = c.Launched();
        if (kml) c.AddFile(*kml);
        return kml.has_value();
    });
}

Output LinkResultPrint(Program& p) {
    Print(p);
    return LinkResultMenu(p, "statrsi", [&p](Capture& c, Form08& result) {
        ShotOfCell(p, &result, "LinkResultPrint");
        if (!c.Printed()) return false;
        AddLinkResult(c, result);
        return true;
    });
}

Form16* ShownPathFinder(Program& p) {
    Form16& finder = p.s.windows->PathFinder();
    return finder.isVisible() ? &finder : nullptr;
}

void AddPathFinderList(Capture& c, Form16& finder) {
    c.Add(test::Control<QLabel>(finder, "Label1").text().toStdString());
    for (const auto& row : finder.ListedRows()) c.Add(Joined(row));
}

Output PathFinderScan(Program& p) { return RunAndCapture(p, Step::Scan, ShownPathFinder, AddPathFinderList); }

// A command of the path finder's list, on the window shown.
Output PathFinderCommand(Program& p, const std::function<bool(Capture&, Form16&)>& run) {
    Capture c(p);
    Form16* finder = ShownPathFinder(p);
    if (!finder) return NotOffered("no path finder list on the screen");
    const bool handed = run(c, *finder);
    QApplication::processEvents();
    return c.Done(handed);
}

Output PathFinderPickSite(Program& p) {
    return PathFinderCommand(p, [&p](Capture& c, Form16& finder) {
        if (finder.ListedRows().empty()) {
            c.out.cleared = "the path finder lists no site";
            return false;
        }
        finder.fg1_Click(1, 0);  // the nearest site
        QApplication::processEvents();
        Form08* result = ShownLinkResult(p);
        if (result) AddLinkResult(c, *result);
        return result != nullptr;
    });
}

Output PathFinderCopy(Program& p) {
    return PathFinderCommand(p, [&p](Capture& c, Form16& finder) {
        const std::size_t before = p.s.ui.clipboardTexts.size();
        const QPointF at(20, 20);
        QWidget* list = test::Control<QTableWidget>(finder, "fg1").viewport();
        QMouseEvent right(QEvent::MouseButtonPress, at, list->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(list, &right);
        if (p.s.ui.clipboardTexts.size() == before) return false;
        c.AddLines(p.s.ui.clipboardTexts.back());
        return true;
    });
}

// The listing printed as pictures: the list it was printed from.
Output PathFinderPrint(Program& p) {
    Print(p);
    return PathFinderCommand(p, [](Capture& c, Form16& finder) {
        test::Control<QToolButton>(finder, "i_prn").click();
        if (!c.Printed()) return false;
        c.Add(std::to_string(c.Printed()->pages.size()) + " pages");
        AddPathFinderList(c, finder);
        return true;
    });
}

Output PathFinderExcel(Program& p) {
    return PathFinderCommand(p, [](Capture& c, Form16& finder) {
        test::Control<QToolButton>(finder, "Image1").click();
        const std::optional<std::string> book = c.Launched();
        if (book) AddWorkbook(c, *book);
        return book.has_value();
    });
}

Output PathFinderEarthView(Program& p) {
    return PathFinderCommand(p, [](Capture& c, Form16& finder) {
        test::Control<QToolButton>(finder, "Image2").click();
        const std::optional<std::string> kml = c.Launched();
        if (kml) c.AddFile(*kml);
        return kml.has_value();
    });
}

// The check's report and its markers.
Output ProtectionPoints(Program& p) {
    const std::string& service = p.Service();
    if (service != "DAB VHF" && service != "DVBT" && service != "DVBT-2") {
        EXPECT_FALSE(p.s.main->Bar().Entry("mpdvmenu")->isVisible()) << service;
        return NotOffered("the PDV menu is hidden in a " + service + " project");
    }
    Capture c(p);
    RunStep(p, Step::Protection);
    const std::optional<std::string> report = c.Launched();
    if (report) c.AddFile(*report);
    for (const PdvMarker& m : p.s.state.protection.PdvMarkers)
        c.Add("marker " + std::to_string(m.Colour) + " at " + Figure(m.Lon) + "," + Figure(m.Lat));
    return c.Done(report.has_value());
}

// The DVB-T2 tender files of the shipped lists.
Output ProtectionTender(Program& p) {
    if (p.Service() != "DVBT-2") {
        EXPECT_FALSE(p.s.main->Bar().Entry("mpdvbandi")->isVisible()) << p.Service();
        return NotOffered("PDV Bandi DVBT2 is hidden in a " + p.Service() + " project");
    }
    Capture c(p);
    Menu(p, "mpdvbandi");
    FormPDVB& tender = p.s.windows->Tender();
    const std::string supplied = p.s.app.File("pdv/pdvforniti/");
    p.s.ui.files = {supplied + "pdv_nazionali.csv", supplied + "pdv_esteri.csv", supplied + "pdv_popolazione.csv"};
    test::Control<QToolButton>(tender, "Image3").click();
    test::Control<QToolButton>(tender, "Image1").click();
    test::Control<QToolButton>(tender, "Image2").click();
    test::Control<QPushButton>(tender, "Command1").click();
    QApplication::processEvents();
    const std::string folder = p.s.app.File("pdv/pdvelaborati");
    bool written = false;
    for (const char* name : {"pdvNaz.csv", "pdvEst.csv", "pdvPop.csv"}) {
        const std::string path = JoinPath(folder, name);
        if (!fs::exists(path)) continue;
        written = true;
        c.Add(name);
        c.AddFile(path);
    }
    tender.hide();
    return c.Done(written);
}

// The FM viewer with a drawing, whose exports come with it; nullptr in a project of another service.
Form13* FmViewer(Program& p) {
    if (p.Service() != "RADIO") return nullptr;
    auto* viewer = static_cast<Form13*>(MeasurementViewer(p));
    // The exports come with a drawing.
    if (viewer && !test::Control<QToolButton>(*viewer, "Image1").isVisible()) ViewMeasurements(p);
    return viewer;
}

Output MeasureExportText(Program& p) {
    Form13* viewer = FmViewer(p);
    if (!viewer) return NotOffered("the FM viewer's exports: a " + p.Service() + " project has no FM viewer");
    Capture c(p);
    const std::string path = p.Out("track.TXT");
    p.s.ui.files.push_back(path);
    test::Control<QToolButton>(*viewer, "Image1").click();
    if (fs::exists(path)) c.AddFile(path);
    return c.Done(fs::exists(path));
}

Output MeasureExportEarth(Program& p) {
    Form13* viewer = FmViewer(p);
    if (!viewer) return NotOffered("the FM viewer's exports: a " + p.Service() + " project has no FM viewer");
    Capture c(p);
    test::Control<QToolButton>(*viewer, "Image2").click();
    const std::optional<std::string> kml = c.Launched();
    if (kml) c.AddFile(*kml);
    return c.Done(kml.has_value());
}

Output DabExportEarth(Program& p) {
    if (p.Service() != "DAB VHF") return NotOffered("the DAB viewer's export: a " + p.Service() + " project has no DAB viewer");
    auto* viewer = static_cast<FormQirx*>(MeasurementViewer(p));
    if (viewer && !test::Control<QToolButton>(*viewer, "btn_expgoo").isVisible()) ViewMeasurements(p);
    Capture c(p);
    if (viewer) test::Control<QToolButton>(*viewer, "btn_expgoo").click();
    const std::optional<std::string> kml = c.Launched();
    if (kml) c.AddFile(*kml);
    return c.Done(kml.has_value());
}

Output MeasureView(Program& p) {
    if (p.Service() != "RADIO" && p.Service() != "DAB VHF") return NotOffered("Measure opens no viewer in a " + p.Service() + " project");
    Capture c(p);
    ViewMeasurements(p);
    for (const auto& [name, text] : test::MeasureTexts(p.s.main)) c.Add(name + "=" + text);
    c.Add("map " + Digest(p.s.main->MapImage()));
    return c.Done(p.s.state.mapView.MapContentKind == MapContentKind::Measurements);
}

// The two projects saved with their study before any change: the municipality table. Closing the
// window afterwards puts the program's view back.
Output MultiProjectRun(Program& p) {
    Sample& s = p.s;
    Capture c(p);
    s.Button("imgMPj")->click();
    QApplication::processEvents();
    Form09& window = s.windows->MultiProject();
    test::Control<QToolButton>(window, "imgOpn").click();
    QApplication::processEvents();
    auto* folders = static_cast<QFileSystemModel*>(test::Control<QTreeView>(window, "Dir1").model());
    test::Control<QTreeView>(window, "Dir1").setCurrentIndex(folders->index(QString::fromStdString(p.mp)));
    QApplication::processEvents();
    if (test::Control<QTreeView>(window, "Dir1").isVisible()) test::Control<QPushButton>(window, "DirSel").click();
    QApplication::processEvents();
    const std::string table = p.Out("towns.csv");
    if (test::Control<QToolButton>(window, "Image6").isVisible()) {
        s.ui.files.push_back(table);
        test::Control<QToolButton>(window, "Image6").click();  // Perform Study
        QApplication::processEvents();
    } else {
        c.out.cleared = "no run offered for " + std::to_string(window.RowCount()) + " projects of the service";
    }
    if (fs::exists(table)) c.AddFile(table);
    test::Control<QToolButton>(window, "Image3").click();  // Exit
    QApplication::processEvents();
    return c.Done(fs::exists(table));
}

// ---- The drivers, in the order each program runs them ----

// The commands of one result run together, the groups in the order below: the measurement
// drawing after the map's study, the multi-project run, which takes the main window over, last.
// Within a group only the first command meets the result as the change left it (the others may
// find it made again), so the order within each group turns by one from one change to the next.
struct Driver {
    UserCommand command;
    int group;
    std::function<Output(Program&)> run;
};

const Driver kDrivers[] = {
    {UserCommand::SaveProject, 0, SaveProject},
    {UserCommand::PopulationTable, 0, PopulationTable},
    {UserCommand::ExportGoogle, 0, ExportGoogle},
    {UserCommand::ExportOsm, 0, ExportOsm},
    {UserCommand::ExportAm, 0, ExportAm},
    {UserCommand::PrintProject, 0,
     [](Program& p) {
         Output out = ReportPage(p, [&p] { p.s.Button("imgPrn")->click(); });
         ShotOfCell(p, p.s.main, "PrintProject");
         return out;
     }},
    {UserCommand::PrintMenu, 0, [](Program& p) { return ReportPage(p, [&p] { Menu(p, "stacopefin"); }); }},
    {UserCommand::PointStudyExcel, 1, PointStudyExcel},
    {UserCommand::PointStudyEarthView, 1, PointStudyEarthView},
    {UserCommand::PointStudyPrint, 1, PointStudyPrint},
    {UserCommand::PointStudyTable, 1, PointStudyTable},
    {UserCommand::EchoPatternView, 2, EchoPatternView},
    {UserCommand::MapPointStudy, 2, MapPointStudy},
    {UserCommand::LinkResultSave, 3, LinkResultSave},
    {UserCommand::LinkResultExport, 3, LinkResultExport},
    {UserCommand::LinkResultPrint, 3, LinkResultPrint},
    {UserCommand::LinkRunStudy, 3, LinkRunStudy},
    {UserCommand::PathFinderCopy, 4, PathFinderCopy},
    {UserCommand::PathFinderPrint, 4, PathFinderPrint},
    {UserCommand::PathFinderExcel, 4, PathFinderExcel},
    {UserCommand::PathFinderEarthView, 4, PathFinderEarthView},
    {UserCommand::PathFinderScan, 4, PathFinderScan},
    {UserCommand::PathFinderPickSite, 4, PathFinderPickSite},
    {UserCommand::ProtectionPoints, 5, ProtectionPoints},
    {UserCommand::ProtectionTender, 5, ProtectionTender},
    {UserCommand::MeasureExportText, 6, MeasureExportText},
    {UserCommand::MeasureExportEarth, 6, MeasureExportEarth},
    {UserCommand::DabExportEarth, 6, DabExportEarth},
    {UserCommand::MeasureView, 6, MeasureView},
    {UserCommand::MultiProjectRun, 7, MultiProjectRun},
};

using Outputs = std::map<UserCommand, Output>;

// The drivers of `commands`, each group turned by `turn`.
Outputs RunDrivers(Program& p, const std::vector<UserCommand>& commands, std::size_t turn) {
    std::map<int, std::vector<const Driver*>> groups;
    for (const Driver& d : kDrivers)
        if (std::find(commands.begin(), commands.end(), d.command) != commands.end()) groups[d.group].push_back(&d);
    Outputs outputs;
    for (auto& [group, drivers] : groups) {
        std::rotate(drivers.begin(), drivers.begin() + static_cast<std::ptrdiff_t>(turn % drivers.size()), drivers.end());
        for (const Driver* d : drivers) {
            SCOPED_TRACE(std::string(CommandName(d->command)));
            ForgetAnswers(p);
            outputs[d->command] = d->run(p);
        }
    }
    return outputs;
}

std::string Shown(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < 40; ++i) text += "  " + lines[i] + "\n";
    return text;
}

// Where two contents part, for the failure message: the first line that differs and the lines
// each holds that the other does not.
std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::string text;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n && text.empty(); ++i)
        if (a[i] != b[i]) text = "first at line " + std::to_string(i) + "\n";
    const std::multiset<std::string> inA(a.begin(), a.end()), inB(b.begin(), b.end());
    std::vector<std::string> onlyA, onlyB;
    std::set_difference(inA.begin(), inA.end(), inB.begin(), inB.end(), std::back_inserter(onlyA));
    std::set_difference(inB.begin(), inB.end(), inA.begin(), inA.end(), std::back_inserter(onlyB));
    text += "only in A:\n" + Shown(onlyA) + "only in B:\n" + Shown(onlyB);
    return text;
}

// A refusal says what to run.
bool NamesTheRunToDo(const std::string& message) {
    for (std::size_t at = message.find("Run "); at != std::string::npos; at = message.find("Run ", at + 1))
        if (at == 0 || message[at - 1] == ' ' || message[at - 1] == '\n') return true;
    return false;
}

// A and B of one command under one change: the same, or A handed out nothing, the result not on
// show or the command saying which result is out of date and what to run. A save may leave out
// what B holds, never differ from it.
void ExpectCurrentOrRefused(const Output& a, const Output& b) {
    if (a.handed && b.handed) {
        EXPECT_TRUE(a.content == b.content) << Difference(a.content, b.content);
        for (std::size_t t = 0; t < a.corners.size(); ++t) {
            // A corner the fresh study did not need is not compared.
            int differing = 0;
            std::string example;
            for (const auto& [corner, losses] : a.corners[t]) {
                const auto fresh = t < b.corners.size() ? b.corners[t].find(corner) : a.corners[t].end();
                if (t < b.corners.size() && fresh != b.corners[t].end() && fresh->second != losses) {
                    if (differing++ == 0)
                        example = "corner " + std::to_string(corner) + ": " + Figure(losses.first) + "/" +
                                  Figure(losses.second) + " against " + Figure(fresh->second.first) + "/" +
                                  Figure(fresh->second.second);
                }
            }
            EXPECT_EQ(differing, 0) << differing << " corners of slot " << t
                                    << " saved with other losses than a fresh program computes; " << example;
        }
        for (const auto& [name, value] : a.derived) {
            const auto fresh = b.derived.find(name);
            EXPECT_TRUE(fresh != b.derived.end() && fresh->second == value)
                << name << " saved, but not what a fresh program computes";
        }
        EXPECT_EQ(a.messages, b.messages);
        return;
    }
    if (a.handed) {
        ADD_FAILURE() << "handed out what a fresh program does not:\n" << Shown(a.content) << "the fresh program:\n"
                      << Shown(b.content) << Shown(b.messages) << b.cleared;
        return;
    }
    // Nothing handed out: the result is not on show (and the planner sees why), or the command
    // said which result is out of date and what to run.
    if (!a.cleared.empty()) return;
    ASSERT_FALSE(a.messages.empty()) << "nothing handed out and nothing said; the fresh program hands out:\n"
                                     << Shown(b.content);
    EXPECT_TRUE(NamesTheRunToDo(a.messages.back())) << "the message names no command to run: " << a.messages.back();
}

// The output commands that hand out a result, each with its driver; a command without one fails
// here with its name.
std::vector<UserCommand> DrivenOutputCommands() {
    std::vector<UserCommand> commands;
    for (int i = 0; i < kUserCommandCount; ++i) {
        const auto command = static_cast<UserCommand>(i);
        if (OutputOf(command) == CommandOutput::None || ResultOf(command) == CommandResult::None) continue;
        const bool driven = std::any_of(std::begin(kDrivers), std::end(kDrivers),
                                        [command](const Driver& d) { return d.command == command; });
        if (driven) commands.push_back(command);
        else ADD_FAILURE() << CommandName(command) << " hands out a result but has no driver in this table";
    }
    return commands;
}

TEST(CurrentResultsCross, EveryOutputAfterEveryChangeIsTheFreshOneOrRefusedNamingTheRun) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    const std::vector<UserCommand> commands = DrivenOutputCommands();
    test::TempFolder projects;
    SaveProjectsForRuns(kRadio, projects.File("radio"));
    SaveProjectsForRuns(kDab, projects.File("dab"));
    ASSERT_FALSE(HasFatalFailure());
    for (std::size_t turn = 0; turn < std::size(kChanges); ++turn) {
        const Change& change = kChanges[turn];
        SCOPED_TRACE(change.name);
        Outputs a;
        {
            Program p(change, projects.File(change.plan == &kRadio ? "radio" : "dab"));
            GiveInputs(p);
            MakeResults(p, [](Step) { return true; });
            ForgetAnswers(p);
            change.apply(p);
            ASSERT_FALSE(HasFatalFailure()) << "the change could not be made";
            test::Screenshot(p.s.main, (std::string("cross-") + change.name).c_str());
            a = RunDrivers(p, commands, turn);
        }
        Outputs b;
        {
            Program p(change, projects.File(change.plan == &kRadio ? "radio" : "dab"));
            p.fresh = true;
            GiveInputs(p);
            MakeResults(p, [&change](Step s) { return change.madeBeforeChange.count(s) > 0; });
            ForgetAnswers(p);
            change.apply(p);
            MakeResults(p, [&change](Step s) { return change.madeBeforeChange.count(s) == 0; });
            b = RunDrivers(p, commands, turn);
        }
        for (UserCommand command : commands) {
            SCOPED_TRACE(std::string(CommandName(command)) + " after " + change.name);
            ExpectCurrentOrRefused(a[command], b[command]);
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
