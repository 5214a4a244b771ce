/*
 * Exercises the making of an update package: choosing notes and files, publishing them into the
 * program folder's nebuser subfolder with a manifest, a log and a signature, and handling the
 * signing key. A package is filled by AddNote and AddFile and then written by Publish, which needs
 * a key file kept outside the program folder and an updater, either among the chosen files or
 * published earlier. Several tests look at what lies on disk after a refusal, since a failed
 * publication must change nothing. One test carries a package through to the program's own update
 * check, with PublishedArea standing in for the network.
 */
#include "maintenance/UpdatePackage.h"

#include "core/Download.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/ProgramRevision.h"
#include "startup/UpdateCheck.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

// A key pair made as the maker's window makes it, its key file in the folder.
std::string AdminKeyFile(const TempFolder& folder, const char* name = "admin.key") {
    // The last argument of the write below is the program folder, inside which a key is refused.
    // Naming a subfolder for it lets the key lie directly in `folder`. An existing key file is not
    // overwritten either, so a second key in the same folder needs another name.
    const std::string path = folder.File(name);
    WriteUpdateKeyFile(path, MakeUpdateSigningKey(), folder.File("app"));
    return path;
}

// Serves the published folder at the update area's address (the network seam).
class PublishedArea : public Downloader {
public:
    PublishedArea(std::string folder, std::string area) : folder_(std::move(folder)), area_(std::move(area)) {}
    bool Download(const std::string& url, const std::string& path, const std::string&, const std::string&,
                  const std::string&) override {
        // rfind from position 0 can match at the very start and nowhere else, so this is a prefix
        // test.
        if (url.rfind(area_, 0) != 0) return false;
        const auto body = ReadFileBytes(JoinPath(folder_, url.substr(area_.size())));
        if (body) ReplaceFileContents(path, *body);
        return body.has_value();
    }

private:
    std::string folder_, area_;
};

// The checksum of a file must equal that of the same bytes in memory. "123456789" is the usual
// check input of CRC-32, with CBF43926 as its result. The 10000 bytes have no expected text: they
// test that the value is carried from one block to the next, 10000 being 2 * 4096 + 1808.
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
    // Leading zeros are dropped, which is also why the empty file's checksum is written "0" and
    // not "00000000".
    EXPECT_EQ(CrcText(0x0000ABCD), "ABCD");
    EXPECT_THROW(Crc32File(dir.File("missing")), FileError);
}

// The published name is the program's own, in lower case; the target keeps the chosen spelling.
TEST(UpdateNames, PublishedNameAndTarget) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/Work/Geo/Map.DEM", "map.dem", "/Work/Geo/Map.DEM"},
        {"/work/geo/map.dem", "map.dem", "/work/geo/map.dem"},
        {"/Out/Geo.ZIP", "geo.upz", "/Out"},
        {"/Out/pack.old.zip", "pack.old.upz", "/Out"},
        {"/Out/README", "readme", "/Out/README"},
        {"/srv/Radio FM/Citt\xc3\xa0.TXT", "citt\xc3\xa0.txt", "/srv/Radio FM/Citt\xc3\xa0.TXT"},
        {"Rel/Dir/Pack.Zip", "pack.upz", "Rel/Dir"},
        {"Geo.ZIP", "geo.upz", ""},
    };
    for (const auto& [source, name, target] : cases) {
        const PublishedFile p = PublishedNameOf(source);
        EXPECT_EQ(p.name, name) << source;
        EXPECT_EQ(p.target, target) << source;
    }
}

