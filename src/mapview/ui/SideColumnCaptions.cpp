// The side column: its labels painted from the main view model's captions, and the panel
// functions that set those captions and paint.

#include "mapview/ui/SideColumn.h"

#include "app/AppState.h"
#include "core/ui/NotesBox.h"
#include "core/ui/QtColour.h"
#include "mapview/MainViewCaptions.h"
#include "mapview/ui/MainFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace nebw {

namespace {

// An invalid QColor becomes no colour; a valid one keeps its alpha beside the rgb part, which
// StyleWithBackground needs to write the colour back.
std::optional<ShownCaption::Colour> Colour(const QColor& colour) {
    if (!colour.isValid()) return std::nullopt;
    return ShownCaption::Colour{FromQColor(colour), colour.alpha()};
}

// A colour as a style sheet writes it: "#rrggbb", a colour name, rgb(r, g, b) or rgba(r, g, b, a).
std::optional<QColor> StyleColour(const QString& value) {
    // The fourth group is a whole-number alpha: "rgba(10, 20, 30, 128)" gives the groups 10, 20,
    // 30 and 128. Text that does not match goes on to QColor's own parser.
    static const QRegularExpression rgb("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)$");
    const QRegularExpressionMatch m = rgb.match(value);
    if (m.hasMatch()) {
        QColor colour(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Without a fourth group the text is empty and QColor's default alpha of 255 stands.
        if (!m.captured(4).isEmpty()) colour.setAlpha(m.captured(4).toInt());
        return colour;
    }
    const QColor named = QColor::fromString(value);
    if (named.isValid()) return named;
    return std::nullopt;
}

const QRegularExpression& BackgroundDeclaration() {
    static const QRegularExpression declared("background(?:-color)?\\s*:\\s*([^;}]+)");
    return declared;
}

// The control's style sheet with its background declaration replaced by the colour, or dropped.
QString StyleWithBackground(const QString& style, const std::optional<ShownCaption::Colour>& background) {
    // The match takes the closing semicolon along, so no empty declaration stays behind:
    // "background-color: red; color: blue;" leaves "color: blue;" once trimmed.
    static const QRegularExpression whole("background(?:-color)?\\s*:[^;}]*;?");
    QString out = style;
    out.remove(whole);
    out = out.trimmed();
    if (background) {
        const QColor c = ToQColor(background->rgb);
        // QColor::name() writes "#rrggbb" and would lose the alpha, so a colour that is not opaque
        // goes out as rgba() with alpha as a whole number. StyleColour reads both forms back,
        // which lets PaintCaptions find the background unchanged on the next paint.
        const QString colour = background->alpha == 255
                                   ? c.name()
                                   : QString("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(background->alpha);
        out = (out.isEmpty() ? QString() : out + " ") + "background-color: " + colour + ";";
    }
    return out;
}

// The text is compared first, so a full repaint of the captions leaves controls with the same text
// untouched. Other kinds of widget are ignored.
void SetControlText(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text() != text) label->setText(text);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        if (button->text() != text) button->setText(text);
    } else if (auto* notes = qobject_cast<NotesBox*>(w)) {
        if (notes->text() != text) notes->setText(text);
    }
}

}  // namespace

// A declaration in the style sheet wins over the palette. If its value cannot be read as a colour,
// the result is no background and the palette is not asked; the palette counts only for a control
// that fills its own background.
std::optional<ShownCaption::Colour> OwnBackground(const QWidget* w) {
    const QRegularExpressionMatch m = BackgroundDeclaration().match(w->styleSheet());
    if (m.hasMatch()) {
        const std::optional<QColor> colour = StyleColour(m.captured(1).trimmed());
        return colour ? Colour(*colour) : std::nullopt;
    }
    if (w->autoFillBackground()) return Colour(w->palette().color(QPalette::Window));
    return std::nullopt;
}

// For replacing a control's sheet without losing its declared background. A background written in
// the new style gives way to the one the control has now.
QString StyleKeepingBackground(const QWidget* w, const QString& style) {
    // With a declaration in its sheet, the control's own background is the declared one.
    if (!BackgroundDeclaration().match(w->styleSheet()).hasMatch()) return style;
    return StyleWithBackground(style, OwnBackground(w));
}

std::optional<CaptionKey> CaptionKeyOf(const QWidget* w) {
    if (!qobject_cast<const QLabel*>(w) && !qobject_cast<const QPushButton*>(w) && !qobject_cast<const NotesBox*>(w))
        return std::nullopt;
    const QString name = w->objectName();
    if (name.isEmpty()) return std::nullopt;
    // The greedy first group leaves just the last number as the index: "Label_3" gives "Label" and
    // 3, "a_1_2" gives "a_1" and 2. A name without such an ending has no index.
    static const QRegularExpression indexed("^(.+)_(\\d+)$");
    const QRegularExpressionMatch m = indexed.match(name);
    if (m.hasMatch()) return CaptionKey{m.captured(1).toStdString(), m.captured(2).toInt()};
    return CaptionKey{name.toStdString(), std::nullopt};
}

