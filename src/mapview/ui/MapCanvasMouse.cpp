// The map canvas: the map's mouse handlers (read-out, pan, vertex drag, profile, pop-up), the study
// polygon commands, and the markers and labels that answer the mouse by themselves.

#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/MouseHook.h"

#include "mapview/ui/MainFrame.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/Coordinates.h"
#include "core/FileFields.h"
#include "core/SaveNames.h"
#include "core/FieldStrength.h"
#include "core/Interaction.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "core/ui/WindowKit.h"
#include "stations/SiteFile.h"
#include "startup/ui/NewProjectDialog.h"
#include "mapview/StudyPolygon.h"
#include "mapview/ZoomPan.h"
#include "measurements/ui/MeasurementViewers.h"
#include "mapview/ui/MapLine.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/MapPopupMenuWindow.h"
#include "pointstudy/ui/PointStudyWindows.h"
#include "core/ui/WindowOpeners.h"
#include "stations/ui/StationEditor.h"
#include "stations/ui/TxCard.h"
#include "studies/FieldCells.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>
#include <filesystem>
#include <functional>

namespace nebw {

namespace {


// A button that is neither right nor middle counts as left, the extra side buttons of a mouse
// included.
MouseButton ButtonOf(Qt::MouseButton button) {
    if (button == Qt::RightButton) return MouseButton::Right;
    if (button == Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::Left;
}

// Edges are black at rest and grey while one of their ends is being dragged.
const QColor kEdgeBlack(0, 0, 0);
const QColor kEdgeMoving(200, 200, 200);

}  // namespace

// ---- Wiring ----

void MapCanvas::HookMapLabels() {
    // Both pmpix and lblTx must hold at least 20 labels by the time this runs. Each hook keeps its
    // own copy of i, which the handlers use as the slot or point number.
    for (int i = 0; i < 20; ++i) {
        Hook(pmpix[i], [this, i](QEvent::Type type, QMouseEvent* e) {
            if (type == QEvent::MouseButtonPress) pmpix_MouseDown(i, e->button());
            else if (type == QEvent::MouseMove) pmpix_MouseMove(i);
            else pmpix_MouseUp();
            return true;
        });
        Hook(lblTx[i], [this, i](QEvent::Type type, QMouseEvent* e) {
            if (type == QEvent::MouseButtonPress) lblTx_MouseDown(i, e->button());
            else if (type == QEvent::MouseMove) lblTx_MouseMove(i);
            else lblTx_MouseUp();
            return true;
        });
    }
    // Only label 0 is hooked here, because it outlives each change of polygon. PolygonControls
    // hooks the other vertex labels as it makes them.
    Hook(lblP[0], [this](QEvent::Type type, QMouseEvent*) {
        if (type == QEvent::MouseButtonRelease) lblP_Click(0);
        return true;
    });
    // The cover over the picture goes at a click's release; its other mouse events pass.
    Hook(pictmp, [this](QEvent::Type type, QMouseEvent*) {
        if (type != QEvent::MouseButtonRelease) return false;
        pictmp_Click();
        return true;
    });
}

// The index is fixed when the label is made, while the site lists are refilled at each draw. The
// press and move handlers therefore check k against the current lists.
void MapCanvas::HookSiteMarker(QLabel* marker, int k) {
    Hook(marker, [this, k](QEvent::Type type, QMouseEvent* e) {
        if (type == QEvent::MouseButtonPress) shSite_MouseDown(k, e->button());
        else if (type == QEvent::MouseMove) shSite_MouseMove(k);
        else shSite_MouseUp();
        return true;
    });
}

// ---- picMain ----

void MapCanvas::picMain_MouseDown(double x, double y, Qt::MouseButton button) {
    // A study reads the map window, stations and caches on other threads while it yields: a
    // press that could move or clear them waits for its end.
    RunCommand(Commands(), UserCommand::MapPress, "Map", [this, x, y, button] { MapPress(x, y, button); });
}

// Turns a press into actions. PressActionsFor decides from the button, the cell under the pointer
// and the active modes, and this method carries the decision out. An active tool takes the press
// for itself and returns; only PressTool::Checks goes on to the pan, profile and menu steps.
void MapCanvas::MapPress(double x, double y, Qt::MouseButton button) {
    MapViewState& view = state_.mapView;
    const double c = view.MapCellPixels;
    const MapPointer at = PointerCells(x, y, c);
    const PressFlags flags{PoligMov, view.MaxElevMode, view.ZoomWindowMode, view.PanMode, view.MapShown, view.ZoomBusy};
    const PressActions act = PressActionsFor(ButtonOf(button), at, state_.map.MapGridSize, flags);
    // Takes one corner of a two-press rectangle. The first press stores the corner, sets the count
    // to 1 and returns false. The second stores the opposite corner, clears both count and mode,
    // and returns true, so the mode is already off when the caller's final step runs.
    auto corner = [&](int& given, bool& mode) {
        if (given == 0) {
            view.MapPickX1 = at.u;
            view.MapPickY1 = at.v;
            given = 1;
            return false;
        }
        view.MapPickX2 = at.u;
        view.MapPickY2 = at.v;
        given = 0;
        mode = false;
        return true;
    };
    switch (act.tool) {
        case PressTool::DropVertex: {
            // Ends the move begun in lblP_Click. The vertex already has its position from the last
            // mouse move, so only its label and edge colours are restored. The index is checked
            // against the polygon and the labels as they are now.
            PoligMov = false;
            const int n = view.polygon.Count();
            if (PoligInd >= 0 && PoligInd < n && PoligInd < static_cast<int>(lblP.size())) {
                lblP[static_cast<std::size_t>(PoligInd)]->show();
                PolygonEdgeColour(PoligInd, kEdgeBlack);
                // Edge i starts at vertex i, so a vertex also touches the edge that ends at it. In
                // a polygon of 5, vertex 0 joins edge 0 and edge 4.
                PolygonEdgeColour(EdgeEndingAt(PoligInd, n), kEdgeBlack);
            }
            return;
        }
        case PressTool::MaxElevStep:
            if (corner(view.MaxElevCorner, view.MaxElevMode)) MaxElevationDone();
            return;
        case PressTool::ZoomWindowStep:
            if (corner(view.ZoomWindowCorner, view.ZoomWindowMode)) ZoomAreaDone();
            return;
        case PressTool::Checks: break;
    }
    if (act.panStart) {
        ClearSiteMarkers();
        pan = PanGrabAt(state_.map, at, c);
        // The line starts with no length at the grabbed point. Mouse moves then pull its end
        // along, and the release reads that end back.
        AsMapLine(Line10)->SetEnds({pan.X1, pan.Y1}, {pan.X1, pan.Y1});
        Line10->show();
        Line10->raise();
        frame_.Bar().ToolBarCk();
    }
    if (act.profile) FillForm02(at.u, at.v, "");
    if (act.popup) OpenMapMenu(at.u, at.v, MapMenuPoint(state_.map, at.u, at.v));
}

// Follows the pointer in a fixed order: the hover windows go, a carried vertex moves, the inside
// test is redone, the rubber shapes are stretched, and last the read-out is made. The vertex comes
// before the inside test so that the test sees the polygon in its new shape. Nothing happens while
// a project is loading.
void MapCanvas::picMain_MouseMove(double x, double y) {
    MapViewState& view = state_.mapView;
    if (state_.project.PrjLoading) return;
    const double c = view.MapCellPixels;
    const MapPointer at = PointerCells(x, y, c);
    // A move that reaches the map itself is no longer over a marker, so the marker's tip and the
    // transmitter card are taken down.
    sito->hide();
    windows_->TxCard().hide();
    StudyPolygon& polygon = view.polygon;
    if (PoligMov) {
        const int i = PoligInd;
        const int n = polygon.Count();
        // Both control lists are checked as well as the polygon, since the edge ending at vertex 0
        // is the last one and needs all n lines to exist.
        if (i >= 0 && i < n && i < static_cast<int>(lblP.size()) && n <= static_cast<int>(LinP.size())) {
            // Centres the label on the pointer. Label 0 gives the size for all of them, as
            // PolygonControls makes each 20 by 14: with c = 4 and u = 50 the left side is 200 - 10
            // = 190.
            lblP[static_cast<std::size_t>(i)]->move(static_cast<int>(c * at.u - lblP[0]->width() / 2.0),
                                                    static_cast<int>(c * at.v - lblP[0]->height() / 2.0));
            // The polygon data is changed along with the picture. The two edges meeting at the
            // vertex follow it without a full PoligonalDraw.
            DragVertex(polygon, i, at.u, at.v, state_.map);
            MapLine* from = AsMapLine(LinP[static_cast<std::size_t>(i)]);
            MapLine* to = AsMapLine(LinP[static_cast<std::size_t>(EdgeEndingAt(i, n))]);
            from->SetStart({c * at.u, c * at.v});
            from->SetColour(kEdgeMoving);
            to->SetEnd({c * at.u, c * at.v});
            to->SetColour(kEdgeMoving);
        }
    }
    if (polygon.PolygonOn) {
        const bool inside = InsidePolygon(polygon, at.u, at.v);
        const QString colour = inside ? "color: rgb(255, 0, 0);" : "color: rgb(0, 0, 0);";
        ApplyStyleSheet(Label10, colour);
        ApplyStyleSheet(Label11, colour);
        view.CursorInPolygon = inside;
    }
    // Stretches a shape between the stored first corner and the pointer. The extra pixel keeps it
    // visible when both lie on the same row or column.
    auto span = [&](QFrame* shape) {
        const RubberRect r = RubberRectangle(at.u, at.v, view.MapPickX1, view.MapPickY1, c);
        shape->setGeometry(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.width) + 1,
                           static_cast<int>(r.height) + 1);
        shape->show();
        shape->raise();
    };
    // A count of 1 means that the first corner is set and the second is awaited; before that,
    // MapPickX1 and MapPickY1 do not belong to this rectangle.
    if (view.MaxElevMode && view.MaxElevCorner == 1) span(Shape2);
    if (view.ZoomWindowMode && view.ZoomWindowCorner == 1) span(sh_zoom);
    // The line takes raw pixels, not cells, and picMain_MouseUp hands its end to PanReleaseAt in
    // the same unit.
    if (view.PanMode) AsMapLine(Line10)->SetEnd({x, y});

