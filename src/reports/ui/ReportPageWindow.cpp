/*
 * Composes the first report page from widgets, previews it and prints it, with an optional second
 * page of station data. Print1stPage drives the command: it asks for the printer, measures the
 * paper, has ComposeReportPage build the page, shows it and sends the jobs. The constructor
 * creates the controls once with mostly empty texts; each composing then copies texts, colours and
 * visibility from a record of what the main window shows, matching controls by object name. Object
 * names are thus part of the logic here, not just labels. The marker positions depend on layout_,
 * which must be computed before any of them is placed.
 */
#include "reports/ui/ReportPageWindow.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/MapWindow.h"
#include "core/ui/NotesBox.h"
#include "core/ui/QtColour.h"
#include "core/ui/WindowKit.h"
#include "project/ProjectFlows.h"
#include "mapview/CoveredPopulation.h"
#include "mapview/ui/MainFrame.h"
#include "mapview/ui/MapLine.h"
#include "reports/StationTablePage.h"
#include "reports/ui/StationTableWindow.h"
#include "core/ui/WindowPage.h"
#include "startup/StartupSequence.h"

#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>

namespace nebw {

namespace {

// The measurement panel's rows: captions lac41..lac44, values lav41..lav44.
constexpr int kMeasureRows = 4;
constexpr int kFirstMeasureRow = 41;

// Windows fonts of the page as this system has them.
constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kMono = "Liberation Mono";

QFont PageFont(double points, bool bold = false, const char* family = kSans) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// White and opaque, because several panels share one place on the page: a see-through panel would
// let the one beneath it show.
QFrame* PagePanel(const char* name, QWidget* parent, bool border = true) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

// Draws a line one pixel thick, horizontal when both y are equal and vertical otherwise, in which
// case x2 is ignored. The ends must be given in rising order: 25,55 to 25,208 gives a rectangle 1
// wide and 153 high.
void Rule(QWidget* parent, int x1, int y1, int x2, int y2) {
    auto* line = new QFrame(parent);
    line->setFrameShape(y1 == y2 ? QFrame::HLine : QFrame::VLine);
    line->setGeometry(y1 == y2 ? QRect(x1, y1, x2 - x1, 1) : QRect(x1, y1, 1, y2 - y1));
    line->setStyleSheet("color: black; background: black;");
}

QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

QRect Geometry(const PageRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// A missing or unreadable picture throws, which ends the page's composing; Print1stPage shows the
// text in its message box.
QPixmap LoadLogo(const std::string& path) {
    QImageReader reader(Qs(path));
    const QImage logo = reader.read();
    if (logo.isNull()) throw std::runtime_error("Invalid picture: " + path);
    return QPixmap::fromImage(logo);
}

// Clears the printing state on every way out of the command.
class PrintingCleanup {
public:
    explicit PrintingCleanup(std::function<void()> work) : work_(std::move(work)) {}
    // A destructor may not let an exception out: one thrown by the work would end the program.
    ~PrintingCleanup() { work_(); }
    // Not copyable, so the work runs once per command and not once per copy.
    PrintingCleanup(const PrintingCleanup&) = delete;
    PrintingCleanup& operator=(const PrintingCleanup&) = delete;

private:
    std::function<void()> work_;
};

}  // namespace

// Picture1 has to exist before the first Element or Edge, which create their controls inside it.
// imgMain is created before the markers because Qt stacks later siblings above earlier ones, and
// the map must lie under them.
PrintA4::PrintA4(AppState& state, UserInteraction& ui, MainFrame& main, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), ui_(ui), main_(main) {
    setObjectName("PrintA4");
    setWindowTitle("Print Preview");
    // The page is as large as the paper's printable area: the window shows it in a scroll view
    // that fits the screen.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("PreviewScroll");
    scroll_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    page_ = new QWidget;
    page_->setObjectName("Page");
    page_->setAutoFillBackground(true);
    QPalette white = page_->palette();
    white.setColor(QPalette::Window, Qt::white);
    page_->setPalette(white);
    page_->setFont(PageFont(8.25));
    // The scroll area takes ownership of the page, which was created without a parent.
    scroll_->setWidget(page_);

    Picture1 = PagePanel("Picture1", page_);
    imgMain = Caption("imgMain", "", QRect(2, 2, 10, 10), Picture1);
    imgMain->setScaledContents(true);
    // Element 0 of each marker set exists from the start, hidden.
    Element(lblTx, 0);
    Element(shSite, 0);
    Element(lblTown, 0);
    Element(lblWorldCity, 0);
    Element(lblP, 0);
    Edge(0);
    Element(pmpix, 0);
    BuildPanels();
}

// Defined here, where Form19 is a complete type, as deleting the one held by form19_ requires.
PrintA4::~PrintA4() = default;

// Returns element i of a marker set and creates the missing ones up to it, hidden: asking for
// index 3 of a set that holds only element 0 adds 1, 2 and 3. The set is recognised by its
// address, and the last branch takes whatever matches none of the others, so a new set needs its
// own branch. The index must not be negative. Callers show an element once they have a place for
// it.
QLabel* PrintA4::Element(std::vector<QLabel*>& set, int i) {
    while (static_cast<int>(set.size()) <= i) {
        const int k = static_cast<int>(set.size());
        QLabel* label = nullptr;
        if (&set == &lblTx) {
            label = PageLabel(Indexed("lblTx", k), "", QRect(0, 0, 13, 13), PageFont(6.75, true), Picture1, Qt::AlignCenter);
            label->setFrameShape(QFrame::Box);
            label->setStyleSheet("color: yellow; background: red; border: 1px solid black;");
        } else if (&set == &shSite) {
            label = PageLabel(Indexed("shSite", k), "", QRect(0, 0, 4, 4), PageFont(6), Picture1);
            label->setStyleSheet("background: #99b4d1; border: 1px solid #202020; border-radius: 1px;");
        } else if (&set == &lblTown) {
            label = PageLabel(Indexed("lblTown", k), "", QRect(0, 0, 97, 12), PageFont(6.75), Picture1, Qt::AlignCenter);
            label->setAttribute(Qt::WA_TranslucentBackground);
        } else if (&set == &lblWorldCity) {
            label = PageLabel(Indexed("lblWorldCity", k), "", QRect(0, 0, 97, 12), PageFont(6.75), Picture1,
                              Qt::AlignCenter);
            label->setAttribute(Qt::WA_TranslucentBackground);
        } else if (&set == &lblP) {
            label = PageLabel(Indexed("lblP", k), "", QRect(0, 0, 11, 11), PageFont(6), Picture1, Qt::AlignCenter);
            label->setStyleSheet("color: rgb(0,0,192); background: rgb(255,128,255); border: 1px solid black;");
        } else {
            label = PageLabel(Indexed("pmpix", k), "", QRect(0, 0, 11, 11), PageFont(6), Picture1, Qt::AlignCenter);
            label->setStyleSheet("background: rgb(255,192,128); border: 1px solid black;");
        }
        label->hide();
        // Stored at index k, the number in its object name; CopyControlState relies on the two
        // being the same.
        set.push_back(label);
    }
    return set[static_cast<std::size_t>(i)];
}

// The counterpart of Element for the polygon's sides, which are line widgets and not labels.
MapLine* PrintA4::Edge(int i) {
    while (static_cast<int>(LinP.size()) <= i) {
        auto* edge = new MapLine(Picture1, 1);
        edge->setObjectName(Indexed("LinP", static_cast<int>(LinP.size())));
        edge->SetColour(Qt::black);
        edge->hide();
        LinP.push_back(edge);
    }
    return LinP[static_cast<std::size_t>(i)];
}

// Creates the panels beside the map with fixed inner coordinates; ComposeReportPage later moves
// the panels as wholes. Labels created with an empty text are filled by CopyControlState, which
// finds them by the names given here, so a renamed label would stay blank.
void PrintA4::BuildPanels() {
    picLogo = PagePanel("picLogo", page_);
    picLogo->resize(kReportColumnWidth, kReportLogoHeight);
    ZezuDU = Caption("ZezuDU", "", QRect(8, 2, 300, 76), picLogo);
    ZezuDU->setScaledContents(true);

    // One station.
    picTxPar = PagePanel("picTxPar", page_);
    picTxPar->resize(kReportColumnWidth, 369);
    QLabel* title = PageLabel("Label23_0", "", QRect(2, 2, 314, 17), PageFont(8.25, true), picTxPar);
    title->setStyleSheet("color: rgb(128,0,0); background: transparent;");
    PageLabel("lav_1", "", QRect(2, 23, 314, 17), PageFont(8.25, true), picTxPar);
    // The position line is long ("Lon E 15°31'54.0''  Lat N 38°14'18.0''"): in a smaller font, and
    // the elevation right-aligned beside it, so that neither runs into the other. The elevation's
    // box holds the widest a station file can give ("Elev 1677721.5 m") and ends 4 px inside the
    // panel: its last letter ends at the box's edge (a printer lays it out a little wider than the
    // screen), where a left-aligned text's first letter stands a pixel or so inside its box.
    PageLabel("lav_2", "", QRect(2, 40, 210, 14), PageFont(7), picTxPar);
    PageLabel("lav_4", "", QRect(212, 40, 100, 14), PageFont(7, true), picTxPar, Qt::AlignRight | Qt::AlignVCenter);
    PageLabel("lav_3", "", QRect(146, 40, 77, 14), PageFont(8.25, true), picTxPar, Qt::AlignCenter);
    PageLabel("lac_0", "", QRect(96, 41, 20, 14), PageFont(8.25), picTxPar);
    PageLabel("lac_25", "", QRect(200, 41, 20, 14), PageFont(8.25), picTxPar);
    Rule(picTxPar, 0, 20, 316, 20);
    Rule(picTxPar, 0, 55, 316, 55);
    Rule(picTxPar, 0, 208, 316, 208);
    Rule(picTxPar, 25, 55, 25, 208);
    QLabel* badge = PageLabel("lblTx0", "1", QRect(4, 124, 17, 17), PageFont(9, true), picTxPar, Qt::AlignCenter);
    badge->setStyleSheet("color: yellow; background: red; border: 1px solid black;");
    // Each row gives its height on the panel and the two indices of its pair, which do not run in
    // step: the first row puts caption lac_8 beside value lav_5. The rows are 15 pixels apart.
    const struct {
        int y, lac, lav;
    } rows[] = {{56, 8, 5},    {71, 9, 6},     {86, 23, 14},  {101, 10, 7},  {116, 22, 13},
                {131, 13, 10}, {146, 11, 8},   {161, 12, 9},  {176, 14, 11}, {191, 21, 12}};
    // Captions between the badge's rule and the values, in a font that fits the longest of them
    // ("Offset Rotation") whole.
    for (const auto& r : rows) {
        PageLabel(Indexed("lac", r.lac), "", QRect(27, r.y, 92, 14), PageFont(7), picTxPar,
                  Qt::AlignRight | Qt::AlignVCenter);
        QLabel* value = PageLabel(Indexed("lav", r.lav), "", QRect(122, r.y, 192, 14), PageFont(8.25, true), picTxPar);
        value->setWordWrap(r.lav == 8);
    }

    // The station table.
    picMTxPar = PagePanel("picMTxPar", page_);
    picMTxPar->resize(kReportColumnWidth, 388);
    QLabel* tableTitle = PageLabel("Label23_1", "", QRect(2, 2, 314, 17), PageFont(8.25, true, "Liberation Sans"), picMTxPar);
    tableTitle->setStyleSheet("color: rgb(192,64,0); background: transparent;");
    Rule(picMTxPar, 0, 20, 316, 20);
    PageLabel("Label47", "TX Station", QRect(0, 20, 80, 14), PageFont(8.25), picMTxPar)->hide();
    const struct {
        const char* name;
        const char* text;
        int x, w;
        bool bold;
    } heads[] = {{"Label5", "N.", 2, 21, true},        {"Label4", "Site Name", 19, 102, false},
                 {"Label17", "Intf", 115, 37, false},  {"Label15", "Freq.", 148, 49, false},
                 {"Label16", "Pwr-W", 197, 42, false}, {"Label22", "Broadcaster", 237, 68, false}};
    for (const auto& h : heads) {
        QLabel* head = PageLabel(h.name, h.text, QRect(h.x, 35, h.w, 15), PageFont(8.25, h.bold), picMTxPar,
                                 Qt::AlignCenter);
        head->setStyleSheet("background: rgb(240,240,240);");
    }
    // Twenty rows, one per transmitter slot. The numbers in the first column show from the start,
    // while the other cells stay hidden until a caption of the same name and index makes them
    // visible. The spacing set here is provisional, as ComposeReportPage moves the rows again.
    for (int i = 0; i < 20; ++i) {
        const int top = 50 + 16 * i;
        QLabel* number = PageLabel(Indexed("Label71", i), QString::number(i + 1), QRect(2, top, 16, 14),
                                   PageFont(8.25, true), picMTxPar, Qt::AlignCenter);
        number->setStyleSheet("color: black; background: rgb(191,205,219);");
        PageLabel(Indexed("Label48", i), "", QRect(21, top, 102, 14), PageFont(8.25), picMTxPar)->hide();
        PageLabel(Indexed("Label51", i), "", QRect(128, top, 15, 14), PageFont(8.25), picMTxPar, Qt::AlignCenter)->hide();
        PageLabel(Indexed("Label49", i), "", QRect(148, top, 49, 14), PageFont(8.25), picMTxPar, Qt::AlignCenter)->hide();
        PageLabel(Indexed("Label50", i), "", QRect(i == 19 ? 195 : 197, top, 42, 14), PageFont(8.25), picMTxPar,
                  Qt::AlignCenter)
            ->hide();
        PageLabel(Indexed("Label52", i), "", QRect(239, top, 68, 14), PageFont(8.25), picMTxPar)->hide();
    }

    // The measurement panel.
    picMeasure = PagePanel("picMeasure", page_);
    picMeasure->resize(kReportColumnWidth, 177);
    // Hidden because it lies at the same place as the two station panels; ComposeReportPage
    // decides which of the three shows.
    picMeasure->hide();
    QLabel* measureTitle = PageLabel("Label8", "TRAVEL CHECK MEASURES", QRect(2, 2, 311, 18), PageFont(9.75),
                                     picMeasure, Qt::AlignCenter);
    measureTitle->setStyleSheet("color: blue; background: rgb(255,255,225);");
    Rule(picMeasure, 0, 22, 316, 22);
    Rule(picMeasure, 0, 65, 316, 65);
    PageLabel("Label6", "Measures File", QRect(4, 25, 200, 17), PageFont(8.25), picMeasure);
    PageLabel("lav_25", "", QRect(5, 45, 300, 15), PageFont(8.25), picMeasure, Qt::AlignCenter)
        ->setStyleSheet("color: blue;");
    const char* measureCaptions[] = {"Selected Frequency :", "Selected RDS-PI :", "Filter on Center :",
                                     "Offset Field (K Rx Ant) :"};
    const MeasureRowSplit split;  // until the captions are known
    for (int r = 0; r < kMeasureRows; ++r) {
        const int y = 70 + 25 * r;
        PageLabel(Indexed("lac", kFirstMeasureRow + r), measureCaptions[r], QRect(split.captionLeft, y, split.captionWidth, 22),
                  PageFont(9.75), picMeasure, Qt::AlignRight | Qt::AlignVCenter);
        PageLabel(Indexed("lav", kFirstMeasureRow + r), "", QRect(split.valueLeft, y, split.valueWidth, 22), PageFont(9, true),
                  picMeasure)
            ->setStyleSheet("color: blue;");
    }
    // Replaces the provisional split with one measured on the captions just written.
    FitMeasureRows();

    // The legend.
    picLgnd = PagePanel("picLgnd", page_);
    picLgnd->resize(kReportColumnWidth, kReportLegendHeight);
    Text4 = new NotesBox(400, picLgnd);
    Text4->setObjectName("Text4");
    Text4->setFrameShape(QFrame::NoFrame);
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text4->setGeometry(2, 2, 310, 86);
    Text4->setFont(PageFont(8.25));
    // The study's missing terrain over the notes' last line: on the page only when there is some.
    PageLabel("lblTerrainMissing", "", QRect(2, 72, 312, 17), PageFont(7), picLgnd)
        ->setStyleSheet("color: red; background: white;");
    Rule(picLgnd, 0, 90, 316, 90);
    PageLabel("Label18", "", QRect(4, 92, 152, 17), PageFont(8.25, true), picLgnd);
    PageLabel("Label65", "", QRect(160, 92, 153, 15), PageFont(8.25), picLgnd, Qt::AlignRight | Qt::AlignVCenter);
    // Two columns of six: entry 7 is the second of the right column, at x 160 and y 126. The last
    // row ends at 195, one pixel above lblMod. The swatch and its description carry separate
    // names, Label1 and Label1d, so that each takes its own text and colour from the record.
    for (int j = 0; j < 12; ++j) {
        const int x = j < 6 ? 24 : 160;
        const int y = 112 + 14 * (j % 6);
        QLabel* swatch = PageLabel(Indexed("Label1", j), "", QRect(x, y, 17, 13), PageFont(8.25, true), picLgnd,
                                   Qt::AlignCenter);
        swatch->setFrameShape(QFrame::Box);
        PageLabel(Indexed("Label1d", j), "", QRect(x + 24, y, 105, 13), PageFont(8), picLgnd);
    }
    PageLabel("lblMod", "", QRect(2, 196, 302, 12), PageFont(8.25, false, kMono), picLgnd, Qt::AlignCenter)->hide();
    Rule(picLgnd, 0, 213, 316, 213);
    PageLabel("Label29", "", QRect(2, 217, 228, 17), PageFont(8.25), picLgnd);
    PageLabel("Label7", "", QRect(230, 218, 80, 17), PageFont(8.25), picLgnd, Qt::AlignCenter);
    Rule(picLgnd, 230, 213, 230, 235);
    Rule(picLgnd, 0, 235, 316, 235);
    PageLabel("lblZL", "", QRect(8, 240, 125, 17), PageFont(8.25, true), picLgnd);
    PageLabel("lblData", "", QRect(184, 240, 69, 17), PageFont(8.25), picLgnd, Qt::AlignCenter)
        ->setStyleSheet("color: rgb(0,128,0);");
    PageLabel("lblOra", "", QRect(256, 240, 53, 17), PageFont(8.25), picLgnd, Qt::AlignCenter)
        ->setStyleSheet("color: rgb(0,128,0);");
    Rule(picLgnd, 0, 260, 316, 260);
    PageLabel("Label61", "", QRect(40, 266, 220, 17), PageFont(6.75), picLgnd, Qt::AlignCenter)
        ->setStyleSheet("color: red;");
    // A new pixmap has undefined contents, so the fill has to cover all of it. The inner block
    // ends the painter before the pixmap is handed to the label.
    QPixmap mark(52, 20);
    {
        QPainter painter(&mark);
        painter.fillRect(mark.rect(), QColor(20, 60, 140));
        painter.setPen(Qt::white);
        painter.setFont(PageFont(7, true));
        painter.drawText(mark.rect(), Qt::AlignCenter, "NEBW");
    }
    QLabel* image2 = Caption("Image2", "", QRect(258, 264, 52, 20), picLgnd);
    image2->setScaledContents(true);
    image2->setPixmap(mark);

    // The protection-point panel, over the legend after a check.
    picPdv = PagePanel("picPdv", page_, false);
    picPdv->resize(249, kReportPdvHeight);
    picPdv->hide();
    PageLabel("Label12", "PDV", QRect(0, 0, 60, 14), PageFont(8.25, true), picPdv);
    PageLabel("Label2", "", QRect(0, 0, 132, 14), PageFont(8.25, true), picPdv);
    // The caption as wide as its text needs in the page font, the model's name after it.
    const QString modelCaption = "Modello Propagazione";
    // Rounded up with two pixels to spare, so that the last letter is not cut. The model's name
    // starts 4 pixels after the caption and its width makes up the rest: with a caption of 120 it
    // runs from 124 to 249, the panel's full width.
    const int modelCaptionWidth = static_cast<int>(std::ceil(QFontMetricsF(PageFont(8.25)).horizontalAdvance(modelCaption))) + 2;
    PageLabel("Label13", modelCaption, QRect(0, 24, modelCaptionWidth, 14), PageFont(8.25), picPdv);
    pdvmodprop = PageLabel("pdvmodprop", "", QRect(modelCaptionWidth + 4, 24, 245 - modelCaptionWidth, 14),
                           PageFont(8.25, true), picPdv);
    const struct {
        const char* name;
        const char* text;
        int y;
    } pdvLines[] = {{"Label19", "Percentage Time PDV Nazionali: 10%", 40},
                    {"Label20", "Percentage Time PDV Internazionali: 1%", 56},
                    {"Label21", "Location variability: 50%", 72},
                    {"Label24", "Clutter Environment: Open/Rural", 88},
                    {"Label31", "Altezza antenna RX: 10 mt sls", 104}};
    for (const auto& l : pdvLines) PageLabel(l.name, l.text, QRect(0, l.y, 249, 14), PageFont(8.25), picPdv);
}

// Composes from the main window's current record and map image; the caller must have refreshed
// that window first.
void PrintA4::ComposeReportPage(int printableWidthTwips, int printableHeightTwips) {
    ComposeReportPage(state_.mapView.shown, main_.MapImage(), printableWidthTwips, printableHeightTwips);
}

// The order matters. The layout comes first because the marker steps read its scale.
// CopyControlState changes the measurement captions, so FitMeasureRows has to follow it.
// PlaceTxMarker comes after the copying as well, so that its numbers, style and visibility are the
// ones that stay. The three panels that share a place are switched last, which overrides whatever
// was set on them before.
void PrintA4::ComposeReportPage(const MainViewShown& shown, const QImage& map, int printableWidthTwips,
                                int printableHeightTwips) {
    layout_ = LayOutReportPage(printableWidthTwips, printableHeightTwips, state_.map.MapGridSize);
    const ReportPageLayout& p = layout_;
    page_->setFixedSize(p.W, p.H);
    Picture1->setGeometry(p.XM, p.YM, p.S, p.S);
    imgMain->setGeometry(Geometry(p.imgMain));
    // The map picture itself, stretched to the frame; the clipboard is never used.
    imgMain->setPixmap(QPixmap::fromImage(map));

    picLogo->move(p.picLogo.left, p.picLogo.top);
    // Throws when the picture cannot be read, and the steps below are then not reached.
    ZezuDU->setPixmap(LoadLogo(state_.program.AppLogoPath));
    // The three panels share one position; the visibility flags at the end of this method choose
    // among them.
    picMTxPar->move(p.columnLeft, p.panelsTop);
    picTxPar->move(p.columnLeft, p.panelsTop);
    picMeasure->move(p.columnLeft, p.panelsTop);
    picLgnd->move(p.picLgnd.left, p.picLgnd.top);
    if (state_.protection.PdvShown) {
        picPdv->setGeometry(Geometry(p.picPdv));
        picPdv->show();
        // The panel has to come to the front because it covers part of the legend.
        picPdv->raise();
        if (const ShownCaption* model = shown.Caption("pdvmodprop")) pdvmodprop->setText(Qs(model->text));
    }
    for (int i = 0; i < 20; ++i) {
        for (const char* name : {"Label71", "Label48", "Label51", "Label49", "Label50", "Label52"}) {
            // The final spacing of 17 pixels just fits: the last row starts at 50 + 17 * 19 = 373
            // and ends at 387, inside the panel's height of 388.
            if (auto* row = picMTxPar->findChild<QLabel*>(Indexed(name, i))) row->move(row->x(), 50 + 17 * i);
        }
    }
    PlaceMapMarkers(shown);
    CopyControlState(shown);
    FitMeasureRows();
    PlaceTxMarker(shown);
    picMTxPar->setVisible(shown.picMTxPar);
    picTxPar->setVisible(shown.picTxPar);
    picMeasure->setVisible(shown.picMeasure);
}

// Measures each caption in its own font and gives all rows the split that suits the widest, so the
// values stay in one column. It has to run again whenever a caption's text changes. Only the
// horizontal extent is set; height and vertical position stay as they were.
void PrintA4::FitMeasureRows() {
    // The captions are the main window's (FM or DAB viewer): the split follows the widest.
    std::vector<std::pair<QLabel*, QLabel*>> rows;
    double widest = 0;
    for (int r = 0; r < kMeasureRows; ++r) {
        auto* caption = picMeasure->findChild<QLabel*>(Indexed("lac", kFirstMeasureRow + r));
        auto* value = picMeasure->findChild<QLabel*>(Indexed("lav", kFirstMeasureRow + r));
        // A row that lacks either label is left out of both the measuring and the placing.
        if (!caption || !value) continue;
        widest = std::max(widest, QFontMetricsF(caption->font()).horizontalAdvance(caption->text()));
        rows.emplace_back(caption, value);
    }
    const MeasureRowSplit split = SplitMeasureRows(widest);
    for (auto& [caption, value] : rows) {
        caption->setGeometry(split.captionLeft, caption->y(), split.captionWidth, caption->height());
        value->setGeometry(split.valueLeft, value->y(), split.valueWidth, value->height());
    }
}

// Carries the main window's map markers over to the page. Each set follows the same pattern: take
// the marker's centre in main-window pixels, let PlaceMapMarker turn it into a position for a
// label of the given size, and move the label there. Without a position the label is left as it
// was. Each placed marker is raised, so where markers overlap the later sets lie above the earlier
// ones, the result points on top.
void PrintA4::PlaceMapMarkers(const MainViewShown& shown) {
    const double cell = state_.mapView.MapCellPixels;
    const int N = state_.map.MapGridSize;
    const double scale = layout_.PageCellScale;

    if (state_.settings.MapShowSites) {
        const std::vector<ShownMarker>& sites = shown.sites;
        // Bounded by both lists, the recorded markers and the site names; the shorter one decides.
        for (std::size_t i = 0; i < sites.size() && i < state_.mapView.MapSiteMarkerName.size(); ++i) {
            const QPointF c(sites[i].x, sites[i].y);
            QLabel* site = Element(shSite, static_cast<int>(i));
            if (auto at = PlaceMapMarker(c.x(), c.y(), cell, N, scale, site->width(), site->height())) {
                site->move(static_cast<int>(std::lround(at->left)), static_cast<int>(std::lround(at->top)));
                site->show();
                site->raise();
            }
        }
    }
    const std::vector<ShownMarker>& towns = shown.towns;
    for (std::size_t i = 0; i < towns.size(); ++i) {
        const ShownMarker& source = towns[i];
        // The name stands where the main window draws it, above the town's point.
        QFont drawn("DejaVu Sans");
        drawn.setPointSizeF(source.pointSize > 0 ? source.pointSize : 8);
        const QFontMetricsF metrics(drawn);
        const double w = metrics.horizontalAdvance(Qs(source.text));
        const double h = metrics.height();
        TownLabel place;
        place.px = source.x;
        place.py = source.y;
        const PixelPoint topLeft = TownTextTopLeft(place, w, h);
        // PlaceMapMarker wants the centre, so half the text's size is added to its corner: a text
        // 40 by 12 at 100, 50 has its centre at 120, 56. The text is measured in the main window's
        // font, not in the page's smaller one, because the corner belongs to the main window's
        // drawing.
        const QPointF c(topLeft.px + w / 2, topLeft.py + h / 2);
        QLabel* town = Element(lblTown, static_cast<int>(i));
        if (auto at = PlaceMapMarker(c.x(), c.y(), cell, N, scale, town->width(), town->height())) {
            town->setText(Qs(source.text));
            QFont font = town->font();
            // Shrinks the name in the ratio in which 8 points become 6.75, but not below 4: a
            // 4-point name would come to 3.375 and is set at 4.
            font.setPointSizeF(std::max(4.0, source.pointSize * 6.75 / 8.0));
            town->setFont(font);
            town->move(static_cast<int>(std::lround(at->left)), static_cast<int>(std::lround(at->top)));
            town->setVisible(source.visible);
            town->raise();
        }
    }
    for (std::size_t i = 0; i < shown.worldCities.size(); ++i) {
        const GeoCityLabel& city = shown.worldCities[i];
        QLabel* label = Element(lblWorldCity, static_cast<int>(i));
        // City positions are in grid cells, not pixels, hence the factor. The height is given as
        // 0, so the label's own height plays no part in the placing.
        if (auto at = PlaceMapMarker(city.gx * cell, city.gy * cell, cell, N, scale, label->width(), 0)) {
            label->setText(Qs(city.caption));
            label->move(static_cast<int>(std::lround(at->left)), static_cast<int>(std::lround(at->top)));
            label->show();
            label->raise();
        }
    }
    const StudyPolygon& polygon = state_.mapView.polygon;
    if (polygon.PolygonOn) {
        const std::vector<ShownMarker>& corners = shown.corners;
        // The polygon's own count limits the loop too, so a recorded corner beyond it is not
        // drawn; the edges below follow the same rule.
        for (std::size_t i = 0; i < corners.size() && i < static_cast<std::size_t>(polygon.Count()); ++i) {
            const QPointF c(corners[i].x, corners[i].y);
            QLabel* vertex = Element(lblP, static_cast<int>(i));
            if (auto at = PlaceMapMarker(c.x(), c.y(), cell, N, scale, vertex->width(), vertex->height())) {
                vertex->move(static_cast<int>(std::lround(at->left)), static_cast<int>(std::lround(at->top)));
                // Numbered and shown exactly as on the main window.
                vertex->setText(Qs(corners[i].text));
                vertex->setVisible(corners[i].visible);
                vertex->raise();
            }
        }
        const std::vector<ShownEdge>& edges = shown.edges;
        for (std::size_t i = 0; i < edges.size() && i < static_cast<std::size_t>(polygon.Count()); ++i) {
            const ShownEdge& e = edges[i];
            const auto at = PlacePolygonEdge(e.x1, e.y1, e.x2, e.y2, cell, N, scale);
            // Tested before Edge is called, so a side without a position on the page does not
            // create a line.
            if (!at) continue;
            MapLine* edge = Edge(static_cast<int>(i));
            edge->SetEnds({at->from.left, at->from.top}, {at->to.left, at->to.top});
            edge->show();
            edge->raise();
        }
    }
    const std::vector<ShownMarker>& points = shown.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Hidden points are passed over but keep their index: with points 0 and 2 visible, Element
        // also creates number 1, which stays hidden.
        if (!points[i].visible) continue;
        const QPointF c(points[i].x, points[i].y);
        QLabel* point = Element(pmpix, static_cast<int>(i));
        if (auto at = PlaceMapMarker(c.x(), c.y(), cell, N, scale, point->width(), point->height())) {
            point->move(static_cast<int>(std::lround(at->left)), static_cast<int>(std::lround(at->top)));
            point->setText(Qs(points[i].text));
            point->show();
            point->raise();
        }
    }
}

namespace {

// A page control's name split as the main window's records are: "lav_4" is element 4 of lav.
std::pair<QString, std::optional<int>> NameAndIndex(const QString& objectName) {
    static const QRegularExpression element("^(.+)_(\\d+)$");
    const QRegularExpressionMatch m = element.match(objectName);
    if (m.hasMatch()) return {m.captured(1), m.captured(2).toInt()};
    // A name without a trailing underscore and number, such as "picLogo" or "lblTx0", comes back
    // whole and without an index.
    return {objectName, std::nullopt};
}

// A page control takes a background colour: through its style sheet when it has one (which
// would paint over its palette), else through its palette.
void SetBackground(QWidget* w, const QColor& colour) {
    QString style = w->styleSheet();
    if (style.isEmpty()) {
        w->setAutoFillBackground(true);
        QPalette colours = w->palette();
        colours.setColor(QPalette::Window, colour);
        w->setPalette(colours);
        return;
    }
    // Takes out the old declaration, whether written "background" or "background-color", up to its
    // semicolon. Without this the sheet would grow by one declaration with each composing. The
    // other properties, such as the text colour and the border, are kept.
    static const QRegularExpression declared("background(?:-color)?\\s*:[^;}]*;?");
    style.remove(declared);
    style += QString(" background-color: rgba(%1, %2, %3, %4);")
                 .arg(colour.red())
                 .arg(colour.green())
                 .arg(colour.blue())
                 .arg(colour.alpha());
    w->setStyleSheet(style.trimmed());
}

}  // namespace

// Must run before the steps that measure or override what it sets. It searches this window at
// every depth, so the markers inside Picture1 take part as well as the panels' labels. Controls
// without a matching record keep what they have.
void PrintA4::CopyControlState(const MainViewShown& shown) {
    // Each caption the main window shows gives its text, visibility and background to the page's
    // controls of the same name: an element of a set only to the page's element of the same index,
    // a single control to every page control of its name.
    const QList<QWidget*> targets = findChildren<QWidget*>();
    for (QWidget* b : targets) {
        auto* bLabel = qobject_cast<QLabel*>(b);
        auto* bNotes = qobject_cast<NotesBox*>(b);
        if (!bLabel && !bNotes) continue;
        const auto [name, index] = NameAndIndex(b->objectName());
        const std::string key = name.toStdString();
        for (const ShownCaption& a : shown.captions) {
            // A record lav with index 4 reaches only "lav_4", while a record Label23 without an
            // index would reach both "Label23_0" and "Label23_1". There is no early exit, so if
            // two records fit the same control, the later one wins.
            if (a.name != key || (a.index && a.index != index)) continue;
            if (bLabel) bLabel->setText(Qs(a.text));
            else bNotes->setText(Qs(a.text));
            b->setVisible(a.visible);
            if (a.background) {
                QColor colour = ToQColor(a.background->rgb);
                colour.setAlpha(a.background->alpha);
                SetBackground(b, colour);
            }
        }
    }
}

// Places the numbered transmitter markers in two passes. The first creates all twenty and resets
// them, so that a marker left from an earlier composing does not stay visible. The second
// positions those of the stations in use. The position is computed anew from the station's
// coordinates; only style and visibility come from the main window's record.
void PrintA4::PlaceTxMarker(const MainViewShown& record) {
    const int N = state_.map.MapGridSize;
    const bool multi = state_.multiProject.MpActive || state_.multiProject.MpStationRun;
    const QString look = Qs(record.txMarkerStyle);
    const std::vector<ShownMarker>& shown = record.transmitters;
    for (int i = 0; i < 20; ++i) {
        QLabel* marker = Element(lblTx, i);
        marker->setText(QString::number(i + 1));
        if (!look.isEmpty()) marker->setStyleSheet(look);
        // Set after the style sheet, so that the page's small font is applied on top of the main
        // window's look.
        marker->setFont(PageFont(6.75, true));
        marker->hide();
        marker->raise();
    }
    for (int i = 0; i <= state_.stations.TxLast && i < 20; ++i) {
        const StationRecord& s = state_.stations.Slot(i);
        const GridPoint g = GeoToPixel(state_.map, s.TxLon, s.TxLat);
        // Direct indexing is valid here because the first loop has filled the set up to 19.
        QLabel* marker = lblTx[static_cast<std::size_t>(i)];
        // The qualifier is needed: inside the class the plain name would find this method and not
        // the free function.
        const auto at = nebw::PlaceTxMarker(g.x, g.y, N, layout_.PageCellScale, marker->width(), marker->height(), multi);
        if (!at) continue;
        marker->move(static_cast<int>(std::lround(at->left)), static_cast<int>(std::lround(at->top)));
        // A transmitter without an entry in the record is placed but stays hidden.
        marker->setVisible(static_cast<std::size_t>(i) < shown.size() && shown[static_cast<std::size_t>(i)].visible);
        marker->raise();
    }
}

// Gathers the inputs of the second page from the program's state and fills its window, which is
// created on first need. Returns false when StationTableContents finds nothing to print, and
// form19_ is then left untouched; a caller may use form19_ only after true.
bool PrintA4::FillStationTablePage() {
    StationTableInput in;
    in.mapContent = state_.mapView.MapContentKind;
    // TxLast is the index of the last slot in use, hence the "<="; at -1 the list stays empty. The
    // pointers refer to the state's own records and are used only during this call.
    for (int t = 0; t <= state_.stations.TxLast && t < 20; ++t) in.stations.push_back(&state_.stations.Slot(t));
    in.txEnable = state_.studies.columns.txEnable;
    in.txInterf = state_.studies.columns.txInterf;
    in.PrjService = state_.project.PrjService;
    in.PrjName = state_.project.PrjName;
    in.StudyDate = state_.studies.StudyDate;
    in.StudyTime = state_.studies.StudyTime;
    const std::optional<StationTableTexts> texts = StationTableContents(in);
    if (!texts) return false;
    if (!form19_) form19_ = std::make_unique<Form19>();
    form19_->Fill(*texts, LoadLogo(state_.program.AppLogoPath));
    return true;
}

// Undoes what the print command changed, whether it ended normally or by an exception. The first
// two steps repeat those of Print1stPage for the case that composing threw before reaching them.
// The last line puts the saved printer back, so the printer picked in the dialog holds for one
// command only.
void PrintA4::Cleanup() {
    state_.mapView.MapPrinting = false;
    state_.bus.Announce(ViewChanges{}.Add(ViewChange::TownMarkersOff));
    form19_.reset();
    hide();
    ui_.EndPrintCommand();
    state_.startup.CurrentPrinter = state_.startup.AppSavedPrinter;
}

// Sizes the window to the page or to the screen's free area, whichever is smaller, and centres it.
// With a page of 793 by 1122, a scroll border of 1 pixel, a title bar of 30 and a free area of
// 1920 by 1040, the window becomes 795 by 1010 at x 562, y 0, and the rest of the page is reached
// by scrolling.
void PrintA4::ShowPreview() {
    QScreen* screen = main_.Window().screen() ? main_.Window().screen() : QGuiApplication::primaryScreen();
    // Without a screen the page's own size stands in for the free area.
    const QRect room = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), page_->size());
    show();
    // The title bar and borders are the window system's, known once the window is shown.
    const QSize frame = (frameGeometry().size() - geometry().size()).expandedTo(QSize(0, 0));
    // Room for the scroll area's border on both sides; without it a page that fits would still get
    // scroll bars.
    const int border = 2 * scroll_->frameWidth();
    const QSize whole = page_->size() + QSize(border, border);
    const QSize shown = whole.boundedTo(room.size() - frame);
    resize(shown);
    move(room.left() + std::max(0, (room.width() - shown.width() - frame.width()) / 2),
         room.top() + std::max(0, (room.height() - shown.height() - frame.height()) / 2));
}

