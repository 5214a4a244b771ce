// The FM drive-test viewer as a user works with it on the sample program folder: a RADIO project,
// "Measure", the shipped STC log of the coast road Messina - Taormina opened, filtered, drawn by
// level and by quality and exported; small logs written here for the code lists and the failures.

#include "measurements/ui/MeasurementViewers.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"

#include "core/Coordinates.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/PixelSurface.h"
#include "core/TextFile.h"
#include "measurements/FmLogFixture.h"
#include "support/SampleProgram.h"
#include "support/ViewerChecks.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <map>
#include <set>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;

constexpr int kLogSamples = 447;          // sample numbers of the shipped log
constexpr const char* kLogName = "stc-messina-taormina";

using test::Colours;
using test::CountOf;
using test::LabelText;

std::vector<std::string> Items(const QComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
    return items;
}

std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(separator, from);
        fields.push_back(line.substr(from, at - from));
        if (at == std::string::npos) return fields;
        from = at + 1;
    }
}

// A RADIO project on the sample program folder with the shipped log in its measurement folder.
struct FmViewerProgram {
    test::SampleProgram s{"200", "", nullptr, "RADIO"};
    std::string folder;
    std::string log;

    FmViewerProgram() {
        folder = s.app.File("misure");
        fs::create_directories(folder);
        log = JoinPath(folder, std::string(kLogName) + ".txt");
        fs::copy_file(fs::path(NEBW_BUILT_APP_DIR) / "misure" / (std::string(kLogName) + ".txt"), log);
    }
    Form13& Open() {
        s.main->Bar().Entry("misure")->trigger();
        QApplication::processEvents();
        Form13* viewer = s.windows->MeasurementFmIfLoaded();
        if (!viewer) throw std::runtime_error("the viewer did not open");
        return *viewer;
    }
    void Load(Form13& viewer, const std::optional<std::string>& path) {
        s.ui.files.push_back(path);
        test::Control<QToolButton>(viewer, "Image5").click();
        QApplication::processEvents();
    }
    void View(Form13& viewer) {
        test::Control<QToolButton>(viewer, "Image6").click();
        QApplication::processEvents();
    }
    std::vector<std::string> Access() { return ReadTextLines(s.app.File("misureaccess.txt")).value_or(std::vector<std::string>{}); }
};

// Per class, the samples of the last drawing that misureaccess.txt gives (field 1 the level,
// field 5 the S/N), classed by `classOf`.
template <class ClassOf>
std::map<int, int> SamplesByClass(const std::vector<std::string>& access, std::size_t field, ClassOf classOf) {
    std::map<int, int> n;
    for (const std::string& line : access) {
        const std::vector<std::string> f = Fields(line, '\t');
        if (f.size() != 5) continue;
        const double v = LeadingNumber(f[field]);
        ++n[v == 0 ? kFmZeroClass : classOf(v)];
    }
    return n;
}

// Every class with a good share of the samples shows on the map picture in its LegendColour,
// counted against the same map repainted without the track.
void ExpectTrackColours(FmViewerProgram& p, const std::map<int, int>& byClass, const char* what) {
    test::SampleProgram& s = p.s;
    const std::map<std::int32_t, int> drawn = Colours(test::Control<MapPicture>(*s.main, "picMain").Surface());
    const std::array<std::int32_t, kLegendColours> legend = s.state.studies.LegendColour;
    s.main->ShowMap();
    const std::map<std::int32_t, int> plain = Colours(test::Control<MapPicture>(*s.main, "picMain").Surface());
    int checked = 0;
    for (const auto& [cls, samples] : byClass) {
        if (cls == kFmZeroClass || samples < 30) continue;
        const std::int32_t colour = legend.at(static_cast<std::size_t>(cls));
        if (colour == 0xFFFFFF) continue;  // the picture's own white
        EXPECT_GT(CountOf(drawn, colour) - CountOf(plain, colour), 3 * samples)
            << what << ": class " << cls << " of " << samples << " samples, colour " << colour;
        ++checked;
    }
    EXPECT_GE(checked, 2) << what;
}

