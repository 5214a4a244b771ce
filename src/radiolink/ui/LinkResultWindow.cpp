#include "radiolink/ui/LinkResultWindow.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "app/CommandScope.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/ui/WindowKit.h"
#include "radiolink/LinkReadout.h"
#include "radiolink/ui/RadioLinkWindow.h"
#include "reports/PrintCommand.h"
#include "core/ui/WindowPage.h"
#include "startup/StartupSequence.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace nebw {

namespace {
constexpr const char* kLinkNotPrintedMessage = "Print RadioLink error... the printer could not print the page";
constexpr const char* kScreenCaption = "Radio Link";
constexpr const char* kOutOfDateCaption = "Radio Link - out of date: Run Study again";
}  // namespace

namespace {

// Positions are designed in twips.

// The figure panel, 15000 x 2160 twips; its rows 240 twips apart.
constexpr double kPanelWidthTw = 15000;
constexpr double kPanelHeightTw = 2160;
constexpr double kRowTw = 240;
// The print copy's panel stands this far from the page's corner.
constexpr double kPrintPanelLeftTw = 400;
constexpr double kPrintPanelTopTw = 150;
// The scale labels: the height labels are as wide as the chart's margin (500 twips), so the
// distance read-out's margin and the chart's left edge coincide.
constexpr double kHeightLabelWidthTw = 500;
constexpr double kHeightLabelHeightTw = 195;
constexpr double kDistanceLabelWidthTw = 450;
// The small logo under the chart.
constexpr double kImgNebWidthTw = 600;
constexpr double kImgNebHeightTw = 300;
// Below the print copy's chart box, the page keeps this margin.
constexpr int kPrintBottomMargin = 10;

const QColor kNameBlue(0, 0, 192);
const QColor kBannerRed(255, 0, 0);
const QColor kGrey(128, 128, 128);

struct PanelRow {
    const char* caption;
    const char* value;
};
const PanelRow kTxRows[] = {
    {"Longitude", "lotx"},  {"Latitude", "latx"},   {"Elevation", "altx"},
    {"Antenna Height", "alatx"}, {"TX Power", "potx"},    {"Antenna Gain", "gutx"},
    {"Misc Loss", "attx"},  {"Azimut TX-RX", "Label4"}, {"Tilt TX-RX", "Label11"},
};
const PanelRow kRxRows[] = {
    {"Longitude", "lorx"},  {"Latitude", "larx"},    {"Elevation", "alrx"},
    {"Antenna Height", "alarx"}, {"Antenna Gain", "gurx"}, {"Misc Loss", "atrx"},
    {"Azimut RX-TX", "Label57"}, {"Tilt RX-TX", "Label60"}, {"Delay", "Label7"},
};

QFont ChartFont() {
    QFont font("Trebuchet MS", 7);
    font.setFamilies({"Trebuchet MS", "DejaVu Sans"});
    return font;
}

QImage WhiteImage(QSize size) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QColor Rgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The small logo under the chart, drawn once.
QPixmap SmallLogo(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    QFont font("DejaVu Sans", 7);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    p.drawText(pixmap.rect(), Qt::AlignCenter, "NEBW");
    return pixmap;
}

// A fill with a vertical left and right side: the four corners left-bottom, left-top, right-top,
// right-bottom, as each profile step's fills are.
bool IsStep(const ChartShape& shape) {
    const std::vector<ChartPoint>& c = shape.points;
    return shape.kind == ChartShape::Kind::Polygon && c.size() == 4 && c[0].x == c[1].x && c[2].x == c[3].x;
}

// A run of step fills, each beginning where the one before ends, as one polygon: the tops left to
// right, then the bottoms back.
struct StepStrip {
    std::vector<QPointF> tops;
    std::vector<QPointF> bottoms;
    bool Continues(const ChartShape& step) const {
        const std::vector<ChartPoint>& c = step.points;
        return !tops.empty() && tops.back() == QPointF(c[1].x, c[1].y) && bottoms.back() == QPointF(c[0].x, c[0].y);
    }
    QPolygonF Outline() const {
        QPolygonF outline;
        outline.reserve(static_cast<qsizetype>(tops.size() + bottoms.size()));
        outline << bottoms.front();
        for (const QPointF& top : tops) outline << top;
        for (auto bottom = bottoms.rbegin(); bottom + 1 != bottoms.rend(); ++bottom) outline << *bottom;
        return outline;
    }
};

// The chart's shapes (polygons and lines) in groups of one kind, colours and pen, each group painted where its
// first shape stands in the drawing order: the two-point lines of one pen in one call, the fills
// of the profile steps joined into one polygon for each unbroken run. A long link has some seventy
// thousand shapes in a dozen groups, and a call per shape cost most of the run (one path for all
// the fills of a colour costs far more still: the raster engine fills such a path slowly). The
// shapes of a group stand side by side, so their order within it is not seen; each line is now
// painted over every fill, also over those of the next profile step.
void PaintShapes(QImage& image, const std::vector<ChartShape>& shapes) {
    struct Group {
        ChartShape::Kind kind;
        std::uint32_t pen;
        std::uint32_t fill;
        bool dotted;
        int width;
        std::vector<StepStrip> strips;
        std::vector<QPolygonF> fills;  // other fills
        std::vector<QLineF> lines;
        std::vector<QPolygonF> polylines;  // lines of more than two points
    };
    std::vector<Group> groups;
    std::vector<const ChartShape*> texts;  // over everything, in drawing order
    for (const ChartShape& shape : shapes) {
        if (shape.points.empty()) continue;
        if (shape.kind == ChartShape::Kind::Text) {
            texts.push_back(&shape);
            continue;
        }
        const auto same = [&shape](const Group& g) {
            return g.kind == shape.kind && g.pen == shape.pen && g.fill == shape.fill && g.width == shape.width &&
                   g.dotted == shape.dotted;
        };
        auto group = std::find_if(groups.begin(), groups.end(), same);
        if (group == groups.end()) {
            groups.push_back({shape.kind, shape.pen, shape.fill, shape.dotted, shape.width, {}, {}, {}, {}});
            group = groups.end() - 1;
        }
        const std::vector<ChartPoint>& c = shape.points;
        if (IsStep(shape)) {
            if (group->strips.empty() || !group->strips.back().Continues(shape))
                group->strips.push_back({{QPointF(c[1].x, c[1].y)}, {QPointF(c[0].x, c[0].y)}});
            group->strips.back().tops.emplace_back(c[2].x, c[2].y);
            group->strips.back().bottoms.emplace_back(c[3].x, c[3].y);
            continue;
        }
        QPolygonF points;
        for (const ChartPoint& point : c) points << QPointF(point.x, point.y);
        if (shape.kind == ChartShape::Kind::Polygon)
            group->fills.push_back(std::move(points));
        else if (points.size() == 2)
            group->lines.emplace_back(points[0], points[1]);
        else
            group->polylines.push_back(std::move(points));
    }
    // Every fill first, then every line: a line is never covered by the fill of a later step.
    QPainter p(&image);
    for (const bool fills : {true, false}) {
        for (const Group& group : groups) {
            if ((group.kind == ChartShape::Kind::Polygon) != fills) continue;
            QPen pen(Rgb(group.pen), group.width, group.dotted ? Qt::DotLine : Qt::SolidLine);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            if (fills) {
                p.setBrush(Rgb(group.fill));
                for (const StepStrip& strip : group.strips) p.drawPolygon(strip.Outline());
                for (const QPolygonF& fill : group.fills) p.drawPolygon(fill);
                continue;
            }
            p.setBrush(Qt::NoBrush);
            p.drawLines(group.lines.data(), static_cast<int>(group.lines.size()));
            for (const QPolygonF& line : group.polylines) p.drawPolyline(line);
        }
    }
    for (const ChartShape* text : texts) {
        p.setPen(Rgb(text->pen));
        const QPointF at(text->points[0].x, text->points[0].y + p.fontMetrics().ascent());
        p.drawText(at, QString::fromStdString(text->text));
    }
}

}  // namespace

