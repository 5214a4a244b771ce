/*
 * Joins the update check to Qt: it supplies the downloader and the function that launches the
 * updater, then reduces the check's result to a bool that is true only for UpdaterStarted.
 */
#include "startup/ui/UpdateRunner.h"

#include "core/ui/HttpDownload.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace nebw {

bool StartDetachedProgram(const UpdaterLaunch& launch) {
    // Passed as a list, an argument holding blanks reaches the updater as one argument without
    // quoting.
    QStringList arguments;
    for (const std::string& a : launch.arguments) arguments << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(launch.program), arguments,
                                   QString::fromStdString(launch.workingFolder));
}

bool RunUpdateCheck(const std::string& appPath, UserInteraction& ui) {
    return RunUpdateCheck(appPath, ui, StartDetachedProgram);
}

bool RunUpdateCheck(const std::string& appPath, UserInteraction& ui, const StartProgram& start) {
    HttpDownloader downloader(ui);
    return CheckForUpdate(appPath, downloader, ui, start) == UpdateCheckResult::UpdaterStarted;
}

}  // namespace nebw
