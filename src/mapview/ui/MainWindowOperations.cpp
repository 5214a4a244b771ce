// Form01: what other windows show in the main window, through named operations instead of its
// controls.

#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"
#include "mapview/ui/MapPicture.h"
#include "startup/ChannelPlans.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>

namespace nebw {

// Changes single captions, menu entries and the numbered point markers. The markers exist twice,
// as labels over the map and as places in state_.mapView.markers, and both marker methods change
// the two together. Places are scaled by MapCellPixels at the time of the call, so they need
// showing again after that value changes.
void Form01::ShowPanelValue(int k, const std::string& text) {
    lav[k]->setText(QString::fromStdString(text));
}

void Form01::ShowZoomCaption(const std::string& text) { lblZL->setText(QString::fromStdString(text)); }

void Form01::HidePointMarkers() {
    for (QLabel* marker : pmpix) marker->hide();
    state_.mapView.markers.points = {};
}

void Form01::ShowPointMarkers(const PointMarkerPlaces& places) {
    const double c = state_.mapView.MapCellPixels;
    for (int k = 0; k < kStudyPointCount; ++k) {
        QLabel* marker = pmpix[k];
        const PointMarkerPlace& place = places[static_cast<std::size_t>(k)];
        // Recorded before the hidden case leaves the loop, so the state also covers points that
        // are not shown.
        state_.mapView.markers.points[static_cast<std::size_t>(k)] = {place.shown, place.x, place.r};
        marker->setText(QString::number(k + 1));
        if (!place.shown) {
            marker->hide();
            continue;
        }
        marker->adjustSize();  // sized to its caption before it is centred
        // Centres the label on its point: 4 pixels a cell, x 50 and a label 12 wide give 200 - 6 =
        // 194.
        marker->move(static_cast<int>(c * place.x - marker->width() / 2.0),
                     static_cast<int>(c * place.r - marker->height() / 2.0));
        marker->show();
        marker->raise();
    }
}

void Form01::RestoreMapCursor() { picMain->unsetCursor(); }

void Form01::ShowMeasureMenu() { misure->setVisible(true); }

void Form01::ShowServiceMenus(const ServiceSetup& setup) {
    mpdvmenu->menuAction()->setVisible(setup.mpdvmenuVisible);
    // Without a value mpdv keeps the visibility it has.
    if (setup.mpdvVisible) mpdv->setVisible(*setup.mpdvVisible);
    mpdvbandi->setVisible(setup.mpdvbandiVisible);
}

void Form01::ShowRecentEntry(int index, const std::string& path) {
    QAction* entry = oldfile[index];
    entry->setText(QString::fromStdString(path));
    entry->setVisible(true);
}

}  // namespace nebw
