// Form16: the path finder.

#include "radiolink/ui/PathFinderWindow.h"

#include "reports/PathFinderExports.h"
#include "core/ui/TextListingPages.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "app/CommandScope.h"
#include "core/MissingTerrain.h"
#include "core/Coordinates.h"
#include "core/FileHelpers.h"
#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/TextTable.h"
#include "core/ui/WindowKit.h"
#include "radiolink/ui/LinkResultWindow.h"
#include "radiolink/ui/LinkRun.h"
#include "stations/SiteFile.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>

namespace nebw {

namespace {

// A button hidden for as long as its command runs.
class HiddenButton {
public:
    // The destructor shows the button again on every way out of the command, an early return or an
    // exception included. The button must outlive this object.
    explicit HiddenButton(QWidget* button) : button_(button) { button_->hide(); }
    ~HiddenButton() { button_->show(); }
    HiddenButton(const HiddenButton&) = delete;
    HiddenButton& operator=(const HiddenButton&) = delete;

private:
    QWidget* button_;
};

}  // namespace

namespace {

// The list's widths are a quarter above the form's, as DejaVu Sans, which stands in for the list's
// faces here, is a fifth wider than they are.
constexpr std::array<int, kPathFinderColumns> kColumnTwips{3000, 1500, 1500, 1000, 1000, 750};
// The six columns add up to 8750 twips, which leaves 500 of the grid's width free beside them.
constexpr int kGridTwips = 9250;
constexpr int kWindowTwips = 9750;
constexpr int kGridTop = 64;
constexpr int kGridHeight = 300;
// Everything below the grid hangs on this value: 64 + 300 + 8 puts the bar at 372, the buttons 24
// lower at 396, and the window ends at 452.
constexpr int kBarTop = kGridTop + kGridHeight + 8;

// Column 0 stands left, columns 1 and 2 are centred and columns 3 to 5 stand right. WriteRow uses
// this for the listed sites only; the header cells are all centred.
Qt::Alignment ColumnAlignment(int column) {
    if (column == 0) return Qt::AlignLeft | Qt::AlignVCenter;
    if (column <= 2) return Qt::AlignCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

// Puts a name of several lines on one: "A\r\nB" becomes "All possible link from A - B". Only the
// pair counts as a line break; a lone "\r" or "\n" is copied as it stands.
std::string ListCaption(const std::string& name) {
    std::string joined;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "\r\n") == 0) {
            joined += " - ";
            ++i;
        } else {
            joined += name[i];
        }
    }
    return std::string(TrimBlanks("All possible link from " + joined, " "));
}

}  // namespace

