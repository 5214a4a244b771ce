/*
 * Saves projects, opens them again and runs area studies through the flow functions, and compares
 * the returned statuses with the state in memory and the bytes on disk. A fixture puts a
 * two-station coverage study into a temporary program folder, and the tests hand references to its
 * state to the flows, so what a flow changes is seen in the same fixture afterwards. Questions to
 * the user go through a scripted interaction: files and answers are pushed before the call, and
 * what was shown is checked after it. The opening tests begin with a save of their own, so they
 * depend on the save flow working.
 */
#include "project/ProjectFlows.h"

#include "core/MapTerrain.h"
#include "core/MapWindow.h"
#include "core/OwnCurves.h"
#include "core/ProtectionState.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "mapview/MapViewState.h"
#include "project/ProjectState.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"
#include "studies/StudySettings.h"
#include "studies/StudyState.h"
#include "support/ProjectStateHolder.h"
#include "support/SampleFlows.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// A program folder with a two-station coverage study on the map, its population file and the
// pattern file of slot 0.
struct SaveFixture : test::ProjectStateHolder {
    // The base class with the project state is constructed before this folder, so both are ready
    // when the constructor body writes files and fills the slots.
    test::TempFolder app;

    SaveFixture() {
        // The seventh field, Residents, is 1200 for the one town, so 1200 is the population total
        // that the tests expect after an open.
        app.Write("popol.csv", "h1;h2;h3;h4;h5;h6;Residents\r\n1;98.500;S;c;d;e;1200;1.000;60.0;;1;2;3;4;5;6;7;8;9;10;11;0\r\n");
        app.Write("antenne/DIPOLE.PAT", "DIPOLE,2.1,0\r\n");
        // TxLast is the index of the last slot in use and no count: 1 means that slots 0 and 1
        // hold stations.
        stations.TxLast = 1;
        for (int t = 0; t < 2; ++t) {
            StationRecord& s = stations.Slot(t);
            s.TxSiteName = "PEAK " + std::to_string(t);
            s.TxLon = 55000 + 300 * t;
            s.TxLat = 137000 + 200 * t;
            s.TxPowerW = 2500;
            s.TxFreqMHz = 98.1 + t;
            s.TxAntennaDir = app.File("antenne");
            s.TxAntennaName = "DIPOLE";
            // The pattern starts as not loaded, so a save has to fetch the text of DIPOLE.PAT
            // itself. A refused save must leave this marker in the slot.
            s.TxPatternText = kPatternNotLoaded;
        }
        map.MapScale = 500000;
        view.MapContentKind = MapContentKind::Coverage;  // carries a population file
        SelectOption(studies->options, StudyOption::stCover);
        SelectOption(studies->options, StudyOption::stPopResolutDetailed);  // the file names its population
        // A folder and a recent list that no save in these tests would produce, so a change to
        // either one shows. Entry 0 stays empty; the newest project stands at entry 1.
        settings.PrjFolder = "/nowhere";
        settings.PrjRecentFiles = {"", "/a/One.NEB", "/a/Two.NEB", "", ""};
        project.PrjName = "Stretto";
        project.PrjNotes = "kept";
    }
    // The study in memory as a save finds it right after the study: computed from the inputs of now.
    static SavedDerivedValues Current() { return {std::vector<bool>(21, true), true}; }
    void DropPopulationFile() const { std::filesystem::remove(app.File("popol.csv")); }
    // The study saved as <app>/Good.NEB with its population file: the project the opening tests read.
    std::string SaveGood() {
        const std::string path = app.File("Good.NEB");
        ProjectStateRefs refs = Refs();
        // EXPECT is used because the ASSERT macros of GoogleTest cannot stand in a function that
        // returns a value. The path comes back even after a failed save, so callers have to look
        // at HasFailure() before they use it.
        EXPECT_EQ(SaveProjectFiles(refs, app.Path(), {path, true, true, true, std::nullopt, Current()}).status,
                  ProjectSaveStatus::Saved);
        return path;
    }
};

