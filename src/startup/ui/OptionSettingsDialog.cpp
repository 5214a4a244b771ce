#include "startup/ui/OptionSettingsDialog.h"
#include "core/ui/ColourDialog.h"
#include "core/ui/QtColour.h"
#include "core/ui/WindowKit.h"
#include "startup/ui/CofdmWindow.h"

#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/OwnCurves.h"
#include "startup/OptionBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include <cmath>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

namespace nebw {

namespace {
// 4100 twips wide at 15 twips a pixel.
constexpr int kWidth = 273;
constexpr int kHeight = 512;
constexpr int kPageTop = 34;
constexpr int kPageHeight = 302;
constexpr int kStripWidth = 150;
constexpr int kStripHeight = 18;
// optMenu: 900 by 240 twips for the horizontal toolbar, turned for the vertical one.
constexpr int kMenuLong = 60;
constexpr int kMenuShort = 16;

const char* const kTimeList[] = {"1", "10", "50"};
const char* const kClutterList[] = {"Sea/Uncluttered", "Open/Rural", "Suburban", "Urban", "Dense Urban"};
const char* const kQualityClasses[] = {"5. Excellent", "4. Good", "3. Fair", "2. Poor", "1. Bad"};

QPixmap StripPicture() {
    QPixmap strip(kStripWidth, kStripHeight);
    QPainter p(&strip);
    QLinearGradient g(0, 0, kStripWidth, 0);
    g.setColorAt(0, QColor(170, 200, 170));
    g.setColorAt(1, QColor(0, 140, 0));
    p.fillRect(strip.rect(), g);
    p.setPen(Qt::black);
    p.drawRect(strip.rect().adjusted(0, 0, -1, -1));
    return strip;
}

// Which pages the rows lie on and where.
}  // namespace

void ClickableBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void TransparencyStrip::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) emit pressedAt(static_cast<int>(event->position().x()));
}

void TransparencyStrip::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    if (event->buttons() & Qt::LeftButton) emit draggedTo(static_cast<int>(event->position().x()));
}

