// The project commands on the main window, driven as a user drives them on the shipped sample:
// a coverage study of three FM stations saved, the program started again with the file on its
// command line, the file saved again; New, recent projects and damaged files.

#include "project/ProjectIO.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/FileFields.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/SampleProgram.h"
#include "support/SampleStations.h"
#include "support/Screenshot.h"
#include "support/WindowClicks.h"
#include "core/ui/NotesBox.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace nebw::NEBW_UNIT {
namespace {

using Sample = test::SampleProgram;

using test::HaveSampleTerrain;


// Three FM stations on sample sites, a "Fine" coverage study with the "Detailed" population.
void RunCoverageOfThreeStations(Sample& s) {
    // The station editor returned here goes on to the study settings helper, so the stations are
    // in place before any study option is chosen.
    Form05& editor = test::PickThreeSampleFmStations(s);
    // TxLast is the index of the last slot in use, so three stations give 2. A failed ASSERT in
    // this helper returns from the helper alone; the calling test carries on.
    ASSERT_EQ(s.state.stations.TxLast, 2);
    Form20& settings = test::StudySettingsOfThreeStations(s, editor);
    test::Control<QRadioButton>(settings, "StResolut", 2).click();
    test::Control<QRadioButton>(settings, "stCover").click();
    test::Control<QRadioButton>(settings, "stPopResolut", 1).click();  // "Detailed"
    // This click starts the study, so the three choices above must be made before it. The events
    // are processed afterwards so that what the click queued is done before the map content is
    // checked.
    test::Control<QToolButton>(settings, "Image6").click();
    QApplication::processEvents();
    ASSERT_EQ(s.state.mapView.MapContentKind, MapContentKind::Coverage);
}

TEST(ProjectWindowSample, CoverageSavedReopenedFromTheCommandLineAndSavedAgainByteForByte) {
    if (!HaveSampleTerrain()) GTEST_SKIP() << "no sample terrain in the built program folder";
    test::TempFolder projects;
    const std::string path = projects.File("Stretto.NEB");
    const std::string again = projects.File("Again.NEB");

    // Held by pointer so that the first program can be destroyed in the middle of the test, before
    // the second one starts.
    auto first = std::make_unique<Sample>("500", "", "MESSINA");
    RunCoverageOfThreeStations(*first);
    test::Control<NotesBox>(*first->main, "Text4").setText("three FM stations on the Strait");
    test::Screenshot(first->main, "project-before-save");
    // The path is queued as the answer to the file question and must be there before the click
    // that asks for it.
    first->ui.files.push_back(path);
    static_cast<QToolButton*>(first->main->Bar().Control("imgSav"))->click();
    QApplication::processEvents();
    // The streamed text is evaluated when the assertion fails, so Messages()[0] is not read from
    // an empty list.
    ASSERT_TRUE(first->ui.Messages().empty()) << first->ui.Messages()[0];
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(first->state.project.PrjPath, path);
    EXPECT_EQ(first->main->windowTitle().toStdString(), ProjectCaption(path)) << "the caption names the saved file";
    // The newest project stands at index 1, and the menu entry with the same number shows it.
    EXPECT_EQ(first->state.settings.PrjRecentFiles[1], path);
    EXPECT_EQ(first->main->Bar().Entry("oldfile_1")->text().toStdString(), path);
    // The population file may be absent from the program folder. The checks of the count file
    // beside the project, here and after the reopening, depend on this.
    const bool withPopulation = FileExists(JoinPath(first->state.program.AppPath, kPopulationFileName));
    if (withPopulation) {
        EXPECT_TRUE(std::filesystem::exists(projects.File("Stretto.csv")));
    }

    // What the first run held.
    const AppState& a = first->state;
    // Everything the comparison needs is copied out here, because the reference to the first
    // program's state dangles once that program is reset below.
    const StudyOptions savedOptions = a.studies.options;
    const std::string date = a.studies.StudyDate, time = a.studies.StudyTime;
    const double population = a.mapView.PopCovered;
    std::vector<StationRecord> savedStations;
    for (int t = 0; t <= 2; ++t) savedStations.push_back(a.stations.Slot(t));
    // Both grids are copied whole: the fields for comparing values, the done marks for knowing
    // which corners the first run had computed.
    const auto fields = std::make_unique<CornerGrid<float>>(a.studies.TxCornerGrids.TxCornerField);
    const auto done = std::make_unique<CornerGrid<std::uint8_t>>(a.studies.TxCornerGrids.TxCornerDone);
    // The first program ends before the second starts, so what the second shows has to come from
    // the file.
    first.reset();

    // Started again with the quoted file on its command line.
    Sample second("500", "", "MESSINA");
    second.state.program.AppCommandLine = "\"" + path + "\"";
    // Texts posted during start-up are dropped, so the count of "Loading Map" below covers the
    // opening alone.
    second.ui.statusTexts.clear();
    second.main->OpenExistingProject();
    // The command line is emptied again once the project is open, so the path does not stay behind
    // as an argument.
    second.state.program.AppCommandLine.clear();
    QApplication::processEvents();
    test::Screenshot(second.main, "project-after-reopen");
    // The opening paints the elevation map once, in its set-up; the study repaints over it.
    EXPECT_EQ(std::count(second.ui.statusTexts.begin(), second.ui.statusTexts.end(), "Loading Map"), 1);
    const AppState& b = second.state;
    ASSERT_TRUE(second.ui.Messages().empty()) << second.ui.Messages()[0];
    EXPECT_EQ(b.project.PrjPath, path);
    EXPECT_EQ(second.main->windowTitle().toStdString(), ProjectCaption(path));
    EXPECT_EQ(b.mapView.MapContentKind, MapContentKind::Coverage);
    ASSERT_EQ(b.stations.TxLast, 2);
    for (int t = 0; t <= 2; ++t) {
        const StationRecord& s = b.stations.Slot(t);
        // The site name must return exactly, while longitude and power are allowed the small
        // differences of their written form.
        EXPECT_EQ(s.TxSiteName, savedStations[static_cast<std::size_t>(t)].TxSiteName);
        EXPECT_NEAR(s.TxLon, savedStations[static_cast<std::size_t>(t)].TxLon, 1e-4);
        EXPECT_NEAR(s.TxPowerW, savedStations[static_cast<std::size_t>(t)].TxPowerW, 0.05);
    }
    EXPECT_EQ(b.studies.options.stCover.value, savedOptions.stCover.value);
    EXPECT_EQ(b.studies.options.StResolutDraft, savedOptions.StResolutDraft);
    EXPECT_TRUE(b.studies.options.stPopResolutDetailed);
    EXPECT_EQ(test::Control<NotesBox>(*second.main, "Text4").text().toStdString(), "three FM stations on the Strait");
    EXPECT_EQ(b.studies.StudyDate, date);
    EXPECT_EQ(b.studies.StudyTime, time);
    EXPECT_EQ(test::Control<QLabel>(*second.main, "lblData").text().toStdString(), date);
    if (withPopulation) {
        // The count is compared without a tolerance, and the population file in the program folder
        // must equal the one beside the project byte for byte.
        EXPECT_EQ(b.mapView.PopCovered, population);
        EXPECT_EQ(ReadFileBytes(JoinPath(b.program.AppPath, kPopulationFileName)),
                  ReadFileBytes(projects.File("Stretto.csv")));
    }

    // Every stored corner came back with its losses and no terrain profile: a traced corner would
    // hold exact losses, a stored one the file's tenths.
    const LoadedProject stored = ReadProjectForOpening(path);
    // The file is read a second time directly, apart from the program under test, to serve as the
    // reference for the corner losses.
    int storedCorners = 0, traced = 0;
    const TxCornerGrids& g = b.studies.TxCornerGrids;
    // Rows run from 0 to 200 inclusive and columns from 0 to 199, which gives 201 * 200 = 40200
    // corners for each of the three slots.
    for (int t = 0; t <= 2; ++t)
        for (int r = 0; r <= 200; ++r)
            for (int c = 0; c < 200; ++c) {
                // Corners that the file does not mark as valid hold no losses to compare.
                if (!stored.record.corners.TxCornerValid(t, r, c)) continue;
                ++storedCorners;
                // The comparison is exact on purpose: a loss taken from the file equals the file's
                // value, and a difference in either loss counts the corner once as traced.
                if (g.TxCornerLoss1.At(t, r, c) != stored.record.corners.TxCornerLoss1(t, r, c) ||
                    g.TxCornerLoss2.At(t, r, c) != stored.record.corners.TxCornerLoss2(t, r, c))
                    ++traced;
                // Fields are compared where both programs have computed the corner. The tolerance
                // of 0.1 allows for losses that went through the file's tenths.
                if (done->At(t, r, c) && g.TxCornerDone.At(t, r, c)) {
                    EXPECT_NEAR(g.TxCornerField.At(t, r, c), fields->At(t, r, c), 0.1) << t << " " << r << " " << c;
                }
            }
    // Guards the next check: with no stored corners at all, the count of traced ones would be 0
    // without proving anything.
    EXPECT_GT(storedCorners, 1000);
    EXPECT_EQ(traced, 0);

    // The second save goes to a new name, so both files exist side by side for the comparison of
    // their bytes.
    second.ui.files.push_back(again);
    second.main->SaveProject("");
    ASSERT_TRUE(second.ui.Messages().empty()) << second.ui.Messages()[0];
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path));
    // Saving under the new name puts it at the head of the recent list and moves the opened file
    // down one place.
    EXPECT_EQ(b.settings.PrjRecentFiles[1], again);
    EXPECT_EQ(b.settings.PrjRecentFiles[2], path);
}

