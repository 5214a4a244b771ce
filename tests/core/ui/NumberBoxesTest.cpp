// Number boxes that feed a computation, as a user fills them in every window that has them: a text
// that is no number is refused with a message naming the box, before anything runs. The link
// window, the DAB check's dialog and dav's table (the point-study, multi-project and maintenance
// windows have no number box; the tender window's radius is held by its own tests).

#include "core/NumberBox.h"
#include "core/ScriptedInteraction.h"
#include "dav/DavWindow.h"
#include "protection/ui/PdvDialog.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/PathFinderWindow.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace nebw {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* window;  // "link", "PDV", "dAv"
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
    {"dAv", "dav_0", "1e999", "0\u00B0"},
    {"dAv", "dav_3", "abc", "90\u00B0"},
    {"dAv", "dav_11", "12,5", "330\u00B0"},
};

std::string Refusal(const Case& c) { return *NotANumberMessage({{c.named, c.text}}); }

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
            s.ui.shown.clear();
            link.Command3->click();  // the path finder from the TX end
            QApplication::processEvents();
            EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{Refusal(c)});
            EXPECT_FALSE(s.windows->PathFinder().isVisible());
            if (std::string(c.box) == "tr_gatx") test::Screenshot(&link, "number-box-link-refused");
            box->setText(before);
        }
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
        for (const auto& e : fs::directory_iterator(s.app.Path()))
            EXPECT_NE(e.path().filename().string().rfind("pdvtableout", 0), 0u) << e.path();
    }

    // dav: nothing asked, nothing written. An empty box is 0, as its table says.
    {
        test::TempFolder app;
        ScriptedInteraction ui;
        dav::Form1 window(app.File("antenne"), ui);
        window.show();
        window.Command1->click();  // "Ogni 30°"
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
}  // namespace nebw