LinkChartBox::LinkChartBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void LinkChartBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, kept);
}

void LinkChartBox::mousePressEvent(QMouseEvent* event) {
    if (pressed) pressed(event);
}

void LinkChartBox::mouseReleaseEvent(QMouseEvent* event) {
    if (released) released(event);
}

Form08::Form08(AppState& state, UserInteraction& ui, WindowOpeners& windows, bool printCopy, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), ui_(ui), windows_(windows), printCopy_(printCopy) {
    setObjectName(printCopy_ ? "Form08_Prt" : "Form08");
    setWindowTitle(printCopy_ ? "Link Print" : kScreenCaption);
    setFont(QFont("DejaVu Sans", 8));
    if (printCopy_) {
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
    } else {
        menuBar_ = new QMenuBar(this);
        menuBar_->setObjectName("menuBar");
        fileMenu_ = menuBar_->addMenu("File");
        fileMenu_->setObjectName("File");
        const auto item = [this](const char* name, const char* text, void (Form08::*handler)()) {
            QAction* action = fileMenu_->addAction(text);
            action->setObjectName(name);
            connect(action, &QAction::triggered, this, handler);
            return action;
        };
        salvatrt_ = item("salvatrt", "Save", &Form08::salvatrt_Click);
        statrsi_ = item("statrsi", "Print", &Form08::statrsi_Click);
        espgoo_ = item("espgoo", "Export in GoogleEarth", &Form08::espgoo_Click);
        Outts_ = item("Outts", "Quit", &Form08::Outts_Click);
    }

    MakePanel();
    MakeChartBox();
    PrepareLinkWindow();
    imgNeb->move(3, static_cast<int>(std::lround(frame_.yOff + frame_.H)) + 5);
    Text1->show();  // as designed; the start-up and every run hide it
}

