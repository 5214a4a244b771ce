// Form16: the path finder.

#include "radiolink/ui/PathFinderWindow.h"

#include <QLabel>

namespace nebw {

Form16::Form16(QWidget* parent) : QWidget(parent) {
    setObjectName("Form16");
    setWindowTitle("Pathfinder");
    setWindowFlags(Qt::Tool);
    resize(360, 120);
    lblOrigin = new QLabel(this);
    lblOrigin->setObjectName("lblOrigin");
    lblOrigin->setGeometry(8, 8, 344, 40);
}

void Form16::calcolatratte_pathfinder(double pf_latx, double pf_lotx, double pf_altx, const std::string& pf_notx) {
    originLat = pf_latx;
    originLon = pf_lotx;
    originHeight = pf_altx;
    lblOrigin->setText(QString::fromStdString(pf_notx));
    show();
}

PathFinderLink Form16::PickedLink(int) const {
    PathFinderLink link;
    link.OriginLat = originLat;
    link.OriginLon = originLon;
    link.OriginName = lblOrigin->text().toStdString();
    link.SpanLatA = link.SpanLatB = originLat;
    link.SpanLonA = link.SpanLonB = originLon;
    link.PathFinderTxHeight = static_cast<float>(originHeight);
    return link;
}

}  // namespace nebw