// Builds the controls once. Unload and the next scan only empty, hide and refill them, so what is
// set here holds for the life of the window.
Form16::Form16(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent)
    : QWidget(parent), state_(state), ui_(ui), windows_(windows) {
    setObjectName("Form16");
    setWindowTitle("PathFinder");
    // No control menu, close, minimise or maximise button: only Exit closes it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const int width = Px(kWindowTwips);
    resize(width, kBarTop + 80);

    Label10 = Caption("Label10", "PathFinder", QRect(8, 4, width - 16, 24), this);
    QFont title = Label10->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 4);
    Label10->setFont(title);
    // This label is also the status line: EndScan leaves the list's caption in it, and GridList
    // hands that text to the exports.
    Label1 = Caption("Label1", "Runnung...", QRect(8, 32, width - 16, 24), this);

    fg1 = new QTableWidget(this);
    fg1->setObjectName("fg1");
    fg1->setGeometry(8, kGridTop, Px(kGridTwips), kGridHeight);
    // The table's own headers are off because row 0 holds the captions as ordinary cells, so a
    // click on a caption arrives in fg1_Click as row 0.
    fg1->horizontalHeader()->hide();
    fg1->verticalHeader()->hide();
    fg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fg1->setSelectionMode(QAbstractItemView::NoSelection);
    fg1->verticalHeader()->setDefaultSectionSize(20);
    fg1->setTextElideMode(Qt::ElideNone);
    fg1->setWordWrap(false);
    QFont listFont("DejaVu Sans");
    listFont.setPointSize(8);
    fg1->setFont(listFont);
    // A table receives its mouse presses on the viewport, so the filter for the right button has
    // to sit there and not on fg1 itself.
    fg1->viewport()->installEventFilter(this);
    connect(fg1, &QTableWidget::cellClicked, this, [this](int row, int column) { fg1_Click(row, column); });

    pgc = new QFrame(this);
    pgc->setObjectName("pgc");
    pgc->setFrameShape(QFrame::Box);
    pgc->setGeometry(8, kBarTop, Px(kGridTwips), 14);
    pg = new QFrame(pgc);
    pg->setObjectName("pg");
    pg->setAutoFillBackground(true);
    QPalette bar = pg->palette();
    bar.setColor(QPalette::Window, QColor(0, 0, 160));
    pg->setPalette(bar);
    // The bar lies inside its box with one pixel of border on each side; ShowPending widens it
    // from 0 up to the box's width less 2.
    pg->setGeometry(1, 1, 0, 12);
    pgc->hide();

    const int buttonTop = kBarTop + 24;
    i_prn = Picture("i_prn", "Print", QStyle::SP_FileDialogDetailedView, QRect(width - 200, buttonTop, 40, 40), this, 30);
    Image1 = Picture("Image1", "Export to Excel", QStyle::SP_FileDialogListView, QRect(width - 150, buttonTop, 40, 40),
                     this, 30);
    Image2 = Picture("Image2", "View in Google Earth", QStyle::SP_DriveNetIcon, QRect(width - 100, buttonTop, 40, 40),
                     this, 30);
    i_out = Picture("i_out", "Exit", QStyle::SP_DialogCloseButton, QRect(width - 50, buttonTop, 40, 40), this, 30);
    connect(i_prn, &QToolButton::clicked, this, [this] { i_prn_Click(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2_Click(); });
    connect(i_out, &QToolButton::clicked, this, [this] { i_out_Click(); });

    // These boxes stay hidden and carry the scan's origin as text: longitude, latitude and trimmed
    // name, in that order.
    Text1 = Box("Text1", QRect(0, 0, 10, 10), this);
    Text2 = Box("Text2", QRect(0, 0, 10, 10), this);
    Text3 = Box("Text3", QRect(0, 0, 10, 10), this);
    for (QLineEdit* box : {Text1, Text2, Text3}) box->hide();

    // Load: the exports wait for the end of the first scan.
    i_prn->hide();
    Image1->hide();
    Image2->hide();
    i_out->show();
}

void Form16::Command(UserCommand command, const char* name, const std::function<void()>& work) {
    RunCommand(windows_.Commands(), command, name, work);
}

// Starts a scan from the given origin. The frequency is checked before anything is touched, so a
// refusal leaves the window and an earlier list as they were.
void Form16::calcolatratte_pathfinder(double pf_latx, double pf_lotx, double pf_altx, const std::string& pf_notx) {
    Command(UserCommand::PathFinderScan, "PathFinder", [&] {
        // A second scan would run inside a yield of this one and share its list.
        if (RunningCalc) return;
        const LinkFrequencyReading frequency = ReadLinkFrequency(state_.settings.Link);
        if (!frequency.FrequencyMHz) {
            ui_.Message(frequency.Refusal, "NEBW");
            return;
        }
        // A number that reads well can still be zero or negative, which gets its own message.
        if (*frequency.FrequencyMHz <= 0) {
            ui_.Message(kLinkCheckFrequencyMessage);
            return;
        }
        // Lowers the flag however the scan ends, by an exception too; a flag left up would block
        // every later scan. It must stand below the test of RunningCalc, or a refused second call
        // would lower the flag of the scan still running.
        struct NotRunning {
            bool& running;
            ~NotRunning() { running = false; }
        } notRunning{RunningCalc};
        // An Exit during an earlier scan leaves this flag up, and without the reset the new scan
        // would be told to stop from its start.
        RequestToStop = false;
        RunningCalc = true;
        Scan(pf_latx, pf_lotx, pf_altx, pf_notx, *frequency.FrequencyMHz);
    });
}