QLabel* Form08::PanelLabel(const char* name, QRect where, Qt::Alignment align, bool bold) {
    QLabel* label = PlainCaption(name, "", where, Picture1);
    label->setAlignment(align);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    values_[name] = label;
    return label;
}

void Form08::MakePanel() {
    Picture1 = Panel("Picture1", this, QFrame::NoFrame);
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);
    Picture1->setFont(QFont("DejaVu Sans", 7));
    Picture1->resize(Px(kPanelWidthTw), Px(kPanelHeightTw));

    const Qt::Alignment captionAlign = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment valueAlign = Qt::AlignLeft | Qt::AlignVCenter;
    const int rowHeight = Px(kRowTw);
    for (int r = 0; r < 9; ++r) {
        const int y = Px(r * kRowTw);
        Caption(kTxRows[r].caption, Picture1, 0, y, Px(1335), rowHeight)->setAlignment(captionAlign);
        PanelLabel(kTxRows[r].value, QRect(Px(1470), y, Px(1530), rowHeight), valueAlign);
        Caption(kRxRows[r].caption, Picture1, Px(11880), y, Px(13335 - 11880), rowHeight)
            ->setAlignment(captionAlign);
        PanelLabel(kRxRows[r].value, QRect(Px(13500), y, Px(1500), rowHeight), valueAlign);
    }

    // Between the columns: the two site names, the version banner and the logo above, three
    // blocks of figures below.
    const int middleLeft = Px(3000);
    const int middleRight = Px(12000);
    const int lowerTop = Px(1200);
    const int nameWidth = Px(2500);
    Caption("TX Site", Picture1, middleLeft + 8, 4, nameWidth, 16);
    QLabel* txn = PanelLabel("txn", QRect(middleLeft + 8, 20, nameWidth, lowerTop - 22), Qt::AlignLeft | Qt::AlignTop,
                             true);
    Caption("RX Site", Picture1, middleRight - 8 - nameWidth, 4, nameWidth, 16)->setAlignment(Qt::AlignRight);
    QLabel* rxn = PanelLabel("rxn", QRect(middleRight - 8 - nameWidth, 20, nameWidth, lowerTop - 22),
                             Qt::AlignRight | Qt::AlignTop, true);
    for (QLabel* name : {txn, rxn}) {
        name->setWordWrap(true);
        QPalette blue = name->palette();
        blue.setColor(QPalette::WindowText, kNameBlue);
        name->setPalette(blue);
        QFont f = name->font();
        f.setPointSize(8);
        name->setFont(f);
    }
    // The logo keeps its proportions a little smaller than the band, leaving a line below it.
    const int logoWidth = Px(2560);
    const int logoHeight = Px(640);
    const int logoLeft = (middleLeft + middleRight - logoWidth) / 2;
    const int bannerWidth = Px(3600);
    QLabel* banner = PanelLabel("lblNEBW", QRect((middleLeft + middleRight - bannerWidth) / 2, 0, bannerWidth, 16),
                                Qt::AlignCenter);
    QPalette red = banner->palette();
    red.setColor(QPalette::WindowText, kBannerRed);
    banner->setPalette(red);
    ZezuDU = new QLabel(Picture1);
    ZezuDU->setObjectName("ZezuDU");
    ZezuDU->setScaledContents(true);
    ZezuDU->setGeometry(logoLeft, 17, logoWidth, logoHeight);
    // Below the logo, in red: the figures were computed over missing terrain (empty otherwise).
    // Between the site names, so that a long list of tiles wraps rather than covers them.
    const int markTop = 17 + logoHeight;
    const int markLeft = middleLeft + 8 + nameWidth + 4;
    QLabel* terrainMark = PanelLabel("lblTerrainMissing",
                                     QRect(markLeft, markTop, middleRight - 8 - nameWidth - 4 - markLeft, lowerTop - markTop - 1),
                                     Qt::AlignCenter);
    terrainMark->setWordWrap(true);
    terrainMark->setPalette(red);

    const auto line = [this](QFrame::Shape shape, QRect where) {
        auto* l = new QFrame(Picture1);
        l->setFrameShape(shape);
        l->setFrameShadow(QFrame::Plain);
        l->setGeometry(where);
    };
    line(QFrame::HLine, QRect(middleLeft, lowerTop, middleRight - middleLeft, 1));
    const int blockWidth = Px(3000);
    for (int b = 0; b <= 3; ++b)
        line(QFrame::VLine, QRect(middleLeft + b * blockWidth, lowerTop, 1, Picture1->height() - lowerTop));
    const int lineHeight = (Picture1->height() - lowerTop - 4) / 3;
    const auto blockRow = [&](int block, int row) {
        return QRect(middleLeft + block * blockWidth + 2, lowerTop + 2 + row * lineHeight, blockWidth - 4, lineHeight);
    };
    PanelLabel("Label3", blockRow(0, 0), Qt::AlignCenter, true);
    PanelLabel("freq", blockRow(0, 1), Qt::AlignCenter, true);
    PanelLabel("tx_pol", blockRow(0, 2), Qt::AlignCenter);
    PanelLabel("Label5", blockRow(1, 0), Qt::AlignCenter, true);
    PanelLabel("Label15", blockRow(1, 1), Qt::AlignCenter);
    PanelLabel("Label18", blockRow(1, 2), Qt::AlignCenter);
    QRect dateRow = blockRow(2, 0);
    dateRow.setWidth(dateRow.width() / 2);
    QLabel* date = PanelLabel("Label51", dateRow, Qt::AlignCenter);
    QLabel* time = PanelLabel("Label55", dateRow.translated(dateRow.width(), 0), Qt::AlignCenter);
    for (QLabel* grey : {date, time}) {
        QPalette p = grey->palette();
        p.setColor(QPalette::WindowText, kGrey);
        grey->setPalette(p);
    }
    PanelLabel("Label49", blockRow(2, 1), Qt::AlignCenter);
    PanelLabel("Label46", blockRow(2, 2), Qt::AlignCenter);

    PanelLabel("lblDistTot", QRect(0, 0, 60, 16), valueAlign)->hide();
}

