#include "startup/DataPackages.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/ZipFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteZip;
using test::ZipEntry;

// Every file and folder under root, as paths relative to it.
std::set<std::string> Tree(const std::string& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) out.insert(fs::relative(e.path(), root).string());
    return out;
}

std::string Read(const std::string& path) { return ReadFileBytes(path).value_or("<missing>"); }

struct PackageStep {
    ScriptedInteraction ui;
    std::vector<std::string> statuses;
    PackageRun result;
    void In(const std::string& appPath) {
        result = UnpackDataPackages(appPath, ui, [this](const std::string& s) { statuses.push_back(s); });
    }
};

TEST(SafeEntryPath, KeepsNamesInsideTheFolderAndRefusesTheRest) {
    struct Case { const char* name; const char* path; } cases[] = {
        {"E015N37.dem", "E015N37.dem"},
        {"tiles/E015N37.dem", "tiles/E015N37.dem"},
        {"tiles\\E015N37.dem", "tiles/E015N37.dem"},
        {"./a//b/./c.txt", "a/b/c.txt"},
        {"tiles/", "tiles/"},
        {"a..b/c..", "a..b/c.."},
        {"../outside.txt", nullptr},
        {"a/../../outside.txt", nullptr},
        {"a/../b.txt", nullptr},
        {"..\\outside.txt", nullptr},
        {"a/..", nullptr},
        {"/etc/passwd", nullptr},
        {"\\windows\\x", nullptr},
        {"\\\\server\\share\\x", nullptr},
        {"C:\\x.txt", nullptr},
        {"c:x.txt", nullptr},
        {"", nullptr},
        {"./", nullptr},
    };
    for (const auto& c : cases) {
        const auto path = SafeEntryPath(c.name);
        if (c.path) {
            ASSERT_TRUE(path.has_value()) << c.name;
            EXPECT_EQ(*path, c.path) << c.name;
        } else {
            EXPECT_FALSE(path.has_value()) << c.name << " -> " << path.value_or("");
        }
    }
}

TEST(UnpackDataPackages, UnpacksTwoGeoPackagesAndMovesThemIntoTheServiceFolder) {
    TempFolder app;
    WriteZip(app.File("geo/tiles.zip"), {{"E015N37.dem", "tile bytes"}, {"roads", "", ZipEntry::Folder},
                                         {"roads/E015N37.rd", "road bytes"}});
    WriteZip(app.File("geo/towns.zip"), {{"towns/sicily.txt", "Messina"}});
    PackageStep run;
    run.In(app.Path());

    EXPECT_EQ(Read(app.File("geo/E015N37.dem")), "tile bytes");
    EXPECT_EQ(Read(app.File("geo/roads/E015N37.rd")), "road bytes");
    EXPECT_EQ(Read(app.File("geo/towns/sicily.txt")), "Messina");
    EXPECT_TRUE(fs::is_regular_file(app.File("service/tiles.zip")));
    EXPECT_TRUE(fs::is_regular_file(app.File("service/towns.zip")));
    EXPECT_FALSE(fs::exists(app.File("geo/tiles.zip")));
    EXPECT_FALSE(fs::exists(app.File("geo/towns.zip")));
    ASSERT_EQ(run.result.packages.size(), 2u);
    EXPECT_EQ(run.result.packages[0].name, "tiles.zip");
    EXPECT_EQ(run.result.packages[1].name, "towns.zip");
    EXPECT_TRUE(run.result.AnythingUnpacked());
    EXPECT_TRUE(run.result.AllSucceeded());
    EXPECT_EQ(run.statuses, (std::vector<std::string>{"Completing upgrade...", "Completing upgrade..."}));
    EXPECT_EQ(run.ui.yields, 2);
    EXPECT_TRUE(run.ui.Messages().empty());
    // Nothing of the staging is left behind.
    for (const auto& p : Tree(app.File("geo"))) EXPECT_NE(p.rfind(".unpack", 0), 0u) << p;
}

