/*
 * Runs the update check end to end with no network and no real updater: settings come from a
 * temporary program folder, downloads from a second folder, the user's answers from a queue, and a
 * launch is only recorded. UpdateFixture joins these parts. Its constructor writes update.ini with
 * a fresh public key, Publish fills the server folder with a signed release, and Check runs
 * CheckForUpdate on both. A test publishes first, then spoils files or queues answers, then calls
 * Check, and last reads the result, the requested URLs, the messages and the files left behind.
 * The earlier tests call the settings, manifest and signature functions directly.
 */
#include "startup/UpdateCheck.h"

#include "core/Download.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

constexpr const char* kServer = "https://updates.test";
// Is kServer plus the path UpdateAreaAddress appends, so requests made from the fixture's server
// line start with it. The closing slash lets a file name follow directly.
constexpr const char* kArea = "https://updates.test/nebuser/";

// An Ed25519 key pair made for the test, with base64 texts as update.ini and the server hold them.
class SigningKey {
public:
    SigningKey() {
        // sodium_init returns 0 the first time and 1 when it has already run, so several keys in
        // one process pass. It has to come before the other libsodium calls.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(public_, secret_);
    }
    std::string PublicKey() const { return Base64(public_, sizeof public_); }
    // Gives the detached signature as base64: 64 bytes become 88 characters, two of them padding.
    // The null argument skips the length output, since an Ed25519 signature has a fixed size.
    std::string Sign(const std::string& bytes) const {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             secret_);
        return Base64(signature, sizeof signature);
    }
    static std::string Base64(const unsigned char* bytes, std::size_t size) {
        // The length from libsodium counts the terminating NUL: a 32-byte key needs 44 characters
        // plus one, so 45 are reserved and the last is dropped below.
        std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
        text.pop_back();  // the terminating NUL
        return text;
    }

private:
    unsigned char public_[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret_[crypto_sign_SECRETKEYBYTES];
};

// Serves the files of a folder under the update area's address, as the real downloader would:
// a file that is not there is a 404, told to the user, and the target is left as it was.
class FolderDownloader : public Downloader {
public:
    // Keeps a reference to ui, which therefore has to outlive the downloader.
    FolderDownloader(std::string folder, UserInteraction& ui) : folder_(std::move(folder)), ui_(ui) {}

    bool Download(const std::string& url, const std::string& path, const std::string&, const std::string&,
                  const std::string&) override {
        // Noted before the lookup, so a request that ends in a 404 is in the list too.
        requested.push_back(url);
        std::optional<std::string> body;
        if (url.rfind(kArea, 0) == 0) body = ReadFileBytes(JoinPath(folder_, url.substr(std::string(kArea).size())));
        if (!body) {
            ui_.Message("Errore: HTTP status 404", "NEBW", MessageIcon::Warning);
            return false;
        }
        ReplaceFileContents(path, *body);
        return true;
    }

    std::vector<std::string> requested;

private:
    std::string folder_;
    UserInteraction& ui_;
};

// Turns file names into full addresses in the given order, so comparing the result with requested
// checks which files were fetched, how many times and in what sequence.
std::vector<std::string> Urls(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* n : names) out.push_back(std::string(kArea) + n);
    return out;
}

// Ends in bytes that are not printable text, so the comparison with the started updater covers
// binary content. It must hold no zero byte, because the conversion to std::string stops at the
// first one.
constexpr const char* kUpdaterBytes = "#!/bin/sh\n# the maker's updater\n\x01\x02\xff";

// A program folder with update.ini and an update area beside it.
struct UpdateFixture {
    TempFolder app;
    // Members are initialised in the order they are declared. The downloader takes this folder's
    // path and a reference to ui, so both have to stand above it.
    TempFolder server;
    SigningKey maker;
    ScriptedInteraction ui;
    FolderDownloader downloader{server.Path(), ui};
    std::vector<UpdaterLaunch> started;
    // The launch callback returns this. Setting it to false plays an updater that could not be
    // started, while the attempt is still recorded in started.
    bool startSucceeds = true;

