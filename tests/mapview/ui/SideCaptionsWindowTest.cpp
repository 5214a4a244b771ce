// The side column's labels and the main view model's captions: along the main road every label of
// the side column shows the text, visibility and background the captions hold, the printed page's
// record is those captions, and a fresh program opening the same project computes the same ones.

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/TextFile.h"
#include "core/ui/NotesBox.h"
#include "core/ui/QtColour.h"
#include "mapview/ElevationMap.h"
#include "mapview/MainViewCaptions.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"
#include "measurements/ui/MeasurementViewers.h"
#include "startup/NewProject.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/CaptionOf.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

std::string Describe(const ShownCaption& c) {
    std::ostringstream out;
    out << c.name;
    if (c.index) out << "(" << *c.index << ")";
    out << " \"" << c.text << "\" " << (c.visible ? "shown" : "hidden");
    if (c.background) out << " on " << c.background->rgb << "/" << c.background->alpha;
    return out.str();
}

// Every label, button and notes box of the side column's panels against the captions: each one
// the captions name shows their text, visibility and background, each caption has its control,
// and the panels are up as the captions say. Only the protection panel's fixed captions are
// outside the record.
void ExpectLabelsShowTheCaptions(Form01& main, const AppState& state, const char* step) {
    SCOPED_TRACE(step);
    const MainViewCaptions& captions = state.mainView.captions;
    SideColumn& side = main.Side();
    std::size_t matched = 0;
    for (QWidget* panel : side.CaptionPanels()) {
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            const std::optional<CaptionKey> key = CaptionKeyOf(w);
            if (!key) continue;
            const ShownCaption* c = captions.Find(key->first, key->second);
            if (!c) {
                EXPECT_EQ(panel, &test::Control<QFrame>(main, "picPdv")) << w->objectName().toStdString() << " is in no caption";
                continue;
            }
            ++matched;
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
            else if (auto* button = qobject_cast<QPushButton*>(w)) text = button->text();
            else text = static_cast<NotesBox*>(w)->text();
            ShownCaption seen{c->name, c->index, text.toStdString(), !w->isHidden(), OwnBackground(w)};
            EXPECT_EQ(Describe(seen), Describe(*c));
        }
    }
    EXPECT_EQ(matched, captions.All().size()) << "every caption has its one control";
    EXPECT_EQ(!test::Control<QWidget>(main, "picTxPar").isHidden(), captions.picTxPar);
    EXPECT_EQ(!test::Control<QWidget>(main, "picMTxPar").isHidden(), captions.picMTxPar);
    EXPECT_EQ(!test::Control<QWidget>(main, "picMeasure").isHidden(), captions.picMeasure);
}

// The printed page's record: the captions, in their order, and the panels.
void ExpectRecordIsTheCaptions(const MainViewShown& shown, const MainViewCaptions& captions) {
    ASSERT_EQ(shown.captions.size(), captions.All().size());
    for (std::size_t i = 0; i < shown.captions.size(); ++i)
        EXPECT_EQ(Describe(shown.captions[i]), Describe(captions.All()[i]));
    EXPECT_EQ(shown.picTxPar, captions.picTxPar);
    EXPECT_EQ(shown.picMTxPar, captions.picMTxPar);
    EXPECT_EQ(shown.picMeasure, captions.picMeasure);
}

const ShownCaption& CaptionOf(const AppState& state, const char* name, std::optional<int> index = std::nullopt) {
    return test::CaptionOf(state.mainView.captions, name, index);
}

// Counts the style changes of the legend's swatches while it lives.
struct SwatchRestyles : QObject {
    explicit SwatchRestyles(Form01& main) {
        for (QLabel* swatch : main.findChildren<QLabel*>(QRegularExpression("^Label1_\\d+$")))
            swatch->installEventFilter(this);
    }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::StyleChange) ++count;
        return false;
    }
};