    // A project being opened has caches whose inputs are not all in place yet.
    if (!state_.project.PrjLoading) frame_.ClearStaleCorners();
    // Taken after the stale corners have been cleared, so the order of these steps matters. Field
    // and terrain height go to ReadoutAt as functions, which leaves it to decide whether a value
    // is needed at this point.
    const FieldContext context = frame_.StudyFieldContext();
    const CornerFieldFunction field = CornerFieldOf(context);
    const TerrainHeightFunction height = [this](ArcSecondCoordinate lon, ArcSecondCoordinate lat) {
        return TerrainHeight(*state_.terrain.tiles, lon, lat);
    };
    const int t = state_.stations.TxCurrent;
    const ReadoutInput in{state_.map,   state_.stations.Slot(t), t,      view.MapShown, view.PanMode,
                          view.ZoomBusy, state_.project.PrjLoading, height, field};
    ShowReadout(ReadoutAt(at, in));
}

// Applies the read-out in independent parts. A part that is not flagged keeps the texts and values
// of an earlier move.
void MapCanvas::ShowReadout(const MouseReadout& r) {
    MapViewState& view = state_.mapView;
    if (r.positionShown) {
        Label10->setText(Qs(r.Label10));
        Label11->setText(Qs(r.Label11));
        view.ProbeLon = r.ProbeLon;
        view.ProbeLat = r.ProbeLat;
    }
    if (r.valuesShown) {
        Label14->setText(Qs(r.Label14));
        Label27->setText(Qs(r.Label27));
        Label56->setText(Qs(r.Label56));
        Label66->setText(Qs(r.Label66));
    }
    if (r.measured) {
        picMain->setCursor(Qt::CrossCursor);
        view.DemPointHeight = r.DemPointHeight;
        // Moves that arrive during the yield are not read out inside it, so a pointer kept
        // moving cannot nest one read-out in another without end.
        if (!readoutYielding_) {
            // Set around the yield only. A nested move still updates the labels but does not yield
            // again.
            readoutYielding_ = true;
            ui_.Yield();
            readoutYielding_ = false;
        }
    }
}

// Finishes a pan if one is active. Then, on each release, it hides the profile when the map is
// shown and clears UiBusy.
void MapCanvas::picMain_MouseUp(double x, double y, Qt::MouseButton) {
    MapViewState& view = state_.mapView;
    MapWindow& map = state_.map;
    const MapPointer at = PointerCells(x, y, view.MapCellPixels);
    if (view.PanMode) {
        Line10->hide();
        // The end of the line is the last pointer position seen by picMain_MouseMove.
        const QPointF end = AsMapLine(Line10)->End();
        // Worked out while the map window still has its old centre, and applied only afterwards.
        const PanRelease release = PanReleaseAt(map, pan, end.x(), end.y(), at);
        ApplyPanRelease(release, map, view, state_.stations.TxCurrent);
        if (release.moved) {
            // The window is set again from its own values once the release has been applied. The
            // follow-up work, the announcement, the clearing and the redraw come after it because
            // they need the new window. A release without movement skips all of this.
            SetMapWindow(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize, *state_.terrain.tiles,
                         state_.terrain.refractivity);
            AfterWindowChange();
            if (Form13* fm = windows_->MeasurementFmIfLoaded()) fm->show();
            if (FormQirx* dab = windows_->MeasurementDabIfLoaded()) dab->show();
            AnnounceMapMoved(false);
            ClearMap();
            frame_.Comuni(state_.mapView.MapPrinting, false);
        }
        picMain->unsetCursor();
        frame_.Bar().ToolBarCk();
    }
    if (view.MapShown) HideProfile();
    view.UiBusy = false;
}

// Asks only for a profile window that already exists, so a plain mouse release never creates one.
void MapCanvas::HideProfile() {
    if (Form02* profile = windows_->ProfileIfLoaded()) profile->hide();
}

// The cell position decides where the menu opens, while the point is what it acts on. They are
// passed separately so that a marker can hand over its exact site. The point is stored before the
// menu is shown.
void MapCanvas::OpenMapMenu(double u, double v, const ArcSecondPoint& point) {
    MapViewState& view = state_.mapView;
    const PopupPlace place = PopupPlaceFor(u, v, view.MapCellPixels);
    Form21& menu = windows_->MapMenu();
    // The place is in picMain pixels, but a window of its own is moved in screen coordinates.
    menu.move(picMain->mapToGlobal(QPointF(place.left, place.top)).toPoint());
    view.MapMenuPoint = point;
    menu.show();
    menu.raise();
}

// ---- Study polygon ----

void MapCanvas::PolygonControls(int n) {
    // Leaves exactly n labels and n lines, for n of at least 1. Item 0 of each list is kept, with
    // its hook, and the rest are deleted and made anew. For n = 5 that means four new labels and
    // lines. All of them stay hidden until PoligonalDraw shows them.
    lblP[0]->hide();
    for (std::size_t i = 1; i < lblP.size(); ++i) delete lblP[i];
    lblP.resize(1);
    LinP[0]->hide();
    for (std::size_t i = 1; i < LinP.size(); ++i) delete LinP[i];
    LinP.resize(1);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            auto* label = new QLabel(picMain);
            label->setObjectName(QString("lblP_%1").arg(i));
            Hook(label, [this, i](QEvent::Type type, QMouseEvent*) {
                if (type == QEvent::MouseButtonRelease) lblP_Click(i);
                return true;
            });
            lblP.push_back(label);
            auto* line = new MapLine(picMain);
            line->setObjectName(QString("LinP_%1").arg(i));
            LinP.push_back(line);
        }
        QLabel* label = lblP[static_cast<std::size_t>(i)];
        label->setText(QString::number(i + 1));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet("QLabel { background-color: rgb(255, 192, 255); color: rgb(0, 0, 128);"
                             " border: 1px solid black; font: bold 7pt 'DejaVu Sans'; }");
        label->resize(20, 14);
    }
}

