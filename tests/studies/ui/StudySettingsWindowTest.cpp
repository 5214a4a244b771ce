#include "app/AppState.h"
#include "core/ui/LoadedForms.h"
#include "studies/ui/StudySettingsWindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace nebw {
namespace {

TEST(Form20, HasAHiddenRedOutOfMapMarkPerTransmitter) {
    AppState state;
    Form20 window(state);
    EXPECT_EQ(window.windowTitle(), "Study Setting");
    EXPECT_TRUE(IsFormLoaded("Form20"));
    window.show();
    QApplication::processEvents();
    for (int i = 0; i < kStudyColumns; ++i) {
        QLabel* mark = window.txOutMap[static_cast<std::size_t>(i)];
        ASSERT_NE(mark, nullptr) << i;
        EXPECT_EQ(window.findChild<QLabel*>(QString("txOutMap_%1").arg(i)), mark) << i;
        EXPECT_EQ(mark->text(), "X") << i;
        EXPECT_FALSE(mark->isVisible()) << i;
        EXPECT_EQ(mark->palette().color(mark->foregroundRole()), QColor(Qt::red)) << i;
    }
    // Transmitters 2, 7 and 20 outside the map.
    for (std::size_t i : {1u, 6u, 19u}) window.txOutMap[i]->show();
    QApplication::processEvents();
    EXPECT_TRUE(window.txOutMap[19]->isVisible());
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form20.png"));
}

}  // namespace
}  // namespace nebw
