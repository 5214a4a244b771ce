// Form01: what the printed report reproduces of the main window, gathered here into one record
// from this window's own controls, so that the page never reaches into any window's controls.

#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/QtColour.h"
#include "mapview/ui/MapLine.h"
#include "mapview/ui/MapPicture.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace nebw {

namespace {

std::optional<ShownCaption::Colour> Colour(const QColor& colour) {
    if (!colour.isValid()) return std::nullopt;
    return ShownCaption::Colour{FromQColor(colour), colour.alpha()};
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
std::optional<ShownCaption::Colour> OwnBackground(const QWidget* w) {
    static const QRegularExpression declared("background(?:-color)?\\s*:\\s*([^;}]+)");
    const QRegularExpressionMatch m = declared.match(w->styleSheet());
    if (m.hasMatch()) {
        const std::optional<QColor> colour = StyleColour(m.captured(1).trimmed());
        return colour ? Colour(*colour) : std::nullopt;
    }
    if (w->autoFillBackground()) return Colour(w->palette().color(QPalette::Window));
    return std::nullopt;
}

// The captions gathered under their names, an element of a set with its index.
class Captions {
public:
    explicit Captions(std::vector<ShownCaption>& out) : out_(out) {}
    void Add(const char* name, const QLabel* label, std::optional<int> index = std::nullopt) {
        Push(name, index, label->text(), label);
    }
    void Add(const char* name, const QPushButton* button, int index) { Push(name, index, button->text(), button); }
    template <typename Set>
    void AddSet(const char* name, const Set& set) {
        for (std::size_t i = 0; i < set.size(); ++i) Add(name, set[i], static_cast<int>(i));
    }

private:
    void Push(const char* name, std::optional<int> index, const QString& text, const QWidget* w) {
        out_.push_back({name, index, text.toStdString(), !w->isHidden(), OwnBackground(w)});
    }
    std::vector<ShownCaption>& out_;
};

ShownMarker MarkerShown(const QWidget* label, const QString& text = {}) {
    return {label->x() + label->width() / 2.0, label->y() + label->height() / 2.0, text.toStdString(),
            label->font().pointSizeF(), !label->isHidden()};
}

// The first `most` labels of a set.
template <typename Labels>
std::vector<ShownMarker> MarkersShown(const Labels& labels, std::size_t most = SIZE_MAX) {
    std::vector<ShownMarker> markers;
    for (const QLabel* label : labels) {
        if (markers.size() >= most) break;
        markers.push_back(MarkerShown(label, label->text()));
    }
    return markers;
}

}  // namespace

MainViewShown Form01::Shown() const {
    MainViewShown shown;
    shown.picTxPar = !picTxPar->isHidden();
    shown.picMTxPar = !picMTxPar->isHidden();
    shown.picMeasure = !picMeasure->isHidden();

    Captions c(shown.captions);
    // One station.
    c.AddSet("Label23", Label23);
    for (std::size_t k = 0; k < lav.size(); ++k) c.Add("lav", lav[k], static_cast<int>(k));
    for (const auto& [k, label] : lac) c.Add("lac", label, k);
    c.Add("lblTx0", lblTx0);
    // The list.
    for (const QLabel* header : listHeaders) c.Add(header->objectName().toLatin1().constData(), header);
    for (std::size_t r = 0; r < Label71.size(); ++r) c.Add("Label71", Label71[r], static_cast<int>(r));
    c.AddSet("Label48", Label48);
    c.AddSet("Label51", Label51);
    c.AddSet("Label49", Label49);
    c.AddSet("Label50", Label50);
    c.AddSet("Label52", Label52);
    // The measurement panel.
    c.Add("Label8", Label8);
    c.Add("Label6", Label6);
    for (const auto& [k, label] : lavMeasure) c.Add("lav", label, k);
    // The legend, population, zoom, date, version and notes.
    c.Add("Label18", Label18);
    c.Add("Label65", Label65);
    c.AddSet("Label1", Label1);
    c.AddSet("Label1d", Label1d);
    c.Add("lblMod", lblMod);
    c.Add("Label29", Label29);
    c.Add("Label7", Label7);
    c.Add("lblZL", lblZL);
    c.Add("lblData", lblData);
    c.Add("lblOra", lblOra);
    c.Add("Label61", Label61);
    shown.captions.push_back({"Text4", std::nullopt, Text4->text().toStdString(), !Text4->isHidden(), std::nullopt});
    c.Add("pdvmodprop", pdvmodprop);

    // The markers.
    shown.sites = MarkersShown(shSite);
    shown.towns = MarkersShown(lblTown);
    shown.worldCities = lblWorldCity;
    const int corners = std::max(state_.mapView.polygon.Count(), 0);
    shown.corners = MarkersShown(lblP, static_cast<std::size_t>(corners));
    const int edges = std::min(corners, static_cast<int>(LinP.size()));
    for (int i = 0; i < edges; ++i) {
        const MapLine* edge = AsMapLine(LinP[static_cast<std::size_t>(i)]);
        shown.edges.push_back({edge->Start().x(), edge->Start().y(), edge->End().x(), edge->End().y()});
    }
    shown.points = MarkersShown(pmpix);
    shown.transmitters = MarkersShown(lblTx);
    shown.txMarkerStyle = lblTx[0]->styleSheet().toStdString();
    return shown;
}

QImage Form01::MapImage() { return picMain->Snapshot(); }

}  // namespace nebw