// Everything a refused save must leave alone.
void ExpectNothingChanged(SaveFixture& f) {
    // The values expected here are the ones the fixture's constructor sets, so a test can call
    // this only if it changed none of them itself and has not saved a project before.
    EXPECT_EQ(f.project.PrjPath, "");
    EXPECT_EQ(f.project.PrjNotes, "kept");
    EXPECT_EQ(f.settings.PrjFolder, "/nowhere");
    // A save would put the new path at entry 1, so One.NEB still standing there shows that the
    // list did not move.
    EXPECT_EQ(f.settings.PrjRecentFiles[1], "/a/One.NEB");
    EXPECT_EQ(f.stations.Slot(0).TxPatternText, kPatternNotLoaded);
}

// ---- Interactive: the window's questions through the seam, then the save ----

TEST(ProjectSaveFlowInteractive, ChosenNameTakesTheExtensionAndTheSaveUpdatesProjectAndRecentList) {
    SaveFixture f;
    // The project goes into a folder other than the program folder, so that the new PrjFolder and
    // the copied population file can be told from what was there before.
    std::filesystem::create_directories(f.app.File("prj"));
    ScriptedInteraction ui;
    // The name is given without its extension; AskProjectSavePath has to add .NEB before it looks
    // whether such a file exists.
    ui.files.push_back(f.app.File("prj/Stretto"));
    const auto path = AskProjectSavePath(ui, "/nowhere/Stretto");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, f.app.File("prj/Stretto.NEB"));
    ASSERT_TRUE(AskSaveWithoutPopulation(ui, f.view.MapContentKind, f.app.Path()));
    ASSERT_EQ(ui.shown.size(), 1u);  // only the file dialog: no file to replace, popol.csv there
    EXPECT_EQ(ui.shown[0].kind, "save");

    // One record for each hook: the first takes no argument, the second gets the result of the
    // write as a bool. A successful save calls each of them once.
    int writing = 0;
    std::vector<bool> written;
    // The notes are optional in the request: a value replaces PrjNotes, while std::nullopt leaves
    // the notes of the project as they are.
    ProjectSaveRequest request{*path, true, true, false, std::string("new notes"), f.Current()};
    ProjectStateRefs refs = f.Refs();
    const ProjectSaveOutcome outcome =
        SaveProjectFiles(refs, f.app.Path(), request, {[&] { ++writing; }, [&](bool ok) { written.push_back(ok); }});
    EXPECT_EQ(outcome.status, ProjectSaveStatus::Saved);
    EXPECT_TRUE(outcome.recentChanged);
    EXPECT_EQ(writing, 1);
    EXPECT_EQ(written, std::vector<bool>{true});

    EXPECT_EQ(f.project.PrjPath, *path);
    EXPECT_EQ(f.project.PrjNotes, "new notes");
    EXPECT_EQ(f.settings.PrjFolder, f.app.File("prj"));
    // The saved path enters at entry 1 and pushes One.NEB down to entry 2.
    EXPECT_EQ(f.settings.PrjRecentFiles[1], *path);
    EXPECT_EQ(f.settings.PrjRecentFiles[2], "/a/One.NEB");
    EXPECT_EQ(f.stations.Slot(1).TxPatternText, "DIPOLE,2.1,0\r\n");  // the embedded text stays
    // The population file lies beside the project under the same base name with .csv, and is a
    // byte-for-byte copy of popol.csv.
    EXPECT_EQ(ReadFileBytes(f.app.File("prj/Stretto.csv")), ReadFileBytes(f.app.File("popol.csv")));
    const LoadedProject back = ReadProjectForOpening(*path);
    EXPECT_EQ(back.record.header.PrjNotes, "new notes");
    EXPECT_EQ(back.record.header.stations[0].TxPatternText, "DIPOLE,2.1,0\r\n");
    ASSERT_TRUE(back.population);
    EXPECT_EQ(back.population->total, 1200);
}

