#include "multiproject/ui/MultiProjectWindow.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "project/ProjectFlows.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/TextFile.h"
#include "core/ui/QtColour.h"
#include "core/ui/WindowKit.h"
#include "mapview/MainViewCaptions.h"
#include "multiproject/PlantsTable.h"
#include "multiproject/RegisterImport.h"
#include "stations/AntennaPatterns.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <system_error>

namespace nebw {

namespace {

// 6195 x 6060 twips at 15 twips a pixel, the menu bar above.
constexpr int kWidth = 413;
constexpr int kHeight = 405;
// The option frame holds its captions whole at the window's font ("Recalculate" needs 64 pixels),
// so it is wider than the design's 57 and the list gives up the pixels it needs; the list's right
// edge stays.
constexpr QRect kOptionFrame(0, 112, 67, 153);
constexpr int kListLeft = kOptionFrame.right() + 3;
constexpr int kListTop = 32;
constexpr int kListWidth = 64 + 345 - kListLeft;  // the design's right edge
constexpr int kListHeight = 347;

QLabel* OptionCaption(const char* name, const char* text, int y, QWidget* parent) {
    // Inside the frame's lines, so that neither line crosses the text.
    QLabel* label = Caption(name, text, QRect(kOptionFrame.left() + 1, y, kOptionFrame.width() - 2, 14), parent);
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    return label;
}

QCheckBox* OptionBox(const char* name, int y, QWidget* parent) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setGeometry(24, y, 16, 16);
    box->hide();
    return box;
}

// The mark a run gives a row (" ....DONE"), kept apart from the name it follows.
constexpr int kRowMarkRole = Qt::UserRole + 1;

// A row's mark shows whole: a name too long for the column gives way to it, cut at its end.
class RowNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString mark = index.data(kRowMarkRole).toString();
        if (mark.isEmpty() || !option->text.endsWith(mark) || option->rect.width() <= 0) return;
        const QWidget* view = option->widget;
        const QStyle* style = view ? view->style() : QApplication::style();
        // The style keeps this margin on each side of an item's text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const int room = style->subElementRect(QStyle::SE_ItemViewItemText, option, view).width() - 2 * margin;
        const QFontMetrics& metrics = option->fontMetrics;
        if (metrics.horizontalAdvance(option->text) <= room) return;
        const QString name = option->text.left(option->text.size() - mark.size());
        const int nameRoom = std::max(0, room - metrics.horizontalAdvance(mark));
        option->text = metrics.elidedText(name, Qt::ElideRight, nameRoom) + mark;
    }
};

std::string StationTmpPath(const AppState& s) { return JoinPath(s.program.AppPath, kStationTmpFileName); }

}  // namespace