// Runs one scan from the emptied grid to the finished list. It ends through EndScan, with the list
// kept open even if it is empty, or through Unload when a stop was asked for.
void Form16::Scan(double lat, double lon, double height, const std::string& name, double frequencyMHz) {
    PrepareGrid();
    // Read before show(), after which the answer would be true regardless. Only a window that was
    // hidden is centred; one already open stays where the user put it.
    const bool wasShown = isVisible();
    show();
    resize(Px(kWindowTwips), this->height());
    if (!wasShown) CentreOnScreen(*this);
    raise();

    originLat = lat;
    originLon = lon;
    originHeight = height;
    Text1->setText(Qs(NumberText(lon)));
    Text2->setText(Qs(NumberText(lat)));
    originName = std::string(TrimBlanks(name, " "));
    Text3->setText(Qs(originName));
    // PickedLink reads the height back from this shared state, not from originHeight.
    state_.radioLink.PathFinderTxHeight = static_cast<float>(height);
    const std::string caption = ListCaption(name);

    ui_.Yield();
    Label1->setText("Run Study");
    PathFinderScanInput input;
    input.OriginLat = lat;
    input.OriginLon = lon;
    input.AntennaHeight = height;
    input.FreqMHz = frequencyMHz;
    // Riga and rows_ are emptied together, since Riga counts the listed sites and grid row r shows
    // rows_[r - 1].
    Riga = 0;
    rows_.clear();

    const std::string& sites = state_.settings.DbSitePath;
    // Without a readable site file the scan still ends through EndScan, so the bar goes, the
    // buttons appear and the running flag falls.
    if (!FileExists(sites)) {
        ui_.Message(kPathFinderNoSiteFileMessage);
        EndScan(caption);
        return;
    }
    const TableRead read = ReadSiteFile(sites);
    if (read.Refused()) {
        ui_.Message(read.refusal);
        EndScan(caption);
        return;
    }
    ui_.Yield();
    pg->resize(0, pg->height());
    pgc->show();
    PathFinderScanHooks hooks;
    // The hooks only store what the scan reports; PaceRepaint decides when it reaches the window.
    hooks.row = [this](const PathFinderRow& row) {
        pendingRows_.push_back(row);
        PaceRepaint();
    };
    hooks.progress = [this](double fraction) {
        pendingProgress_ = fraction;
        PaceRepaint();
    };
    hooks.stop = &RequestToStop;
    int leftOut = 0;
    hooks.leftOut = [&leftOut](std::size_t) { ++leftOut; };
    // An empty time point lies far enough back that the first report is normally shown at once,
    // without waiting for a frame to pass.
    lastFrame_ = {};
    pendingRows_.clear();
    pendingProgress_ = 0;
    const PathFinderScanEnd end = ScanPathFinderSites(input, read, *state_.terrain.tiles, ui_, hooks);
    // A stop closes the window, so waiting rows are dropped instead of shown. Unload empties the
    // list here because i_out_Click leaves that to the scan while it runs.
    if (end == PathFinderScanEnd::Stopped) {
        pendingRows_.clear();
        ui_.HideProgress();
        RunningCalc = false;
        Unload();
        return;
    }
    // Rows that came less than a frame after the last repaint are still waiting; without this call
    // the end of the list would be missing.
    ShowPending();
    // The lines the site file's reader left out count with the sites off the globe.
    const std::string note = PathFinderLeftOutNote(read.damaged.count + leftOut);
    if (read.damaged.Any()) ui_.Message(read.DamagedMessage());
    EndScan(note.empty() ? caption : caption + " (" + note + ")");
    TellMissingTiles({}, *state_.terrain.tiles, ui_);
}

void Form16::PaceRepaint() {
    // The scan yields at every line; putting each row and bar step on the window then would cost
    // more than the scan itself. What came between frames is shown together at the next one.
    constexpr auto kFrame = std::chrono::milliseconds(16);
    const auto now = std::chrono::steady_clock::now();
    // Returning early loses nothing, as the rows stay queued. With reports at 0, 5, 12 and 17 ms,
    // the first is shown at once and the other three together at 17.
    if (now - lastFrame_ < kFrame) return;
    lastFrame_ = now;
    ShowPending();
}

void Form16::ShowPending() {
    for (const PathFinderRow& row : pendingRows_) AddRow(row);
    pendingRows_.clear();
    // The fraction is of the inner width: at 0.5 in a box 602 pixels wide the bar becomes 300.
    pg->resize(static_cast<int>((pgc->width() - 2) * pendingProgress_), pg->height());
}

