// Form01: what the printed report reproduces of the main window, gathered here into one record
// from this window's own controls, so that the page never reaches into any window's controls.

#include "mapview/ui/MainWindowShown.h"

#include "core/ui/ClickablePicture.h"
#include "core/ui/QtColour.h"
#include "app/AppState.h"
#include "mapview/MapMarkers.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/CommandBar.h"
#include "mapview/ui/MapCanvas.h"
#include "mapview/ui/SideColumn.h"
#include "mapview/ui/MapLine.h"
#include "mapview/ui/MapPicture.h"
#include "core/ui/NotesBox.h"

#include <QLabel>
#include <QLineEdit>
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

}  // namespace

MainViewShown MainWindowShown(const Form01& form, const AppState& state) {
    const SideColumn& main = form.Side();
    MainViewShown shown;
    shown.picTxPar = !main.picTxPar->isHidden();
    shown.picMTxPar = !main.picMTxPar->isHidden();
    shown.picMeasure = !main.picMeasure->isHidden();

    Captions c(shown.captions);
    // One station.
    c.AddSet("Label23", main.Label23);
    for (std::size_t k = 0; k < main.lav.size(); ++k) c.Add("lav", main.lav[k], static_cast<int>(k));
    for (const auto& [k, label] : main.lac) c.Add("lac", label, k);
    c.Add("lblTx0", main.lblTx0);
    // The list.
    for (const QLabel* header : main.listHeaders) c.Add(header->objectName().toLatin1().constData(), header);
    for (std::size_t r = 0; r < main.Label71.size(); ++r) c.Add("Label71", main.Label71[r], static_cast<int>(r));
    c.AddSet("Label48", main.Label48);
    c.AddSet("Label51", main.Label51);
    c.AddSet("Label49", main.Label49);
    c.AddSet("Label50", main.Label50);
    c.AddSet("Label52", main.Label52);
    // The measurement panel.
    c.Add("Label8", main.Label8);
    c.Add("Label6", main.Label6);
    for (const auto& [k, label] : main.lavMeasure) c.Add("lav", label, k);
    // The legend, population, zoom, date, version and notes.
    c.Add("Label18", main.Label18);
    c.Add("Label65", main.Label65);
    c.AddSet("Label1", main.Label1);
    c.AddSet("Label1d", main.Label1d);
    c.Add("lblMod", main.lblMod);
    c.Add("Label29", main.Label29);
    c.Add("Label7", main.Label7);
    c.Add("lblZL", main.lblZL);
    c.Add("lblData", main.lblData);
    c.Add("lblOra", main.lblOra);
    c.Add("Label61", main.Label61);
    shown.captions.push_back({"Text4", std::nullopt, main.Text4->text().toStdString(), !main.Text4->isHidden(), std::nullopt});
    c.Add("pdvmodprop", main.pdvmodprop);

    // The markers, from the model.
    const MapViewState& view = state.mapView;
    FillShownMarkers(shown, view.markers, view.polygon, state.map, view.MapCellPixels);
    if (!view.markers.transmitters.empty())
        shown.txMarkerStyle = TxMarkerStyleSheet(view.markers.transmitters.front().interferer);
    return shown;
}

void Form01::PublishShown() { state_.mapView.shown = MainWindowShown(*this, state_); }

// A copy of its own: one that shared the picture's image would let the next painter detach it.
QImage Form01::MapImage() { return picMain->Image().copy(); }

}  // namespace nebw
