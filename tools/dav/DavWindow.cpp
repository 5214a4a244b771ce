/*
 * Lays out the dAv window and passes what is typed in it to WriteDavPatternFile. The 36 azimuth
 * rows are built once and hidden; the two table buttons go through ShowTable, which reveals the
 * first 12 or all of them and records the last index in campi_. That index then decides which
 * boxes Command3_Click checks, how they are captioned and how many reach the pattern. A table must
 * therefore be chosen before a file can be made.
 */
#include "dav/DavWindow.h"

#include "core/ui/NumberBoxes.h"
#include "core/ui/WindowKit.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace nebw::dav {

namespace {
constexpr int kColumnWidth = 170;
constexpr int kRowHeight = 26;
constexpr int kTableTop = 84;
// Twelve rows make the 30-degree table exactly one column and the 10-degree table three; the width
// and the two dividing lines count on three columns.
constexpr int kRows = 12;
}  // namespace

Form1::Form1(std::string antennaFolder, UserInteraction& ui, QWidget* parent)
    : QWidget(parent), antennaFolder_(std::move(antennaFolder)), ui_(ui) {
    setObjectName("Form1");
    setWindowTitle("dAv");
    const int width = 3 * kColumnWidth + 20;
    const int height = kTableTop + kRows * kRowHeight + 70;
    setFixedSize(width, height);

    Label1 = Caption("Label1", "Conversione daV --> File PAT", QRect(10, 8, width - 20, 28), this);
    QFont title = Label1->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 3);
    Label1->setFont(title);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet("color: red");

    Command1 = Button("Command1", "Ogni 30°", QRect(width / 2 - 170, 42, 160, 30), this);
    Command2 = Button("Command2", "Ogni 10°", QRect(width / 2 + 10, 42, 160, 30), this);

    for (int i = 0; i < kBoxes; ++i) {
        // Boxes run down a column before moving right: box 13 is in the second column, second row,
        // at left 180 and top 110.
        const int left = 10 + (i / kRows) * kColumnWidth;
        const int top = kTableTop + (i % kRows) * kRowHeight;
        const auto n = static_cast<std::size_t>(i);
        gr[n] = Caption(QString("gr_%1").arg(i), "", QRect(left, top + 3, 44, 20), this);
        gr[n]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dav[n] = Box(QString("dav_%1").arg(i), QRect(left + 50, top, 70, 22), this);
        dav[n]->setAlignment(Qt::AlignCenter);
        dav[n]->installEventFilter(this);
        cont[n] = Caption(QString("cont_%1").arg(i), "dAV", QRect(left + 126, top + 3, 36, 20), this);
        // Hiding each child explicitly keeps it hidden when the window itself is shown, until
        // ShowTable makes it visible.
        gr[n]->hide();
        dav[n]->hide();
        cont[n]->hide();
    }
    Line1 = new QFrame(this);
    Line1->setObjectName("Line1");
    Line1->setFrameShape(QFrame::VLine);
    // The line falls at x 176, in the gap between the unit label ending at 172 and the next column
    // starting at 180.
    Line1->setGeometry(10 + kColumnWidth - 4, kTableTop, 2, kRows * kRowHeight);
    Line2 = new QFrame(this);
    Line2->setObjectName("Line2");
    Line2->setFrameShape(QFrame::VLine);
    Line2->setGeometry(10 + 2 * kColumnWidth - 4, kTableTop, 2, kRows * kRowHeight);

    Command3 = Button("Command3", "Crea file PAT", this);
    QFont bold = Command3->font();
    bold.setBold(true);
    Command3->setFont(bold);
    Command3->setStyleSheet("background-color: #c0ffc0");
    Command3->setGeometry(10, height - 52, width - 20, 40);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

// Shown boxes are emptied on each call, even when the same table is chosen again, since a value
// typed for one step would land on another azimuth. Hidden boxes keep their old text.
void Form1::ShowTable(int last, int step) {
    for (int i = 0; i < kBoxes; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const bool shown = i <= last;
        if (shown) {
            gr[n]->setText(QString::number(step * i) + "°");
            dav[n]->clear();
        }
        gr[n]->setVisible(shown);
        dav[n]->setVisible(shown);
        cont[n]->setVisible(shown);
    }
    campi_ = last;
}

void Form1::Command1_Click() { ShowTable(kLast30Degrees, 30); }
void Form1::Command2_Click() { ShowTable(kLast10Degrees, 10); }

DavWriteResult Form1::Command3_Click() {
    // Every box shown feeds the pattern: an empty one is 0, any other text must be a number in
    // the boxes' range, refused naming its azimuth.
    std::vector<NumberBox> shown;
    // Below 10 no box is collected, the same limit at which WriteDavPatternFile answers NoTable.
    for (int i = 0; i <= campi_ && campi_ >= 10; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const NumberBoxText box = DavBox(campi_, i, Std(dav[n]->text()));
        shown.push_back({dav[n], box.caption, box.quantity, box.emptyAllowed, box.type});
    }
    if (!BoxesHoldNumbers(ui_, shown, "dAv")) return DavWriteResult::NotNumbers;
    std::vector<std::string> texts;
    // All 36 texts go along, including leftovers in hidden boxes; WriteDavPatternFile reads only
    // those up to campi_.
    for (const QLineEdit* box : dav) texts.push_back(Text(box));
    return WriteDavPatternFile(campi_, texts, antennaFolder_, ui_);
}

// The selection waits for the next turn of the event loop, because the mouse press that gave the
// focus would otherwise place the cursor and undo it. With the box as the timer's context, nothing
// runs if the box is gone by then. The event is passed on to the base class, so the box still
// handles its own focus.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // Typing replaces the value of the box that takes the focus.
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return QWidget::eventFilter(watched, event);
}

}  // namespace nebw::dav
