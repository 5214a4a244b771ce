// The corner caches on the shipped sample, as a user reaches them: a study after Save Setting with
// another model, a study after "Go to Map" to another map and a reopened project each give exactly
// what the inputs of now give; "Go to Map" into an own-curve option set loads the curves.

#include "studies/ui/StudySettingsWindow.h"

#include "app/AppState.h"
#include "core/FieldStrength.h"
#include "core/FileHelpers.h"
#include "core/OwnCurves.h"
#include "core/TextFile.h"
#include "project/ProjectIO.h"
#include "startup/OptionFiles.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "stations/ui/StationEditor.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/TempFolder.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using Sample = test::SampleProgram;
using test::HaveSampleTerrain;

enum class Study { FieldStrength, BestServer };

// The three sample FM stations enabled and a Fine coverage study (field strength or best server)
// set up and run.
void FirstCoverage(Sample& s, Study study = Study::FieldStrength) {
    Form05& editor = test::PickThreeSampleFmStations(s);
    ASSERT_EQ(s.state.stations.TxLast, 2);
    if (study == Study::BestServer) {  // each server its own colour, as the study asks
        const std::int32_t colour[] = {0x0000FF, 0x00C000, 0xFF0000};
        for (int i = 0; i < 3; ++i) s.state.stations.Slot(i).TxColour = colour[i];
    }
    Form20& settings = test::StudySettingsOfThreeStations(s, editor);
    test::Control<QRadioButton>(settings, "StResolut", 2).click();  // "Fine"
    test::Control<QRadioButton>(settings, "stCover").click();
    if (study == Study::BestServer) test::Control<QRadioButton>(settings, "stBestSvr").click();
    test::Control<QToolButton>(settings, "Image6").click();  // Run Study
    QApplication::processEvents();
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
}

// The study settings again from the toolbar and Run Study.
void StudyAgain(Sample& s) {
    s.Button("imgExc")->click();
    QApplication::processEvents();
    Form20& settings = s.windows->StudySettings();
    ASSERT_TRUE(settings.isVisible());
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
}

// What a study leaves: the colour of every fine point and the field of the three stations there.
struct StudyMap {
    std::vector<std::int32_t> colours;
    std::vector<float> fields;
};
StudyMap MapOf(const StudyState& studies) {
    StudyMap m;
    for (int c = 0; c < StudyImageGrid::kSize; ++c)
        for (int r = 0; r < StudyImageGrid::kSize; ++r) {
            m.colours.push_back(studies.StudyImage.PaintedGrid().At(c, r));
            for (int t = 0; t < 3; ++t) m.fields.push_back(studies.TxFieldGrid.At(t, c, r));
        }
    return m;
}

int DoneCorners(const StudyState& studies) {
    int done = 0;
    for (int t = 0; t < 3; ++t)
        for (int r = 0; r <= 200; ++r)
            for (int c = 0; c <= 200; ++c) done += studies.TxCornerGrids.TxCornerDone.At(t, r, c) != 0;
    return done;
}

// The study of now against the same study on emptied caches: the count of fine points whose
// colour differs and of fields that differ.
void ExpectSameAsOnClearedCaches(Sample& s, const char* scenario) {
    const StudyMap cached = MapOf(s.state.studies);
    s.state.studies.TxCornerGrids.ClearAllButAzimuth();
    StudyAgain(s);
    const StudyMap fresh = MapOf(s.state.studies);
    int colours = 0, fields = 0;
    for (std::size_t i = 0; i < cached.colours.size(); ++i) colours += cached.colours[i] != fresh.colours[i];
    for (std::size_t i = 0; i < cached.fields.size(); ++i) fields += cached.fields[i] != fresh.fields[i];
    EXPECT_EQ(colours, 0) << scenario;
    EXPECT_EQ(fields, 0) << scenario;
}