// An index outside the present lines is ignored.
void MapCanvas::PolygonEdgeColour(int i, const QColor& colour) {
    if (i >= 0 && i < static_cast<int>(LinP.size())) AsMapLine(LinP[static_cast<std::size_t>(i)])->SetColour(colour);
}

// Brings labels and edges into line with the polygon and the current map window. Grid positions
// are worked out again first, since they change with the window. Controls are rebuilt only when
// there are too few; surplus ones are not removed here, so callers that change the vertex count
// run PolygonControls first.
void MapCanvas::PoligonalDraw() {
    StudyPolygon& polygon = state_.mapView.polygon;
    if (!polygon.PolygonOn) return;
    PolygonGridPositions(polygon, state_.map);
    const int n = polygon.Count();
    if (static_cast<int>(lblP.size()) < n || static_cast<int>(LinP.size()) < n) PolygonControls(n);
    const double c = state_.mapView.MapCellPixels;
    const auto pixel = [&](int i) {
        return QPointF(polygon.StudyPolygonX[static_cast<std::size_t>(i)] * c,
                       polygon.StudyPolygonY[static_cast<std::size_t>(i)] * c);
    };
    for (int i = 0; i < n; ++i) {
        MapLine* edge = AsMapLine(LinP[static_cast<std::size_t>(i)]);
        // The last edge closes the polygon: with n = 5, edge 4 runs from vertex 4 back to vertex
        // 0.
        edge->SetEnds(pixel(i), pixel(i + 1 == n ? 0 : i + 1));
        edge->SetColour(kEdgeBlack);
        edge->show();
        edge->raise();
    }
    // A second loop, so that the labels are raised above every edge, including those of later
    // vertices.
    for (int i = 0; i < n; ++i) {
        QLabel* label = lblP[static_cast<std::size_t>(i)];
        const QPointF at = pixel(i);
        label->move(static_cast<int>(std::lround(at.x() - lblP[0]->width() / 2.0)),
                    static_cast<int>(std::lround(at.y() - lblP[0]->height() / 2.0)));
        label->show();
        label->raise();
    }
}

