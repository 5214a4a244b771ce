#include "startup/ui/ProgramEnd.h"

#include "startup/StartupSequence.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace nebw {

void CloseProgram(StartupState& startup) {
    SetDecimalSeparator(false, startup.separators);
    startup.CurrentPrinter = startup.AppSavedPrinter;
    // A close handler may close or delete other windows, so each is looked at through a guard.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow()) windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows)
        if (w) w->close();
}

void FinePGM(StartupState& startup) {
    try {
        CloseProgram(startup);
    } catch (...) {
    }
    // Every file is closed inside the operation that opened it; only the C streams hold data.
    // The process ends here, inside whatever event handler called it: the toolkit's own teardown
    // is skipped rather than run under a live event loop.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace nebw