Form09::Form09(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      state_(state), ui_(ui), windows_(windows) {
    setObjectName("Form09");
    setWindowTitle("Multi Project Analyzer");
    setFont(QFont("DejaVu Sans", 8));

    auto* menus = new QMenuBar(this);
    import_agcom = menus->addAction("Import TD");
    import_agcom->setObjectName("import_agcom");
    connect(import_agcom, &QAction::triggered, this, [this] { import_agcom_Click(); });
    dabpdv = menus->addAction("DAB PdV");  // nothing is bound to it
    dabpdv->setObjectName("dabpdv");

    auto* body = new QWidget(this);
    body->setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menus);
    layout->addWidget(body);

    imgOpn = Picture("imgOpn", "Select Project Directory", QStyle::SP_DirOpenIcon, QRect(11, 8, 38, 38), body, 30);
    imgTable = Picture("imgTable", "Select Plants Table", QStyle::SP_FileDialogDetailedView, QRect(11, 56, 38, 38),
                       body, 30);
    Shape1 = Panel("Shape1", body, QFrame::Box);
    Shape1->setGeometry(kOptionFrame);
    lblRecalc = OptionCaption("lblRecalc", "Recalculate", 132, body);
    ckRecalc = OptionBox("ckRecalc", 117, body);
    lblRes = OptionCaption("lblRes", "Fine Resol.", 170, body);
    ckRes = OptionBox("ckRes", 155, body);
    lblQlt = OptionCaption("lblQlt", "Quality", 208, body);
    ckQlt = OptionBox("ckQlt", 193, body);
    imgOpt = Picture("imgOpt", "Setting", QStyle::SP_FileDialogInfoView, QRect(16, 227, 30, 30), body, 24);
    Image6 = Picture("Image6", "Perform Study", QStyle::SP_MediaPlay, QRect(4, 272, 58, 57), body, 44);
    Image3 = Picture("Image3", "Exit", QStyle::SP_DialogCloseButton, QRect(11, 336, 40, 40), body, 32);

    SelAll = Button("SelAll", "Unselect All Files", body);
    SelAll->setCheckable(true);
    // Its right edge as designed, clear of the threshold caption.
    SelAll->setGeometry(kListLeft, 8, 64 + 149 - kListLeft, 23);

    l_thr = new QLabel(body);
    l_thr->setObjectName("l_thr");
    l_thr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l_thr->setGeometry(216, 8, kWidth - 216 - 6, 18);

    Picture1 = new QTreeWidget(body);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(kListLeft, kListTop, kListWidth, kListHeight);
    Picture1->setColumnCount(2);
    Picture1->setHeaderHidden(true);
    Picture1->setRootIsDecorated(false);
    // Every row is one line (a box, a name, a number): the list takes their height from the first
    // instead of measuring each row's text at every mark and repaint of a run.
    Picture1->setUniformRowHeights(true);
    Picture1->setSelectionMode(QAbstractItemView::NoSelection);
    Picture1->setFocusPolicy(Qt::NoFocus);
    Picture1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Picture1->header()->setStretchLastSection(false);
    Picture1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Picture1->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    Picture1->header()->resizeSection(1, 60);
    Picture1->verticalScrollBar()->setObjectName("VScroll1");
    Picture1->setItemDelegateForColumn(0, new RowNameDelegate(Picture1));

    Dir1 = new QTreeView(body);
    Dir1->setObjectName("Dir1");
    Dir1->setHeaderHidden(true);
    Dir1->setGeometry(kListLeft, 8, kListWidth, 262);
    Dir1->hide();
    DirSel = Button("DirSel", "Load all projects from selected folder", QRect(kListLeft, 8 + 262, kListWidth, 25), body);
    DirSel->hide();

    EvBar = new QLineEdit(body);
    EvBar->setObjectName("EvBar");
    EvBar->setFrame(false);
    EvBar->setReadOnly(true);
    EvBar->setGeometry(0, kListTop + kListHeight + 4, kWidth, 20);

    PrjDirName = Caption("PrjDirName", "", QRect(0, 0, 10, 10), body);
    PrjDirName->hide();
    lblMPTB = Caption("lblMPTB", "0", QRect(0, 0, 10, 10), body);
    lblMPTB->hide();
    Image6->hide();
    SelAll->hide();

    connect(imgOpn, &QToolButton::clicked, this, [this] { imgOpn_Click(); });
    connect(imgTable, &QToolButton::clicked, this, [this] { imgTable_Click(); });
    connect(imgOpt, &QToolButton::clicked, this, [this] { imgOpt_Click(); });
    connect(Image6, &QToolButton::clicked, this, [this] { Image6_Click(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });
    connect(ckRecalc, &QCheckBox::clicked, this, [this] { ckRecalc_Click(); });
    connect(ckQlt, &QCheckBox::clicked, this, [this] { ckQlt_Click(); });
    connect(SelAll, &QPushButton::clicked, this, [this] { SelAll_Click(); });
    connect(DirSel, &QPushButton::clicked, this, [this] { DirSel_Click(); });
    connect(Picture1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0) Prj_Click(Picture1->indexOfTopLevelItem(item));
    });

    CentreOnScreen(*this);
}

CommandEnv Form09::Commands() { return WindowCommands(&windows_, state_, ui_); }

void Form09::ShowChangedThreshold(std::int16_t threshold) {
    l_thr->setText(QString("Demograpg. threshold: %1 dB\u00b5V/m").arg(threshold));
}

void Form09::TakeThreshold() {
    MultiProjectState& mp = state_.multiProject;
    mp.PopThreshold = state_.options.levels.LevelScaleValue(kScaleFieldDemographic);
    l_thr->setText(QString::fromUtf8("Demograph. threshold: %1 dB\u00b5V/m").arg(mp.PopThreshold));
}

void Form09::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    } else if (state_.multiProject.MpActive) {
        TakeThreshold();  // shown again after a hide: the option set in force now
    }
}