void Form08::MakeChartBox() {
    Picture2 = new LinkChartBox(this);
    Picture2->setObjectName("Picture2");
    Picture2->setFont(ChartFont());
    Picture2->pressed = [this](QMouseEvent* e) { Picture2_MouseDown(e->position().x(), e->position().y()); };
    Picture2->released = [this](QMouseEvent*) { Picture2_MouseUp(); };

    Text1 = new QLineEdit(Picture2);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setFrame(false);
    QPalette yellow = Text1->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    Text1->setPalette(yellow);
    Text1->setGeometry(8, 8, 72, 18);
    Text1->hide();

    imgNeb = new QLabel(Picture2);
    imgNeb->setObjectName("imgNeb");
    imgNeb->resize(Px(kImgNebWidthTw), Px(kImgNebHeightTw));
    imgNeb->setPixmap(SmallLogo(imgNeb->size()));

    const QSize heightLabel(Px(kHeightLabelWidthTw), Px(kHeightLabelHeightTw));
    const auto templateLabel = [&](const char* name, QSize size, Qt::Alignment align) {
        QLabel* label = Caption(QString("%1_0").arg(name), "", Picture2);
        label->setTextFormat(Qt::PlainText);
        label->setFont(ChartFont());
        label->setAlignment(align | Qt::AlignVCenter);
        label->resize(size);
        label->hide();
        return label;
    };
    lblHSx = {templateLabel("lblHSx", heightLabel, Qt::AlignRight)};
    lblHDx = {templateLabel("lblHDx", heightLabel, Qt::AlignLeft)};
    lblD = {templateLabel("lblD", QSize(Px(kDistanceLabelWidthTw), heightLabel.height()), Qt::AlignHCenter)};
}

