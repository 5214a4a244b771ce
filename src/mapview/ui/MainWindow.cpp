#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"
#include "core/MissingTerrain.h"
#include "core/Interaction.h"
#include "core/TextFile.h"
#include "mapview/MainWindowLayout.h"
#include "mapview/ui/MapLine.h"
#include "mapview/ui/MapPicture.h"
#include "mapview/ui/ToolIcons.h"
#include "pointstudy/TerrainProfile.h"
#include "pointstudy/ui/PointStudyWindows.h"
#include "core/Geodesy.h"
#include "core/TerrainTiles.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/NotesBox.h"
#include "app/ui/AppWindows.h"
#include "startup/ui/OptionSettingsDialog.h"
#include "startup/ui/LoadingWindow.h"
#include "startup/ui/NewProjectDialog.h"
#include "stations/AntennaPatterns.h"
#include "stations/TxCard.h"
#include "stations/ui/TxCard.h"
#include "core/OwnCurves.h"
#include "core/ui/ImageTransparency.h"
#include "core/ui/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

namespace nebw {

namespace {

void SetLoadingCaption(const char* text) {
    if (Form25* loading = Form25::Loaded()) loading->ShowStatus(text);
}

}  // namespace

Form01::Form01(AppState& state, UserInteraction& ui, AppWindows& windows, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state), ui_(ui), windows_(&windows) {
    setObjectName("Form01");
    setWindowTitle("NEB World");
    QFont font("DejaVu Sans", 8);
    setFont(font);
    BuildFrame();
    BuildMenus();
    // Keys reach this window first, whatever control has the focus (Esc stops a study).
    qApp->installEventFilter(this);
}

Form01::~Form01() = default;

QWidget* Form01::Control(const QString& name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

void Form01::BuildFrame() {
    auto* central = new QWidget(this);
    central->setObjectName("client");
    setCentralWidget(central);

    picTool = BuildToolbar(false);
    picTool2 = BuildToolbar(true);
    picTool->setParent(central);
    picTool2->setParent(central);

    picMain = new MapPicture(state_.mainView, central);
    pictmp = new QWidget(central);
    pictmp->setObjectName("pictmp");
    pictmp->setVisible(false);

    picTask = Panel("picTask", central);
    // The pointer read-out: each value above its caption; Label55 is the field's caption.
    Label55 = Caption("Label55", "Field", picTask);
    QFont captionFont("DejaVu Sans", 6);
    QFont valueFont("DejaVu Sans", 7);
    const struct {
        QLabel** value;
        const char* name;
        const char* caption;
        int left, width;
    } readouts[] = {{&Label10, "Label10", "Longitude", 2, 72},  {&Label11, "Label11", "Latitude", 74, 72},
                    {&Label14, "Label14", "H. asl", 146, 38},   {&Label27, "Label27", "Dist. Km", 184, 40},
                    {&Label56, "Label56", nullptr, 224, 36},    {&Label66, "Label66", "Delay \u00b5S", 260, 38}};
    for (const auto& r : readouts) {
        *r.value = Caption(r.name, "", picTask);
        (*r.value)->setFont(valueFont);
        (*r.value)->setAlignment(Qt::AlignCenter);
        (*r.value)->setGeometry(r.left, 1, r.width, 13);
        QLabel* caption =
            r.caption ? Caption(QString(r.name) + "Caption", QString::fromUtf8(r.caption), picTask) : Label55;
        if (r.caption) readoutCaptions_.push_back(caption);
        caption->setFont(captionFont);
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(r.left, 14, r.width, 11);
    }
    pgc = new QFrame(picTask);
    pgc->setObjectName("pgc");
    pgc->setFrameShape(QFrame::Box);
    pg = new QFrame(pgc);
    pg->setObjectName("pg");
    pg->setAutoFillBackground(true);
    pg->setStyleSheet("background-color: #2a6fd6;");
    Label3 = Caption("Label3", "", picTask);
    Label3->setAlignment(Qt::AlignCenter);

    picLogo = Panel("picLogo", central, QFrame::NoFrame);
    ZezuDU = Caption("ZezuDU", "", picLogo);
    ZezuDU->setScaledContents(true);

    BuildTransmitterPanels();
    BuildLegend();
    BuildMapControls();

    picPdv = new QFrame(central);
    picPdv->setObjectName("picPdv");
    picPdv->setFrameShape(QFrame::Box);
    picPdv->setAutoFillBackground(true);  // it covers the legend's rows after a check
    picPdv->setVisible(false);
    BuildPdvPanel();
    BuildMeasurePanel();
    BuildLegendCopy();
}

void Form01::BuildLegendCopy() {
    // 4695 x 2055 twips: the title and the model caption on top, two columns of six colour boxes
    // with their captions, the modulation line at the bottom.
    picLgndGoo = Panel("picLgndGoo", centralWidget(), QFrame::NoFrame);
    picLgndGoo->setAutoFillBackground(true);
    picLgndGoo->setStyleSheet("QFrame#picLgndGoo { background-color: white; }");
    picLgndGoo->setGeometry(0, 0, 313, 137);
    picLgndGoo->setVisible(false);
    lgoo18 = Caption("lgoo18", "", picLgndGoo);
    QFont bold = lgoo18->font();
    bold.setBold(true);
    lgoo18->setFont(bold);
    lgoo18->setGeometry(4, 2, 200, 16);
    lgoo65 = Caption("lgoo65", "", picLgndGoo);
    lgoo65->setGeometry(150, 2, 159, 16);
    lgoo65->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < 12; ++i) {
        const int x = i < 6 ? 4 : 160;
        const int y = 21 + (i % 6) * 17;
        lgoo1[i] = Caption(QString("lgoo1_%1").arg(i), "", picLgndGoo);
        lgoo1[i]->setGeometry(x, y + 1, 22, 14);
        lgoo1[i]->setAutoFillBackground(true);
        lgoo1d[i] = Caption(QString("lgoo1d_%1").arg(i), "", picLgndGoo);
        lgoo1d[i]->setGeometry(x + 26, y, 124, 16);
    }
    lgooMod = Caption("lgooMod", "", picLgndGoo);
    lgooMod->setGeometry(4, 120, 305, 16);
}

void Form01::BuildTransmitterPanels() {
    QWidget* central = centralWidget();
    QFont small = font();
    small.setPointSizeF(8);

    // One transmitter: caption and value on each row, in display order.
    picTxPar = Panel("picTxPar", central);
    lblTx0 = Caption("lblTx0", "1", picTxPar);
    lblTx0->setGeometry(284, 4, 24, 16);
    lblTx0->setAlignment(Qt::AlignCenter);
    lblTx0->setFrameShape(QFrame::Box);
    Label23[0] = Caption("Label23_0", "", picTxPar);
    Label23[0]->setGeometry(8, 4, 270, 14);
    for (int k = 0; k < static_cast<int>(lav.size()); ++k) {
        lav[k] = Caption(QString("lav_%1").arg(k), "", picTxPar);
        lav[k]->setFont(small);
        lav[k]->hide();
    }
    const struct {
        int lac;  // 0: a value alone on its row
        const char* caption;
        int lav;
    } rows[] = {{0, "", 1},          {0, "", 2},         {0, "Elev ", 4},          {8, "Frequency", 5},
                {9, "Power", 6},     {23, "Misc Loss", 14}, {10, "Antenna File", 7}, {22, "Polarization", 13},
                {13, "Antenna Height", 10}, {11, "Offset Rotation", 8}, {12, "Offset Tilt", 9},
                {14, "Local Delay", 11}, {21, "Freq. Offset", 12}};
    int y = 19;
    for (const auto& row : rows) {
        QLabel* value = lav[row.lav];
        value->show();
        if (row.lac == 0) {
            value->setText(row.caption);
            value->setGeometry(8, y, 300, 14);
        } else {
            QLabel* caption = Caption(QString("lac_%1").arg(row.lac), row.caption, picTxPar);
            caption->setFont(small);
            caption->setGeometry(8, y, 100, 14);
            lac[row.lac] = caption;
            value->setGeometry(110, y, 200, 14);
        }
        y += 14;
    }

    // The list of the enabled transmitters.
    picMTxPar = Panel("picMTxPar", central);
    picMTxPar->setVisible(false);
    Label23[1] = Caption("Label23_1", "", picMTxPar);
    Label23[1]->setGeometry(6, 4, 300, 14);
    const struct {
        const char* name;
        const char* caption;
        int x, width;
    } headers[] = {{"Label47", "TX Station", 6, 80}, {"Label2", "Postazione", 90, 80},
                   {"Label5", "N.", 4, 24},          {"Label4", "Site Name", 30, 96},
                   {"Label17", "Intf", 128, 22},     {"Label15", "Freq.", 152, 52},
                   {"Label16", "Pwr-W", 206, 44},    {"Label22", "Broadcaster", 252, 62}};
    for (const auto& h : headers) {
        QLabel* label = Caption(h.name, h.caption, picMTxPar);
        label->setFont(small);
        label->setGeometry(h.x, std::string_view(h.name) == "Label47" || std::string_view(h.name) == "Label2" ? 18 : 32,
                           h.width, 14);
        label->hide();
        listHeaders.push_back(label);
    }
    Label2 = listHeaders[1];
    Label15 = listHeaders[5];
    for (std::size_t r = 0; r < Label71.size(); ++r) {
        const int top = 17 * static_cast<int>(r) + 50;
        Label71[r] = new QPushButton(QString::number(r + 1), picMTxPar);
        Label71[r]->setObjectName(QString("Label71_%1").arg(r));
        Label71[r]->setGeometry(4, top, 24, 16);
        Label71[r]->setVisible(false);
        const auto cell = [&](const char* name, int x, int width) {
            QLabel* label = Caption(QString("%1_%2").arg(name).arg(r), "", picMTxPar);
            label->setFont(small);
            label->setGeometry(x, top, width, 16);
            label->hide();
            return label;
        };
        Label48[r] = cell("Label48", 30, 96);
        Label51[r] = cell("Label51", 128, 22);
        Label49[r] = cell("Label49", 152, 52);
        Label50[r] = cell("Label50", 206, 44);
        Label52[r] = cell("Label52", 252, 62);
    }
}

void Form01::BuildMeasurePanel() {
    picMeasure = Panel("picMeasure", centralWidget());
    picMeasure->setVisible(false);
    QFont small = font();
    small.setPointSizeF(8);
    QFont title = font();
    title.setPointSizeF(9.75);
    title.setBold(true);
    Label8 = Caption("Label8", "TRAVEL CHECK MEASURES", QRect(2, 2, 306, 18), picMeasure);
    Label8->setFont(title);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setStyleSheet("color: blue; background: rgb(255,255,225);");
    Label6 = Caption("Label6", "Measures File", QRect(4, 25, 200, 16), picMeasure);
    Label6->setFont(small);
    QLabel* name = Caption("lav_25", "", QRect(5, 44, 300, 16), picMeasure);
    name->setFont(small);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet("color: blue;");
    lavMeasure[25] = name;
    for (int r = 0; r < 4; ++r) {
        QLabel* caption = Caption(QString("lac_%1").arg(41 + r), "", QRect(5, 68 + 22 * r, 145, 20), picMeasure);
        caption->setFont(small);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lac[41 + r] = caption;
        QLabel* value = Caption(QString("lav_%1").arg(41 + r), "", QRect(155, 68 + 22 * r, 150, 20), picMeasure);
        value->setFont(small);
        value->setStyleSheet("color: blue;");
        lavMeasure[41 + r] = value;
    }
}

void Form01::BuildLegend() {
    picLgnd = Panel("picLgnd", centralWidget());
    // The notes take several lines, as on the printed page, so a long note is read whole.
    Text4 = new NotesBox(400, picLgnd);
    Text4->setObjectName("Text4");
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Text4->setGeometry(2, 2, 310, 86);
    lblZL = Caption("lblZL", "Zoom Lev: ", picLgnd);
    lblZL->setGeometry(6, 92, 150, 16);
    lblData = Caption("lblData", "", picLgnd);
    lblData->setGeometry(160, 92, 80, 16);
    lblOra = Caption("lblOra", "", picLgnd);
    lblOra->setGeometry(240, 92, 70, 16);
    Label7 = Caption("Label7", "", picLgnd);
    Label7->setGeometry(228, 110, 82, 16);
    // The whole row, over the empty Label7: a count of millions ("= 1 055 967") and its level
    // need more than the 222 pixels of the printed page's column.
    Label29 = Caption("Label29", "", picLgnd);
    Label29->setGeometry(6, 110, 304, 16);
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label18 = Caption("Label18", "", picLgnd);
    QFont bold = Label18->font();
    bold.setBold(true);
    Label18->setFont(bold);
    Label18->setGeometry(6, 128, 300, 16);
    // Two columns of six rows, as the printed page has them, to leave the notes their lines.
    for (int i = 0; i < 12; ++i) {
        const int x = i < 6 ? 6 : 160;
        const int y = 148 + 17 * (i % 6);
        Label1[i] = Caption(QString("Label1_%1").arg(i), "", picLgnd);
        Label1[i]->setGeometry(x, y + 1, 22, 14);
        Label1[i]->setFrameShape(QFrame::Box);
        Label1[i]->setAutoFillBackground(true);
        Label1d[i] = Caption(QString("Label1d_%1").arg(i), "", picLgnd);
        Label1d[i]->setGeometry(x + 26, y, 120, 16);
    }
    lblMod = new ClickablePicture("Modulation:", picLgnd);
    lblMod->setObjectName("lblMod");
    lblMod->setGeometry(6, 254, 300, 16);
    lblMod->setCursor(Qt::PointingHandCursor);
    connect(lblMod, &ClickablePicture::clicked, this, [this] { windows_->ShowCofdm(); });
    Label61 = new ClickablePicture("NEBW", picLgnd);
    Label61->setObjectName("Label61");
    Label61->setGeometry(160, 306, 150, 16);
    Label61->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label65 = Caption("Label65", "", picLgnd);
    Label65->setGeometry(150, 128, 158, 16);
    Label65->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void Form01::BuildMapControls() {
    for (QFrame** shape : {&sh_zoom, &Shape2}) {
        *shape = new QFrame(picMain);
        (*shape)->setFrameShape(QFrame::Box);
        (*shape)->setStyleSheet("border: 1px solid black; background: transparent;");
        (*shape)->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*shape)->hide();
    }
    sh_zoom->setObjectName("sh_zoom");
    Shape2->setObjectName("Shape2");
    connect(picMain, &MapPicture::pressed, this,
            [this](QPointF p, Qt::MouseButton button) { picMain_MouseDown(p.x(), p.y(), button); });
    connect(picMain, &MapPicture::moved, this, [this](QPointF p, Qt::MouseButtons) { picMain_MouseMove(p.x(), p.y()); });
    connect(picMain, &MapPicture::released, this,
            [this](QPointF p, Qt::MouseButton button) { picMain_MouseUp(p.x(), p.y(), button); });
    pictmp->installEventFilter(this);
    Line10 = new MapLine(picMain, 1);
    Line10->setObjectName("Line10");
    Line10->setVisible(false);
    LinP.push_back(new MapLine(picMain));
    LinP[0]->setObjectName("LinP_0");
    LinP[0]->setVisible(false);
    lblP.push_back(Caption("lblP_0", "", picMain));
    lblP[0]->setVisible(false);
    for (int i = 0; i < 20; ++i) {
        pmpix[i] = Caption(QString("pmpix_%1").arg(i), QString::number(i + 1), picMain);
        pmpix[i]->setVisible(false);
        lblTx[i] = Caption(QString("lblTx_%1").arg(i), QString::number(i + 1), picMain);
        lblTx[i]->setVisible(false);
    }
    shSite.push_back(NewSiteMarker(0));
    sito = new QLineEdit(picMain);
    sito->setObjectName("sito");
    sito->setReadOnly(true);
    sito->setFrame(true);
    sito->setStyleSheet("background-color: rgb(255, 255, 192); font: 7pt 'DejaVu Sans';");
    sito->setAttribute(Qt::WA_TransparentForMouseEvents);
    sito->hide();
    HookMapLabels();
}

// ---- Layout ----

void Form01::SetForm1Dimension() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1000);
    ApplyLayout(nebw::SetForm1Dimension({area.left(), area.top(), area.right() + 1, area.bottom() + 1},
                                        state_.options.UiToolbarSuffix, state_.map.MapGridSize));
}