// Each case scripts one file and one answer. The number of things shown is the file dialog, plus
// the overwrite question if there is one, plus two for a refused name: the message and the second
// file dialog. The script has no file left for that second dialog, so it ends without a path.
TEST(ProjectSaveFlowInteractive, AnswersDecideWhetherTheSaveGoesOn) {
    SaveFixture f;
    const std::string existing = f.app.Write("Old.NEB", "old project");
    struct Case {
        const char* what;
        std::optional<std::string> chosen;
        Answer answer;
        bool expectPath;
        std::size_t questions;
        bool refused = false;  // the name is refused and the dialog asked again (then cancelled)
    };
    // The new file is paired with Answer::No, so a question asked by mistake would withhold the
    // path. The last case has 252 letters, which with the four characters of .NEB make 256, one
    // more than the 255 that common file systems allow for a name.
    const Case cases[] = {
        {"dialog cancelled", std::nullopt, Answer::Yes, false, 0},
        {"existing, not replaced", existing, Answer::No, false, 1},
        {"existing, replaced", existing, Answer::Yes, true, 1},
        {"new file, nothing asked", f.app.File("New.neb"), Answer::No, true, 0},
        {"empty name", std::string(), Answer::Yes, false, 0, true},
        {"no name after the folder", f.app.File(""), Answer::Yes, false, 0, true},
        {"three blanks", f.app.File("   "), Answer::Yes, false, 0, true},
        {"three blanks and the extension", f.app.File("   .NEB"), Answer::Yes, false, 0, true},
        {"too long once the extension is on", f.app.File(std::string(252, 'p')), Answer::Yes, false, 0, true},
    };
    for (const Case& c : cases) {
        ScriptedInteraction ui;
        ui.files.push_back(c.chosen);
        ui.answers.push_back(c.answer);
        const auto path = AskProjectSavePath(ui, "x");
        EXPECT_EQ(path.has_value(), c.expectPath) << c.what;
        EXPECT_EQ(ui.shown.size(), 1 + c.questions + (c.refused ? 2 : 0)) << c.what;
        EXPECT_EQ(ui.Messages().size(), c.refused ? 1u : 0u) << c.what;
        if (c.questions) {
            EXPECT_EQ(ui.shown.back().kind, "yesno") << c.what;
            EXPECT_EQ(ui.shown.back().text, kOverwriteQuestion) << c.what;
        }
    }
    EXPECT_EQ(ReadFileBytes(existing), "old project");  // asking writes nothing
}

TEST(ProjectSaveFlowInteractive, MissingPopulationFileIsAskedOnlyForStudiesThatCarryOne) {
    SaveFixture f;
    f.DropPopulationFile();
    struct Case {
        int kind;
        Answer answer;
        bool goesOn;
        bool asked;
    };
    // The kinds on both sides of the range are tried: 3 and 6 carry a population file, 2 and 7 lie
    // just outside. The latter two are scripted with Cancel, so going on proves that no question
    // was put.
    for (const Case& c : {Case{3, Answer::Cancel, false, true}, Case{6, Answer::Ok, true, true},
                          Case{2, Answer::Cancel, true, false}, Case{7, Answer::Cancel, true, false}}) {
        ScriptedInteraction ui;
        ui.answers.push_back(c.answer);
        EXPECT_EQ(AskSaveWithoutPopulation(ui, static_cast<MapContentKind>(c.kind), f.app.Path()), c.goesOn) << c.kind;
        ASSERT_EQ(ui.shown.size(), c.asked ? 1u : 0u) << c.kind;
        if (c.asked) {
            EXPECT_EQ(ui.shown[0].kind, "okcancel");
            EXPECT_EQ(ui.shown[0].text, kSaveWithoutPopulationQuestion);
            EXPECT_EQ(ui.shown[0].title, "Warning");
        }
    }

    // OK pressed: the project is written and an earlier population file beside it removed.
    const std::string path = f.app.Write("Old.NEB", "old");
    f.app.Write("Old.csv", "population of an earlier study");
    ProjectStateRefs refs = f.Refs();
    // The two flags after the path allow the save to replace Old.NEB and to go on without
    // popol.csv. If either were false, the save would be refused with Exists or NoPopulation, as
    // the batch cases show.
    const auto outcome = SaveProjectFiles(refs, f.app.Path(), {path, true, true, false, std::nullopt, f.Current()});
    EXPECT_EQ(outcome.status, ProjectSaveStatus::Saved);
    EXPECT_FALSE(std::filesystem::exists(f.app.File("Old.csv")));
    EXPECT_EQ(f.project.PrjNotes, "kept");  // no notes passed
}

