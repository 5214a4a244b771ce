// Form24: the named points of the point study.

#include "pointstudy/ui/NamedPointsWindow.h"

#include "pointstudy/PointStudyState.h"

#include <QGridLayout>
#include <QLineEdit>

#include <string>

namespace nebw {

namespace {

void Frame(QWidget* w, const char* name, const char* title) {
    w->setObjectName(name);
    w->setWindowTitle(title);
    w->setWindowFlags(Qt::Tool);
    w->resize(360, 120);
}

}  // namespace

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

}  // namespace nebw
