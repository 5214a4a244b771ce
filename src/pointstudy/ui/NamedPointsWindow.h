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
    ControlArray<QLineEdit*, 20> Text1;  // point names
    ControlArray<QLineEdit*, 20> Text2;  // longitudes, CoordinateText
    ControlArray<QLineEdit*, 20> Text3;  // latitudes

private:
    PointStudyState& points_;
};

}  // namespace nebw