// A coverage of the three sample FM stations, run from the study settings.
void RunCoverageOfThreeStations(test::SampleProgram& s) {
    Form05& editor = test::PickThreeSampleFmStations(s);
    Form20& settings = test::StudySettingsOfThreeStations(s, editor);
    test::Control<QRadioButton>(settings, "stCover").click();
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
}

// The project opened as the program's command line names it.
void OpenProject(test::SampleProgram& s, const std::string& path) {
    s.state.program.AppCommandLine = "\"" + path + "\"";
    s.main->OpenExistingProject();
    s.state.program.AppCommandLine.clear();
    QApplication::processEvents();
}

TEST(SideCaptions, EveryLabelShowsTheCaptionsAlongTheMainRoad) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::SampleProgram s("200", "", "MESSINA", "RADIO");
    ExpectLabelsShowTheCaptions(*s.main, s.state, "the map");

    // The elevation map's legend shown a second time restyles no swatch either.
    const ElevationLegend elevation = ElevationLegendFor(
        ElevationInputOf(s.state.map, s.state.terrain.dem, s.state.mapView.MapCellPixels, s.state.settings.MapDtmAuto,
                         s.state.options.levels, false, false));
    s.main->Side().ShowElevationLegend(elevation);
    {
        SwatchRestyles restyled(*s.main);
        s.main->Side().ShowElevationLegend(elevation);
        EXPECT_EQ(restyled.count, 0);
    }
    ExpectLabelsShowTheCaptions(*s.main, s.state, "the elevation legend");

    // A coverage of three stations: the list, the legend, the population.
    RunCoverageOfThreeStations(s);
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
    EXPECT_TRUE(s.state.mainView.captions.picMTxPar);
    EXPECT_EQ(CaptionOf(s.state, "Label71", 2).text, "3");
    EXPECT_TRUE(CaptionOf(s.state, "Label71", 2).background);
    EXPECT_FALSE(CaptionOf(s.state, "Label71", 3).visible);
    EXPECT_FALSE(CaptionOf(s.state, "Label18").text.empty());
    EXPECT_TRUE(CaptionOf(s.state, "Label1", 0).background);
    ExpectLabelsShowTheCaptions(*s.main, s.state, "the coverage");
    ExpectRecordIsTheCaptions(s.state.mapView.shown, s.state.mainView.captions);
    test::Screenshot(s.main, "side-captions-coverage");
    // The legend's copy for the KMZ export shows the captions' swatches.
    const std::string legendPath = s.app.File("lgd.bmp");
    s.main->Side().SaveLegendCopy(legendPath);
    const QImage legend(QString::fromStdString(legendPath));
    ASSERT_FALSE(legend.isNull());
    int swatches = 0;
    for (int i = 0; i < 12; ++i) {
        const ShownCaption& swatch = CaptionOf(s.state, "Label1", i);
        if (!swatch.visible) continue;
        ++swatches;
        const QPoint centre((i < 6 ? 4 : 160) + 11, 21 + (i % 6) * 17 + 8);
        EXPECT_EQ(legend.pixelColor(centre), ToQColor(swatch.background->rgb)) << i;
    }
    EXPECT_GE(swatches, 4);

    // The legend shown again for the same study (a run shows it at every station): no swatch is
    // restyled, and each keeps its border and its colour.
    SwatchRestyles restyled(*s.main);
    const StudyLegend* legendNow = s.state.studies.legend.Current(s.state.options.levels);
    ASSERT_NE(legendNow, nullptr);
    s.main->Side().ShowStudyLegend(*legendNow);
    EXPECT_EQ(restyled.count, 0);
    EXPECT_TRUE(test::Control<QLabel>(*s.main, "Label1_0").styleSheet().contains("border: 1px solid black"));
    ExpectLabelsShowTheCaptions(*s.main, s.state, "the coverage's legend shown again");

    // Zoomed in: the zoom caption follows the scale.
    const std::string before = CaptionOf(s.state, "lblZL").text;
    s.Button("imgZin")->click();
    QApplication::processEvents();
    EXPECT_NE(CaptionOf(s.state, "lblZL").text, before);
    EXPECT_EQ(CaptionOf(s.state, "lblZL").text, ZoomCaption(s.state.map.MapScale));
    ExpectLabelsShowTheCaptions(*s.main, s.state, "zoomed in");

    // Notes typed into the notes box are the captions' notes.
    test::Control<NotesBox>(*s.main, "Text4").setText("Typed by the user");
    EXPECT_EQ(CaptionOf(s.state, "Text4").text, "Typed by the user");
    s.main->PublishShown();
    ExpectRecordIsTheCaptions(s.state.mapView.shown, s.state.mainView.captions);

    // The FM measurement viewer: its legend and its panel over the transmitter panel.
    const std::string folder = s.app.File("misure");
    fs::create_directories(folder);
    const std::string log = JoinPath(folder, "stc-messina-taormina.txt");
    fs::copy_file(fs::path(NEBW_BUILT_APP_DIR) / "misure" / "stc-messina-taormina.txt", log);
    s.main->Bar().Entry("misure")->trigger();
    QApplication::processEvents();
    Form13* viewer = s.windows->MeasurementFmIfLoaded();
    ASSERT_NE(viewer, nullptr);
    s.ui.files.push_back(log);
    test::Control<QToolButton>(*viewer, "Image5").click();
    QApplication::processEvents();
    test::Control<QToolButton>(*viewer, "Image6").click();
    QApplication::processEvents();
    EXPECT_TRUE(s.state.mainView.captions.picMeasure);
    EXPECT_FALSE(CaptionOf(s.state, "lav", 25).text.empty());
    EXPECT_EQ(CaptionOf(s.state, "lac", 41).text, "Selected Frequency :");
    ExpectLabelsShowTheCaptions(*s.main, s.state, "the measurement viewer");
    test::Screenshot(s.main, "side-captions-measurements");
    viewer->close();
    QApplication::processEvents();
}

