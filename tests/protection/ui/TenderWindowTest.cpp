// The tender window on the sample program folder: "PDV Bandi DVBT2" shows it, its pickers start in
// pdv/pdvforniti, and "Crea files csv" writes the merged files of the shipped lists.

#include "protection/ui/TenderWindow.h"
#include "mapview/ui/CommandBar.h"

#include "core/TextFile.h"
#include "stations/StationSlots.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

// A DVB-T2 transmitter of 1 kW on DINNAMMARE, channel 21, dual polarisation, in a slot.
void PutTransmitter(test::SampleProgram& s, int slot, const char* broadcaster) {
    StationRecord& tx = s.state.stations.Slot(slot);
    tx.TxStationName = "T2 DINNAMMARE";
    tx.TxSiteName = "DINNAMMARE";
    // Coordinates are in arc-seconds: 55662 / 3600 = 15.4617 degrees east, 137370 / 3600 = 38.1583
    // degrees north.
    tx.TxLon = 55662;
    tx.TxLat = 137370;
    tx.TxGroundElev = 1061;
    tx.TxHeightAgl = 35;
    // Ground elevation plus antenna height, 1061 + 35; the sum is stored on its own, so it has to
    // be changed together with the two fields above.
    tx.TxHeightAsl = 1096;
    tx.TxBroadcaster = broadcaster;
    tx.TxFreqMHz = 474;
    tx.TxChannel = "21";
    tx.TxPowerW = 1000;
    // The merged national file checked below writes this value as "M" in its pol column.
    tx.TxPolarization = 2;
    tx.TxAntennaDir = AntennaFolder(s.app.Path());
    tx.TxAntennaName = "ISOTROPIC";
    tx.TxPatternText = kPatternNotLoaded;
    // Comes last because it is given nothing but the slot number: the antenna folder, the name and
    // the not-loaded mark must already be in the record.
    s.main->LoadAntenna(slot);
}

// A file that can't be read counts as empty, so a missing output shows up as a failed size check.
// The pieces are copied into strings because the bytes they come from die with this function.
std::vector<std::string> Lines(const std::string& path) {
    const std::string bytes = ReadFileBytes(path).value_or("");
    std::vector<std::string> lines;
    for (std::string_view line : SplitCrLf(bytes)) lines.emplace_back(line);
    return lines;
}

