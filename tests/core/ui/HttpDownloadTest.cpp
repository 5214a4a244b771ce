/*
 * Drives HttpDownloader through real HTTP exchanges and checks the results from three sides: the
 * returned flag, the file on disk and the messages recorded by IconInteraction. The usual case
 * builds an answer with Answer, hands it to a LoopbackServer and passes that server's Url to
 * Download. Server and download share one thread, so a request is answered only while Download
 * runs the event loop, and the server object has to stay alive until the call returns. Broken
 * transfers share ExpectTransferFailure, while a wrong HTTP status is checked on its own because
 * its text and icon differ.
 */
#include "core/ui/HttpDownload.h"

#include "core/ScriptedInteraction.h"
#include "support/TempFolder.h"

#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace nebw::NEBW_UNIT {
namespace {

// Records the icon of each message as well.
class IconInteraction : public ScriptedInteraction {
public:
    // One icon is stored per forwarded message, in call order, so icons[i] belongs to the i-th
    // message.
    void Message(const std::string& text, const std::string& title, MessageIcon icon) override {
        icons.push_back(icon);
        ScriptedInteraction::Message(text, title, icon);
    }
    std::vector<MessageIcon> icons;
};

// Content-Length is computed from the body, so header and data agree: Answer(200, "OK", "new")
// announces 3. A test that needs them to disagree has to write its answer by hand.
QByteArray Answer(int status, const char* reason, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A one-answer HTTP server on the loopback interface, served by the event loop the download waits
// in. Every request gets `answer` and the connection is closed; an empty answer leaves the request
// unanswered and the connection open.
class LoopbackServer {
public:
    explicit LoopbackServer(QByteArray answer) : answer_(std::move(answer)) {
        // Port 0 lets the system pick a free port, so Url is meaningful only once this has
        // succeeded.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }

    std::vector<QByteArray> requests;

private:
    void Accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // A request may arrive in several pieces, and the lambda runs after Accept has
            // returned, so each connection gets its own heap buffer, which the lambda keeps alive.
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                *received += socket->readAll();
                // A GET carries no body, so the blank line that ends the head also ends the
                // request.
                if (!received->contains("\r\n\r\n")) return;
                // Recorded ahead of the empty-answer exit, so that a request left unanswered still
                // counts.
                requests.push_back(*received);
                if (answer_.isEmpty()) return;
                socket->write(answer_);
                // disconnectFromHost closes only after the pending bytes are written, so the
                // answer goes out whole.
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer server_;
    QByteArray answer_;
};

// A port nothing listens on: taken from the system, then given back.
std::string ClosedPortUrl() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const auto port = probe.serverPort();
    // With the probe still listening the connection would be let through, and the caller needs it
    // refused.
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port) + "/nebwupd.txt";
}

QByteArray EveryByteValue() {
    QByteArray body;
    // The counters are int because an 8-bit one could never reach 256, and the inner loop would
    // not end.
    for (int round = 0; round < 12; ++round)
        for (int b = 0; b < 256; ++b) body.append(static_cast<char>(b));
    return body;  // 3072 bytes with NULs, CR, LF and every high byte
}

// Returning "<missing>" keeps an absent file apart from an empty one, which gives "".
std::string Bytes(const std::string& path) { return ReadFileBytes(path).value_or("<missing>"); }

class Download : public ::testing::Test {
protected:
    test::TempFolder folder;
    IconInteraction ui;
    // Built from ui, so ui has to stay declared above it.
    HttpDownloader downloader{ui};
    Downloader& client = downloader;  // as model code calls it
};

TEST_F(Download, StoresTheBodyOfA200AnswerByteForByte) {
    const QByteArray body = EveryByteValue();
    LoopbackServer server(Answer(200, "OK", body));
    const std::string target = folder.File("nebwupd.txt");

    EXPECT_TRUE(client.Download(server.Url("/nebuser/nebwupd.txt"), target));
    EXPECT_EQ(Bytes(target), body.toStdString());
    EXPECT_TRUE(ui.shown.empty());
    // Fatal on a mismatch, since the next line indexes the first request.
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_TRUE(server.requests[0].startsWith("GET /nebuser/nebwupd.txt HTTP/1.1\r\n"));
    EXPECT_FALSE(FileExists(target + ".~tmp"));
}

TEST_F(Download, ReplacesAnExistingFileWithExactlyTheBody) {
    LoopbackServer server(Answer(200, "OK", "new"));
    // The old text has 29 characters and the new body 3, so writing over it without truncating
    // would leave 26 old ones behind.
    const std::string target = folder.Write("logo.png", "an older and much longer file");
    EXPECT_TRUE(client.Download(server.Url("/logo.png"), target));
    EXPECT_EQ(Bytes(target), "new");
}

TEST_F(Download, AnEmptyBodyMakesAnEmptyFile) {
    LoopbackServer server(Answer(200, "OK", ""));
    const std::string target = folder.File("empty.txt");
    EXPECT_TRUE(client.Download(server.Url("/empty.txt"), target));
    EXPECT_EQ(Bytes(target), "");
    EXPECT_TRUE(ui.shown.empty());
}

// Success means status 200 exactly: even 204, another 2xx status, counts as a failure. The error
// page sent as the body must reach neither a new file nor an existing one.
TEST_F(Download, AnyOtherStatusIsReportedOnceAndWritesNothing) {
    struct Case {
        int status;
        const char* reason;
        const char* message;
    };
    const Case cases[] = {
        {404, "Not Found", "Errore: HTTP status 404"},
        {500, "Internal Server Error", "Errore: HTTP status 500"},
        {204, "No Content", "Errore: HTTP status 204"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // A new recorder for each case, so that the two messages expected below are those of this
        // case's two downloads.
        IconInteraction screen;
        HttpDownloader http(screen);
        LoopbackServer server(Answer(c.status, c.reason, "<html>error page</html>"));
        const std::string fresh = folder.File("fresh" + std::to_string(c.status));
        const std::string kept = folder.Write("kept" + std::to_string(c.status), "old contents");

        EXPECT_FALSE(http.Download(server.Url("/nebw_update.upd"), fresh, "", "", ""));
        EXPECT_FALSE(FileExists(fresh));
        EXPECT_FALSE(http.Download(server.Url("/nebw_update.upd"), kept, "", "", ""));
        EXPECT_EQ(Bytes(kept), "old contents");

        EXPECT_EQ(screen.Messages(), (std::vector<std::string>{c.message, c.message}));
        EXPECT_EQ(screen.icons, (std::vector<MessageIcon>{MessageIcon::Warning, MessageIcon::Warning}));
    }
}

// Every failure of the transfer itself gives one error message with the reason after the prefix.
void ExpectTransferFailure(const IconInteraction& ui, const std::string& target) {
    // Fatal because the text is read by index next. It leaves only this helper, so the calling
    // test goes on.
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string text = ui.Messages()[0];
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(text.rfind("Errore durante il download: ", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("Errore durante il download: ").size()) << "a reason follows";
    EXPECT_EQ(ui.icons, std::vector<MessageIcon>{MessageIcon::Critical});
    // Holds only if the target did not exist before the download, so callers pass a path they have
    // not written.
    EXPECT_FALSE(FileExists(target));
}

TEST_F(Download, AClosedPortIsATransferFailure) {
    const std::string target = folder.File("nebwupd.txt");
    EXPECT_FALSE(client.Download(ClosedPortUrl(), target));
    ExpectTransferFailure(ui, target);
}

TEST_F(Download, ABodyCutShortLeavesNoFile) {
    // The head promises 1000 bytes and 11 follow before the connection closes. The status is 200,
    // so only the length gives the failure away, and the part already received must not stay on
    // disk.
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nonly a part");
    const std::string target = folder.File("nebw_update.upd");
    EXPECT_FALSE(client.Download(server.Url("/nebw_update.upd"), target));
    ExpectTransferFailure(ui, target);
}

TEST_F(Download, ASilentServerIsGivenUpAfterTheTransferTimeout) {
    // The braces matter: with round brackets this line would declare a function instead of a
    // server.
    LoopbackServer server{QByteArray()};
    // The limit is lowered to 100 so the test need not sit through the default wait.
    HttpDownloader impatient(ui, 100);
    const std::string target = folder.File("nebwupd.txt");
    EXPECT_FALSE(impatient.Download(server.Url("/nebwupd.txt"), target, "", "", ""));
    ExpectTransferFailure(ui, target);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Errore durante il download: Operation timed out"});
    // The request did arrive, so the failure comes from the silence and not from the connection,
    // and it was not sent a second time.
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(Download, OnlyWebAddressesAreFetched) {
    const std::string local = folder.Write("secret.txt", "local data");
    const std::string cases[] = {
        "file://" + local,
        "data:text/plain,hello",
        "ftp://127.0.0.1/nebwupd.txt",
        "nebwupd.txt",
        "http://",
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        IconInteraction screen;
        HttpDownloader http(screen);
        // Every round can use the same name because each one has to leave no file there.
        const std::string target = folder.File("copy.txt");
        EXPECT_FALSE(http.Download(url, target, "", "", ""));
        ExpectTransferFailure(screen, target);
    }
    IconInteraction screen;
    HttpDownloader http(screen);
    EXPECT_FALSE(http.Download("file://" + local, folder.File("copy.txt"), "", "", ""));
    EXPECT_FALSE(http.Download("nebwupd.txt", folder.File("copy.txt"), "", "", ""));
    EXPECT_EQ(screen.Messages(), (std::vector<std::string>{"Errore durante il download: Protocol \"file\" is unknown",
                                                           "Errore durante il download: Invalid URL"}));
}

TEST_F(Download, AFileThatCannotBeWrittenIsATransferFailure) {
    LoopbackServer server(Answer(200, "OK", "body"));
    // The server answers correctly and only the parent folder is absent, so a local write error
    // has to be reported in the same form as a network one.
    const std::string target = folder.File("no-such-folder/nebwupd.txt");
    EXPECT_FALSE(client.Download(server.Url("/nebwupd.txt"), target));
    ExpectTransferFailure(ui, target);
}

TEST_F(Download, ShowsOneHundredPercentInTheNamedWindowAndYields) {
    QWidget window;
    // The window and its controls are looked up by object name, so these names must match the ones
    // passed to Download. The window is never shown, as being on screen is not required.
    window.setObjectName("Form99");
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QProgressBar;
    bar->setObjectName("pbDownload");
    auto* label = new QLabel("0%");
    label->setObjectName("lblDownload");
    // Adding the controls to the layout makes them children of the window, which deletes them with
    // itself.
    layout->addWidget(bar);
    layout->addWidget(label);

    LoopbackServer server(Answer(200, "OK", "x"));
    EXPECT_TRUE(client.Download(server.Url("/x"), folder.File("x"), "Form99", "pbDownload", "lblDownload"));
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(label->text(), "100%");
    EXPECT_EQ(ui.yields, 1);
}

TEST_F(Download, WithoutWindowNamesOnlyYields) {
    LoopbackServer server(Answer(200, "OK", "x"));
    EXPECT_TRUE(client.Download(server.Url("/x"), folder.File("x")));
    EXPECT_EQ(ui.yields, 1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST(ShowDownloadProgress, PassesOverWindowsAndControlsThatAreNotThere) {
    QWidget window;
    window.setObjectName("Form98");
    // A new QProgressBar with the range 0 to 100 holds -1, one below its minimum, so a bar never
    // touched differs from one set to 0.
    auto* bar = new QProgressBar(&window);
    bar->setObjectName("pb");
    auto* label = new QLabel("label", &window);
    label->setObjectName("lbl");
    ScriptedInteraction ui;

    ShowDownloadProgress(ui, 40, "Form97", "pb", "lbl");  // no such window
    ShowDownloadProgress(ui, 50, "Form98", "", "");       // empty names name no control
    EXPECT_EQ(bar->value(), -1);  // never set
    EXPECT_EQ(label->text(), "label");
    ShowDownloadProgress(ui, 60, "Form98", "lbl", "pb");  // controls of the wrong kind
    EXPECT_EQ(bar->value(), -1);
    EXPECT_EQ(label->text(), "label");
    // Bar and label are handled independently: the absent label does not stop the bar from moving
    // to 70.
    ShowDownloadProgress(ui, 70, "Form98", "pb", "missing");
    EXPECT_EQ(bar->value(), 70);
    EXPECT_EQ(label->text(), "label");
    // Four calls give four yields, including those that found nothing to update.
    EXPECT_EQ(ui.yields, 4);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
