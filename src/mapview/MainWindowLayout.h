#pragma once
// Where the main window and its panels go on the desktop: the map picture square and as tall as
// the work area allows, the toolbar above it (horizontal set) or beside it (vertical set), the
// status bar under it and the side column (logo, transmitter panels, legend) to its right.

#include <string>

namespace nebw {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const PixelRect&) const = default;
};

// The desktop work area (the screen less the task bar), pixels; right and bottom exclusive.
struct WorkArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Design sizes of the panels, pixels (the window's design at 15 twips a pixel).
struct MainWindowPanels {
    int toolWidth = 1016, toolHeight = 40;      // picTool, horizontal toolbar
    int tool2Width = 40, tool2Height = 785;     // picTool2, vertical toolbar (height set by the layout)
    int taskWidth = 700, taskHeight = 27;       // picTask, status bar (width set by the layout)
    int logoWidth = 316, logoHeight = 80;       // picLogo
    int txParWidth = 316, txParHeight = 210;    // picTxPar
    int mTxParWidth = 316, mTxParHeight = 386;  // picMTxPar
    int legendWidth = 316, legendHeight = 328;  // picLgnd
    int pgcLeft = 300;                          // progress frame, from the status bar's left
    int frameAllowance = 50;                    // title bar, menu bar and borders of the window
};

// Positions are inside the window's client area below the menu bar; the window itself is in
// desktop pixels.
struct MainWindowLayout {
    int WindowLeft = 0;
    int WindowTop = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;   // the whole window, frame and menu bar included
    int ClientHeight = 0;   // WindowHeight - frameAllowance: toolbar, map and status bar
    bool HorizontalToolbar = true;
    PixelRect picTool, picTool2, picMain, picTask, picLogo, picLgnd, picTxPar, picMTxPar;
    int pgcWidth = 0;       // progress frame, at pgcLeft inside the status bar
    int Label3Width = 0;    // status text, at pgcLeft inside the status bar, centred
    double MapCellPixels = 0;  // picMain width / MapGridSize, not rounded
};

// The layout for a work area and toolbar set (any non-empty suffix is the vertical set).
MainWindowLayout SetForm1Dimension(const WorkArea& area, const std::string& UiToolbarSuffix, int MapGridSize,
                                   const MainWindowPanels& panels = {});

}  // namespace nebw
