#include "app/AppState.h"
#include "core/ui/LoadedForms.h"
#include "multiproject/ui/MultiProjectWindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace nebw {
namespace {

TEST(Form09, TakesTheDemographicThresholdOfTheOptionSetWhenItOpens) {
    AppState state;
    state.options.levels.LevelScaleValue(kScaleFieldDemographic) = 66;
    state.options.levels.LevelScaleValue(kScaleMinimumField) = 40;  // not the served field
    Form09 window(state);
    EXPECT_EQ(window.windowTitle(), "Multi Project Analyzer");
    EXPECT_TRUE(IsFormLoaded("Form09"));
    EXPECT_EQ(window.findChild<QLabel*>("l_thr"), window.l_thr);
    EXPECT_EQ(state.multiProject.PopThreshold, 0);  // nothing taken before it opens

    window.show();
    QApplication::processEvents();
    EXPECT_EQ(state.multiProject.PopThreshold, 66);
    EXPECT_EQ(window.l_thr->text(), QString::fromUtf8("Demograph. threshold: 66 dB\u00b5V/m"));
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form09.png"));

    // Opened again after the option set changed.
    window.hide();
    state.options.levels.LevelScaleValue(kScaleFieldDemographic) = -3;
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(state.multiProject.PopThreshold, -3);
    EXPECT_EQ(window.l_thr->text(), QString::fromUtf8("Demograph. threshold: -3 dB\u00b5V/m"));
}

}  // namespace
}  // namespace nebw
