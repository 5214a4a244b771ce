// Form28: the echo pattern of a map point.

#include "pointstudy/ui/EchoPatternWindow.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "project/ProjectFlows.h"
#include "app/CommandScope.h"
#include "core/FileHelpers.h"
#include "core/TextFile.h"
#include "core/Interaction.h"
#include "core/MapWindow.h"
#include "core/ui/WindowKit.h"
#include "pointstudy/ui/PointStudyWindow.h"
#include "reports/PrintCommand.h"
#include "core/ui/WindowPage.h"
#include "stations/ui/StationEditor.h"
#include "stations/TxCard.h"
#include "stations/ui/TxCard.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <cmath>
#include <optional>
#include <utility>

namespace nebw {

namespace {

// The chart is laid out in twips.
constexpr double kWindowWidthTwips = 10000;
constexpr double kWindowHeightTwips = 10500;
const QColor kTitleRed(192, 0, 0);

// Unpacks a colour kept as 0xRRGGBB: 0xC00000 gives (192, 0, 0), the red of the title. Bits above
// the lowest 24 are ignored, so an alpha byte has no effect.
QColor Colour(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Hides a window's buttons for as long as a print command runs.
class HiddenButtons {
public:
    // The guard does not own the two widgets; both must outlive it. Its destructor shows them
    // again on every way out of the scope, an early return or an exception included.
    HiddenButtons(QWidget* a, QWidget* b) : a_(a), b_(b) {
        a_->hide();
        b_->hide();
    }
    ~HiddenButtons() {
        a_->show();
        b_->show();
    }
    // Not copyable: a copy that ended first would show the buttons while the command is still
    // running.
    HiddenButtons(const HiddenButtons&) = delete;
    HiddenButtons& operator=(const HiddenButtons&) = delete;

private:
    QWidget* a_;
    QWidget* b_;
};

}  // namespace

// Builds the fixed controls and the one label that stays. No pattern is computed here: drawn_ is
// still false, so paint events leave the window white until echoes() is called.
Form28::Form28(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent)
    : QWidget(parent), state_(state), ui_(ui), windows_(windows) {
    setObjectName("Form28");
    setWindowTitle("Echoes Pattern");
    setWindowFlags(Qt::Tool);
    setAttribute(Qt::WA_DeleteOnClose);  // Exit and the close box unload it
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Without tracking, moves would arrive only with a button held, and the transmitter card would
    // stay up after the pointer left a label.
    setMouseTracking(true);
    resize(Px(kWindowWidthTwips), Px(kWindowHeightTwips));

    Label1 = Caption("Label1", " Echoes Pattern", QRect(0, 4, Px(kWindowWidthTwips), 28), this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont title("Liberation Sans");
    title.setPointSizeF(14.25);
    Label1->setFont(title);
    QPalette titleColour = Label1->palette();
    titleColour.setColor(QPalette::WindowText, kTitleRed);
    Label1->setPalette(titleColour);

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setScaledContents(true);
    Image2->setGeometry(Px(kWindowWidthTwips) - 130, 2, 120, 30);
    const ProgramState& program = state_.program;
    // The configured logo comes first; an empty path or an unreadable picture falls back to
    // nelog.log in the program's folder, which is read as an image. If that fails too, the label
    // stays blank.
    QImage logo = program.AppLogoPath.empty() ? QImage() : QImageReader(Qs(program.AppLogoPath)).read();
    if (logo.isNull()) logo = QImageReader(Qs(JoinPath(program.AppPath, "nelog.log"))).read();
    if (!logo.isNull()) Image2->setPixmap(QPixmap::fromImage(logo));

    Image1 = Picture("Image1", "Print", QStyle::SP_FileDialogDetailedView, QRect(4, 4, 30, 30), this, 24);
    Image3 = Picture("Image3", "Exit", QStyle::SP_DialogCloseButton, QRect(38, 4, 30, 30), this, 24);
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });

    PrepareLabels(0);
}

// Makes the label of slot i, counted from 0 but numbered from 1 on screen. It starts hidden, and
// Draw places and shows it once its bar is known. The form is the Qt parent; tracking and the
// event filter bring hovering and presses to eventFilter.
QLabel* Form28::NewLabel(int i) {
    auto* label = new QLabel(this);
    label->setObjectName(QString("lblTx_%1").arg(i));
    label->setFrameShape(QFrame::Box);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignCenter);
    QFont font("Liberation Sans");
    font.setPointSizeF(9.75);
    font.setBold(true);
    label->setFont(font);
    label->setAutoFillBackground(true);
    label->setMouseTracking(true);
    label->installEventFilter(this);
    label->resize(Px(kEchoLabelSize), Px(kEchoLabelSize));
    label->setText(QString::number(i + 1));
    label->hide();
    return label;
}

// Leaves one hidden label per slot 0..TxLast, so TxLast = 2 gives three labels reading 1, 2 and 3.
// The labels are made anew for each drawing, because the number of transmitters may have changed
// since the last one.
void Form28::PrepareLabels(int TxLast) {
    // Element 0 stays; the others go (later: a right press on one of them is still being handled).
    for (std::size_t i = 1; i < lblTx.size(); ++i) {
        // Until the event loop deletes it, the label can still receive events; without the filter
        // they no longer reach this form, which could not find the label in lblTx any more.
        lblTx[i]->removeEventFilter(this);
        lblTx[i]->hide();
        lblTx[i]->deleteLater();
    }
    // On the first call the vector is empty and this adds a null element, which the next line
    // fills. Later it drops the pointers to the labels given up above.
    lblTx.resize(1);
    if (!lblTx[0]) lblTx[0] = NewLabel(0);
    lblTx[0]->setText("1");
    lblTx[0]->hide();
    for (int i = 1; i <= TxLast; ++i) {
        QLabel* label = NewLabel(i);
        label->raise();
        lblTx.push_back(label);
    }
}

// Runs the drawing as a view command. The work captures its arguments by reference, so it has to
// run before this call returns.
bool Form28::echoes(const ArcSecondPoint& point, std::optional<int> TxC) {
    RunCommand(windows_.Commands(), UserCommand::EchoPatternView, "Echoes Pattern",
               [&] { Draw(RequestOfNow(point, TxC)); });
    return false;
}

// Only the point and the reference come from the caller; the boxes, COFDM settings and service are
// read from the state on each call. A request rebuilt for the same point therefore differs as soon
// as one of them has changed, and the check for an outdated pattern rests on that.
EchoRequest Form28::RequestOfNow(const ArcSecondPoint& point, std::optional<int> TxC) {
    EchoRequest request;
    request.point = point;
    request.reference = TxC;
    request.txEnable = state_.studies.columns.txEnable;
    request.txInterf = state_.studies.columns.txInterf;
    const CofdmParameterSet& cofdm = state_.options.cofdm;
    request.CofdmCN = cofdm.CofdmCN;
    request.CofdmGiTime = cofdm.CofdmGiTime;
    request.CofdmRxToBestServer = cofdm.CofdmRxToBestServer;
    request.PrjService = state_.project.PrjService;
    // A pointer into the state, not a copy: the request must not outlive the table.
    request.rx = &state_.propagation.RxDiscriminationTable;
    return request;
}

// Draw and CurrentChart both get their key here, so a kept pattern is compared by the same set of
// inputs it was stored under.
EchoPatternKey Form28::KeyOfNow(const EchoRequest& request) {
    return EchoPatternKeyOf(PointFieldContext(state_), state_.propagation.OwnCurveLoads, state_.stations.TxLast,
                            request);
}

// Rebuilds the request for the kept point and reference with the settings of now and asks kept_
// whether its pattern still fits. Use the pointer before the next Draw, which gives kept_ a new
// pattern.
const EchoPatternChart* Form28::CurrentChart() {
    const EchoRequest* asked = kept_.Request();
    if (!asked) return nullptr;
    return kept_.Current(KeyOfNow(RequestOfNow(asked->point, asked->reference)));
}