Form06::Form06(OptionSet& options, OwnCurveTable& curves, std::string appPath, std::string service,
               UserInteraction& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      options_(options),
      curves_(curves),
      appPath_(std::move(appPath)),
      service_(std::move(service)),
      ui_(ui) {
    setObjectName("Form06");
    setWindowTitle("Option Setting");
    setModal(false);
    setFont(QFont("DejaVu Sans", 8));
    setFixedSize(kWidth, kHeight);

    chooseColour = [this](std::int32_t initial) { return ChooseColour(initial, this); };

    const char* const pageNames[] = {"Field", "Terrain", "Interfer.", "Quality", "Differen."};
    const char* const buttonNames[] = {"Command6", "Command15", "Command26", "Command34", "Command42"};
    QPushButton** pageButtons[] = {&Command6, &Command15, &Command26, &Command34, &Command42};
    for (int p = 0; p < 5; ++p) {
        QPushButton* b = Button(buttonNames[p], pageNames[p], QRect(5 + p * 53, 5, 52, 24), this);
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, [this, p] { ShowPage(p); });
        *pageButtons[p] = b;

        auto* page = new QFrame(this);
        page->setObjectName(QString("Picture_%1").arg(p));
        page->setFrameShape(QFrame::Panel);
        page->setFrameShadow(QFrame::Sunken);
        page->setGeometry(5, kPageTop, kWidth - 10, kPageHeight);
        Picture[p] = page;
    }

    // Every row gets its threshold and colour box on its page; some are hidden below.
    auto row = [this](int i, int page, const char* sign, int y, int thresholdX = 24) {
        QWidget* on = Picture[page];
        if (sign != nullptr) Caption(sign, on, 8, y, 14);
        auto* threshold = new QLineEdit(on);
        threshold->setObjectName(QString("Text1_%1").arg(i));
        threshold->setAlignment(Qt::AlignRight);
        threshold->setGeometry(thresholdX, y, 56, 20);
        Text1[i] = threshold;
        auto* colour = new ClickableBox(on);
        colour->setObjectName(QString("text2_%1").arg(i));
        colour->setReadOnly(true);
        colour->setCursor(Qt::PointingHandCursor);
        colour->setFocusPolicy(Qt::NoFocus);
        colour->setGeometry(thresholdX + 62, y, 56, 20);
        text2[i] = colour;
        connect(colour, &ClickableBox::clicked, this, [this, i] { text2_Click(i); });
    };
    auto hideColour = [this](int i) { text2[i]->hide(); };

    // Field: field-strength classes, the demographic threshold and the propagation settings.
    QWidget* field = Picture[kField];
    Caption("dBµV/m", field, 24, 4, 80);
    for (int i = 0; i <= 3; ++i) row(i, kField, ">", 22 + i * 22);
    Caption("Demographic threshold", field, 8, 118, 140);
    row(24, kField, nullptr, 118, 150);
    hideColour(24);

    Caption("Propagation Model", field, 8, 146, 150);
    Combo1 = new QComboBox(field);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    Combo1->setGeometry(8, 166, 160, 22);
    lbl_tim = Caption("Time %", field, 8, 194, 60);
    lbl_tim->setObjectName("lbl_tim");
    itu_tim = new QComboBox(field);
    itu_tim->setObjectName("itu_tim");
    itu_tim->setEditable(true);
    itu_tim->setGeometry(70, 193, 60, 22);
    lbl_loc = Caption("Loc %", field, 8, 220, 60);
    lbl_loc->setObjectName("lbl_loc");
    itu_loc = new QLineEdit(field);
    itu_loc->setObjectName("itu_loc");
    itu_loc->setGeometry(70, 220, 60, 20);
    lbl_clut = Caption("Environ.", field, 8, 246, 60);
    lbl_clut->setObjectName("lbl_clut");
    itu_clut = new QComboBox(field);
    itu_clut->setObjectName("itu_clut");
    for (const char* entry : kClutterList) itu_clut->addItem(entry);
    itu_clut->setGeometry(70, 245, 130, 22);
    Caption("RX Antenna Height", field, 8, 274, 120);
    Text3 = new QLineEdit(field);
    Text3->setObjectName("Text3");
    Text3->setAlignment(Qt::AlignRight);
    Text3->setGeometry(130, 274, 50, 20);
    Caption("mt", field, 186, 274, 30);

    // Terrain: elevation classes; the sea study switch keeps its value in the hidden row 30.
    QWidget* terrain = Picture[kTerrain];
    Caption("m", terrain, 24, 4, 80);
    for (int i = 4; i <= 15; ++i) row(i, kTerrain, i == 4 ? "=" : "<", 22 + (i - 4) * 23);
    Text1[4]->setEnabled(false);
    row(30, kTerrain, nullptr, 0);
    Text1[30]->hide();
    hideColour(30);
    StonSea = new QCheckBox(terrain);
    StonSea->setObjectName("StonSea");
    StonSea->setGeometry(160, 22, 18, 20);
    Label15 = new ClickableCaption("Study on Sea", terrain);
    Label15->setObjectName("Label15");
    Label15->setGeometry(180, 22, 76, 20);

    // Interfer.: protection-ratio lack classes, the demographic threshold and the same-network allowance.
    QWidget* interference = Picture[kInterference];
    Caption("dB", interference, 24, 4, 80);
    for (int i = 16; i <= 23; ++i) row(i, kInterference, "<", 22 + (i - 16) * 23);
    Text1[23]->setEnabled(false);
    Caption("Demographic threshold", interference, 8, 212, 140);
    row(33, kInterference, nullptr, 212, 190);
    hideColour(33);
    Caption("On same network, consider less interferce", interference, 8, 240, 176, 34);
    row(32, kInterference, nullptr, 246, 190);
    hideColour(32);

    // Quality: the colours of the five quality classes and the demographic threshold.
    QWidget* quality = Picture[kQuality];
    for (int i = 25; i <= 29; ++i) {
        const int y = 22 + (i - 25) * 23;
        Caption(kQualityClasses[i - 25], quality, 8, y, 90);
        row(i, kQuality, nullptr, y, 38);
        Text1[i]->hide();
    }
    Caption("Demographic threshold", quality, 8, 146, 140);
    row(31, kQuality, nullptr, 146, 150);
    hideColour(31);

    // Differen.: field-difference classes.
    QWidget* difference = Picture[kDifference];
    Caption("dB", difference, 24, 4, 80);
    for (int i = 34; i <= 41; ++i) row(i, kDifference, "<", 22 + (i - 34) * 23);
    Text1[41]->setEnabled(false);

    // Below the pages, on every page.
    const int bottom = kPageTop + kPageHeight + 6;
    Caption("Transparency", this, 8, bottom, 100);
    Image6 = new TransparencyStrip(this);
    Image6->setObjectName("Image6");
    Image6->setPixmap(StripPicture());
    Image6->setGeometry(8, bottom + 20, kStripWidth, kStripHeight);
    Image6->setCursor(Qt::SizeHorCursor);
    lnTransp = new QFrame(this);
    lnTransp->setObjectName("lnTransp");
    lnTransp->setFrameShape(QFrame::VLine);
    lnTransp->setStyleSheet("color: red; background: red;");
    lnTransp->setAttribute(Qt::WA_TransparentForMouseEvents);
    optMenu = new ClickableBox("MENU", this);
    optMenu->setObjectName("optMenu");
    optMenu->setReadOnly(true);
    optMenu->setFocusPolicy(Qt::NoFocus);
    optMenu->setAlignment(Qt::AlignCenter);
    optMenu->setCursor(Qt::PointingHandCursor);
    optMenu->setFont(QFont("DejaVu Sans", 6));
    optMenu->setTextMargins(0, 0, 0, 0);

    const int buttons = bottom + 50;
    Command46 = Button("Command46", "Save as Default", QRect(5, buttons, 129, 24), this);
    default_ = Button("default_", "Restore Default", QRect(139, buttons, 129, 24), this);
    Command43 = Button("Command43", "COFDM SFN", QRect(5, buttons + 28, 129, 24), this);
    Command3 = Button("Command3", "Save Setting", QRect(5, buttons + 60, 129, 32), this);
    Command3->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command45 = Button("Command45", "Exit", QRect(139, buttons + 60, 129, 32), this);
    Command45->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    connect(Combo1, &QComboBox::textActivated, this, &Form06::Combo1_Click);
    connect(itu_tim, &QComboBox::textActivated, this, &Form06::itu_tim_Click);
    connect(itu_loc, &QLineEdit::textEdited, this, &Form06::itu_loc_Change);
    connect(itu_clut, &QComboBox::activated, this, &Form06::itu_clut_Click);
    connect(StonSea, &QCheckBox::clicked, this, &Form06::StonSea_Click);
    connect(Label15, &ClickableCaption::clicked, StonSea, &QCheckBox::click);
    // The last bound of these two scales is not typed: it follows the one above.
    connect(Text1[22], &QLineEdit::textChanged, Text1[23], &QLineEdit::setText);
    connect(Text1[40], &QLineEdit::textChanged, Text1[41], &QLineEdit::setText);
    connect(Text3, &QLineEdit::editingFinished, this, &Form06::Text3_LostFocus);
    connect(Image6, &TransparencyStrip::pressedAt, this, &Form06::PlaceMarker);
    connect(Image6, &TransparencyStrip::draggedTo, this, [this](int x) {
        if (x > 0 && x < Image6->width()) PlaceMarker(x);
    });
    connect(optMenu, &ClickableBox::clicked, this, &Form06::optMenu_Click);
    auto command = [this](UserCommand c, const char* name, void (Form06::*handler)()) {
        return [this, c, name, handler] {
            if (runCommand) runCommand(c, name, [this, handler] { (this->*handler)(); });
            else (this->*handler)();
        };
    };
    connect(Command3, &QPushButton::clicked, this, command(UserCommand::OptionSave, "Save Setting", &Form06::Command3_Click));
    connect(Command46, &QPushButton::clicked, this,
            command(UserCommand::OptionSaveAsDefault, "Save as Default", &Form06::Command46_Click));
    connect(default_, &QPushButton::clicked, this,
            command(UserCommand::OptionRestoreDefault, "Restore Default", &Form06::default_Click));
    connect(Command43, &QPushButton::clicked, this, &Form06::Command43_Click);
    connect(Command45, &QPushButton::clicked, this, &Form06::Command45_Click);

    // Enter in a box must not press a button of this dialog.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    ShowPage(kField);
    PlaceMarker(0);
    ShapeOptMenu();
    CentreOnScreen(*this);
}