// One window goes through a complete run, a run with a smaller radius and a refused run. Each
// stage relies on the chosen lists and the output files left by the one before, so the blocks
// can't be reordered.
TEST(TenderWindow, WritesTheMergedFilesOfTheShippedLists) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain";
    test::SampleProgram s("200", "", nullptr, "DVBT-2");
    // The test works on a copy because it later empties the national list, which must not happen
    // to the lists in the built application folder.
    fs::copy(fs::path(NEBW_BUILT_APP_DIR) / "pdv", s.app.File("pdv"), fs::copy_options::recursive);
    PutTransmitter(s, 0, "SAMPLE T2");
    s.state.stations.TxLast = 0;
    s.state.studies.columns.txEnable[0] = true;
    // A copy taken by value, so that the comparison after the run is against the settings as they
    // were before it.
    const PropagationSettings before = s.state.options.propagation;

    s.main->Bar().Entry("mpdvbandi")->trigger();
    QApplication::processEvents();
    FormPDVB& w = s.windows->Tender();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "PDVB");
    EXPECT_FALSE(s.state.studies.StudyRunning);
    EXPECT_EQ(test::Control<QLineEdit>(w, "pvrdc").text(), "300");
    EXPECT_FALSE(test::Control<QFrame>(w, "pg").isVisible());
    EXPECT_FALSE(test::Control<QLabel>(w, "Label7").isVisible());
    test::Screenshot(&w, "FormPDVB");

    // The pickers start in pdv/pdvforniti; a cancel leaves "*.csv".
    const std::string supplied = s.app.Path() + "/pdv/pdvforniti/";
    // The answers are used up in click order: Image3 gets the national list, Image1 the foreign
    // one, and Image2 gets std::nullopt, which stands for a cancel.
    s.ui.files = {supplied + "pdv_nazionali.csv", supplied + "pdv_esteri.csv", std::nullopt};
    test::Control<QToolButton>(w, "Image3").click();
    test::Control<QToolButton>(w, "Image1").click();
    test::Control<QToolButton>(w, "Image2").click();
    EXPECT_EQ(test::Control<QLabel>(w, "pdvnaz").text().toStdString(), supplied + "pdv_nazionali.csv");
    EXPECT_EQ(test::Control<QLabel>(w, "pdvpop").text(), "*.csv");
    ASSERT_FALSE(s.ui.shown.empty());
    EXPECT_EQ(s.ui.shown.back().kind, "open");
    s.ui.files = {supplied + "pdv_popolazione.csv"};
    test::Control<QToolButton>(w, "Image2").click();

    // The click returns only after the run has ended, so the running flag and the hidden button
    // can be seen only from the yield hook. The "or" keeps a state once seen, whatever later
    // yields find.
    bool runningSeen = false;
    bool buttonHidden = false;
    s.ui.onYield = [&] {
        runningSeen = runningSeen || s.state.studies.StudyRunning;
        buttonHidden = buttonHidden || !test::Control<QPushButton>(w, "Command1").isVisible();
    };
    test::Control<QPushButton>(w, "Command1").click();
    // The hook refers to the two local flags, which are destroyed before the sample program;
    // clearing it keeps later runs and the teardown away from them.
    s.ui.onYield = nullptr;
    EXPECT_TRUE(runningSeen);
    EXPECT_TRUE(buttonHidden);
    EXPECT_FALSE(s.state.studies.StudyRunning);
    EXPECT_EQ(s.state.options.propagation, before);
    EXPECT_TRUE(test::Control<QPushButton>(w, "Command1").isVisible());
    EXPECT_FALSE(test::Control<QFrame>(w, "pgc").isVisible());

    const std::string out = s.app.Path() + "/pdv/pdvelaborati/";
    ASSERT_FALSE(s.ui.Messages().empty());
    EXPECT_EQ(s.ui.Messages().back(), "I file csv sono stati salvati nella cartella\r\n" + out +
                                          "\r\n\r\npdv_nazionali.csv: 30 punti\r\npdv_esteri.csv: 3 punti"
                                          "\r\npdv_popolazione.csv: 130 punti");
    EXPECT_EQ(s.ui.shown.back().title, "Fine elaborazione");

    const std::vector<std::string> naz = Lines(out + "pdvNaz.csv");
    ASSERT_EQ(naz.size(), 32u);  // header, 30 points, the final line end
    EXPECT_EQ(naz[0], "id_impianto;pol;ch;id_pdv;latit;longit;c10");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the field strength after the prefix is left open.
    EXPECT_EQ(naz[2].rfind("SAMPLE T2;M;21;083048-01;38.190986;15.510591;", 0), 0u) << naz[2];
    const std::vector<std::string> pop = Lines(out + "pdvPop.csv");
    // Header, 130 points and the empty piece after the final line end: 1 + 130 + 1.
    ASSERT_EQ(pop.size(), 132u);
    EXPECT_EQ(SplitText(pop[1], ';').size(), 8u);
    const std::vector<std::string> est = Lines(out + "pdvEst.csv");
    ASSERT_EQ(est.size(), 5u);
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_NE(est[i].substr(est[i].rfind(';') + 1), "-200.00") << est[i];
    // Fields of 1 kW at some 10 km, 50 % of time: strong; the 10 % value is not below it.
    const std::vector<std::string> near = SplitText(naz[2], ';');
    EXPECT_GT(std::stod(near[6]), 60.0);
    const std::vector<std::string> pixel = SplitText(pop[1], ';');
    // Population rows carry two field strengths, the 50 % value at index 6 and the 10 % value at
    // index 7.
    EXPECT_GE(std::stod(pixel[7]), std::stod(pixel[6]));
    EXPECT_FALSE(fs::exists(out + "pdvNaz-01.csv"));

    // A radius of 100 km leaves Gozo out.
    test::Control<QLineEdit>(w, "pvrdc").setText("100");
    test::Control<QPushButton>(w, "Command1").click();
    const std::vector<std::string> cut = Lines(out + "pdvEst.csv");
    // Points beyond the radius keep their rows, so the count stays 1 + 3 + 1; only their last
    // field turns into the -200.00 mark.
    ASSERT_EQ(cut.size(), 5u);
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(cut[i].substr(cut[i].rfind(';') + 1), "-200.00") << cut[i];

    // An empty national list: refused naming it, no merged file changed.
    const auto merged = ReadFileBytes(out + "pdvNaz.csv");
    // The temporary stream closes at the end of this statement, so the list is already zero bytes
    // long on disk when the button is clicked.
    std::ofstream(supplied + "pdv_nazionali.csv", std::ios::binary | std::ios::trunc);
    test::Control<QPushButton>(w, "Command1").click();
    EXPECT_EQ(s.ui.Messages().back(), "File not correct...\npdv_nazionali.csv");
    EXPECT_EQ(ReadFileBytes(out + "pdvNaz.csv"), merged);
    // The foreign list is still good, yet its merged file also stays as the 100 km run left it:
    // one bad list stops the whole run.
    EXPECT_EQ(Lines(out + "pdvEst.csv"), cut);
    EXPECT_TRUE(test::Control<QPushButton>(w, "Command1").isVisible());
}

