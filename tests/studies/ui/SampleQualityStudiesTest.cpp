// The interference and quality studies on the shipped sample, driven as a user drives them: the
// FM stations of the stations file around the Strait of Messina as one network with an interferer,
// and a DAB single-frequency network of three transmitters far apart.

#include "studies/ui/StudySettingsWindow.h"
#include "mapview/ui/SideColumn.h"

#include "app/AppState.h"
#include "stations/ui/StationEditor.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace nebw::NEBW_UNIT {
namespace {

using Sample = test::SampleProgram;

using test::HaveSampleTerrain;

using test::PickStation;

// Ticks every station in use for the study, since a test may hold three slots or four. The window
// belongs to s.windows and the returned reference outlives a run, so a test can reopen the window
// with imgExc and go on using it.
Form20& OpenStudySettings(Sample& s, Form05& editor) {
    test::Control<QToolButton>(editor, "Image4").click();  // "View Study Mask"
    QApplication::processEvents();
    Form20& settings = s.windows->StudySettings();
    // TxLast is the index of the last station, not a count, so the loop includes it: with TxLast 3
    // it visits slots 0 to 3. A click toggles the box, so a box already ticked is left alone;
    // clicking it would take the station out.
    for (int i = 0; i <= s.state.stations.TxLast; ++i)
        if (!test::Control<QCheckBox>(settings, "txEnable", i).isChecked()) test::Control<QCheckBox>(settings, "txEnable", i).click();
    return settings;
}

// How many fine points of the map show each colour of the study.
std::map<std::int32_t, int> ColourCounts(const AppState& state) {
    // Keyed by colour value. A colour not met before starts at zero, so only colours really found
    // have an entry and size() is the number of different colours.
    std::map<std::int32_t, int> counts;
    // Every second column and row of the 400 by 400 points is read, 200 x 200 = 40000 samples in
    // all. A colour found only at odd positions is not counted.
    for (int c = 0; c < 400; c += 2)
        for (int r = 0; r < 400; r += 2) ++counts[state.studies.StudyImage.PaintedGrid().At(c, r)];
    return counts;
}

TEST(SampleQualityStudies, FmNetworkWithAnInterfererInterferenceThenQuality) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    Sample s("500", "", "MESSINA");
    Form05& editor = test::PickThreeSampleFmStations(s);
    // Pressed before the pick so that the fourth station gets slot 3 and the first three keep
    // theirs.
    test::Control<QToolButton>(editor, "Image10").click();
    PickStation(editor, "SAMPLE FM 5 MONTALTO", "40", nullptr, "101.4");  // on PEAK MESSINA's frequency
    // An assertion that stops the test, because the lines below read slot 3 and click its
    // controls.
    ASSERT_EQ(s.state.stations.TxLast, 3);
    ASSERT_DOUBLE_EQ(s.state.stations.Slot(3).TxFreqMHz, 101.4);
    // The text after << is evaluated only when the check fails, so Messages()[0] is not read from
    // an empty list.
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];

    Form20& settings = OpenStudySettings(s, editor);
    // Only slot 3 is marked; slots 0 to 2 stay as the wanted network.
    test::Control<QCheckBox>(settings, "txInterf", 3).click();
    test::Control<QRadioButton>(settings, "StResolut", 2).click();  // "Fine"
    test::Control<QRadioButton>(settings, "stInterf").click();
    test::Control<QRadioButton>(settings, "stRapProt").click();     // "Protection Ratio"
    test::Control<QToolButton>(settings, "Image6").click();        // Run Study
    QApplication::processEvents();
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Interference);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Quality - Prot.Ratio Lack");
    for (int n = 0; n < 8; ++n) EXPECT_TRUE(test::Control<QLabel>(*s.main, "Label1d", n).isVisible()) << n;
    EXPECT_FALSE(test::Control<QLabel>(*s.main, "Label1d", 8).isVisible());
    // A blank or single-colour picture would give a size of 1 and fail here.
    EXPECT_GE(ColourCounts(s.state).size(), 4u);
    test::Screenshot(s.main, "study-fminterference");

    s.Button("imgExc")->click();  // the study settings again
    QApplication::processEvents();
    ASSERT_TRUE(settings.isVisible());
    // Only the kind of study is clicked; the station ticks, the interferer and the resolution are
    // not set again after the first run.
    test::Control<QRadioButton>(settings, "stQuality").click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::FmQuality);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Quality");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 0).text(), "5. Excellent");
    EXPECT_GE(ColourCounts(s.state).size(), 3u);
    test::Screenshot(s.main, "study-fmquality");

    // The repaint by what the map shows runs the quality study again, to the same picture.
    const auto before = ColourCounts(s.state);
    s.main->RefreshView();
    QApplication::processEvents();
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::FmQuality);
    // Equality needs the same colours, each at the same number of sampled points.
    EXPECT_EQ(ColourCounts(s.state), before);
}

TEST(SampleQualityStudies, DabSingleFrequencyNetworkOfThreeDistantTransmitters) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    // The fourth argument selects the service; a sample opened without it starts as RADIO.
    Sample s("1000", "", "CASALVECCHIO SICULO", "DAB VHF");
    ASSERT_EQ(s.state.project.PrjService, "DAB VHF");
    // Both options are written straight into the state, ahead of the run that uses them.
    s.state.options.cofdm.CofdmGiTime = 246;
    s.state.options.levels.LevelScaleValue(4) = 30;  // a portable receiver's weakest usable field
    s.Button("imgTls")->click();
    QApplication::processEvents();
    Form05& editor = s.windows->StationEditor();
    // The first pick fills slot 0, so no Image10 comes before it; each later pick needs one, which
    // ends with TxLast at 2.
    PickStation(editor, "SAMPLE DAB 12A DINNAMMARE", "90", "MONTALTO");
    test::Control<QToolButton>(editor, "Image10").click();
    PickStation(editor, "SAMPLE DAB 12A DINNAMMARE", "90", "MONTE SORO");
    test::Control<QToolButton>(editor, "Image10").click();
    PickStation(editor, "SAMPLE DAB 12A DINNAMMARE", "90", "MONTE LAURO");
    ASSERT_EQ(s.state.stations.TxLast, 2);
    ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    // One shared channel is what makes the three a single-frequency network.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.state.stations.Slot(k).TxChannel, "12A");

    Form20& settings = OpenStudySettings(s, editor);
    test::Control<QRadioButton>(settings, "StResolut", 1).click();  // "Draft"
    test::Control<QRadioButton>(settings, "stInterf").click();
    test::Control<QRadioButton>(settings, "stQuality").click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::CofdmQuality);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 0).text(), "S/I OK");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 2).text(), "S/I Fault - GI Fault");
    const auto counts = ColourCounts(s.state);
    const auto& legend = s.state.studies.LegendColour;
    // count() on a map gives 0 or 1, so this asks only that each of the three legend colours
    // occurs at some sampled point, however few.
    for (int slot = 1; slot <= 3; ++slot) EXPECT_GT(counts.count(legend[static_cast<std::size_t>(slot)]), 0u) << slot;
    test::Screenshot(s.main, "study-cofdm-sfn");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