    // Writes a working configuration with the maker's own key, so a published release verifies
    // unless the test changes something. Tests of other settings overwrite or remove this file.
    UpdateFixture() {
        app.Write(kUpdateSettingsFileName,
                  "server=" + std::string(kServer) + "\r\npublickey=" + maker.PublicKey() + "\r\n");
    }

    // The area of a release: manifest, updater and the maker's signature of both.
    void Publish(const std::string& manifest, const std::string& updater = kUpdaterBytes) {
        server.Write(kManifestName, manifest);
        server.Write(kUpdaterName, updater);
        // One signature covers manifest and updater together, so rewriting either file after
        // Publish leaves a signature that no longer fits. The line end added here means the normal
        // path also has to accept one.
        server.Write(kSignatureName, maker.Sign(SignedUpdateBytes(manifest, updater)) + "\n");
    }

    // Runs the check with a launcher that starts nothing: it stores the program, arguments and
    // working folder it was given and answers with startSucceeds.
    UpdateCheckResult Check() {
        return CheckForUpdate(app.Path(), downloader, ui, [this](const UpdaterLaunch& launch) {
            started.push_back(launch);
            return startSucceeds;
        });
    }

    // Where the updater is expected in the program folder. After a refusal or a failed download
    // the tests require that nothing is there.
    std::string Updater() const { return app.File("nebw_update.exe"); }
};

// ---- update.ini ----

TEST(ReadUpdateSettings, ReadsServerAndKeyLines) {
    // The cases fix the line rules: names match in any case, blanks around name and value are
    // dropped, lines with no sign or an unknown name are skipped, and the last of two server lines
    // wins. The value starts after the first equals sign, so "path?q=1" keeps its own.
    struct Case {
        const char* text;
        const char* server;
        const char* key;
    } cases[] = {
        {"server=https://a.example\r\npublickey=AAAA\r\n", "https://a.example", "AAAA"},
        {"server=https://a.example\npublickey=AAAA", "https://a.example", "AAAA"},
        {"  Server =  http://b.example:8080  \r\n\tPUBLICKEY= AAAA \r\n", "http://b.example:8080", "AAAA"},
        {"a line without a sign\r\nmirror=x\r\nserver=https://c.example\r\n", "https://c.example", ""},
        {"server=https://old.example\r\nserver=https://new.example\r\n", "https://new.example", ""},
        {"server=\r\npublickey=\r\n", "", ""},
        {"server=https://d.example/path?q=1\r\n", "https://d.example/path?q=1", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempFolder app;
        app.Write(kUpdateSettingsFileName, c.text);
        const UpdateSettings s = ReadUpdateSettings(app.Path());
        EXPECT_EQ(s.server, c.server);
        EXPECT_EQ(s.publickey, c.key);
    }
}

// No file gives two empty strings, the same as the empty text in the table above, so a caller need
// not tell the two apart.
TEST(ReadUpdateSettings, AMissingFileConfiguresNothing) {
    TempFolder app;
    const UpdateSettings s = ReadUpdateSettings(app.Path());
    EXPECT_EQ(s.server, "");
    EXPECT_EQ(s.publickey, "");
}

TEST(ReadUpdateSettings, TheShippedFileConfiguresNothing) {
    const UpdateSettings s = ReadUpdateSettings(NEBW_SOURCE_DIR "/data/app");
    EXPECT_EQ(s.server, "");
    EXPECT_EQ(s.publickey, "");
    // Pins the exact bytes, CR LF included, so an address or key entered in the source tree's copy
    // fails the test.
    EXPECT_EQ(ReadFileBytes(NEBW_SOURCE_DIR "/data/app/update.ini"), "server=\r\npublickey=\r\n");
}

TEST(UpdateAreaAddress, AppendsTheUpdatePathOnce) {
    EXPECT_EQ(UpdateAreaAddress("https://updates.test"), "https://updates.test/nebuser/");
    EXPECT_EQ(UpdateAreaAddress("https://updates.test/"), "https://updates.test/nebuser/");
    EXPECT_EQ(UpdateAreaAddress("http://127.0.0.1:8080//"), "http://127.0.0.1:8080/nebuser/");
}

// ---- manifest ----

TEST(ManifestVersion, ReadsTheSixCharactersAfterTheKey) {
    // The first "Ver|" counts, so a second one with 999999 is ignored. Text that yields no number
    // gives 0, which the check treats as not newer.
    struct Case {
        const char* manifest;
        // A double holds six-digit whole numbers exactly, so the comparison needs no tolerance.
        double version;
    } cases[] = {
        {"Ver|504016||", 504016},
        {"Ver|504016||Note|bug fixes||Size|123456||", 504016},
        {"Ver|504015||", 504015},
        {"Ver|5050||", 5050},             // six characters "5050||": reading stops at "|"
        {"Ver|5040161||", 504016},        // a seventh digit is not read
        {"Note|x||Ver|504020||", 504020}, // the key need not come first
        {"Ver|504016||Ver|999999||", 504016},
        {"Ver|", 0},
        {"Ver|abc||", 0},
        {"ver|504016||", 0},              // the key is looked for with its exact case
        {"VER|504016||", 0},
        {"abc504016", 0},                 // without the key nothing is announced
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manifest);
        EXPECT_EQ(ManifestVersion(c.manifest), c.version);
    }
}