void MapCanvas::vispolig_Click() {
    RunCommand(Commands(), UserCommand::NewPolygon, "New Polygon", [this] { NewPolygonCommand(); });
}

// Without a count the present polygon stays untouched, whether or not there was a refusal to show.
void MapCanvas::NewPolygonCommand() {
    const NewPolygonAnswer answer = NewPolygonCount(ui_.InputText(kNewPolygonPrompt, kNewPolygonTitle, kNewPolygonDefault));
    if (!answer.refusal.empty()) ui_.Message(answer.refusal);
    if (!answer.count) return;
    // Run even when enough controls exist, so that going from 8 vertices to 5 leaves none of the
    // old ones on the map.
    PolygonControls(*answer.count);
    MakeRegularPolygon(state_.mapView.polygon, *answer.count, state_.map);
    PoligonalDraw();
}

void MapCanvas::savepolig_Click() {
    RunCommand(Commands(), UserCommand::SavePolygon, "SavePolygon", [this] { SavePolygonCommand(); });
}

// Does nothing unless a polygon is on. The folder is remembered only after a successful write.
void MapCanvas::SavePolygonCommand() {
    StudyPolygon& polygon = state_.mapView.polygon;
    if (!polygon.PolygonOn) return;
    const std::filesystem::path suggested = std::filesystem::path(state_.settings.PolygonFolder) / "Polig.pol";
    // The open dialog lists .pol files only.
    const std::optional<std::string> path =
        ChooseSaveFileWithExtension(ui_, "Save Polygon", suggested.string(), {{"File pol", {"*.pol"}}}, ".pol");
    if (!path) return;
    const bool written = SavePolygonFile(*path, polygon, ui_);
    if (written) {
        state_.settings.PolygonFolder = std::filesystem::path(*path).parent_path().string();
        frame_.SaveINI();
    }
    // The polygon is tested again because the save call is handed it and may leave it switched
    // off. In that case its labels and edges must leave the map too.
    if (!polygon.PolygonOn) {
        for (int i = 0; i < polygon.Count() && i < static_cast<int>(lblP.size()); ++i) {
            lblP[static_cast<std::size_t>(i)]->hide();
            if (i < static_cast<int>(LinP.size())) LinP[static_cast<std::size_t>(i)]->hide();
        }
    }
}