// ---- The path that asks nothing: the request decides ----

TEST(ProjectSaveFlowBatch, RefusalsWriteAndChangeNothing) {
    // Each case breaks one condition and lets the others pass, so the status names the condition
    // that stopped the save. For example, "file there" forbids overwriting, while its kind 3 is a
    // study and its population file exists.
    struct Case {
        const char* what;
        int kind;
        bool overwrite;
        bool withoutPopulation;
        bool populationFile;
        ProjectSaveStatus expected;
    };
    const Case cases[] = {
        {"no study", 1, true, true, true, ProjectSaveStatus::NoStudy},
        {"file there", 3, false, true, true, ProjectSaveStatus::Exists},
        {"population missing", 4, true, false, false, ProjectSaveStatus::NoPopulation},
    };
    // A new fixture for each case keeps what one case changes, such as the removed population
    // file, out of the next.
    for (const Case& c : cases) {
        SaveFixture f;
        if (!c.populationFile) f.DropPopulationFile();
        f.view.MapContentKind = static_cast<MapContentKind>(c.kind);
        const std::string path = f.app.Write("Old.NEB", "old project");
        ProjectStateRefs refs = f.Refs();
        // A single counter serves both hooks, because a refusal must call neither of them.
        int hooks = 0;
        const auto outcome = SaveProjectFiles(refs, f.app.Path(),
                                              {path, c.overwrite, c.withoutPopulation, false, std::string("n"), f.Current()},
                                              {[&] { ++hooks; }, [&](bool) { ++hooks; }});
        EXPECT_EQ(outcome.status, c.expected) << c.what;
        EXPECT_FALSE(outcome.recentChanged) << c.what;
        EXPECT_EQ(hooks, 0) << c.what;
        EXPECT_EQ(ReadFileBytes(path), "old project") << c.what;
        ExpectNothingChanged(f);
    }
}

// What was computed from other inputs than those the file stores is not written with them: the
// corners of such a slot go as never computed, such a population not at all, and the population
// file of an earlier save beside the project is removed.
TEST(ProjectSaveFlowBatch, OnlyWhatWasComputedFromTheStoredInputsIsSaved) {
    for (const bool populationCurrent : {true, false}) {
        SCOPED_TRACE(populationCurrent ? "population current" : "population of other inputs");
        SaveFixture f;
        f.studies->ReserveSlots(1);
        // Both slots get the same corner, at row 4 and column 5, so a difference after the save
        // can come only from the flags in derived.
        for (int t = 0; t < 2; ++t) {
            f.studies->TxCornerGrids.TxCornerValid.At(t, 4, 5) = 1;
            f.studies->TxCornerGrids.TxCornerLoss1.At(t, 4, 5) = 12.5f;
        }
        const std::string path = f.app.Write("Old.NEB", "old project");
        f.app.Write("Old.csv", "population of an earlier study");
        ProjectStateRefs refs = f.Refs();
        // The vector has one flag for each slot: the corners of slot 0 are current and those of
        // slot 1 are not. The second member says the same of the population.
        const SavedDerivedValues derived{{true, false}, populationCurrent};
        ASSERT_EQ(SaveProjectFiles(refs, f.app.Path(), {path, true, true, false, std::nullopt, derived}).status,
                  ProjectSaveStatus::Saved);
        const ProjectCornerRows corners = ReadProjectForOpening(path).record.corners;
        EXPECT_EQ(corners.TxCornerValid(0, 4, 5), 1);
        EXPECT_FLOAT_EQ(corners.TxCornerLoss1(0, 4, 5), 12.5f);
        // Slot 1 held 1 and 12.5 in memory. Its flag is false, so the file has zeros in their
        // place.
        EXPECT_EQ(corners.TxCornerValid(1, 4, 5), 0);
        EXPECT_EQ(corners.TxCornerLoss1(1, 4, 5), 0);
        // A current population replaces the earlier Old.csv. An outdated one makes the save delete
        // that file, because the next open would otherwise take it for the population of this
        // project.
        if (populationCurrent)
            EXPECT_EQ(ReadFileBytes(f.app.File("Old.csv")), ReadFileBytes(f.app.File("popol.csv")));
        else
            EXPECT_FALSE(std::filesystem::exists(f.app.File("Old.csv")));
    }
}

