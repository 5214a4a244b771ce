#pragma once
// frmSplash: the start window, showing the revision, that runs the start-up sequence.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;

namespace nebw {

struct AppState;
struct StartupState;
class UserInteraction;
class Form25;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    // startup and ui outlive the window: the state is kept for the program end, and ui shows
    // the start's messages.
    frmSplash(AppState& state, StartupState& startup, UserInteraction& ui, QWidget* parent = nullptr);

    // Load event. Refuses a second running copy in the same program folder ("NEBW is already
    // running !!", then false: the caller ends the program with nothing changed); otherwise keeps
    // the program folder and the command line and returns true.
    bool Form_Load(int argc, char** argv);
    bool Form_Load(const std::string& appPath, const std::string& commandLine);

    // Activation: the loading window, the revision, the short wait, then StartupCompletion.
    // Runs once per run, however often the window is activated (the first showing starts it too,
    // for window systems that never activate a start window).
    void Form_Activate();

    // The installed printers in the system's order and the printer in effect: the toolkit's
    // printer information unless a test supplies its own.
    std::function<std::vector<std::string>()> installedPrinters;
    std::function<std::string()> printerInEffect;
    // Shows the new-project dialog, which loads everything else; the program wires it in.
    std::function<void()> showNewProjectDialog;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lblVersion;
    QLabel* imgLogo;

    // The rest of the start, in its order; ends with the new-project dialog shown and this
    // window and the loading window unloaded.
    void StartupCompletion();
    void ShowLoadingWindow();
    void WaitOnStartWindow();
    void SavePrinter();
    bool CheckForUpdate();
    void ShowNewProjectDialog();

    AppState& state_;
    StartupState& startup_;
    UserInteraction& ui_;
    QPointer<Form25> loading_;
    bool activated_ = false;
};

}  // namespace nebw
