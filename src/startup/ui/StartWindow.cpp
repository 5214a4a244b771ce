#include "startup/ui/StartWindow.h"
#include "startup/ui/UpdateRunner.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "core/TextFile.h"
#include "core/ui/WindowKit.h"
#include "multiproject/RegisterImport.h"
#include "startup/DataPackages.h"
#include "startup/ProgramRevision.h"
#include "startup/StartupSequence.h"
#include "startup/ui/LoadingWindow.h"
#include "startup/ui/ProgramEnd.h"
#include "core/ui/StartupPictures.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QTime>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

namespace nebw {

namespace {
// 8280 by 5280 twips at 15 twips a pixel.
constexpr int kWidth = 552;
constexpr int kHeight = 352;
}  // namespace

frmSplash::frmSplash(AppState& state, StartupState& startup, UserInteraction& ui, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), state_(state), startup_(startup), ui_(ui) {
    setObjectName("frmSplash");
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    installedPrinters = [] {
        std::vector<std::string> names;
        for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
        return names;
    };
    printerInEffect = [] { return QPrinterInfo::defaultPrinterName().toStdString(); };

    imgLogo = new QLabel(this);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setPixmap(LogoPicture(72));
    imgLogo->setGeometry(24, 22, 72, 72);

    auto* title = new QLabel("NEB World", this);
    title->setObjectName("lblTitle");
    QFont titleFont("Liberation Sans", 34);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet("color: white;");
    title->setGeometry(110, 24, kWidth - 130, 50);

    auto* subtitle = new QLabel("Broadcast network planning on real terrain", this);
    subtitle->setObjectName("lblSubtitle");
    subtitle->setFont(QFont("Liberation Sans", 12));
    subtitle->setStyleSheet("color: #d8e6ff;");
    subtitle->setGeometry(112, 74, kWidth - 130, 22);

    auto* services = new QLabel("FM \u00b7 TV \u00b7 DAB \u00b7 DVB-T \u00b7 DVB-T2", this);
    services->setObjectName("lblServices");
    services->setFont(QFont("Liberation Sans", 10));
    services->setStyleSheet("color: #a8c4ee;");
    services->setGeometry(112, 98, kWidth - 130, 20);

    lblVersion = new QLabel("Rev.", this);
    lblVersion->setObjectName("lblVersion");
    QFont versionFont("Liberation Sans", 11);
    versionFont.setBold(true);
    lblVersion->setFont(versionFont);
    lblVersion->setStyleSheet("color: white;");
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVersion->setGeometry(kWidth - 260, kHeight - 34, 240, 22);

    CentreOnScreen(*this);
}

bool frmSplash::Form_Load(int argc, char** argv) {
    // The command line is one project path; keep it whole even when it holds blanks.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return Form_Load(ResolveAppPath(argc > 0 ? argv[0] : nullptr), commandLine);
}

bool frmSplash::Form_Load(const std::string& appPath, const std::string& commandLine) {
    // A folder where no lock can be taken (read-only, say) does not stop the start: refusing
    // would tell the user about a copy that is not there.
    if (startup_.instanceLock.Acquire(appPath) == InstanceLockStatus::HeldByOther) {
        ui_.Message(kAlreadyRunningMessage, "NEBW");
        return false;
    }
    state_.program.AppCommandLine = commandLine;
    state_.program.AppPath = appPath;
    return true;
}

void frmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &frmSplash::Form_Activate);
}

void frmSplash::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintStartBackground(p, rect());
    p.setPen(QColor(255, 255, 255, 90));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmSplash::Form_Activate() {
    // The waits below let the window system run, and with it another activation; the sequence
    // must run once (a second separator switch would keep "." as the user's own).
    if (activated_) return;
    activated_ = true;
    ShowLoadingWindow();
    lblVersion->setText(QString::fromStdString("Revision " + FormatNumber(ProgramRevision, "0 00 000")));
    QPointer<frmSplash> self(this);
    WaitOnStartWindow();
    if (!self) return;
    StartupCompletion();
}

void frmSplash::ShowLoadingWindow() {
    if (!loading_) {
        loading_ = new Form25;
        loading_->setAttribute(Qt::WA_DeleteOnClose);
    }
    loading_->show();
    loading_->raise();
}

void frmSplash::WaitOnStartWindow() {
    ui_.Yield();
    const double timeOfDay = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    const auto waitMs = static_cast<qint64>(std::llround(SplashWaitSeconds(timeOfDay) * 1000));
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        ui_.Yield();
        if (clock.elapsed() >= waitMs) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void frmSplash::StartupCompletion() {
    QPointer<frmSplash> self(this);
    try {
        RemoveLeftOverUpdater(state_.program.AppPath);
        // Files of the program folder replaced together (an imported register) whose
        // replacement was cut short are finished or put back before anything reads them.
        if (const std::string problem = FinishInterruptedRegisterImport(state_.program.AppPath); !problem.empty())
            ui_.Message("Unable to finish an interrupted save: " + problem, "NEBW", MessageIcon::Warning);
        SetDecimalSeparator(true, startup_.separators);
        SavePrinter();
        ApplyStartMapDefaults(state_.map);
        CheckForUpdate();

        if (startup_.UnpackBusy) return;
        startup_.UnpackBusy = true;
        ShowLoadingWindow();
        ui_.Yield();
        if (!self) return;
        auto status = [this](const std::string& text) {
            if (loading_) loading_->ShowStatus(text);
        };
        const PackageRun packages = UnpackDataPackages(state_.program.AppPath, ui_, status);
        if (!self) return;
        // A package that failed has been reported; the upgrade is complete only without one.
        if (packages.AnythingUnpacked() && packages.AllSucceeded()) status(kUpgradeCompletedStatus);
        state_.mapView.ZoomLevelIndex = 4;
        ShowNewProjectDialog();
        close();
        if (loading_) loading_->close();
        startup_.UnpackBusy = false;
    } catch (const std::exception& error) {
        // The start and loading windows have no close button; leaving them on the screen would
        // leave the user nothing to do.
        ui_.Message(error.what(), "NEBW", MessageIcon::Critical);
        FinePGM(startup_);
    }
}

void frmSplash::SavePrinter() {
    if (!installedPrinters || !printerInEffect) return;
    if (auto saved = FindSavedPrinter(installedPrinters(), printerInEffect())) {
        startup_.AppSavedPrinter = *saved;
        startup_.CurrentPrinter = *saved;
    }
}

bool frmSplash::CheckForUpdate() {
    if (!RunUpdateCheck(state_.program.AppPath, ui_)) return false;
    FinePGM(startup_);  // the verified updater is running: the program ends here
}

void frmSplash::ShowNewProjectDialog() {
    if (showNewProjectDialog) showNewProjectDialog();
}

}  // namespace nebw
