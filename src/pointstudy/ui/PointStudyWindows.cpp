// Form02, Form24, Form28: the profile, point-study and echo-pattern windows.

#include "pointstudy/ui/PointStudyWindows.h"

#include "pointstudy/PointStudyState.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace nebw {

namespace {

void Frame(QWidget* w, const char* name, const char* title) {
    w->setObjectName(name);
    w->setWindowTitle(title);
    w->setWindowFlags(Qt::Tool);
    w->resize(360, 120);
}

}  // namespace

Form02::Form02(QWidget* parent) : QWidget(parent) {
    Frame(this, "Form02", "Profile");
    lblName = new QLabel(this);
    lblName->setObjectName("lblName");
    lblName->setGeometry(8, 8, 344, 20);
}

void Form02::ShowProfile(double x, double y, const std::string& name) {
    xxp = x;
    yyp = y;
    lblName->setText(QString::fromStdString(name));
    show();
}

Form24::Form24(PointStudyState& points, QWidget* parent) : QWidget(parent), points_(points) {
    Frame(this, "Form24", "Point Study");
    points_ = PointStudyState{};  // the boxes start empty
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 20; ++i) {
        const auto box = [&](const char* name, int column, std::string StudyPoint::*text) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString("%1_%2").arg(name).arg(i));
            grid->addWidget(edit, i, column);
            connect(edit, &QLineEdit::textChanged, this,
                    [this, i, text](const QString& shown) { points_.Point(i).*text = shown.toStdString(); });
            return edit;
        };
        Text1[i] = box("Text1", 0, &StudyPoint::Name);
        Text2[i] = box("Text2", 1, &StudyPoint::Longitude);
        Text3[i] = box("Text3", 2, &StudyPoint::Latitude);
    }
}

void Form24::calcolopuntuale(double x, double y) {
    pointX = x;
    pointY = y;
    show();
}

Form28::Form28(QWidget* parent) : QWidget(parent) { Frame(this, "Form28", "Echoes Pattern"); }

void Form28::echoes(double x, double y) {
    pointX = x;
    pointY = y;
    show();
}

}  // namespace nebw
