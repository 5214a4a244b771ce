#pragma once
// The pictures of the main window's toolbar buttons, drawn rather than shipped.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace nebw {

// The picture of a toolbar button by its horizontal name ("imgNew", "imgZin", ...), size pixels
// square; a neutral square for a name it does not know.
QPixmap ToolPicture(const QString& name, int size);

// The main window's own logo: the mast, the program's name and its line, width x height.
QPixmap MainLogoPicture(int width, int height);

}  // namespace nebw
