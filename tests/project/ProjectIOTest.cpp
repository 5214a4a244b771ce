/*
 * Checks how a project is turned into a record, encoded, written together with its population
 * file, read again and applied to the state. A filled two-station project is the common start; the
 * tests save it to a temporary folder and then damage its bytes, the files beside it or its save
 * journal before they read. A save replaces project and population file as a pair, by way of
 * temporary files, old copies kept aside and a journal, and some tests cut this sequence between
 * its steps to see the next open or save settle it. Offsets into the encoded file are written out
 * as numbers, so a change of the file layout has to be followed here.
 */
#include "project/ProjectIO.h"

#include "core/FileReplacement.h"
#include "core/MapWindow.h"
#include "core/TextFile.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/MapViewState.h"
#include "project/ProjectFlows.h"
#include "project/ProjectState.h"
#include "startup/ChannelPlans.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"
#include "support/ProjectStateHolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using Pieces = test::ProjectStateHolder;

// Two FM stations with a coverage study: whole level-scale values, corners on a 0.1 dB raster.
void FillProject(Pieces& p, const std::string& antennaDir) {
    // The entries are numbered from 1. Entry 1 gets the value 98 and the colour 4000, entry 2 gets
    // 96 and 8000, so no two are alike and a shifted or swapped entry would show.
    for (int i = 1; i <= kLevelScaleEntries; ++i) {
        p.options.levels.LevelScaleValue(i) = static_cast<std::int16_t>(100 - 2 * i);
        p.options.levels.LevelScaleColour(i) = i * 4000;
    }
    p.options.propagation = {kModelP1812, 50, 50, 2, 10.0f};
    p.stations.TxLast = 1;
    for (int t = 0; t < 2; ++t) {
        StationRecord& s = p.stations.Slot(t);
        s.TxSiteName = "PEAK " + std::to_string(t);
        s.TxLon = 55000 + 300 * t;
        s.TxLat = 137000 + 200 * t;
        s.TxPowerW = 2500;
        s.TxFreqMHz = 98.1 + t;
        s.TxAntennaDir = antennaDir;
        // Slot 1 names its antenna with a path in it, which the embedding of pattern files must
        // not follow.
        s.TxAntennaName = t == 0 ? "DIPOLE" : "../DIPOLE";
        s.TxPatternText = kPatternNotLoaded;
        // The shift gives 0x0000FF for slot 0 and 0x00FF00 for slot 1, so the colours of the two
        // stations cannot be confused.
        s.TxColour = 0x0000FF << (8 * t);
    }
    p.map.MapScale = 500000;
    p.map.MapCentreLon = 55100;
    p.map.MapCentreLat = 137100;
    p.view.ZoomLevelIndex = 5;
    p.view.MapContentKind = MapContentKind::Coverage;
    p.settings.MapShowHighways = true;
    p.settings.MapDtmAuto = true;
    p.settings.Municipality = "MESSINA";
    p.project.PrjName = "Stretto";
    p.project.PrjNotes = "three stations";
    p.studies->StudyDate = "01/02/2025";
    p.studies->StudyTime = "10:11:12";
    p.studies->columns.txEnable = {true, true};
    SelectOption(p.studies->options, StudyOption::stCover);
    SelectOption(p.studies->options, StudyOption::StResolutFine);
    SelectOption(p.studies->options, StudyOption::stPopResolutDetailed);
    TxCornerGrids& g = p.studies->TxCornerGrids;
    // Only even rows and columns are filled: rows 0 to 200 make 101, columns 0 to 198 make 100.
    // The corners between them stay invalid, so the round trip also shows that gaps remain gaps.
    for (int t = 0; t < 2; ++t)
        for (int r = 0; r <= 200; r += 2)
            for (int c = 0; c < 200; c += 2) {
                g.TxCornerValid.At(t, r, c) = 1;
                // The losses are whole tenths from 0 to 39.9, and the slot number in the sum makes
                // the stations differ: row 2, column 4 gets 0.6 in slot 0 and 0.7 in slot 1.
                g.TxCornerLoss1.At(t, r, c) = static_cast<float>((r + c + t) % 400) / 10;
                g.TxCornerLoss2.At(t, r, c) = static_cast<float>((r * 3 + c) % 200) / 10;
            }
}

// ---- Recent projects ----

TEST(ProjectRecentList, TheLastEqualEntryMovesToTheHead) {
    using List = std::array<std::string, 5>;
    // Entry 0 is not part of the list. A path found in it is taken out at its last place and put
    // at entry 1: a, x, c, x becomes x, a, x, c, so an earlier duplicate stays. A new path pushes
    // the last entry out. Upper and lower case count as different, as the pair A.neb and a.neb
    // shows.
    struct Case {
        List before;
        std::string path;
        List after;
    } cases[] = {
        {{"", "a", "b", "c", "d"}, "c", {"", "c", "a", "b", "d"}},
        {{"", "a", "x", "c", "x"}, "x", {"", "x", "a", "x", "c"}},
        {{"", "a", "b", "c", "d"}, "a", {"", "a", "b", "c", "d"}},
        {{"", "a", "b", "c", "d"}, "n", {"", "n", "a", "b", "c"}},
        {{"", "a", "b", "c", "d"}, "d", {"", "d", "a", "b", "c"}},
        {{"", "/p/A.neb", "/p/a.neb", "3", "4"}, "/p/a.neb", {"", "/p/a.neb", "/p/A.neb", "3", "4"}},
    };
    for (const Case& c : cases) {
        List list = c.before;
        MoveToRecentTop(list, c.path);
        EXPECT_EQ(list, c.after) << c.path;
    }
}

// ---- Names and paths ----

