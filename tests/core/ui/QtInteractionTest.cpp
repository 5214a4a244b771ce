#include "core/ui/QtInteraction.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace nebw::NEBW_UNIT {
namespace {

// The pointer shape while the box a call opens is showing; the box is then closed with Escape.
std::optional<Qt::CursorShape> PointerWhileOpen(const std::function<void()>& ask) {
    std::optional<Qt::CursorShape> seen;
    QTimer::singleShot(0, [&] {
        if (const QCursor* c = QApplication::overrideCursor()) seen = c->shape();
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    ask();
    return seen;
}

// A command under the hourglass that says or asks something shows its box with the arrow, and
// gets its hourglass back once the box is answered.
TEST(QtInteraction, BoxesShowTheArrowOverACommandsHourglass) {
    QtInteraction qt;
    UserInteraction& ui = qt;  // the seam, as commands call it
    const std::function<void()> asks[] = {
        [&] { ui.Message("Creazione Database completata", "Tabulon"); },
        [&] { ui.AskYesNo("Overwrite?"); },
        [&] { ui.AskOkCancel("Go on?"); },
        [&] { ui.InputText("Name", "NEBW", ""); },
    };
    for (const auto& ask : asks) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        EXPECT_EQ(PointerWhileOpen(ask), Qt::ArrowCursor);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QApplication::restoreOverrideCursor();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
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
