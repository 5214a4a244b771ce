/*
 * Builds a program in a temporary folder and drives it through the new-project dialog to a
 * laid-out main window, then lets a test act on the map picture. The constructor runs in order:
 * files, state, windows, dialog choices, layout. The windows work on the same state and scripted
 * interaction that the test holds, so a test can send mouse input and then look at either. PixelOf
 * turns a geographic position into the picture coordinates that the mouse helpers take.
 */
#pragma once
// The shipped program folder in a window test: its tables, site and stations files and sample
// geodata, the start site and "Go to Map" with a map of the given width, the main window laid out
// at 1280 x 1000.

#include "app/AppState.h"
#include "core/MapWindow.h"
#include "core/Refractivity.h"
#include "core/ScriptedInteraction.h"
#include "mapview/MainWindowLayout.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MapPicture.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/NewProjectDialog.h"
#include "core/ui/SortedComboBox.h"
#include "support/NamedControl.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QToolButton>

#include <filesystem>
#include <memory>

namespace nebw::test {

struct SampleProgram {
    TempFolder app;
    AppState state;
    ScriptedInteraction ui;
    // Declared after the folder, state and interaction, so it is destroyed before them; main
    // points to a window reached through it and must not be used after it is gone.
    std::unique_ptr<AppWindows> windows;
    Form01* main = nullptr;

    // `site`: a site of the list to centre on instead of the start site; `service`: the project's
    // service instead of the last one used.
    explicit SampleProgram(const char* zoomKm = "500", const char* suffix = "", const char* site = nullptr,
                           const char* service = nullptr) {
        CopyProgramTables(app);
        LinkSampleGeodata(app);
        for (const char* name : {"site.sit", "stations.sta"})
            std::filesystem::copy_file(std::filesystem::path(NEBW_BUILT_APP_DIR) / name, app.File(name));
        state.program.AppPath = app.Path();
        state.stations.SetStartValues(app.Path());
        state.terrain.refractivity = RefractivityMaps::Load(app.Path(), ui);
        windows = std::make_unique<AppWindows>(state, ui);
        // Replaces the program-end callback with one that does nothing, so the test process keeps
        // running.
        windows->programEnd = [] {};
        Form03& dialog = windows->NewProject();
        dialog.show();
        QApplication::processEvents();
        if (site) {
            test::Control<SortedComboBox>(dialog, "Combo2").setCurrentText(site);
            // The handler is called directly after the text is set, so the choice is processed
            // before the dialog is accepted.
            dialog.Combo2_Click();
        }
        if (service) test::Control<QComboBox>(dialog, "Combo4").setCurrentText(service);
        test::Control<QComboBox>(dialog, "Combo1").setEditText(zoomKm);
        // Accepts the dialog, so site, service and width must be set by now.
        dialog.Image6_Click();
        main = &windows->Main();
        state.options.UiToolbarSuffix = suffix;
        main->ApplyLayout(SetForm1Dimension({0, 0, 1280, 1000}, suffix, 200));
        main->Bar().ToolBarCk();
        QApplication::processEvents();
    }
    // The cast is unchecked: the name must belong to a tool button.
    QToolButton* Button(const QString& name) { return static_cast<QToolButton*>(main->Bar().Control(name)); }
    void Press(double x, double y, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), test::Control<MapPicture>(*main, "picMain").mapToGlobal(QPointF(x, y)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(&test::Control<MapPicture>(*main, "picMain"), &press);
    }
    void Release(double x, double y, Qt::MouseButton button = Qt::LeftButton) {
        // Qt's button state on a release leaves out the button just released, hence NoButton.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), test::Control<MapPicture>(*main, "picMain").mapToGlobal(QPointF(x, y)),
                            button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&test::Control<MapPicture>(*main, "picMain"), &release);
    }
    void Move(double x, double y) {
        // No button is held, so this is a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), test::Control<MapPicture>(*main, "picMain").mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&test::Control<MapPicture>(*main, "picMain"), &move);
    }
    // Pixels of a map position.
    QPointF PixelOf(double lonDeg, double latDeg) {
        // Degrees become arc seconds. Grid y counts upwards and pixel y downwards, so y is
        // flipped: with 200 cells of 3 pixels, grid (50, 120) gives pixel (150, 240).
        const GridPoint g = GeoToPixel(state.map, lonDeg * 3600, latDeg * 3600);
        const double c = state.mapView.MapCellPixels;
        return {g.x * c, (state.map.MapGridSize - g.y) * c};
    }
};

}  // namespace nebw::test
