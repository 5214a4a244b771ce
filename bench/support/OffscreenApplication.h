#pragma once
// The one QApplication of a bench that drives windows, on Qt's offscreen platform, made at first
// use and kept until the program ends.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace nebw::bench {

inline QApplication& OffscreenApplication(const char* programName) {
    static int argc = 1;
    static char name[64] = {};
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [programName] {
        std::snprintf(name, sizeof name, "%s", programName);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

}  // namespace nebw::bench