// Another model taken by "Save Setting", or left in force by "Exit" without saving.
TEST(CornerCachesSample, AnotherModelThenStudyEqualsAStudyOnClearedCaches) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    for (const bool save : {true, false}) {
        Sample s("500", "", "MESSINA");
        FirstCoverage(s);
        ASSERT_GT(DoneCorners(s.state.studies), 1000);
        const std::string before = s.state.options.propagation.PropModelName;
        const char* other = before == kModelP1812 ? kModelP1546 : kModelP1812;

        Form06& options = s.windows->OptionSettings();
        options.show();
        QApplication::processEvents();
        test::Pick(&test::Control<QComboBox>(options, "Combo1"), other);
        (save ? &test::Control<QPushButton>(options, "Command3") : &test::Control<QPushButton>(options, "Command45"))->click();  // "Save Setting" or "Exit"
        QApplication::processEvents();
        ASSERT_EQ(s.state.options.propagation.PropModelName, other);
        ASSERT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
        // Save Setting drops the path results of the old model at once.
        if (save) {
            EXPECT_EQ(DoneCorners(s.state.studies), 0);
        }

        StudyAgain(s);
        ExpectSameAsOnClearedCaches(s, save ? "Save Setting" : "Exit");
    }
}

// The own-curve model put in force without "Save Setting": picked and left by "Exit", or brought by
// "Restore Default" from a default set that uses it. The next study runs on the loaded curves.
TEST(CornerCachesSample, OwnCurveModelByExitOrRestoreDefaultThenStudyRuns) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    for (const bool restore : {false, true}) {
        const char* road = restore ? "Restore Default" : "Exit";
        Sample s("500", "", "MESSINA");
        FirstCoverage(s);
        AppState& a = s.state;
        ASSERT_NE(a.options.propagation.PropModelName, kOwnCurvesModelName);
        if (restore) {
            OptionSet own = a.options;
            own.propagation = {kOwnCurvesModelName, 0, 0, 2, a.options.propagation.PropRxHeight};
            SaveFileOption(own, a.program.AppPath, "default", a.project.PrjService);
        }
        const std::uint64_t loadsBefore = a.propagation.OwnCurveLoads;

        Form06& options = s.windows->OptionSettings();
        options.show();
        QApplication::processEvents();
        if (restore) {
            s.ui.answers = {Answer::Yes};
            test::Control<QPushButton>(options, "default_").click();
            QApplication::processEvents();
        } else {
            test::Pick(&test::Control<QComboBox>(options, "Combo1"), kOwnCurvesModelName);
        }
        test::Control<QPushButton>(options, "Command45").click();  // "Exit"
        QApplication::processEvents();
        ASSERT_EQ(a.options.propagation.PropModelName, kOwnCurvesModelName) << road;
        EXPECT_EQ(a.propagation.OwnCurveLoads, loadsBefore + 1) << road;

        StudyAgain(s);
        EXPECT_TRUE(s.ui.Messages().empty()) << road << ": " << s.ui.Messages()[0];
        ExpectSameAsOnClearedCaches(s, road);
    }
}

TEST(CornerCachesSample, GoToMapAnotherMapThenStudyEqualsAStudyOnClearedCaches) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    Sample s("500", "", "MESSINA");
    FirstCoverage(s);
    ASSERT_TRUE(s.state.mapView.MapDemLoaded);
    const double scaleBefore = s.state.map.MapScale;

    // The start dialog again, another map width, "Go to Map".
    Form03& dialog = s.windows->NewProject();
    dialog.show();
    QApplication::processEvents();
    test::Control<QComboBox>(dialog, "Combo1").setEditText("300");
    ASSERT_TRUE(dialog.Image6_Click());
    QApplication::processEvents();
    ASSERT_NE(s.state.map.MapScale, scaleBefore);
    EXPECT_FALSE(s.state.mapView.MapDemLoaded);
    EXPECT_FALSE(s.state.mapView.MapShown);

    StudyAgain(s);
    ExpectSameAsOnClearedCaches(s, "Go to Map");
}