void Form28::DrawAgain() {
    const EchoRequest* asked = kept_.Request();
    if (!asked) return;
    // Copied out first: asked belongs to kept_, whose contents Draw replaces.
    const ArcSecondPoint point = asked->point;
    const std::optional<int> reference = asked->reference;
    Draw(RequestOfNow(point, reference));
}

// Tries the kept pattern, then draws again and asks once more. Before the first drawing DrawAgain
// has no point to work on, so the static empty chart is returned; being static, it stays valid for
// the caller's reference. A redraw goes through Draw, which also shows the window.
const EchoPatternChart& Form28::Chart() {
    static const EchoPatternChart kNothingDrawn;
    if (const EchoPatternChart* chart = CurrentChart()) return *chart;
    DrawAgain();
    const EchoPatternChart* chart = CurrentChart();
    return chart ? *chart : kNothingDrawn;
}

std::optional<ArcSecondPoint> Form28::Point() const {
    const EchoRequest* asked = kept_.Request();
    return asked ? std::optional<ArcSecondPoint>(asked->point) : std::nullopt;
}

// drawn_ falls first, so a paint that comes in during the work shows nothing of the old pattern;
// it rises again once labels, picture and kept_ belong together. If the computation throws, the
// window stays blank.
void Form28::Draw(const EchoRequest& request) {
    drawn_ = false;
    PrepareLabels(state_.stations.TxLast);
    // Taken before the computation and from the same request, so it describes the inputs the chart
    // is made from. An input changed later makes the keys differ and leads to a new drawing.
    EchoPatternKey key = KeyOfNow(request);
    EchoPatternChart chart = EchoPatternAt(PointFieldContext(state_), state_.stations, request);

    // Centred only when the window appears: a redraw, such as one for another reference, leaves it
    // where the user has moved it.
    const bool wasShown = isVisible();
    show();
    resize(Px(kWindowWidthTwips), Px(kWindowHeightTwips));
    if (!wasShown) CentreOnScreen(*this);
    Label1->resize(Px(kWindowWidthTwips), Label1->height());
    // Stops at the shorter list. Labels without a bar stay hidden, as PrepareLabels left them.
    for (std::size_t i = 0; i < chart.bars.size() && i < lblTx.size(); ++i) {
        const EchoBar& bar = chart.bars[i];
        QLabel* label = lblTx[i];
        if (!bar.shown) {
            label->hide();
            continue;
        }
        QPalette p = label->palette();
        p.setColor(QPalette::Window, Colour(bar.colour));
        p.setColor(QPalette::WindowText, QColor(255, 255, 0));
        label->setPalette(p);
        label->move(Px(bar.labelLeft), Px(bar.labelTop));
        label->show();
        label->raise();
    }
    DrawPicture(chart);
    // key and chart are moved away here, so the labels and the picture must be finished before
    // this step.
    kept_.Keep(std::move(key), std::move(chart));
    drawn_ = true;
    update();
}