TEST(FmViewer, OpensTheShippedLogFiltersAndDrawsByLevelAndQuality) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    FmViewerProgram p;
    test::SampleProgram& s = p.s;
    Form13& viewer = p.Open();
    EXPECT_EQ(viewer.windowTitle(), "Measure");
    EXPECT_EQ(test::Control<QLabel>(viewer, "Label1").text(), "Visualizzazione misure");
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(viewer, "Image5").isVisible());
    EXPECT_TRUE(test::Control<QToolButton>(viewer, "Image3").isVisible());
    for (const char* name : {"Image6", "Image1", "Image2", "Image4"})
        EXPECT_FALSE(test::Control<QToolButton>(viewer, name).isVisible()) << name;
    EXPECT_EQ(test::Control<QLineEdit>(viewer, "posta", 1).text(), "17");
    EXPECT_EQ(test::Control<QLineEdit>(viewer, "posta", 2).text(), "400");
    EXPECT_FALSE(test::Control<QLineEdit>(viewer, "posta", 0).isEnabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(test::Control<QLineEdit>(viewer, "posta", i).maxLength(), 6);
        EXPECT_TRUE(test::Control<QLineEdit>(viewer, "posta", i).alignment() & Qt::AlignRight);
    }
    EXPECT_TRUE(test::Control<QRadioButton>(viewer, "LIV").isChecked());
    for (const char* name : {"Check6", "Check5", "Check3", "Check4"})
        EXPECT_TRUE(test::Control<QCheckBox>(viewer, name).isChecked()) << name;
    EXPECT_FALSE(test::Control<QCheckBox>(viewer, "Check1").isVisibleTo(&viewer));
    EXPECT_FALSE(test::Control<QCheckBox>(viewer, "Check2").isVisibleTo(&viewer));
    EXPECT_EQ(test::Control<QGroupBox>(viewer, "Frame1").title(), "Visualizza");
    test::Screenshot(&viewer, "form13-new");

    // Opening: the frequencies listed, the caption and path, the map centred on the route (Messina
    // to Taormina, about 46 km) and showing the terrain.
    const double scaleBefore = s.state.map.MapScale;
    p.Load(viewer, p.log);
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_EQ(viewer.windowTitle().toStdString(), "Misure - " + p.log);
    EXPECT_EQ(test::Control<QLabel>(viewer, "tx1").text().toStdString(), p.log);
    EXPECT_EQ(s.state.settings.MeasFolder, p.folder);
    EXPECT_EQ(Items(&test::Control<QComboBox>(viewer, "Combo2")),
              (std::vector<std::string>{"089.60", "095.20", "101.40", "104.70", "107.10"}));
    EXPECT_EQ(test::Control<QComboBox>(viewer, "Combo2").currentText(), "089.60");
    EXPECT_EQ(viewer.NFreMis, 392);  // the slot of the last accepted line, 107.10 MHz
    EXPECT_EQ(s.state.measurements.fm.MisLastSample, kLogSamples);
    EXPECT_NE(s.state.map.MapScale, scaleBefore);
    EXPECT_GT(s.state.map.MapScale, 100000);
    EXPECT_LT(s.state.map.MapScale, 400000);
    EXPECT_GT(s.state.map.MapCentreLat / 3600, 37.85);
    EXPECT_LT(s.state.map.MapCentreLat / 3600, 38.19);
    EXPECT_GT(s.state.map.MapCentreLon / 3600, 15.28);
    EXPECT_LT(s.state.map.MapCentreLon / 3600, 15.56);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "lblZL").text().toStdString(), ZoomLevelText(s.state.map.MapScale));
    EXPECT_EQ(s.state.mapView.TownDensityLevel, 7);
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Elevation);
    EXPECT_FALSE(test::Control<QToolButton>(viewer, "Image6").isVisible());
    EXPECT_FALSE(test::Control<QCheckBox>(viewer, "Check2").isEnabled());

    // Picking a frequency: its count, the draw button, its codes beginning with "5".
    test::Pick(&test::Control<QComboBox>(viewer, "Combo2"), "095.20");
    EXPECT_EQ(viewer.NFreMis, 154);
    EXPECT_EQ(viewer.MsgS, "095.20");
    EXPECT_EQ(test::Control<QLineEdit>(viewer, "posta", 0).text(), "447");
    EXPECT_TRUE(test::Control<QToolButton>(viewer, "Image6").isVisible());
    EXPECT_EQ(Items(&test::Control<QComboBox>(viewer, "Combo1")), (std::vector<std::string>{"5A12"}));
    EXPECT_EQ(test::Control<QComboBox>(viewer, "Combo1").currentText(), "5A12");
    // All frequencies: every code once, the frequency list off; back to the picked frequency.
    test::Control<QCheckBox>(viewer, "Check6").click();
    EXPECT_EQ(Items(&test::Control<QComboBox>(viewer, "Combo1")),
              (std::vector<std::string>{"5A11", "5A12", "5A13", "5A14", "5A15"}));
    EXPECT_FALSE(test::Control<QComboBox>(viewer, "Combo2").isEnabled());
    EXPECT_EQ(viewer.NFreMis, 392);
    test::Control<QCheckBox>(viewer, "Check6").click();
    EXPECT_TRUE(test::Control<QComboBox>(viewer, "Combo2").isEnabled());
    EXPECT_EQ(viewer.NFreMis, 154);
    EXPECT_EQ(Items(&test::Control<QComboBox>(viewer, "Combo1")), (std::vector<std::string>{"5A12"}));

    // By level, 95.20 MHz with its code: the track in the level classes over the terrain.
    p.View(viewer);
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Measurements);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Field Strength");
    // The thresholds of the RADIO option set: 74, 66, 54, 34 dBµV/m.
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 0).text(), "> 74 dB\u00B5V/m");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 1).text(), " 66 to 74 dB\u00B5V/m");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 3).text(), " 34 to 54 dB\u00B5V/m");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 4).text(), "< 34 dB\u00B5V/m");
    EXPECT_TRUE(test::Control<QLabel>(test::Control<QWidget>(*s.main, "picLgnd"), "Label1", 4).isVisible());
    EXPECT_FALSE(test::Control<QLabel>(test::Control<QWidget>(*s.main, "picLgnd"), "Label1", 5).isVisible());
    EXPECT_TRUE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
    EXPECT_EQ(LabelText(s.main, "Label8"), "TRAVEL CHECK MEASURES");
    EXPECT_EQ(LabelText(s.main, "lav_25"), kLogName);
    EXPECT_EQ(LabelText(s.main, "lac_41"), "Selected Frequency :");
    EXPECT_EQ(LabelText(s.main, "lav_41"), "95.200 MHz");
    EXPECT_EQ(LabelText(s.main, "lac_42"), "Selected RDS-PI :");
    EXPECT_EQ(LabelText(s.main, "lav_42"), "5A12 Hex");
    EXPECT_EQ(LabelText(s.main, "lav_43"), "ON");
    EXPECT_EQ(LabelText(s.main, "lac_44"), "Offset Field (K Rx Ant) :");
    EXPECT_EQ(LabelText(s.main, "lav_44"), "17.0 dB");
    EXPECT_TRUE(s.main->findChild<QLabel*>("lav_44")->isVisible());
    for (const char* name : {"Image1", "Image2", "Image4"})
        EXPECT_TRUE(test::Control<QToolButton>(viewer, name).isVisible()) << name;
    EXPECT_TRUE(test::Control<QCheckBox>(viewer, "Check2").isEnabled());
    std::vector<std::string> access = p.Access();
    ASSERT_EQ(access.size(), static_cast<std::size_t>(kLogSamples));
    // Sample 1 at 95.20 MHz: 68.9 dBµV/m + K 17, N 38°11'33.0'' E 15°33'16.9'', S/N 40.
    EXPECT_EQ(access[0], " 85.9\t 137493\t 55996.9\t 1\t 40");
    const LevelScaleTable& levels = s.state.options.levels;
    const std::map<int, int> byLevel =
        SamplesByClass(access, 0, [&](double v) { return FmLevelClass(v, levels); });
    EXPECT_GT(byLevel.count(kFmZeroClass) ? byLevel.at(kFmZeroClass) : 0, 20);  // no code: filtered out
    test::Screenshot(s.main, "measure-fm-level");
    test::Screenshot(&viewer, "form13");
    ExpectTrackColours(p, byLevel, "level");

    // By quality: the S/N classes, the same samples.
    test::Control<QRadioButton>(viewer, "QUA").click();
    p.View(viewer);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Quality");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 0).text(), "Excellent");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 4).text(), "Bad");
    EXPECT_EQ(s.state.studies.LegendColour[1], levels.LevelScaleColour(26));
    access = p.Access();
    ASSERT_EQ(access.size(), static_cast<std::size_t>(kLogSamples));
    test::Screenshot(s.main, "measure-fm-quality");
    ExpectTrackColours(p, SamplesByClass(access, 4, [](double v) { return FmQualityClass(v); }), "quality");

    // A difference drawing after it: its own legend, no misureaccess.txt lines, "Differenza"
    // cleared and disabled afterwards.
    test::Control<QCheckBox>(viewer, "Check2").click();
    EXPECT_TRUE(test::Control<QCheckBox>(viewer, "Check2").isChecked());
    p.View(viewer);
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Difference (dB)");
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label1d", 8).text(), "< -15");
    EXPECT_TRUE(p.Access().empty());
    EXPECT_TRUE(fs::exists(s.app.File("misureaccess.txt")));
    EXPECT_FALSE(test::Control<QCheckBox>(viewer, "Check2").isChecked());
    EXPECT_FALSE(test::Control<QCheckBox>(viewer, "Check2").isEnabled());
    EXPECT_TRUE(s.ui.Messages().empty());
}