// ---- signature ----

TEST(VerifyUpdaterSignature, AcceptsOnlyTheKeyOwnersSignatureOfTheseBytes) {
    const SigningKey maker;
    const SigningKey other;
    const std::string updater = kUpdaterBytes;
    const std::string good = maker.Sign(updater);
    std::string flipped = good;
    // Puts another valid base64 letter in place, so the text still decodes to 64 bytes and the
    // refusal has to come from the signature itself. The two-way choice makes sure the character
    // really changes.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';

    // Keys of 31, 32 and 33 bytes all encode to 44 characters, so the text length cannot tell them
    // apart and the decoded size must be checked. The key cut to 43 characters lacks just its one
    // padding sign and is refused too. Line ends are tolerated after the signature and inside the
    // key.
    struct Case {
        const char* what;
        std::string bytes;
        std::string signature;
        std::string key;
        bool valid;
    } cases[] = {
        {"the maker's signature", updater, good, maker.PublicKey(), true},
        {"with a line end after it", updater, good + "\r\n", maker.PublicKey(), true},
        {"with the key on two lines", updater, good,
         maker.PublicKey().substr(0, 20) + "\n" + maker.PublicKey().substr(20), true},
        {"of an empty updater", "", maker.Sign(""), maker.PublicKey(), true},
        {"updater changed", updater + "x", good, maker.PublicKey(), false},
        {"updater cut short", updater.substr(1), good, maker.PublicKey(), false},
        {"another key's signature", updater, other.Sign(updater), maker.PublicKey(), false},
        {"checked with another key", updater, good, other.PublicKey(), false},
        {"signature altered", updater, flipped, maker.PublicKey(), false},
        {"signature cut short", updater, good.substr(0, 40), maker.PublicKey(), false},
        {"signature not base64", updater, "not a signature at all!", maker.PublicKey(), false},
        {"signature empty", updater, "", maker.PublicKey(), false},
        {"key empty", updater, good, "", false},
        {"key of 31 bytes", updater, good, SigningKey::Base64(reinterpret_cast<const unsigned char*>(good.data()), 31),
         false},
        {"key of 33 bytes", updater, good, SigningKey::Base64(reinterpret_cast<const unsigned char*>(good.data()), 33),
         false},
        {"key without padding", updater, good, maker.PublicKey().substr(0, 43), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VerifyUpdaterSignature(c.bytes, c.signature, c.key), c.valid);
    }
    EXPECT_TRUE(IsUpdatePublicKey(maker.PublicKey()));
    EXPECT_FALSE(IsUpdatePublicKey(""));
    EXPECT_FALSE(IsUpdatePublicKey(good));  // 64 bytes
}

// ---- the check ----