void Form28::DrawPicture(const EchoPatternChart& chart) {
    const qreal ratio = devicePixelRatioF();
    // The image has the screen's real pixels but is addressed in window pixels: at a ratio of 2 a
    // window 600 wide gets an image 1200 wide, still drawn on as 600. Without this, lines and
    // numbers would be blurred on dense screens.
    picture_ = QImage(size() * ratio, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
    // Texts as large as on the window itself.
    constexpr double kInchesPerMetre = 100 / 2.54;
    // Qt turns point sizes into pixels by this resolution: 96 dots per inch times 39.37 gives 3780
    // dots per metre.
    picture_.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() * kInchesPerMetre)));
    picture_.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() * kInchesPerMetre)));
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    // The widest delay spans put hundreds of thousands of delay lines and numbers on a few hundred
    // pixels: a line or a number whose pixel column already has one adds nothing to be seen.
    const auto column = [ratio](double px) { return std::lround(px * ratio); };
    painter.setPen(QPen(Qt::black, 0));
    std::optional<long> lastVertical;
    for (const EchoLine& line : chart.grid) {
        // Vertical lines are thinned by device column. At a ratio of 1, lines at 100.2 and 100.4
        // both fall in column 100 and the second is skipped; at a ratio of 2 they fall in 200 and
        // 201 and both are drawn. Each is compared with the last one drawn, so the thinning relies
        // on neighbours following each other in the list.
        if (line.x1 == line.x2) {
            const long at = column(PxExact(line.x1));
            if (lastVertical == at) continue;
            lastVertical = at;
        }
        painter.drawLine(QPointF(PxExact(line.x1), PxExact(line.y1)), QPointF(PxExact(line.x2), PxExact(line.y2)));
    }
    QFont font("Tahoma");
    font.setPointSizeF(8);
    painter.setFont(font);
    const QFontMetrics metrics(font, &picture_);
    std::optional<std::pair<double, long>> lastText;  // row and column of the last number drawn
    for (const EchoText& text : chart.texts) {
        // The row counts as well as the column, so numbers above one another in the same column
        // are all drawn.
        const std::pair<double, long> place{text.y, column(PxExact(text.x))};
        if (lastText == place) continue;
        lastText = place;
        // text.y is the top of the number, while drawText expects the baseline; the ascent makes
        // up the difference.
        painter.drawText(QPointF(PxExact(text.x), PxExact(text.y) + metrics.ascent()), Qs(text.text));
    }
    for (const EchoBar& bar : chart.bars) {
        // Draw shows a label by bar.shown alone, so a transmitter whose bar has no height still
        // has its numbered label.
        if (!bar.shown || bar.height <= 0) continue;
        painter.fillRect(QRectF(PxExact(bar.left), PxExact(bar.top), PxExact(kEchoBarWidth), PxExact(bar.height)),
                         Colour(bar.colour));
    }
}

// Compares the inputs on each paint, then shows the stored picture and adds the bands fresh. The
// bands are kept out of the picture because they look different on screen and on paper.
void Form28::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!drawn_) return;
    const EchoPatternChart* chart = CurrentChart();
    if (!chart) {
        // The inputs changed since the drawing: nothing of it shows, and the point is drawn again.
        for (QLabel* label : lblTx) label->hide();
        // Several paints may come before the queued redraw runs; the flag lets just one be queued.
        // It falls before the redraw starts, so a later change can ask again.
        if (!againQueued_) {
            againQueued_ = true;
            // Queued, because drawing resizes the window and replaces its labels, which must not
            // happen inside a paint event. With the form as context, Qt drops the call if the form
            // is deleted first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    againQueued_ = false;
                    RunCommand(windows_.Commands(), UserCommand::EchoPatternView, "Echoes Pattern",
                               [this] { DrawAgain(); });
                },
                Qt::QueuedConnection);
        }
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), picture_);
    if (!chart->bandsShown) return;
    // On screen the bands invert what lies under them (not-xor); on paper they are plain.
    if (!onPaper_) painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // The hatch is drawn line by line, so that only its lines and the border change what is under
    // them.
    painter.setPen(QPen(Colour(kEchoBandColour), 0));
    painter.setBrush(Qt::NoBrush);
    constexpr double kHatch = 8;  // pixels between hatch lines
    for (const EchoRect& band : {chart->bandBefore, chart->bandAfter}) {
        if (band.width <= 0 || band.height <= 0) continue;
        const QRectF r(PxExact(band.left), PxExact(band.top), PxExact(band.width), PxExact(band.height));
        painter.save();
        painter.setClipRect(r);
        // Each step draws one falling and one rising line at 45 degrees. Starting at minus the
        // height covers the lower and upper left corners too: for a band 40 wide and 20 high, d
        // runs -20, -12, -4 and so on to 36. The clip cuts off what sticks out.
        for (double d = -r.height(); d < r.width(); d += kHatch) {
            painter.drawLine(QPointF(r.left() + d, r.top()), QPointF(r.left() + d + r.height(), r.bottom()));
            painter.drawLine(QPointF(r.left() + d, r.bottom()), QPointF(r.left() + d + r.height(), r.top()));
        }
        // The clip ends before the border is drawn, as it would cut edges that lie on its
        // boundary.
        painter.restore();
        painter.drawRect(r);
    }
}

