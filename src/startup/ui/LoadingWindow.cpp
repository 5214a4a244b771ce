/*
 * Builds and paints a small frameless splash window and lets start-up code reach it without
 * holding a pointer: Loaded finds it among the application's top-level widgets, and ShowStatus
 * then replaces the text of its lower label.
 */
#include "startup/ui/LoadingWindow.h"

#include "core/ui/WindowKit.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace nebw {

namespace {
// 2910 by 855 twips at 15 twips a pixel.
constexpr int kWidth = 194;
constexpr int kHeight = 57;
}  // namespace

Form25::Form25(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("Form25");
    setFixedSize(kWidth, kHeight);

    lblLoading = new QLabel("LOADING...", this);
    lblLoading->setObjectName("lblLoading");
    QFont bold("Liberation Sans", 11);
    bold.setBold(true);
    lblLoading->setFont(bold);
    lblLoading->setAlignment(Qt::AlignCenter);
    lblLoading->setGeometry(0, 6, kWidth, 22);
    lblLoading->setStyleSheet("color: #0d2a5c;");

    l2 = new QLabel(this);
    l2->setObjectName("l2");
    l2->setFont(QFont("DejaVu Sans", 8));
    l2->setAlignment(Qt::AlignCenter);
    l2->setGeometry(2, 30, kWidth - 4, 20);
    l2->setStyleSheet("color: #203040;");
    CentreOnScreen(*this);
}

void Form25::ShowStatus(const std::string& text) { l2->setText(QString::fromStdString(text)); }

Form25* Form25::Loaded() {
    // The search covers hidden windows too, so it finds the window for as long as the object
    // exists.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form25*>(w)) return f;
    return nullptr;
}

void Form25::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(250, 236, 200));
    g.setColorAt(1, QColor(236, 196, 120));
    p.fillRect(rect(), g);
    p.setPen(QColor(120, 80, 30));
    // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom, so the
    // shrink by 1 keeps those edges inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace nebw