// The study saved with a project, opened by a program started again and run again over wider radii:
// the corners the file holds are used as stored, every other corner is what the field computation
// gives now, with the station heights recomputed on the opened map's terrain.
TEST(CornerCachesSample, ReopenedProjectUsesItsStoredCornersAndComputesTheOthersAfresh) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    const std::string path = projects.File("Caches.NEB");
    {
        Sample first("500", "", "MESSINA");
        FirstCoverage(first);
        first.ui.files.push_back(path);
        first.Button("imgSav")->click();
        QApplication::processEvents();
        ASSERT_TRUE(first.ui.Messages().empty()) << first.ui.Messages()[0];
    }

    Sample second("300", "", "MESSINA");  // another map and other heights before the project comes
    second.state.program.AppCommandLine = "\"" + path + "\"";
    second.main->OpenExistingProject();
    second.state.program.AppCommandLine.clear();
    QApplication::processEvents();
    ASSERT_TRUE(second.ui.Messages().empty()) << second.ui.Messages()[0];
    AppState& b = second.state;
    ASSERT_EQ(b.mapView.MapContentKind, MapContentKind::Coverage);
    ASSERT_EQ(b.stations.TxLast, 2);

    for (int t = 0; t <= 2; ++t) {
        const StationRecord& s = b.stations.Slot(t);
        const float ground = TerrainHeight(*b.terrain.tiles, s.TxLon, s.TxLat);
        EXPECT_EQ(s.TxHeightAsl, s.TxHeightAgl + std::max(ground, s.TxGroundElev)) << t;
    }

    // Wider radii: the study reaches corners beyond those the file holds.
    for (int t = 0; t <= 2; ++t) b.stations.Slot(t).TxRadiusKm = 60;
    StudyAgain(second);

    const LoadedProject stored = ReadProjectForOpening(path);
    const FieldContext ctx{*b.terrain.tiles, b.stations, b.options.propagation, b.map,
                           b.propagation.P1546CurveTable.get(),
                           b.propagation.OwnCurveLoads > 0 ? &b.propagation.OwnCurveTable : nullptr};
    const TxCornerGrids& g = b.studies.TxCornerGrids;
    int storedCorners = 0, traced = 0, fresh = 0;
    for (int t = 0; t <= 2; ++t)
        for (int r = 0; r <= 200; ++r)
            for (int c = 0; c <= 200; ++c) {
                const bool held = c < 200 && stored.record.corners.TxCornerValid(t, r, c);
                if (held) {
                    ++storedCorners;
                    traced += g.TxCornerLoss1.At(t, r, c) != stored.record.corners.TxCornerLoss1(t, r, c) ||
                              g.TxCornerLoss2.At(t, r, c) != stored.record.corners.TxCornerLoss2(t, r, c);
                    continue;
                }
                if (!g.TxCornerDone.At(t, r, c)) continue;
                ++fresh;
                const ArcSecondPoint p = PixelToGeo(b.map, c, r);
                const FieldResult f = FieldStrengthAt(ctx, p.lon, p.lat, t, 1).result;
                ASSERT_EQ(g.TxCornerField.At(t, r, c), f.E - f.loss1 - f.loss2) << t << " " << r << " " << c;
            }
    EXPECT_GT(storedCorners, 1000);
    EXPECT_EQ(traced, 0);
    EXPECT_GT(fresh, 1000);
}

