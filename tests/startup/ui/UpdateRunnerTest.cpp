/*
 * Runs the update check end to end against an HTTP server on the loopback interface, with a
 * launcher that only records what it is asked to start. The fixture makes a new signing key pair
 * for each test and writes the server address and public key to update.ini, so a test only has to
 * fill the server's files and call Run. The outcome is then read from four places: the return
 * value, the paths requested, the launches recorded and the messages shown. Server and download
 * share one thread, so requests are answered only while the check runs an event loop.
 */
#include "startup/ui/UpdateRunner.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/UpdateCheck.h"
#include "support/TempFolder.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <sodium.h>

#include <map>
#include <memory>

namespace nebw::NEBW_UNIT {
namespace {

// An HTTP server on the loopback interface that serves fixed bodies by path (404 for any other),
// answered by the event loop the download waits in.
class UpdateServer {
public:
    // Port 0 lets the system pick a free port, so parallel test runs don't collide; Address reads
    // the chosen port back.
    UpdateServer() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
    }

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

    std::map<QByteArray, QByteArray> files;  // path -> body
    std::vector<QByteArray> paths;           // requested, in order

private:
    void Accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // A request may arrive in several pieces. The buffer is shared with the lambda so that
            // it outlives Accept and keeps growing from one readyRead to the next.
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                *received += socket->readAll();
                // The blank line ends the request headers; before it the path could still be
                // incomplete.
                if (!received->contains("\r\n\r\n")) return;
                // In "GET /a HTTP/1.1" the second blank-separated word is the path; value(1) gives
                // an empty array instead of failing when there is none.
                const QByteArray path = received->split(' ').value(1);
                paths.push_back(path);
                const auto it = files.find(path);
                const QByteArray body = it == files.end() ? QByteArray("not here") : it->second;
                socket->write(QByteArray(it == files.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                              "\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                // Qt closes the socket only after the pending bytes are written, so the body isn't
                // cut.
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer server_;
};

std::string Base64(const unsigned char* bytes, std::size_t size) {
    // The length libsodium gives includes the closing NUL: 45 for a 32-byte key, of which 44 are
    // text. The pop_back below drops that NUL.
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();
    return text;
}

class UpdateRunner : public ::testing::Test {
protected:
    void SetUp() override {
        // sodium_init returns 1 when an earlier test has already initialised the library, so only
        // a negative result is a failure.
        ASSERT_GE(sodium_init(), 0);
        unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
        crypto_sign_keypair(publicKey, secretKey_);
        app.Write("update.ini", "server=" + server.Address() + "\r\npublickey=" +
                                    Base64(publicKey, sizeof publicKey) + "\r\n");
    }

    // Signs with the secret half of the key pair whose public half SetUp wrote to update.ini; the
    // 64 signature bytes become 88 characters.
    QByteArray Sign(const QByteArray& bytes) const {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.constData()),
                             static_cast<unsigned long long>(bytes.size()), secretKey_);
        return QByteArray::fromStdString(Base64(signature, sizeof signature));
    }

    // The launcher answers true without starting anything, so a true result here means the check
    // got as far as launching.
    bool Run() {
        return RunUpdateCheck(app.Path(), ui, [this](const UpdaterLaunch& launch) {
            started.push_back(launch);
            return true;
        });
    }

    test::TempFolder app;
    UpdateServer server;
    ScriptedInteraction ui;
    std::vector<UpdaterLaunch> started;

private:
    unsigned char secretKey_[crypto_sign_SECRETKEYBYTES];
};

TEST_F(UpdateRunner, FetchesVerifiesAndStartsANewerReleaseOverHttp) {
    const QByteArray updater("#!/bin/sh\necho updating\n");
    const QByteArray manifest("Ver|504016||Note|fixes||");
    server.files["/nebuser/nebwupd.txt"] = manifest;
    server.files["/nebuser/nebw_update.upd"] = updater;
    // The signature of manifest and updater together, as the maker writes it.
    server.files["/nebuser/nebw_update.upd.sig"] =
        Sign(QByteArray::fromStdString(SignedUpdateBytes(manifest.toStdString(), updater.toStdString()))) + "\n";

    EXPECT_TRUE(Run());
    // The order matters: the manifest decides whether the other two files are fetched at all.
    EXPECT_EQ(server.paths, (std::vector<QByteArray>{"/nebuser/nebwupd.txt", "/nebuser/nebw_update.upd",
                                                     "/nebuser/nebw_update.upd.sig"}));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, app.File("nebw_update.exe"));
    EXPECT_EQ(ReadFileBytes(started[0].program), updater.toStdString());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(UpdateRunner, ABadSignatureOverHttpStartsNothing) {
    const QByteArray updater("#!/bin/sh\necho updating\n");
    server.files["/nebuser/nebwupd.txt"] = "Ver|504016||";
    server.files["/nebuser/nebw_update.upd"] = updater + "# appended on the way\n";
    // The signature covers the updater without the appended line, and not the manifest either, so
    // it can't match what is served.
    server.files["/nebuser/nebw_update.upd.sig"] = Sign(updater);

    EXPECT_FALSE(Run());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kUpdaterNotVerifiedMessage});
    // A refused updater must not stay in the program folder under the name that would be started.
    EXPECT_FALSE(FileExists(app.File("nebw_update.exe")));
}

TEST_F(UpdateRunner, TheCurrentReleaseFetchesOnlyTheManifest) {
    // One below the 504016 of the tests above, and no longer newer than the running release.
    server.files["/nebuser/nebwupd.txt"] = "Ver|504015||";
    EXPECT_FALSE(Run());
    EXPECT_EQ(server.paths, std::vector<QByteArray>{"/nebuser/nebwupd.txt"});
    EXPECT_TRUE(ui.shown.empty());
}

TEST(StartDetachedProgram, AProgramThatIsNotThereIsNotStarted) {
    test::TempFolder folder;
    EXPECT_FALSE(StartDetachedProgram({folder.File("nebw_update.exe"), {"1"}, folder.Path()}));
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