// A program that opens the saved project shows the captions of the program that saved it, zoomed,
// typed other notes, showed the elevation map and reopened it: nothing the side column shows
// depends on what it showed before.
TEST(SideCaptions, AFreshProgramOpeningTheProjectComputesTheCaptionsThePagePrints) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    const std::string path = projects.File("Stretto.NEB");

    test::SampleProgram first("500", "", "MESSINA");
    RunCoverageOfThreeStations(first);
    first.ui.files.push_back(path);
    first.Button("imgSav")->click();
    QApplication::processEvents();
    ASSERT_TRUE(fs::exists(path));
    // What the first program shows before it opens the project again: another zoom, notes of its
    // own, the elevation map.
    first.Button("imgZin")->click();
    test::Control<NotesBox>(*first.main, "Text4").setText("Notes never saved");
    first.main->Canvas().ShowElevationMap(true);
    QApplication::processEvents();
    OpenProject(first, path);
    ASSERT_EQ(first.state.mapView.MapContentKind, MapContentKind::Coverage);
    ExpectLabelsShowTheCaptions(*first.main, first.state, "reopened");
    first.main->PublishShown();
    const MainViewShown printed = first.state.mapView.shown;

    test::SampleProgram fresh("500", "", "MESSINA");
    OpenProject(fresh, path);
    ASSERT_EQ(fresh.state.mapView.MapContentKind, MapContentKind::Coverage);
    ExpectLabelsShowTheCaptions(*fresh.main, fresh.state, "opened fresh");
    ExpectRecordIsTheCaptions(printed, fresh.state.mainView.captions);
    EXPECT_FALSE(CaptionOf(fresh.state, "lblData").text.empty());
    EXPECT_FALSE(CaptionOf(fresh.state, "Label29").text.empty());
    test::Screenshot(fresh.main, "side-captions-fresh-program");
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