void Form06::ShowPage(int page) {
    QPushButton* const buttons[] = {Command6, Command15, Command26, Command34, Command42};
    for (std::size_t p = 0; p < Picture.size(); ++p) {
        Picture[p]->setVisible(static_cast<int>(p) == page);
        buttons[p]->setChecked(static_cast<int>(p) == page);
    }
}

int Form06::VisiblePage() const {
    for (std::size_t p = 0; p < Picture.size(); ++p)
        if (!Picture[p]->isHidden()) return static_cast<int>(p);
    return -1;
}

bool Form06::SaveFileOption(const std::string& fil, const std::optional<std::string>& srv) {
    return nebw::SaveFileOption(options_, appPath_, fil, srv);
}

bool Form06::LoadFileOption(const std::string& fil, const std::optional<std::string>& srv) {
    const bool taken = nebw::LoadFileOption(options_, appPath_, fil, srv, ui_);
    ShowModelControls();
    return taken;
}

void Form06::PropModelSetup() {
    nebw::PropModelSetup(options_.propagation);
    ShowModelControls();
}

void Form06::ShowModelControls() {
    const PropagationSettings& p = options_.propagation;
    const QSignalBlocker b1(Combo1), b2(itu_tim), b3(itu_loc), b4(itu_clut);
    const QString model = QString::fromStdString(p.PropModelName);
    const int listed = Combo1->findText(model);
    if (listed >= 0)
        Combo1->setCurrentIndex(listed);
    else
        Combo1->setEditText(model);
    // A zero leaves the box as it was: models without percentages keep what the user last chose.
    // A box that already reads the value in force keeps its text: the boxes are read at every
    // key, and rewriting "5 " to "5" would take the blank away and make "5 6" read as 56.
    const auto shows = [](const char* caption, const QString& text, int value, Quantity quantity) {
        return ReadPercentBox(caption, text.toStdString(), quantity).percent == value;
    };
    if (p.PropTimePercent > 0 && !shows("Time %", itu_tim->currentText(), p.PropTimePercent, Quantity::TimePercent)) {
        const int t = itu_tim->findText(QString::number(p.PropTimePercent));
        if (t >= 0) itu_tim->setCurrentIndex(t);
        itu_tim->setEditText(QString::number(p.PropTimePercent));
    }
    if (p.PropLocationPercent > 0 && !shows("Loc %", itu_loc->text(), p.PropLocationPercent, Quantity::LocationPercent))
        itu_loc->setText(QString::number(p.PropLocationPercent));
    if (p.PropClutter > 0 && p.PropClutter <= itu_clut->count()) itu_clut->setCurrentIndex(p.PropClutter - 1);
    const bool itu = PropModelShowsItuBoxes(p.PropModelName);
    for (QWidget* w : std::initializer_list<QWidget*>{itu_tim, itu_loc, itu_clut, lbl_tim, lbl_loc, lbl_clut})
        w->setVisible(itu);
}

