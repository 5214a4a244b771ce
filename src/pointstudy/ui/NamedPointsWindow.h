#pragma once
// Form24: the named points of the point study.

#include "core/ui/ControlArray.h"

#include <QWidget>

class QLineEdit;

namespace nebw {

struct PointStudyState;

// The point study: up to twenty named points, each with its longitude and latitude text. The
// points live in PointStudyState, which follows every edit of the boxes.
class Form24 : public QWidget {
public:
    explicit Form24(PointStudyState& points, QWidget* parent = nullptr);
    // The study of the map point (cells from the west and the top edge).
    void calcolopuntuale(double x, double y);
    ControlArray<QLineEdit*, 20> Text1;  // point names
    ControlArray<QLineEdit*, 20> Text2;  // longitudes, CoordinateText
    ControlArray<QLineEdit*, 20> Text3;  // latitudes
    double pointX = 0;
    double pointY = 0;

private:
    PointStudyState& points_;
};

}  // namespace nebw
