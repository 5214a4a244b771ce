#pragma once
// What the main window shows around and over its map picture, as the record the printed page is
// composed from: the side column's captions and the markers, both from the model alone.

#include "mapview/MainViewShown.h"

#include <string>

namespace nebw {

struct AppState;

// The side column's captions and its panels, and the markers over the map.
MainViewShown MainWindowShown(const AppState& state);
// The style sheet a transmitter marker is drawn with: red, blue for an interferer.
std::string TxMarkerStyleSheet(bool interferer);

}  // namespace nebw
