#pragma once
// The window kit: the small builders every window makes its controls with, and the converters
// between the toolkit's strings and the model's. A builder names the control (its object name, so
// tests and the control's handlers find it), places it when given a rectangle, and returns it.

#include <QFrame>
#include <QRect>
#include <QString>
#include <QStyle>

#include <string>

class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace nebw {

// Gives the control this style sheet unless it has it already: setting a sheet restyles the
// control and its children even when the sheet is the same, which views that restyle at every
// refresh (the legend, the captions, the layer switches, the map's labels) would pay many times a
// second while a run goes.
void ApplyStyleSheet(QWidget* control, const QString& sheet);

// Captions. An empty name leaves the caption unnamed.
QLabel* Caption(const QString& name, const QString& text, QRect where, QWidget* parent);
QLabel* Caption(const QString& name, const QString& text, QWidget* parent);  // placed by a layout
QLabel* Caption(const QString& text, QWidget* parent);                       // unnamed, placed by a layout
// Unnamed, at x, y; one taller than a line (20 pixels) wraps its words.
QLabel* Caption(const QString& text, QWidget* parent, int x, int y, int width, int height = 20);
// A bold caption heading a group of rows, placed by a layout.
QLabel* HeaderCaption(const QString& text, QWidget* parent);
// Shows its text as it is, never as markup: for names that come from files and users.
QLabel* PlainCaption(const QString& name, const QString& text, QRect where, QWidget* parent);
// A dialog's title line: bold, a third larger than the window's font, centred.
QLabel* TitleCaption(const QString& name, const QString& text, QRect where, QWidget* parent);
// A caption of a page to print, in the page's own font.
QLabel* PageLabel(const QString& name, const QString& text, QRect where, const QFont& font, QWidget* parent,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A sunken white field showing a chosen file's path as plain text, beside its picker button.
QLabel* PathField(const QString& name, const QString& text, QRect where, QWidget* parent);

// Text boxes; a right-aligned one holds a number.
QLineEdit* Box(const QString& name, QRect where, QWidget* parent, bool right = false);
// A box that only shows: it takes no typing and no focus.
QLineEdit* ReadOnlyBox(const QString& name, QRect where, QWidget* parent);

// Command buttons; the first is placed by a layout or later.
QPushButton* Button(const QString& name, const QString& text, QWidget* parent);
QPushButton* Button(const QString& name, const QString& text, QRect where, QWidget* parent);

// A flat picture button with a tooltip, showing one of the style's standard icons.
QToolButton* Picture(const QString& name, const QString& tip, QStyle::StandardPixmap icon, QRect where,
                     QWidget* parent, int iconSize);

// A panel (framed by default) placed later, and a titled frame around a group of controls.
QFrame* Panel(const QString& name, QWidget* parent, QFrame::Shape shape = QFrame::StyledPanel);
QGroupBox* Frame(const QString& name, const QString& caption, QRect where, QWidget* parent);
// Option buttons, check boxes and drop-down lists.
QRadioButton* Option(const QString& name, const QString& text, QRect where, QWidget* parent);
QCheckBox* Check(const QString& name, const QString& text, QRect where, QWidget* parent);
QComboBox* List(const QString& name, QRect where, QWidget* parent);

// Sizes stated in twips, the unit the forms were drawn in: 15 to a pixel.
inline constexpr double kTwipsPerPixel = 15;
// Pixels with their fraction, for drawing and for sums rounded once at their end.
constexpr double PxExact(double twips) { return twips / kTwipsPerPixel; }
// Whole pixels, to the nearest (half away from zero).
constexpr int Px(double twips) {
    const double px = PxExact(twips);
    return static_cast<int>(px < 0 ? px - 0.5 : px + 0.5);
}

// Puts the window in the middle of the screen it is on.
void CentreOnScreen(QWidget& window);

// Sets the text only when it differs, so an unchanged box raises no change.
void SetBoxText(QLineEdit* box, const std::string& text);

// Strings: the model's std::string holds UTF-8.
QString Qs(const std::string& text);
std::string Std(const QString& text);
std::string Trimmed(const QString& text);  // without the spaces around it
std::string Text(const QLineEdit* box);
std::string Text(const QComboBox* box);    // the text shown
// Table and data files are 8-bit (Windows-1252) text.
QString FromCp1252(const std::string& text);

}  // namespace nebw
