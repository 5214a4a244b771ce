// Form01: what the measurement viewers show on the main window: legend, track and panel.

#include "mapview/ui/MainWindow.h"

#include "core/ui/QtColour.h"
#include "mapview/ui/MapPicture.h"

#include <QLabel>
#include <QPainter>
#include <QPen>

namespace nebw {

// Puts a measurement's legend, track and values on the main window. The track is painted into the
// map picture's own image, so it stays there until that image is painted over, whereas the legend
// and the panel are widgets refilled at each call. The panel lies where the transmitter panel is,
// until HideMeasurePanel takes it away.
void Form01::ShowMeasureLegend(const DabLegend& legend) {
    Label18->setText(QString::fromStdString(legend.title));
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        Label1d[i]->setText(QString::fromStdString(legend.captions[i]));
        Label1[i]->setStyleSheet(QString("background-color: %1; border: 1px solid black;")
                                     .arg(ToQColor(legend.colours[i]).name()));
        Label1[i]->setVisible(legend.visible[i]);
        Label1d[i]->setVisible(legend.visible[i]);
    }
}

void Form01::DrawMeasureTrack(const std::vector<DabTrackSegment>& segments, int penWidth) {
    if (segments.empty()) return;
    {
        // The inner braces end the painter before the repaint is requested, so nothing is still
        // painting on the image when the widget shows it.
        QPainter p(&picMain->Image());
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const DabTrackSegment& s : segments) {
            // Segments are drawn as separate lines in their own colours; the round caps close the
            // gaps where two of them meet at an angle.
            p.setPen(QPen(ToQColor(s.colour), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
        }
    }
    picMain->update();
}

void Form01::ShowMeasurePanel(const DabMeasurePanel& panel) {
    picMeasure->move(picTxPar->pos());
    Label8->setText(QString::fromStdString(panel.title));
    lavMeasure[25]->setText(QString::fromStdString(panel.logName));
    lac[41]->setText(QString::fromStdString(panel.eidCaption));
    lavMeasure[41]->setText(QString::fromStdString(panel.eidText));
    lac[41]->show();
    lavMeasure[41]->show();
    lac[42]->setText(QString::fromStdString(panel.tiiCaption));
    lavMeasure[42]->setText(QString::fromStdString(panel.tiiText));
    lac[42]->setVisible(panel.tiiShown);
    lavMeasure[42]->setVisible(panel.tiiShown);
    for (const int k : {43, 44}) {
        lac[k]->hide();
        lavMeasure[k]->hide();
    }
    picMeasure->show();
    // Sharing the transmitter panel's position, this one has to be raised to lie on top of it.
    picMeasure->raise();
}

void Form01::HideMeasurePanel() { picMeasure->hide(); }

}  // namespace nebw