TEST(ProjectPaths, PopulationFileCaptionFolderAndQuotes) {
    EXPECT_EQ(PopulationCsvPathFor("/home/u/Rete.NEB"), "/home/u/Rete.csv");
    EXPECT_EQ(ProjectCaption("/home/u/Rete.NEB"), "NEB World - /home/u/Rete");
    EXPECT_EQ(ProjectFolderOf("/home/u/Rete.NEB"), "/home/u");
    EXPECT_EQ(WithoutQuotes("\"/home/u/my rete.neb\""), "/home/u/my rete.neb");
    // A plain name may hold blanks and dots, but no slash of either kind, and it may not be empty
    // or one of the two folder names made of dots. A name that passes stays inside the folder it
    // is joined to.
    EXPECT_TRUE(IsPlainFileName("DIP 4.x"));
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

TEST(ProjectPaths, MultiProjectNamesStayInsideTheFolder) {
    // Slashes are taken out and dots are kept, which is enough, since a name without a slash
    // cannot lead out of the folder: "../../etc/passwd" becomes "....etcpasswd.neb". The blanks on
    // both sides of a slash remain, hence the two in "RADIO UNO  M.TE". A name of nothing but
    // dots, blanks or slashes is refused.
    struct Case {
        const char* name;
        const char* file;  // nullptr: refused
    } cases[] = {
        {"PRJ0001-RETE", "/app/tempPrj/PRJ0001-RETE.neb"},
        {"RADIO UNO / M.TE", "/app/tempPrj/RADIO UNO  M.TE.neb"},
        {"../../etc/passwd", "/app/tempPrj/....etcpasswd.neb"},
        {"..", nullptr},
        {" . ", nullptr},
        {"///", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto file = MultiProjectFilePath("/app", c.name);
        if (!c.file) {
            EXPECT_FALSE(file) << c.name;
            continue;
        }
        ASSERT_TRUE(file) << c.name;
        EXPECT_EQ(*file, c.file);
        // This tests the rule itself beside the expected text: the file has to lie directly in
        // tempPrj, whatever the name was.
        EXPECT_EQ(std::filesystem::path(*file).parent_path(), "/app/tempPrj");
    }
}

// ---- Saving ----

TEST(ProjectSave, WritesTheFileThenThePopulationFileAndEmbedsOnlyPlainPatternNames) {
    test::TempFolder app;
    const std::string antennas = JoinPath(app.Path(), "antenne");
    // The file is called dipole.PAT while the station says DIPOLE, so the lookup has to ignore
    // case even where the file system does not.
    app.Write("antenne/dipole.PAT", "DIPOLE,2.1,0\r\n");
    // "../DIPOLE" of slot 1 would reach this file from the antenna folder, so its text turning up
    // in the record would show that the path was followed.
    app.Write("DIPOLE.pat", "outside\r\n");
    app.Write("popol.csv", "h1;h2;h3;h4;h5;h6;Residents\r\n1;98.500;S;c;d;e;1200;1.000;60.0;;1;2;3;4;5;6;7;8;9;10;11;0\r\n");
    Pieces p;
    FillProject(p, antennas);
    ProjectRecord record = ProjectRecordFromState(p.Refs());
    EmbedPatternFiles(record);
    EXPECT_EQ(record.header.stations[0].TxPatternText, "DIPOLE,2.1,0\r\n");
    EXPECT_EQ(record.header.stations[1].TxPatternText, kPatternNotLoaded);  // "../DIPOLE" is no plain name

    const std::string path = app.File("prj/Stretto.NEB");
    std::filesystem::create_directories(app.File("prj"));
    // With true as the last argument the save also takes care of the population file: it copies
    // popol.csv beside the project, or removes an old copy when there is no popol.csv.
    WriteProjectFiles(record, path, app.Path(), true);
    // The file has to be exactly the encoding of the record, so the writing adds and changes
    // nothing.
    EXPECT_EQ(ReadFileBytes(path), EncodeProject(record));
    EXPECT_EQ(ReadFileBytes(app.File("prj/Stretto.csv")), ReadFileBytes(app.File("popol.csv")));
}

TEST(ProjectSave, AValueThatDoesNotFitLeavesBothFilesAsTheyWere) {
    test::TempFolder app;
    app.Write("popol.csv", "new;2;3;4;5;6;7\r\n");
    const std::string path = app.Write("Old.NEB", "old project bytes");
    app.Write("Old.csv", "old population");
    Pieces p;
    FillProject(p, app.Path());
    // The power lies above the 1000000 W that a project file accepts, so the encoding throws. That
    // has to happen before either file is replaced, which is why both old files and the absence of
    // a temporary one are checked.
    p.stations.Slot(1).TxPowerW = 1677721.6;
    const ProjectRecord record = ProjectRecordFromState(p.Refs());
    EXPECT_THROW(WriteProjectFiles(record, path, app.Path(), true), ProjectCodecError);
    EXPECT_EQ(ReadFileBytes(path), "old project bytes");
    EXPECT_EQ(ReadFileBytes(app.File("Old.csv")), "old population");
    EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
}

TEST(ProjectSave, AFailedSaveLeavesTheOldProjectWithItsOldPopulationFile) {
    // A folder where a file's temporary copy would go makes that file's replacement fail.
    const struct {
        const char* name;
        const char* blocked;
    } cases[] = {{"the population file fails", "Old.csv.~tmp"}, {"the project file fails", "Old.NEB.~tmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder app;
        app.Write("popol.csv", "new;2;3;4;5;6;7\r\n");
        const std::string path = app.Write("Old.NEB", "old project bytes");
        app.Write("Old.csv", "old population");
        std::filesystem::create_directories(app.File(c.blocked));
        Pieces p;
        FillProject(p, app.Path());
        // Whichever of the two files fails, both must stay as they were: a new project beside an
        // old population file would pair a study with the count of another.
        EXPECT_THROW(WriteProjectFiles(ProjectRecordFromState(p.Refs()), path, app.Path(), true), FileError);
        EXPECT_EQ(ReadFileBytes(path), "old project bytes");
        EXPECT_EQ(ReadFileBytes(app.File("Old.csv")), "old population");
        // The blocking folder belongs to the test and goes first, so the listing shows just what
        // the save left behind. The names are sorted because a directory is listed in no fixed
        // order.
        std::filesystem::remove(app.File(c.blocked));
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(app.Path())) left.push_back(entry.path().filename());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"Old.NEB", "Old.csv", "popol.csv"}));
    }
}

TEST(ProjectSave, FilesReplacedTogetherAreAllOldWhenOneCannotBeReplaced) {
    test::TempFolder folder;
    // The three files cover the ways an undo can go: a was replaced and has to get its old text
    // again, b did not exist and has to vanish, c is the one that fails and keeps its text.
    const std::string a = folder.Write("a.txt", "old a");
    const std::string b = folder.File("b.txt");  // none before
    const std::string c = folder.Write("c.txt", "old c");
    const std::string ta = WriteTemporaryFile(a, "new a");
    const std::string tb = WriteTemporaryFile(b, "new b");
    // The third temporary file is missing: its rename fails after the first two went in.
    EXPECT_THROW(ReplaceFilesTogether({{ta, a}, {tb, b}, {c + ".~tmp", c}}), FileError);
    EXPECT_EQ(ReadFileBytes(a), "old a");
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_EQ(ReadFileBytes(c), "old c");
    // The undo also has to remove what the replacement needed on the way, the temporary files and
    // the copies kept aside.
    EXPECT_FALSE(std::filesystem::exists(ta));
    EXPECT_FALSE(std::filesystem::exists(a + ".~old"));
    EXPECT_FALSE(std::filesystem::exists(c + ".~old"));

    // The same call with every temporary file present: an existing file and a new one go in
    // together, and the old copy of the first is gone after the success.
    ReplaceFilesTogether({{WriteTemporaryFile(a, "new a"), a}, {WriteTemporaryFile(b, "new b"), b}});
    EXPECT_EQ(ReadFileBytes(a), "new a");
    EXPECT_EQ(ReadFileBytes(b), "new b");
    EXPECT_FALSE(std::filesystem::exists(a + ".~old"));
}