TEST(ProjectSaveFlowBatch, AValueThatDoesNotFitIsAWriteFailureWithTheOldFileKept) {
    SaveFixture f;
    // This power is above 1000000 W, the largest that a project file accepts, so encoding the
    // project fails.
    f.stations.Slot(1).TxPowerW = 1677721.6;
    const std::string path = f.app.Write("Old.NEB", "old project");
    ProjectStateRefs refs = f.Refs();
    // The first hook is left empty here, so the save must also work when a caller sets only the
    // second one.
    std::vector<bool> written;
    const auto outcome =
        SaveProjectFiles(refs, f.app.Path(), {path, true, true, false, std::nullopt, f.Current()}, {{}, [&](bool ok) {
                             written.push_back(ok);
                         }});
    EXPECT_EQ(outcome.status, ProjectSaveStatus::WriteFailed);
    EXPECT_FALSE(outcome.error.empty());
    // A failed write differs from a refusal in that the second hook does run, with false, so that
    // a caller can end what it showed for the write.
    EXPECT_EQ(written, std::vector<bool>{false});
    EXPECT_EQ(ReadFileBytes(path), "old project");
    ExpectNothingChanged(f);
}

TEST(ProjectSaveFlowBatch, MultiProjectSavesIntoItsFolderAndListsEveryFailure) {
    SaveFixture f;
    f.DropPopulationFile();  // a run never stops for it
    std::filesystem::create_directories(f.app.File("tempPrj"));
    // The run replaces a file of an earlier run without asking. The trailing slash of "Monte
    // Peloritani/" is dropped from the name, so the save below lands on this very file.
    const std::string earlier = f.app.Write("tempPrj/Monte Peloritani.neb", "earlier run");
    ProjectStateRefs refs = f.Refs();

    auto outcome = SaveMultiProjectFile(refs, f.app.Path(), "Monte Peloritani/", std::string("mp notes"));
    EXPECT_EQ(outcome.status, ProjectSaveStatus::Saved);
    EXPECT_EQ(outcome.path, earlier);
    EXPECT_FALSE(outcome.recentChanged);  // PrjPath stays empty
    EXPECT_EQ(ReadProjectForOpening(earlier).record.header.PrjNotes, "mp notes");
    EXPECT_EQ(f.project.PrjPath, "");
    EXPECT_EQ(f.settings.PrjFolder, "/nowhere");
    EXPECT_TRUE(f.project.MpSaveFailures.empty());

    // With a project path the recent list takes it again, the path itself stays.
    f.project.PrjPath = "/a/Two.NEB";
    outcome = SaveMultiProjectFile(refs, f.app.Path(), "Second");
    EXPECT_TRUE(outcome.recentChanged);
    EXPECT_EQ(f.project.PrjPath, "/a/Two.NEB");
    // Entry 1 is the path of the project itself, moved up from entry 2, and not the file just
    // written into tempPrj.
    EXPECT_EQ(f.settings.PrjRecentFiles[1], "/a/Two.NEB");

    EXPECT_EQ(SaveMultiProjectFile(refs, f.app.Path(), "..").status, ProjectSaveStatus::NoUsableName);
    EXPECT_EQ(SaveMultiProjectFile(refs, f.app.Path(), "").status, ProjectSaveStatus::NoUsableName);
    f.stations.Slot(1).TxPowerW = 1677721.6;
    EXPECT_EQ(SaveMultiProjectFile(refs, f.app.Path(), "Big").status, ProjectSaveStatus::WriteFailed);
    // From here on there is no study, and that is checked before the name: the empty name that
    // gave NoUsableName above now gives NoStudy.
    f.view.MapContentKind = MapContentKind::Nothing;
    EXPECT_EQ(SaveMultiProjectFile(refs, f.app.Path(), "Blank").status, ProjectSaveStatus::NoStudy);
    EXPECT_EQ(SaveMultiProjectFile(refs, f.app.Path(), "").status, ProjectSaveStatus::NoStudy);

    // Five of the calls failed but three entries result, since the two calls with an empty name
    // add none to the list.
    ASSERT_EQ(f.project.MpSaveFailures.size(), 3u);
    EXPECT_EQ(f.project.MpSaveFailures[0], "..: no usable file name");
    // A failed write is listed with the full path of its file and the reason, the other failures
    // with the name as it was passed. rfind with position 0 tests for a prefix, because the text
    // of the reason is left open.
    EXPECT_EQ(f.project.MpSaveFailures[1].rfind(f.app.File("tempPrj/Big.neb") + ": ", 0), 0u);
    EXPECT_EQ(f.project.MpSaveFailures[2], "Blank: No completed study to save...");
}