// Runs without the sample terrain, because the states it needs are set by hand and no study is
// computed.
TEST(ProjectWindowCommands, NewProjectAndSaveRefusals) {
    Sample s;
    // Elevation map only: nothing to save.
    s.state.mapView.MapContentKind = MapContentKind::Elevation;
    // No file name is queued: the save is refused with its message before a path would matter.
    s.main->SaveProject("");
    ASSERT_EQ(s.ui.Messages().size(), 1u);
    EXPECT_EQ(s.ui.Messages()[0], "No completed study to save...");

    s.state.stations.TxLast = 2;
    s.state.stations.Slot(1).TxAntennaName = "DIPOLE";
    // Answering No must leave the stations untouched, which the last slot index and the antenna
    // set above show.
    s.ui.answers.push_back(Answer::No);
    s.main->OpenNewProject();
    EXPECT_EQ(s.state.stations.TxLast, 2);
    EXPECT_EQ(s.state.stations.Slot(1).TxAntennaName, "DIPOLE");

    // Slot 0's power is the one value carried over: after a confirmed New it is found in all 21
    // slots, while antenna, heights and colour return to their defaults.
    s.state.stations.Slot(0).TxPowerW = 2500;
    s.ui.answers.push_back(Answer::Yes);
    s.main->OpenNewProject();
    EXPECT_EQ(s.state.stations.TxLast, 0);
    EXPECT_TRUE(s.state.project.PrjPath.empty());
    EXPECT_EQ(s.state.mapView.MapContentKind, MapContentKind::Nothing);
    for (int i = 0; i < 21; ++i) {
        const StationRecord& st = s.state.stations.Slot(i);
        EXPECT_EQ(st.TxAntennaName, "ISOTROPIC") << i;
        EXPECT_EQ(st.TxHeightAgl, 20) << i;
        EXPECT_EQ(st.TxGroundElev, 0) << i;
        EXPECT_EQ(st.TxColour, kColourNotSet) << i;
        EXPECT_EQ(st.TxPowerW, 2500) << i;
        // Slot 0 is left out of the pattern text check; the other twenty slots must hold the
        // marker for no loaded pattern.
        if (i > 0) {
            EXPECT_EQ(st.TxPatternText, "NOPATLOAD") << i;
        }
    }
    EXPECT_EQ(test::Control<QLabel>(*s.main, "Label18").text(), "Field Strength");
}