// A project "Old" with its population file saved, then a save of "New" with a new population
// file killed after the given step of the replacement (0 journal, 1-2 old files kept, 3 committed).
struct CutSave {
    explicit CutSave(int killAfter) {
        FillProject(p, app.Path());
        p.project.PrjName = "Old";
        app.Write("popol.csv", "old;2;3;4;5;6;7\r\n");
        WriteProjectFiles(ProjectRecordFromState(p.Refs()), path, app.Path(), true);
        // The name changes between the two saves, so the name found by a later open tells which
        // save won.
        p.project.PrjName = "New";
        const std::string csvTemp = WriteTemporaryFile(csv, "new;2;3;4;5;6;8\r\n");
        const std::string nebTemp = WriteTemporaryFile(path, EncodeProject(ProjectRecordFromState(p.Refs())));
        // A type local to this constructor, so the exception expected below can only be the one
        // thrown by the step callback and no failure of the file handling.
        struct Killed {};
        EXPECT_THROW(ReplaceFilesTogether({{csvTemp, csv}, {nebTemp, path}},
                                          [&](int step) {
                                              // The callback runs after each step with its number.
                                              // Throwing from it stops the replacement at that
                                              // point, with the files as a killed program would
                                              // leave them.
                                              if (step == killAfter) throw Killed{};
                                          }),
                     Killed);
    }
    void ExpectNothingLeft() const {
        // The journal ends in .~rep, the old copy of a replaced file in .~old and the new content
        // waiting for its rename in .~tmp. None of them may remain beside the project or its
        // population file once the cut save is settled.
        for (const char* left : {".~rep", ".~old", ".~tmp"}) {
            EXPECT_FALSE(std::filesystem::exists(path + left)) << left;
            EXPECT_FALSE(std::filesystem::exists(csv + left)) << left;
        }
    }
    // Members are initialised in the order in which they are declared: csv is derived from path,
    // and path from app, so these must keep their order. All of them are ready before the
    // constructor body runs.
    test::TempFolder app;
    Pieces p;
    const std::string path = app.File("Rete.NEB");
    const std::string csv = PopulationCsvPathFor(path);
};

TEST(ProjectSave, ASaveKilledMidwayIsFinishedOrUndoneByTheNextOpen) {
    struct Case {
        int killAfter;
        const char* name;
        const char* population;
    } cases[] = {{1, "Old", "old;2;3;4;5;6;7\r\n"}, {3, "New", "new;2;3;4;5;6;8\r\n"}};
    // After step 1 the save was not yet committed, so the open goes back to the old pair; after
    // step 3 it was, so the open completes the new pair. Name and population are checked together
    // because they must come from the same save.
    for (const Case& c : cases) {
        CutSave cut(c.killAfter);
        const LoadedProject loaded = ReadProjectForOpening(cut.path);
        EXPECT_EQ(loaded.record.header.PrjName, c.name);
        ASSERT_TRUE(loaded.population) << c.name;
        EXPECT_EQ(loaded.population->bytes, c.population);
        cut.ExpectNothingLeft();
    }
}

TEST(ProjectSave, ASaveKilledMidwayIsFinishedOrUndoneBeforeTheNextSaveSoThatSaveStands) {
    // Left alone, the cut save's journal would outlive a next save that replaces the project
    // alone (no population file to copy), and the open after it would act on that journal,
    // bringing back the old project over the one just saved.
    for (const bool withPopulation : {true, false}) {
        for (const int killAfter : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "population " << withPopulation << ", killed after " << killAfter);
            CutSave cut(killAfter);
            // A third name and a third table, so that neither the old project nor the one of the
            // cut save can pass for the result of this save.
            cut.p.project.PrjName = "Third";
            // popol.csv still holds the text that the constructor wrote, so it has to be either
            // replaced by the third one or removed.
            if (withPopulation) cut.app.Write("popol.csv", "third;2;3;4;5;6;9\r\n");
            else std::filesystem::remove(cut.app.File("popol.csv"));
            WriteProjectFiles(ProjectRecordFromState(cut.p.Refs()), cut.path, cut.app.Path(), true);
            // This is checked before the open below, because an open settles a journal too and
            // would hide what the save had left behind.
            cut.ExpectNothingLeft();
            const LoadedProject loaded = ReadProjectForOpening(cut.path);
            EXPECT_EQ(loaded.record.header.PrjName, "Third");
            if (withPopulation) {
                ASSERT_TRUE(loaded.population);
                EXPECT_EQ(loaded.population->bytes, "third;2;3;4;5;6;9\r\n");
            } else {
                // Without a popol.csv the project ends up with no population file, even if the cut
                // save had already put its own in place.
                EXPECT_FALSE(std::filesystem::exists(cut.csv));
            }
        }
    }
}

// An "Old" project saved with its population file, and a folder elsewhere reached through a link
// inside the project's folder.
struct SavedBesideALink {
    SavedBesideALink() {
        FillProject(p, app.Path());
        p.project.PrjName = "Old";
        app.Write("popol.csv", "old;2;3;4;5;6;7\r\n");
        WriteProjectFiles(ProjectRecordFromState(p.Refs()), path, app.Path(), true);
        // The link makes a path that looks like one below the project's folder lead out of it,
        // which is what the journals naming lnk/victim.txt depend on.
        std::filesystem::create_directory_symlink(elsewhere.Path(), app.File("lnk"));
    }
    test::TempFolder app;
    test::TempFolder elsewhere;
    Pieces p;
    const std::string path = app.File("Rete.NEB");
    const std::string csv = PopulationCsvPathFor(path);
};

// A journal beside a project that is damaged or names anything its own save could not have
// written (a file reached through a link, another project, the temporary file of another name)
// is not followed: nothing is touched, the whole project opens as saved last and the journal is
// put aside so that it blocks no later open.
TEST(ProjectOpen, ADamagedJournalOrOneNamingFilesItsSaveCouldNotHaveWrittenTouchesNothing) {
    // A complete journal in these cases has this head line, a word for the state, two numbers, and
    // then the temporary name and the name of the file it is to replace, each on its own line
    // ended by CRLF. Names are relative to the folder of the project.
    const std::string head = "NEBW file replacement\r\n";
    const struct {
        const char* what;
        std::string journal;
    } cases[] = {
        {"a file through a link, undone", head + "back\r\n1\r\n0\r\nlnk/victim.txt.~tmp\r\nlnk/victim.txt\r\n"},
        {"a file through a link, finished", head + "forward\r\n1\r\n1\r\nlnk/victim.txt.~tmp\r\nlnk/victim.txt\r\n"},
        {"another project as the temporary file", head + "keeping\r\n1\r\n1\r\nOther.NEB\r\nRete.NEB\r\n"},
        {"another project, undone", head + "back\r\n1\r\n0\r\nOther.NEB.~tmp\r\nOther.NEB\r\n"},
        {"another project, finished", head + "forward\r\n1\r\n1\r\nOther.NEB.~tmp\r\nOther.NEB\r\n"},
        {"empty", ""},
        {"cut short", head + "forward\r\n"},
        {"noise", "\x01\x02 noise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folders, because the open moves the journal aside and would leave
        // the next case with the files of this one.
        SavedBesideALink saved;
        const std::string victim = saved.elsewhere.Write("victim.txt", "keep me");
        // The temporary files hold a text of their own, so a journal that was followed would put
        // "overwritten" into the file it names, and the comparisons below would show it.
        saved.elsewhere.Write("victim.txt.~tmp", "overwritten");
        const std::string other = saved.app.Write("Other.NEB", "another project");
        saved.app.Write("Other.NEB.~tmp", "overwritten");
        saved.app.Write("Rete.NEB.~rep", c.journal);
        const std::string nebBefore = *ReadFileBytes(saved.path);
        // The exception is caught here so that the case reports its text and the checks of the
        // files after it still run.
        try {
            const LoadedProject loaded = ReadProjectForOpening(saved.path);
            EXPECT_EQ(loaded.record.header.PrjName, "Old");
            ASSERT_TRUE(loaded.population);
            EXPECT_EQ(loaded.population->bytes, "old;2;3;4;5;6;7\r\n");
            // What was found, that the project is whole, and where the journal went.
            for (const std::string& part : {"The save journal " + saved.path + ".~rep was not followed: it ",
                                            std::string("The project on disk is whole and opens as saved last."),
                                            std::string("The journal is kept as Rete.NEB.~rep.damaged")})
                EXPECT_NE(loaded.journalNote.find(part), std::string::npos) << loaded.journalNote;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // The journal keeps its bytes under the new name, so nothing found is lost, and a later
        // open no longer meets it under the name that it looks for.
        EXPECT_EQ(ReadFileBytes(saved.path + ".~rep.damaged"), c.journal);
        EXPECT_EQ(ReadFileBytes(victim), "keep me");
        EXPECT_EQ(ReadFileBytes(victim + ".~tmp"), "overwritten");
        EXPECT_EQ(ReadFileBytes(other), "another project");
        EXPECT_EQ(ReadFileBytes(other + ".~tmp"), "overwritten");
        EXPECT_EQ(ReadFileBytes(saved.path), nebBefore);
        EXPECT_EQ(ReadFileBytes(saved.csv), "old;2;3;4;5;6;7\r\n");
        EXPECT_FALSE(std::filesystem::exists(saved.path + ".~rep"));
    }
}

// A damaged journal beside a project whose file differs from its copy kept aside may stand
// between two saves: neither the open nor a save touches anything, and the open says what to do.
TEST(ProjectOpen, ADamagedJournalBesideAProjectThatMayMixTwoSavesChangesNothing) {
    SavedBesideALink saved;
    saved.app.Write("Rete.NEB.~old", "the project as saved before");
    saved.app.Write("Rete.NEB.~rep", "");
    // Takes the names and contents of all entries in the folder, sorted so that two listings can
    // be compared. An entry that gives no bytes is listed as "-", which keeps its name in the
    // comparison.
    const auto listing = [&saved] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : std::filesystem::directory_iterator(saved.app.Path()))
            files.emplace_back(e.path().filename(), ReadFileBytes(e.path()).value_or("-"));
        std::sort(files.begin(), files.end());
        return files;
    };
    const auto before = listing();
    try {
        // The open has to throw; the next line is reached only if it returned, and turns that into
        // a failure.
        ReadProjectForOpening(saved.path);
        ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
        const std::string text = e.what();
        for (const std::string& part : {"The save journal " + saved.path + ".~rep was not followed: it is empty.",
                                        std::string("The project on disk may not be whole"),
                                        std::string("put each .~old file in the place of its file")})
            EXPECT_NE(text.find(part), std::string::npos) << text;
    }
    // The save is refused as well, since replacing the files would destroy what is needed to find
    // out which of them belong together. The one listing at the end covers both the open and the
    // save.
    EXPECT_THROW(WriteProjectFiles(ProjectRecordFromState(saved.p.Refs()), saved.path, saved.app.Path(), true),
                 FileError);
    EXPECT_EQ(listing(), before);
}