TEST(UnpackDataPackages, PackageWithAParentStepIsRefusedAndNothingIsWritten) {
    TempFolder app;
    app.Write("geo/E015N37.dem", "old tile");
    WriteZip(app.File("geo/evil.zip"), {{"E015N37.dem", "new tile"}, {"../outside.txt", "escaped"}});
    const std::set<std::string> before = Tree(app.Path());
    PackageStep run;
    run.In(app.Path());

    EXPECT_FALSE(fs::exists(app.File("outside.txt")));
    EXPECT_EQ(Read(app.File("geo/E015N37.dem")), "old tile");  // the whole package is refused
    EXPECT_TRUE(fs::is_regular_file(app.File("geo/rejected/evil.zip")));
    EXPECT_FALSE(fs::exists(app.File("service/evil.zip")));
    // Only the service folder, the rejected folder and the package's move are new.
    std::set<std::string> expected = before;
    expected.erase("geo/evil.zip");
    expected.insert({"service", "geo/rejected", "geo/rejected/evil.zip"});
    EXPECT_EQ(Tree(app.Path()), expected);

    ASSERT_EQ(run.ui.Messages().size(), 1u);
    EXPECT_EQ(run.ui.Messages()[0], "Unable to unpack [evil.zip]: entry [../outside.txt] leaves the folder. "
                                    "The package has been moved to [" + app.File("geo/rejected") + "]");
    EXPECT_TRUE(run.result.AnythingUnpacked());
    EXPECT_FALSE(run.result.AllSucceeded());
}

TEST(UnpackDataPackages, RefusesAbsoluteNamesAndSymbolicLinks) {
    TempFolder app;
    const std::string absolute = app.File("absolute.txt");
    struct Case { const char* package; ZipEntry entry; const char* reason; } cases[] = {
        {"abs.zip", {absolute, "x"}, "leaves the folder"},
        {"drive.zip", {"C:\\absolute.txt", "x"}, "leaves the folder"},
        {"back.zip", {"..\\absolute.txt", "x"}, "leaves the folder"},
        {"link.zip", {"link", "/etc/passwd", ZipEntry::SymbolicLink}, "is a symbolic link"},
    };
    for (const auto& c : cases) WriteZip(app.File(std::string("antenne/") + c.package), {c.entry});
    PackageStep run;
    run.In(app.Path());

    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_FALSE(fs::exists(fs::symlink_status(app.File("antenne/link"))));
    ASSERT_EQ(run.result.packages.size(), std::size(cases));
    for (const auto& c : cases) {
        EXPECT_TRUE(fs::is_regular_file(app.File(std::string("antenne/rejected/") + c.package))) << c.package;
        bool reported = false;
        for (const auto& p : run.result.packages)
            if (p.name == c.package) reported = p.problem.find(c.reason) != std::string::npos;
        EXPECT_TRUE(reported) << c.package;
    }
    EXPECT_EQ(run.ui.Messages().size(), std::size(cases));
}

// Every file and folder under root with the bytes of each file.
std::map<std::string, std::string> Contents(const std::string& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out[fs::relative(e.path(), root).string()] = e.is_directory() ? "<folder>" : Read(e.path().string());
    return out;
}

// A package whose names clash, among themselves or with the data folder, is refused before any
// file moves: the file placed before the clash is not replaced, and the folder stays byte for
// byte as it was.
TEST(UnpackZip, ClashingNamesAreRefusedBeforeAnythingMoves) {
    const struct {
        const char* what;
        std::vector<ZipEntry> entries;
        const char* reason;
    } cases[] = {
        {"a file and a folder with one name",
         {{"x.txt", "new"}, {"a/", "", ZipEntry::Folder}, {"a", "file a"}},
         "entry [a] is both a file and a folder"},
        {"a file and a file under it", {{"x.txt", "new"}, {"b", "file b"}, {"b/c.txt", "c"}},
         "entry [b] is both a file and a folder"},
        {"a file placed before a clash with a file of the folder", {{"x.txt", "new"}, {"kept.txt/y.txt", "y"}},
         "entry [kept.txt] is a file in the folder"},
        {"a file entry named like an existing folder", {{"x.txt", "new"}, {"roads", "not a folder"}},
         "entry [roads] is a folder in the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.Write("geo/x.txt", "old");
        dir.Write("geo/kept.txt", "kept");
        dir.Write("geo/roads/E015N37.ad1", "road tile");
        WriteZip(dir.File("package.zip"), c.entries);
        const auto before = Contents(dir.File("geo"));

        const auto problem = UnpackZip(dir.File("package.zip"), dir.File("geo"));
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
        EXPECT_EQ(Contents(dir.File("geo")), before);
    }
}

// A symbolic link of the data folder leads anywhere: a package path through it is refused, so
// nothing is written outside the folder.
TEST(UnpackZip, PathsThroughASymbolicLinkOfTheFolderAreRefused) {
    TempFolder dir;
    dir.Write("geo/x.txt", "old");
    dir.Write("outside/secret.txt", "outside");
    fs::create_directory_symlink("../outside", dir.File("geo/link"));
    WriteZip(dir.File("package.zip"), {{"x.txt", "new"}, {"link/secret.txt", "written through the link"}});

    const auto problem = UnpackZip(dir.File("package.zip"), dir.File("geo"));
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("entry [link] is a symbolic link in the folder"), std::string::npos) << *problem;
    EXPECT_EQ(Read(dir.File("outside/secret.txt")), "outside");
    EXPECT_EQ(Read(dir.File("geo/x.txt")), "old");
}

