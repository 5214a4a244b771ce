#pragma once
// Downloader on the Qt network client, and the progress display it ends with.

#include "core/Download.h"
#include "core/Interaction.h"

#include <string>

namespace nebw {

class HttpDownloader : public Downloader {
public:
    // Without a byte moving for transferTimeoutMs (connecting included) the transfer is given up,
    // so a silent server cannot hold the program for ever.
    static constexpr int kDefaultTransferTimeoutMs = 60000;

    explicit HttpDownloader(UserInteraction& ui, int transferTimeoutMs = kDefaultTransferTimeoutMs)
        : ui_(ui), transferTimeoutMs_(transferTimeoutMs) {}

    bool Download(const std::string& url, const std::string& path, const std::string& formName,
                  const std::string& barName, const std::string& labelName) override;

private:
    UserInteraction& ui_;
    int transferTimeoutMs_;
};

// Shows percent in the progress bar barName and as "<percent>%" in the label labelName of the
// loaded window formName, then lets the window system catch up through ui. A window or control
// that is not there, or an empty name, is passed over.
void ShowDownloadProgress(UserInteraction& ui, int percent, const std::string& formName,
                          const std::string& barName, const std::string& labelName);

}  // namespace nebw