TEST(FmViewer, CodeListsOfTheFrequencyChoicesAndTheDifferencePair) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    FmViewerProgram p;
    test::SampleProgram& s = p.s;
    Form13& viewer = p.Open();

    // Before any log: the frequency filter lists nothing and finds no samples.
    test::Control<QCheckBox>(viewer, "Check6").click();
    EXPECT_EQ(test::Control<QComboBox>(viewer, "Combo1").count(), 0);
    EXPECT_FALSE(test::Control<QComboBox>(viewer, "Combo2").isEnabled());
    test::Control<QCheckBox>(viewer, "Check6").click();
    EXPECT_EQ(test::Control<QComboBox>(viewer, "Combo1").count(), 0);
    EXPECT_EQ(test::Control<QComboBox>(viewer, "Combo1").currentText(), "");
    EXPECT_EQ(test::Control<QLineEdit>(viewer, "posta", 0).text(), "0");
    EXPECT_EQ(viewer.NFreMis, 0);
    EXPECT_TRUE(test::Control<QComboBox>(viewer, "Combo2").isEnabled());
    EXPECT_FALSE(test::Control<QToolButton>(viewer, "Image6").isVisible());

    // Two frequencies near Messina; codes that begin with "5" or not, of 3, 4 and 5 characters.
    test::FmLog log(true);
    const auto line = [](const char* mhz, const char* pi, int n) {
        test::FmLogLine l;
        l.mhz = mhz;
        l.pi = pi;
        l.sample = n;
        l.lat = 137000 + 30 * n;
        return l;
    };
    log.Add(line("98.5", "5201", 1)).Add(line("98.5", "1234", 2)).Add(line("98.5", "5201", 3));
    log.Add(line("100", "5201", 1)).Add(line("100", "ABC", 2)).Add(line("100", "52011", 3));
    p.Load(viewer, s.app.Write("misure/small.txt", log.Bytes()));
    ASSERT_EQ(Items(&test::Control<QComboBox>(viewer, "Combo2")), (std::vector<std::string>{"098.50", "100.00"}));

    // Ticking the filter lists the chosen slot's codes as stored; picking lists those with "5".
    test::Control<QCheckBox>(viewer, "Check6").click();
    test::Control<QCheckBox>(viewer, "Check6").click();
    EXPECT_EQ(viewer.NFreMis, 220);
    EXPECT_EQ(test::Control<QLineEdit>(viewer, "posta", 0).text(), "3");
    EXPECT_EQ(Items(&test::Control<QComboBox>(viewer, "Combo1")), (std::vector<std::string>{"1234", "5201"}));
    test::Pick(&test::Control<QComboBox>(viewer, "Combo2"), "098.50");
    EXPECT_EQ(Items(&test::Control<QComboBox>(viewer, "Combo1")), (std::vector<std::string>{"5201"}));
    test::Pick(&test::Control<QComboBox>(viewer, "Combo2"), "100.00");
    EXPECT_EQ(viewer.NFreMis, 250);
    EXPECT_EQ(Items(&test::Control<QComboBox>(viewer, "Combo1")), (std::vector<std::string>{"5201", "52011"}));
    EXPECT_TRUE(test::Control<QToolButton>(viewer, "Image6").isVisible());
    // All frequencies: four-character codes, each once.
    test::Control<QCheckBox>(viewer, "Check6").click();
    EXPECT_EQ(Items(&test::Control<QComboBox>(viewer, "Combo1")), (std::vector<std::string>{"1234", "5201"}));
    EXPECT_EQ(test::Control<QComboBox>(viewer, "Combo1").currentText(), "1234");

    // "Somma" and "Differenza" clear each other ("Differenza" enabled, as a drawing leaves it).
    test::Control<QCheckBox>(viewer, "Check2").setEnabled(true);
    test::Control<QCheckBox>(viewer, "Check2").setChecked(true);
    test::Control<QCheckBox>(viewer, "Check1").click();
    EXPECT_TRUE(test::Control<QCheckBox>(viewer, "Check1").isChecked());
    EXPECT_FALSE(test::Control<QCheckBox>(viewer, "Check2").isChecked());
    test::Control<QCheckBox>(viewer, "Check2").click();
    EXPECT_TRUE(test::Control<QCheckBox>(viewer, "Check2").isChecked());
    EXPECT_FALSE(test::Control<QCheckBox>(viewer, "Check1").isChecked());
    test::Control<QCheckBox>(viewer, "Check2").click();
    test::Control<QCheckBox>(viewer, "Check1").click();
    EXPECT_TRUE(test::Control<QCheckBox>(viewer, "Check1").isChecked());
    EXPECT_FALSE(test::Control<QCheckBox>(viewer, "Check2").isChecked());
    EXPECT_TRUE(s.ui.Messages().empty());
}