void Form08::ResetForNewProgram() { Text1->hide(); }

void Form08::PrepareLinkWindow() {
    // Work in twips as the design does; the work area is the primary screen less its task bars.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1000);
    const double workWidthTw = area.width() * kTwipsPerPixel;
    const double workHeightTw = area.height() * kTwipsPerPixel;

    double widthTw = Picture1->width() * kTwipsPerPixel + 250;
    double heightTw = widthTw * 3 / 4 + 900;
    double leftTw = 0;
    double topTw = 0;
    double panelLeft = 0;
    double panelTop = 0;
    if (!printCopy_) {
        if (workHeightTw <= heightTw) heightTw = workHeightTw;
        leftTw = (workWidthTw - widthTw) / 2;
        topTw = (workHeightTw - heightTw) / 2;
    } else {
        panelLeft = PxExact(kPrintPanelLeftTw);
        panelTop = PxExact(kPrintPanelTopTw);
    }
    // The menu bar stands above the window's drawing area.
    const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, Px(widthTw), menuHeight);
    Picture1->move(static_cast<int>(std::lround(panelLeft)), menuHeight + static_cast<int>(std::lround(panelTop)));

    const double panelHeight = Picture1->height();
    const double chartBoxTop = panelTop + panelHeight;
    const double chartBoxWidth = Picture1->width();
    double chartBoxHeight = PxExact(heightTw) - panelHeight - panelTop - PxExact(900);

    frame_ = LinkChartFrame{};
    frame_.x0 = PxExact(kHeightLabelWidthTw);
    frame_.yOff = 0;
    frame_.W = chartBoxWidth - 2 * PxExact(kHeightLabelWidthTw);
    frame_.H = chartBoxHeight - imgNeb->height() - 10;
    if (printCopy_) {
        frame_.x0 = panelLeft + PxExact(kHeightLabelWidthTw);
        frame_.yOff = panelTop + panelHeight;
        chartBoxHeight += panelHeight;
        heightTw += 400;
        widthTw += 800;
    }
    frame_.pictureWidth = chartBoxWidth;
    frame_.heightLabelHeight = lblHSx[0]->height();
    frame_.distanceLabelWidth = lblD[0]->width();
    frame_.printCopy = printCopy_;

    // On the print copy the drawing stands further right by the panel's indent: the chart box takes
    // the window's extra width, so that the right-hand height scale is not cut off.
    const double boxWidth = printCopy_ ? chartBoxWidth + PxExact(800) - panelLeft : chartBoxWidth;
    Picture2->setGeometry(static_cast<int>(std::lround(panelLeft)), menuHeight + static_cast<int>(std::lround(chartBoxTop)),
                          static_cast<int>(std::lround(boxWidth)),
                          std::max(1, static_cast<int>(std::lround(chartBoxHeight))));

    // The window's frame (title and borders) takes the last 900 twips of its height; the print
    // copy's page takes in the whole chart box, which has grown by the panel's height.
    int clientHeight = Picture2->geometry().bottom() + 1;
    if (printCopy_) clientHeight = std::max(clientHeight + kPrintBottomMargin, Px(heightTw));
    setFixedSize(Px(widthTw), clientHeight);
    if (!printCopy_) move(area.left() + Px(leftTw), area.top() + Px(topTw));
    else move(area.topLeft());

    ClearChart();
    Text1->hide();
}

