#pragma once
// Form08: the link result window ("Radio Link"): the figure panel with the parameters and budget
// of both ends above the terrain profile chart of the link. For now it holds the panel, the chart
// box and the chart's distance read-out Text1; the link computation fills and draws them.

#include <QWidget>

class QFrame;
class QLineEdit;

namespace nebw {

class Form08 : public QWidget {
    Q_OBJECT
public:
    explicit Form08(QWidget* parent = nullptr);

    // The distance read-out of the chart (yellow, centred), shown only while the mouse is pressed
    // on the chart; the start-up hides it.
    QLineEdit* Text1;
    // The start-up's reset: the read-out hidden.
    void ResetForNewProgram();

private:
    QFrame* Picture1;  // figure panel
    QFrame* Picture2;  // chart box
};

}  // namespace nebw
