#pragma once
// Form16: the path finder, started from a map point. Its search comes later; for now it shows
// the origin it was given.

#include "radiolink/LinkComputation.h"

#include <QWidget>

#include <string>

class QLabel;

namespace nebw {

class Form16 : public QWidget {
public:
    explicit Form16(QWidget* parent = nullptr);
    // Origin latitude and longitude (arc-seconds), antenna height (m) and name.
    void calcolatratte_pathfinder(double pf_latx, double pf_lotx, double pf_altx, const std::string& pf_notx);
    // What a click on a row of the list hands the link run: the origin of the last search, the
    // row's site and the span between them. The list comes with the search; until then the origin
    // alone.
    PathFinderLink PickedLink(int row) const;
    QLabel* lblOrigin;
    double originLat = 0;
    double originLon = 0;
    double originHeight = 0;
};

}  // namespace nebw
