#pragma once
// The pictures of the start window, the loading window and the about box, drawn rather than
// shipped: a mast with its radio waves, the start window's background and the dAV button's
// antenna pattern.

#include <QPixmap>

class QPainter;
class QRect;

namespace nebw {

// The program's logo, size pixels square, on a transparent background.
QPixmap LogoPicture(int size);
// The start window's background over rect: a night-blue sky over a terrain relief.
void PaintStartBackground(QPainter& painter, const QRect& rect);
// A directional antenna pattern in a polar grid, size pixels square.
QPixmap PatternPicture(int size);
// A round close picture with an "X" (the about box's closing pictures).
QPixmap ClosePicture(int size);

}  // namespace nebw
