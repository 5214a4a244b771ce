#include "radiolink/ui/LinkResultWindow.h"

#include "core/ui/WindowKit.h"
#include "startup/ui/LoadingWindow.h"  // CentreOnScreen

#include <QFont>
#include <QFrame>
#include <QLineEdit>

namespace nebw {

namespace {

// The figure panel is 15000 x 2160 twips at 15 twips a pixel; the window is as wide as the panel
// and three quarters of that high, and the chart box takes what the panel leaves.
constexpr int kPanelWidth = 1000;
constexpr int kPanelHeight = 144;
constexpr int kWidth = kPanelWidth;
constexpr int kHeight = kWidth * 3 / 4;

QFrame* WhitePanel(const char* name, QRect where, QWidget* window) {
    QFrame* panel = Panel(name, window, QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setGeometry(where);
    return panel;
}

}  // namespace

Form08::Form08(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Form08");
    setWindowTitle("Radio Link");
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kHeight);

    Picture1 = WhitePanel("Picture1", QRect(0, 0, kPanelWidth, kPanelHeight), this);
    Picture2 = WhitePanel("Picture2", QRect(0, kPanelHeight, kPanelWidth, kHeight - kPanelHeight), this);

    Text1 = new QLineEdit(Picture2);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setFrame(false);
    QPalette yellow = Text1->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    Text1->setPalette(yellow);
    Text1->setGeometry(8, 8, 72, 18);

    CentreOnScreen(*this);
}

void Form08::ResetForNewProgram() { Text1->hide(); }

}  // namespace nebw
