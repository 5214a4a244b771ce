/*
 * Builds a small fixed-size about box whose controls are placed by pixel coordinates in the
 * constructor. The revision caption is a placeholder until the box is shown or gains activation,
 * and both routes end in Form_Activate, which writes the formatted number. The dAV button goes
 * through StartDav to the replaceable startProgram function. The two closing controls hide the
 * box, so the same object can be shown again.
 */
#include "startup/ui/AboutBox.h"

#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/ui/WindowKit.h"
#include "startup/ProgramRevision.h"
#include "startup/ProgramState.h"
#include "core/ui/StartupPictures.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>

namespace nebw {

namespace {
// 5010 by 5220 twips at 15 twips a pixel.
constexpr int kWidth = 334;
constexpr int kHeight = 348;

// Centres a line of text between margins of 10 pixels: 334 - 20 gives a width of 314. Lines are 20
// high and the callers step top by 22 (62, 84, 106), which leaves 2 pixels between them.
QLabel* SourceLine(const char* name, const char* text, int top, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(QFont("DejaVu Sans", 9));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(10, top, kWidth - 20, 20);
    return label;
}

QFrame* Separator(const char* name, int top, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(16, top, kWidth - 32, 2);
    return line;
}
}  // namespace

// The box keeps a reference to program, so that state must outlive it. CustomizeWindowHint
// switches off the default title bar buttons, and the two hints after it bring back the title and
// the close button alone.
Form12::Form12(const ProgramState& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      program_(program) {
    setObjectName("Form12");
    setWindowTitle("About");
    setFixedSize(kWidth, kHeight);
    setModal(false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The empty braces are the argument list: path is run as a program, not parsed as a command
    // line, so blanks in it need no quoting.
    startProgram = [](const QString& path, const QString& folder) {
        return QProcess::startDetached(path, {}, folder);
    };

    Label1 = new QLabel("NEB World- Rev.", this);
    Label1->setObjectName("Label1");
    QFont bold("DejaVu Sans", 11);
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    Label1->setGeometry(16, 14, kWidth - 32, 32);

    Label6 = SourceLine("Label6", "Geodetail: OpenStreetMap (oDbL, OSMF)", 62, this);
    Label5 = SourceLine("Label5", "DTM: NASA SRTM3", 84, this);
    Label8 = SourceLine("Label8", "Model: ITU (R1546 - R1812)", 106, this);
    Line2 = Separator("Line2", 136, this);
    Line1 = Separator("Line1", 142, this);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(LogoPicture(96));
    // Centred by halving what the picture leaves free: (334 - 96) / 2 puts the left edge at 119.
    Image1->setGeometry((kWidth - 96) / 2, 156, 96, 96);

    Command3 = Button("Command3", "dAV", this);
    Command3->setIcon(QIcon(PatternPicture(36)));
    Command3->setIconSize(QSize(36, 36));
    Command3->setGeometry(24, 276, 96, 48);
    connect(Command3, &QPushButton::clicked, this, [this] { StartDav(); });

    Image3 = new ClickablePicture(this);
    Image3->setObjectName("Image3");
    Image3->setPixmap(ClosePicture(36));
    Image3->setCursor(Qt::PointingHandCursor);
    Image3->setGeometry(kWidth - 128, 282, 36, 36);
    connect(Image3, &ClickablePicture::clicked, this, &QWidget::hide);

    Image4 = new ClickablePicture("Close", this);
    Image4->setObjectName("Image4");
    Image4->setFont(QFont("DejaVu Sans", 9));
    Image4->setCursor(Qt::PointingHandCursor);
    Image4->setGeometry(kWidth - 86, 282, 60, 36);
    connect(Image4, &ClickablePicture::clicked, this, &QWidget::hide);

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(LogoPicture(24));
    Image2->setGeometry(kWidth - 34, kHeight - 30, 24, 24);
    Image2->hide();

    CentreOnScreen(*this);
}

bool Form12::StartDav() {
    const QString folder = QString::fromStdString(program_.AppPath);
    const QString dav = QString::fromStdString(JoinPath(program_.AppPath, "dav"));
    // An empty startProgram gives false here instead of throwing on the call.
    return startProgram && startProgram(dav, folder);
}

void Form12::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown is as good as activated: some window systems do not activate a box shown from a menu.
    Form_Activate();
}

void Form12::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ActivationChange also arrives when the box loses activation, hence the second test. A box
    // that is shown and then activated sets its caption twice, with the same text.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void Form12::Form_Activate() {
    Label1->setText(QString::fromStdString("NEB World - Rev. " + FormatNumber(ProgramRevision, "# ## ###")));
}

}  // namespace nebw