TEST(CheckForUpdate, WithoutAServerNothingIsFetched) {
    // The null entry stands for no file at all. A server of blanks counts as empty, and the
    // missing server is judged before the key: "abc" is no usable key, yet the result is
    // NotConfigured and not NoPublicKey.
    const char* settings[] = {nullptr, "", "server=\r\npublickey=\r\n", "server=   \r\npublickey=abc\r\n",
                              "publickey=AAAA\r\n"};
    for (const char* text : settings) {
        SCOPED_TRACE(text ? text : "no update.ini");
        UpdateFixture f;
        // Offers a far newer release, so only the settings can hold the check back.
        f.Publish("Ver|999999||");
        // The constructor has already written a working update.ini, which would otherwise still
        // apply in the case without a file.
        fs::remove(f.app.File(kUpdateSettingsFileName));
        if (text) f.app.Write(kUpdateSettingsFileName, text);

        EXPECT_EQ(f.Check(), UpdateCheckResult::NotConfigured);
        EXPECT_TRUE(f.downloader.requested.empty());
        EXPECT_TRUE(f.ui.shown.empty());
        EXPECT_TRUE(f.started.empty());
    }
}

TEST(CheckForUpdate, AServerWithoutAUsableKeyFetchesNothingAndSaysSo) {
    // Three ways to fail: no key, text that is not base64, and "AAAA", which is valid base64 but
    // decodes to three bytes instead of 32.
    const char* keys[] = {"", "not base64", "AAAA"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        UpdateFixture f;
        f.Publish("Ver|999999||");
        f.app.Write(kUpdateSettingsFileName, std::string("server=") + kServer + "\r\npublickey=" + key + "\r\n");

        EXPECT_EQ(f.Check(), UpdateCheckResult::NoPublicKey);
        EXPECT_TRUE(f.downloader.requested.empty());
        EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{kNoPublicKeyMessage});
        EXPECT_TRUE(f.started.empty());
    }
}

TEST(CheckForUpdate, AVersionThatIsNotNewerAsksNothing) {
    // 504015 ends as UpToDate while 504016 is offered in the tests below, so a version has to be
    // strictly greater. The entries with no readable number come out as 0 and end the same way.
    const char* manifests[] = {"Ver|504015||", "Ver|504014||", "Ver|5050||", "ver|504016||", "Ver|||", "no key here"};
    for (const char* manifest : manifests) {
        SCOPED_TRACE(manifest);
        UpdateFixture f;
        f.Publish(manifest);

        EXPECT_EQ(f.Check(), UpdateCheckResult::UpToDate);
        // Only the manifest may be requested at this stage; updater and signature wait for the
        // user's consent.
        EXPECT_EQ(f.downloader.requested, Urls({kManifestName}));
        EXPECT_TRUE(f.ui.shown.empty());
        EXPECT_TRUE(f.started.empty());
        // The manifest's local copy has to be gone when the check ends, even though its download
        // succeeded.
        EXPECT_FALSE(FileExists(f.app.File(kUpdateScratchName)));
        EXPECT_FALSE(FileExists(f.Updater()));
    }
}

TEST(CheckForUpdate, AManifestThatCannotBeFetchedEndsTheCheckQuietly) {
    // The settings are still usable, so the check gets as far as asking for the manifest.
    UpdateFixture f;  // nothing published
    EXPECT_EQ(f.Check(), UpdateCheckResult::NoManifest);
    EXPECT_EQ(f.downloader.requested, Urls({kManifestName}));
    EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{"Errore: HTTP status 404"});  // the download's own
    EXPECT_TRUE(f.started.empty());
}

TEST(CheckForUpdate, ANewerVersionIsOfferedAndNoKeepsTheProgram) {
    UpdateFixture f;
    f.Publish("Ver|504016||Note|x||");
    // Answers are queued before Check, because the question is put and answered inside that call.
    f.ui.answers.push_back(Answer::No);

    EXPECT_EQ(f.Check(), UpdateCheckResult::Declined);
    ASSERT_EQ(f.ui.shown.size(), 1u);
    EXPECT_EQ(f.ui.shown[0].kind, "yesno");
    EXPECT_EQ(f.ui.shown[0].text,
              "New NEBW release available. Would you like to upgrade?\nProceeding, NEBW will be closed.");
    EXPECT_EQ(f.ui.shown[0].title, "Upgrade");
    // After a No the updater and its signature must not have been requested.
    EXPECT_EQ(f.downloader.requested, Urls({kManifestName}));
    EXPECT_TRUE(f.started.empty());
    EXPECT_FALSE(FileExists(f.app.File(kUpdateScratchName)));
}

