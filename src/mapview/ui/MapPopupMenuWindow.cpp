// Form21: the map pop-up menu.

#include "mapview/ui/MapPopupMenuWindow.h"

#include "app/AppState.h"
#include "core/Coordinates.h"
#include "core/TerrainTiles.h"
#include "mapview/MapPopupMenu.h"
#include "mapview/ui/MapPicture.h"
#include "project/ProjectFlows.h"
#include "pointstudy/ui/PointStudyWindows.h"
#include "radiolink/ui/PathFinderWindow.h"
#include "core/ui/WindowOpeners.h"
#include "startup/ui/NewProjectDialog.h"
#include "core/ui/SortedComboBox.h"
#include "core/ui/WindowKit.h"
#include "stations/ui/StationEditor.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>

namespace nebw {

namespace {

// Shows a frameless pop-up menu made of labels and runs the chosen command at the map point stored
// in the view state. The event filter on the labels turns pointer moves into highlighting and a
// press into Menu_MouseDown, which hides the menu, dispatches the command and closes it. The
// commands that change stations or the map window update the state first, then any open dialogs,
// and finally announce the changes on the bus so that other views follow.
inline constexpr int kEntryHeight = 17;  // one text line
inline constexpr int kMenuWidth = 150;

}  // namespace

// Each label is a child of the menu, which owns it, and Menu keeps plain pointers by entry index.
// WA_DeleteOnClose means the object must not be used after close() once control is back in the
// event loop.
Form21::Form21(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), ui_(ui), windows_(windows) {
    setObjectName("Form21");
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font("DejaVu Sans", 8);
    setFont(font);
    for (int index = 0; index < kMapMenuEntries; ++index) {
        const auto entry = static_cast<MapMenuEntry>(index);
        auto* label = new QLabel(Qs(MapMenuCaption(entry)), this);
        label->setObjectName(QString("Menu_%1").arg(index));
        // The row comes from MapMenuRow, not from the index. Row 2, for example, starts at y = 1 +
        // 2 * 17 = 35; the extra pixel leaves room for the frame.
        label->setGeometry(1, 1 + MapMenuRow(entry) * kEntryHeight, kMenuWidth, kEntryHeight);
        label->setAutoFillBackground(true);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        Menu[index] = label;
    }
    // The height counts every entry, including those Form_Activate hides, so the menu keeps its
    // size whichever are visible.
    setFixedSize(kMenuWidth + 2, kMapMenuEntries * kEntryHeight + 2);
    // No entry has index -1, so all of them start in the plain colours.
    Menu_MouseMove(-1);
}

void Form21::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    Form_Activate();
}

void Form21::Form_Activate() {
    // Worked out at each showing, because whether the cursor is in the polygon can differ from one
    // opening to the next.
    const std::array<bool, kMapMenuEntries> shown = MapMenuShown(state_.mapView.CursorInPolygon);
    for (std::size_t k = 0; k < Menu.size(); ++k) Menu[k]->setVisible(shown[k]);
}

void Form21::Menu_MouseMove(int index) {
    const QPalette& system = palette();
    for (int k = 0; k < kMapMenuEntries; ++k) {
        QLabel* label = Menu[k];
        QPalette p = label->palette();
        const bool on = k == index;
        p.setColor(QPalette::Window, system.color(on ? QPalette::Highlight : QPalette::Button));
        p.setColor(QPalette::WindowText, on ? QColor(Qt::white) : QColor(Qt::black));
        label->setPalette(p);
    }
}