// ---- Opening ----

TEST(ProjectOpenFlow, ReadingSaysWhatTheFileIsAndNamesTheFailure) {
    SaveFixture f;
    const std::string good = f.SaveGood();
    ASSERT_FALSE(::testing::Test::HasFailure());
    // The bytes of a whole project, cut at different places below to see which stage of the
    // reading reports the failure.
    const std::string bytes = *ReadFileBytes(good);

    // The second argument is the prefix for failures met before the service of the project is
    // known. A failure further on carries "OpenProject... " instead.
    auto read = ReadChosenProject(good, "Open error... ");
    EXPECT_EQ(read.status, ProjectOpenStatus::Read);
    EXPECT_EQ(read.service, "RADIO");
    EXPECT_EQ(read.loaded.path, good);
    EXPECT_TRUE(read.loaded.population);

    // This content gives a status of its own, so a caller can tell a project in the old format
    // from a damaged one.
    read = ReadChosenProject(f.app.Write("Old.NEB", "*old record file" + std::string(600, ' ')), "Open error... ");
    EXPECT_EQ(read.status, ProjectOpenStatus::Obsolete);

    read = ReadChosenProject(f.app.File("Missing.NEB"), "Open error... ");
    EXPECT_EQ(read.status, ProjectOpenStatus::Failed);
    EXPECT_EQ(read.message, "Open error... File not found");

    // The service is readable, the grid rows are cut: the opening's own failure.
    read = ReadChosenProject(f.app.Write("Cut.NEB", bytes.substr(0, bytes.size() / 2)), "Open error... ");
    EXPECT_EQ(read.status, ProjectOpenStatus::Failed);
    EXPECT_EQ(read.message.rfind("OpenProject... ", 0), 0u) << read.message;

    // Not even the service is there.
    read = ReadChosenProject(f.app.Write("Short.NEB", bytes.substr(0, 40)), "Open error... ");
    EXPECT_EQ(read.status, ProjectOpenStatus::Failed);
    EXPECT_EQ(read.message.rfind("Open error... ", 0), 0u) << read.message;
}

TEST(ProjectOpenFlow, OpenedFileIsNotedAndItsPopulationRestored) {
    SaveFixture f;
    const std::string path = f.SaveGood();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const LoadedProject loaded = ReadChosenProject(path, "").loaded;

    MapViewState view;
    // Both flags are set first so that the change shows: the map on screen belonged to the earlier
    // project, and NoteProjectOpened has to clear them.
    view.MapShown = view.MapDemLoaded = true;
    Settings settings;
    // The path already stands at entry 2. It has to move to the head without leaving a second
    // copy, and One.NEB goes down by one.
    settings.PrjRecentFiles = {"", "/a/One.NEB", path, "/a/Three.NEB", ""};
    NoteProjectOpened(path, settings, view);
    EXPECT_EQ(settings.PrjFolder, f.app.Path());
    EXPECT_EQ(settings.PrjRecentFiles, (std::array<std::string, 5>{"", path, "/a/One.NEB", "/a/Three.NEB", ""}));
    EXPECT_FALSE(view.MapShown);
    EXPECT_FALSE(view.MapDemLoaded);

    // A second program folder without a popol.csv, so the file found there afterwards can only
    // have come from the loaded project.
    test::TempFolder other;
    EXPECT_TRUE(RestoreProjectPopulation(loaded, other.Path(), view));
    EXPECT_TRUE(view.PopCountRestored);
    EXPECT_EQ(view.PopCovered, 1200);
    EXPECT_EQ(ReadFileBytes(other.File("popol.csv")), ReadFileBytes(f.app.File("popol.csv")));

    // A program folder where popol.csv cannot be written: the count stays stale.
    MapViewState stale;
    // A folder named popol.csv takes the place of the file, so writing it fails whatever rights
    // the test runs with.
    std::filesystem::create_directories(other.File("blocked/popol.csv"));
    EXPECT_FALSE(RestoreProjectPopulation(loaded, other.File("blocked"), stale));
    EXPECT_FALSE(stale.PopCountRestored);
    EXPECT_EQ(stale.PopCovered, 0);
    // A project loaded without a population has nothing to restore and reports false, although
    // this folder can be written.
    EXPECT_FALSE(RestoreProjectPopulation(LoadedProject{}, other.Path(), stale));
}