void Form01::ApplyLayout(const MainWindowLayout& layout) {
    auto place = [](QWidget* w, const PixelRect& r) { w->setGeometry(r.left, r.top, r.width, r.height); };
    picTool->setVisible(layout.HorizontalToolbar);
    picTool2->setVisible(!layout.HorizontalToolbar);
    place(layout.HorizontalToolbar ? picTool : picTool2,
          layout.HorizontalToolbar ? layout.picTool : layout.picTool2);
    place(picMain, layout.picMain);
    place(pictmp, layout.picMain);
    place(picTask, layout.picTask);
    place(picLogo, layout.picLogo);
    ZezuDU->setGeometry(0, 0, layout.picLogo.width, layout.picLogo.height);
    place(picLgnd, layout.picLgnd);
    place(picTxPar, layout.picTxPar);
    place(picMTxPar, layout.picMTxPar);
    picPdv->setGeometry(layout.picTxPar.left, layout.picTxPar.top, layout.picTxPar.width, layout.picTxPar.height);
    picMeasure->setGeometry(layout.picTxPar.left, layout.picTxPar.top, layout.picTxPar.width, layout.picTxPar.height);
    const MainWindowPanels panels;
    pgc->setGeometry(panels.pgcLeft, 6, layout.pgcWidth, 14);
    Label3->setGeometry(panels.pgcLeft, 5, layout.Label3Width, 16);
    state_.mapView.MapCellPixels = layout.MapCellPixels;
    // The frame allowance stands for the title bar, the menu bar and the borders; the client area
    // is what the layout fills, the menu bar comes on top of it.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(layout.WindowWidth, layout.ClientHeight + menuHeight);
    move(layout.WindowLeft, layout.WindowTop);
}