void MapCanvas::openpolig_Click() {
    RunCommand(Commands(), UserCommand::OpenPolygon, "OpenPolygon", [this] { OpenPolygonCommand(); });
}

void MapCanvas::OpenPolygonCommand() {
    const std::optional<std::string> path =
        ui_.ChooseOpenFile("Open Polygon", state_.settings.PolygonFolder, {{"File POL", {"*.POL", "*.pol"}}});
    if (!path) return;
    // The folder is remembered as soon as a file is chosen, even if reading that file then fails.
    state_.settings.PolygonFolder = std::filesystem::path(*path).parent_path().string();
    frame_.SaveINI();
    StudyPolygon& polygon = state_.mapView.polygon;
    if (!OpenPolygonFile(*path, polygon, state_.map, ui_)) return;
    // A vertex being carried belongs to the former polygon, so the move ends before the controls
    // are rebuilt.
    PoligMov = false;
    PolygonControls(polygon.Count());
    PoligonalDraw();
}

void MapCanvas::lblP_Click(int i) {
    PoligInd = i;
    if (PoligMov) {
        PoligMov = false;
        return;
    }
    // The label is hidden while its vertex is carried, so it cannot catch the press that puts the
    // vertex down. That press reaches the map and comes to MapPress as DropVertex.
    if (i >= 0 && i < static_cast<int>(lblP.size())) lblP[static_cast<std::size_t>(i)]->hide();
    PoligMov = true;
}