int Form06::MarkerTransparency() const {
    return static_cast<int>(RoundToInteger(static_cast<double>(markerX_) / Image6->width() * 30 + 70));
}

void Form06::PlaceMarker(int x) {
    markerX_ = x;
    lnTransp->setGeometry(Image6->x() + x - 1, Image6->y() - 3, 3, Image6->height() + 6);
    lnTransp->raise();
}

void Form06::ShapeOptMenu() {
    const int x = 190, y = Image6->y() - 20;
    if (options_.UiToolbarSuffix.empty())
        optMenu->setGeometry(x, y + 22, kMenuLong, kMenuShort);
    else
        optMenu->setGeometry(x + 22, y, kMenuShort, kMenuLong);
}

void Form06::SetColourBox(int row, std::int32_t colour) {
    ClickableBox* box = text2[row];
    box->setProperty("colour", colour);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, ToQColor(colour));
    box->setPalette(pal);
}

std::int32_t Form06::ColourOfBox(int row) const {
    return text2[row]->property("colour").toInt();
}

void Form06::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown is as good as activated: some window systems do not activate a window shown from a menu.
    Form_Activate();
}

void Form06::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        // Coming back from one of our own message boxes or the colour picker is not a return from
        // another window: the edits on screen must survive it.
        if (!skipActivate_) Form_Activate();
        skipActivate_ = false;
    } else {
        skipActivate_ = QApplication::activeModalWidget() != nullptr;
        if (!skipActivate_) inForce_.Left(options_);
    }
}

