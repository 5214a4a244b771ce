// Tabulon: the project index builder, a companion program of NEBW.

#include "core/ui/QtInteraction.h"
#include "tabulon/TabulonWindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    nebw::QtInteraction ui;
    nebw::tabulon::Form1 window(QDir::homePath().toStdString(), ui);
    ui.SetParent(&window);
    window.show();
    return app.exec();
}
