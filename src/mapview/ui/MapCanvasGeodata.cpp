// The map canvas: the geodata layers of the map picture (graticule, lines, border, coast, cities abroad).

#include "mapview/ui/MapCanvas.h"

#include "mapview/ui/MainFrame.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/CommandBar.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/ui/QtColour.h"
#include "mapview/GeoLayers.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/StatusStripInteraction.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPen>

#include <optional>

namespace nebw {

namespace {

// Draws into picMain's image. The painter is let go before every yield: a resize delivered
// meanwhile re-creates the image, and the next stroke starts on the new one with the same pen.
class PictureCanvas : public GeoCanvas {
public:
    PictureCanvas(MapPicture& picture, double cellPixels) : picture_(picture), cellPixels_(cellPixels) {}

    void Pen(int width, std::int32_t colour, bool dotted) override {
        pen_ = QPen(ToQColor(colour), width, dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (painter_) painter_->setPen(pen_);
    }
    void Segment(int x1, int y1, int x2, int y2) override { Painter().drawLine(x1, y1, x2, y2); }
    void City(const GeoCityLabel& label) override {
        QPainter& p = Painter();
        QFont font("DejaVu Sans");
        font.setPointSize(label.pointSize);
        font.setStyleStrategy(QFont::NoAntialias);  // names in the pure town colour, like the lines
        p.setFont(font);
        const QString caption = QString::fromStdString(label.caption);
        const QFontMetrics metrics(font, &picture_.Image());
        const double w = metrics.horizontalAdvance(caption) / cellPixels_;
        const double h = metrics.height() / cellPixels_;
        // The name is centred over the city and ends half a cell above it.
        const int left = static_cast<int>((label.gx - w / 2) * cellPixels_);
        const int top = static_cast<int>((label.gy - h - 0.5) * cellPixels_);
        p.setPen(ToQColor(label.colour));
        p.drawText(left, top + metrics.ascent(), caption);
        p.setPen(pen_);
    }
    // What is drawn goes to the screen when the painter is let go.
    void Suspend() { painter_.reset(); }

private:
    QPainter& Painter() {
        if (!painter_) {
            painter_.emplace(&picture_.Image());
            painter_->setRenderHint(QPainter::Antialiasing, false);
            painter_->setPen(pen_);
        }
        return *painter_;
    }

    MapPicture& picture_;
    double cellPixels_;
    QPen pen_;
    std::optional<QPainter> painter_;
};

}  // namespace

void MapCanvas::ShowGeoDetail() { ShowGeoDetail(state_.mapView.MapPrinting); }

void MapCanvas::ShowGeoDetail(bool prt) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } const restore;
    state_.mapView.markers.worldCities.clear();

    GeoLayersInput input;
    input.map = &state_.map;
    input.MapCellPixels = state_.mapView.MapCellPixels;
    input.TownDensityLevel = state_.mapView.TownDensityLevel;
    input.DbTownCountry = state_.settings.DbTownCountry;
    input.MapShowRoads = state_.settings.MapShowRoads;
    input.MapShowHighways = state_.settings.MapShowHighways;
    input.MapShowTownBounds = state_.settings.MapShowTownBounds;
    input.MapShowProvBounds = state_.settings.MapShowProvBounds;
    input.MapShowRegionBounds = state_.settings.MapShowRegionBounds;
    input.geoDetail = state_.geoDetail;
    input.AppPath = state_.program.AppPath;
    input.prt = prt;

    PictureCanvas canvas(*picMain, input.MapCellPixels);
    StatusStripInteraction strip(
        ui_, [this](const std::string& text) { frame_.ShowStatusText(text); },
        [this](double f) { frame_.ShowStatusProgress(f); },
        [this, &canvas] {
            canvas.Suspend();
            picMain->ShowNow();
        });
    state_.mapView.markers.worldCities = DrawGeoDetail(input, canvas, strip);
    canvas.Suspend();
    picMain->update();
}

}  // namespace nebw
