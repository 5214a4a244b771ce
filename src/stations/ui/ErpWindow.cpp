// frmEirp: the ERP table window ("ERP Patterns").
#include "stations/ui/ErpWindow.h"
#include "core/ui/WindowKit.h"

#include "stations/ErpTables.h"
#include "stations/StationSlots.h"

#include <QLabel>
#include <QLineEdit>

#include <string>

namespace nebw {

namespace {

constexpr int kWidth = 840;
// The lowest row starts at 340 and is 20 high, so it ends 16 pixels above the bottom edge.
constexpr int kHeight = 376;
constexpr int kLeft = 112;       // x0: the left edge of every row
constexpr int kCell = 40;        // 600 twips
constexpr int kLineStep = 33;    // the second line of a 36-column row, 500 twips lower
constexpr int kLabelHeight = 16;
constexpr int kBoxHeight = 20;
// Eighteen cells of 40 pixels from x 112 end at 832, just inside the 840 wide window. A wider cell
// or a longer line needs a wider window.
constexpr int kLineLength = 18;  // columns on one line of a 36-column row

// The zero margins and small font leave as much as possible of the narrow cell for the number.
QLineEdit* Cell(const QString& name, QRect where, QWidget* parent) {
    QLineEdit* box = ReadOnlyBox(name, where, parent);
    box->setAlignment(Qt::AlignCenter);
    box->setTextMargins(0, 0, 0, 0);
    box->setFont(QFont("DejaVu Sans", 7));
    return box;
}

// One table row: a caption at the left and its cells with their azimuth labels, columns per line
// at most, each further line kLineStep lower.
template <int N>
void Row(const char* caption, const char* boxName, const char* labelName, int top, int columns, int step,
         ControlArray<QLineEdit*, N>& boxes, ControlArray<QLabel*, N>& labels, QWidget* parent) {
    // The base names serve as prefixes: cell 20 of dbwH is named dbwH_20, and the row's caption
    // dbwHCaption.
    const QString box = QString::fromLatin1(boxName), label = QString::fromLatin1(labelName);
    Caption(box + "Caption", caption, QRect(8, top + kLabelHeight, kLeft - 12, kBoxHeight), parent);
    for (int i = 0; i < N; ++i) {
        const int column = i % columns;
        const int line = i / columns;
        const int x = kLeft + column * kCell;
        const int y = top + line * kLineStep;
        labels[i] = Caption(QString("%1_%2").arg(label).arg(i), QString::number(i * step),
                            QRect(x, y, kCell, kLabelHeight), parent);
        labels[i]->setAlignment(Qt::AlignCenter);
        boxes[i] = Cell(QString("%1_%2").arg(box).arg(i), QRect(x, y + kLabelHeight, kCell, kBoxHeight), parent);
    }
}

template <int N>
void Show(ControlArray<QLineEdit*, N>& boxes, const std::array<std::string, static_cast<std::size_t>(N)>& texts) {
    // N is shared by the boxes and the texts, so a table whose length differs from its row does
    // not compile.
    for (int i = 0; i < N; ++i) boxes[i]->setText(Qs(texts[static_cast<std::size_t>(i)]));
}

}  // namespace

// Creates the widgets and leaves the tables empty; Form_Load fills them. All widgets have this
// window as parent, which deletes them with itself.
frmEirp::frmEirp(const StationSlots& stations, QWidget* parent) : QWidget(parent, Qt::Window), stations_(stations) {
    setObjectName("frmEirp");
    setWindowTitle("ERP Patterns");
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kHeight);

    Label1 = Caption("Label1", " Station ERP Pattern Tables", QRect(8, 6, kWidth - 16, 24), this);
    QFont heading("DejaVu Sans", 10);
    heading.setBold(true);
    Label1->setFont(heading);

    // Twelve cells in steps of 30 are labelled 0 to 330; the rows below have 36 in steps of 10,
    // from 0 to 350. Count times step must stay 360 for a row to cover the full circle once.
    Row("dAV orizzonte", "dbKH", "lblkh", 38, kErpDavColumns, 30, dbKH, lblkh, this);
    Row("dBW orizzonte", "dbwH", "lblwh", 88, kLineLength, 10, dbwH, lblwh, this);
    // The two-line rows start 82 pixels apart. Each takes 33 + 16 + 20 = 69, which leaves a gap of
    // 13 before the next.
    Row("dBW massimi", "dbwM", "lblwm", 170, kLineLength, 10, dbwM, lblwm, this);
    Row("Tilt massimi", "dbwT", "lblwt", 252, kLineLength, 10, dbwT, lblwt, this);

    const int top = 340;
    Caption("Label2", "ERP Max", QRect(8, top, kLeft - 12, kBoxHeight), this);
    erpmax = ReadOnlyBox("erpmax", QRect(kLeft, top, 220, kBoxHeight), this);
    Caption("Label3", "@    Direz. Max ERP", QRect(kLeft + 232, top, 124, kBoxHeight), this);
    angmax = ReadOnlyBox("angmax", QRect(kLeft + 358, top, 72, kBoxHeight), this);
    Caption("Label4", "@     Tilt Max ERP", QRect(kLeft + 442, top, 118, kBoxHeight), this);
    tiltmax = ReadOnlyBox("tiltmax", QRect(kLeft + 562, top, 72, kBoxHeight), this);

    CentreOnScreen(*this);
}

// Computes everything from the slot's record and pattern in one go, then overwrites each box. The
// window does not follow later changes to the slot, so this must be called again to show them.
void frmEirp::Form_Load(int s) {
    const ErpTableTexts t = ComputeErpTables(stations_.Slot(s), stations_.Pattern(s));
    Show(dbKH, t.dbKH);
    Show(dbwH, t.dbwH);
    Show(dbwM, t.dbwM);
    Show(dbwT, t.dbwT);
    erpmax->setText(QString::fromStdString(t.erpmax));
    angmax->setText(QString::fromStdString(t.angmax));
    tiltmax->setText(QString::fromStdString(t.tiltmax));
}

}  // namespace nebw
