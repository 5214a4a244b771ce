#include "radiolink/LinkReadout.h"

#include "core/NumberText.h"

namespace nebw {

std::optional<std::string> DistanceReadout(double x, double y, double pictureWidth, double marginPx,
                                           double lengthKm) {
    // The read-out's own chart width: the box less the margin on both sides.
    const double chartWidth = pictureWidth - 2 * marginPx;
    if (chartWidth <= 0) return std::nullopt;
    // The right end is the box's width less the margin, whichever way the caller computed it.
    if (!(x > marginPx && y > 0 && x < pictureWidth - marginPx)) return std::nullopt;
    return FormatNumber(lengthKm * (x - marginPx) / chartWidth, "#0.0 Km");
}

}  // namespace nebw
