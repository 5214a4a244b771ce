// Form01: what the printed report copies of the main window, read here so that the report's page
// never reaches into this window's controls.

#include "mapview/ui/MainWindow.h"

#include "mapview/ui/MapLine.h"
#include "mapview/ui/MapPicture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace nebw {

namespace {

// "Label48_3" is element 3 of the set Label48; a name without a numeric suffix is a single control.
void SplitIndex(const QString& objectName, MirroredControl& record) {
    static const QRegularExpression element("^(.+)_(\\d+)$");
    const QRegularExpressionMatch m = element.match(objectName);
    if (m.hasMatch()) {
        record.name = m.captured(1);
        record.index = m.captured(2).toInt();
    } else {
        record.name = objectName;
    }
}

// A colour as a style sheet writes it: "#rrggbb", a colour name, rgb(r, g, b) or rgba(r, g, b, a).
std::optional<QColor> StyleColour(const QString& value) {
    static const QRegularExpression rgb("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)$");
    const QRegularExpressionMatch m = rgb.match(value);
    if (m.hasMatch()) {
        QColor colour(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!m.captured(4).isEmpty()) colour.setAlpha(m.captured(4).toInt());
        return colour;
    }
    const QColor named = QColor::fromString(value);
    if (named.isValid()) return named;
    return std::nullopt;
}

// The background a control paints: its style sheet's, else its palette's when it fills its
// background; none when it paints none of its own.
std::optional<QColor> OwnBackground(const QWidget* w) {
    static const QRegularExpression declared("background(?:-color)?\\s*:\\s*([^;}]+)");
    const QRegularExpressionMatch m = declared.match(w->styleSheet());
    if (m.hasMatch()) return StyleColour(m.captured(1).trimmed());
    if (w->autoFillBackground()) return w->palette().color(QPalette::Window);
    return std::nullopt;
}

MapMarkerShown MarkerShown(const QLabel* label) {
    return {QPointF(label->x() + label->width() / 2.0, label->y() + label->height() / 2.0), label->text(),
            label->font().pointSizeF(), !label->isHidden()};
}

// The first `most` labels of a set.
template <typename Labels>
std::vector<MapMarkerShown> MarkersShown(const Labels& labels, std::size_t most = SIZE_MAX) {
    std::vector<MapMarkerShown> markers;
    for (const QLabel* label : labels) {
        if (markers.size() >= most) break;
        markers.push_back(MarkerShown(label));
    }
    return markers;
}

}  // namespace

std::vector<MirroredControl> Form01::MirroredControls() const {
    std::vector<MirroredControl> records;
    for (const QWidget* w : findChildren<QWidget*>()) {
        if (w->objectName().isEmpty()) continue;
        MirroredControl record;
        if (const auto* label = qobject_cast<const QLabel*>(w)) record.text = label->text();
        else if (const auto* box = qobject_cast<const QLineEdit*>(w)) record.text = box->text();
        else if (const auto* button = qobject_cast<const QPushButton*>(w)) record.text = button->text();
        else continue;
        SplitIndex(w->objectName(), record);
        record.visible = !w->isHidden();
        record.background = OwnBackground(w);
        records.push_back(std::move(record));
    }
    return records;
}

SidePanelsShown Form01::SidePanels() const {
    return {!picTxPar->isHidden(), !picMTxPar->isHidden(), !picMeasure->isHidden()};
}

std::vector<MapEdge> Form01::PolygonEdges(int count) const {
    std::vector<MapEdge> edges;
    const int n = std::min(count, static_cast<int>(LinP.size()));
    for (int i = 0; i < n; ++i) {
        const MapLine* edge = AsMapLine(LinP[static_cast<std::size_t>(i)]);
        edges.push_back({edge->Start(), edge->End()});
    }
    return edges;
}

std::vector<MapMarkerShown> Form01::SiteMarkers() const { return MarkersShown(shSite); }

std::vector<MapMarkerShown> Form01::TownMarkers() const { return MarkersShown(lblTown); }

std::vector<MapMarkerShown> Form01::PolygonCorners(int count) const {
    return MarkersShown(lblP, static_cast<std::size_t>(std::max(count, 0)));
}

std::vector<MapMarkerShown> Form01::PointMarkers() const { return MarkersShown(pmpix); }

std::vector<MapMarkerShown> Form01::TxMarkers() const { return MarkersShown(lblTx); }

QString Form01::TxMarkerStyle() const { return lblTx[0]->styleSheet(); }

QImage Form01::MapImage() { return picMain->Image(); }

}  // namespace nebw