TEST(ProjectSave, SavedWithoutPopulationTheOldPopulationBesideItGoes) {
    test::TempFolder app;
    const std::string path = app.Write("Old.NEB", "old project bytes");
    // An open looks for the .csv with the base name of the project, so this file, if it stayed,
    // would be taken for the population of the study saved here.
    app.Write("Old.csv", "population of an earlier study");
    Pieces p;
    FillProject(p, app.Path());
    const ProjectRecord record = ProjectRecordFromState(p.Refs());
    WriteProjectFiles(record, path, app.Path(), true);  // no popol.csv in the program folder
    EXPECT_EQ(ReadFileBytes(path), EncodeProject(record));
    EXPECT_FALSE(std::filesystem::exists(app.File("Old.csv")));
}

TEST(ProjectSave, StudyKindsDecideWhatIsSaved) {
    // Kinds 2 to 8 hold a study that can be saved, and of these 3 to 6 carry a population file.
    // Kinds 2, 7 and 8 are therefore saved without one.
    for (int kind = 0; kind <= 8; ++kind) {
        EXPECT_EQ(HasStudyToSave(static_cast<MapContentKind>(kind)), kind >= 2) << kind;
        EXPECT_EQ(SavesPopulationFile(static_cast<MapContentKind>(kind)), kind >= 3 && kind <= 6) << kind;
    }
}

// ---- Opening ----

TEST(ProjectOpen, ASavedProjectComesBackIntoTheState) {
    test::TempFolder app;
    app.Write("popol.csv", "Id;Reg;Prov;Name;x;y;Residents\r\n"
              "1;98.500;S;c;d;e;1200;1.000;60.0;;1;2;3;4;5;6;7;8;9;10;11;0\r\n"
              "2;98.500;S;c;d;e;800.5;1.000;60.0;;1;2;3;4;5;6;7;8;9;10;11;0\r\n");
    Pieces saved;
    FillProject(saved, app.Path());
    const std::string path = app.File("Stretto.NEB");
    WriteProjectFiles(ProjectRecordFromState(saved.Refs()), path, app.Path(), true);

    // The path is passed with quotes around it; they are removed before the file is opened, and
    // the loaded path comes without them.
    const LoadedProject loaded = ReadProjectForOpening("\"" + path + "\"");
    EXPECT_EQ(loaded.path, path);
    ASSERT_TRUE(loaded.population);
    // The residents of the two towns, 1200 + 800.5, with the fraction kept.
    EXPECT_DOUBLE_EQ(loaded.population->total, 2000.5);

    Pieces opened;
    // The state that receives the project is made unlike it first: six slots in use, a colour in
    // all 21, a map and a corner marked as done. What the project does not bring along has to be
    // reset, or it would mix with the opened stations.
    opened.stations.TxLast = 5;
    for (int t = 0; t < 21; ++t) opened.stations.Slot(t).TxColour = 0x123456;
    opened.view.MapContentKind = MapContentKind::Coverage;
    opened.studies->TxCornerGrids.TxCornerDone.At(0, 5, 5) = 1;
    ProjectStateRefs refs = opened.Refs();
    ApplyProjectRecord(loaded, refs);

    EXPECT_EQ(opened.project.PrjPath, path);
    // The map counts as empty after applying the project, although the saved kind was Coverage:
    // the stored study has yet to be painted again.
    EXPECT_EQ(opened.view.MapContentKind, MapContentKind::Nothing);
    EXPECT_EQ(opened.stations.TxLast, 1);
    for (int t = 0; t < 2; ++t) {
        const StationRecord& a = saved.stations.Slot(t);
        const StationRecord& b = opened.stations.Slot(t);
        EXPECT_EQ(b.TxSiteName, a.TxSiteName);
        EXPECT_EQ(b.TxStationName, "");
        EXPECT_NEAR(b.TxLon, a.TxLon, 1e-6);
        EXPECT_NEAR(b.TxLat, a.TxLat, 1e-6);
        EXPECT_DOUBLE_EQ(b.TxFreqMHz, a.TxFreqMHz);  // "RADIO" keeps its stored frequencies
        EXPECT_EQ(b.TxColour, a.TxColour);
    }
    // The file holds two stations, yet the slots behind them are reset too, so no colour of the
    // earlier project is left in them.
    for (int t = 2; t < 21; ++t) EXPECT_EQ(opened.stations.Slot(t).TxColour, kColourNotSet) << t;
    EXPECT_EQ(opened.options.levels, saved.options.levels);
    EXPECT_EQ(opened.options.propagation.PropModelName, kModelP1812);
    EXPECT_EQ(opened.map.MapScale, 500000);
    EXPECT_EQ(opened.settings.Municipality, "MESSINA");
    EXPECT_TRUE(opened.settings.MapShowHighways);
    EXPECT_EQ(opened.project.PrjNotes, "three stations");
    EXPECT_EQ(opened.studies->StudyTime, "10:11:12");
    EXPECT_TRUE(opened.studies->options.stPopResolutDetailed);
    EXPECT_FALSE(opened.studies->options.StResolutDraft);
    EXPECT_TRUE(opened.studies->columns.txEnable[1]);
    const TxCornerGrids& g = opened.studies->TxCornerGrids;
    EXPECT_EQ(g.TxCornerDone.At(0, 5, 5), 0);
    int stored = 0;
    for (int t = 0; t < 2; ++t)
        for (int r = 0; r <= 200; ++r)
            for (int c = 0; c <= 200; ++c) {
                const TxCornerGrids& s = saved.studies->TxCornerGrids;
                // Column 200 is not stored and comes back as invalid, while the other corners have
                // to match exactly, the invalid ones included.
                ASSERT_EQ(g.TxCornerValid.At(t, r, c), c == 200 ? 0 : s.TxCornerValid.At(t, r, c));
                if (!g.TxCornerValid.At(t, r, c)) continue;
                ++stored;
                // The losses lie on a raster of 0.1 dB, so the tolerance is half a step, 0.05,
                // with a little room for float rounding.
                EXPECT_NEAR(g.TxCornerLoss1.At(t, r, c), s.TxCornerLoss1.At(t, r, c), 0.051);
            }
    // Two stations with 101 rows and 100 columns each make 20200 corners. Without this count the
    // loop would also pass if no valid corner had come back at all.
    EXPECT_EQ(stored, 2 * 101 * 100);

    // Saved again from the opened state: the same bytes.
    EXPECT_EQ(EncodeProject(ProjectRecordFromState(opened.Refs())), ReadFileBytes(path));
}