// An open that leaves the stored population to the study its caller runs next (a recalculating
// multi-project run) writes no popol.csv but takes the view as restored and says the copy is due;
// WriteProjectPopulation then writes the stored bytes. An open that copies at once writes them.
TEST(ProjectOpenFlow, AnOpenLeavingThePopulationToTheStudyWritesItOnlyWhenAsked) {
    SaveFixture f;
    const std::string path = f.SaveGood();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const auto stored = ReadFileBytes(f.app.File("popol.csv"));
    ASSERT_TRUE(stored);
    // A table unlike the stored one, so that the bytes of popol.csv tell whether the open copied
    // the population or left it alone.
    const std::string later = "IdTown;Freq. MHz;Station\r\n7;98.1;LATER\r\n";

    TileCache tiles(f.app.File("geo"));
    RefractivityMaps refractivity;
    DemLoadResult dem;
    OwnCurveTable ownCurves;
    std::uint64_t ownCurveLoads = 0;
    ProtectionState protection;
    const bool MpActive = true;
    const bool MpStationRun = false;
    const std::int16_t PopThreshold = 0;
    ScriptedInteraction ui;
    const std::string appPath = f.app.Path();
    ProjectFlowState flows{f.Refs(),   tiles,    refractivity, dem,      nullptr,      ownCurves,    ownCurveLoads,
                           nullptr,    protection, appPath,    MpActive, MpStationRun, PopThreshold, ui};

    for (const PopulationCopy copy : {PopulationCopy::UnlessStudyWrites, PopulationCopy::Now}) {
        SCOPED_TRACE(copy == PopulationCopy::Now ? "now" : "unless the study writes");
        f.app.Write("popol.csv", later);
        // The view is reset on each pass, otherwise the count restored by the first open would let
        // the second one pass unchecked.
        f.view.PopCountRestored = false;
        f.view.PopCovered = 0;
        const OpenFlowOutcome open = OpenReadProject(flows, ReadProjectToOpen(path), copy);
        ASSERT_EQ(open.error, ProjectFlowError::None);
        EXPECT_TRUE(f.view.PopCountRestored);
        EXPECT_EQ(f.view.PopCovered, 1200);
        ASSERT_TRUE(open.population);
        EXPECT_EQ(*open.population, *stored);
        // The copy is reported as due only when it was left to the study; popol.csv then still
        // holds the later table until WriteProjectPopulation is called.
        const bool left = copy == PopulationCopy::UnlessStudyWrites;
        EXPECT_EQ(open.populationCopyDue, left);
        EXPECT_EQ(ReadFileBytes(f.app.File("popol.csv")), left ? later : *stored);
        if (left) {
            EXPECT_TRUE(WriteProjectPopulation(open.loaded, appPath));
            EXPECT_EQ(ReadFileBytes(f.app.File("popol.csv")), *stored);
        }
    }
}

}  // namespace
}  // namespace nebw::NEBW_UNIT

