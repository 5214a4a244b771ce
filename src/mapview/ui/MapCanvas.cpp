// The map canvas: the picture, its read-out, the controls over it and what is painted into it.

#include "mapview/ui/MapCanvas.h"

#include "mapview/ui/MainFrame.h"
#include "app/AppState.h"
#include "core/MissingTerrain.h"
#include "core/Interaction.h"
#include "core/TextFile.h"
#include "mapview/MainWindowLayout.h"
#include "mapview/ui/MapLine.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/ToolIcons.h"
#include "pointstudy/TerrainProfile.h"
#include "pointstudy/ui/PointStudyWindows.h"
#include "core/Geodesy.h"
#include "core/TerrainTiles.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/NotesBox.h"
#include "core/ui/WindowOpeners.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "startup/ui/LoadingWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/AntennaPatterns.h"
#include "stations/TxCard.h"
#include "stations/ui/TxCard.h"
#include "core/OwnCurves.h"
#include "core/ui/ImageTransparency.h"
#include "core/ui/WindowKit.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include "core/ui/QtColour.h"
#include "core/ui/WaitCursor.h"
#include "mapview/ElevationMap.h"
#include "mapview/ScaleBar.h"
#include "mapview/ToolbarState.h"
#include "mapview/ui/StatusStripInteraction.h"
#include "measurements/ui/MeasurementViewers.h"
#include "multiproject/ui/MultiProjectWindow.h"
#include <memory>
#include <QFontMetrics>
#include <QPainter>
#include <vector>
#include "app/ProjectFlowsOf.h"
#include "core/FieldStrength.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/OverlayPanels.h"
#include "project/ProjectFlows.h"
#include "startup/ui/CofdmWindow.h"
#include "studies/FieldCells.h"
#include <QComboBox>
#include <QFontMetricsF>
#include <optional>
#include "startup/ChannelPlans.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/MapMarkers.h"
#include "mapview/ui/MainWindowShown.h"
#include "studies/ui/StudySettingsWindow.h"
#include <QPixmap>
#include <cmath>