TEST(ProjectOpen, OtherServicesTakeTheirFrequencyFromTheChannel) {
    test::TempFolder app;
    Pieces saved;
    FillProject(saved, app.Path());
    saved.project.PrjService = "TV";
    saved.stations.Slot(0).TxChannel = "21";
    // The stored frequency contradicts channel 21 on purpose. Opening has to take the frequency
    // from the channel and drop the 100, whereas slot 1 is stored with a matching pair.
    saved.stations.Slot(0).TxFreqMHz = 100;
    saved.stations.Slot(1).TxChannel = "22";
    saved.stations.Slot(1).TxFreqMHz = Ch2Freq("22", "TV");
    const std::string path = app.File("tv.neb");
    WriteProjectFiles(ProjectRecordFromState(saved.Refs()), path, app.Path(), false);
    Pieces opened;
    ProjectStateRefs refs = opened.Refs();
    ApplyProjectRecord(ReadProjectForOpening(path), refs);
    EXPECT_DOUBLE_EQ(opened.stations.Slot(0).TxFreqMHz, Ch2Freq("21", "TV"));
    EXPECT_NE(opened.stations.Slot(0).TxFreqMHz, 100);
}

TEST(ProjectOpen, DamagedFilesAreRefusedWhole) {
    test::TempFolder app;
    Pieces saved;
    FillProject(saved, app.Path());
    ProjectRecord record = ProjectRecordFromState(saved.Refs());
    // The patterns are set by hand with two different lengths, 3 and 7, so that the size of the
    // pattern block is known in advance.
    record.header.stations[0].TxPatternText = "PAT";
    record.header.stations[1].TxPatternText = "PATTERN";
    const std::string good = EncodeProject(record);
    // All that precedes the grid rows takes 892 bytes and 357 more for each station, 892 + 714 =
    // 1606. Each station then has 281400 bytes of rows, which puts the patterns at 1606 + 562800 =
    // 564406.
    const std::size_t rows = 892 + 2 * 357;
    const std::size_t patterns = rows + 2 * 281400;
    // The block has 6 bytes for ANTPAT and 3 ahead of the text of each pattern: 6 + 3 + 3 + 3 + 7
    // = 22. If the layout changes, this stops the test before cuts at the wrong places give
    // results that mean nothing.
    ASSERT_EQ(good.size(), patterns + 6 + 3 + 3 + 3 + 7);

    // The cuts fall at the end of a section or inside one, so that each stage of the reading meets
    // input that is too short. The stations, for example, start at 303 and end at 303 + 2 * 357 =
    // 1017.
    struct Cut {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"empty", ""},
        {"inside the marker", good.substr(0, 5)},
        {"after the level scale", good.substr(0, 262)},
        {"after the model line", good.substr(0, 294)},
        {"inside the stations", good.substr(0, 303 + 400)},
        {"after the stations", good.substr(0, 1017)},
        {"after the map window", good.substr(0, 1057)},
        {"after the names", good.substr(0, 1127)},
        {"after the stamp", good.substr(0, 1556)},
        {"before the grid rows", good.substr(0, rows)},
        {"inside the grid rows", good.substr(0, rows + 281400 + 700)},
        {"after ANTPAT", good.substr(0, patterns + 6)},
        {"inside a pattern", good.substr(0, patterns + 6 + 3 + 2)},
    };
    for (const Cut& c : damaged) {
        const std::string path = app.Write("cut.neb", c.bytes);
        EXPECT_THROW(ReadProjectForOpening(path), ProjectCodecError) << c.what;
    }
    std::string overflow = good;
    overflow[294] = static_cast<char>(0x80);  // C/N, a 2-byte field
    std::string txLast = good;
    // The index of the last station is set to 25, while the slots run from 0 to 20, so the file
    // claims stations that no slot could take.
    txLast[302] = 25;
    std::string model = good;
    // The model line is 32 bytes wide, from 262 to 294. The 4 characters of "X|50" and 28 blanks
    // keep that width, so only the model name is wrong and the later fields stay in place.
    model.replace(262, 32, std::string("X|50") + std::string(28, ' '));
    for (const std::string* bytes : {&overflow, &txLast, &model})
        EXPECT_THROW(ReadProjectForOpening(app.Write("bad.neb", *bytes)), ProjectCodecError);
    EXPECT_THROW(ReadProjectForOpening(app.File("missing.neb")), FileError);

    // A file of an older version that ends right after the grid rows is whole: its patterns come
    // from the files. The current version always writes the block: without it the file is cut.
    std::string older = good.substr(0, patterns);
    // The marker is replaced by one of the same 10 characters, so no offset behind it moves.
    older.replace(0, 10, "NEB5-04014");
    const LoadedProject noPatterns = ReadProjectForOpening(app.Write("rows.neb", older));
    EXPECT_FALSE(noPatterns.record.HasPatternBlock);
    EXPECT_EQ(noPatterns.record.header.stations[1].TxPatternText, kPatternNotLoaded);
    EXPECT_THROW(ReadProjectForOpening(app.Write("rows.neb", good.substr(0, patterns))), ProjectCodecError);
}