TEST(TenderWindow, ARadiusThatIsNoNumberIsRefusedNamingTheBoxAndNothingIsWritten) {
    test::SampleProgram s("200", "", nullptr, "DVBT-2");
    PutTransmitter(s, 0, "SAMPLE T2");
    s.state.stations.TxLast = 0;
    s.state.studies.columns.txEnable[0] = true;
    const std::string out = s.app.Path() + "/pdv/pdvelaborati/";
    // This marker is the only file in the output folder, so both its content and the entry count
    // show whether a refused run wrote something.
    s.app.Write("pdv/pdvelaborati/pdvNaz.csv", "EARLIER RUN\r\n");
    FormPDVB& w = s.windows->Tender();
    // A child widget reports itself visible only while its window is shown, which the button check
    // in the loop depends on.
    s.windows->ShowTender();
    // Text that is no number gets the refusal every number box gives; a radius outside 1..1000 km
    // its range.
    const auto outside = [](const std::string& text) {
        return "\"Max RdC (Km)\": \"" + text + "\" is out of range. Type a number from 1 to 1000 km.";
    };
    const auto notANumber = [](const std::string& text) {
        return "\"Max RdC (Km)\": \"" + text + "\" is not a number. Type a number (\".\" as the decimal point).";
    };
    // Empty and blank text is refused, not read as 0, and "5 6" is not cut down to 5. "1e999" is
    // written as a number but overflows a double, so it gets the range message, as do 0.5 and
    // 1000.5 just outside the limits.
    const std::pair<const char*, std::string> cases[] = {
        {"abc", notANumber("abc")},     {"", notANumber("")},   {"  ", notANumber("  ")},
        {"100 km", notANumber("100 km")}, {"5 6", notANumber("5 6")},
        {"1e999", outside("1e999")}, {"0.5", outside("0.5")}, {"-300", outside("-300")}, {"1000.5", outside("1000.5")},
    };
    for (const auto& [radius, message] : cases) {
        SCOPED_TRACE(radius);
        // Without this, messages of earlier cases would add up and the count of one would fail
        // from the second case on.
        s.ui.shown.clear();
        test::Control<QLineEdit>(w, "pvrdc").setText(radius);
        test::Control<QPushButton>(w, "Command1").click();
        ASSERT_EQ(s.ui.Messages().size(), 1u);
        EXPECT_EQ(s.ui.Messages()[0], message);
        EXPECT_TRUE(test::Control<QPushButton>(w, "Command1").isVisible());
        EXPECT_FALSE(s.state.studies.StudyRunning);
        EXPECT_EQ(ReadFileBytes(out + "pdvNaz.csv"), "EARLIER RUN\r\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    }
    test::Screenshot(&w, "FormPDVB-radius-refused");
}

// The window lies wholly inside the screen, centred on it.
TEST(TenderWindow, OpensCentredOnTheScreen) {
    test::SampleProgram s("200", "", nullptr, "DVBT-2");
    s.windows->ShowTender();
    QApplication::processEvents();
    const FormPDVB& w = s.windows->Tender();
    const QRect area = w.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
    // Halving odd and even sizes can shift a centre by one pixel on each axis, hence 1 + 1 = 2.
    EXPECT_LE((w.frameGeometry().center() - area.center()).manhattanLength(), 2);
}

TEST(TenderWindow, OtherServicesDoNotShowIt) {
    test::SampleProgram s("200", "", nullptr, "DVBT");
    // Calls the handler directly, so the result does not depend on the state of the menu entry.
    // With the "DVBT" service it does nothing and gives no message.
    s.main->Bar().mpdvbandi_Click();
    QApplication::processEvents();
    EXPECT_FALSE(s.windows->Tender().isVisible());
    EXPECT_TRUE(s.ui.Messages().empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
