#pragma once
// Saves a window test's picture of a widget into the tests' screenshot folder, to be looked at.

#include <QDir>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace nebw::test {

inline void Screenshot(QWidget* w, const char* name) {
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(w->grab().save(QString(NEBW_SCREENSHOT_DIR) + "/" + name + ".png")) << name;
}

}  // namespace nebw::test
