// The map canvas: the site markers and transmitter labels over the map picture.

#include "mapview/ui/MapCanvas.h"

#include "mapview/ui/MainFrame.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/ui/WindowKit.h"
#include "project/ProjectFlows.h"
#include "mapview/MapMarkers.h"
#include "mapview/ui/MainWindowShown.h"
#include "mapview/ui/MapPicture.h"
#include "core/ui/WindowOpeners.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace nebw {

namespace {

// SiteSymbol draws with fixed coordinates meant for a 20 by 20 square: the ring spans 1 to 19 and
// the mast stands on x = 10. A change of this size needs those numbers changed with it.
inline constexpr int kSiteMarkerPixels = 20;

// A lattice mast on a dark ring: reads as a site on every elevation colour.
const QPixmap& SiteSymbol() {
    // Painted once, at the first call, and shared by every marker. A QPixmap needs the running GUI
    // application, so the first call must not come from static initialisation.
    static const QPixmap symbol = [] {
        QPixmap p(kSiteMarkerPixels, kSiteMarkerPixels);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(40, 40, 40), 1.5));
        painter.setBrush(QColor(255, 255, 255, 170));
        painter.drawEllipse(QRectF(1, 1, 18, 18));
        painter.setPen(QPen(QColor(160, 0, 0), 1.6));
        painter.drawLine(QPointF(10, 4), QPointF(6, 16));
        painter.drawLine(QPointF(10, 4), QPointF(14, 16));
        painter.drawLine(QPointF(7.3, 12.5), QPointF(12.7, 12.5));
        painter.drawLine(QPointF(8.5, 8.5), QPointF(11.5, 8.5));
        painter.setBrush(QColor(160, 0, 0));
        painter.drawEllipse(QPointF(10, 4), 1.6, 1.6);
        return p;
    }();
    return symbol;
}

}  // namespace

// The marker is a child of picMain and stays hidden until DrawSiteMarkers has placed it. The index
// k is bound into its mouse hook, so it must be the marker's position in shSite.
QLabel* MapCanvas::NewSiteMarker(int k) {
    auto* marker = new QLabel(picMain);
    marker->setObjectName(QString("shSite_%1").arg(k));
    marker->setPixmap(SiteSymbol());
    marker->setScaledContents(true);
    marker->resize(kSiteMarkerPixels, kSiteMarkerPixels);
    marker->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    marker->hide();
    HookSiteMarker(marker, k);
    return marker;
}

// The name and site lists are emptied along with the labels, so a late mouse event on an old index
// fails the range checks in the shSite handlers. Label 0 is only hidden and is used again by the
// next draw. The others are deleted at once, not later, so this must not run inside an event of
// one of them.
void MapCanvas::ClearSiteMarkers() {
    state_.mapView.MapSiteMarkerName.clear();
    state_.mapView.markers.sites.clear();
    shSiteSite.clear();
    if (shSite.empty()) return;
    shSite[0]->hide();
    for (std::size_t k = 1; k < shSite.size(); ++k) delete shSite[k];
    shSite.resize(1);
}

// Rebuilds the markers from the site file. shSite, shSiteSite and MapSiteMarkerName are filled in
// step, so one index k means the same site in all three.
void MapCanvas::DrawSiteMarkers() {
    ClearSiteMarkers();
    const double cell = state_.mapView.MapCellPixels;
    const int n = state_.map.MapGridSize;
    std::string message;
    const std::vector<SiteMarker> markers =
        SiteMarkersOfFile(state_.settings.DbSitePath, state_.settings.MapShowSites, state_.map, &message);
    // The lines left out of this load, or why the file gave no marker: told once a load.
    if (!message.empty()) ui_.Message(message);
    std::vector<std::string>& names = state_.mapView.MapSiteMarkerName;
    for (std::size_t k = 0; k < markers.size(); ++k) {
        if (k >= shSite.size()) shSite.push_back(NewSiteMarker(static_cast<int>(k)));
        QLabel* marker = shSite[k];
        const double px = markers[k].x * cell;
        // Grid rows count upwards but pixels count downwards, hence n - y. With n = 100, cell = 4
        // and y = 30 the centre is at pixel 280, and a 20 pixel marker gets its top at 270.
        const double py = (n - markers[k].y) * cell;
        marker->move(static_cast<int>(std::lround(px - marker->width() / 2.0)),
                     static_cast<int>(std::lround(py - marker->height() / 2.0)));
        marker->show();
        marker->lower();  // under the transmitter labels and point markers of the same place
        names.push_back(markers[k].name);
        shSiteSite.push_back({markers[k].fullName, markers[k].lon, markers[k].lat});
    }
    state_.mapView.markers.sites = markers;
}

std::string TxMarkerStyleSheet(bool interferer) {
    std::string sheet = "QLabel { background-color: ";
    sheet += interferer ? "rgb(0, 0, 255)" : "rgb(255, 0, 0)";
    sheet += "; color: white; border: 1px solid black; font: bold 7pt 'DejaVu Sans'; padding: 0px 2px; }";
    return sheet;
}

// Hides the label and also marks its stored place as not shown, so that the two agree. The stored
// list can be shorter than lblTx, for instance before the first placing, so only that index is
// checked; i itself must be a valid label index.
void MapCanvas::HideTxLabel(int i) {
    lblTx[i]->hide();
    std::vector<TxLabelPlace>& placed = state_.mapView.markers.transmitters;
    if (static_cast<std::size_t>(i) < placed.size()) placed[static_cast<std::size_t>(i)].shown = false;
}

// The free function of the same name works out the places and this method applies them to the
// labels. The nebw:: prefix is needed because the member hides the free function inside the class.
void MapCanvas::PlaceTxLabels() {
    const std::vector<TxLabelPlace> places =
        nebw::PlaceTxLabels(state_.stations, state_.studies.columns, state_.map, state_.mapView.MapCellPixels);
    state_.mapView.markers.transmitters = places;
    for (std::size_t i = 0; i < places.size() && i < lblTx.size(); ++i) {
        const TxLabelPlace& place = places[i];
        QLabel* label = lblTx[i];
        if (!place.shown) {
            label->hide();
            continue;
        }
        // Slots count from 0 and captions from 1, so slot 0 reads "1".
        label->setText(QString::number(i + 1));
        label->setAlignment(Qt::AlignCenter);
        ApplyStyleSheet(label, QString::fromStdString(TxMarkerStyleSheet(place.interferer)));
        // The size depends on the text, font, border and padding, so it is settled after the text
        // and style and before the move that centres the label. A label 14 pixels wide at px = 100
        // starts at 93.
        label->adjustSize();
        label->move(static_cast<int>(std::lround(place.px - label->width() / 2.0)),
                    static_cast<int>(std::lround(place.py - label->height() / 2.0)));
        label->show();
        label->raise();
    }
    // Announced once, after the last label is in place, so listeners find the whole new set.
    state_.bus.Announce(ViewChanges{}.Add(ViewChange::OutsideMapMarks));
}

}  // namespace nebw