TEST(CheckForUpdate, AVerifiedUpdaterIsStartedFromTheProgramFolder) {
    UpdateFixture f;
    f.Publish("Ver|504016||");
    f.ui.answers.push_back(Answer::Yes);

    EXPECT_EQ(f.Check(), UpdateCheckResult::UpdaterStarted);
    // The order matters: manifest first, then, after the Yes, the updater and its signature, one
    // request for each.
    EXPECT_EQ(f.downloader.requested, Urls({kManifestName, kUpdaterName, kSignatureName}));
    ASSERT_EQ(f.started.size(), 1u);
    EXPECT_EQ(f.started[0].program, f.Updater());
    EXPECT_EQ(f.started[0].arguments, std::vector<std::string>{"1"});
    EXPECT_EQ(f.started[0].workingFolder, f.app.Path());
    EXPECT_EQ(ReadFileBytes(f.Updater()), std::string(kUpdaterBytes));
    // A download carries bytes and no file mode, so the execute bit has to be set on the local
    // file.
    EXPECT_NE(fs::status(f.Updater()).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(FileExists(f.app.File(kUpdateScratchName)));
    // Only the question: no message on the way to the update.
    EXPECT_EQ(f.ui.shown.size(), 1u);
}

TEST(CheckForUpdate, AnUpdaterThatDoesNotVerifyIsNeverStarted) {
    const SigningKey stranger;
    const std::string updater = kUpdaterBytes;
    struct Case {
        const char* what;
        std::string served;     // the updater the area holds
        // Empty keeps the signature Publish wrote, which is why the empty signature file is given
        // as a lone line end. The texts in angle brackets are markers: the maker's key is new in
        // each fixture, so those signatures can only be made inside the loop.
        std::string signature;  // its signature file; empty: signed by the maker
    } cases[] = {
        {"signed by another key", updater, stranger.Sign(SignedUpdateBytes("Ver|504016||", updater))},
        {"changed after signing", updater + "tampered", ""},
        {"the updater's bytes alone signed", updater, "<updater alone>"},
        {"signature of something else", updater, "<maker>"},
        {"signature file garbled", updater, "garbage!!"},
        {"signature file empty", updater, "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateFixture f;
        f.Publish("Ver|504016||");
        // Replaces the updater after Publish has signed the original, so the signature in the area
        // belongs to other bytes.
        if (c.served != updater) f.server.Write(kUpdaterName, c.served);
        // Both markers lead to genuine signatures by the right key over the wrong bytes. Signing
        // the updater alone is not enough, since the manifest belongs to the signed bytes.
        if (c.signature == "<maker>") f.server.Write(kSignatureName, f.maker.Sign("another program"));
        else if (c.signature == "<updater alone>") f.server.Write(kSignatureName, f.maker.Sign(updater));
        else if (!c.signature.empty()) f.server.Write(kSignatureName, c.signature);
        f.ui.answers.push_back(Answer::Yes);

        EXPECT_EQ(f.Check(), UpdateCheckResult::NotVerified);
        EXPECT_TRUE(f.started.empty());
        EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{kUpdaterNotVerifiedMessage});
        EXPECT_FALSE(FileExists(f.Updater())) << "no unverified updater is left behind";
        EXPECT_FALSE(FileExists(f.app.File(kUpdateScratchName)));
    }
}

// The manifest travels under the same signature: a changed byte anywhere in it (a target, a
// checksum, a listed package) is refused like a changed updater, and a signed manifest naming a
// target outside the program folder starts nothing either.
TEST(CheckForUpdate, TheManifestIsSignedAndItsTargetsStayInTheProgramFolder) {
    // The TF fields are the targets: geo/map.dem and geo, the list ManifestTargets returns at the
    // end of this test.
    const std::string good = "Ver|504016||\r\nNoFile|002||\r\nSF001|map.dem||TF001|geo/map.dem||CS001|CBF43926||\r\n"
                             "SF002|geo.upz||TF002|geo||CS002|0||\r\nNoNote|000||\r\n";
    {
        UpdateFixture f;
        f.Publish(good);
        std::string changed = good;
        // Changes one letter and keeps the length, the form and the version, so the update is
        // still offered and only the signature can reveal the change.
        changed[changed.find("CBF43926")] = 'D';
        f.server.Write(kManifestName, changed);
        f.ui.answers.push_back(Answer::Yes);
        EXPECT_EQ(f.Check(), UpdateCheckResult::NotVerified);
        EXPECT_TRUE(f.started.empty());
        EXPECT_FALSE(FileExists(f.Updater()));
    }
    // Covers parent steps, absolute paths, a network share, a drive letter and an empty target.
    // "geo/../../x" begins inside the folder but climbs one level above it, and the same path with
    // backslashes is refused as well.
    const char* outside[] = {"../../../../etc/cron.d/x", "geo/../../x", "/etc/passwd", "\\\\host\\share\\x",
                             "c:\\nebw\\geo", "geo\\..\\..\\x", ""};
    for (const char* target : outside) {
        SCOPED_TRACE(target);
        UpdateFixture f;
        std::string manifest = good;
        // The longer search text finds the second target only, as "geo" also occurs in the first
        // target and in a source name. Three characters are replaced, giving for example
        // "TF002|/etc/passwd||CS002".
        manifest.replace(manifest.find("geo||CS002"), 3, target);
        f.Publish(manifest);  // signed: the maker's own key
        f.ui.answers.push_back(Answer::Yes);
        EXPECT_EQ(f.Check(), UpdateCheckResult::TargetOutside);
        EXPECT_TRUE(f.started.empty());
        // The message ends with the target exactly as the manifest spells it.
        EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{kUpdateTargetOutsideMessage + std::string(target)});
        EXPECT_FALSE(FileExists(f.Updater()));
    }
    // The same manifest, left unchanged, starts the updater. This shows that the refusals above
    // come from the altered target and not from the rest of the text.
    UpdateFixture f;
    f.Publish(good);
    f.ui.answers.push_back(Answer::Yes);
    EXPECT_EQ(f.Check(), UpdateCheckResult::UpdaterStarted);
    EXPECT_EQ(ManifestTargets(good), (std::vector<std::string>{"geo/map.dem", "geo"}));
}

