#pragma once
// Form02 (terrain profile), Form24 (point study) and Form28 (echo pattern): the windows the map's
// clicks hand a point to. Their studies come later; for now they show what they were given.

#include "core/ui/ControlArray.h"

#include <QWidget>

#include <array>
#include <string>

class QLabel;
class QLineEdit;

namespace nebw {

struct PointStudyState;

// The profile from the current transmitter to a map point, shown while a button is held.
class Form02 : public QWidget {
public:
    explicit Form02(QWidget* parent = nullptr);
    // The point (cells from the west and the top edge) and its name as the caller composed it.
    void ShowProfile(double xxp, double yyp, const std::string& name);
    QLabel* lblName;
    double xxp = 0;
    double yyp = 0;
};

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

// The echo pattern of a map point.
class Form28 : public QWidget {
public:
    explicit Form28(QWidget* parent = nullptr);
    void echoes(double x, double y);
    double pointX = 0;
    double pointY = 0;
};

}  // namespace nebw