void Form06::closeEvent(QCloseEvent* event) {
    // The window is left through its own buttons only.
    if (unloading_)
        event->accept();
    else
        event->ignore();
}

void Form06::reject() {}

void Form06::Unload() {
    inForce_.Left(options_);
    ShowPage(kField);  // a window loaded anew starts on "Field"
    unloading_ = true;
    close();
    unloading_ = false;
}

void Form06::Form_Activate() {
    setFixedWidth(kWidth);
    if (service_ == "RADIO" || service_ == "TV")
        Command43->hide();
    else if (service_ == "DAB VHF" || service_ == "DAB L" || service_ == "DVBT" || service_ == "DVBT-2")
        Command43->show();

    inForce_.Activated(options_);

    for (int i = 0; i < kLevelScaleEntries; ++i) {
        Text1[i]->setText(QString::number(options_.levels.LevelScaleValue(i + 1)));
        SetColourBox(i, options_.levels.LevelScaleColour(i + 1));
    }
    StonSea->setChecked(BoxNumber(Text1[30]->text().toStdString()).value_or(0) == 1);
    options_.PropStudyOnSea = StonSea->isChecked();

    {
        const QSignalBlocker b1(Combo1), b2(itu_tim);
        Combo1->clear();
        for (const char* model : kPropagationModelList) Combo1->addItem(model);
        itu_tim->clear();
        for (const char* time : kTimeList) itu_tim->addItem(time);
    }
    PropModelSetup();

    Text3->setText(QString::fromStdString(FormatSingle(options_.propagation.PropRxHeight, "#0.0")));
    for (ClickableBox* box : text2) box->setEnabled(true);

    PlaceMarker(static_cast<int>(
        std::lround(static_cast<double>(Image6->width()) / 30 * (options_.MapTransparency - 70))));
    ShapeOptMenu();
}

void Form06::Combo1_Click(const QString& text) {
    // A name that is no model is refused naming the box; the model in force shows again.
    const ModelBoxReading model = nebw::ReadModelBoxes({text.toStdString(), {}, {}}, false);
    if (model.refusal && std::string_view(model.refusedBox) == "Combo1") {
        ui_.Message(*model.refusal);
        ForgetTypedEntry(Combo1, text, static_cast<int>(kPropagationModelList.size()));
        ShowModelControls();
        return;
    }
    options_.propagation.PropModelName = model.model;
    PropModelSetup();
}

void Form06::ForgetTypedEntry(QComboBox* list, const QString& text, int entries) {
    // The list keeps its own entries only: a refused text the box added to it goes again.
    const int added = list->findText(text);
    if (added >= entries) list->removeItem(added);
}

