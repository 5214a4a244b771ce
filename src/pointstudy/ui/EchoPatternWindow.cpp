// Form28: the echo pattern of a map point.

#include "pointstudy/ui/EchoPatternWindow.h"

namespace nebw {

namespace {

void Frame(QWidget* w, const char* name, const char* title) {
    w->setObjectName(name);
    w->setWindowTitle(title);
    w->setWindowFlags(Qt::Tool);
    w->resize(360, 120);
}

}  // namespace

Form28::Form28(QWidget* parent) : QWidget(parent) { Frame(this, "Form28", "Echoes Pattern"); }

void Form28::echoes(double x, double y) {
    pointX = x;
    pointY = y;
    show();
}

}  // namespace nebw
