#pragma once
// Form28 "Echoes Pattern": the echo pattern of a map point, painted in twips: the level and delay
// grid, a bar and a numbered label per transmitter in the window of the reference, and the two
// cross-hatched bands. A right press on a label takes that transmitter as the reference; moving
// over a label shows its transmitter card.

#include "pointstudy/EchoPattern.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QToolButton;

namespace nebw {

struct AppState;
class AppWindows;
class UserInteraction;

class Form28 : public QWidget {
public:
    Form28(AppState& state, UserInteraction& ui, AppWindows& windows, QWidget* parent = nullptr);

    // Computes and draws the pattern at the map position (x, y), cells from the west and the top
    // edge, with slot TxC as the reference when given. Always false.
    bool echoes(double x, double y, std::optional<int> TxC = std::nullopt);
    // The pattern drawn last.
    const EchoPatternChart& Chart() const { return chart_; }

    // Events.
    void lblTx_MouseDown(int i, Qt::MouseButton button);
    void lblTx_MouseMove(int i);
    void Image1_Click();  // Print
    void Image3_Click();  // Exit

    QLabel* Label1;   // title
    QLabel* Image2;   // logo
    QToolButton* Image1;
    QToolButton* Image3;
    std::vector<QLabel*> lblTx;  // element 0 from the design, one per slot 0..TxLast after a call

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Draw(double x, double y, std::optional<int> TxC);
    // The grid, the numbers and the bars of chart_ into picture_, at the window's size; the paint
    // events show the picture and put the bands over it.
    void DrawPicture();
    void PrepareLabels(int TxLast);
    QLabel* NewLabel(int i);
    void Print();

    AppState& state_;
    UserInteraction& ui_;
    AppWindows& windows_;
    EchoPatternChart chart_;
    QImage picture_;
    bool drawn_ = false;
    bool onPaper_ = false;  // painting the printed page: bands plain, not inverted
};

}  // namespace nebw
