/*
 * Lets the user name two logs and a destination, then joins the logs through MergeLogFiles for the
 * service of the current project. Each button handler passes its work to Run, so it goes through
 * runCommand when one is set. Pick writes the chosen path into a label, and Merge later reads the
 * three labels back, so the label texts are what the merge works on. Picking also moves the shared
 * MeasFolder, which makes the next dialog start in the folder of the last choice. The merged
 * callback is called after a merge that threw no LogMergeError, just before the window hides.
 */
#include "measurements/ui/LogMergeWindow.h"

#include "app/AppState.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/TextFile.h"
#include "core/ui/WindowKit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include <filesystem>
#include <optional>

namespace nebw {

namespace {

constexpr const char* kMergeFailed = "Unione File Misure...";

const std::vector<FileFilter>& TextFilters() {
    static const std::vector<FileFilter> filters{{"File TXT", {"*.TXT"}}};
    return filters;
}

}  // namespace

Form14::Form14(AppState& state, UserInteraction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), ui_(ui) {
    setObjectName("Form14");
    setWindowTitle("Merge Log Files");
    setFixedSize(480, 212);

    Label10 = TitleCaption("Label10", "Merge Log Files", QRect(16, 10, 448, 26), this);

    // The widgets are returned through reference parameters, so each call fills three members of
    // the window. Rows differ in y alone: 50, 84 and 118, 34 pixels apart.
    const auto row = [this](const char* caption, const char* captionName, const char* pathName,
                            const char* imageName, const char* tip, int y, QLabel*& captionOut,
                            QLabel*& pathOut, QToolButton*& imageOut) {
        captionOut = Caption(captionName, caption, QRect(16, y + 2, 90, 22), this);
        pathOut = PathField(pathName, "", QRect(108, y, 318, 24), this);
        imageOut = Picture(imageName, tip, QStyle::SP_DialogOpenButton, QRect(432, y - 1, 28, 26), this, 20);
    };
    row("File 1", "Label4", "Label1", "Image3", "Choose File 1", 50, Label4, Label1, Image3);
    row("File 2", "Label5", "Label2", "Image1", "Choose File 2", 84, Label5, Label2, Image1);
    row("Merged File", "Label6", "Label3", "Image2", "Choose the merged file", 118, Label6, Label3, Image2);
    Image2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Image4 = Picture("Image4", "Merge", QStyle::SP_DialogApplyButton, QRect(222, 158, 36, 36), this, 28);

    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2_Click(); });
    connect(Image4, &QToolButton::clicked, this, [this] { Image4_Click(); });

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Has to come after the rows are built, because it uses the three path labels they create.
    ClearPaths();
}

void Form14::ClearPaths() {
    Label1->clear();
    Label2->clear();
    Label3->clear();
}

void Form14::Run(UserCommand command, const std::string& name, const std::function<void()>& work) {
    if (runCommand) runCommand(command, name, work);
    else work();
}

void Form14::Image3_Click() {
    Run(UserCommand::MergeLogPick, "File 1", [this] { Pick(Label1, false); });
}
void Form14::Image1_Click() {
    Run(UserCommand::MergeLogPick, "File 2", [this] { Pick(Label2, false); });
}
void Form14::Image2_Click() {
    Run(UserCommand::MergeLogPick, "Merged File", [this] { Pick(Label3, true); });
}
void Form14::Image4_Click() {
    Run(UserCommand::MergeLogRun, "Merge Log Files", [this] { Merge(); });
}

// A cancelled dialog returns before the label or the folder changes. After a choice both are
// already updated when the overwrite question comes, so a No hides the window but undoes neither.
void Form14::Pick(QLabel* path, bool save) {
    try {
        std::string& folder = state_.settings.MeasFolder;
        const std::optional<std::string> chosen = save ? ui_.ChooseSaveFile("", JoinPath(folder, "*.txt"), TextFilters())
                                                       : ui_.ChooseOpenFile("", folder, TextFilters());
        if (!chosen) return;
        path->setText(Qs(*chosen));
        // folder is a reference into the settings, so this moves MeasFolder itself; choosing
        // /logs/a.txt leaves /logs there.
        folder = std::filesystem::path(*chosen).parent_path().string();
        if (saveSettings) saveSettings();
        if (save && !chosen->empty() && FileExists(*chosen) &&
            ui_.AskYesNo("File already existing. Overwrite?") == Answer::No)
            hide();
    } catch (const std::exception& e) {
        ui_.Message(std::string(kMergeFailed) + e.what());
    }
}

void Form14::Merge() {
    const LogMergeKind kind = LogMergeKindOf(state_.project.PrjService);
    LogMergeOutcome outcome;
    try {
        outcome = MergeLogFiles(state_.project.PrjService, Std(Label1->text()), Std(Label2->text()),
                                Std(Label3->text()));
    } catch (const LogMergeError& e) {
        // A failed merge ends here: the window is hidden before the message appears, and merged is
        // not called, so no viewer opens for a file that was not produced.
        hide();
        ui_.Message(std::string(kMergeFailed) + e.what());
        return;
    }
    // An empty text means there is nothing to tell; otherwise the user reads it before merged
    // opens a viewer.
    const std::string leftOut = outcome.Message(Std(Label1->text()), Std(Label2->text()));
    if (!leftOut.empty()) ui_.Message(leftOut);
    if (kind != LogMergeKind::None && merged) merged(kind);
    hide();
}

}  // namespace nebw