// Limits of the two lists: 10 notes and 99 files. Notes are trimmed and may repeat, but two files
// may not share a published name, since one would overwrite the other in nebuser.
TEST(UpdateLists, AddRefusesWhatCannotBePublished) {
    UpdatePackage package;
    ScriptedInteraction ui;
    EXPECT_FALSE(package.AddNote("   ", ui));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(package.AddNote(" same ", ui));
    EXPECT_EQ(package.Notes()[9], "same");
    EXPECT_FALSE(package.AddNote("eleventh", ui));
    // One message for eleven accepted or refused calls and the blank one: the blank note is
    // refused silently, the eleventh with a message.
    ASSERT_EQ(ui.Messages().size(), 1u);

    EXPECT_TRUE(package.AddFile("/a/Map.DEM", ui));
    EXPECT_FALSE(package.AddFile("/b/map.dem", ui));
    ASSERT_EQ(ui.Messages().size(), 2u);
    // The names differ in letter case and folder but both publish as map.dem, so the message has
    // to give both paths.
    EXPECT_NE(ui.Messages()[1].find("/a/Map.DEM"), std::string::npos);
    EXPECT_NE(ui.Messages()[1].find("/b/map.dem"), std::string::npos);
    // 98 more files on top of Map.DEM make 99; the next one is refused.
    for (int i = 1; i < 99; ++i) EXPECT_TRUE(package.AddFile("/f/" + std::to_string(i) + ".dat", ui));
    EXPECT_FALSE(package.AddFile("/f/hundredth.dat", ui));
    EXPECT_EQ(package.Files().size(), 99u);
}

TEST(UpdatePublish, ManifestLogAndCopies) {
    TempFolder app, src;
    ScriptedInteraction ui;
    UpdatePackage package;
    const std::string key = AdminKeyFile(src);
    // An updater already in nebuser satisfies Publish, so this package need not contain one.
    app.Write("nebuser/nebw_update.upd", "updater published earlier");
    EXPECT_FALSE(package.Publish(app.Path(), "14/12/2026", key, ui)) << "nothing without notes and files";
    const std::string a = app.Write("Geo/Map.DEM", "123456789");
    const std::string b = app.Write("Out/Geo.ZIP", "");
    const std::string c = app.Write("Out/x.txt", "abc");
    // The order of adding gives the numbers in the manifest: a is 001, b is 002, c is 003.
    for (const std::string& f : {a, b, c}) ASSERT_TRUE(package.AddFile(f, ui));
    package.AddNote("first", ui);
    package.AddNote("second", ui);
    ASSERT_TRUE(package.Publish(app.Path(), "14/12/2026", key, ui));
    // The same package can be published again. The second run rewrites the manifest, so the counts
    // below stay at three files and two notes, and adds a second block to the log.
    ASSERT_TRUE(package.Publish(app.Path(), "14/12/2026", key, ui));  // the manifest replaced, the log extended

    const std::string manifest = *ReadFileBytes(app.File("nebuser/nebwupd.txt"));
    const auto lines = SplitCrLf(manifest);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Ver|504015||");
    // 504015 stands here as a literal, as it does in the log block below.
    EXPECT_EQ(lines[1], "UpdateTime|14/12/2026||");
    EXPECT_EQ(lines[2], "NoFile|003||");
    // The targets name the chosen file and the package's folder as they are on disk, from the
    // program folder.
    EXPECT_EQ(lines[3], "SF001|map.dem||TF001|Geo/Map.DEM||CS001|CBF43926||");
    // Geo.ZIP is empty, so its checksum is "0", and its target is the folder Out rather than a
    // file.
    EXPECT_EQ(lines[4], "SF002|geo.upz||TF002|Out||CS002|0||");
    EXPECT_EQ(lines[5].substr(0, 6), "SF003|");
    EXPECT_EQ(lines[6], "NoNote|002||");
    EXPECT_EQ(lines[7], "Note001|first||");
    EXPECT_EQ(lines[8], "Note002|second||");
    EXPECT_EQ(ManifestVersion(manifest), 504015);
    EXPECT_EQ(*ReadFileBytes(app.File("nebuser/map.dem")), "123456789");
    EXPECT_TRUE(FileExists(app.File("nebuser/geo.upz")));

    const std::string log = *ReadFileBytes(app.File("nebuser/log_update.txt"));
    const std::string block = std::string(48, '-') + " \r\nVer: 504015\r\nDate: 14/12/2026\r\nUpdated 3 File:\r\n" +
                              "001: Source: map.dem - Target: Geo/Map.DEM - Cksum: CBF43926\r\n";
    // Position 0 shows that the log begins with this block. The search from 1 then finds its
    // repetition from the second run.
    EXPECT_EQ(log.find(block), 0u);
    EXPECT_NE(log.find(block, 1), std::string::npos) << "a second block";
    EXPECT_NE(log.find("Update Description\r\nfirst\r\nsecond\r\n"), std::string::npos);
    ASSERT_EQ(ui.shown.back().kind, "launch");
    EXPECT_TRUE(ui.Messages().empty());
}