TEST(FmViewer, TextAndKmlExports) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    FmViewerProgram p;
    test::SampleProgram& s = p.s;
    Form13& viewer = p.Open();
    p.Load(viewer, p.log);
    test::Pick(&test::Control<QComboBox>(viewer, "Combo2"), "095.20");
    p.View(viewer);
    ASSERT_TRUE(test::Control<QToolButton>(viewer, "Image1").isVisible());
    const std::string out = s.app.File("exports");
    fs::create_directories(out);

    // Five fields per sample into the chosen name with the default extension; MeasFolder follows
    // the file into the settings file; "Differenza" enabled afterwards.
    test::Control<QCheckBox>(viewer, "Check2").setEnabled(false);
    s.ui.files.push_back(JoinPath(out, "tour"));
    test::Control<QToolButton>(viewer, "Image1").click();
    const std::string txt = JoinPath(out, "tour.TXT");
    const std::vector<std::string> rows = ReadTextLines(txt).value_or(std::vector<std::string>{});
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kLogSamples));
    EXPECT_EQ(rows[0], "+015.554694;+038.192500;086;040;095.200");
    EXPECT_EQ(s.state.settings.MeasFolder, out);
    EXPECT_NE(ReadFileBytes(s.app.File("neb.ini")).value_or("").find(out), std::string::npos);
    EXPECT_TRUE(test::Control<QCheckBox>(viewer, "Check2").isEnabled());
    ASSERT_FALSE(s.ui.statusTexts.empty());
    EXPECT_EQ(s.ui.statusTexts.back(), "File written: " + txt) << "named on the status strip";

    // Three fields after the line "4"; then the same name again, No to the question keeps it.
    s.ui.files.push_back(JoinPath(out, "tour.xyz"));
    test::Control<QToolButton>(viewer, "Image4").click();
    const std::string xyz = JoinPath(out, "tour.xyz");
    const std::vector<std::string> points = ReadTextLines(xyz).value_or(std::vector<std::string>{});
    ASSERT_EQ(points.size(), static_cast<std::size_t>(kLogSamples) + 1);
    EXPECT_EQ(points[0], "4");
    EXPECT_EQ(points[1], "015.554694;38.1925;086");
    EXPECT_EQ(s.ui.statusTexts.back(), "File written: " + xyz) << "the file just written, not the one before";
    const std::string before = *ReadFileBytes(xyz);
    s.ui.files.push_back(xyz);
    s.ui.answers.push_back(Answer::No);
    test::Control<QToolButton>(viewer, "Image4").click();
    ASSERT_EQ(s.ui.shown.back().kind, "yesno");
    EXPECT_EQ(s.ui.shown.back().text, "File already existing. Overwrite?");
    EXPECT_EQ(*ReadFileBytes(xyz), before);
    // A cancelled dialog writes nothing.
    s.ui.files.push_back(std::nullopt);
    test::Control<QToolButton>(viewer, "Image1").click();
    EXPECT_EQ(s.ui.shown.back().kind, "save");

    // misure.kml in the measurement folder, one placemark per sample, opened through the seam.
    test::Control<QToolButton>(viewer, "Image2").click();
    const std::string kml = JoinPath(out, "misure.kml");
    ASSERT_FALSE(s.ui.launched.empty());
    EXPECT_EQ(s.ui.launched.back(), kml);
    ASSERT_FALSE(s.ui.statusTexts.empty());
    EXPECT_EQ(s.ui.statusTexts.back(), "File written: " + kml) << "named on the status strip";
    const std::string doc = ReadFileBytes(kml).value_or("");
    EXPECT_NE(doc.find("<name>MISURE STC</name>"), std::string::npos);
    EXPECT_NE(doc.find(JoinPath(s.app.Path(), "") + "1.png"), std::string::npos) << doc.substr(0, 600);
    std::size_t placemarks = 0;
    for (std::size_t at = doc.find("<Placemark>"); at != std::string::npos; at = doc.find("<Placemark>", at + 1))
        ++placemarks;
    EXPECT_EQ(placemarks, static_cast<std::size_t>(kLogSamples));
    EXPECT_NE(doc.find("Freq. <b>95.200 MHz"), std::string::npos);
    EXPECT_TRUE(s.ui.Messages().empty());

    // A file that cannot be written is said, and the KML is then not opened.
    fs::remove(kml);
    fs::create_directories(JoinPath(kml, "held"));
    const std::size_t launches = s.ui.launched.size();
    test::Control<QToolButton>(viewer, "Image2").click();
    ASSERT_EQ(s.ui.Messages().size(), 1u);
    EXPECT_EQ(s.ui.Messages()[0].rfind("75: ", 0), 0u) << s.ui.Messages()[0];
    EXPECT_EQ(s.ui.launched.size(), launches);
    EXPECT_EQ(s.ui.statusTexts.back(), "Export failed: " + kml) << "no earlier name left on the strip";

    // After a text export that cannot write its file, the strip says so rather than naming
    // the KML written before it.
    fs::remove_all(kml);
    test::Control<QToolButton>(viewer, "Image2").click();
    ASSERT_EQ(s.ui.statusTexts.back(), "File written: " + kml);
    const std::string blocked = JoinPath(out, "held.TXT");
    fs::create_directories(JoinPath(blocked, "inside"));
    s.ui.files.push_back(blocked);  // a folder of that name: no file to ask about, none written
    test::Control<QToolButton>(viewer, "Image1").click();
    EXPECT_EQ(s.ui.statusTexts.back(), "Export failed: " + blocked);
    EXPECT_EQ(s.ui.Messages().size(), 2u);

    // During a study no export starts.
    s.state.studies.StudyRunning = true;
    const std::size_t shown = s.ui.shown.size();
    test::Control<QToolButton>(viewer, "Image1").click();
    test::Control<QToolButton>(viewer, "Image2").click();
    EXPECT_EQ(s.ui.shown.size(), shown);
    EXPECT_EQ(s.main->StatusText(), "Command not available while a study is running");
    s.state.studies.StudyRunning = false;
}