namespace nebw {

namespace {

// Paints into the map picture's pixels as the measurement tracks look (no smoothing, round ends)
// and shows the result.
template <class Paint>
void PaintTrack(MapPicture* picture, Paint paint) {
    {
        // The inner block destroys the painter before update() is called, so the drawing on the
        // image is finished when the repaint is requested.
        QPainter p(&picture->Image());
        p.setRenderHint(QPainter::Antialiasing, false);
        paint(p);
    }
    // Painting into the image does not touch the widget; without this the track would wait for
    // some other repaint.
    picture->update();
}

// Round caps close the notch that would show where two separately drawn segments meet at an angle.
QPen TrackPen(std::int32_t colour, int width) {
    return QPen(ToQColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

// Stores references and creates no control: the widget pointers stay null until the Build methods
// have run, and the four arguments must outlive the canvas.
MapCanvas::MapCanvas(MainFrame& frame, AppState& state, UserInteraction& ui, WindowOpeners& windows)
    : frame_(frame), state_(state), ui_(ui), windows_(&windows) {}

// Comes before BuildMapControls, which makes its controls children of picMain. pictmp is created
// second under the same parent, so it stacks above the picture once it is shown.
void MapCanvas::BuildPicture(QWidget* central) {
    picMain = new MapPicture(state_.mainView, central);
    pictmp = new QWidget(central);
    pictmp->setObjectName("pictmp");
    pictmp->setVisible(false);
}

void MapCanvas::PlacePicture(const PixelRect& place) {
    // Both get the same rectangle, so the cover fits the picture exactly. The cast gives the
    // braced list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(picMain), pictmp}) w->setGeometry(place.left, place.top, place.width, place.height);
}

void MapCanvas::ShowPictureNow() { picMain->ShowNow(); }
void MapCanvas::UpdatePicture() { picMain->update(); }
int MapCanvas::PictureWidth() const { return picMain->width(); }
PixelSurface& MapCanvas::PictureSurface() { return picMain->Surface(); }
QImage& MapCanvas::PictureImage() { return picMain->Image(); }

void MapCanvas::ShowPointerReadout(bool shown) {
    // Label55 is named here because BuildReadout leaves it out of readoutCaptions.
    for (QWidget* w : {Label10, Label11, Label14, Label27, Label56, Label66, Label55}) w->setVisible(shown);
    for (QWidget* w : readoutCaptions) w->setVisible(shown);
}

void MapCanvas::SetFieldCaption(const std::string& text) { Label55->setText(QString::fromStdString(text)); }
void MapCanvas::HidePanLine() { Line10->hide(); }

void MapCanvas::MoveTxMarkersTo(int left) {
    // Changes the horizontal place alone: height, visibility and the model's marker records stay
    // as they are.
    for (QLabel* label : lblTx) label->move(left, label->y());
}

void MapCanvas::BuildReadout(QWidget* picTask) {
    // The pointer read-out: each value above its caption; Label55 is the field's caption.
    Label55 = Caption("Label55", "Field", picTask);
    QFont captionFont("DejaVu Sans", 6);
    QFont valueFont("DejaVu Sans", 7);
    // One row per value: the address of the member to fill, its object name, its caption and its
    // column. Columns abut, as 2 + 72 = 74 and 74 + 72 = 146. A null caption marks the field's
    // row, which uses Label55 so that SetFieldCaption can rename it.
    const struct {
        QLabel** value;
        const char* name;
        const char* caption;
        int left, width;
    } readouts[] = {{&Label10, "Label10", "Longitude", 2, 72},  {&Label11, "Label11", "Latitude", 74, 72},
                    {&Label14, "Label14", "H. asl", 146, 38},   {&Label27, "Label27", "Dist. Km", 184, 40},
                    {&Label56, "Label56", nullptr, 224, 36},    {&Label66, "Label66", "Delay \u00b5S", 260, 38}};
    for (const auto& r : readouts) {
        *r.value = Caption(r.name, "", picTask);
        (*r.value)->setFont(valueFont);
        (*r.value)->setAlignment(Qt::AlignCenter);
        (*r.value)->setGeometry(r.left, 1, r.width, 13);
        // The name takes its number from the captions stored so far, so the field's row leaves no
        // gap: the delay caption is readoutCaptions_4.
        QLabel* caption = r.caption ? Caption(QString("readoutCaptions_%1").arg(readoutCaptions.size()),
                                              QString::fromUtf8(r.caption), picTask)
                                    : Label55;
        if (r.caption) readoutCaptions.push_back(caption);
        caption->setFont(captionFont);
        caption->setAlignment(Qt::AlignCenter);
        // Starts where the value above ends, 1 + 13 = 14.
        caption->setGeometry(r.left, 14, r.width, 11);
    }
}

void MapCanvas::BuildMapControls() {
    // The rubber rectangles let the mouse through, so presses and moves over them still reach the
    // picture.
    for (QFrame** shape : {&sh_zoom, &Shape2}) {
        *shape = new QFrame(picMain);
        (*shape)->setFrameShape(QFrame::Box);
        (*shape)->setStyleSheet("border: 1px solid black; background: transparent;");
        (*shape)->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*shape)->hide();
    }
    sh_zoom->setObjectName("sh_zoom");
    Shape2->setObjectName("Shape2");
    // The window is the context object of these connections, so Qt drops the lambdas, which hold
    // this, when the window is destroyed.
    QObject::connect(picMain, &MapPicture::pressed, &frame_.Window(),
            [this](QPointF p, Qt::MouseButton button) { picMain_MouseDown(p.x(), p.y(), button); });
    QObject::connect(picMain, &MapPicture::moved, &frame_.Window(), [this](QPointF p, Qt::MouseButtons) { picMain_MouseMove(p.x(), p.y()); });
    QObject::connect(picMain, &MapPicture::released, &frame_.Window(),
            [this](QPointF p, Qt::MouseButton button) { picMain_MouseUp(p.x(), p.y(), button); });
    Line10 = new MapLine(picMain, 1);
    Line10->setObjectName("Line10");
    Line10->setVisible(false);
    // Line and label 0 are made here because ResetMarkersForNewProgram uses both without looking
    // at the size of the vectors.
    LinP.push_back(new MapLine(picMain));
    LinP[0]->setObjectName("LinP_0");
    LinP[0]->setVisible(false);
    lblP.push_back(Caption("lblP_0", "", picMain));
    lblP[0]->setVisible(false);
    for (int i = 0; i < 20; ++i) {
        // Captions count from one: index 0 reads 1 and index 19 reads 20.
        pmpix[i] = Caption(QString("pmpix_%1").arg(i), QString::number(i + 1), picMain);
        pmpix[i]->setVisible(false);
        lblTx[i] = Caption(QString("lblTx_%1").arg(i), QString::number(i + 1), picMain);
        lblTx[i]->setVisible(false);
    }
    shSite.push_back(NewSiteMarker(0));
    sito = new QLineEdit(picMain);
    sito->setObjectName("sito");
    sito->setReadOnly(true);
    sito->setFrame(true);
    sito->setStyleSheet("background-color: rgb(255, 255, 192); font: 7pt 'DejaVu Sans';");
    // The tip must not take the pointer away from the marker whose name it shows.
    sito->setAttribute(Qt::WA_TransparentForMouseEvents);
    sito->hide();
    HookMapLabels();
}

// Copies the current slot's fields into a ProfileTransmitter, lets FillProfile compute the path,
// then stores the end point in the model and hands the result to the profile window. Without
// loaded terrain it returns true and does nothing.
bool MapCanvas::FillForm02(double xxp, double yyp, const std::string& name) {
    if (!state_.terrain.tiles) return true;
    Form02& window = windows_->Profile();
    window.SetProfileHeight();
    const StationRecord& slot = state_.stations.Slot(state_.stations.TxCurrent);
    ProfileTransmitter tx;
    tx.TxCurrent = state_.stations.TxCurrent;
    tx.TxSiteName = slot.TxSiteName;
    tx.TxLat = slot.TxLat;
    tx.TxLon = slot.TxLon;
    tx.TxHeightAsl = slot.TxHeightAsl;
    tx.TxHeightAgl = slot.TxHeightAgl;
    tx.TxFreqMHz = slot.TxFreqMHz;
    tx.TxDelayUs = slot.TxDelayUs;
    TileCache& tiles = *state_.terrain.tiles;
    const PropagationSettings& prop = state_.options.propagation;
    const ProfileFill fill = FillProfile(
        xxp, yyp, name, state_.map, tx, prop.PropRxHeight, prop.PropModelName,
        [&tiles](ArcSecondCoordinate lon, ArcSecondCoordinate lat) { return TerrainHeight(tiles, lon, lat); },
        frame_.StudyFieldContext());
    // Leaves before the model is written, so Long2 and Lati2 keep the previous end point.
    if (fill.outcome == ProfileOutcome::OffMap) return true;
    MapViewState& view = state_.mapView;
    view.Long2 = fill.Long2;
    view.Lati2 = fill.Lati2;
    window.SetProfileCaption(fill.caption);
    // Here the end point and the caption are already the new ones, though no chart is shown.
    if (fill.outcome == ProfileOutcome::TooFar) return false;
    // A chart without a probe leaves the earlier probe position and height in the model.
    if (fill.chart.probed) {
        view.ProbeLon = fill.chart.ProbeLon;
        view.ProbeLat = fill.chart.ProbeLat;
        view.DemPointHeight = fill.chart.DemPointHeight;
    }
    window.ShowProfile(fill.panel, fill.chart);
    // Comes after FillProfile, whose height look-ups go through this same tile cache.
    TellMissingTiles({}, tiles, ui_);
    return true;
}

void MapCanvas::DrawScale(double scala) {
    // The prefix selects the free function that computes the bar; the plain name would be this
    // method. If the bar is not to be drawn, the picture stays untouched.
    const ScaleBar bar = nebw::DrawScale(scala, state_.map.MapGridSize, state_.mapView.MapCellPixels);
    if (!bar.drawn) return;
    // The bar goes in through the surface before a painter opens on the same image, so the
    // captions land on top of it.
    PaintScaleBar(bar, picMain->Surface());
    QPainter painter(&picMain->Image());
    QFont font("DejaVu Sans");
    font.setPointSizeF(7);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    // Raised by the descent so that the tails of letters end at the bar's bottom: bottom 40 with
    // descent 3 gives baseline 37.
    const int baseline = static_cast<int>(bar.barBottom) - metrics.descent();
    painter.drawText(3, baseline, QString::fromStdString(bar.unit));
    for (int i = 0; i < 3; ++i) {
        const QString caption = QString::fromStdString(bar.captions[static_cast<std::size_t>(i)]);
        // Captions end three pixels left of their tick: with the tick at 100 and a caption 20
        // wide, the text starts at 77.
        const int right = static_cast<int>(bar.tickX[static_cast<std::size_t>(i)]) - 3;
        painter.drawText(right - metrics.horizontalAdvance(caption), baseline, caption);
    }
    painter.end();
    picMain->update();
}

void MapCanvas::ClearMap() {
    picMain->Clear();
}

// The marks go into the picture's pixels in both modes; prt decides only whether a name becomes a
// label or is painted too. Nothing here requests a repaint, so painted names appear with the
// picture's next one.
void MapCanvas::DrawTowns(const TownOverlay& towns, bool prt) {
    QPainter painter(&picMain->Image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor colour = ToQColor(towns.colour);
    painter.setPen(colour);
    const double r = towns.markerRadiusPx;
    for (const TownLabel& town : towns.towns) {
        // A radius of zero or less means names without marks.
        if (r > 0) painter.drawEllipse(QPointF(town.px, town.py), r, r);
        QFont font("DejaVu Sans");
        font.setPointSize(prt ? town.printFontSize : town.fontSize);
        const QFontMetricsF metrics(font);
        const QString caption = Qs(town.caption);
        // Measured with the font of the chosen mode, since the place depends on the size of the
        // caption.
        const PixelPoint at = TownTextTopLeft(town, metrics.horizontalAdvance(caption), metrics.height());
        if (prt) {
            // The printed page takes the names as labels, placed over the map.
            auto* label = new QLabel(caption, picMain);
            // Numbered before the label is stored, so the number equals its index in lblTown.
            label->setObjectName(QString("lblTown_%1").arg(lblTown.size()));
            label->setFont(font);
            ApplyStyleSheet(label, QString("color: %1; background: transparent;").arg(colour.name()));
            label->adjustSize();
            label->move(static_cast<int>(at.px), static_cast<int>(at.py));
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->show();
            lblTown.push_back(label);
            // Recorded together with the label, because MainWindowShown gives the printed page its
            // markers from the model and not from the controls.
            state_.mapView.markers.printedTowns.push_back(town);
        } else {
            painter.setFont(font);
            // drawText wants the baseline while the computed place is the top edge, hence the
            // ascent: top 50 with ascent 9 gives 59.
            painter.drawText(QPointF(at.px, at.py + metrics.ascent()), caption);
        }
    }
    painter.end();
}

void MapCanvas::RemoveTownMarkers() {
    // Deleting a label also takes it out of its parent picture. The vector is cleared straight
    // after, so no dangling pointer remains.
    for (QLabel* label : lblTown) delete label;
    lblTown.clear();
    state_.mapView.markers.printedTowns.clear();
}

void MapCanvas::HidePointMarkers() {
    for (QLabel* marker : pmpix) marker->hide();
    // The records are reset with the labels; otherwise the printed page would still show the
    // markers.
    state_.mapView.markers.points = {};
    state_.mainView.pointMarkers.Drop();  // a main window built later shows none either
}

void MapCanvas::ShowPointMarkers(const PointMarkerPlaces& places) {
    const double c = state_.mapView.MapCellPixels;
    // kStudyPointCount must not exceed the 20 labels of pmpix.
    for (int k = 0; k < kStudyPointCount; ++k) {
        QLabel* marker = pmpix[k];
        const PointMarkerPlace& place = places[static_cast<std::size_t>(k)];
        // Written before the hidden case is skipped, so the model also learns which markers are
        // off. The place is kept in map cells, not pixels.
        state_.mapView.markers.points[static_cast<std::size_t>(k)] = {place.shown, place.x, place.r};
        marker->setText(QString::number(k + 1));
        if (!place.shown) {
            marker->hide();
            continue;
        }
        marker->adjustSize();  // sized to its caption before it is centred
        // Cells times pixels per cell, less half the label: at 4 pixels per cell, x = 100 and a
        // label 10 wide give 400 - 5 = 395.
        marker->move(static_cast<int>(c * place.x - marker->width() / 2.0),
                     static_cast<int>(c * place.r - marker->height() / 2.0));
        marker->show();
        marker->raise();
    }
}

void MapCanvas::RestoreMapCursor() { picMain->unsetCursor(); }

void MapCanvas::ResetMarkersForNewProgram() {
    LinP[0]->hide();
    lblP[0]->hide();
    HidePointMarkers();
    for (int i = 0; i < 20; ++i) {
        const std::size_t r = static_cast<std::size_t>(i);
        pmpix[r]->setText(QString::number(i + 1));
        lblTx[r]->setText(QString::number(i + 1));
        // Goes through HideTxLabel rather than hide() so that the model's record follows. Slot 0
        // is skipped and keeps its visibility.
        if (i >= 1) HideTxLabel(i);
    }
}

void MapCanvas::hidepolig_Click() {
    RunCommand(Commands(), UserCommand::HidePolygon, "Hide Polygon", [this] {
    StudyPolygon& polygon = state_.mapView.polygon;
    // Bounded by the labels as well as the polygon's count, since the vectors start with one
    // element and may be shorter than the polygon. The lines are checked separately for the same
    // reason.
    for (int i = 0; i < polygon.Count() && i < static_cast<int>(lblP.size()); ++i) {
        lblP[static_cast<std::size_t>(i)]->hide();
        if (i < static_cast<int>(LinP.size())) LinP[static_cast<std::size_t>(i)]->hide();
    }
    // Called after the loop, which still needs the polygon's count.
    HidePolygon(polygon);
    });
}

void MapCanvas::pictmp_Click() {
    // A click on the cover takes it away, and the picture beneath receives the mouse again.
    pictmp->hide();
}



void MapCanvas::DrawMeasureTrack(const std::vector<DabTrackSegment>& segments, int penWidth) {
    // With no segments there is nothing to paint, and the repaint is spared.
    if (segments.empty()) return;
    PaintTrack(picMain, [&](QPainter& p) {
        for (const DabTrackSegment& s : segments) {
            p.setPen(TrackPen(s.colour, penWidth));
            p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
        }
    });
}

void MapCanvas::DrawMeasureTrack(const FmDrawingResult& drawing) {
    const std::array<std::int32_t, kLegendColours>& colours = state_.studies.LegendColour;
    // A dot's radius is one map cell, so dots grow with the zoom: at 4 pixels per cell a dot is 8
    // pixels across.
    const double radius = state_.mapView.MapCellPixels;
    PaintTrack(picMain, [&](QPainter& p) {
        for (const FmDrawnSample& d : drawing.samples) {
            // Skipped before the colour look-up, so the class of an unmarked sample is not used.
            if (d.mark == FmMark::Nothing) continue;
            // at() throws for a class outside the legend's colours, so a marked sample must carry
            // a class from 0 to kLegendColours - 1.
            const std::int32_t colour = colours.at(static_cast<std::size_t>(d.colourClass));
            p.setPen(TrackPen(colour, d.lineWidth));
            if (d.mark == FmMark::Dot) {
                // The brush fills the dot; lines ignore it, so it need not be reset for the
                // samples that follow.
                p.setBrush(ToQColor(colour));
                p.drawEllipse(QPointF(d.x, d.y), radius, radius);
            } else {
                p.drawLine(QPointF(d.fromX, d.fromY), QPointF(d.x, d.y));
            }
        }
    });
}

CommandEnv MapCanvas::Commands() { return frame_.Commands(); }

}  // namespace nebw