// a.txt could be copied, gone.txt does not exist. The missing file is noticed by Publish and not
// by AddFile: after both calls there is one message, and it speaks of the copy.
TEST(UpdatePublish, AFailedCopyNamesTheFileAndLeavesTheManifest) {
    TempFolder app, src;
    ScriptedInteraction ui;
    UpdatePackage package;
    const std::string a = app.Write("a.txt", "x");
    package.AddFile(a, ui);
    package.AddFile(app.File("gone.txt"), ui);
    package.AddNote("n", ui);
    app.Write("nebuser/nebwupd.txt", "old");
    app.Write("nebuser/nebw_update.upd", "updater published earlier");
    EXPECT_FALSE(package.Publish(app.Path(), "d", AdminKeyFile(src), ui));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].find(app.File("gone.txt")), std::string::npos);
    EXPECT_NE(ui.Messages()[0].find("copy"), std::string::npos);
    // The old manifest still stands and no log was begun, although the first file was good.
    EXPECT_EQ(*ReadFileBytes(app.File("nebuser/nebwupd.txt")), "old");
    EXPECT_FALSE(FileExists(app.File("nebuser/log_update.txt")));
}

// Every file and folder under `root` (relative names; a folder's entry is its name and "/"),
// each with its bytes: what a failed publication must leave unchanged.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    // A map orders the entries by name, so two snapshots compare equal whatever order the
    // directory walk takes.
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = std::filesystem::relative(entry.path(), root).generic_string();
        // Folders are entered too, so an empty staging folder left behind would make the snapshots
        // differ.
        if (entry.is_directory()) entries[name + "/"] = "";
        else entries[name] = ReadFileBytes(entry.path().string()).value_or("<unreadable>");
    }
    return entries;
}