// ---- Opening and closing ----

void Form09::Form_Load() {
    MultiProjectState& mp = state_.multiProject;
    // The window's state starts afresh with its controls.
    mp.MpProjectList.clear();
    mp.MpRows.clear();
    mp.HeaderSummary = {};
    mp.MpRunState = 0;
    mp.MpQualityMode = 0;
    FolderListArmed = false;

    Picture1->setEnabled(true);
    EvBar->clear();
    PrjDirName->setText(Qs(state_.settings.PrjFolder));
    import_agcom->setVisible(state_.project.PrjService == "RADIO");

    mp.MpSavedView = TakeSavedView(state_.map, state_.settings, state_.mapView, state_.stations.Slot(0));
    if (!SaveStation()) return;  // not in multi-project mode; closing still puts the view back
    try {
        KeepMpOptions(state_.options, state_.program.AppPath, state_.project.PrjService, mp.MpOptionsService);
    } catch (const std::exception& e) {
        ui_.Message(std::string("SaveFileOption error... ") + e.what());
    }
    TakeThreshold();
    mp.MpActive = true;
    Image6->hide();
    SelAll->hide();
    PrjDirName->setText(Qs(state_.settings.PrjFolder));
}

bool Form09::SaveStation() {
    state_.stations.TxCurrent = 0;
    const std::string line = StationTmpLine(state_.project.PrjService, state_.stations.Slot(0));
    try {
        ReplaceFileContents(StationTmpPath(state_), Utf8ToCp1252(line) + "\r\n");
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool Form09::LoadStationPrec() {
    StationSlots& stations = state_.stations;
    const std::string path = StationTmpPath(state_);
    if (FileExists(path)) {
        const TableRead read = ReadTableFile(path, StationTmpLayout());
        if (read.Refused()) return false;  // the file stays, TxLast keeps its value
        try {
            for (const TableRecord& line : read.records) {
                const StationRecord kept = StationFromTmpLine(line, stations.Slot(0));
                stations.Slot(0) = kept;
                FixAntennaFileNames(kept.TxAntennaDir, ui_);
                windows_.LoadAntenna(0);
                stations.Slot(0).TxGain = kept.TxGain;  // the kept value wins over the pattern's
            }
        } catch (const std::exception&) {
            return false;  // the file stays, TxLast keeps its value
        }
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    stations.TxLast = 0;
    return true;
}

void Form09::Form_Unload() {
    MultiProjectState& mp = state_.multiProject;
    MapWindow& map = state_.map;
    map.MapGridSize = 200;
    state_.studies.StudyImage.Clear();
    RestoreSavedView(mp.MpSavedView, map, state_.settings, state_.mapView, state_.stations.Slot(0));
    mp.MpActive = false;
    LoadStationPrec();
    if (state_.terrain.tiles)
        SetMapWindow(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize, *state_.terrain.tiles,
                     state_.terrain.refractivity);
    else
        SetMapWindowGeometry(map, map.MapCentreLon, map.MapCentreLat, map.MapScale, map.MapGridSize);
    state_.mapView.MapContentKind = MapContentKind::Nothing;
    // The kept view back on the main map: its terrain loaded and its elevation map painted, the
    // run's notes and population caption emptied.
    state_.mapView.MapDemLoaded = false;
    SetNotesCaption(state_.mainView.captions, "");
    SetPopulationCaption(state_.mainView.captions, "", std::nullopt);
    state_.bus.Announce(
        ViewChanges{}.Add(ViewChange::Toolbar).Add(ViewChange::ElevationMap).Add(ViewChange::Captions));

    // The kept set goes back to its own service: after "Go to Map" into another service the set in
    // force and the option file are that service's, and stay so.
    try {
        PutBackMpOptions(state_.options, state_.program.AppPath, state_.project.PrjService, mp.MpOptionsService,
                         ui_);
    } catch (const std::exception& e) {
        ui_.Message(std::string("SaveFileOption error... ") + e.what());
    }
    state_.bus.Announce(DropProtectionResult(state_.protection));
    ui_.Yield();
}

void Form09::closeEvent(QCloseEvent* event) {
    if (state_.multiProject.MpRunState != 0) {
        // The close box during a run asks it to stop, as Exit does.
        Image3_Click();
        event->ignore();
        return;
    }
    bool closed = false;
    RunCommand(Commands(), UserCommand::MultiProjectClose, "Exit", [this, &closed] {
        Form_Unload();
        closed = true;
    });
    if (closed) event->accept();
    else event->ignore();
}

void Form09::Image3_Click() {
    MultiProjectState& mp = state_.multiProject;
    if (mp.MpRunState == 1) {
        RunCommand(Commands(), UserCommand::MultiProjectStop, "Exit", [this] {
            EvBar->setText("ABORTING !!! Please wait...");
            Image3->hide();
            state_.multiProject.MpRunState = 2;
        });
        return;
    }
    if (mp.MpRunState == 0) close();
}

// ---- Folder pickers and the listing ----

void Form09::FolderTree() {
    if (folders_) return;
    // Made on first use: the model watches the folders it has shown.
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QDir::rootPath());
    Dir1->setModel(folders_);
    for (int c = 1; c < folders_->columnCount(); ++c) Dir1->hideColumn(c);
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid()) return;
                if (folders_->filePath(current) != shownFolder_) shownFolder_.clear();
                Dir1_Change(folders_->filePath(current));
            });
    // The model reads folders in the background: the chosen folder's row exists at once, but the
    // tree can scroll to it only after its parents were read.
    // Rows read arrive after the signal, hence the deferred scroll; a folder the user picks ends it.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (shownFolder_.isEmpty()) return;
            const QModelIndex at = folders_->index(shownFolder_);
            if (at.isValid()) Dir1->scrollTo(at, QAbstractItemView::PositionAtCenter);
        });
    });
}

