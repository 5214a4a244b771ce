/*
 * Runs the program start in a temporary folder, from loading the start window to the new-project
 * window, and then the closing of the program. A test sets up packages, printers and state in a
 * Start, and Run loads and shows the start window and pumps events until that window has deleted
 * itself. What happens midway is seen through the yield hook and a filter on window-show events;
 * the rest is checked on the state, the folder and the messages afterwards. The last two tests
 * cover a second copy in one folder and what closing puts back.
 */
#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "core/ui/LoadedForms.h"
#include "startup/StartupSequence.h"
#include "startup/ZipFixture.h"
#include "startup/ui/LoadingWindow.h"
#include "startup/ui/ProgramEnd.h"
#include "startup/ui/StartWindow.h"
#include "support/TempFolder.h"
#include "support/NamedControl.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <functional>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteZip;

// The scripted interaction, letting the window system run at every yield of the start, with a
// hook for the test to look at the windows at that moment.
class YieldingInteraction : public ScriptedInteraction {
public:
    // Events run before the hook, so the hook sees windows that are already shown and painted. All
    // of this happens inside the running start, so an event handled here can re-enter the start
    // window.
    void Yield() override {
        ScriptedInteraction::Yield();
        QApplication::processEvents();
        if (onYield) onYield();
    }
    std::function<void()> onYield;
};

// Calls back when a window of the given name is shown.
class ShowWatcher : public QObject {
public:
    // Installed on the application object, the filter sees the events of all objects in its
    // thread, so the window need not exist yet.
    ShowWatcher(const char* name, std::function<void()> callback) : name_(name), callback_(std::move(callback)) {
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == name_ && callback_) {
            // Moved out and cleared before the call, so it fires at most once even if the callback
            // shows windows or runs events that come back here. A moved-from std::function is not
            // sure to be empty, hence the explicit nullptr.
            auto call = std::move(callback_);
            callback_ = nullptr;
            call();
        }
        // The event is only watched; returning true would keep it from the window.
        return false;
    }

private:
    QString name_;
    std::function<void()> callback_;
};

// A picture that cannot be written fails the test, with its name in the output.
void SaveScreenshot(QWidget* w, const char* name) {
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(w->grab().save(QString(NEBW_SCREENSHOT_DIR) + "/" + name + ".png")) << name;
}

// Hidden windows are not counted, so 0 does not prove that a window was deleted.
int CountWindows(const char* name) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) ++n;
    return n;
}

// Without a running event loop, processEvents leaves deleteLater requests pending, so they are
// sent explicitly; nullptr means for every receiver.
void FlushDeletes() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One program start in a temporary program folder, run until the start window has gone.
struct Start {
    // Declared first and so destroyed last: the folder outlives the state and the interaction that
    // work with it.
    TempFolder app;
    AppState state;
    StartupState startup;
    YieldingInteraction ui;
    std::vector<std::string> printers;  // installed, in the system's order
    std::string printerInEffect;
    // Differs from an empty label, so a test can tell a loading window without text from none at
    // all.
    QString loadingTextAtMainWindow = "<no loading window>";
    const char* loadingScreenshot = nullptr;  // saves the loading window as the program opens

    // The ASSERT checks leave only Run, not the test that called it, which goes on to its own
    // checks.
    void Run() {
        auto* splash = new frmSplash(state, startup, ui);
        // Both printer hooks capture this Start and read its fields when called, so a test sets
        // the fields before Run, and the Start must outlive the window.
        splash->installedPrinters = [this] { return printers; };
        splash->printerInEffect = [this] { return printerInEffect; };
        // The new-project dialog loads a whole program folder; a plain window stands for it here.
        splash->showNewProjectDialog = [] {
            auto* dialog = new QWidget;
            dialog->setObjectName("Form03");
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
        };
        // Turns null when the window is deleted, which is how the loop below knows that the start
        // is over.
        QPointer<frmSplash> alive(splash);
        ASSERT_TRUE(splash->Form_Load(app.Path(), ""));
        // In place before the window is shown, so the loading window's text is caught at the
        // moment Form03 appears, before it can be unloaded.
        ShowWatcher watcher("Form03", [this] {
            if (Form25* loading = Form25::Loaded()) {
                loadingTextAtMainWindow = test::Control<QLabel>(*loading, "l2").text();
                if (loadingScreenshot) SaveScreenshot(loading, loadingScreenshot);
            }
        });
        splash->show();
        // Limited to 50 rounds, so a start that never finishes becomes a failure instead of a
        // hang.
        for (int i = 0; i < 50 && alive; ++i) FlushDeletes();
        ASSERT_FALSE(alive) << "the start window is still there";
        FlushDeletes();
    }
    ~Start() {
        CloseProgram(startup);
        FlushDeletes();
    }
};