void Form06::itu_tim_Click(const QString& text) {
    // Text that is no percentage is refused naming the box; the time in force shows again.
    const PercentReading time = ReadPercentBox("Time %", text.toStdString(), Quantity::TimePercent);
    if (!time.percent) {
        ui_.Message(*time.refusal);
        ForgetTypedEntry(itu_tim, text, static_cast<int>(std::size(kTimeList)));
        itu_tim->setEditText(QString::number(options_.propagation.PropTimePercent));
        return;
    }
    options_.propagation.PropTimePercent = *time.percent;
    PropModelSetup();
}

void Form06::itu_loc_Change() {
    const std::string text = itu_loc->text().toStdString();
    const PercentReading location = ReadPercentBox("Loc %", text, Quantity::LocationPercent);
    if (location.percent) {
        options_.propagation.PropLocationPercent = *location.percent;
    } else {
        // A number outside 1..99, or an emptied box, gets the range; letters are named as no number.
        itu_loc->setText("50");
        options_.propagation.PropLocationPercent = 50;
        ui_.Message(location.outOfRange || BoxIsEmpty(text) ? std::string(kPercentRangeMessage) : *location.refusal);
    }
    PropModelSetup();
}

void Form06::itu_clut_Click(int index) {
    options_.propagation.PropClutter = index + 1;
    PropModelSetup();
}

void Form06::StonSea_Click() {
    const bool on = StonSea->isChecked();
    Text1[30]->setText(on ? "1" : "0");
    options_.levels.LevelScaleValue(kScaleStudyOnSea) = on ? 1 : 0;
    options_.PropStudyOnSea = on;
}

void Form06::text2_Click(int row) {
    if (!chooseColour) return;
    const std::optional<std::int32_t> chosen = chooseColour(options_.levels.LevelScaleColour(row + 1));
    if (!chosen) return;  // cancel changes nothing and says nothing
    options_.levels.LevelScaleColour(row + 1) = *chosen;
    SetColourBox(row, *chosen);
}

void Form06::Text3_LostFocus() {
    // Text the save refuses stays as typed, for the save to refuse naming the box.
    if (const std::optional<std::string> shown = RxHeightLeftText(Text3->text().toStdString()))
        Text3->setText(QString::fromStdString(*shown));
}

void Form06::optMenu_Click() {
    options_.UiToolbarSuffix = options_.UiToolbarSuffix == kVerticalToolbarSuffix ? "" : kVerticalToolbarSuffix;
    ShapeOptMenu();
    ui_.Yield();
}

std::optional<ModelBoxReading> Form06::ReadModelBoxes(bool hiddenToo) {
    // Read whether or not Enter was pressed in them: a save takes what the boxes show.
    ModelBoxReading reading = nebw::ReadModelBoxes(
        {Combo1->currentText().toStdString(), itu_tim->currentText().toStdString(), itu_loc->text().toStdString()},
        hiddenToo);
    if (!reading.refusal) return reading;
    ui_.Message(*reading.refusal);
    ShowPage(kField);
    if (QWidget* box = findChild<QWidget*>(reading.refusedBox)) box->setFocus();
    return std::nullopt;
}

void Form06::TakeModelBoxes(const ModelBoxReading& reading) {
    // A model typed over the one in force comes in as a click on the list brings it; the one in
    // force keeps its percentages for the boxes to replace.
    if (reading.model != options_.propagation.PropModelName) {
        options_.propagation.PropModelName = reading.model;
        nebw::PropModelSetup(options_.propagation);
    }
    if (reading.time) options_.propagation.PropTimePercent = *reading.time;
    if (reading.location) options_.propagation.PropLocationPercent = *reading.location;
}