LinkChartFrame Form08::ChartFrame() const { return frame_; }

void Form08::WriteLinkLabels(const std::vector<std::pair<std::string, std::string>>& labels) {
    for (const auto& [name, text] : labels) {
        const auto it = values_.find(name);
        if (it != values_.end()) it->second->setText(Qs(text));
    }
}

void Form08::ShowLinkResult(const LinkRunResult& run) {
    WriteLinkLabels(run.Labels);
    if (run.Chart) PaintChart(DrawLinkChart(*run.Chart, ChartFrame()));
    if (!printCopy_) setWindowTitle(kScreenCaption);
}

void Form08::LinkOutOfDate() {
    if (printCopy_ || !isVisible() || windowTitle() == kOutOfDateCaption) return;
    for (const auto& [name, label] : values_) label->clear();
    ClearChart();
    Text1->hide();
    setWindowTitle(kOutOfDateCaption);
}

void Form08::RemoveScaleLabels() {
    // Put aside hidden and nameless, for the next chart to take up again: making them anew at
    // every run cost more than the painting.
    for (std::vector<QLabel*>* array : {&lblHSx, &lblHDx, &lblD}) {
        for (std::size_t i = 1; i < array->size(); ++i) {
            QLabel* label = (*array)[i];
            if (!label) continue;
            label->hide();
            label->setObjectName(QString());
            spareLabels_.push_back(label);
        }
        array->resize(1);
        (*array)[0]->hide();
    }
}

QLabel* Form08::NewScaleLabel(std::vector<QLabel*>& array, int index) {
    if (index == 0) return array[0];
    if (static_cast<std::size_t>(index) >= array.size()) array.resize(static_cast<std::size_t>(index) + 1, nullptr);
    QLabel*& label = array[static_cast<std::size_t>(index)];
    if (!label) {
        const QLabel* model = array[0];
        const QString name = QString("%1_%2").arg(model->objectName().section('_', 0, 0)).arg(index);
        if (spareLabels_.empty()) {
            label = Caption(name, "", Picture2);
            label->setTextFormat(Qt::PlainText);
        } else {
            label = spareLabels_.back();
            spareLabels_.pop_back();
            label->setObjectName(name);
        }
        label->setFont(model->font());
        label->setAlignment(model->alignment());
        label->resize(model->size());
    }
    return label;
}

void Form08::ClearChart() {
    Picture2->kept = WhiteImage(Picture2->size());
    RemoveScaleLabels();
    Picture2->update();
}

void Form08::PaintChart(const LinkChartDrawing& drawing) {
    if (Picture2->kept.size() != Picture2->size()) Picture2->kept = WhiteImage(Picture2->size());
    PaintShapes(Picture2->kept, drawing.shapes);

    Picture2->setFont(ChartFont());
    RemoveScaleLabels();
    for (const ChartLabel& placed : drawing.labels) {
        std::vector<QLabel*>& array = placed.row == ChartLabel::Row::HeightLeft    ? lblHSx
                                      : placed.row == ChartLabel::Row::HeightRight ? lblHDx
                                                                                    : lblD;
        QLabel* label = NewScaleLabel(array, placed.index);
        label->move(static_cast<int>(std::lround(placed.left)), static_cast<int>(std::lround(placed.top)));
        label->setText(Qs(placed.caption));
        label->show();
        label->raise();
    }
    imgNeb->move(static_cast<int>(std::lround(drawing.imgNeb.x)), static_cast<int>(std::lround(drawing.imgNeb.y)));
    Text1->raise();
    Picture2->update();
}

void Form08::ShowLogo(const QImage& logo) { ZezuDU->setPixmap(logo.isNull() ? QPixmap() : QPixmap::fromImage(logo)); }

void Form08::Picture2_MouseDown(double x, double y) {
    const double margin = PxExact(kHeightLabelWidthTw);
    LarGraf = Picture2->width() - 2 * margin;
    const QString length = values_.at("lblDistTot")->text();
    if (length.isEmpty()) return;  // no link shown
    const double lengthKm = BoxNumber(Std(length)).value_or(0);
    const std::optional<std::string> shown = DistanceReadout(x, y, Picture2->width(), margin, lengthKm);
    if (!shown) return;
    Text1->setText(Qs(*shown));
    Text1->move(static_cast<int>(std::lround(x + 1)), static_cast<int>(std::lround(y - Text1->height() - 1)));
    Text1->show();
    Text1->raise();
}