// A file whose transmitter holds a value no study can use (a power or frequency of 0, a channel
// that is none of the service's, which would give no frequency or another band's) is refused at
// opening naming the file, the transmitter and the field; a file the save writes with the same
// stations opens, and the save itself writes no such file.
TEST(ProjectOpen, AStationValueNoStudyCanUseIsRefusedNamingTheTransmitter) {
    test::TempFolder app;
    // Messages count transmitters from 1, so slot 1 is "TX n. 2", followed by its site name in
    // brackets. The file is named without its folder.
    const std::string named = "OpenProject... File not correct...\ncheck.neb\nTX n. 2 [PEAK 1]: ";
    // The second transmitter's record and the places of its power, frequency and channel.
    const std::size_t second = 303 + 357, power = second + 126, frequency = second + 129, channel = second + 132;
    // The second station's record starts at 303 + 357 = 660, which puts its power at byte 786, its
    // frequency at 789 and its channel at 792. Power and frequency take 3 bytes each and the
    // channel 6, and the replacement bytes have the same widths.
    struct Case {
        const char* what;
        const char* service;
        std::size_t at;       // the field damaged in the file the save wrote
        std::string bytes;
        std::string message;  // empty: the file opens
    } cases[] = {
        {"FM as saved", "RADIO", power, PutNebN(2500, 3, 1, 0), ""},
        {"FM power 0", "RADIO", power, PutNebN(0, 3, 1, 0), named + "TX Power out of range (from 0.1 to 1000000 W)"},
        {"FM power beyond 1 MW", "RADIO", power, PutNebN(1000000.1f, 3, 1, 0),
         named + "TX Power out of range (from 0.1 to 1000000 W)"},
        {"FM frequency 0", "RADIO", frequency, PutNebN(0, 3, 3, 0), named + "Frequency out of range (from 65.8 to 108 MHz)"},
        {"FM frequency of TV", "RADIO", frequency, PutNebN(487.25f, 3, 3, 0),
         named + "Frequency out of range (from 65.8 to 108 MHz)"},
        {"TV channel 21", "TV", channel, PutNebT("21", 6), ""},
        {"TV blank channel", "TV", channel, PutNebT("", 6), named + "Channel \"\" is no TV channel"},
        {"TV channel FM", "TV", channel, PutNebT("FM", 6), named + "Channel \"FM\" is no TV channel"},
        {"DVB-T blank channel", "DVBT", channel, PutNebT("", 6), named + "Channel \"\" is no DVBT channel"},
        {"DAB blank block", "DAB VHF", channel, PutNebT("", 6), named + "Channel \"\" is no DAB VHF channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pieces saved;
        FillProject(saved, app.Path());
        saved.project.PrjService = c.service;
        const std::string service = c.service;
        // RADIO keeps the frequencies set by FillProject. The other services need a valid channel
        // with its own frequency in both stations first, so that the field damaged afterwards is
        // the only thing wrong with the file.
        for (int t = 0; t < 2 && service != "RADIO"; ++t) {
            StationRecord& slot = saved.stations.Slot(t);
            slot.TxChannel = service == "DAB VHF" ? "12A" : "21";
            slot.TxFreqMHz = Ch2Freq(slot.TxChannel, service);
        }
        // The damage goes into the encoded bytes, because a record that holds such a value cannot
        // be encoded at all, as the end of the loop shows.
        std::string bytes = EncodeProject(ProjectRecordFromState(saved.Refs()));
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        const std::string path = app.Write("check.neb", bytes);
        const ProjectOpenOutcome read = ReadChosenProject(path, "Open error... ");
        if (c.message.empty()) {
            EXPECT_EQ(read.status, ProjectOpenStatus::Read) << read.message;
            continue;
        }
        EXPECT_EQ(read.status, ProjectOpenStatus::Failed);
        EXPECT_EQ(read.message, c.message);
        EXPECT_THROW(ReadProjectForOpening(path), ProjectCodecError);

        // The same station in the program is refused by the save with the same words.
        ProjectRecord record = ProjectRecordFromState(saved.Refs());
        // The damaged bytes are decoded with the same width and decimals and put into the field
        // they belong to, so the record holds the value that the reader met.
        StationRecord& edited = record.header.stations[1];
        if (c.at == power) edited.TxPowerW = NebNumber(c.bytes, 3, 1, 0);
        if (c.at == frequency) edited.TxFreqMHz = NebNumber(c.bytes, 3, 3, 0);
        if (c.at == channel) edited.TxChannel = std::string(TrimBlanks(c.bytes, " "));
        try {
            EncodeProject(record);
            ADD_FAILURE() << "saved";
        } catch (const ProjectCodecError& e) {
            // The exception of the save carries only the part about the transmitter; the lines
            // with the failure and the file name are added in front to compare it with the message
            // of the opening.
            EXPECT_EQ("OpenProject... File not correct...\ncheck.neb\n" + std::string(e.what()), c.message);
        }
    }
}

// A station's place and loss are texts in the file: one that is no coordinate or number, or a place
// off the globe, is refused naming the transmitter and the field, never opened as a leading
// part of it ("S12abc" as 12 seconds east) or as 0.
TEST(ProjectOpen, AStationTextThatIsNoCoordinateOrNumberIsRefusedNamingIt) {
    test::TempFolder app;
    Pieces saved;
    FillProject(saved, app.Path());
    const std::string good = EncodeProject(ProjectRecordFromState(saved.Refs()));
    // The second transmitter's record: its site name (50 bytes), stereo (1), longitude and latitude
    // (10 each) ... the loss text (5) after the antenna name.
    const std::size_t site = good.find("PEAK 1");
    ASSERT_NE(site, std::string::npos);
    const std::size_t lon = site + 51, lat = lon + 10;
    // Fills the text with blanks up to the width of the field, so a replacement moves no byte
    // behind it. The text must not be longer than the width, or the unsigned difference would wrap
    // around.
    const auto field = [](const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); };
    // A text starting with S gives plain seconds: S327600 is 91 * 3600, one degree beyond the
    // pole, and S648001 is one second beyond 180 * 3600 = 648000. Without the S the digits are
    // packed, so "0152742" stands for 15 degrees, 27 minutes and 42 seconds.
    struct Case {
        const char* what;
        std::size_t at;
        std::string bytes;
        std::string message;  // empty: the file opens
    } const cases[] = {
        {"as saved", lon, good.substr(lon, 10), ""},
        {"packed longitude", lon, field("0152742", 10), ""},
        {"letters after the seconds", lon, field("S12abc", 10), "TX n. 2 [PEAK 1]: Longitude \"S12abc\" is no coordinate"},
        {"no number", lon, field("Sxyz", 10), "TX n. 2 [PEAK 1]: Longitude \"Sxyz\" is no coordinate"},
        {"blank", lat, field("", 10), "TX n. 2 [PEAK 1]: Latitude \"\" is no coordinate"},
        {"beyond the pole", lat, field("S327600", 10), "TX n. 2 [PEAK 1]: Latitude out of range (S 90\u00B0 to N 90\u00B0)"},
        {"beyond the date line", lon, field("S648001", 10), "TX n. 2 [PEAK 1]: Longitude out of range (W 180\u00B0 to E 180\u00B0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        const std::string path = app.Write("check.neb", bytes);
        const ProjectOpenOutcome read = ReadChosenProject(path, "Open error... ");
        if (c.message.empty()) {
            EXPECT_EQ(read.status, ProjectOpenStatus::Read) << read.message;
            continue;
        }
        EXPECT_EQ(read.status, ProjectOpenStatus::Failed);
        EXPECT_EQ(read.message, "OpenProject... File not correct...\ncheck.neb\n" + c.message);
    }
    // The loss text, read the same way; a blank one is the 0 the Part reads.
    for (const auto& [loss, refused] : {std::pair<const char*, bool>{"1x5", true}, {"abc", true}, {"1.5", false}, {"", false}}) {
        // The good bytes are decoded again for each text, so a case starts from a header that no
        // earlier one has changed.
        ProjectHeader header = DecodeProject(good).header;
        header.stationLossTexts.at(1) = loss;
        if (!refused) {
            EXPECT_NO_THROW(CheckProjectStations(header)) << loss;
            continue;
        }
        try {
            CheckProjectStations(header);
            ADD_FAILURE() << loss << " was read";
        } catch (const ProjectCodecError& e) {
            EXPECT_EQ(std::string(e.what()), "TX n. 2 [PEAK 1]: MiscLoss \"" + std::string(loss) + "\" is no number");
        }
    }
    // The sign may follow the S, blanks around the text are ignored and decimals are kept. In the
    // packed form the sign covers the whole value: 74 * 3600 + 5 * 60 + 30.25 = 266730.25, then
    // negated.
    EXPECT_EQ(ReadProjectCoordText("S-33780"), -33780);
    EXPECT_EQ(ReadProjectCoordText(" S137370.5 "), 137370.5);
    EXPECT_EQ(ReadProjectCoordText("-0740530.25"), -266730.25);
    // The refused texts include a short number without the S, a packed one that ends in a bare
    // point, and S1e999, which is too large for a double. An absent value keeps them apart from a
    // real coordinate of 0.
    for (const char* text : {"S12abc", "S", "", "4512", "0152742.", "12.5", "S1e999"}) EXPECT_EQ(ReadProjectCoordText(text), std::nullopt) << text;
}

TEST(ProjectOpen, PopulationFileIsCheckedBeforeAnythingChanges) {
    // value() throws if the table was refused, so the test fails at that point and never compares
    // a total that does not exist.
    const auto total = [](const std::string& text) { return ParseProjectPopulation(text).value().total; };
    const std::string header = PopulationHeader(MapContentKind::Coverage) + "\r\n";
    const std::string town = "1;98.500;SITE;Town;R;P;70;1.000;60.0;;1;2;3;4;5;6;7;8;9;10;11;0\r\n";
    // The header already ends its own line, so the additional CRLF is a blank line. It is passed
    // over and does not count as a town with missing fields.
    EXPECT_DOUBLE_EQ(total(header + "\r\n" + town), 70);
    EXPECT_DOUBLE_EQ(total(header + "\r\n"), 0);  // no town served
    EXPECT_FALSE(ParseProjectPopulation("1;2;3;4;5;6;7\r\n1;2;3;4;5;6\r\n"));
    // Seven fields were once enough; a line holds the header's 22.
    EXPECT_FALSE(ParseProjectPopulation(header + "1;2;3;4;5;6;70;x\r\n"));

    test::TempFolder app;
    Pieces saved;
    FillProject(saved, app.Path());
    const std::string path = app.File("p.neb");
    WriteProjectFiles(ProjectRecordFromState(saved.Refs()), path, app.Path(), false);
    const LoadedProject none = ReadProjectForOpening(path);
    EXPECT_FALSE(none.population);  // none beside it
    // A missing file is not a damaged one: there is no population, and no file name is reported
    // either.
    EXPECT_EQ(none.damagedPopulation, "");
}

// The four damaged files of a population table beside a project (empty, random bytes, cut inside
// a line, letters as one town's residents): the table is not used at all, the project opens and
// names the file, so that the study counts the population again.
TEST(ProjectOpen, ADamagedPopulationFileIsNotUsed) {
    const std::string good = PopulationHeader(MapContentKind::Coverage) + "\r\n" +
                             "83048;98.500;SITE;Messina;19;83;12201;213.200;70.1;;1;2;3;4;5;6;7;8;9;10;11;1\r\n"
                             "80063;98.500;SITE;Reggio;18;80;907;239.000;65.0;;1;2;3;4;5;6;7;8;9;10;11;0\r\n"
                             "\r\n";
    // The residents of the two towns, 12201 + 907.
    EXPECT_DOUBLE_EQ(ParseProjectPopulation(good).value().total, 13108);
    std::string noise;
    // A fixed formula gives the same bytes on each run. As 167 is odd, the values repeat only
    // after 256 steps, so 2000 bytes contain every byte value, the zero byte, semicolons and line
    // ends among them.
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 167 + 13) % 256);
    std::string letters = good;
    letters.replace(letters.find("907"), 3, "abc");
    // The cuts are found by searching the good table. With find("907") + 1 the residents become 9,
    // which is still a number, so only the missing fields after it show the damage.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"2000 random bytes", noise},
        {"cut inside a line", good.substr(0, good.find("Reggio") + 8)},
        {"letters as residents", letters},
        {"a cut number", good.substr(0, good.find("907")) + "9e;239.0\r\n\r\n"},
        {"residents cut, the rest of the line lost", good.substr(0, good.find("907") + 1) + "\r\n\r\n"},
        {"the last field missing", good.substr(0, good.find(";0\r\n")) + "\r\n\r\n"},
        {"an extra field", good.substr(0, good.find(";0\r\n")) + ";0;9\r\n\r\n"},
    };
    test::TempFolder app;
    Pieces saved;
    FillProject(saved, app.Path());
    const std::string path = app.File("p.neb");
    WriteProjectFiles(ProjectRecordFromState(saved.Refs()), path, app.Path(), false);  // Detailed demography
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each text is tried twice: in the parser alone, and as p.csv beside a project that has to
        // open all the same and name the file.
        EXPECT_FALSE(ParseProjectPopulation(c.text));
        app.Write("p.csv", c.text);
        const LoadedProject loaded = ReadProjectForOpening(path);
        EXPECT_FALSE(loaded.population);
        EXPECT_EQ(loaded.damagedPopulation, app.File("p.csv"));
        EXPECT_EQ(DamagedPopulationMessage(loaded.damagedPopulation),
                  "File not correct...\np.csv\nThe served population is counted again.");
    }
    // The good table in the same place is accepted, so the refusals above came from the contents
    // and not from the file name or the project beside it.
    app.Write("p.csv", good);
    EXPECT_DOUBLE_EQ(ReadProjectForOpening(path).population.value().total, 13108);
}

