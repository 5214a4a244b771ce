#pragma once
// What the main window shows around and over its map picture, as the record the printed page is
// composed from: the captions from its own controls, the markers from the model alone.

#include "mapview/MainViewShown.h"

#include <string>

namespace nebw {

class Form01;
struct AppState;

// The side column's captions and its panels, and the markers over the map.
MainViewShown MainWindowShown(const Form01& main, const AppState& state);
// The style sheet a transmitter marker is drawn with: red, blue for an interferer.
std::string TxMarkerStyleSheet(bool interferer);

}  // namespace nebw
