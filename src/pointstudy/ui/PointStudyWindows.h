#pragma once
// Form02 (terrain profile): the window a held press on the map shows. The point windows the map's
// clicks hand a point to are included with it.

#include "core/ui/ControlArray.h"
#include "pointstudy/TerrainProfile.h"
#include "pointstudy/ui/EchoPatternWindow.h"
#include "pointstudy/ui/NamedPointsWindow.h"
#include "pointstudy/ui/PointStudyWindow.h"

#include <QImage>

#include <QWidget>

#include <array>
#include <string>

class QLabel;

namespace nebw {

// Form02 "Profile from Tx": the path quantities and the terrain chart from the current transmitter
// to a map point, shown without activation while a mouse button is held on the point. No close box.
class Form02 : public QWidget {
public:
    explicit Form02(QWidget* parent = nullptr);
    // Every filling starts by setting the window's height to 640 pixels.
    void SetProfileHeight();
    // The caption alone (a path too long to profile still gets it).
    void SetProfileCaption(const std::string& caption);
    // Writes the panel, draws the chart anew and shows the window (centred the first time).
    void ShowProfile(const ProfilePanel& panel, const ProfileChart& chart);
    // The drawing of the chart, as large as the window.
    const QImage& ChartImage() const { return kept_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* Label3;   // path, km
    QLabel* Label4;   // azimuth
    QLabel* Label11;  // tilt
    QLabel* Label15;  // free-space field
    QLabel* Label18;  // overall loss
    QLabel* Label5;   // received field
    ControlArray<QLabel*, 3> Label23;  // "Heq", "See Path", "Delay"
    QLabel* Label22;  // effective height
    QLabel* Label24;  // its unit
    QLabel* Label26;  // sea share
    QLabel* Label27;  // delay
    QLabel* Label19;  // kept hidden
    QLabel* Label20;
    QLabel* Label21;

    QImage kept_;
    bool placed_ = false;
};

}  // namespace nebw