TEST(UnpackDataPackages, DamagedPackagesAreRejectedWholeAndTheWalkGoesOn) {
    TempFolder app;
    app.Write("pdv/broken.zip", "this is no zip archive");
    // A stored entry whose bytes no longer match their CRC, after a sound one.
    WriteZip(app.File("pdv/crc.zip"), {{"first.txt", "sound entry"}, {"second.txt", "SPOILED-PAYLOAD"}});
    std::string bytes = *ReadFileBytes(app.File("pdv/crc.zip"));
    bytes[bytes.find("SPOILED-PAYLOAD")] = 'X';
    ReplaceFileContents(app.File("pdv/crc.zip"), bytes);
    WriteZip(app.File("pdv/good.zip"), {{"list.csv", "1;2"}});
    PackageStep run;
    run.In(app.Path());

    EXPECT_EQ(Read(app.File("pdv/list.csv")), "1;2");
    EXPECT_FALSE(fs::exists(app.File("pdv/first.txt")));
    EXPECT_FALSE(fs::exists(app.File("pdv/second.txt")));
    EXPECT_TRUE(fs::is_regular_file(app.File("pdv/rejected/broken.zip")));
    EXPECT_TRUE(fs::is_regular_file(app.File("pdv/rejected/crc.zip")));
    EXPECT_TRUE(fs::is_regular_file(app.File("service/good.zip")));
    EXPECT_EQ(run.result.packages.size(), 3u);
    EXPECT_EQ(run.ui.Messages().size(), 2u);
    EXPECT_FALSE(run.result.AllSucceeded());
}

TEST(UnpackDataPackages, PackageAlreadyInTheServiceFolderIsDeletedAndTheOlderCopyStays) {
    TempFolder app;
    app.Write("service/tiles.zip", "older copy");
    WriteZip(app.File("geo/tiles.zip"), {{"E015N37.dem", "tile"}});
    PackageStep run;
    run.In(app.Path());

    EXPECT_EQ(Read(app.File("geo/E015N37.dem")), "tile");
    EXPECT_FALSE(fs::exists(app.File("geo/tiles.zip")));
    EXPECT_EQ(Read(app.File("service/tiles.zip")), "older copy");
    EXPECT_TRUE(run.result.AllSucceeded());
}

TEST(UnpackDataPackages, UnpackedFilesReplaceExistingOnes) {
    TempFolder app;
    app.Write("antenne/PANEL.pat", "old pattern");
    WriteZip(app.File("antenne/patterns.zip"), {{"PANEL.pat", "new pattern"}});
    PackageStep run;
    run.In(app.Path());
    EXPECT_EQ(Read(app.File("antenne/PANEL.pat")), "new pattern");
}

TEST(UnpackDataPackages, WalksGeoAntennePdvAndTakesOnlyPlainZipFiles) {
    TempFolder app;
    WriteZip(app.File("pdv/a.zip"), {{"p.txt", "p"}});
    WriteZip(app.File("antenne/B.ZIP"), {{"b.pat", "b"}});
    WriteZip(app.File("geo/z.zip"), {{"z.dem", "z"}});
    WriteZip(app.File("geo/.hidden.zip"), {{"h.txt", "h"}});
    fs::create_directories(app.File("geo/folder.zip"));
    app.Write("geo/notes.txt", "not a package");
    PackageStep run;
    run.In(app.Path());

    std::vector<std::string> order;
    for (const auto& p : run.result.packages) order.push_back(fs::path(p.folder).filename().string() + "/" + p.name);
    EXPECT_EQ(order, (std::vector<std::string>{"geo/z.zip", "antenne/B.ZIP", "pdv/a.zip"}));
    EXPECT_TRUE(fs::exists(app.File("geo/.hidden.zip")));
    EXPECT_FALSE(fs::exists(app.File("geo/h.txt")));
    EXPECT_TRUE(fs::is_directory(app.File("geo/folder.zip")));
    EXPECT_TRUE(fs::is_regular_file(app.File("service/B.ZIP")));
}

TEST(UnpackDataPackages, NoPackageMeansNoStatusAndNothingUnpacked) {
    TempFolder app;
    app.Write("geo/E015N37.dem", "tile");
    PackageStep run;
    run.In(app.Path());
    EXPECT_FALSE(run.result.AnythingUnpacked());
    EXPECT_TRUE(run.statuses.empty());
    EXPECT_EQ(run.ui.yields, 0);
    EXPECT_TRUE(fs::is_directory(app.File("service")));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
