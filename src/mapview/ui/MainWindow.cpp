#include "mapview/ui/MainWindow.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "startup/ui/AppWindows.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace nebw {

namespace {

constexpr int kMapSide = 600;

QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A toolbar switch shown as a flat label: pale when its layer is off.
QLabel* SwitchLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = NamedLabel(name, text, parent);
    label->setFrameShape(QFrame::Panel);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(56);
    label->setAutoFillBackground(true);
    label->setStyleSheet("background-color: #F0F0F0; color: black;");
    return label;
}

}  // namespace

Form01::Form01(AppState& state, UserInteraction& ui, QWidget* parent)
    : QMainWindow(parent), state_(state), ui_(ui) {
    setObjectName("Form01");
    setWindowTitle("NEB World");

    filemenu = menuBar()->addMenu("File");
    filemenu->setObjectName("filemenu");
    for (int i = 1; i <= 4; ++i) {
        oldfile[i] = filemenu->addAction(QString::number(i));
        oldfile[i]->setObjectName(QString("oldfile_%1").arg(i));
        oldfile[i]->setVisible(false);
        connect(oldfile[i], &QAction::triggered, this, [this] { NotAvailableYet("Open project"); });
    }
    filemenu->addSeparator();
    QAction* quit = filemenu->addAction("Quit");
    quit->setObjectName("esci");
    connect(quit, &QAction::triggered, this, &QWidget::close);

    options = menuBar()->addMenu("Options");
    options->setObjectName("options");
    QAction* optionSetting = options->addAction("Option Setting");
    optionSetting->setObjectName("optset");
    connect(optionSetting, &QAction::triggered, this, [this] {
        if (windows_) windows_->ShowOptionSettings();
        else NotAvailableYet("Option Setting");
    });
    geodetail = options->addAction("GeoDetail Setup");
    geodetail->setObjectName("geodetail");
    connect(geodetail, &QAction::triggered, this, [this] {
        if (windows_) windows_->ShowGeoDetail();
        else NotAvailableYet("GeoDetail Setup");
    });

    misure = menuBar()->addMenu("Measure");
    misure->setObjectName("misure");
    misure->menuAction()->setVisible(false);
    connect(misure->addAction("Measurements"), &QAction::triggered, this,
            [this] { NotAvailableYet("Measurements"); });

    mpdvmenu = menuBar()->addMenu("PDV");
    mpdvmenu->setObjectName("mpdvmenu");
    mpdvmenu->menuAction()->setVisible(false);
    mpdv = mpdvmenu->addAction("PDV Rispetto");
    mpdv->setObjectName("mpdv");
    connect(mpdv, &QAction::triggered, this, [this] { NotAvailableYet("PDV Rispetto"); });
    mpdvbandi = mpdvmenu->addAction("PDV Bandi DVBT2");
    mpdvbandi->setObjectName("mpdvbandi");
    mpdvbandi->setVisible(false);
    connect(mpdvbandi, &QAction::triggered, this, [this] { NotAvailableYet("PDV Bandi DVBT2"); });

    about = menuBar()->addMenu("About");
    about->setObjectName("about");
    connect(about->addAction("About NEBW"), &QAction::triggered, this, [this] {
        if (windows_) windows_->ShowAbout();
    });

    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->addWidget(BuildToolbar("", false));
    auto* columns = new QHBoxLayout;
    QWidget* vertical = BuildToolbar("2", true);
    vertical->setVisible(false);  // the vertical toolbar set is chosen by the option set
    columns->addWidget(vertical);

    picMain = NamedLabel("picMain", "", central);
    picMain->setFixedSize(kMapSide, kMapSide);
    picMain->setAutoFillBackground(true);
    picMain->setStyleSheet("background-color: white;");
    picMain->setFrameShape(QFrame::Box);
    columns->addWidget(picMain);
    columns->addWidget(BuildSidePanel());
    rows->addLayout(columns);
    setCentralWidget(central);

    // Children of the map picture: the line, the first polygon line and point label, the point
    // and transmitter markers; all hidden until something places them.
    Line10 = new QFrame(picMain);
    Line10->setObjectName("Line10");
    Line10->setFrameShape(QFrame::HLine);
    Line10->setVisible(false);
    LinP.push_back(new QFrame(picMain));
    LinP[0]->setObjectName("LinP_0");
    LinP[0]->setFrameShape(QFrame::HLine);
    LinP[0]->setVisible(false);
    lblP.push_back(NamedLabel("lblP_0", "", picMain));
    lblP[0]->setVisible(false);
    for (int i = 0; i < 20; ++i) {
        pmpix[i] = NamedLabel(QString("pmpix_%1").arg(i), QString::number(i + 1), picMain);
        pmpix[i]->setVisible(false);
        lblTx[i] = NamedLabel(QString("lblTx_%1").arg(i), QString::number(i + 1), picMain);
        lblTx[i]->setVisible(false);
    }

    Label3 = NamedLabel("Label3", "", this);
    statusBar()->addWidget(Label3, 1);
    pgc = new QFrame(this);
    pgc->setObjectName("pgc");
    pgc->setFrameShape(QFrame::Box);
    pgc->setFixedSize(200, 14);
    pg = new QFrame(pgc);
    pg->setObjectName("pg");
    pg->setStyleSheet("background-color: #2a6fd6;");
    pg->setGeometry(1, 1, 0, 12);
    statusBar()->addPermanentWidget(pgc);
    pgc->setVisible(false);
}

