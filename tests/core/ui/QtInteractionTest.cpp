#include "core/ui/QtInteraction.h"
#include "app/AppState.h"
#include "app/CommandScope.h"
#include "core/ui/ColourDialog.h"
#include "mapview/ui/StatusStripInteraction.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <stdexcept>

namespace nebw::NEBW_UNIT {
namespace {

// The pointer a box shows while it is open (none: the normal one, each widget's own); the box is
// then closed with Escape.
struct PointerSeen {
    bool open = false;                   // a box was there to see
    std::optional<Qt::CursorShape> shape;  // the application-wide pointer over it, if any
};
PointerSeen PointerWhileOpen(const std::function<void()>& ask) {
    PointerSeen seen;
    QTimer::singleShot(0, [&] {
        if (const QCursor* c = QApplication::overrideCursor()) seen.shape = c->shape();
        if (QWidget* box = QApplication::activeModalWidget()) {
            seen.open = true;
            box->close();
        }
    });
    ask();
    return seen;
}

// A command under the hourglass (one, or a study's inside a command's) that says or asks
// something, or opens a colour dialog, shows it with the normal pointer, and gets its pointers
// back, in their order, once the box is answered. Before, an arrow was stacked over the
// hourglass, which the box's own pointers (the text cursor of an input box) never showed through.
TEST(QtInteraction, BoxesShowTheNormalPointerOverACommandsHourglass) {
    QtInteraction qt;
    UserInteraction& ui = qt;  // the seam, as commands call it
    const std::function<void()> asks[] = {
        [&] { ui.Message("Creazione Database completata", "Tabulon"); },
        [&] { ui.AskYesNo("Overwrite?"); },
        [&] { ui.AskOkCancel("Go on?"); },
        [&] { ui.InputText("Name", "NEBW", ""); },
        [] { ChooseColour(0x0000FF); },  // the windows' colour dialog, outside the seam
    };
    for (const auto& ask : asks) {
        for (int stacked = 1; stacked <= 2; ++stacked) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (stacked == 2) QApplication::setOverrideCursor(Qt::BusyCursor);
            const PointerSeen seen = PointerWhileOpen(ask);
            EXPECT_TRUE(seen.open);
            EXPECT_EQ(seen.shape, std::nullopt) << stacked;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            if (stacked == 2) {
                EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
                QApplication::restoreOverrideCursor();
            }
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QApplication::restoreOverrideCursor();
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
    // Without an hourglass nothing is stacked or left behind.
    EXPECT_TRUE(PointerWhileOpen([&] { ui.Message("Done"); }).open);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The desktop seam's busy pointer is the hourglass over every window; pairs nest, and the last end
// takes it away.
TEST(QtInteraction, TheBusyPointerIsTheHourglassUntilItsLastEnd) {
    QtInteraction qt;
    UserInteraction& ui = qt;
    auto shape = [] {
        const QCursor* c = QApplication::overrideCursor();
        return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
    };
    ui.BeginBusyPointer();
    EXPECT_EQ(shape(), Qt::WaitCursor);
    ui.BeginBusyPointer();
    ui.EndBusyPointer();
    EXPECT_EQ(shape(), Qt::WaitCursor);
    ui.EndBusyPointer();
    EXPECT_EQ(shape(), std::nullopt);

    // A command on this seam shows it while it runs, an inner command included, and takes it away
    // however it ends.
    auto state = std::make_unique<AppState>();
    const CommandEnv env{*state, ui, {}};
    std::optional<Qt::CursorShape> outer, inner;
    RunCommand(env, UserCommand::ZoomOut, "ZoomOut", [&] {
        outer = shape();
        RunCommand(env, UserCommand::ZoomIn, "ZoomIn", [&] { inner = shape(); });
    });
    EXPECT_EQ(outer, Qt::WaitCursor);
    EXPECT_EQ(inner, Qt::WaitCursor);
    EXPECT_EQ(shape(), std::nullopt);
    // A failing command's box comes after its hourglass is gone.
    const PointerSeen seen = PointerWhileOpen([&] {
        RunCommand(env, UserCommand::ZoomIn, "ZoomIn", [] { throw std::runtime_error("no terrain"); });
    });
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(seen.shape, std::nullopt);
    EXPECT_EQ(shape(), std::nullopt);
}

// A loop's yield gives the window system a turn (here: a posted call runs) unless the last turn
// ended less than the gap before; what was held back runs at the next turn. A plain yield always
// has its turn. Over the main window's seam, the picture shown at a yield follows the turns.
TEST(QtInteraction, ALoopsYieldHasItsTurnAtMostOncePerGap) {
    using namespace std::chrono_literals;
    QtInteraction qt;
    std::chrono::steady_clock::time_point now{1h};
    qt.clock = [&now] { return now; };
    int pictures = 0;
    StatusStripInteraction strip(qt, [](const std::string&) {}, [](double) {}, [&pictures] { ++pictures; });
    UserInteraction& ui = strip;
    int runs = 0;
    const auto post = [&](std::chrono::milliseconds turnTakes) {
        QTimer::singleShot(0, [&runs, &now, turnTakes] {
            ++runs;
            now += turnTakes;
        });
    };
    const auto yieldAfter = [&](std::chrono::milliseconds wait) {
        now += wait;
        ui.YieldInLoop();
        return runs;
    };

    post(0ms);
    EXPECT_EQ(yieldAfter(0ms), 1);  // the first yield has its turn
    post(20ms);                     // the next turn takes 20 ms
    EXPECT_EQ(yieldAfter(QtInteraction::kTurnGap - 1ms), 1);
    EXPECT_EQ(yieldAfter(1ms), 2);
    post(0ms);  // the gap counts from that turn's end
    EXPECT_EQ(yieldAfter(QtInteraction::kTurnGap - 1ms), 2);
    EXPECT_EQ(pictures, 2);
    ui.Yield();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(pictures, 3);
    post(0ms);
    EXPECT_EQ(yieldAfter(QtInteraction::kTurnGap - 1ms), 3);
    EXPECT_EQ(yieldAfter(1ms), 4);
    EXPECT_EQ(pictures, 4);
}

// The save dialog's suggestion may be a pattern ("*.CSV"): saved as it stands, or with a pattern
// typed, the dialog opens again on it instead of handing back a file named "*.CSV"; a real name
// then ends it, and cancelling the dialog opened again cancels the choice.
TEST(QtInteraction, ASaveDialogTakesAPatternForNoFileName) {
    QtInteraction qt;
    UserInteraction& ui = qt;
    const QString folder = QDir::tempPath();
    const struct {
        std::vector<QString> typed;  // what is typed in each dialog opened, then saved; past them, cancel
        std::optional<std::string> chosen;
        int dialogs;
    } cases[] = {
        {{"*.CSV", "table.csv"}, (folder + "/table.csv").toStdString(), 2},
        {{"*.CSV", "run?.csv", "table.csv"}, (folder + "/table.csv").toStdString(), 3},
        {{"*.CSV"}, std::nullopt, 2},
        {{"table.csv"}, (folder + "/table.csv").toStdString(), 1},
    };
    for (const auto& c : cases) {
        int dialogs = 0;
        std::vector<QString> shown;  // the name each dialog opened with
        std::function<void()> answer = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            const auto n = static_cast<std::size_t>(dialogs++);
            const QStringList selected = dialog->selectedFiles();
            shown.push_back(selected.isEmpty() ? QString() : QFileInfo(selected.front()).fileName());
            QTimer::singleShot(0, answer);  // for the dialog opened again, if any
            if (n < c.typed.size() && dialogs <= 4) {
                dialog->selectFile(c.typed[n]);
                static_cast<QDialog*>(dialog)->accept();  // as the Save button does
            } else {
                dialog->reject();
            }
        };
        QTimer::singleShot(0, answer);
        EXPECT_EQ(ui.ChooseSaveFile("", (folder + "/*.CSV").toStdString(), {{"File CSV", {"*.csv"}}}), c.chosen)
            << c.typed.front().toStdString();
        QApplication::processEvents();  // the last answer finds no dialog
        EXPECT_EQ(dialogs, c.dialogs) << c.typed.front().toStdString();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "*.CSV");
        if (shown.size() > 1) {
            EXPECT_EQ(shown[1], c.typed.front());
        }
    }
}

// Each filter shows its patterns once, whether or not its description names them already.
TEST(QtInteraction, FilterTextShowsEachFiltersPatternsOnce) {
    const struct {
        std::vector<FileFilter> filters;
        const char* text;
    } cases[] = {
        {{{"File NEB (*.NEB)", {"*.NEB"}}}, "File NEB (*.NEB)"},
        {{{"File-Log (*.TXT)", {"*.TXT", "*.txt"}}, {"*.csv", {"*.csv"}}}, "File-Log (*.TXT *.txt);;*.csv (*.csv)"},
        {{{"File idd (*.idd)", {"*.idd", "*.wdd"}}}, "File idd (*.idd *.wdd)"},
        {{{"File TXT", {"*.TXT", "*.txt"}}}, "File TXT (*.TXT *.txt)"},
        {{{"Log (tab separated)", {"*.log"}}}, "Log (tab separated) (*.log)"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileFilterText(c.filters).toStdString(), c.text);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