std::vector<QWidget*> SideColumn::CaptionPanels() const { return {picTxPar, picMTxPar, picMeasure, picLgnd, picPdv}; }

MainViewCaptions& SideColumn::Captions() { return state_.mainView.captions; }

// Brings the controls in line with the captions, writing just what differs, so it can follow every
// change of a caption.
void SideColumn::PaintCaptions() {
    // The lookup is filled on the first paint, so the panels and their named controls must exist
    // by then; a filled lookup is not extended here.
    if (controls_.empty()) {
        for (QWidget* panel : CaptionPanels())
            for (QWidget* w : panel->findChildren<QWidget*>())
                if (const std::optional<CaptionKey> key = CaptionKeyOf(w)) controls_.emplace(*key, w);
    }
    const MainViewCaptions& captions = Captions();
    for (const ShownCaption& c : captions.All()) {
        const auto found = controls_.find(CaptionKey{c.name, c.index});
        // A caption without a control in these panels is passed over.
        if (found == controls_.end()) continue;
        QWidget* w = found->second;
        SetControlText(w, QString::fromStdString(c.text));
        // isHidden() tells the control's own state, while isVisible() would also be false for a
        // shown label inside a hidden panel. The two flags being equal means that control and
        // caption disagree.
        if (w->isHidden() == c.visible) w->setVisible(c.visible);
        if (OwnBackground(w) != c.background) {
            w->setStyleSheet(StyleWithBackground(w->styleSheet(), c.background));
            // With the declaration gone, OwnBackground would fall back to the palette colour if
            // the control still filled itself, and the backgrounds would differ again.
            if (!c.background) w->setAutoFillBackground(false);
        }
    }
    // The same test as for the controls. The legend and PDV panels are not switched here;
    // ShowPdvPanel shows and hides the latter itself.
    for (const auto& [panel, up] : {std::pair{picTxPar, captions.picTxPar}, std::pair{picMTxPar, captions.picMTxPar},
                                    std::pair{picMeasure, captions.picMeasure}})
        if (panel->isHidden() == up) panel->setVisible(up);
}

// Like the functions below, it changes the captions first and paints after; in the other order the
// window would show the old values until the next paint.
void SideColumn::ShowZoomCaption(double MapScale) {
    SetZoomCaption(Captions(), MapScale);
    PaintCaptions();
}

void SideColumn::ShowPickedPoint(double lon, double lat, float elevation) {
    SetPickedPoint(Captions(), lon, lat, elevation);
    PaintCaptions();
}

void SideColumn::ShowPopulation(const std::string& antenna, const std::string& population) {
    SetPopulationCaptions(Captions(), antenna, population);
    PaintCaptions();
}

void SideColumn::ShowPopulationCaption(const std::optional<std::string>& caption, std::optional<bool> visible) {
    SetPopulationCaption(Captions(), caption, visible);
    PaintCaptions();
}

// Answered from the captions rather than the label, so a hidden parent panel does not change the
// result. A missing caption counts as not shown.
bool SideColumn::PopulationCaptionShown() const {
    const ShownCaption* c = state_.mainView.captions.Find("Label29");
    return c && c->visible;
}

void SideColumn::ShowNotes(const std::string& notes) {
    SetNotesCaption(Captions(), notes);
    PaintCaptions();
}

void SideColumn::ShowStudyStamp(const std::string& date, const std::string& time) {
    SetStudyStamp(Captions(), date, time);
    PaintCaptions();
}

void SideColumn::DropStudyLegend() {
    // The qualifier is needed: inside the member function the plain name finds the member, which
    // takes no argument, and hides the free function.
    nebw::DropStudyLegend(Captions());
    PaintCaptions();
}

void SideColumn::ShowTerrainMark(const std::string& mark) {
    SetTerrainCaption(Captions(), mark);
    PaintCaptions();
}

void SideColumn::HideListAndLegend() {
    nebw::HideListAndLegend(Captions());
    PaintCaptions();
}

void SideColumn::EmptyTxList() {
    nebw::EmptyTxList(Captions());
    PaintCaptions();
}

void SideColumn::HidePanelsForJoinedMap() {
    nebw::HidePanelsForJoinedMap(Captions());
    PaintCaptions();
}

}  // namespace nebw
