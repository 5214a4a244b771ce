#include "studies/ui/StudySettingsWindow.h"

#include "app/AppState.h"
#include "startup/ui/LoadingWindow.h"  // CentreOnScreen

#include <QFont>
#include <QLabel>

namespace nebw {

namespace {

constexpr int kCaptionWidth = 96;
constexpr int kColumnLeft = 10 + kCaptionWidth;
constexpr int kColumnWidth = 24;
constexpr int kRowHeight = 22;
constexpr int kWidth = kColumnLeft + kStudyColumns * kColumnWidth + 10;
constexpr int kHeight = 10 + 2 * kRowHeight + 10;

QLabel* RowCaption(const char* text, int row, QWidget* window) {
    auto* label = new QLabel(text, window);
    label->setGeometry(10, 10 + row * kRowHeight, kCaptionWidth, kRowHeight);
    return label;
}

QLabel* Cell(const QString& name, const QString& text, int column, int row, QWidget* window) {
    auto* label = new QLabel(text, window);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(kColumnLeft + column * kColumnWidth, 10 + row * kRowHeight, kColumnWidth, kRowHeight);
    return label;
}

}  // namespace

Form20::Form20(AppState& state, QWidget* parent) : QWidget(parent, Qt::Window), state_(state) {
    setObjectName("Form20");
    setWindowTitle("Study Setting");
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kHeight);

    RowCaption("TX Station n.", 0, this);
    RowCaption("Out of Map", 1, this);
    QFont bold("DejaVu Sans", 8);
    bold.setBold(true);
    for (int i = 0; i < kStudyColumns; ++i) {
        const auto n = static_cast<std::size_t>(i);
        Label2[n] = Cell(QString("Label2_%1").arg(i), QString::number(i + 1), i, 0, this);
        txOutMap[n] = Cell(QString("txOutMap_%1").arg(i), "X", i, 1, this);
        txOutMap[n]->setFont(bold);
        txOutMap[n]->setStyleSheet("color: red;");
        txOutMap[n]->hide();
    }

    CentreOnScreen(*this);
}

void Form20::chkf7() {}

}  // namespace nebw