void Form09::imgOpn_Click() {
    RunCommand(Commands(), UserCommand::MultiProjectList, "Select Project Directory", [this] {
        FolderListArmed = false;
        ClearRows();
        FolderTree();
        // After a plants table PrjDirName names a file: the tree opens on its folder.
        QString folder = PrjDirName->text();
        const QFileInfo info(folder);
        if (info.exists() && !info.isDir()) folder = info.absolutePath();
        if (!QFileInfo(folder).isDir()) folder = Qs(state_.settings.PrjFolder);
        // A projects folder not made yet opens the tree on the nearest folder above it.
        while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
            const QString parent = QFileInfo(folder).absolutePath();
            if (parent == folder) break;
            folder = parent;
        }
        const QModelIndex at = folders_->index(folder);
        if (at.isValid()) {
            shownFolder_ = folders_->filePath(at);
            // The listing reads the folder the tree shows, also when it was current already.
            PrjDirName->setText(shownFolder_);
            Dir1->setCurrentIndex(at);
            Dir1->scrollTo(at);
            Dir1->expand(at);
        }
        Dir1->show();
        DirSel->show();
        Image3->show();
        SelAll->hide();
        Image6->hide();
        FolderListArmed = true;
        ui_.Yield();
    });
}

void Form09::Dir1_Change(const QString& folder) {
    PrjDirName->setText(folder);
    if (FolderListArmed) LoadProjectFolder();
}

void Form09::DirSel_Click() { LoadProjectFolder(); }

void Form09::LoadProjectFolder() {
    RunCommand(Commands(), UserCommand::MultiProjectList, "Load Projects", [this] {
        MultiProjectState& mp = state_.multiProject;
        FolderListArmed = false;
        Dir1->hide();
        DirSel->hide();
        // Perform Study waits for a finished listing of at least two rows.
        Image6->hide();
        SelAll->hide();
        ClearRows();
        if (InRunWorkFolder(state_.program.AppPath, Std(PrjDirName->text()))) {
            EvBar->clear();
            ui_.Message(kRunWorkFolderMessage);
            return;
        }
        listing_ = true;
        EvBar->setText("Checking files for compatibility....");
        const std::string folder = Std(PrjDirName->text());
        const ProjectFolderListing listing =
            ListProjectFolder(folder, state_.project.PrjService, [this](const ListedProject& row) {
                state_.multiProject.MpProjectList.push_back(row.file);
                AddRow(row.name, WantedTxCaption(row.wantedTx));
                ui_.Yield();
            });
        listing_ = false;
        EvBar->clear();
        // An empty list says why, naming the folder: a planner who picked the wrong one sees it.
        if (const std::string why = UnlistedFolderMessage(folder, state_.project.PrjService, listing); !why.empty())
            ui_.Message(why);
        if (listing.projectFiles == 0) return;  // no project file at all
        lblMPTB->setText("0");
        if (mp.MpProjectList.size() < 2) return;  // a run needs two projects
        Image6->show();
        SelAll->show();
        FinishRows();
        ShowFolderOptions();
        ui_.Yield();
    });
}

