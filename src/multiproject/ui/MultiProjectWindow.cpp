#include "multiproject/ui/MultiProjectWindow.h"

#include "app/AppState.h"
#include "startup/ui/LoadingWindow.h"  // CentreOnScreen

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

namespace nebw {

namespace {

// 6195 twips across at 15 twips a pixel.
constexpr int kWidth = 413;
constexpr int kHeight = 405;

}  // namespace

Form09::Form09(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
    setObjectName("Form09");
    setWindowTitle("Multi Project Analyzer");
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kHeight);

    l_thr = new QLabel(this);
    l_thr->setObjectName("l_thr");
    l_thr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l_thr->setGeometry(152, 8, kWidth - 152 - 6, 18);

    Picture1 = new QFrame(this);
    Picture1->setObjectName("Picture1");
    Picture1->setFrameShape(QFrame::Panel);
    Picture1->setFrameShadow(QFrame::Sunken);
    Picture1->setGeometry(64, 32, 345, 347);

    EvBar = new QLineEdit(this);
    EvBar->setObjectName("EvBar");
    EvBar->setFrame(false);
    EvBar->setReadOnly(true);
    EvBar->setGeometry(0, 32 + 347 + 4, kWidth, 20);

    CentreOnScreen(*this);
}

void Form09::ShowChangedThreshold(std::int16_t threshold) {
    l_thr->setText(QString("Demograpg. threshold: %1 dB\u00b5V/m").arg(threshold));
}

void Form09::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    state_.multiProject.PopThreshold = state_.options.levels.LevelScaleValue(kScaleFieldDemographic);
    l_thr->setText(QString::fromUtf8("Demograph. threshold: %1 dB\u00b5V/m").arg(state_.multiProject.PopThreshold));
}

}  // namespace nebw
