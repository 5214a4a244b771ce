// Number boxes that feed a computation, as a user fills them in every window that has them: a text
// that is no number (or, in a coordinate box, no coordinate) is refused with a message naming the
// box, before anything runs. One table of (window, box, text) cases over the link, point-study,
// protection and dav windows; every other box a user can type into in those windows and in the
// multi-project and maintenance windows is listed with what it holds instead, so a number box
// added later without a case fails here.

#include "core/Coordinates.h"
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
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"

#include <QAbstractSpinBox>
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
    {"PDV", "rdcpdv", "1e999", "Raggio di Calcolo PDV (Km)"},
    {"PDV", "rdcpdv", "500 km", "Raggio di Calcolo PDV (Km)"},
    {"link", "tr_lotx", "abc", "TX Longitude"},
    {"link", "tr_latx", "nowhere", "TX Latitude"},
    {"link", "tr_lorx", "x", "RX Longitude"},
    {"link", "tr_larx", "1e999", "RX Latitude"},
    {"point", "Text2_6", "abc", "Long. of point 7"},
    {"point", "Text3_6", "1e999", "Latit. of point 7"},
    {"tender", "pvrdc", "abc", "Max RdC (Km)"},
    {"tender", "pvrdc", "1e999", "Max RdC (Km)"},
    {"dAv", "dav_0", "1e999", "0\u00B0"},
    {"dAv", "dav_3", "abc", "90\u00B0"},
    {"dAv", "dav_11", "12,5", "330\u00B0"},
};

bool IsCoordinateBox(const Case& c) {
    const std::string box = c.box;
    return std::string(c.window) == "point" || box == "tr_lotx" || box == "tr_latx" || box == "tr_lorx" || box == "tr_larx";
}

std::string Refusal(const Case& c) {
    return IsCoordinateBox(c) ? NotACoordinateMessage(c.named, c.text) : *NotANumberMessage({{c.named, c.text}});
}

// Boxes a user types into that feed no computation as a number, by window, with what they hold.
const std::pair<const char*, const char*> kTextBoxes[] = {
    {"link", "tr_nometx"},  // site names
    {"link", "tr_nomerx"},
    {"point", "Text1_"},    // point names
    {"multi-project", "PrjDirName"},  // the projects folder
    {"admin", "Text1"},               // a customer's folder name; Text2 and Text3 show progress
    {"admin", "Text2"},
    {"admin", "Text3"},
    {"update files", "t_a"},          // a note on the changes
    {"update files", "t_key"},        // the signing key file's path
};

// A box of a numbered row of boxes stands for its row ("dav_3" for every "dav_<n>").
std::string Family(const std::string& box) { return box.substr(0, box.find_last_not_of("0123456789") + 1); }

// Every box of a window that a user can type into is a case of the table (or of its row of boxes)
// or a text box.
void EveryTypedBoxIsKnown(QWidget& window, const char* name) {
    std::set<std::string> known;
    for (const Case& c : kCases)
        if (std::string(c.window) == name) known.insert(Family(c.box));
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (box->isReadOnly() || qobject_cast<QComboBox*>(box->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(box->parentWidget()) || !box->isVisibleTo(&window))
            continue;
        const std::string box_name = box->objectName().toStdString();
        bool listed = known.count(Family(box_name)) > 0;
        for (const auto& [w, prefix] : kTextBoxes)
            listed = listed || (std::string(w) == name && box_name.rfind(prefix, 0) == 0);
        EXPECT_TRUE(listed) << name << ": box \"" << box_name << "\" is neither a number box of the table nor a text box";
    }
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
        s.main->mpdv->trigger();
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
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