// Best server over the three stations saved, opened by a program started again and run again:
// the corners the file holds are used as stored, any other is what the field computation gives now
// with the recomputed heights (the same radii need none; wider radii then reach thousands), and a
// fine point may take another server only where its deciding fields (the best and the next best, or
// a server and the served threshold) lie within 0.1 dB of each other: the file keeps each loss term
// to a tenth of a decibel, so a field read back moves by at most that.
TEST(CornerCachesSample, ReopenedBestServerDiffersOnlyWhereItsDecidingFieldsAreWithinATenthOfADecibel) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    const std::string path = projects.File("BestServer.NEB");
    StudyMap saved;
    {
        Sample first("500", "", "MESSINA");
        FirstCoverage(first, Study::BestServer);
        ASSERT_GT(DoneCorners(first.state.studies), 1000);
        saved = MapOf(first.state.studies);
        first.ui.files.push_back(path);
        first.Button("imgSav")->click();
        QApplication::processEvents();
        ASSERT_TRUE(first.ui.Messages().empty()) << first.ui.Messages()[0];
    }

    Sample second("300", "", "MESSINA");
    second.state.program.AppCommandLine = "\"" + path + "\"";
    second.main->OpenExistingProject();
    second.state.program.AppCommandLine.clear();
    QApplication::processEvents();
    ASSERT_TRUE(second.ui.Messages().empty()) << second.ui.Messages()[0];
    AppState& b = second.state;
    ASSERT_EQ(b.mapView.MapContentKind, MapContentKind::Coverage);
    ASSERT_EQ(b.stations.TxLast, 2);
    ASSERT_TRUE(b.studies.options.stBestSvr.value);
    for (int t = 0; t <= 2; ++t) {
        const StationRecord& s = b.stations.Slot(t);
        const float ground = TerrainHeight(*b.terrain.tiles, s.TxLon, s.TxLat);
        EXPECT_EQ(s.TxHeightAsl, s.TxHeightAgl + std::max(ground, s.TxGroundElev)) << t;
    }
    StudyAgain(second);
    const StudyMap again = MapOf(b.studies);

    // The corners of now: those the file holds carry its two loss terms, every other one is the
    // field computation with the recomputed heights.
    const LoadedProject stored = ReadProjectForOpening(path);
    const FieldContext ctx{*b.terrain.tiles, b.stations, b.options.propagation, b.map,
                           b.propagation.P1546CurveTable.get(),
                           b.propagation.OwnCurveLoads > 0 ? &b.propagation.OwnCurveTable : nullptr};
    const TxCornerGrids& g = b.studies.TxCornerGrids;
    struct Corners {
        int stored = 0, traced = 0, fresh = 0;
    };
    const auto cornersNow = [&] {
        Corners n;
        for (int t = 0; t <= 2; ++t)
            for (int r = 0; r <= 200; ++r)
                for (int c = 0; c <= 200; ++c) {
                    if (c < 200 && stored.record.corners.TxCornerValid(t, r, c)) {
                        ++n.stored;
                        n.traced += g.TxCornerLoss1.At(t, r, c) != stored.record.corners.TxCornerLoss1(t, r, c) ||
                                    g.TxCornerLoss2.At(t, r, c) != stored.record.corners.TxCornerLoss2(t, r, c);
                        continue;
                    }
                    if (!g.TxCornerDone.At(t, r, c)) continue;
                    ++n.fresh;
                    const ArcSecondPoint p = PixelToGeo(b.map, c, r);
                    const FieldResult f = FieldStrengthAt(ctx, p.lon, p.lat, t, 1).result;
                    EXPECT_EQ(g.TxCornerField.At(t, r, c), f.E - f.loss1 - f.loss2) << t << " " << r << " " << c;
                }
        return n;
    };
    const Corners same = cornersNow();
    EXPECT_GT(same.stored, 1000);
    EXPECT_EQ(same.traced, 0);

    // Each fine point's server in both maps, by its colour, and the gap between the fields it was
    // decided on: the two servers' fields, or a server's field and the threshold when one map
    // has none.
    const float T4 = static_cast<float>(b.options.levels.LevelScaleValue(4));
    std::array<std::int32_t, 3> colour{};
    for (int t = 0; t <= 2; ++t) colour[static_cast<std::size_t>(t)] = b.stations.Slot(t).TxColour;
    ASSERT_NE(colour[0], colour[1]);
    ASSERT_NE(colour[0], colour[2]);
    ASSERT_NE(colour[1], colour[2]);
    const auto serverOf = [&](std::int32_t c) {
        for (int t = 0; t <= 2; ++t)
            if (colour[static_cast<std::size_t>(t)] == c) return t;
        return -1;
    };
    const auto fieldOf = [&](const StudyMap& m, std::size_t point, int server) {
        return server < 0 ? T4 : m.fields[3 * point + static_cast<std::size_t>(server)];
    };
    int compared = 0, served = 0, differing = 0;
    float widest = 0;
    for (std::size_t i = 0; i < saved.colours.size(); ++i) {
        ++compared;
        served += serverOf(saved.colours[i]) >= 0 || serverOf(again.colours[i]) >= 0;
        if (saved.colours[i] == again.colours[i]) continue;
        ++differing;
        const int before = serverOf(saved.colours[i]);
        const int after = serverOf(again.colours[i]);
        const float gap = std::max(std::abs(fieldOf(saved, i, before) - fieldOf(saved, i, after)),
                                   std::abs(fieldOf(again, i, before) - fieldOf(again, i, after)));
        widest = std::max(widest, gap);
        const int c = static_cast<int>(i) / StudyImageGrid::kSize;
        const int r = static_cast<int>(i) % StudyImageGrid::kSize;
        EXPECT_LE(gap, 0.1f) << "point " << c << " " << r << ": server " << before << " then " << after
                             << ", saved fields " << saved.fields[3 * i] << " " << saved.fields[3 * i + 1] << " "
                             << saved.fields[3 * i + 2] << ", fields now " << again.fields[3 * i] << " "
                             << again.fields[3 * i + 1] << " " << again.fields[3 * i + 2];
    }
    const float beyondRadius = -1.0f;  // a station's field at a point beyond its radius
    float fieldChange = 0;             // the widest change of a station's field at a fine point
    for (std::size_t i = 0; i < saved.fields.size(); ++i)
        if (saved.fields[i] != beyondRadius && again.fields[i] != beyondRadius)
            fieldChange = std::max(fieldChange, std::abs(saved.fields[i] - again.fields[i]));

    // The same study over wider radii reaches corners the file does not hold.
    for (int t = 0; t <= 2; ++t) b.stations.Slot(t).TxRadiusKm = 60;
    StudyAgain(second);
    const Corners wider = cornersNow();
    EXPECT_EQ(wider.traced, 0);
    EXPECT_GT(wider.fresh, 1000);

    std::cout << "best server reopened: " << compared << " points compared (" << served << " with a server), "
              << differing << " differ, widest gap "
              << widest << " dB between deciding fields, widest field change " << fieldChange << " dB; corners "
              << same.stored << " from the file, " << same.fresh << " afresh (" << wider.fresh
              << " afresh over 60 km)\n";
    ::testing::Test::RecordProperty("PointsCompared", compared);
    ::testing::Test::RecordProperty("PointsWithAServer", served);
    ::testing::Test::RecordProperty("PointsDiffering", differing);
    ::testing::Test::RecordProperty("CornersAfreshOverWiderRadii", wider.fresh);
}