// "K Aggiuntivo" and "Sens.Pallino" holding no number (a decimal comma, letters, an empty box, a
// K no float holds) are named by the draw and by every export; nothing is drawn or written with a
// made-up offset, and the track drawn before stays. "-0" is taken as 0 dB.
TEST(FmViewer, BoxesThatHoldNoNumberAreRefusedByNameBeforeATrack) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    FmViewerProgram p;
    test::SampleProgram& s = p.s;
    Form13& viewer = p.Open();
    p.Load(viewer, p.log);
    test::Pick(&test::Control<QComboBox>(viewer, "Combo2"), "095.20");
    p.View(viewer);
    const std::vector<std::string> drawn = p.Access();
    ASSERT_FALSE(drawn.empty());
    const std::string out = s.app.File("exports");
    fs::create_directories(out);
    const struct {
        int box;
        const char* typed;
        const char* caption;
        Quantity quantity = Quantity::Unbounded;  // the range an out-of-range number is refused with
    } cases[] = {{1, "abc", "K Aggiuntivo"}, {1, "12,5", "K Aggiuntivo"}, {1, "", "K Aggiuntivo"},
                 {1, "1e39", "K Aggiuntivo", Quantity::FieldCorrection}, {1, "101", "K Aggiuntivo", Quantity::FieldCorrection},
                 {2, "12,5", "Sens.Pallino"}, {2, "abc", "Sens.Pallino"}, {2, "", "Sens.Pallino"},
                 {2, "-1", "Sens.Pallino", Quantity::TrackGap}, {2, "3601", "Sens.Pallino", Quantity::TrackGap}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " = \"" + c.typed + "\"");
        test::Control<QLineEdit>(viewer, "posta", c.box).setText(c.typed);
        const std::string refusal = *NotANumberMessage({{c.caption, c.typed, c.quantity, false, BoxType::Single}});
        for (const char* name : {"Image6", "Image1", "Image4", "Image2"}) {
            s.ui.shown.clear();
            const std::size_t launched = s.ui.launched.size();
            test::Control<QToolButton>(viewer, name).click();
            QApplication::processEvents();
            EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{refusal}) << name;
            for (const auto& shown : s.ui.shown) EXPECT_NE(shown.kind, "save") << "no file dialog";
            EXPECT_EQ(s.ui.launched.size(), launched);
        }
        EXPECT_EQ(p.Access(), drawn) << "the track drawn before stays";
        EXPECT_EQ(LabelText(s.main, "lav_44"), "17.0 dB");
        if (std::string(c.typed) == "abc" && c.box == 1) test::Screenshot(&viewer, "fm-viewer-k-refused");
        test::Control<QLineEdit>(viewer, "posta", c.box).setText(c.box == 1 ? "17" : "400");
    }
    EXPECT_TRUE(fs::is_empty(out));
    // A repaint while a box holds letters draws with the numbers last accepted, and says nothing.
    test::Control<QLineEdit>(viewer, "posta", 1).setText("abc");
    s.ui.shown.clear();
    viewer.ViewMis();
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_EQ(p.Access(), drawn);
    // "-0" is 0 dB.
    test::Control<QLineEdit>(viewer, "posta", 1).setText("-0");
    p.View(viewer);
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_EQ(LabelText(s.main, "lav_44"), "0.0 dB");
}