QWidget* Form01::BuildToolbar(const QString& suffix, bool vertical) {
    auto* bar = new QWidget(this);
    bar->setObjectName("toolbar" + suffix);
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(bar))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(bar));
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* dta = SwitchLabel("imgDta" + suffix, "DTM Auto", bar);
    QLabel* dtm = SwitchLabel("imgDtm" + suffix, "DTM Man", bar);
    QLabel* str = SwitchLabel("lblStr" + suffix, "Street", bar);
    layout->addWidget(dta);
    layout->addWidget(dtm);
    layout->addWidget(str);
    if (suffix.isEmpty()) {
        imgDta = dta;
        imgDtm = dtm;
        lblStr = str;
        lblZL = NamedLabel("lblZL", "Zoom Lev: ", bar);
        lblZL->setMinimumWidth(130);
        layout->addWidget(lblZL);
    } else {
        imgDta2 = dta;
        imgDtm2 = dtm;
        lblStr2 = str;
    }
    layout->addStretch(1);
    return bar;
}

QWidget* Form01::BuildSidePanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("sidePanel");
    panel->setFixedWidth(230);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 0, 0, 0);
    const char* captions[8] = {"TX 1", "", "", "", "Elev ", "", "", ""};
    for (int i = 0; i < 8; ++i) {
        lav[i] = NamedLabel(QString("lav_%1").arg(i), captions[i], panel);
        layout->addWidget(lav[i]);
    }
    auto* listRow = new QHBoxLayout;
    for (int i = 0; i < 20; ++i) {
        Label71[i] = new QPushButton(QString::number(i + 1), panel);
        Label71[i]->setObjectName(QString("Label71_%1").arg(i));
        Label71[i]->setFixedSize(22, 20);
        Label71[i]->setVisible(false);
        listRow->addWidget(Label71[i]);
    }
    layout->addLayout(listRow);
    layout->addWidget(NamedLabel("lblPop", "Population (>=", panel));
    Label29 = NamedLabel("Label29", "", panel);
    layout->addWidget(Label29);
    Label7 = NamedLabel("Label7", "", panel);
    layout->addWidget(Label7);
    picPdv = new QFrame(panel);
    picPdv->setObjectName("picPdv");
    picPdv->setFrameShape(QFrame::Box);
    picPdv->setMinimumHeight(120);
    picPdv->setVisible(false);
    layout->addWidget(picPdv);
    layout->addStretch(1);
    return panel;
}

void Form01::SetForm1Dimension() {
    // The layout to the desktop work area comes with the map view; the window keeps its own
    // layout until then.
}

void Form01::ToolBarCk() {
    // The toolbar refresh comes with the map view's toolbar.
}

void Form01::Comuni(bool& prt, bool CalcPop) {
    // The overlay refresh comes with the map view's layers.
    (void)prt;
    (void)CalcPop;
}

void Form01::OpenExistingProject() {
    NotAvailableYet("Open project");
}

void Form01::SaveINI() {
    if (windows_) windows_->SaveINI();
}

void Form01::LoadINI() {
    if (windows_) windows_->LoadINI();
}

void Form01::RefreshView() {
    // The map painters come with the map view; until then there is nothing to repaint.
}

void Form01::ClearMap() {
    picMain->clear();
}

void Form01::NotAvailableYet(const std::string& what) {
    ui_.Message(what + ": not available yet", "NEBW", MessageIcon::Information);
}

void Form01::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (state_.program.AppQuitting || !programEnd) return;
    state_.program.AppQuitting = true;
    programEnd();
}

}  // namespace nebw