void Form16::PrepareGrid() {
    fg1->clearContents();
    fg1->setColumnCount(kPathFinderColumns);
    // Row 0 is for the captions and row 1 stays blank until the first site fills it; rows of an
    // earlier list are dropped.
    fg1->setRowCount(2);
    for (int c = 0; c < kPathFinderColumns; ++c) {
        fg1->setColumnWidth(c, Px(kColumnTwips[static_cast<std::size_t>(c)]));
        auto* cell = new QTableWidgetItem(Qs(PathFinderHeader()[static_cast<std::size_t>(c)]));
        QFont bold = fg1->font();
        bold.setBold(true);
        cell->setFont(bold);
        cell->setTextAlignment(Qt::AlignCenter);
        fg1->setItem(0, c, cell);
    }
    fg1->resize(Px(kGridTwips), fg1->height());
}

// Serves both appending and sorting. The table owns the items, and setItem deletes the one it
// replaces, so rewriting a row leaks nothing.
void Form16::WriteRow(int row, const PathFinderRow& listed) {
    const std::array<std::string, kPathFinderColumns> cells = PathFinderCells(listed);
    for (int c = 0; c < kPathFinderColumns; ++c) {
        auto* cell = new QTableWidgetItem(Qs(cells[static_cast<std::size_t>(c)]));
        cell->setTextAlignment(ColumnAlignment(c));
        if (c == 0) {
            QFont name = fg1->font();
            name.setBold(true);
            cell->setFont(name);
        }
        fg1->setItem(row, c, cell);
    }
}

void Form16::AddRow(const PathFinderRow& row) {
    // The first site takes the blank row 1 that PrepareGrid made; later ones add a row each. For
    // the second site the grid grows from 2 rows to 3, Riga becomes 2 and row 2 is written.
    if (Riga > 0) fg1->setRowCount(fg1->rowCount() + 1);
    ++Riga;
    rows_.push_back(row);
    WriteRow(Riga, row);
    fg1->viewport()->update();
}

// Gives the cell texts in the order last sorted, without the caption row.
std::vector<std::array<std::string, kPathFinderColumns>> Form16::ListedRows() const {
    std::vector<std::array<std::string, kPathFinderColumns>> rows;
    for (const PathFinderRow& row : rows_) rows.push_back(PathFinderCells(row));
    return rows;
}

// Sorts the records, then rewrites the grid from them, so that a clicked row still finds its own
// site. The captions in row 0 are not touched, and an empty list changes nothing.
void Form16::SortRows(int column) {
    SortPathFinderRows(rows_, column);
    for (std::size_t i = 0; i < rows_.size(); ++i) WriteRow(static_cast<int>(i) + 1, rows_[i]);
    update();
}

// Common end of a scan that was not stopped, also after a missing or refused site file. The list
// is sorted by column 3 before the export buttons appear.
void Form16::EndScan(const std::string& caption) {
    Label1->setText(Qs(caption));
    pgc->hide();
    ui_.HideProgress();
    SortRows(3);
    i_prn->show();
    i_out->show();
    Image1->show();
    Image2->show();
    ui_.Yield();
    // Lowered only after the yield, so a scan asked for during it is still turned away.
    RunningCalc = false;
}

// Empties and hides the window but keeps it for the next scan. The grid is left without even a
// caption row, which PrepareGrid puts back.
void Form16::Unload() {
    hide();
    pendingRows_.clear();
    fg1->clearContents();
    fg1->setRowCount(0);
    Riga = 0;
    rows_.clear();
    for (QLineEdit* box : {Text1, Text2, Text3}) box->clear();
    originName.clear();
    Label1->setText("Runnung...");
    pgc->hide();
    i_prn->hide();
    Image1->hide();
    Image2->hide();
    i_out->show();
}

void Form16::fg1_Click(int row, int column) {
    if (row == 0) {
        Command(UserCommand::PathFinderSort, "PathFinder", [&] { SortRows(column); });
        return;
    }
    // Only the name column picks a site. The test against Riga keeps out the blank row 1 of an
    // empty list.
    if (column == 0 && row > 0 && row <= Riga) PickSite(row);
}

