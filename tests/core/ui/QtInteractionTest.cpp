#include "core/ui/QtInteraction.h"
#include "core/ui/ColourDialog.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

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
