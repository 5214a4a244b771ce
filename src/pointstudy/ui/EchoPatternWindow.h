#pragma once
// Form28: the echo pattern of a map point.

#include <QWidget>

namespace nebw {

// The echo pattern of a map point.
class Form28 : public QWidget {
public:
    explicit Form28(QWidget* parent = nullptr);
    void echoes(double x, double y);
    double pointX = 0;
    double pointY = 0;
};

}  // namespace nebw