// The shipped log damaged four ways over the log loaded before: an empty or random file is
// refused naming it and the log before stays, frequency list, slot and draw button; a log cut
// inside its last line or with a level of letters loads without that line and says so.
TEST(FmViewer, DamagedLogsKeepTheLogBeforeOrLoseTheirDamagedLine) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    FmViewerProgram p;
    test::SampleProgram& s = p.s;
    Form13* viewer = &p.Open();
    const std::string good = *ReadFileBytes(p.log);
    std::string noise;
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    std::string letters = good;
    letters.replace(letters.find("\t65.3\t"), 6, "\tab.c\t");
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
        int damagedLine;  // the line left out of a log that loads
    };
    const int lines = static_cast<int>(std::count(good.begin(), good.end(), '\n'));
    const Case cases[] = {
        {"empty.txt", "", true, 0},
        {"random.txt", noise, true, 0},
        {"cut.txt", good.substr(0, good.size() - 8), false, lines},
        {"letters.txt", letters, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.ui.shown.clear();
        p.Load(*viewer, p.log);
        test::Pick(&test::Control<QComboBox>(*viewer, "Combo2"), "089.60");
        ASSERT_TRUE(test::Control<QToolButton>(*viewer, "Image6").isVisible());
        ASSERT_TRUE(s.ui.Messages().empty());
        const std::int64_t slotBefore = viewer->NFreMis;
        const std::vector<int> filledBefore = s.state.measurements.fm.SlotsWithSamples();
        const int entries = test::Control<QComboBox>(*viewer, "Combo2").count();

        p.Load(*viewer, s.app.Write("misure/" + std::string(c.name), c.bytes));
        ASSERT_EQ(s.ui.Messages().size(), 1u);
        const std::string message = s.ui.Messages()[0];
        if (c.refused) {
            EXPECT_EQ(message.substr(message.size() - std::string(c.name).size() - 1), "\n" + std::string(c.name));
            EXPECT_EQ(viewer->NFreMis, slotBefore);
            EXPECT_EQ(s.state.measurements.fm.SlotsWithSamples(), filledBefore);
            EXPECT_EQ(test::Control<QComboBox>(*viewer, "Combo2").count(), entries);
            EXPECT_TRUE(test::Control<QToolButton>(*viewer, "Image6").isVisible());
            EXPECT_EQ(test::Control<QLabel>(*viewer, "tx1").text().toStdString(), p.log);
        } else {
            EXPECT_EQ(message, std::string(c.name) + ": 1 damaged line left out (the first is line " +
                                   std::to_string(c.damagedLine) + ").");
            EXPECT_EQ(test::Control<QLabel>(*viewer, "tx1").text().toStdString(),
                      s.app.File("misure/" + std::string(c.name)));
        }
    }
}

