#pragma once
// The one QApplication of a bench that drives windows, on Qt's offscreen platform, made at first
// use and never destroyed: by the time a static's destructor would run at exit, Qt's own globals
// (the input devices among them) are gone, and a QApplication destroyed then crashes. The process
// ends with it still reachable, so it is no leak.

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace nebw::bench {

inline QApplication& OffscreenApplication(const char* programName) {
    static int argc = 1;
    static char name[64] = {};
    static char* argv[] = {name, nullptr};
    static QApplication* const app = [programName] {
        std::snprintf(name, sizeof name, "%s", programName);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace nebw::bench