// "Go to Map" into a service whose option set uses the own curves loads them, or falls back to free
// space with the message when the curve file is missing.
TEST(CornerCachesSample, GoToMapIntoAnOwnCurveOptionSetLoadsTheCurvesOrFallsBack) {
    for (const bool file : {true, false}) {
        Sample s("500", "", "MESSINA");
        AppState& a = s.state;
        if (!file) std::filesystem::remove(JoinPath(a.program.AppPath, kOwnCurvesFileName));
        OptionSet own = a.options;
        own.propagation.PropModelName = kOwnCurvesModelName;
        SaveFileOption(own, a.program.AppPath, "option", a.project.PrjService);
        const std::uint64_t loadsBefore = a.propagation.OwnCurveLoads;
        s.ui.shown.clear();

        Form03& dialog = s.windows->NewProject();
        dialog.show();
        QApplication::processEvents();
        ASSERT_TRUE(dialog.Image6_Click());
        QApplication::processEvents();
        if (file) {
            EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.Messages()[0];
            EXPECT_EQ(a.options.propagation.PropModelName, kOwnCurvesModelName);
            EXPECT_EQ(a.propagation.OwnCurveLoads, loadsBefore + 1);
            EXPECT_FALSE(a.propagation.OwnCurveTable == OwnCurveTable());
        } else {
            EXPECT_EQ(s.ui.Messages(), std::vector<std::string>{kOwnCurvesMissingMessage});
            EXPECT_EQ(a.options.propagation.PropModelName, "FreeSpace");
            EXPECT_EQ(a.options.propagation.PropClutter, kOwnCurvesFallback.PropClutter);
            EXPECT_EQ(a.propagation.OwnCurveLoads, loadsBefore);
            EXPECT_EQ(test::Control<QComboBox>(s.windows->OptionSettings(), "Combo1").currentText().toStdString(), "FreeSpace");
        }
    }
}