// ---- Load, activation, closing ----

void Form01::Form_Load() {
    ProgramState& program = state_.program;
    PutWebLic->setVisible(program.AppAdminMode);
    SetForm1Dimension();
    lblData->setText(QString::fromStdString(state_.studies.StudyDate));
    lblOra->setText(QString::fromStdString(state_.studies.StudyTime));
    state_.mapView.MapPrinting = false;
    for (QLabel* header : listHeaders) header->hide();
    Label2->hide();
    SetLoadingCaption("Loading Default System...");
    ui_.Yield();

    Control("imgStop")->move(Control("imgExc")->pos());
    Control("imgStop2")->move(Control("imgExc2")->pos());
    pgc->hide();
    pg->hide();
    Label3->clear();
    for (int i = 0; i < 12; ++i) {
        Label1[i]->hide();
        Label1d[i]->hide();
    }
    const std::string folder = AntennaFolder(program.AppPath);
    state_.stations.Slot(0).TxAntennaDir = folder;
    FixAntennaFileNamesAtStart(folder, ui_);
    state_.stations.SetDefaultSystem(folder);
    SetLoadingCaption("Default System Loaded !");
    state_.mapView.MapShown = false;
    state_.mapView.MapDemLoaded = false;
    loaded_ = true;
    ui_.Yield();
}

