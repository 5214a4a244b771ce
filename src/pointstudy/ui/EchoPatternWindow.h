#pragma once
// Form28 "Echoes Pattern": the echo pattern of a map point, painted in twips: the level and delay
// grid, a bar and a numbered label per transmitter in the window of the reference, and the two
// cross-hatched bands. A right press on a label takes that transmitter as the reference at the
// same point; moving over a label shows its transmitter card. The window keeps the pattern with
// the key of its inputs and shows or prints it only while they are the inputs of now; otherwise
// it draws the pattern of its point again first.

#include "pointstudy/EchoPatternAtPoint.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QToolButton;

namespace nebw {

struct AppState;
class WindowOpeners;
class UserInteraction;

class Form28 : public QWidget {
public:
    Form28(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent = nullptr);

    // Computes and draws the pattern at `point` (arc-seconds), with slot TxC as the reference when
    // given. Always false.
    bool echoes(const ArcSecondPoint& point, std::optional<int> TxC = std::nullopt);
    // The pattern on show: the one drawn last while its inputs are those of now, else drawn again
    // at its point with its reference first. Empty before the first drawing.
    const EchoPatternChart& Chart();
    // The point drawn last; none before the first drawing.
    std::optional<ArcSecondPoint> Point() const;

    // Events.
    void lblTx_MouseDown(int i, Qt::MouseButton button);
    void lblTx_MouseMove(int i);
    void Image1_Click();  // Print
    void Image3_Click();  // Exit

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label1;   // title
    QLabel* Image2;   // logo
    QToolButton* Image1;
    QToolButton* Image3;
    std::vector<QLabel*> lblTx;  // element 0 from the design, one per slot 0..TxLast after a call

    // The request for `point` and `TxC` with the settings and boxes of now, and its key.
    EchoRequest RequestOfNow(const ArcSecondPoint& point, std::optional<int> TxC);
    EchoPatternKey KeyOfNow(const EchoRequest& request);
    // The kept chart while current; nullptr otherwise.
    const EchoPatternChart* CurrentChart();
    // Draws the kept point again with the inputs of now, as the view command would.
    void DrawAgain();
    void Draw(const EchoRequest& request);
    // The grid, the numbers and the bars of `chart` into picture_, at the window's size; the paint
    // events show the picture and put the bands over it.
    void DrawPicture(const EchoPatternChart& chart);
    void PrepareLabels(int TxLast);
    QLabel* NewLabel(int i);
    void Print();

    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners& windows_;
    KeptEchoPattern kept_;  // what picture_ and the labels show
    QImage picture_;
    bool drawn_ = false;
    bool againQueued_ = false;  // a paint found the kept chart out of date and asked for a new one
    bool onPaper_ = false;  // painting the printed page: bands plain, not inverted
};

}  // namespace nebw