// The start-up loader with an option set that uses the own curves: loaded, or free space with the
// message and the option dialog showing it when the curve file is missing.
TEST(CornerCachesSample, StartUpWithAnOwnCurveOptionSetLoadsTheCurvesOrFallsBack) {
    namespace fs = std::filesystem;
    for (const bool file : {true, false}) {
        test::TempFolder app;
        test::CopyProgramTables(app);
        test::LinkSampleGeodata(app);
        for (const char* name : {"site.sit", "stations.sta"})
            fs::copy_file(fs::path(NEBW_BUILT_APP_DIR) / name, app.File(name));
        for (const auto& entry : fs::directory_iterator(app.Path())) {
            const std::string name = entry.path().filename().string();
            // The option sets (option.txt, option0.txt ..), not the geodata or viewer settings.
            if (name.rfind("option", 0) != 0 || name.rfind("optiongeo", 0) == 0 || name.rfind("option_", 0) == 0)
                continue;
            std::string text = *ReadFileBytes(entry.path().string());
            const std::size_t at = text.find("ITU-R1546-6|");
            ASSERT_NE(at, std::string::npos) << name;
            text.replace(at, std::string("ITU-R1546-6").size(), kOwnCurvesModelName);
            ReplaceFileContents(entry.path().string(), text);
        }
        if (!file) fs::remove(app.File(kOwnCurvesFileName));

        AppState state;
        ScriptedInteraction ui;
        state.program.AppPath = app.Path();
        state.stations.SetStartValues(app.Path());
        state.terrain.refractivity = RefractivityMaps::Load(app.Path(), ui);
        AppWindows windows(state, ui);
        windows.programEnd = [] {};
        windows.NewProject();  // the start-up loader
        QApplication::processEvents();
        if (file) {
            EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0];
            EXPECT_EQ(state.options.propagation.PropModelName, kOwnCurvesModelName);
            EXPECT_EQ(state.propagation.OwnCurveLoads, 1u);
            EXPECT_FALSE(state.propagation.OwnCurveTable == OwnCurveTable());
        } else {
            EXPECT_EQ(ui.Messages(), std::vector<std::string>{kOwnCurvesMissingMessage});
            EXPECT_EQ(state.options.propagation.PropModelName, "FreeSpace");
            EXPECT_EQ(state.options.propagation.PropTimePercent, kOwnCurvesFallback.PropTimePercent);
            EXPECT_EQ(state.propagation.OwnCurveLoads, 0u);
            EXPECT_EQ(test::Control<QComboBox>(windows.OptionSettings(), "Combo1").currentText().toStdString(), "FreeSpace");
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