// ---- Point and site markers ----

void MapCanvas::pmpix_MouseDown(int i, Qt::MouseButton button) {
    // Presses are ignored during a study, and also when the point study window is not loaded.
    if (state_.studies.StudyRunning) return;
    Form24* points = windows_->PointStudyIfLoaded();
    if (!points) return;
    const StudyPoint& point = state_.pointStudy.Point(i);
    // The profile and the menu get the position of the point itself, not of the pointer, so a
    // press near the marker's rim still means the exact point.
    const PointMarker marker = PointMarkerAt(i, point.Name, point.Longitude, point.Latitude, state_.map);
    if (button == Qt::LeftButton) FillForm02(marker.MapMenuX, marker.MapMenuY, marker.profileName);
    else OpenMapMenu(marker.MapMenuX, marker.MapMenuY, marker.point);
}

// Shows the name of a point beside its marker. Without the point study window, or without a tip
// for that name, an earlier tip is hidden.
void MapCanvas::pmpix_MouseMove(int i) {
    Form24* points = windows_->PointStudyIfLoaded();
    const std::optional<std::string> tip =
        points ? PointMarkerTip(state_.pointStudy.Point(i).Name) : std::nullopt;
    if (!tip) {
        sito->hide();
        return;
    }
    const double c = state_.mapView.MapCellPixels;
    QLabel* marker = pmpix[i];
    sito->setText(Qs(*tip));
    // The width follows the text, with 12 pixels to spare for the margins.
    sito->resize(sito->fontMetrics().horizontalAdvance(sito->text()) + 12, 18);
    // The offset is in cells and so grows with the zoom: at 4 pixels a cell the tip stands 12
    // pixels right and 8 down.
    sito->move(static_cast<int>(marker->x() + 3 * c), static_cast<int>(marker->y() + 2 * c));
    sito->show();
    sito->raise();
}

