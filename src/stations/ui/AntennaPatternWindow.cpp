// Form17: the antenna pattern window ("Antenna Pattern").
#include "stations/ui/AntennaPatternWindow.h"

#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/ui/WindowKit.h"
#include "stations/StationSlots.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/StartupPictures.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace nebw {

namespace {

// 11340 by 6885 twips with its title bar and borders.
constexpr int kWidth = 756;
constexpr int kHeight = 460;
constexpr int kPicture = 367;  // 5500 twips
constexpr int kDotsPerMetre = 3780;  // 96 dpi, so the plots' 7 pt text has the screen's size

const QColor kCurveColour(128, 0, 0);
const QColor kCursorColour(0, 128, 0);

// A plot point (twips) on the picture.
QPointF At(PlotPoint p) { return {PxExact(p.x), PxExact(p.y)}; }

// The plots' labels were laid out for a narrow face: the margins beside the vertical frame hold
// "20.0" only when the text is condensed.
QFont PlotFont() {
    QFont font("DejaVu Sans", 7);
    font.setStretch(QFont::Condensed);
    return font;
}

// Measures plot text without needing a visible widget. The one-pixel image only lends the font the
// same resolution as the plot images, so measured and painted widths agree. The lambda holds its
// own copy of the metrics because it is called after this function has returned. Results are in
// twips, the unit of the plot geometry.
PlotTextMetrics PlotMetrics() {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(kDotsPerMetre);
    device.setDotsPerMeterY(kDotsPerMetre);
    const QFontMetricsF metrics(PlotFont(), &device);
    return {[metrics](const std::string& text) {
                return metrics.horizontalAdvance(QString::fromStdString(text)) * kTwipsPerPixel;
            },
            metrics.height() * kTwipsPerPixel};
}

// The point is the top left corner of the text, not its baseline. The large rectangle only anchors
// the alignment and keeps the text from wrapping.
void Print(QPainter& p, const PlotText& t) {
    const QPointF at = At(t.at);
    p.drawText(QRectF(at, QSizeF(1000, 1000)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
               QString::fromStdString(t.text));
}

// Leaves the painter with a thin black pen, so anything drawn after the curve must not count on
// the pen set before it.
void Curve(QPainter& p, const std::vector<PlotPoint>& points) {
    QPolygonF line;
    for (const PlotPoint& q : points) line << At(q);
    p.setPen(QPen(kCurveColour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
    p.setPen(QPen(Qt::black, 1));
}

}  // namespace

PlotPicture::PlotPicture(QWidget* parent) : QWidget(parent) {
    // paintEvent covers the whole widget with the image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Painters must take the image from here, not from image_, since this is where it gets its size. A
// change of size discards the old drawing and starts again from the background colour.
QImage& PlotPicture::Image() {
    // Sized on use: a window drawn before it is first shown has had no resize event yet.
    if (image_.size() != size()) {
        // The new image must be in place before Clear runs: Clear calls Image again, and only the
        // matching size stops the recursion.
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.setDotsPerMeterX(kDotsPerMetre);
        image_.setDotsPerMeterY(kDotsPerMetre);
        Clear();
    }
    return image_;
}

void PlotPicture::Clear() { Image().fill(palette().color(QPalette::Window)); }

// The update call also brings a new drawing to the screen: neither Clear nor painting on the image
// asks for a repaint. DrawAntenna therefore sets the cursor after it has finished each image.
void PlotPicture::SetCursor(const PlotLine& line) {
    cursor_ = QLineF(At(line.from), At(line.to));
    update();
}

void PlotPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Image());
    // A line whose ends coincide counts as null, which is the state before the first SetCursor.
    if (cursor_.isNull()) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kCursorColour, 3));
    p.drawLine(cursor_);
}

void PlotPicture::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Converted to twips because the click handlers pass the position to the same geometry that
    // laid out the plot.
    emit mouseDown(event->button(), event->modifiers(), at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel);
}

Form17::Form17(const StationSlots& stations, UserInteraction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), stations_(stations), ui_(ui) {
    setObjectName("Form17");
    setWindowTitle("Antenna Pattern");
    setFont(QFont("DejaVu Sans", 8));
    // Every child is placed at fixed pixel coordinates, so the window must not be resized.
    setFixedSize(kWidth, kHeight);

    Label10 = PlainCaption("Label10", "Antenna Pattern", QRect(0, 0, 753, 25), this);
    Label10->setFont(QFont("DejaVu Sans", 12));
    Label10->setAlignment(Qt::AlignCenter);
    QPalette red = Label10->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label10->setPalette(red);

    Image3 = new ClickablePicture(this);
    Image3->setObjectName("Image3");
    Image3->setPixmap(ClosePicture(32));
    Image3->setAlignment(Qt::AlignCenter);
    Image3->setToolTip("Exit");
    Image3->setCursor(Qt::PointingHandCursor);
    Image3->setGeometry(8, 0, 40, 40);
    connect(Image3, &ClickablePicture::clicked, this, &Form17::Image3_Click);

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(PatternPicture(33));
    Image2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Image2->setGeometry(kWidth - 8 - 105, 0, 105, 33);

    picH = new PlotPicture(this);
    picH->setObjectName("picH");
    picH->setGeometry(8, 48, kPicture, kPicture);
    connect(picH, &PlotPicture::mouseDown, this, &Form17::picH_MouseDown);
    picV = new PlotPicture(this);
    picV->setObjectName("picV");
    picV->setGeometry(384, 48, kPicture, kPicture);
    connect(picV, &PlotPicture::mouseDown, this, &Form17::picV_MouseDown);

    lblH = PlainCaption("lblH", "", QRect(8, 418, 369, 18), this);
    lblH->setAlignment(Qt::AlignCenter);
    lblV = PlainCaption("lblV", "", QRect(384, 418, 369, 18), this);
    lblV->setAlignment(Qt::AlignCenter);

    Label6 = PlainCaption("Label6", "Antenna FileName", QRect(8, 440, 108, 18), this);
    fileant = PlainCaption("fileant", "", QRect(118, 440, 466, 18), this);
    Label3 = PlainCaption("Label3", "Max Gain", QRect(600, 440, 62, 18), this);
    guadant = PlainCaption("guadant", "", QRect(664, 440, 54, 18), this);
    guadant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4 = PlainCaption("Label4", "dBd", QRect(722, 440, 30, 18), this);

    // The two hidden boxes carry the current angles between draws. They start at 0, so a click has
    // readable values even before DrawAntenna has filled them.
    aV = new QLineEdit("0", this);
    aV->setObjectName("aV");
    aV->hide();
    aH = new QLineEdit("0", this);
    aH->setObjectName("aH");
    aH->hide();

    CentreOnScreen(*this);
}