// Line ends of any kind, a byte-order mark and a last line without its line end read as the good
// table; a town written twice counts twice.
TEST(ProjectOpen, PopulationFileLineEndsReadAsTheGoodFile) {
    const std::string header = PopulationHeader(MapContentKind::Coverage);
    const std::vector<std::string> towns = {
        "1;98.500;SITE;A;19;83;200;1.000;70.1;;1;2;3;4;5;6;7;8;9;10;11;1",
        "2;98.500;SITE;B;19;83;300;1.000;70.1;;1;2;3;4;5;6;7;8;9;10;11;0",
        "3;98.500;SITE;C;19;83;500;1.000;70.1;;1;2;3;4;5;6;7;8;9;10;11;0",
    };
    // The header and the second town end with the argument even, the first and third town with
    // odd, so one call can mix two kinds of line end. With lastEnded false the last town gets no
    // line end.
    const auto joined = [&](const char* odd, const char* even, bool lastEnded = true) {
        std::string text = header + even;
        for (std::size_t i = 0; i < towns.size(); ++i)
            text += towns[i] + (i + 1 == towns.size() && !lastEnded ? "" : i % 2 == 0 ? odd : even);
        return text;
    };
    // The three towns add up to 200 + 300 + 500 = 1000. Writing the first one twice adds its 200
    // again, since no duplicates are looked for.
    const struct {
        const char* name;
        std::string text;
        double total;
    } cases[] = {
        {"CRLF", joined("\r\n", "\r\n"), 1000},
        {"every other line LF only", joined("\n", "\r\n"), 1000},
        {"CR only", joined("\r", "\r"), 1000},
        {"a byte-order mark", "\xEF\xBB\xBF" + joined("\r\n", "\r\n"), 1000},
        {"a town twice", joined("\r\n", "\r\n") + towns[0] + "\r\n", 1200},
    };
    for (const auto& c : cases) {
        const std::optional<ProjectPopulation> read = ParseProjectPopulation(c.text);
        ASSERT_TRUE(read) << c.name;
        EXPECT_DOUBLE_EQ(read->total, c.total) << c.name;
    }
    // The program ends every line of the table: a last line without its end is a town cut short.
    EXPECT_FALSE(ParseProjectPopulation(joined("\r\n", "\r\n", false)));
    // A town's residents cut short: the table is not used, never summed to 802.
    std::string cut = joined("\r\n", "\r\n");
    // The line of the first town is cut after the 2 of its 200. The replacement reaches to the end
    // of the text, so the other two towns are added again; a reader that accepted the short line
    // would get 2 + 300 + 500 = 802.
    cut.replace(cut.find(";200;1.000;70.1;;1;2;3;4;5;6;7;8;9;10;11;1"), std::string::npos, ";2\r\n" + towns[1] + "\r\n" + towns[2] + "\r\n");
    EXPECT_FALSE(ParseProjectPopulation(cut));
}

