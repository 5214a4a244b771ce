#pragma once
// Copying a picture to the clipboard as a bitmap (the printed report and the map exports). The copy
// goes through the interaction seam, so tests record it and never touch the desktop's clipboard.

#include "core/Interaction.h"

class QImage;
class QWidget;

namespace nebw {

// What the picture box shows inside its frame, at its size in pixels. False when there is nothing
// to copy or the seam could not take it.
bool CopyPictureToClipboard(UserInteraction& ui, QWidget& picture);
bool CopyPictureToClipboard(UserInteraction& ui, const QImage& picture);

}  // namespace nebw