TEST(ProjectWindowCommands, RecentEntriesAndDamagedFilesLeaveEverythingAsItWas) {
    Sample s;
    test::TempFolder folder;
    Settings& settings = s.state.settings;
    // The file begins like a project but ends after 310 bytes, ten of text and 300 zeros, so
    // reading fails past the beginning.
    const std::string damaged = folder.Write("damaged.neb", std::string("NEB5-04015") + std::string(300, '\0'));
    const std::string obsolete = folder.Write("old.neb", "*OLD PROJECT");
    // Index 0 is not a menu entry. Entry 1 names a file that does not exist, 2 the damaged one, 3
    // the obsolete one.
    settings.PrjRecentFiles = {"", folder.File("gone.neb"), damaged, obsolete, "4"};
    s.main->Bar().ShowRecentProjects();
    // The settings file, recent list, project path and station count are noted before the failing
    // commands and compared after all of them.
    const std::string ini = JoinPath(s.state.program.AppPath, "neb.ini");
    const auto iniBefore = ReadFileBytes(ini);
    const auto listBefore = settings.PrjRecentFiles;
    const std::string prjBefore = s.state.project.PrjPath;
    const std::int16_t txLastBefore = s.state.stations.TxLast;

    s.main->oldfile_Click(1);
    ASSERT_EQ(s.ui.Messages().size(), 1u);
    EXPECT_EQ(s.ui.Messages()[0], "File not found");

    // Answering No ends the command before the file is read, so the message count stays at 1.
    s.ui.answers.push_back(Answer::No);
    s.main->oldfile_Click(2);
    EXPECT_EQ(s.ui.Messages().size(), 1u);

    // With no refusal queued the same entry is read this time, and its damage is reported.
    s.main->oldfile_Click(2);
    ASSERT_EQ(s.ui.Messages().size(), 2u);
    // Too short even for the service: the recent command's own error.
    EXPECT_EQ(s.ui.Messages()[1], "OpenOldFileProject error... File not correct...\n" + FileNameOf(damaged) + "\nSubscript out of range");

    s.main->oldfile_Click(3);
    ASSERT_EQ(s.ui.Messages().size(), 3u);
    EXPECT_EQ(s.ui.Messages()[2], "Project File is obsolete..!");

    // The same damaged file through the command line, here without quotes. The message differs
    // from the recent entry's in the name of the failing command.
    s.state.program.AppCommandLine = damaged;
    s.main->OpenExistingProject();
    s.state.program.AppCommandLine.clear();
    ASSERT_EQ(s.ui.Messages().size(), 4u);
    EXPECT_EQ(s.ui.Messages()[3], "OpenExistingProject error... File not correct...\n" + FileNameOf(damaged) + "\nSubscript out of range");

    // A failed opening must neither reorder the recent list nor drop the entry that failed.
    EXPECT_EQ(settings.PrjRecentFiles, listBefore);
    EXPECT_EQ(s.state.project.PrjPath, prjBefore);
    EXPECT_EQ(s.state.stations.TxLast, txLastBefore);
    EXPECT_EQ(ReadFileBytes(ini), iniBefore);
    // The entry of the file that does not exist is hidden, yet the next one keeps its own number,
    // so menu numbers still match list indices.
    EXPECT_FALSE(s.main->Bar().Entry("oldfile_1")->isVisible());
    EXPECT_EQ(s.main->Bar().Entry("oldfile_2")->text().toStdString(), damaged);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