void Form08::Picture2_MouseUp() { Text1->hide(); }

void Form08::Form_Activate() {
    ProgramState& program = state_.program;
    QImage logo = program.AppLogoPath.empty() ? QImage() : QImageReader(Qs(program.AppLogoPath)).read();
    if (logo.isNull()) {
        program.AppLogoPath = JoinPath(program.AppPath, "nelog.log");
        logo = QImageReader(Qs(program.AppLogoPath)).read();
    }
    // Without a loadable logo the panel's logo stays empty.
    ShowLogo(logo);
    Form08* other = printCopy_ ? windows_.LinkResultIfLoaded() : windows_.LinkPrintIfLoaded();
    if (other && other != this) other->ShowLogo(logo);
}

void Form08::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) Form_Activate();
}

void Form08::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Form_Activate();
}

void Form08::RunMenuCommand(UserCommand command, const std::string& name, const std::function<void()>& work) {
    RunCommand(windows_.Commands(), command, name, work);
}

void Form08::salvatrt_Click() {
    RunMenuCommand(UserCommand::LinkResultSave, "Save", [this] { windows_.RadioLink().SaveRadioLink(); });
}

void Form08::espgoo_Click() {
    RunMenuCommand(UserCommand::LinkResultExport, "Export in GoogleEarth", [this] { windows_.RadioLink().ExportLinkKml(); });
}

void Form08::statrsi_Click() {
    RunMenuCommand(UserCommand::LinkResultPrint, "Print", [this] { PrintLinkPage(); });
}

void Form08::Outts_Click() {
    RunMenuCommand(UserCommand::LinkResultClose, "Quit", [this] { CloseLink(); });
}

void Form08::CloseLink() {
    ClearChart();
    Text1->hide();
    hide();
    RadioLinkState& link = state_.radioLink;
    if (link.LinkFromPathFinder == 0) windows_.RadioLink().show();
    link.LinkFromPathFinder = 0;
}

void Form08::closeEvent(QCloseEvent* event) {
    if (state_.program.AppQuitting) {
        event->accept();
        return;
    }
    RunMenuCommand(UserCommand::LinkResultClose, "Quit", [this] { CloseLink(); });
    // The close box unloads the window; the next run loads it again.
    event->accept();
    deleteLater();
}

void Form08::PrintLinkPage() {
    RadioLinkState& link = state_.radioLink;
    Form04& linkWindow = windows_.RadioLink();
    bool refused = false;
    const PrintOutcome outcome = PrintWindowPage(ui_, state_.startup, "Radio Link", [&] {
        // The page shows the result of the inputs of now with its own date: a result of other
        // inputs is computed again first, as Run Study computes it (its refusal is said by the run).
        if (!linkWindow.CurrentLinkResult()) linkWindow.TrattaSingola_GPT();
        const LinkRunResult* run = linkWindow.CurrentLinkResult();
        if (!run || !run->Chart) {
            refused = true;
            return std::vector<PrintedPage>{};
        }
        // Whatever happens while the print copy is drawn, the copy goes, the mode ends and the
        // screen window comes back.
        struct PutBack {
            Form08& window;
            RadioLinkState& link;
            ~PutBack() {
                window.windows_.UnloadLinkPrint();
                link.LinkPrintMode = 0;
                window.show();
            }
        } putBack{*this, link};
        hide();
        Form08& copy = windows_.LinkPrint();
        // The print copy shows the logo this window shows, whether or not drawing it activates it.
        copy.ShowLogo(ZezuDU->pixmap().toImage());
        link.LinkPrintMode = 1;
        copy.PrepareLinkWindow();
        copy.ShowLinkResult(*run);
        copy.show();
        return std::vector<PrintedPage>{WindowPage(copy)};
    });
    if (outcome == PrintOutcome::Cancelled || refused) return;
    if (outcome == PrintOutcome::NotPrinted) ui_.Message(kLinkNotPrintedMessage);
    show();
}

}  // namespace nebw
