/*
 * Builds named Qt controls, converts strings between Qt and the model, and centres windows. Each
 * control is created with the caller's parent, which then owns and deletes it; callers use the
 * returned pointer but do not free it. Fuller builders call a simpler one and add to its result,
 * so a change to a basic caption or button reaches those built on it. Rectangles are in the
 * parent's coordinates.
 */
#include "core/ui/WindowKit.h"

#include "core/TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

namespace nebw {

// Only the control's own sheet is compared; one inherited from a parent does not count.
void ApplyStyleSheet(QWidget* control, const QString& sheet) {
    if (control->styleSheet() != sheet) control->setStyleSheet(sheet);
}

QLabel* Caption(const QString& name, const QString& text, QRect where, QWidget* parent) {
    QLabel* label = Caption(name, text, parent);
    label->setGeometry(where);
    return label;
}

QLabel* Caption(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QLabel* Caption(const QString& text, QWidget* parent, int x, int y, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, height);
    // At a height of 20 the text stays on one line and is cut off if too wide; from 21 it wraps.
    label->setWordWrap(height > 20);
    return label;
}

QLabel* HeaderCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // font() gives a font to copy, so the change shows only once it is set back on the label.
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* PlainCaption(const QString& name, const QString& text, QRect where, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // By default a QLabel guesses the format from the text, and a name containing tags would be
    // shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(where);
    return label;
}

QLabel* TitleCaption(const QString& name, const QString& text, QRect where, QWidget* parent) {
    QLabel* label = Caption(name, text, where, parent);
    QFont title = label->font();
    title.setBold(true);
    // This needs a font sized in points, as 10 becoming 13; pointSizeF() is -1 for a font sized in
    // pixels.
    title.setPointSizeF(title.pointSizeF() * 1.3);
    label->setFont(title);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* PageLabel(const QString& name, const QString& text, QRect where, const QFont& font, QWidget* parent,
                  Qt::Alignment align) {
    QLabel* label = Caption(name, text, where, parent);
    label->setFont(font);
    label->setAlignment(align);
    return label;
}

QLabel* PathField(const QString& name, const QString& text, QRect where, QWidget* parent) {
    // Built on the plain caption, so a path that looks like markup is still shown letter for
    // letter.
    QLabel* label = PlainCaption(name, text, where, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAutoFillBackground(true);
    label->setStyleSheet("background-color: white;");
    return label;
}

QLineEdit* Box(const QString& name, QRect where, QWidget* parent, bool right) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(where);
    if (right) box->setAlignment(Qt::AlignRight);
    return box;
}

QLineEdit* ReadOnlyBox(const QString& name, QRect where, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    // A read-only box would still take the focus by click or Tab; this policy prevents both.
    box->setFocusPolicy(Qt::NoFocus);
    box->setGeometry(where);
    return box;
}

QPushButton* Button(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QPushButton* Button(const QString& name, const QString& text, QRect where, QWidget* parent) {
    QPushButton* button = Button(name, text, parent);
    button->setGeometry(where);
    return button;
}

QToolButton* Picture(const QString& name, const QString& tip, QStyle::StandardPixmap icon, QRect where,
                     QWidget* parent, int iconSize) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // The icon comes from the parent's style, so parent must not be null here.
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(where);
    return button;
}

QFrame* Panel(const QString& name, QWidget* parent, QFrame::Shape shape) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    // A new QFrame has no frame already, so NoFrame needs no call.
    if (shape != QFrame::NoFrame) panel->setFrameShape(shape);
    return panel;
}

QGroupBox* Frame(const QString& name, const QString& caption, QRect where, QWidget* parent) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(where);
    return frame;
}

namespace {

// Returns the control under its own type, so each builder below can create, name, place and return
// it in one expression.
template <typename Control>
Control* Placed(Control* control, const QString& name, QRect where) {
    control->setObjectName(name);
    control->setGeometry(where);
    return control;
}

}  // namespace

QRadioButton* Option(const QString& name, const QString& text, QRect where, QWidget* parent) {
    return Placed(new QRadioButton(text, parent), name, where);
}

QCheckBox* Check(const QString& name, const QString& text, QRect where, QWidget* parent) {
    return Placed(new QCheckBox(text, parent), name, where);
}

QComboBox* List(const QString& name, QRect where, QWidget* parent) {
    return Placed(new QComboBox(parent), name, where);
}

void SetBoxText(QLineEdit* box, const std::string& text) {
    const QString t = QString::fromStdString(text);
    // setText() moves the cursor to the end and drops the selection and undo history, so an equal
    // text is left alone.
    if (box->text() != t) box->setText(t);
}

// Bytes that are not valid UTF-8 turn into replacement characters, so such text does not come back
// unchanged through Std.
QString Qs(const std::string& text) { return QString::fromStdString(text); }

std::string Std(const QString& text) { return text.toStdString(); }

// Tabs and line breaks at the ends go too, spaces inside stay, and a text of blanks alone becomes
// empty.
std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

// In an editable list this may be typed text that matches no item.
std::string Text(const QComboBox* box) { return box->currentText().toStdString(); }

// The conversion must come first: the single byte E9 is é in Windows-1252 but is not valid UTF-8
// on its own.
QString FromCp1252(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

// Uses the size the window has now, so give it its final size before the call.
void CentreOnScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // With no screen at all the window stays where it is.
    if (!screen) return;
    // The available area leaves out space reserved for task bars and the like.
    const QRect area = screen->availableGeometry();
    // For an area of 1920 by 1040 at 0, 0 and a window of 800 by 600, the centre is 959, 519 and
    // the window moves to 559, 219.
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

}  // namespace nebw
