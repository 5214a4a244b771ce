#pragma once
// What the main window shows around and over its map picture, gathered from its own controls
// into the record the printed page is composed from.

#include "mapview/MainViewShown.h"

namespace nebw {

class Form01;
struct StudyPolygon;

// The side column's captions, its panels and the markers over the map (the polygon's corners
// and edges up to its count).
MainViewShown MainWindowShown(const Form01& main, const StudyPolygon& polygon);

}  // namespace nebw
