#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"

#include <QLabel>
#include <QStatusBar>

namespace nebw {

Form01::Form01(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName("Form01");
    setWindowTitle("NEBW");
    resize(1024, 768);
    auto* map = new QLabel(this);
    map->setObjectName("picMain");
    map->setAutoFillBackground(true);
    setCentralWidget(map);
    auto* status = new QLabel(this);
    status->setObjectName("Label3");
    statusBar()->addWidget(status, 1);
}

}  // namespace nebw