TEST(CheckForUpdate, AnUpdaterOrSignatureThatCannotBeFetchedIsReported) {
    const char* missing[] = {kUpdaterName, kSignatureName};
    for (const char* name : missing) {
        SCOPED_TRACE(name);
        UpdateFixture f;
        f.Publish("Ver|504016||");
        // Removes one file of an otherwise complete release, so the manifest still leads to the
        // question.
        fs::remove(f.server.File(name));
        f.ui.answers.push_back(Answer::Yes);

        EXPECT_EQ(f.Check(), UpdateCheckResult::DownloadFailed);
        EXPECT_TRUE(f.started.empty());
        // Two messages in this order: the downloader's own, then the check's.
        EXPECT_EQ(f.ui.Messages(), (std::vector<std::string>{"Errore: HTTP status 404", kUpgradeFailedMessage}));
        // When the signature is the missing file, the updater was already fetched, so this also
        // shows that the fetched copy is not kept.
        EXPECT_FALSE(FileExists(f.Updater()));
    }
}

TEST(CheckForUpdate, AnUpdaterThatCannotStartKeepsTheProgramRunning) {
    UpdateFixture f;
    f.Publish("Ver|504016||");
    f.ui.answers.push_back(Answer::Yes);
    f.startSucceeds = false;

    EXPECT_EQ(f.Check(), UpdateCheckResult::StartFailed);
    // The launch was tried once and not repeated.
    EXPECT_EQ(f.started.size(), 1u);
    EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{kUpgradeFailedMessage});
}

TEST(CheckForUpdate, ALeftOverManifestCopyIsNotReadWhenTheDownloadFails) {
    UpdateFixture f;
    // Plants an old copy with a very high version. If the check read it after the failed download,
    // it would ask the question and shown would hold two entries.
    f.app.Write(kUpdateScratchName, "Ver|999999||");
    EXPECT_EQ(f.Check(), UpdateCheckResult::NoManifest);
    EXPECT_EQ(f.ui.Messages(), std::vector<std::string>{"Errore: HTTP status 404"});
    EXPECT_EQ(f.ui.shown.size(), 1u) << "no question";
    EXPECT_TRUE(f.started.empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