TEST(frmSplash, ShowsTheRevisionUnpacksThePackagesAndOpensTheProgram) {
    Start s;
    WriteZip(s.app.File("geo/tiles.zip"), {{"E015N37.dem", "tile"}});
    WriteZip(s.app.File("geo/towns.zip"), {{"towns.txt", "Messina"}});
    s.app.Write(kUpdaterFileName, "left over");
    // With a scale of 0 the start fills in 200000; the next test begins with 150000 and keeps it.
    // The zoom index of 9 ends as 4.
    s.state.map.MapScale = 0;
    s.state.mapView.ZoomLevelIndex = 9;
    s.printers = {"Office", "Plotter", "PDF"};
    // One of the installed names, so it becomes both the saved and the current printer.
    s.printerInEffect = "Plotter";
    s.loadingScreenshot = "Form25";

    int activationsSeen = 0;
    s.ui.onYield = [&] {
        // The counter goes up at every yield, and before the body runs, so a yield raised from
        // inside the hook returns here at once.
        if (activationsSeen++ > 0) return;
        // The first yield comes right after the revision is written.
        QWidget* splash = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmSplash") splash = w;
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->findChild<QLabel*>("lblVersion")->text(), "Revision 5 04 015");
        EXPECT_TRUE(IsFormLoaded("Form25"));
        SaveScreenshot(splash, "frmSplash");
        // Activated again while it waits: the start must not run a second time.
        static_cast<frmSplash*>(splash)->Form_Activate();
        // The same activation by the route Qt takes, after the direct call above. A second start
        // would leave two Form03 windows for the count after Run.
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(splash, &activation);
    };
    s.Run();

    EXPECT_EQ(CountWindows("Form03"), 1);
    EXPECT_FALSE(IsFormLoaded("Form25"));
    EXPECT_FALSE(IsFormLoaded("frmSplash"));
    EXPECT_EQ(s.loadingTextAtMainWindow, "Upgrade Completed !");
    // The packages end up in service, while their contents stay in geo.
    EXPECT_TRUE(fs::exists(s.app.File("service/tiles.zip")));
    EXPECT_TRUE(fs::exists(s.app.File("service/towns.zip")));
    EXPECT_TRUE(fs::exists(s.app.File("geo/E015N37.dem")));
    EXPECT_FALSE(fs::exists(s.app.File(kUpdaterFileName)));
    EXPECT_EQ(s.state.map.MapScale, 200000);
    EXPECT_EQ(s.state.map.MapGridSize, 200);
    EXPECT_EQ(s.state.mapView.ZoomLevelIndex, 4);
    EXPECT_FALSE(s.startup.UnpackBusy);
    EXPECT_EQ(s.startup.AppSavedPrinter, "Plotter");
    EXPECT_EQ(s.startup.CurrentPrinter, "Plotter");
    EXPECT_TRUE(s.startup.separators.switched);
    EXPECT_EQ(s.state.program.AppPath, s.app.Path());
    EXPECT_TRUE(s.ui.Messages().empty());
}