bool Form06::TakeRowsAndHeight() {
    // Every box is read before anything changes: a refused box leaves the whole set as it was.
    OptionBoxTexts texts;
    for (int i = 0; i < kLevelScaleEntries; ++i) texts.thresholds[static_cast<std::size_t>(i)] = Text1[i]->text().toStdString();
    texts.rxHeight = Text3->text().toStdString();
    const OptionBoxReading reading = ReadOptionBoxes(texts);
    if (!reading.values) {
        ui_.Message(reading.refusal);
        if (reading.refusedRow >= 0) {
            ShowPage(ThresholdBoxPage(reading.refusedRow));
            Text1[reading.refusedRow]->setFocus();
        } else {
            ShowPage(kField);
        }
        return false;
    }
    LevelScaleTable levels = options_.levels;
    for (int i = 0; i < kLevelScaleEntries; ++i) {
        levels.LevelScaleValue(i + 1) = reading.values->thresholds[static_cast<std::size_t>(i)];
        levels.LevelScaleColour(i + 1) = ColourOfBox(i);
    }
    options_.levels = levels;
    options_.PropStudyOnSea = options_.levels.LevelScaleValue(kScaleStudyOnSea) == 1;
    options_.propagation.PropRxHeight = reading.values->rxHeight;
    return true;
}

void Form06::Command3_Click() {
    const std::optional<ModelBoxReading> model = ReadModelBoxes(false);
    if (!model || !TakeRowsAndHeight()) return;
    TakeModelBoxes(*model);
    ShowModelControls();
    options_.MapTransparency = static_cast<std::int16_t>(MarkerTransparency());

    try {
        SaveFileOption("option", service_);
    } catch (const std::exception& e) {
        ui_.Message(std::string("SaveFileOption error... ") + e.what());
        return;
    }
    LoadCurvesInForce();
    const OptionChanges changes = inForce_.Take(options_);
    if (settingSaved) settingSaved(changes);

    Unload();
}

void Form06::LoadCurvesInForce() {
    const OwnCurvesLoad curves =
        loadCurves ? loadCurves() : LoadCurvesOrFallBack(appPath_, options_.propagation, curves_, ui_);
    if (curves == OwnCurvesLoad::Missing) ShowModelControls();
}

void Form06::Command46_Click() {
    if (ui_.AskYesNo("All prameters will be saved as default setting. Are you sure?", "Warning") != Answer::Yes)
        return;
    // The percentages are taken from their boxes even when they are hidden: the own curves and free
    // space keep them. Every box is checked, with the rows and the height, before anything is taken.
    const std::optional<ModelBoxReading> model = ReadModelBoxes(true);
    if (!model || !TakeRowsAndHeight()) return;
    TakeModelBoxes(*model);
    ShowModelControls();
    options_.propagation.PropClutter = itu_clut->currentIndex() + 1;
    options_.MapTransparency = static_cast<std::int16_t>(MarkerTransparency());

    try {
        SaveFileOption("default", service_);
    } catch (const std::exception& e) {
        ui_.Message(std::string("SaveFileOption error... ") + e.what());
        return;
    }
    Command3_Click();
}

void Form06::default_Click() {
    if (ui_.AskYesNo("All prameters will be restored to default setting. Are you sure?", "Warning") != Answer::Yes)
        return;
    LoadFileOption("default", service_);  // a missing default has been reported; the set stays
    try {
        SaveFileOption("option", service_);
    } catch (const std::exception& e) {
        ui_.Message(std::string("SaveFileOption error... ") + e.what());
    }
    // The restored set is in force as a saved one is: its curves loaded, its changes taken in.
    LoadCurvesInForce();
    const OptionChanges changes = inForce_.Take(options_);
    if (settingSaved) settingSaved(changes);
    Form_Activate();
    Unload();
    show();
}

void Form06::ShowSfnButton(bool shown) { Command43->setVisible(shown); }

void Form06::Command43_Click() {
    // The COFDM window is loaded once and kept; it works on the same option set.
    Form15* cofdm = cofdmWindow ? cofdmWindow() : nullptr;
    if (!cofdm)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "Form15") cofdm = qobject_cast<Form15*>(w);
    if (!cofdm) cofdm = new Form15(options_, appPath_, service_, ui_);
    cofdm->SetPrjService(service_);
    cofdm->show();
    cofdm->raise();
}

void Form06::Command45_Click() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Form15") w->hide();
    // The model the list put in force stays without a save; a study must find its curves. The
    // rest of what it changed is taken in at the next save.
    if (inForce_.NewOwnCurveModel(options_)) LoadCurvesInForce();
    Unload();
}

}  // namespace nebw
