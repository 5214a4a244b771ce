// dav: the antenna pattern maker, a companion program of NEBW. No arguments, no settings.

#include "core/ProgramFolder.h"
#include "core/TextFile.h"
#include "core/ui/QtInteraction.h"
#include "core/ui/WindowKit.h"
#include "dav/DavWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    nebw::QtInteraction ui;
    nebw::dav::Form1 window(nebw::JoinPath(nebw::ResolveAppPath(argc > 0 ? argv[0] : nullptr), "antenne"), ui);
    ui.SetParent(&window);
    nebw::CentreOnScreen(window);
    window.show();
    return app.exec();
}