TEST(ProjectOpen, TheStoredStudyIsRepaintedByTheRunStudyChoice) {
    // The study follows from the chosen option, from whether its sub-option is enabled, and from
    // the service: quality leads to FmQuality for RADIO but to CofdmQuality for DVBT-2. The
    // difference in dB is painted as a coverage study.
    struct Case {
        StudyOption option;
        bool protectionEnabled, qualityEnabled, differenceEnabled;
        const char* service;
        StudyToRun study;
    } cases[] = {
        {StudyOption::vistaottica, false, false, false, "RADIO", StudyToRun::LoS},
        {StudyOption::stCover, false, false, false, "RADIO", StudyToRun::Coverage},
        {StudyOption::stBestSvr, false, false, false, "RADIO", StudyToRun::Coverage},
        // "Interference" with every sub-option disabled for the service: the elevation map stays.
        {StudyOption::stInterf, false, false, false, "RADIO", StudyToRun::None},
        {StudyOption::stRapProt, true, false, false, "RADIO", StudyToRun::FmInterference},
        {StudyOption::stQuality, false, true, false, "RADIO", StudyToRun::FmQuality},
        {StudyOption::stQuality, false, true, false, "DVBT-2", StudyToRun::CofdmQuality},
        {StudyOption::stDiffDB, false, false, true, "TV", StudyToRun::Coverage},
    };
    for (const Case& c : cases) {
        StudyOptions o;
        SelectOption(o, c.option);
        // The enabled flags are set after SelectOption, so the case alone decides them, whatever
        // the selection did to them.
        o.stRapProt.enabled = c.protectionEnabled;
        o.stQuality.enabled = c.qualityEnabled;
        o.stDiffDB.enabled = c.differenceEnabled;
        EXPECT_EQ(StoredStudyToRepaint(o, c.service), c.study) << static_cast<int>(c.option) << c.service;
    }
}

// ---- One-station project ----

TEST(ProjectOneStation, MapScaleFollowsTheRadiatedPower) {
    // At threshold 70 the cases pin the steps: 19999 W gives 500000, 20000 W gives 750000, 50000 W
    // and 100000 W give 1000000, and 100001 W gives 2000000. The gain counts too: 10 dB makes
    // 10000 W radiate like 100000 W, which also gives 1000000. A lower threshold widens the map:
    // 1000 W gives 500000 at 70 but 1000000 at 60.
    struct Case {
        double gainDb, powerW;
        int threshold;
        double scale;
    } cases[] = {
        {0, 1000, 60, 1000000},      {0, 1000, 70, 500000},       {0, 20000, 70, 750000},
        {0, 50000, 70, 1000000},     {0, 100000, 70, 1000000},    {0, 100001, 70, 2000000},
        {0, 19999, 70, 500000},      {10, 10000, 70, 1000000},    {3, 10000, 65, 1000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OneStationMapScale(c.gainDb, c.powerW, c.threshold), c.scale) << c.gainDb << " " << c.powerW;
}

TEST(ProjectOneStation, SetUpLeavesOneFieldStrengthStationDetailed) {
    Pieces p;
    // The state starts with the opposite of what is expected: more slots, several transmitters
    // enabled, one marked as interfering, another study chosen and a stored corner. Each of these
    // would show if the setup left it alone.
    p.stations.TxLast = 4;
    p.studies->columns.txEnable = {true, true, true};
    p.studies->columns.txInterf[1] = true;
    SelectOption(p.studies->options, StudyOption::stBestSvr);
    p.studies->options.stRapProt.value = true;
    p.options.cofdm.CofdmRxToBestServer = 3;
    p.view.MapContentKind = MapContentKind::Coverage;
    p.studies->TxCornerGrids.TxCornerValid.At(0, 1, 1) = 1;
    StationRecord& s = p.stations.Slot(0);
    s.TxLon = 55555;
    s.TxLat = 136666;
    s.TxGain = 0;
    s.TxPowerW = 1000;
    ProjectStateRefs refs = p.Refs();
    // The first flag moves the map centre to the station and the second picks the detailed study.
    // No scale is given, so it is worked out from 0 dB, 1000 W and threshold 60, which gives
    // 1000000.
    SetUpOneStationProject(refs, true, std::nullopt, true, 60);
    EXPECT_EQ(p.stations.TxLast, 0);
    EXPECT_EQ(p.stations.Slot(0).TxColour, 0);
    EXPECT_EQ(p.map.MapScale, 1000000);
    EXPECT_EQ(p.map.MapCentreLon, 55555);
    EXPECT_EQ(p.map.MapCentreLat, 136666);
    EXPECT_EQ(p.view.MapContentKind, MapContentKind::Nothing);
    EXPECT_EQ(p.options.cofdm.CofdmRxToBestServer, 1);
    EXPECT_EQ(p.studies->TxCornerGrids.TxCornerValid.At(0, 1, 1), 0);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(p.studies->columns.txEnable[i], i == 0) << i;
        EXPECT_FALSE(p.studies->columns.txInterf[i]) << i;
    }
    const StudyOptions& o = p.studies->options;
    EXPECT_TRUE(o.stCover.value);
    EXPECT_FALSE(o.stBestSvr.value || o.stInterf.value || o.vistaottica.value || o.stRapProt.value ||
                 o.stQuality.value || o.stDiffDB.value);
    EXPECT_FALSE(o.StResolutDraft);
    EXPECT_TRUE(o.stPopResolutDetailed);

    // Outside a station-table run the centre stays; a given scale wins; Draft.
    p.map.MapCentreLon = 1;
    // The station still lies at longitude 55555, so a centre of 1 after the call shows that the
    // map was not moved to it.
    SetUpOneStationProject(refs, false, 250000.0, false, 60);
    EXPECT_EQ(p.map.MapCentreLon, 1);
    EXPECT_EQ(p.map.MapScale, 250000);
    EXPECT_TRUE(p.studies->options.StResolutDraft);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