TEST(FmViewer, FailedOpeningsRefusalsMergeAndExit) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    FmViewerProgram p;
    test::SampleProgram& s = p.s;
    Form13* viewer = &p.Open();
    p.Load(*viewer, p.log);
    const MapWindow map = s.state.map;
    const auto sameMap = [&] {
        EXPECT_EQ(s.state.map.MapCentreLat, map.MapCentreLat);
        EXPECT_EQ(s.state.map.MapCentreLon, map.MapCentreLon);
        EXPECT_EQ(s.state.map.MapScale, map.MapScale);
    };

    // A log of no data line, a missing file: refused naming the file, the map where it was.
    p.Load(*viewer, s.app.Write("misure/short.txt", "STC only a header\r\n"));
    ASSERT_EQ(s.ui.Messages().size(), 1u);
    EXPECT_EQ(s.ui.Messages()[0], "File not correct...\nshort.txt");
    sameMap();
    p.Load(*viewer, s.app.File("misure/none.txt"));
    ASSERT_EQ(s.ui.Messages().size(), 2u);
    EXPECT_EQ(s.ui.Messages()[1], "File not correct...\nnone.txt");
    // A plain log whose only line (200 MHz) is refused: the log loaded before stays, with its
    // frequency list, its slot and its draw button; the map unchanged.
    test::Pick(&test::Control<QComboBox>(*viewer, "Combo2"), "089.60");
    ASSERT_TRUE(test::Control<QToolButton>(*viewer, "Image6").isVisible());
    const std::int64_t slotBefore = viewer->NFreMis;
    const std::vector<int> filledBefore = s.state.measurements.fm.SlotsWithSamples();
    test::FmLogLine far;
    far.mhz = "200";
    p.Load(*viewer, s.app.Write("misure/far.txt", test::FmLog(false).Add(far).Bytes()));
    ASSERT_EQ(s.ui.Messages().size(), 3u);
    EXPECT_EQ(s.ui.Messages()[2].rfind("Apertura file misure..11: ", 0), 0u) << s.ui.Messages()[2];
    EXPECT_NE(s.ui.Messages()[2].find("\nfar.txt"), std::string::npos) << s.ui.Messages()[2];
    EXPECT_EQ(test::Control<QComboBox>(*viewer, "Combo2").count(), 5);
    EXPECT_EQ(viewer->NFreMis, slotBefore);
    EXPECT_EQ(s.state.measurements.fm.SlotsWithSamples(), filledBefore);
    EXPECT_TRUE(test::Control<QToolButton>(*viewer, "Image6").isVisible());
    sameMap();
    // A cancelled dialog: silent, the log loaded before kept.
    p.Load(*viewer, std::nullopt);
    EXPECT_EQ(s.ui.Messages().size(), 3u);
    EXPECT_EQ(s.state.measurements.fm.SlotsWithSamples(), filledBefore);
    EXPECT_TRUE(test::Control<QToolButton>(*viewer, "Image6").isVisible());
    EXPECT_EQ(test::Control<QComboBox>(*viewer, "Combo2").count(), 5);

    // While a study runs neither open nor view starts.
    p.Load(*viewer, p.log);
    test::Pick(&test::Control<QComboBox>(*viewer, "Combo2"), "089.60");
    s.state.studies.StudyRunning = true;
    const std::size_t dialogs = s.ui.shown.size();
    test::Control<QToolButton>(*viewer, "Image5").click();
    viewer->apri->trigger();
    EXPECT_EQ(s.ui.shown.size(), dialogs);
    fs::remove(s.app.File("misureaccess.txt"));
    test::Control<QToolButton>(*viewer, "Image6").click();
    EXPECT_FALSE(fs::exists(s.app.File("misureaccess.txt")));
    EXPECT_EQ(s.main->StatusText(), "Command not available while a study is running");
    s.state.studies.StudyRunning = false;

    // A misureaccess.txt that cannot be written is told on the status strip; the drawing goes on.
    fs::create_directories(s.app.File("misureaccess.txt/held"));
    p.View(*viewer);
    EXPECT_NE(s.main->StatusText().toStdString().find("misureaccess.txt"), std::string::npos)
        << s.main->StatusText().toStdString();
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Measurements);
    EXPECT_TRUE(test::Control<QToolButton>(*viewer, "Image1").isVisible());
    EXPECT_TRUE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
    fs::remove_all(s.app.File("misureaccess.txt"));

    // The merge entry shows the merge dialog with its three labels emptied.
    test::ExpectMergeShownEmpty(*s.windows, viewer->Joint);

    // Closed by its close box, the viewer stays closed: the next map refresh paints the drawing
    // of its last View, with the frequency of then in the panel.
    p.View(*viewer);
    ASSERT_EQ(p.Access().size(), static_cast<std::size_t>(kLogSamples));
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(s.windows->MeasurementFmIfLoaded(), nullptr);
    s.main->RefreshView();
    EXPECT_EQ(s.windows->MeasurementFmIfLoaded(), nullptr);
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Measurements);
    EXPECT_TRUE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
    EXPECT_EQ(LabelText(s.main, "lav_41"), "89.600 MHz");
    // Opened again it starts from its initial values.
    viewer = &p.Open();
    EXPECT_EQ(viewer->NFreMis, 0);
    EXPECT_EQ(test::Control<QLineEdit>(*viewer, "posta", 2).text(), "400");

    // Exit: the panel hidden, the map out of the measurement view, the window unloaded.
    test::Control<QToolButton>(*viewer, "Image3").click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.windows->MeasurementFmIfLoaded(), nullptr);
    EXPECT_FALSE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Nothing);
    s.main->RefreshView();
    EXPECT_FALSE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
    // Opened again: the initial controls, the samples still loaded.
    Form13& again = p.Open();
    EXPECT_FALSE(test::Control<QToolButton>(again, "Image6").isVisible());
    EXPECT_EQ(test::Control<QComboBox>(again, "Combo2").count(), 0);
    EXPECT_TRUE(s.state.measurements.fm.HasSamples(42));
    EXPECT_EQ(s.ui.Messages().size(), 3u);
}

