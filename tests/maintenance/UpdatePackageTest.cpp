#include "maintenance/UpdatePackage.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/UpdateCheck.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace nebw {
namespace {

using test::TempFolder;

TEST(UpdateCrc, StandardValues) {
    TempFolder dir;
    const std::pair<std::string, const char*> cases[] = {
        {"123456789", "CBF43926"}, {"", "0"}, {std::string(10000, 'a'), nullptr}};  // past several 4096-byte blocks
    for (const auto& [bytes, text] : cases) {
        const std::string path = dir.Write("f.bin", bytes);
        EXPECT_EQ(Crc32File(path), Crc32(bytes));
        if (text) {
            EXPECT_EQ(CrcText(Crc32File(path)), text);
        }
    }
    EXPECT_EQ(CrcText(0x0000ABCD), "ABCD");
    EXPECT_THROW(Crc32File(dir.File("missing")), FileError);
}

TEST(UpdateNames, PublishedNameAndTarget) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/Work/Geo/Map.DEM", "map.dem", "/work/geo/map.dem"},
        {"/Out/Geo.ZIP", "geo.upz", "/out"},
        {"/Out/pack.old.zip", "pack.old.upz", "/out"},
        {"/Out/README", "readme", "/out/readme"},
    };
    for (const auto& [source, name, target] : cases) {
        const PublishedFile p = PublishedNameOf(source);
        EXPECT_EQ(p.name, name) << source;
        EXPECT_EQ(p.target, target) << source;
    }
}

TEST(UpdateLists, AddRefusesWhatCannotBePublished) {
    UpdatePackage package;
    ScriptedInteraction ui;
    EXPECT_FALSE(package.AddNote("   ", ui));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(package.AddNote(" same ", ui));
    EXPECT_EQ(package.Notes()[9], "same");
    EXPECT_FALSE(package.AddNote("eleventh", ui));
    ASSERT_EQ(ui.Messages().size(), 1u);

    EXPECT_TRUE(package.AddFile("/a/Map.DEM", ui));
    EXPECT_FALSE(package.AddFile("/b/map.dem", ui));
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_NE(ui.Messages()[1].find("/a/Map.DEM"), std::string::npos);
    EXPECT_NE(ui.Messages()[1].find("/b/map.dem"), std::string::npos);
    for (int i = 1; i < 99; ++i) EXPECT_TRUE(package.AddFile("/f/" + std::to_string(i) + ".dat", ui));
    EXPECT_FALSE(package.AddFile("/f/hundredth.dat", ui));
    EXPECT_EQ(package.Files().size(), 99u);
}

TEST(UpdatePublish, ManifestLogAndCopies) {
    TempFolder app, src;
    ScriptedInteraction ui;
    UpdatePackage package;
    EXPECT_FALSE(package.Publish(app.Path(), "14/12/2026", ui)) << "nothing without notes and files";
    const std::string a = src.Write("Geo/Map.DEM", "123456789");
    const std::string b = src.Write("Out/Geo.ZIP", "");
    const std::string c = src.Write("Out/x.txt", "abc");
    for (const std::string& f : {a, b, c}) ASSERT_TRUE(package.AddFile(f, ui));
    package.AddNote("first", ui);
    package.AddNote("second", ui);
    ASSERT_TRUE(package.Publish(app.Path(), "14/12/2026", ui));
    ASSERT_TRUE(package.Publish(app.Path(), "14/12/2026", ui));  // the manifest replaced, the log extended

    const std::string manifest = *ReadFileBytes(app.File("nebuser/nebwupd.txt"));
    const auto lines = SplitCrLf(manifest);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Ver|504015||");
    EXPECT_EQ(lines[1], "UpdateTime|14/12/2026||");
    EXPECT_EQ(lines[2], "NoFile|003||");
    EXPECT_EQ(lines[3], "SF001|map.dem||TF001|" + PublishedNameOf(a).target + "||CS001|CBF43926||");
    EXPECT_EQ(lines[4], "SF002|geo.upz||TF002|" + PublishedNameOf(b).target + "||CS002|0||");
    EXPECT_EQ(lines[5].substr(0, 6), "SF003|");
    EXPECT_EQ(lines[6], "NoNote|002||");
    EXPECT_EQ(lines[7], "Note001|first||");
    EXPECT_EQ(lines[8], "Note002|second||");
    EXPECT_EQ(ManifestVersion(manifest), 504015);
    EXPECT_EQ(*ReadFileBytes(app.File("nebuser/map.dem")), "123456789");
    EXPECT_TRUE(FileExists(app.File("nebuser/geo.upz")));

    const std::string log = *ReadFileBytes(app.File("nebuser/log_update.txt"));
    const std::string block = std::string(48, '-') + " \r\nVer: 504015\r\nDate: 14/12/2026\r\nUpdated 3 File:\r\n" +
                              "001: Source: map.dem - Target: " + PublishedNameOf(a).target + " - Cksum: CBF43926\r\n";
    EXPECT_EQ(log.find(block), 0u);
    EXPECT_NE(log.find(block, 1), std::string::npos) << "a second block";
    EXPECT_NE(log.find("Update Description\r\nfirst\r\nsecond\r\n"), std::string::npos);
    ASSERT_EQ(ui.shown.back().kind, "launch");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(UpdatePublish, AFailedCopyNamesTheFileAndLeavesTheManifest) {
    TempFolder app, src;
    ScriptedInteraction ui;
    UpdatePackage package;
    const std::string a = src.Write("a.txt", "x");
    package.AddFile(a, ui);
    package.AddFile(src.File("gone.txt"), ui);
    package.AddNote("n", ui);
    app.Write("nebuser/nebwupd.txt", "old");
    EXPECT_FALSE(package.Publish(app.Path(), "d", ui));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].find(src.File("gone.txt")), std::string::npos);
    EXPECT_NE(ui.Messages()[0].find("copy"), std::string::npos);
    EXPECT_EQ(*ReadFileBytes(app.File("nebuser/nebwupd.txt")), "old");
    EXPECT_FALSE(FileExists(app.File("nebuser/log_update.txt")));
}

}  // namespace
}  // namespace nebw
