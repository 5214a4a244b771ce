// Form26: the point study at a map point.

#include "pointstudy/ui/PointStudyWindow.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "app/CommandScope.h"
#include "core/FileHelpers.h"
#include "core/TextFile.h"
#include "core/Interaction.h"
#include "core/MissingTerrain.h"
#include "core/MapWindow.h"
#include "core/ui/WindowKit.h"
#include "pointstudy/ui/EchoPatternWindow.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableWidget>
#include <QToolButton>

namespace nebw {

namespace {

// Sizes a quarter above the form's, so that the headings of the narrow columns fit in the face that
// stands in for the table's.
constexpr int kWindowTwips = 13125;
// The ten columns must fit this width because the horizontal scroll bar is off: 3750 + 9 x 930 =
// 12120 twips, which leaves 755 of the 12875 for the frame and a vertical scroll bar. Check this
// sum when changing any column width.
constexpr int kGridTwips = 12875;
constexpr int kGridTopTwips = 600;
constexpr int kNameColumnTwips = 3750;
constexpr int kFigureColumnTwips = 930;
constexpr int kHeadingRowTwips = 500;
constexpr int kRowTwips = 300;
constexpr int kBelowGridTwips = 2125;
constexpr int kButtonsFromBottomTwips = 1500;
constexpr int kExitFromRightTwips = 500;
constexpr int kLogoTwips = 1500;
constexpr int kButtonPx = 40;
const QColor kRed(255, 0, 0);
const QColor kTitleRed(192, 0, 0);
const char* const kFace = "Liberation Sans";

QFont Face(double points, bool bold) {
    QFont font(kFace);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

// Dereferences the terrain tiles, so they must be loaded before any caller gets here. The user's
// own curve table is passed only once at least one load has been counted in OwnCurveLoads;
// otherwise the context carries a null pointer in its place.
FieldContext PointFieldContext(AppState& state) {
    const PropagationTables& tables = state.propagation;
    return FieldContext{*state.terrain.tiles, state.stations, state.options.propagation, state.map,
                        tables.P1546CurveTable.get(), tables.OwnCurveLoads > 0 ? &tables.OwnCurveTable : nullptr};
}

Form26::Form26(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent)
    : QWidget(parent), state_(state), ui_(ui), windows_(windows) {
    setObjectName("Form26");
    setWindowTitle("Point Study");
    setWindowFlags(Qt::Tool);
    setAttribute(Qt::WA_DeleteOnClose);  // Exit unloads it; the next study loads it again
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    const int width = Px(kWindowTwips);
    resize(width, Px(kGridTopTwips + 2 * kHeadingRowTwips + kBelowGridTwips));

    Image4 = new QLabel(this);
    Image4->setObjectName("Image4");
    Image4->setScaledContents(true);
    Image4->setGeometry(4, 2, Px(kLogoTwips), Px(kGridTopTwips) - 4);
    const ProgramState& program = state_.program;
    // The configured logo comes first. When its path is empty or the image can't be read,
    // nelog.log in the program folder is tried; the reader can recognise an image by its content,
    // so the extension does not matter. If both fail the label stays blank.
    QImage logo = program.AppLogoPath.empty() ? QImage() : QImageReader(Qs(program.AppLogoPath)).read();
    if (logo.isNull()) logo = QImageReader(Qs(JoinPath(program.AppPath, "nelog.log"))).read();
    if (!logo.isNull()) Image4->setPixmap(QPixmap::fromImage(logo));

    Label1 = Caption("Label1", "Point study for each TX Station", QRect(0, 4, width, Px(kGridTopTwips) - 8), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(Face(14.25, false));
    QPalette title = Label1->palette();
    title.setColor(QPalette::WindowText, kTitleRed);
    Label1->setPalette(title);

    // Starts with a single row, since row 0 serves as the heading in place of Qt's own headers,
    // which are hidden below. Station rows therefore begin at 1.
    fg1 = new QTableWidget(1, kPointStudyColumns, this);
    fg1->setObjectName("fg1");
    fg1->horizontalHeader()->hide();
    fg1->verticalHeader()->hide();
    fg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fg1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    fg1->setTextElideMode(Qt::ElideNone);
    fg1->setWordWrap(false);
    fg1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fg1->setFont(Face(8, false));
    // Lowers the style's own minimum row height, which could otherwise override the small heights
    // set from the twips constants.
    fg1->verticalHeader()->setMinimumSectionSize(1);
    fg1->verticalHeader()->setDefaultSectionSize(Px(kRowTwips));
    // Mouse presses on the cells arrive at the viewport and not at the table itself, so the
    // right-click copy in eventFilter has to be hooked here.
    fg1->viewport()->installEventFilter(this);

    Image3 = Picture("Image3", "View Echoes Pattern", QStyle::SP_FileDialogContentsView, QRect(0, 0, kButtonPx, kButtonPx),
                     this, 30);
    Image5 = Picture("Image5", "Copy to ClipBoard", QStyle::SP_FileDialogDetailedView, QRect(0, 0, kButtonPx, kButtonPx),
                     this, 30);
    Image1 = Picture("Image1", "Exit", QStyle::SP_DialogCloseButton, QRect(0, 0, kButtonPx, kButtonPx), this, 30);
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });
    connect(Image5, &QToolButton::clicked, this, [this] { Image5_Click(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    // The buttons have no real position yet. calcolopuntuale places them once it knows the number
    // of rows, and only then shows them.
    for (QToolButton* button : {Image3, Image5, Image1}) button->hide();
}

// Every command of this window runs under the same UserCommand, MapPointStudy; only the name
// differs.
void Form26::Command(const char* name, const std::function<void()>& work) {
    RunCommand(windows_.Commands(), UserCommand::MapPointStudy, name, work);
}

// Creates the item on first use, left-aligned in column 0 and right-aligned elsewhere; the table
// then owns it. Later calls change only the text, so a font, colour or alignment set on the item
// afterwards survives them.
void Form26::SetCell(int row, int column, const std::string& text) {
    QTableWidgetItem* item = fg1->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        fg1->setItem(row, column, item);
    }
    item->setText(Qs(text));
}

// Can be called again while the window is open: the table is cut back to an empty heading row and
// rebuilt for the new point. Layout comes first and figures last, so that the window has its final
// size and station names before the computation starts.
void Form26::calcolopuntuale() {
    Command("Point Study", [this] {
        // Must be read before show(). A window that is already open keeps the place the user gave
        // it; only a newly shown one is centred.
        const bool wasShown = isVisible();
        show();
        if (!wasShown) CentreOnScreen(*this);
        raise();
        resize(Px(kWindowTwips), height());
        fg1->clearSelection();
        // Deletes the items along with their fonts, colours and tips, so that no red name or tip
        // from an earlier study remains. Reducing the row count alone would leave the items of row
        // 0.
        fg1->clearContents();
        fg1->setRowCount(1);
        fg1->setColumnCount(kPointStudyColumns);
        fg1->setColumnWidth(0, Px(kNameColumnTwips));
        for (int c = 1; c < kPointStudyColumns; ++c) fg1->setColumnWidth(c, Px(kFigureColumnTwips));
        const int gridLeft = 0;
        fg1->move(gridLeft, Px(kGridTopTwips));
        ui_.Yield();

        // The heading row.
        fg1->setRowHeight(0, Px(kHeadingRowTwips));
        int gridTwips = kHeadingRowTwips;
        // A copy, so the heading and all the rows describe the same point even if MapMenuPoint
        // changes meanwhile.
        const ArcSecondPoint point = state_.mapView.MapMenuPoint;
        const PointStudyCells heading = PointStudyHeadingRow(point.lon, point.lat);
        for (int c = 1; c < kPointStudyColumns; ++c) {
            SetCell(0, c, heading[static_cast<std::size_t>(c)]);
            QTableWidgetItem* item = fg1->item(0, c);
            item->setFont(Face(10, c == kPointStudyFieldColumn));
            item->setTextAlignment(Qt::AlignCenter);
        }

        // A row per taking-part slot, named at once.
        const std::vector<int> txSlots = PointStudySlots(state_.studies.columns.txEnable, state_.stations.TxLast);
        // Runs parallel to txSlots: rows[k] is the table row of slot txSlots[k]. With slots 2 and
        // 5 taking part, they get rows 1 and 2.
        std::vector<int> rows;
        for (int slot : txSlots) {
            const int row = fg1->rowCount();
            fg1->insertRow(row);
            fg1->setRowHeight(row, Px(kRowTwips));
            rows.push_back(row);
            SetCell(row, 0, PointStudyRowName(slot, state_.stations.Slot(slot).TxSiteName));
            gridTwips += kRowTwips;
        }
        gridTwips += kRowTwips;  // a spare band below the last row (and the only one without rows)

        // The heading loop starts at column 1, because this corner cell keeps SetCell's left
        // alignment and has its own font and colour.
        SetCell(0, 0, heading[0]);
        fg1->item(0, 0)->setFont(Face(8, true));
        fg1->item(0, 0)->setForeground(kRed);
        fg1->resize(Px(kGridTwips), Px(gridTwips));

        // With three stations the grid is 500 + 3 x 300 + 300 = 1700 twips high and the window
        // 1700 + 2125 = 3825. The buttons then start at 3825 - 1500 = 2325, just below the grid's
        // end at 600 + 1700 = 2300. That gap of 25 twips is the same for any number of rows.
        const int windowTwips = gridTwips + kBelowGridTwips;
        resize(Px(kWindowTwips), Px(windowTwips));
        ui_.Yield();
        const int top = Px(windowTwips - kButtonsFromBottomTwips);
        const int exitLeft = width() - kButtonPx - Px(kExitFromRightTwips);
        Image1->move(exitLeft, top);
        Image5->move(exitLeft - kButtonPx - 10, top);
        Image3->move(exitLeft - 2 * (kButtonPx + 10), top);
        for (QToolButton* button : {Image3, Image5, Image1}) button->show();

        // calcolo fills the row as well as returning its missing tiles, so this loop is what
        // computes the table. The messages are gathered over all stations and handed over in one
        // call after the last row.
        std::vector<std::string> missing;
        for (std::size_t k = 0; k < txSlots.size(); ++k)
            for (std::string& m : MissingTileMessages(*state_.terrain.tiles, calcolo(point.lon, point.lat, txSlots[k], rows[k])))
                missing.push_back(std::move(m));
        TellMissingTiles(std::move(missing), *state_.terrain.tiles, ui_);
    });
}

// Row ri must already exist. The figures are written first, because SetCell creates the items that
// are then fetched and styled without a null check.
std::vector<std::string> Form26::calcolo(double LonCp, double LatCp, int Iic, int ri) {
    const PointStudyRow row = PointStudyRowAt(PointFieldContext(state_), state_.stations, LonCp, LatCp, Iic);
    for (int c = 1; c < kPointStudyColumns; ++c) SetCell(ri, c, row.cells[static_cast<std::size_t>(c)]);
    QTableWidgetItem* field = fg1->item(ri, kPointStudyFieldColumn);
    field->setFont(Face(8, true));
    field->setForeground(kRed);
    QTableWidgetItem* height = fg1->item(ri, kPointStudyHeightColumn);
    height->setFont(Face(8, false));
    height->setForeground(Qt::black);
    // A row computed over missing terrain: its name in red, the tiles on every cell's tip.
    const QString mark = Qs(MissingTerrainMark(row.missingTerrain));
    // The mark is set even when empty, which clears an older tip. Column 0 is not written here, so
    // its item is checked before use.
    for (int c = 0; c < kPointStudyColumns; ++c)
        if (QTableWidgetItem* item = fg1->item(ri, c)) item->setToolTip(mark);
    if (QTableWidgetItem* name = fg1->item(ri, 0); name && !mark.isEmpty()) name->setForeground(kRed);
    return row.missingTerrain;
}

// Reads the texts back from the table instead of computing again, so a copy matches what is on
// screen. A cell without an item, such as a figure not yet filled in, gives an empty string.
std::vector<PointStudyCells> Form26::ShownRows() const {
    std::vector<PointStudyCells> rows;
    for (int r = 0; r < fg1->rowCount(); ++r) {
        PointStudyCells cells;
        for (int c = 0; c < kPointStudyColumns; ++c) {
            const QTableWidgetItem* item = fg1->item(r, c);
            cells[static_cast<std::size_t>(c)] = item ? Std(item->text()) : std::string();
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// The selection only shows the user what was copied; the clipboard text comes from ShownRows,
// heading included. The table is hidden while selection and scroll position change, and the scroll
// is skipped when there is no station row.
void Form26::CopyTable() {
    fg1->hide();
    fg1->clearSelection();
    fg1->setRangeSelected(QTableWidgetSelectionRange(0, 0, fg1->rowCount() - 1, fg1->columnCount() - 1), true);
    if (fg1->rowCount() > 1) fg1->scrollToItem(fg1->item(1, 0), QAbstractItemView::PositionAtTop);
    fg1->show();
    ui_.CopyTextToClipboard(PointStudyClipboardText(ShownRows()));
    ui_.Message(kPointStudyCopiedMessage);
}

void Form26::Image3_Click() {
    // The point the map pop-up was last used at.
    Command("View Echoes Pattern", [this] { windows_.EchoPattern().echoes(state_.mapView.MapMenuPoint); });
}

void Form26::Image5_Click() {
    Command("Copy to ClipBoard", [this] { CopyTable(); });
}

void Form26::Image1_Click() { close(); }

// A right press anywhere on the cells copies the whole table, as the button does. Returning true
// keeps the press from the table, which could otherwise change the selection; all other events go
// on to the base class.
bool Form26::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fg1->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        Command("Copy to ClipBoard", [this] { CopyTable(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace nebw