// The drawing outlives a viewer closed by its close box: a repaint of the main window and its
// printed page show the track, legend and panel of the last View (89.60 MHz by quality, K 20 dB),
// not those of a new viewer, and the viewer is not made again.
TEST(FmViewer, TheMapAndThePrintedPageKeepTheDrawingOfAViewerClosedByItsCloseBox) {
    if (!test::HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    FmViewerProgram p;
    test::SampleProgram& s = p.s;
    Form13* viewer = &p.Open();
    p.Load(*viewer, p.log);
    test::Pick(&test::Control<QComboBox>(*viewer, "Combo2"), "089.60");
    test::Control<QRadioButton>(*viewer, "QUA").click();
    test::Control<QLineEdit>(*viewer, "posta", 1).setText("20");
    const std::string pi = test::Control<QComboBox>(*viewer, "Combo1").currentText().toStdString();
    ASSERT_FALSE(pi.empty());
    p.View(*viewer);
    const test::ShownTexts drawn = test::MeasureTexts(s.main);
    const test::ShownTexts expected = {
        {"Label18", "Quality"},  {"Label8", "TRAVEL CHECK MEASURES"}, {"lav_25", kLogName}, {"lav_41", "89.600 MHz"},
        {"lav_42", pi + " Hex"}, {"lav_43", "ON"},                    {"lav_44", "20.0 dB"}};
    ASSERT_EQ(drawn, expected);
    const std::vector<std::string> access = p.Access();
    test::ExpectDrawingOutlivesCloseBox(
        *s.main, s.ui, viewer, [&] { return s.windows->MeasurementFmIfLoaded() != nullptr; }, expected,
        {"00.000 MHz", "17.0 dB", "Field Strength"});
    EXPECT_TRUE(test::Control<QWidget>(*s.main, "picMeasure").isVisible());
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Measurements);
    EXPECT_EQ(p.Access(), access) << "a repaint writes no file of its own";
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
