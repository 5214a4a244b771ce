#pragma once
// A window as a printed page: the picture of its client area with its controls and drawing, as
// the print commands hand it to PrintWindowPage.

#include "core/Interaction.h"

class QImage;
class QWidget;

namespace nebw {

// The picture of `window` as it would show now (it need not be on screen).
PrintedPage WindowPage(QWidget& window);
// `window` as a recorded drawing: the printer renders its lines, pictures and texts at its own
// resolution, the texts staying text.
PrintedPage DrawingPage(QWidget& window);
// A picture already made; an empty picture gives an empty page (no PNG bytes).
PrintedPage PictureToPage(const QImage& picture);

}  // namespace nebw