PathFinderLink Form16::PickedLink(int row) const {
    PathFinderLink link;
    link.OriginLon = originLon;
    link.OriginLat = originLat;
    link.OriginName = originName;
    link.SpanLonA = originLon;
    link.SpanLatA = originLat;
    // Grid row 1 is rows_[0]. A row outside the list gives a link with the origin filled in and
    // the site's fields left at their defaults.
    if (row > 0 && static_cast<std::size_t>(row) <= rows_.size()) {
        const PathFinderRow& site = rows_[static_cast<std::size_t>(row) - 1];
        link.SiteName = site.SiteName;
        link.SiteLonText = site.LonText;
        link.SiteLatText = site.LatText;
        link.SpanLonB = site.Lon;
        link.SpanLatB = site.Lat;
    }
    link.PathFinderTxHeight = state_.radioLink.PathFinderTxHeight;
    return link;
}

void Form16::PickSite(int row) {
    Command(UserCommand::PathFinderPickSite, "PathFinder", [&] {
        // The link run reads its own copy: a later sort, scan or Exit leaves it as it was.
        const PathFinderLink pick = PickedLink(row);
        // Only a check: its result is not used. A box that cannot be read stops here, before the
        // shown result is closed or the earlier pick replaced.
        if (!PathFinderRunInput(state_, ui_, pick)) return;
        // The old result is closed before the link state changes, since its closing depends on
        // where the old link came from.
        if (Form08* result = windows_.LinkResultIfLoaded(); result && result->isVisible()) result->Outts_Click();
        RadioLinkState& link = state_.radioLink;
        link.PathFinderPick = pick;
        // Both the pick and this mark must be set before the run, which otherwise takes its link
        // from the boxes.
        link.LinkFromPathFinder = 1;
        link.PathFinderPickedRow = row;
        TrattaSingola_GPT(state_, ui_, windows_);
    });
}

void Form16::i_out_Click() {
    Command(UserCommand::PathFinderExit, "Exit", [&] {
        // Unloading at once would empty the list while the scan is still adding to it.
        if (RunningCalc)
            RequestToStop = true;  // the scan closes the window at its next line
        else
            Unload();
    });
}

void Form16::closeEvent(QCloseEvent* event) {
    // When the program quits the window must not refuse to close; the flag makes a scan still in
    // progress end as well.
    if (state_.program.AppQuitting) {
        RequestToStop = true;
        event->accept();
        return;
    }
    // The window manager's close acts as Exit: a running scan is only asked to stop.
    event->ignore();
    i_out_Click();
}

bool Form16::eventFilter(QObject* watched, QEvent* event) {
    // The cast is sound only because the event type is tested first. Returning true keeps the
    // press from the table, so a right click copies the list and does not pick or sort.
    if (watched == fg1->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        CopyList();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Takes a copy of the list in its present order, with the origin and the status line, so the copy
// command and the three exports work from the same content.
PathFinderGridList Form16::GridList() const {
    PathFinderGridList list;
    list.originLon = originLon;
    list.originLat = originLat;
    list.originName = originName;
    list.statusLine = Std(Label1->text());
    list.rows = rows_;
    return list;
}

void Form16::CopyList() {
    Command(UserCommand::PathFinderCopy, "Copy", [this] { PathFinderClipboard(ui_, GridList()); });
}

// Each export hides its button while it runs; a failure ends as one message with the button back.
void Form16::i_prn_Click() {
    Command(UserCommand::PathFinderPrint, "Print", [this] {
        // Declared inside the command's work, so the button is hidden only once the command really
        // runs and comes back when that work ends.
        HiddenButton hidden(i_prn);
        PrintPathFinderListing(ui_, state_.startup, GridList(),
                               [](const TextListing& listing) { return RenderTextListing(listing); });
    });
}

void Form16::Image1_Click() {
    Command(UserCommand::PathFinderExcel, "Export to Excel", [this] {
        HiddenButton hidden(Image1);
        ExportPathFinderSheet(ui_, GridList(), state_.program.AppPath);
    });
}

void Form16::Image2_Click() {
    Command(UserCommand::PathFinderEarthView, "View in Google Earth", [this] {
        HiddenButton hidden(Image2);
        ExportPathFinderKml(ui_, GridList(), state_.program.AppPath);
    });
}

}  // namespace nebw