TEST(frmSplash, RefusedPackageIsReportedAndTheUpgradeIsNotCalledComplete) {
    Start s;
    // From geo, "../outside.txt" leads to outside.txt in the program folder itself, which is the
    // place checked below.
    WriteZip(s.app.File("geo/evil.zip"), {{"../outside.txt", "escaped"}});
    s.state.map.MapScale = 150000;
    s.startup.AppSavedPrinter = "Earlier";
    s.printers = {"Office"};
    s.printerInEffect = "Gone";  // not among the installed ones: the saved printer stays
    s.Run();

    // The text stays at this stage; "Upgrade Completed !" appears only in the run whose packages
    // were all accepted.
    EXPECT_EQ(s.loadingTextAtMainWindow, "Completing upgrade...");
    ASSERT_EQ(s.ui.Messages().size(), 1u);
    // rfind with position 0 tests the beginning only, so the reason that follows may vary.
    EXPECT_EQ(s.ui.Messages()[0].rfind("Unable to unpack [evil.zip]", 0), 0u) << s.ui.Messages()[0];
    EXPECT_FALSE(fs::exists(s.app.File("outside.txt")));
    EXPECT_TRUE(fs::exists(s.app.File("geo/rejected/evil.zip")));
    EXPECT_EQ(s.state.map.MapScale, 150000);
    EXPECT_EQ(s.startup.AppSavedPrinter, "Earlier");
    EXPECT_EQ(CountWindows("Form03"), 1);
}

TEST(frmSplash, NoPackageAndNoPrinterLeaveTheLoadingWindowQuiet) {
    Start s;
    s.Run();
    EXPECT_EQ(s.loadingTextAtMainWindow, "");
    EXPECT_EQ(s.startup.AppSavedPrinter, "");
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_EQ(CountWindows("Form03"), 1);
}

TEST(frmSplash, SecondCopyInTheSameProgramFolderIsRefused) {
    TempFolder app, other;
    AppState firstState, secondState, thirdState;
    StartupState first, second, third;
    ScriptedInteraction ui;
    auto* running = new frmSplash(firstState, first, ui);
    // Only loaded, not shown, and kept alive to the end, so this copy still holds its folder while
    // the other two try.
    ASSERT_TRUE(running->Form_Load(app.Path(), "project.NEB"));
    EXPECT_EQ(firstState.program.AppCommandLine, "project.NEB");

    auto* refused = new frmSplash(secondState, second, ui);
    EXPECT_FALSE(refused->Form_Load(app.Path(), ""));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "NEBW is already running !!");
    EXPECT_EQ(ui.shown[0].title, "NEBW");
    // The refusal comes before anything is set: neither the program path nor the separators have
    // been touched.
    EXPECT_TRUE(secondState.program.AppPath.empty());
    EXPECT_FALSE(second.separators.switched);

    auto* elsewhere = new frmSplash(thirdState, third, ui);
    // A different folder is accepted while the first copy is still there, so the refusal goes by
    // folder.
    EXPECT_TRUE(elsewhere->Form_Load(other.Path(), ""));
    EXPECT_EQ(ui.shown.size(), 1u);
    // These windows are never shown and do not run through to their own deletion, so the test
    // deletes them.
    delete running;
    delete refused;
    delete elsewhere;
}

TEST(FinePGM, RestoresTheSeparatorsAndThePrinterAndUnloadsEveryWindow) {
    // A nullptr only asks for the current locale. The text is copied because later setlocale calls
    // may overwrite it.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // Tries two spellings of the same locale; if the system has neither, the locale stays as it
    // was and comma is false.
    const bool comma = std::setlocale(LC_ALL, "it_IT.UTF-8") || std::setlocale(LC_ALL, "it_IT.utf8");
    {
        // The inner block ends this Start, with its own CloseProgram, before the locale of the
        // test run is put back.
        Start s;
        s.Run();
        EXPECT_STREQ(std::localeconv()->decimal_point, ".");
        // Set apart after the run, since without installed printers it leaves no difference for
        // CloseProgram to undo.
        s.startup.AppSavedPrinter = "Office";
        s.startup.CurrentPrinter = "Plotter";
        auto* hidden = new QWidget;
        hidden->setObjectName("Form99");
        hidden->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QWidget> hiddenAlive(hidden);

        CloseProgram(s.startup);
        FlushDeletes();
        EXPECT_EQ(s.startup.CurrentPrinter, "Office");
        EXPECT_EQ(CountWindows("Form03"), 0);
        EXPECT_FALSE(hiddenAlive);  // loaded but never shown: unloaded too
        // Without a comma locale the decimal point may be the same before and after, so only the
        // flag can show that the separators were put back.
        if (comma) EXPECT_STREQ(std::localeconv()->decimal_point, ",");
        else EXPECT_FALSE(s.startup.separators.switched);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
