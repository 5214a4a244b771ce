#pragma once
// Form17: the antenna pattern window ("Antenna Pattern"): the horizontal cut of a slot's pattern
// as a polar plot and its vertical cut as a cartesian plot, side by side; a click in either plot
// chooses the angle of the other cut.

#include "core/ui/WindowKit.h"  // kTwipsPerPixel: the plots work in twips
#include "stations/AntennaPatternWindow.h"

#include <QImage>
#include <QLabel>
#include <QLineF>
#include <QWidget>

class QLineEdit;

namespace nebw {

struct StationSlots;
class UserInteraction;
class ClickablePicture;

// A picture box whose drawing is kept in an image, so it survives being covered, with a line
// control (the green cursor) standing over it.
class PlotPicture : public QWidget {
    Q_OBJECT
public:
    explicit PlotPicture(QWidget* parent = nullptr);

    // The drawing, the size of the picture.
    QImage& Image();
    // Clears the drawing to the picture's background.
    void Clear();
    // The cursor line, in twips of the picture.
    void SetCursor(const PlotLine& line);
    QLineF Cursor() const { return cursor_; }
    double ScaleWidth() const { return width() * kTwipsPerPixel; }
    double ScaleHeight() const { return height() * kTwipsPerPixel; }

signals:
    // Any button; x and y in twips of the picture.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage image_;
    QLineF cursor_;  // pixels
};

class Form17 : public QWidget {
    Q_OBJECT
public:
    Form17(const StationSlots& stations, UserInteraction& ui, QWidget* parent = nullptr);

    // Draws slot im: the horizontal cut at tilt AngVv and the vertical cut at azimuth angH
    // (degrees). A slot never loaded gets only the polar grid; the vertical picture then keeps
    // what it showed.
    void DrawAntenna(int im, double AngVv, double angH);

    void picH_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double X, double Y);
    void picV_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double X, double Y);
    // Closes the window (the program unloads it).
    void Image3_Click();

private:
    QLabel* Label10;
    ClickablePicture* Image3;
    QLabel* Image2;
    PlotPicture* picH;
    PlotPicture* picV;
    QLabel* lblH;
    QLabel* lblV;
    QLabel* Label6;
    QLabel* fileant;
    QLabel* Label3;
    QLabel* guadant;
    QLabel* Label4;
    QLineEdit* aV;  // hidden: tilt of the horizontal cut
    QLineEdit* aH;  // hidden: azimuth of the vertical cut

    const StationSlots& stations_;
    UserInteraction& ui_;
    int slot_ = kAntennaScratchSlot;  // the slot drawn last, which clicks redraw
};

}  // namespace nebw