void Form09::ShowFolderOptions() {
    ckRecalc->setChecked(false);
    ckRecalc->show();
    lblRecalc->show();
    ckRecalc_Click();
    ckQlt->setChecked(false);
    ckQlt_Click();
    const std::string& service = state_.project.PrjService;
    const bool quality = service != "TV" && service != "RADIO";
    ckQlt->setVisible(quality);
    lblQlt->setVisible(quality);
}

void Form09::imgTable_Click() {
    RunCommand(Commands(), UserCommand::MultiProjectList, "Select Plants Table", [this] {
        lblRecalc->hide();
        ckRecalc->hide();
        ckRecalc->setChecked(false);
        ckRes->show();
        lblRes->show();
        const std::optional<std::string> chosen = ui_.ChooseOpenFile(
            "", JoinPath(state_.program.AppPath, "*.csv"), {{"File CSV", {"*.CSV", "*.csv"}}});
        if (!chosen || chosen->empty()) return;
        if (LoadPlantsTable(*chosen)) Image3->show();
    });
}

bool Form09::LoadPlantsTable(const std::string& path) {
    MultiProjectState& mp = state_.multiProject;
    PlantsTableListing listing;
    if (!path.empty()) {
        // The run's own work folder is emptied by the run: nothing there may be listed.
        if (InRunWorkFolder(state_.program.AppPath, path)) {
            ui_.Message(kRunWorkFolderMessage);
            return false;
        }
        listing = ReadPlantsTableFile(path);
        // A file with no station changes nothing listed before.
        if (!listing.refusal.empty() || listing.rows.empty()) {
            ui_.Message(listing.refusal.empty() ? FileNotCorrectMessage(path) : listing.refusal);
            return false;
        }
    }
    FolderListArmed = false;
    Dir1->hide();
    DirSel->hide();
    Image6->hide();  // shown again once the list is whole
    SelAll->hide();
    PrjDirName->setText(Qs(path));
    ClearRows();
    if (path.empty()) return false;

    listing_ = true;
    struct Listed {
        bool& flag;
        ~Listed() { flag = false; }
    } listed{listing_};
    EvBar->setText("Checking files for compatibility....");
    mp.MpProjectList.assign(1, std::string());
    // Row i belongs to line i: a line without a row keeps its place as a hidden, unchecked row.
    int next = 0;
    for (const ListedPlant& row : listing.rows) {
        for (; next < row.line; ++next) AddHiddenRow();
        mp.MpProjectList.resize(static_cast<std::size_t>(row.line) + 1);
        mp.MpProjectList[static_cast<std::size_t>(row.line)] = row.entry;
        AddRow(row.site, row.detail);
        ++next;
        ui_.Yield();
    }
    EvBar->clear();
    lblMPTB->setText("1");
    Image6->show();
    SelAll->show();
    FinishRows();
    ui_.Yield();
    if (listing.damaged.Any()) ui_.Message(DamagedLinesMessage(path, listing.damaged));
    return true;
}

void Form09::AddHiddenRow() {
    AddRow("", "");
    state_.multiProject.MpRows.back().Sel = false;
    QTreeWidgetItem* item = Picture1->topLevelItem(Picture1->topLevelItemCount() - 1);
    item->setCheckState(0, Qt::Unchecked);
    item->setHidden(true);
}

bool Form09::RowListed(int i) const {
    const QTreeWidgetItem* item = Picture1->topLevelItem(i);
    return item && !item->isHidden();
}

void Form09::import_agcom_Click() {
    RunCommand(Commands(), UserCommand::MultiProjectList, "Import TD", [this] {
        const std::string& app = state_.program.AppPath;
        const std::optional<std::string> chosen =
            ui_.ChooseOpenFile("", JoinPath(app, "*.TXT"), {{"File TXT", {"*.TXT", "*.txt"}}});
        if (!chosen || chosen->empty()) return;
        const std::string antenne = AntennaFolder(app);
        ImportedRegister imported;
        try {
            imported = ImportRegisterFile(*chosen, antenne);
        } catch (const RegisterNotValid& e) {
            ui_.Message(e.what());
            return;
        }
        WriteImportedRegister(imported, antenne, JoinPath(app, kAgcomTableName));
        ui_.Message(ImportedRegisterMessage(imported, *chosen, app));
    });
}