// Publishes one good package, lets a second one fail, and requires the program folder to be
// unchanged and the first package still to verify. Then the cause is removed and the same second
// package must go through.
TEST(UpdatePublish, AFailedPublicationLeavesThePublishedPackageAsItWasAndVerifying) {
    struct Case {
        const char* what;
        // Prepares the second publication's failing file in the program folder (where every
        // published file lies) and returns its path.
        std::function<std::string(const TempFolder& app)> failing;
    };
    const std::vector<Case> cases = {
        {"a chosen file that is missing",
         [](const TempFolder& app) { return app.File("v2/gone.dat"); }},
        {"a copy that cannot be written (a folder holds its published name)",
         [](const TempFolder& app) {
             // Written after the first publication, so it blocks the second alone: a file cannot
             // take the name of a folder that holds something.
             app.Write("nebuser/blocked.dat/inside.txt", "kept");
             return app.Write("v2/blocked.dat", "new");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The key lies in a folder of its own, outside the program folder, and so is not part of
        // the snapshot either.
        TempFolder app, admin;
        ScriptedInteraction ui;
        const std::string key = AdminKeyFile(admin);
        UpdatePackage first;
        first.AddFile(app.Write("v1/nebw_update.upd", "updater 1"), ui);
        first.AddFile(app.Write("v1/Map.DEM", "map 1"), ui);
        first.AddNote("first", ui);
        ASSERT_TRUE(first.Publish(app.Path(), "15/12/2026", key, ui));

        // The second package: a new updater and a new map first, so that a publication which
        // writes in place has replaced them before it meets the failing file.
        UpdatePackage second;
        second.AddFile(app.Write("v2/nebw_update.upd", "updater 2"), ui);
        second.AddFile(app.Write("v2/Map.DEM", "map 2"), ui);
        const std::string failing = c.failing(app);
        second.AddFile(failing, ui);
        // Taken after the last test file is written and right before the publication, so a
        // difference can come from Publish alone.
        const auto before = Snapshot(app.Path());
        second.AddNote("second", ui);
        EXPECT_FALSE(second.Publish(app.Path(), "16/12/2026", key, ui));
        ASSERT_FALSE(ui.Messages().empty());
        EXPECT_NE(ui.Messages().back().find(failing), std::string::npos) << ui.Messages().back();

        EXPECT_EQ(Snapshot(app.Path()), before) << "the program folder byte for byte, nothing staged left";
        const auto manifest = ReadFileBytes(app.File("nebuser/nebwupd.txt"));
        const auto updater = ReadFileBytes(app.File("nebuser/nebw_update.upd"));
        const auto signature = ReadFileBytes(app.File("nebuser/nebw_update.upd.sig"));
        ASSERT_TRUE(manifest && updater && signature);
        // The signature covers manifest and updater together; one of them replaced without the
        // others would fail here.
        EXPECT_TRUE(VerifyUpdatePackage(*manifest, *updater, *signature, ReadUpdateKeyFile(key)->publicKey));

        // Mended, the publication goes through and replaces the package whole.
        ReplaceFileContents(failing, "mended");
        if (std::filesystem::is_directory(app.File("nebuser/blocked.dat")))
            std::filesystem::remove_all(app.File("nebuser/blocked.dat"));
        ASSERT_TRUE(second.Publish(app.Path(), "16/12/2026", key, ui)) << ui.Messages().size();
        EXPECT_EQ(ReadFileBytes(app.File("nebuser/nebw_update.upd")), "updater 2");
        EXPECT_EQ(ReadFileBytes(app.File("nebuser/map.dem")), "map 2");
        EXPECT_TRUE(VerifyUpdatePackage(*ReadFileBytes(app.File("nebuser/nebwupd.txt")),
                                        *ReadFileBytes(app.File("nebuser/nebw_update.upd")),
                                        *ReadFileBytes(app.File("nebuser/nebw_update.upd.sig")),
                                        ReadUpdateKeyFile(key)->publicKey));
        const std::string log = *ReadFileBytes(app.File("nebuser/log_update.txt"));
        EXPECT_NE(log.find("first"), std::string::npos);
        EXPECT_NE(log.find("second"), std::string::npos);
        // v1 and v2 hold the chosen files and nebuser the package. Another name at the top level
        // would be something the publication left behind.
        for (const auto& entry : std::filesystem::directory_iterator(app.Path()))
            EXPECT_TRUE(entry.path().filename() == "nebuser" || entry.path().filename().string()[0] == 'v')
                << "left in the program folder: " << entry.path();
    }
}

// ---- Signing ----

TEST(UpdateSigning, APackageMadeByTheMakerIsStartedByTheProgramsOwnCheck) {
    TempFolder maker, admin, user;
    ScriptedInteraction ui;
    const std::string key = AdminKeyFile(admin);
    const auto pair = ReadUpdateKeyFile(key);
    ASSERT_TRUE(pair);
    UpdatePackage package;
    // Bytes that are not text, to show that the updater arrives unchanged.
    const std::string updater = "#!/bin/sh\n# updater\n\x01\xff";
    package.AddFile(maker.Write("build/NEBW_Update.UPD", updater), ui);
    package.AddFile(maker.Write("build/Map.DEM", "123"), ui);
    package.AddNote("new maps", ui);
    ASSERT_TRUE(package.Publish(maker.Path(), "15/12/2026", key, ui)) << ui.Messages()[0];
    EXPECT_FALSE(ReadFileBytes(maker.File("nebuser/nebw_update.upd.sig"))->empty());
    // Nothing of the secret key is handed out with the package.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(maker.Path())) {
        if (!entry.is_regular_file()) continue;
        // In libsodium's signing key the 32-byte seed comes before the public half. 40 base64
        // characters hold 30 bytes, so the search stays within the seed and cannot hit the public
        // key.
        EXPECT_EQ(ReadFileBytes(entry.path())->find(pair->secretKey.substr(0, 40)), std::string::npos)
            << entry.path();
    }

    // A user's program with the public key the window shows, the package on the server; the
    // manifest announces a revision past this build's, as a release made by a newer build does.
    std::string manifest = *ReadFileBytes(maker.File("nebuser/nebwupd.txt"));
    // Replaces six characters, the width of the number in "Ver|504015||"; the revision written in
    // its place is expected to have six digits as well.
    manifest.replace(manifest.find("Ver|") + 4, 6, std::to_string(ProgramRevision + 1));
    ReplaceFileContents(maker.File("nebuser/nebwupd.txt"), manifest);
    // The signature is over the manifest and the updater, so it has to be made anew once the
    // manifest has changed; with the old one the check would fail.
    ReplaceFileContents(maker.File("nebuser/nebw_update.upd.sig"),
                        SignUpdater(SignedUpdateBytes(manifest, *ReadFileBytes(maker.File("nebuser/nebw_update.upd"))),
                                    *pair));
    user.Write(kUpdateSettingsFileName, "server=https://u.test\r\npublickey=" + pair->publicKey + "\r\n");
    PublishedArea area(maker.File("nebuser"), "https://u.test/nebuser/");
    std::vector<UpdaterLaunch> started;
    EXPECT_EQ(CheckForUpdate(user.Path(), area, ui,
                             [&](const UpdaterLaunch& launch) {
                                 // Records the launch instead of running it; true reports a
                                 // successful start, which gives the result UpdaterStarted.
                                 started.push_back(launch);
                                 return true;
                             }),
              UpdateCheckResult::UpdaterStarted);
    ASSERT_EQ(started.size(), 1u);
    // The launched file is still on disk after the check and holds the very bytes the maker chose.
    EXPECT_EQ(ReadFileBytes(started[0].program), updater);
}

// The rows also fix the order of the checks. a.txt lies outside the program folder in each of
// them, yet the message is about the key first, then about the updater, and about the place of the
// files when both are in order.
TEST(UpdateSigning, SalvaRefusesBeforeWritingAnythingWithoutAUsableKeyOrUpdater) {
    struct Case {
        const char* what;
        std::function<std::string(const TempFolder&)> keyFile;
        bool withUpdater;
        const char* message;
    } cases[] = {
        {"no key file named", [](const TempFolder&) { return std::string(); }, true, "no usable signing key"},
        {"key file missing", [](const TempFolder& f) { return f.File("none.key"); }, true, "no usable signing key"},
        {"secret key cut short",
         [](const TempFolder& f) {
             const std::string path = AdminKeyFile(f);
             std::string text = *ReadFileBytes(path);
             // Takes the 8 characters before the final CR LF. The 88 characters of a 64-byte key
             // become 80, which is still well-formed base64 but holds 60 bytes, so the length has
             // to be checked and not just the encoding.
             text.erase(text.size() - 10, 8);
             return f.Write("short.key", text);
         },
         true, "no usable signing key"},
        {"public half not the seed's",
         [](const TempFolder& f) {
             const auto one = ReadUpdateKeyFile(AdminKeyFile(f, "one.key"));
             const auto two = ReadUpdateKeyFile(AdminKeyFile(f, "two.key"));
             // The secret key is 64 bytes, the seed in the first 32 and the public key in the last
             // 32.
             unsigned char a[crypto_sign_SECRETKEYBYTES], b[crypto_sign_SECRETKEYBYTES];
             sodium_base642bin(a, sizeof a, one->secretKey.data(), one->secretKey.size(), nullptr, nullptr, nullptr,
                               sodium_base64_VARIANT_ORIGINAL);
             sodium_base642bin(b, sizeof b, two->secretKey.data(), two->secretKey.size(), nullptr, nullptr, nullptr,
                               sodium_base64_VARIANT_ORIGINAL);
             // Seed of the first key, public half of the second. Length and encoding are right, so
             // the mismatch shows only when the public key is derived from the seed and compared.
             std::copy(b + 32, b + 64, a + 32);
             char text[sodium_base64_ENCODED_LEN(64, sodium_base64_VARIANT_ORIGINAL)];
             sodium_bin2base64(text, sizeof text, a, sizeof a, sodium_base64_VARIANT_ORIGINAL);
             return f.Write("mixed.key", std::string("secretkey=") + text + "\r\n");
         },
         true, "no usable signing key"},
        {"no updater", [](const TempFolder& f) { return AdminKeyFile(f); }, false, "no updater nebw_update.upd"},
        {"a file outside the program folder", [](const TempFolder& f) { return AdminKeyFile(f); }, true,
         "lies outside the program folder"},
    };
    for (const Case& c : cases) {
        TempFolder app, src;
        ScriptedInteraction ui;
        UpdatePackage package;
        package.AddNote("n", ui);
        package.AddFile(src.Write("a.txt", "x"), ui);
        if (c.withUpdater) package.AddFile(src.Write("nebw_update.upd", "updater"), ui);
        EXPECT_FALSE(package.Publish(app.Path(), "d", c.keyFile(src), ui)) << c.what;
        // One message: the first refusal ends the publication.
        ASSERT_EQ(ui.Messages().size(), 1u) << c.what;
        EXPECT_NE(ui.Messages()[0].find(c.message), std::string::npos) << c.what << ": " << ui.Messages()[0];
        // Not even the folder is made, so the refusal comes before the first write.
        EXPECT_FALSE(std::filesystem::exists(app.File("nebuser"))) << c.what;
    }
}

// Line ends of any kind, a byte-order mark and an unended last line read as the written key file;
// a line of anything else, or a key line cut, refuses it.
TEST(UpdateSigning, TheKeyFileIsReadWholeOrNotAtAll) {
    TempFolder folder;
    const std::string written = *ReadFileBytes(AdminKeyFile(folder));
    const auto key = ReadUpdateKeyFile(folder.File("admin.key"));
    ASSERT_TRUE(key);
    auto replacedAll = [&](const std::string& from, const std::string& to) {
        std::string bytes = written;
        // Continues behind the text just put in. " secretkey=" contains "secretkey=", so a search
        // from the same place would find it again without end.
        for (std::size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += to.size())
            bytes.replace(at, from.size(), to);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool read;
    } const cases[] = {
        {"LF", replacedAll("\r\n", "\n"), true},
        {"CR", replacedAll("\r\n", "\r"), true},
        {"a byte-order mark", "\xEF\xBB\xBF" + written, true},
        {"no final line end", written.substr(0, written.size() - 2), true},
        {"blank lines", "\r\n" + written + "  \r\n", true},
        {"a line of something else", written + "comment\r\n", false},
        {"the secret key cut", written.substr(0, written.size() - 12) + "\r\n", false},
        {"a blank before the name", replacedAll("secretkey=", " secretkey="), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        const auto read = ReadUpdateKeyFile(folder.Write("variant.key", c.bytes));
        EXPECT_EQ(read.has_value(), c.read) << c.what;
        // A row that should be refused but was read has already failed above; the keys are
        // compared where reading is expected.
        if (read && c.read) {
            EXPECT_EQ(read->secretKey, key->secretKey) << c.what;
        }
    }
}

// Covers where a key file may lie, who may read it, that an existing one is kept, and that the key
// read back makes signatures its public half accepts.
TEST(UpdateSigning, TheKeyFileStaysTheOwnersAndOutsideTheProgramFolder) {
    TempFolder app, home;
    const UpdateSigningKey key = MakeUpdateSigningKey();
    EXPECT_TRUE(IsUpdatePublicKey(key.publicKey));
    // The third path leads through ".." back to the program folder's own admin.key, so it has to
    // be refused like the first.
    for (const std::string& inside : {app.File("admin.key"), app.File("nebuser/admin.key"),
                                      app.Path() + "/sub/../admin.key"}) {
        EXPECT_THROW(WriteUpdateKeyFile(inside, key, app.Path()), FileError) << inside;
        EXPECT_FALSE(FileExists(app.File("admin.key")));
    }
    const std::string path = home.File("admin.key");
    WriteUpdateKeyFile(path, key, app.Path());
    // Exactly read and write for the owner: a right for the group or for others would make the
    // comparison fail.
    EXPECT_EQ((std::filesystem::status(path).permissions() & std::filesystem::perms::all),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_THROW(WriteUpdateKeyFile(path, MakeUpdateSigningKey(), app.Path()), FileError) << "never over a key";
    // Read after the refused second write: getting the first key back shows that the attempt did
    // not touch the file.
    const auto read = ReadUpdateKeyFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->publicKey, key.publicKey);
    EXPECT_EQ(read->secretKey, key.secretKey);
    EXPECT_TRUE(VerifyUpdaterSignature("bytes", SignUpdater("bytes", *read), key.publicKey));
    // One byte more in the signed text must be enough to fail the check.
    EXPECT_FALSE(VerifyUpdaterSignature("bytes!", SignUpdater("bytes", *read), key.publicKey));

    // The key file itself is never published.
    ScriptedInteraction ui;
    UpdatePackage package;
    package.AddNote("n", ui);
    package.AddFile(home.Write("nebw_update.upd", "u"), ui);
    package.AddFile(path, ui);
    EXPECT_FALSE(package.Publish(app.Path(), "d", path, ui));
    EXPECT_FALSE(std::filesystem::exists(app.File("nebuser")));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