// Runs the whole print command and returns when it is over. Until the user has chosen a printer
// only AppSavedPrinter may have changed, so leaving the dialog needs no cleanup. From then on each
// way out passes through Cleanup, and exceptions of the standard kind end as a message to the
// user.
void PrintA4::Print1stPage() {
    StartupState& startup = state_.startup;
    if (const auto saved = FindSavedPrinter(ui_.InstalledPrinters(), startup.CurrentPrinter))
        startup.AppSavedPrinter = *saved;
    const std::optional<PrinterChoice> choice = ui_.ChoosePrinter(startup.CurrentPrinter, true);
    if (!choice) return;

    // Declared outside the try block, so it runs after the catch: the error message appears first,
    // and the preview is closed after it.
    PrintingCleanup cleanup([this] { Cleanup(); });
    try {
        startup.CurrentPrinter = choice->printer;
        // Only the exact text "A3" selects A3; any other typed size prints on A4.
        const int paper = choice->PrSize == "A3" ? kPaperA3 : kPaperA4;
        const PageOrientation orientation =
            choice->Orientamento == 2 ? PageOrientation::Landscape : PageOrientation::Portrait;
        const std::optional<PrintableArea> area = ui_.Printable(choice->printer, paper, orientation);
        if (!area) throw std::runtime_error("Printer " + choice->printer + " not available");

        // Set before the refresh, so that the map image and the control record used for composing
        // come from a view drawn in the printing state.
        state_.mapView.MapPrinting = true;
        main_.RefreshView();
        main_.ShowStatusText("Preparing Printer..");
        ui_.Yield();
        ComposeReportPage(area->widthTwips, area->heightTwips);
        // The page now holds its own copy of the map and the texts, so the main window can leave
        // the printing state before the preview opens.
        state_.mapView.MapPrinting = false;
        state_.bus.Announce(ViewChanges{}.Add(ViewChange::TownMarkersOff));
        main_.ShowStatusText("");
        ui_.Yield();

        ShowPreview();
        if (ui_.AskYesNo("Print?", "Print Preview") == Answer::Yes) {
            bool cancelled = false;  // a cancel ends the printing quietly, page 2 included
            // Sends one page as one job with a single copy; the loops below call it once per copy,
            // so 3 copies make 3 jobs. After a cancel the remaining calls return at once. A
            // failure throws, which skips everything left in the try block, page 2 included.
            auto printPage = [&](QWidget& page, int dpi) {
                if (cancelled) return;
                PrintJob job;
                job.printer = choice->printer;
                job.orientation = orientation;
                job.copies = 1;
                job.paperSize = paper;
                job.dpi = dpi;
                job.title = "NEBW Report";
                job.pages = {DrawingPage(page)};
                const PrintResult result = ui_.Print(job);
                if (result == PrintResult::Failed)
                    throw std::runtime_error("Printing on " + choice->printer + " failed");
                cancelled = result == PrintResult::Cancelled;
            };
            for (int copy = 0; copy < choice->NrCopie; ++copy) printPage(*page_, 0);
            // Counts the ticked transmitters the way StationTableContents does, so the question
            // about page 2 is not asked when fewer than two would rule the page out.
            int ticked = 0;
            for (int i = 0; i <= state_.stations.TxLast && i < 20; ++i)
                if (state_.studies.columns.txEnable[static_cast<std::size_t>(i)]) ++ticked;
            // The order of the conditions counts: the table is filled only after a Yes. It can
            // still come back false, for an elevation map for instance, and then nothing more is
            // printed.
            if (!cancelled && ticked > 1 && ui_.AskYesNo("Would you like to print Page 2 ?", "Second Page") == Answer::Yes &&
                FillStationTablePage()) {
                for (int copy = 0; copy < choice->NrCopie; ++copy) printPage(*form19_, 1200);
                form19_.reset();
            }
        }
        // Redraws the main window now that MapPrinting is off; after an exception this line is not
        // reached.
        main_.RefreshView();
    } catch (const std::exception& e) {
        ui_.Message(e.what(), "NEBW", MessageIcon::Critical);
    }
}

}  // namespace nebw