void Form21::Menu_MouseDown(int index) {
    // Hidden before the command runs, so the menu is off the screen during any message or window
    // the command brings up.
    hide();
    // Opened before a study started: its commands move or clear what the study reads.
    if (state_.studies.StudyRunning) {
        close();
        return;
    }
    switch (static_cast<MapMenuEntry>(index)) {
        case MapMenuEntry::MoveTx: spostatx(""); break;
        case MapMenuEntry::PathFinder: pathfin(); break;
        case MapMenuEntry::CentreMap: spostacc(); break;
        case MapMenuEntry::PointStudy:
            windows_.MapPointStudy().calcolopuntuale();
            break;
        case MapMenuEntry::EchoPattern:
            windows_.EchoPattern().echoes(state_.mapView.MapMenuPoint);
            break;
        case MapMenuEntry::PolygonDemography: popolpolig(); break;
        case MapMenuEntry::Exit: break;
    }
    close();  // deletes the menu: the next opening loads it again
}

bool Form21::eventFilter(QObject* watched, QEvent* event) {
    for (int k = 0; k < kMapMenuEntries; ++k) {
        if (watched != Menu[k]) continue;
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) Menu_MouseMove(k);
        if (event->type() == QEvent::MouseButtonPress) {
            Menu_MouseDown(k);
            // The press is consumed here. The menu has been closed by now, but Qt defers the
            // deletion, so returning through this filter is still valid.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void Form21::spostatx(const std::string& dd) {
    MapViewState& view = state_.mapView;
    const TerrainHeightFunction height = [this](ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
        return TerrainHeight(*state_.terrain.tiles, lon, lat);
    };
    // The nebw:: prefix is needed: inside the class the member of the same name hides the free
    // function.
    const std::optional<TxMove> move =
        nebw::spostatx(dd, state_.stations, state_.studies.TxCornerGrids, view.MapMenuPoint, height, ui_);
    // An empty result ends the command with no dialog updated, nothing announced and no settings
    // saved.
    if (!move) return;
    view.DemPointHeight = move->DemPointHeight;
    if (Form05* editor = windows_.StationEditorIfLoaded()) editor->ShowMovedPosition(move->lonText, move->latText);
    if (Form03* dialog = windows_.NewProjectIfLoaded()) dialog->ShowSite(move->lonText, move->latText, dd, "");
    ViewChanges changes;
    changes.Add(ViewChange::Stations);
    if (move->panelShown) changes.ShowPanelLine(2, move->lav2).ShowPanelLine(4, move->lav4);
    state_.bus.Announce(changes);
    windows_.SaveINI();
}

void Form21::pathfin() {
    const ArcSecondPoint p = state_.mapView.MapMenuPoint;
    windows_.PathFinder().calcolatratte_pathfinder(p.lat, p.lon, 20,
                                                   FormatCoord(p.lon, 0) + "\r\n" + FormatCoord(p.lat, 1));
}

void Form21::spostacc() {
    MapViewState& view = state_.mapView;
    MapWindow& map = state_.map;
    const MapRecentre recentre =
        nebw::spostacc(map, view.MapMenuPoint, view, state_.studies.TxCornerGrids, state_.stations.TxCurrent);
    // Runs after nebw::spostacc and before the announcement, so listeners find the window already
    // set for the new centre.
    SetMapWindow(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize, *state_.terrain.tiles,
                 state_.terrain.refractivity);
    if (Form03* dialog = windows_.NewProjectIfLoaded()) {
        dialog->ShowZoom(recentre.zoomBox);
        dialog->ShowCentre(recentre.lonText, recentre.latText);
        dialog->ShowMunicipality("");
    }
    ViewChanges changes;
    // The zoom caption reads the map window set above (recentre.lblZL's text).
    changes.Add(ViewChange::ZoomCaption).Add(ViewChange::MapCleared).Add(ViewChange::Stations).Add(ViewChange::Toolbar);
    // The overlays are requested only if the recentre result asks for them; the other changes are
    // announced in every case.
    if (recentre.drawOverlays) changes.Add(ViewChange::Overlays);
    changes.Add(ViewChange::PointMarkers);
    state_.bus.Announce(changes);
}

void Form21::popolpolig() {
    (void)nebw::popolpolig(state_.settings.DbDemographicPath, state_.mapView.polygon, state_.map, ui_);
}

}  // namespace nebw
