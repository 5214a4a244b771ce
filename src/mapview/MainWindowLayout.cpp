#include "mapview/MainWindowLayout.h"

#include "core/Numeric.h"

#include <algorithm>
#include <stdexcept>

namespace nebw {

namespace {

// The side column (logo, transmitter panels, legend) the provisional width allows for.
constexpr int kSideColumnWidth = 316;
// Spare pixels between the side column and the window's right border.
constexpr int kRightMargin = 10;

}  // namespace

MainWindowLayout SetForm1Dimension(const WorkArea& area, const std::string& UiToolbarSuffix, int MapGridSize,
                                   const MainWindowPanels& panels) {
    if (MapGridSize <= 0) throw std::invalid_argument("map grid size must be positive");

    MainWindowLayout l;
    const int H = area.bottom - area.top;
    l.WindowHeight = H;
    l.WindowTop = area.top;
    // Centred for a window as wide as it is tall plus the side column; the final width differs and
    // the window is deliberately not centred again.
    const int provisionalWidth = kSideColumnWidth + H;
    l.WindowLeft =
        area.left + static_cast<int>(RoundHalfEven((area.right - area.left - provisionalWidth) / 2.0));
    l.ClientHeight = H - panels.frameAllowance;

    // The toolbars keep their design places unless the chosen one is moved below.
    l.picTool = {0, 0, panels.toolWidth, panels.toolHeight};
    l.picTool2 = {0, 0, panels.tool2Width, panels.tool2Height};
    l.HorizontalToolbar = UiToolbarSuffix.empty();

    // A work area too small for toolbar and status bar leaves no map rather than a negative one.
    int mapLeft = 0;
    int mapTop = 0;
    int side = 0;
    if (l.HorizontalToolbar) {
        side = std::max(0, l.ClientHeight - panels.taskHeight - panels.toolHeight);
        mapTop = panels.toolHeight;
    } else {
        side = std::max(0, l.ClientHeight - panels.taskHeight);
        mapLeft = panels.tool2Width;
        l.picTool2.height = panels.taskHeight + side;
    }
    l.picMain = {mapLeft, mapTop, side, side};
    l.picTask = {mapLeft, l.picMain.bottom(), side, panels.taskHeight};

    const int columnLeft = l.picMain.right();
    l.picLogo = {columnLeft, mapTop, panels.logoWidth, panels.logoHeight};
    l.picLgnd = {columnLeft, l.picTask.bottom() - panels.legendHeight, panels.legendWidth, panels.legendHeight};
    l.picTxPar = {columnLeft, l.picLogo.bottom(), panels.txParWidth, panels.txParHeight};
    l.picMTxPar = {columnLeft, l.picLogo.bottom(), panels.mTxParWidth, panels.mTxParHeight};

    l.WindowWidth = l.HorizontalToolbar ? side + kSideColumnWidth + kRightMargin
                                        : panels.txParWidth + side + panels.tool2Width + kRightMargin;

    l.pgcWidth = std::max(0, l.picTask.width - panels.pgcLeft - 2);
    l.Label3Width = std::max(0, l.picTask.width - panels.pgcLeft - 4);
    l.MapCellPixels = static_cast<double>(side) / MapGridSize;
    return l;
}

}  // namespace nebw