// Shows the captions first, then the horizontal cut, then the vertical one. The angles cross over:
// AngVv is the tilt at which the horizontal cut is taken, angH the azimuth of the vertical cut.
// Both go to both plot functions, since each plot also marks the other angle with its cursor.
void Form17::DrawAntenna(int im, double AngVv, double angH) {
    const StationRecord& station = stations_.Slot(im);
    const AntennaPattern& pattern = stations_.Pattern(im);
    // Remembered so that a click in either picture redraws the same slot.
    slot_ = im;

    const AntennaPatternTexts texts = AntennaPatternCaptions(station, AngVv, angH);
    fileant->setText(QString::fromStdString(texts.fileant));
    guadant->setText(QString::fromStdString(texts.guadant));
    lblH->setText(QString::fromStdString(texts.lblH));
    lblV->setText(QString::fromStdString(texts.lblV));
    // A click replaces just one of these angles and reads the other back from its box, so both
    // must be stored on each draw.
    aV->setText(QString::fromStdString(NumberText(AngVv)));
    aH->setText(QString::fromStdString(NumberText(angH)));

    const PlotTextMetrics metrics = PlotMetrics();
    const HorizontalCutPlot h =
        PlotHorizontalCut(PolarGeometryOf(picH->ScaleWidth(), picH->ScaleHeight()), pattern, AngVv, angH, metrics);
    picH->Clear();
    {
        // The inner block ends the painter before the image is used for a repaint. The grid is
        // painted before the curve, which therefore lies on top.
        QPainter p(&picH->Image());
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(PlotFont());
        p.setPen(QPen(Qt::black, 1));
        for (const PlotCircle& c : h.rings) {
            const double r = PxExact(c.radius);
            p.drawEllipse(At(c.centre), r, r);
        }
        for (const PlotText& t : h.ringLabels) Print(p, t);
        for (const PlotLine& l : h.spokes) p.drawLine(At(l.from), At(l.to));
        for (const PlotText& t : h.spokeLabels) Print(p, t);
        if (!h.curve.empty()) Curve(p, h.curve);
    }
    picH->SetCursor(h.cursor);
    // No curve means there is no pattern to cut. The captions, including lblV, have already
    // changed by now, while the vertical picture is left untouched.
    if (h.curve.empty()) return;
    ui_.Yield();

    const VerticalCutPlot v =
        PlotVerticalCut(CartesianGeometryOf(picV->ScaleWidth(), picV->ScaleHeight()), pattern, AngVv, angH, metrics);
    picV->Clear();
    {
        QPainter p(&picV->Image());
        // Smoothing stays off for the straight frame and grid lines to keep them sharp, and is
        // switched on just before the curve.
        p.setFont(PlotFont());
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(QRectF(At(v.frame.from), At(v.frame.to)));
        for (const PlotLine& l : v.gridLines) p.drawLine(At(l.from), At(l.to));
        for (const PlotText& t : v.labels) Print(p, t);
        p.setRenderHint(QPainter::Antialiasing);
        Curve(p, v.curve);
    }
    picV->SetCursor(v.cursor);
    ui_.Yield();
}

// The azimuth clicked in the polar plot becomes the one at which the vertical cut is taken; the
// tilt stays. Both plots are redrawn, because the cursor here moves too. The mouse button and
// modifier keys are ignored.
void Form17::picH_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, double X, double Y) {
    const double a = AzimuthOfClick(PolarGeometryOf(picH->ScaleWidth(), picH->ScaleHeight()), X, Y);
    aH->setText(QString::fromStdString(NumberText(a)));
    // The angles are read back from the boxes, so the text is what gets drawn. Text that gives no
    // number counts as 0.
    DrawAntenna(slot_, BoxNumber(aV->text().toStdString()).value_or(0), BoxNumber(aH->text().toStdString()).value_or(0));
}

void Form17::picV_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, double X, double Y) {
    const auto tilt = TiltOfClick(CartesianGeometryOf(picV->ScaleWidth(), picV->ScaleHeight()), X, Y);
    // A click that yields no tilt changes nothing: the boxes and both plots stay as they were.
    if (!tilt) return;
    aV->setText(QString::fromStdString(NumberText(*tilt)));
    DrawAntenna(slot_, BoxNumber(aV->text().toStdString()).value_or(0), BoxNumber(aH->text().toStdString()).value_or(0));
}

void Form17::Image3_Click() { close(); }

}  // namespace nebw