void Form01::Form_Activate() {
    ProgramState& program = state_.program;
    PutWebLic->setVisible(program.AppAdminMode);
    admin->setVisible(program.AppAdminMode);
    QImageReader reader(QString::fromStdString(program.AppLogoPath));
    QImage logo = program.AppLogoPath.empty() ? QImage() : reader.read();
    if (logo.isNull()) {
        program.AppLogoPath = JoinPath(program.AppPath, "nelog.log");
        QImageReader fallback(QString::fromStdString(program.AppLogoPath));
        logo = fallback.read();
    }
    // Without a loadable logo the panel stays empty (a null pixmap).
    ZezuDU->setPixmap(logo.isNull() ? QPixmap() : QPixmap::fromImage(logo));
}

void Form01::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) Form_Activate();
}

void Form01::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    PutWebLic->setVisible(state_.program.AppAdminMode);
    // The main window in front: the new-project dialog goes (hidden, not closed). A hidden main
    // window is not in front, whatever the window system says: after Quit answered No it hands
    // the focus back to the window the question belonged to, and the dialog must stay.
    if (!isVisible()) return;
    if (Form03* dialog = windows_->NewProjectIfLoaded()) dialog->hide();
}

void Form01::closeEvent(QCloseEvent* event) {
    ProgramState& program = state_.program;
    if (program.AppQuitting) {
        event->accept();
        return;
    }
    if (ui_.AskYesNo("NEBW will be closed. Are you sure?", "EXIT") != Answer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    program.AppQuitting = true;
    if (programEnd) programEnd();
}

void Form01::esci_Click() {
    ProgramState& program = state_.program;
    if (program.AppQuitting) return;
    if (ui_.AskYesNo("NEBW will be closed. Are you sure?", "EXIT") != Answer::Yes) {
        hide();
        windows_->NewProject().show();
        return;
    }
    program.AppQuitting = true;
    if (programEnd) programEnd();
}

void Form01::SaveINI() {
    windows_->SaveINI();
}

void Form01::LoadINI() {
    windows_->LoadINI();
}

// ---- Operations other windows call ----

bool Form01::FillForm02(double xxp, double yyp, const std::string& name) {
    if (!state_.terrain.tiles) return true;
    Form02& window = windows_->Profile();
    window.SetProfileHeight();
    const StationRecord& slot = state_.stations.Slot(state_.stations.TxCurrent);
    ProfileTransmitter tx;
    tx.TxCurrent = state_.stations.TxCurrent;
    tx.TxSiteName = slot.TxSiteName;
    tx.TxLat = slot.TxLat;
    tx.TxLon = slot.TxLon;
    tx.TxHeightAsl = slot.TxHeightAsl;
    tx.TxHeightAgl = slot.TxHeightAgl;
    tx.TxFreqMHz = slot.TxFreqMHz;
    tx.TxDelayUs = slot.TxDelayUs;
    TileCache& tiles = *state_.terrain.tiles;
    const PropagationSettings& prop = state_.options.propagation;
    const ProfileFill fill = FillProfile(
        xxp, yyp, name, state_.map, tx, prop.PropRxHeight, prop.PropModelName,
        [&tiles](ArcSecondCoordinate lon, ArcSecondCoordinate lat) { return TerrainHeight(tiles, lon, lat); },
        StudyFieldContext());
    if (fill.outcome == ProfileOutcome::OffMap) return true;
    MapViewState& view = state_.mapView;
    view.Long2 = fill.Long2;
    view.Lati2 = fill.Lati2;
    window.SetProfileCaption(fill.caption);
    if (fill.outcome == ProfileOutcome::TooFar) return false;
    if (fill.chart.probed) {
        view.ProbeLon = fill.chart.ProbeLon;
        view.ProbeLat = fill.chart.ProbeLat;
        view.DemPointHeight = fill.chart.DemPointHeight;
    }
    window.ShowProfile(fill.panel, fill.chart);
    TellMissingTiles({}, tiles, ui_);
    return true;
}
void Form01::PrintProject() {
    // The pointer read-out and the progress bar stay off the printed map.
    std::vector<QWidget*> readout = {Label10, Label11, Label14, Label27, Label56, Label66, Label55};
    readout.insert(readout.end(), readoutCaptions_.begin(), readoutCaptions_.end());
    for (QWidget* w : readout) w->hide();
    pgc->hide();
    pg->hide();
    ui_.Yield();
    // The page shows the window as it stands now: notes typed or rows changed since the last map
    // refresh included.
    PublishShown();
    windows_->PrintReport();
    for (QWidget* w : readout) w->show();
    ui_.Yield();
}
bool Form01::FillForm11(int im) {
    windows_->TxCard().Fill(nebw::FillForm11(state_.stations.Slot(im), im, state_.project.PrjService));
    return true;
}

bool Form01::LoadAntenna(int pl) {
    return nebw::LoadAntenna(state_.stations, pl, state_.program.AppPath, state_.multiProject.MpActive, ui_) !=
           AntennaLoadResult::Failed;
}

bool Form01::ConvertiImmagine(const std::string& FileNameImg) {
    return SaveTransparentPng(FileNameImg);
}

}  // namespace nebw
