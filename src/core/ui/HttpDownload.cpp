#include "core/ui/HttpDownload.h"

#include "core/TextFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>

namespace nebw {

namespace {

constexpr const char* kFailed = "Errore durante il download: ";

// Only web addresses: a file:, data: or other address read from a downloaded manifest must not
// turn the download into a copy of something local.
std::string AddressProblem(const QUrl& address) {
    if (!address.isValid()) return address.errorString().toStdString();
    const QString scheme = address.scheme().toLower();
    if (scheme.isEmpty()) return "Invalid URL";
    if (scheme != "http" && scheme != "https") return "Protocol \"" + scheme.toStdString() + "\" is unknown";
    if (address.host().isEmpty()) return "Host name is empty";
    return {};
}

}  // namespace

bool HttpDownloader::Download(const std::string& url, const std::string& path, const std::string& formName,
                              const std::string& barName, const std::string& labelName) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (const std::string problem = AddressProblem(address); !problem.empty()) {
        ui_.Message(kFailed + problem, "NEBW", MessageIcon::Critical);
        return false;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setTransferTimeout(transferTimeoutMs_);
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    if (!reply->isFinished()) {
        // The caller waits as for a blocking call: the window system may repaint, but no click or
        // key reaches another command meanwhile.
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        ui_.Message("Errore: HTTP status " + std::to_string(status.toInt()), "NEBW", MessageIcon::Warning);
        return false;
    }
    if (reply->error() != QNetworkReply::NoError || !status.isValid()) {
        QString reason = reply->errorString();
        // Nothing here cancels a request: a cancelled one is the transfer timeout giving up.
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
            reason = QStringLiteral("Operation timed out");
        else if (reply->error() == QNetworkReply::NoError)
            reason = QStringLiteral("No HTTP answer");
        ui_.Message(kFailed + reason.toStdString(), "NEBW", MessageIcon::Critical);
        return false;
    }

    const QByteArray body = reply->readAll();
    try {
        ReplaceFileContents(path, std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    } catch (const FileError& e) {
        ui_.Message(kFailed + std::string(e.what()), "NEBW", MessageIcon::Critical);
        return false;
    }
    ShowDownloadProgress(ui_, 100, formName, barName, labelName);
    return true;
}

void ShowDownloadProgress(UserInteraction& ui, int percent, const std::string& formName,
                          const std::string& barName, const std::string& labelName) {
    const QString form = QString::fromStdString(formName);
    QWidget* window = nullptr;
    if (!form.isEmpty())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == form) {
                window = w;
                break;
            }
    // An empty name would match any child, so it names none.
    if (window && !barName.empty())
        if (auto* bar = window->findChild<QProgressBar*>(QString::fromStdString(barName))) bar->setValue(percent);
    if (window && !labelName.empty())
        if (auto* label = window->findChild<QLabel*>(QString::fromStdString(labelName)))
            label->setText(QString::number(percent) + "%");
    ui.Yield();
}

}  // namespace nebw
