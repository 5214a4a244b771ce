#pragma once
// The distance read-out of the link chart: a press on the chart box shows how far from the
// transmitter end the pressed point lies.

#include <optional>
#include <string>

namespace nebw {

// A press at (x, y) pixels on a chart box pictureWidth wide whose chart spans the box less
// marginPx on both sides, on a link lengthKm long: the distance from the TX end as "#0.0 Km" when
// the press lies inside the chart (x > margin, y > 0, x < width - margin), else nothing.
std::optional<std::string> DistanceReadout(double x, double y, double pictureWidth, double marginPx,
                                           double lengthKm);

}  // namespace nebw