void Form09::imgOpt_Click() {
    RunCommand(Commands(), UserCommand::MultiProjectSetting, "Setting", [this] {
        windows_.ShowOptionSettings();
    });
}

// ---- Options and rows ----

void Form09::ckRecalc_Click() {
    const bool shown = ckRecalc->isChecked();
    ckRes->setVisible(shown);
    lblRes->setVisible(shown);
}

void Form09::ckQlt_Click() { state_.multiProject.MpQualityMode = ckQlt->isChecked() ? 1 : 0; }

void Form09::ClearRows() {
    state_.multiProject.MpProjectList.clear();
    state_.multiProject.MpRows.clear();
    Picture1->clear();
    Picture1->verticalScrollBar()->setValue(0);
}

void Form09::AddRow(const std::string& Prj, const std::string& PfF) {
    state_.multiProject.MpRows.push_back({Prj, PfF, true});
    auto* item = new QTreeWidgetItem(Picture1);
    item->setFlags(Qt::ItemIsEnabled);  // the click handler toggles the box
    item->setText(0, Qs(Prj));
    item->setText(1, Qs(PfF));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setCheckState(0, Qt::Checked);
}

void Form09::FinishRows() {
    SelAll->setChecked(true);
    SelAll_Click();
}

int Form09::RowCount() const { return Picture1->topLevelItemCount(); }

bool Form09::RowSelected(int i) const {
    const QTreeWidgetItem* item = Picture1->topLevelItem(i);
    return item && item->checkState(0) == Qt::Checked;
}

void Form09::MarkRow(int i, const std::string& suffix, std::int32_t colour, bool opaque) {
    QTreeWidgetItem* item = Picture1->topLevelItem(i);
    if (!item) return;
    const auto row = static_cast<std::size_t>(i);
    const std::string name = row < state_.multiProject.MpRows.size() ? state_.multiProject.MpRows[row].Prj : "";
    item->setText(0, Qs(name + suffix));
    item->setData(0, kRowMarkRole, Qs(suffix));
    for (int c = 0; c < 2; ++c) {
        item->setForeground(c, ToQColor(colour));
        item->setBackground(c, opaque ? QBrush(Qt::white) : QBrush());
    }
}

void Form09::ScrollToRow(int i) {
    if (QTreeWidgetItem* item = Picture1->topLevelItem(i)) Picture1->scrollToItem(item);
}

QScrollBar* Form09::VScroll1() const { return Picture1->verticalScrollBar(); }

void Form09::Prj_Click(int i) {
    RunCommand(Commands(), UserCommand::MultiProjectRows, "Select", [this, i] {
        QTreeWidgetItem* item = Picture1->topLevelItem(i);
        if (!item) return;
        const bool selected = item->checkState(0) != Qt::Checked;
        item->setCheckState(0, selected ? Qt::Checked : Qt::Unchecked);
        auto& rows = state_.multiProject.MpRows;
        if (static_cast<std::size_t>(i) < rows.size()) rows[static_cast<std::size_t>(i)].Sel = selected;
    });
}

void Form09::SelAll_Click() {
    RunCommand(Commands(), UserCommand::MultiProjectRows, "Select All", [this] {
        const bool all = SelAll->isChecked();
        auto& rows = state_.multiProject.MpRows;
        int n = 0;
        for (int i = 0; i < Picture1->topLevelItemCount(); ++i) {
            if (!RowListed(i)) continue;  // a plants-table line without a row
            ++n;
            Picture1->topLevelItem(i)->setCheckState(0, all ? Qt::Checked : Qt::Unchecked);
            if (static_cast<std::size_t>(i) < rows.size()) rows[static_cast<std::size_t>(i)].Sel = all;
        }
        SelAll->setText(QString("%1 All %2 Files").arg(all ? "Unselect" : "Select").arg(n));
    });
}

// ---- Perform Study ----

void Form09::Image6_Click() {
    if (listing_) return;  // the list is still being built
    PerformStudy();
}

}  // namespace nebw
