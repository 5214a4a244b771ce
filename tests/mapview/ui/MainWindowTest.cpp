#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "mapview/ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <gtest/gtest.h>

namespace nebw {
namespace {

TEST(Form01, StartsTitledNebwAndClosesCleanly) {
    AppState state;
    ScriptedInteraction ui;
    auto* w = new Form01(state, ui);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), "NEB World");
    EXPECT_TRUE(w->isVisible());
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(w->grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form01.png"));
    EXPECT_TRUE(w->close());
    QApplication::processEvents();
}

}  // namespace
}  // namespace nebw