namespace nebw::NEBW_UNIT {
namespace {

// A study run headless counts the population itself; run for a window that draws the overlays, it
// leaves the overlay refresh (with the count or without) to that window. Either way the progress
// and its stop control go through the seam, and the legend is the model's record.
TEST(StudyFlowOutcomes, TheOverlayRefreshIsTheFlowsOwnUnlessTheCallerDrawsIt) {
    test::SampleFlows p(false);
    // The factor 3600 turns degrees into arc seconds, the unit in which the stations hold their
    // places: longitude 55980 and latitude 137520.
    SetMapWindowGeometry(p.map, 15.55 * 3600, 38.2 * 3600, 200000, 200);
    p.studies->columns.txEnable = {};  // no transmitter: the walk paints land and sea only
    const struct {
        StudyToRun study;
        bool drawn;
        const char* legend;
    } cases[] = {{StudyToRun::Coverage, false, "Field Strength"},
                 {StudyToRun::Coverage, true, "Field Strength"},
                 {StudyToRun::LoS, false, "Line of Sight"},
                 {StudyToRun::LoS, true, "Line of Sight"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.legend) + (c.drawn ? ", overlays drawn by the caller" : ", headless"));
        // The records of the case before are cleared, since the checks below compare whole lists
        // and the last status text.
        p.ui.statusTexts.clear();
        p.ui.progressFrames.clear();
        // The outcome is kept in an optional so that the test can end its life at a chosen point:
        // the progress belongs to the outcome.
        std::optional<StudyFlowOutcome> kept = RunAreaStudyFlow(*p.flows, c.study, 2, StudyFlowView{false, c.drawn});
        const StudyFlowOutcome& o = *kept;
        ASSERT_EQ(o.error, ProjectFlowError::None);
        EXPECT_TRUE(o.changes.Has(ViewChange::StudyMap));
        EXPECT_TRUE(o.changes.Has(ViewChange::Legend));
        ASSERT_NE(p.studies->legend.Current(p.options.levels), nullptr);
        EXPECT_EQ(p.studies->legend.Current(p.options.levels)->title, c.legend);
        const bool coverage = c.study == StudyToRun::Coverage;
        EXPECT_EQ(o.population.has_value(), !c.drawn);
        EXPECT_EQ(o.changes.Has(ViewChange::Population), !c.drawn);
        // When the caller draws the overlays, exactly one of these two changes is set: with the
        // count after a coverage study, without it after line of sight. Headless, neither is set.
        EXPECT_EQ(o.changes.Has(ViewChange::OverlaysCounted), c.drawn && coverage);
        EXPECT_EQ(o.changes.Has(ViewChange::Overlays), c.drawn && !coverage);
        ASSERT_FALSE(p.ui.statusTexts.empty());
        // The caller that draws the overlays puts the status line back after them; the progress
        // and stop control stay up through them (its count obeys the stop) and end when it lets
        // the outcome go.
        EXPECT_EQ(p.ui.statusTexts.back(), c.drawn ? "Loading Geodetail..." : "");
        EXPECT_EQ(o.progress.IsOpen(), c.drawn);
        const std::vector<std::string> framesNow =
            c.drawn ? std::vector<std::string>{"begin stop"} : std::vector<std::string>{"begin stop", "end"};
        EXPECT_EQ(p.ui.progressFrames, framesNow);
        // Destroying the outcome ends the progress for a caller that draws. In the headless case
        // it has ended inside the flow already, and the reset must not add a second "end".
        kept.reset();
        EXPECT_EQ(p.ui.progressFrames, (std::vector<std::string>{"begin stop", "end"}));
    }

    // Refused while a study runs: nothing shown, nothing begun.
    p.ui.progressFrames.clear();
    // The flag is set by hand to look like a study in progress, and taken back right after the
    // call so that the state is not left blocked.
    p.studies->StudyRunning = true;
    const StudyFlowOutcome refused = RunAreaStudyFlow(*p.flows, StudyToRun::Coverage, 2, StudyFlowView{false, true});
    p.studies->StudyRunning = false;
    EXPECT_EQ(refused.error, ProjectFlowError::StudyRefused);
    EXPECT_TRUE(refused.changes.Empty());
    EXPECT_TRUE(p.ui.progressFrames.empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