// The press opens the profile and the release hides it, so it shows while the button is held.
void MapCanvas::pmpix_MouseUp() { HideProfile(); }

// A left press shows the profile to the site, if the map is shown; any other button opens the map
// menu's action for that site. The probe position and menu point are set before the two ways part,
// so both work from the site found.
void MapCanvas::shSite_MouseDown(int k, Qt::MouseButton button) {
    if (state_.studies.StudyRunning) return;
    if (k < 0 || k >= static_cast<int>(shSiteSite.size())) return;
    MapViewState& view = state_.mapView;
    const SiteMarkerSite& site = shSiteSite[static_cast<std::size_t>(k)];
    const MarkerSite found = FindMarkerSite(state_.settings.DbSitePath, site, state_.map, ui_);
    view.ProbeLon = found.ProbeLon;
    view.ProbeLat = found.ProbeLat;
    view.MapMenuPoint = {found.ProbeLon, found.ProbeLat};
    if (button != Qt::LeftButton) {
        windows_->MapMenu().spostatx(site.name);
        return;
    }
    if (view.MapShown) FillForm02(found.MapMenuX, found.MapMenuY, found.profileName);
}

// Checks the index against the name list. DrawSiteMarkers adds a name only after its label exists,
// so a valid name index is also valid in shSite.
void MapCanvas::shSite_MouseMove(int k) {
    const std::vector<std::string>& names = state_.mapView.MapSiteMarkerName;
    if (k < 0 || k >= static_cast<int>(names.size()) || names[static_cast<std::size_t>(k)].empty()) {
        sito->hide();
        return;
    }
    QLabel* marker = shSite[static_cast<std::size_t>(k)];
    sito->setText(Qs(names[static_cast<std::size_t>(k)]));
    sito->resize(sito->fontMetrics().horizontalAdvance(sito->text()) + 12, 18);
    sito->move(marker->x() + marker->width(), marker->y() + marker->height() / 2);
    sito->show();
    sito->raise();
}

void MapCanvas::shSite_MouseUp() { HideProfile(); }

// ---- Transmitter markers, list and captions ----

void MapCanvas::lblTx_MouseDown(int i, Qt::MouseButton button) {
    // The right button opens the editor for this slot and leaves the current transmitter as it
    // was. The other buttons make the slot current and recolour the rows to match.
    if (button == Qt::RightButton) {
        // The editor's activation makes its slot current; a marker only shows it there.
        const std::int16_t current = state_.stations.TxCurrent;
        frame_.Side().OpenStationEditor(i, true);
        state_.stations.TxCurrent = current;
        return;
    }
    state_.stations.TxCurrent = static_cast<std::int16_t>(i);
    frame_.Side().RecolourRows();
}

// The card gives way to an active station editor. When FillForm11 returns false the card is not
// placed.
void MapCanvas::lblTx_MouseMove(int i) {
    if (frame_.Side().ActiveIsStationEditor()) {
        windows_->TxCard().hide();
        return;
    }
    if (!frame_.FillForm11(i)) return;
    frame_.Side().PlaceTxCard(lblTx[i], true);
}

void MapCanvas::lblTx_MouseUp() {
    windows_->TxCard().hide();
}

// The town under the pointer is the one disabled label. The previous one is enabled again first,
// and its index is checked because the list may have become shorter since.
void MapCanvas::lblTown_MouseMove(int i) {
    if (i < 0 || i >= static_cast<int>(lblTown.size())) return;
    if (i != UiHoverTownPrev && UiHoverTownPrev >= 0 && UiHoverTownPrev < static_cast<int>(lblTown.size()))
        lblTown[static_cast<std::size_t>(UiHoverTownPrev)]->setEnabled(true);
    UiHoverTownPrev = i;
    lblTown[static_cast<std::size_t>(i)]->setEnabled(false);
}

}  // namespace nebw