// Reached over the bare window. Moves over a label are consumed by eventFilter; otherwise Qt would
// pass them on to this parent and the card just shown would be hidden again.
void Form28::mouseMoveEvent(QMouseEvent* event) {
    windows_.TxCard().hide();
    QWidget::mouseMoveEvent(event);
}

// Finds the slot by the label's address. Presses and moves are consumed here; a label's other
// events, and those of other objects, go the normal way.
bool Form28::eventFilter(QObject* watched, QEvent* event) {
    for (std::size_t i = 0; i < lblTx.size(); ++i) {
        if (watched != lblTx[i]) continue;
        if (event->type() == QEvent::MouseButtonPress) {
            lblTx_MouseDown(static_cast<int>(i), static_cast<QMouseEvent*>(event)->button());
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            lblTx_MouseMove(static_cast<int>(i));
            return true;
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form28::lblTx_MouseDown(int i, Qt::MouseButton button) {
    if (button != Qt::RightButton) return;
    // The point drawn, whatever the map or its pop-up have done since.
    if (const std::optional<ArcSecondPoint> point = Point()) echoes(*point, i);
}

// Fills and places the card for slot i. While the station editor is the active window the card is
// hidden instead.
void Form28::lblTx_MouseMove(int i) {
    Form11& card = windows_.TxCard();
    Form05* editor = windows_.StationEditorIfLoaded();
    if (editor && QApplication::activeWindow() == editor) {
        card.hide();
        return;
    }
    windows_.FillTxCard(i);
    const QLabel* label = lblTx.at(static_cast<std::size_t>(i));
    const QRect frame = frameGeometry();
    int top = frame.top() + label->y();
    // Keeps the card's lower edge within the window: with the frame at 100, 700 high, a label at
    // 650 and a card 120 high, 750 + 120 passes 800, so the card goes to 680.
    if (top + card.height() > frame.top() + frame.height()) top = frame.top() + frame.height() - card.height();
    // Two label widths from the label's left edge leave a gap of one width, so the card does not
    // cover the label under the pointer.
    const int left = frame.left() + label->x() + 2 * label->width();
    // The card must not take the activation from the window the user is working in.
    card.setAttribute(Qt::WA_ShowWithoutActivating);
    card.move(left, top);
    card.show();
}

void Form28::Image1_Click() {
    RunCommand(windows_.Commands(), UserCommand::EchoPatternView, "Print", [this] { Print(); });
}

void Form28::Print() {
    if (!CurrentChart()) DrawAgain();  // the page shows the pattern of the inputs of now
    {
        // Hidden before the page is made, so the buttons are not printed. The block ends the guard
        // before the last Yield, and a cancelled print restores them as well.
        HiddenButtons hidden(Image1, Image3);
        ui_.Yield();
        const PrintOutcome outcome = PrintWindowPage(
            ui_, state_.startup, "Echoes Pattern",
            [this] {
                // Resets the flag even if making the page throws. The returned pages are built
                // before this object is destroyed, so onPaper_ is still true while the window is
                // painted for them.
                struct OnPaper {
                    bool& flag;
                    ~OnPaper() { flag = false; }
                } onPaper{onPaper_};
                onPaper_ = true;
                return std::vector<PrintedPage>{WindowPage(*this)};
            },
            PageOrientation::Landscape, PrinterAfterPrint::Chosen);
        if (outcome == PrintOutcome::Cancelled) return;
    }
    ui_.Yield();
}

// Closing deletes the form and its kept pattern with it, so pointers to it must not be used
// afterwards.
void Form28::Image3_Click() { close(); }

}  // namespace nebw
