/*
 * Lets the user pick transmission parameters from lists filled out of the service's table file,
 * and derives a C/N and a guard-interval time from the picks. LoadCombos must fill the lists
 * before a choice can be selected in them. A pick runs ComputeCofdmParameters, which writes the
 * two text boxes, and these can also be edited by hand. Image2_Click then turns the controls into
 * a new parameter set, puts it in the shared option set and writes the option file. A copy taken
 * at activation is what the stored set is compared with.
 */
#include "startup/ui/CofdmWindow.h"

#include "core/Interaction.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/ui/WindowKit.h"
#include "core/ui/ClickablePicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QShowEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace nebw {

namespace {

// This order is the link between a list id and its position: position n here is lbl[n], its design
// text and grid row n. The first three lists stay visible for any service, while LoadCombos hides
// positions 3 to 5 until the table asks for them.
constexpr std::array<CofdmListId, kCofdmListCount> kListOrder{CofdmListId::Mod, CofdmListId::Fec, CofdmListId::GI,
                                                              CofdmListId::CBW, CofdmListId::FFS, CofdmListId::PP};
// Captions in the order of kListOrder, shown until LoadCombos replaces them with those of the
// table.
constexpr std::array<const char*, kCofdmListCount> kLabelDesignText{"Modulation Type", "FEC",       "Guard Interval",
                                                                    "Channel BW",      "FFT Size",  "Pilot Pattern"};

}  // namespace

// The option set and the user interaction are held by reference and must outlive the window. No
// table is read here: the lists stay empty until LoadCombos runs, normally through the first show.
Form15::Form15(OptionSet& options, std::string appPath, std::string prjService, UserInteraction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), options_(options), appPath_(std::move(appPath)), prjService_(std::move(prjService)),
      ui_(ui) {
    setObjectName("Form15");
    setWindowTitle("COFDM SFN");

    auto* heading = new QLabel("COFDM Parameters", this);
    heading->setObjectName("lblTitle");
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);

    auto* lists = new QGridLayout;
    std::array<QComboBox*, kCofdmListCount> boxes{};
    for (int i = 0; i < kCofdmListCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        lbl[n] = new QLabel(kLabelDesignText[n], this);
        lbl[n]->setObjectName(QString("lbl_%1").arg(i));
        boxes[n] = new QComboBox(this);
        boxes[n]->setObjectName(QString("cmb") + CofdmListName(kListOrder[n]));
        boxes[n]->setMinimumWidth(150);
        lbl[n]->setBuddy(boxes[n]);
        lists->addWidget(lbl[n], i, 0);
        lists->addWidget(boxes[n], i, 1);
        // activated is the user's pick; filling and clearing the lists must not compute.
        connect(boxes[n], &QComboBox::activated, this, [this] { ComputeCofdmParameters(); });
    }
    // List() maps ids to these members, so the assignments must follow the order of kListOrder.
    // Swapping two of them would make a choice land in the wrong list.
    cmbMod = boxes[0];
    cmbFec = boxes[1];
    cmbGI = boxes[2];
    cmbCBW = boxes[3];
    cmbFFS = boxes[4];
    cmbPP = boxes[5];

    auto* values = new QGridLayout;
    txtPR = new QLineEdit("0", this);
    txtPR->setObjectName("txtPR");
    txtGI = new QLineEdit("0", this);
    txtGI->setObjectName("txtGI");
    for (QLineEdit* box : {txtPR, txtGI}) {
        box->setMaximumWidth(80);
        box->setAlignment(Qt::AlignRight);
        // Lets eventFilter tidy the text when the focus leaves either box.
        box->installEventFilter(this);
    }
    values->addWidget(new QLabel("C/N Ricean", this), 0, 0);
    values->addWidget(txtPR, 0, 1);
    values->addWidget(new QLabel("dB", this), 0, 2);
    values->addWidget(new QLabel("GI Time", this), 1, 0);
    values->addWidget(txtGI, 1, 1);
    values->addWidget(new QLabel(QString::fromUtf8("\u00b5s"), this), 1, 2);
    values->setColumnStretch(3, 1);

    ccan = new QCheckBox(this);
    ccan->setObjectName("ccan");
    lblccan = new ClickablePicture("CCIR RX Antenna pointing to best server", this);
    lblccan->setObjectName("lblccan");
    // The caption is a separate widget from the check box, so a click on it has to toggle the box
    // by hand.
    connect(lblccan, &ClickablePicture::clicked, this, [this] { ccan->setChecked(!ccan->isChecked()); });
    auto* pointing = new QHBoxLayout;
    pointing->addWidget(ccan);
    pointing->addWidget(lblccan);
    pointing->addStretch(1);

    lblWRN = new QLabel(kCofdmWarningDesignText, this);
    lblWRN->setObjectName("lblWRN");
    lblWRN->setStyleSheet("color: red;");
    lblWRN->setWordWrap(true);

    Image2 = new QToolButton(this);
    Image2->setObjectName("Image2");
    Image2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Image2->setIconSize(QSize(32, 32));
    Image2->setAutoRaise(true);
    Image2->setToolTip("Store");
    connect(Image2, &QToolButton::clicked, this, [this] {
        // The runner receives the store as a callback and decides whether it runs; without a
        // runner the store is called directly.
        if (runCommand) runCommand(UserCommand::CofdmStore, "Store", [this] { Image2_Click(); });
        else Image2_Click();
    });
    auto* store = new QHBoxLayout;
    store->addStretch(1);
    store->addWidget(Image2);

    auto* page = new QVBoxLayout(this);
    page->addWidget(heading);
    page->addLayout(lists);
    page->addSpacing(8);
    page->addLayout(values);
    page->addLayout(pointing);
    page->addWidget(lblWRN);
    page->addLayout(store);
    page->addStretch(1);
    setMinimumWidth(360);
}

// The new service name must be in place before LoadCombos, which picks the table file by it. The
// reload leaves the lists without a selection and does not touch the two text boxes.
void Form15::SetPrjService(std::string prjService) {
    prjService_ = std::move(prjService);
    LoadCombos();
}

QComboBox* Form15::List(CofdmListId id) const {
    switch (id) {
        case CofdmListId::Mod: return cmbMod;
        case CofdmListId::Fec: return cmbFec;
        case CofdmListId::GI: return cmbGI;
        case CofdmListId::CBW: return cmbCBW;
        case CofdmListId::FFS: return cmbFFS;
        case CofdmListId::PP: return cmbPP;
    }
    // Reached only by a value that is none of the enumerators above. Leaving out a default case
    // lets the compiler warn when an enumerator has no list.
    throw std::out_of_range("COFDM list");
}

// Control comes back to the caller when the window is merely hidden, and may do so after
// programEnd too, so callers return straight after this call instead of using the table.
void Form15::EndForMissingTable(const std::string& message) {
    ui_.Message(message);
    if (programEnd)
        programEnd();
    else
        hide();
}

// Clearing and hiding come before the table is read, so each early return leaves empty lists and
// the last three hidden. No selection survives a call; the caller has to select again.
void Form15::LoadCombos() {
    for (CofdmListId id : kListOrder) List(id)->clear();
    // Lists 4..6 exist for DVB-T2 only; an empty box without its label would only puzzle.
    for (int i = 3; i < kCofdmListCount; ++i) {
        lbl[i]->hide();
        List(kListOrder[static_cast<std::size_t>(i)])->hide();
    }
    const CofdmTableLoad load = LoadCofdmTable(appPath_, prjService_, CofdmTableUse::FillLists);
    switch (load.status) {
        case CofdmTableStatus::NoTable: return;
        case CofdmTableStatus::Missing: EndForMissingTable(load.message); return;
        case CofdmTableStatus::Invalid: ui_.Message(load.message); return;
        case CofdmTableStatus::Loaded: break;
    }
    const auto& tableLists = load.table->Lists();
    // Bounded by the table and by the labels, so a table with fewer lists leaves the remaining
    // ones as they were set above, and surplus lists are ignored.
    for (std::size_t n = 0; n < tableLists.size() && n < lbl.size(); ++n) {
        const CofdmList& list = tableLists[n];
        lbl[n]->setText(FromCp1252(list.Caption));
        lbl[n]->show();
        QComboBox* box = List(list.Id);
        box->clear();
        for (const std::string& item : list.Items) box->addItem(FromCp1252(item));
        // A list filled from empty selects its first item by itself; nothing is chosen until
        // the user or the stored set chooses.
        box->setCurrentIndex(-1);
        box->show();
        // The label is taken by position in the table but the box by its id, so the keyboard link
        // between them is set again here.
        lbl[n]->setBuddy(box);
    }
    // Reached only with a loaded table; after a failed load the pointing option keeps the
    // visibility it had.
    const bool rxOption = CofdmRxOptionVisible(load.table->Kind());
    ccan->setVisible(rxOption);
    lblccan->setVisible(rxOption);
}

// A list without a selection, or an empty one, contributes -1, the combo box's own index for
// nothing chosen.
CofdmChoice Form15::CurrentChoice() const {
    CofdmChoice choice;
    for (CofdmListId id : kListOrder) choice[id] = List(id)->currentIndex();
    return choice;
}

// Puts a choice into the lists, skipping empty ones. Setting an index from code does not emit
// activated, so raiseClick asks for the computation explicitly. It then runs after each filled
// list, and the early runs see a mix of new and old selections; the run after the last filled list
// sees them all.
void Form15::SelectChoice(const CofdmChoice& choice, bool raiseClick) {
    for (CofdmListId id : kListOrder) {
        QComboBox* box = List(id);
        if (box->count() == 0) continue;
        const int position = choice[id];
        // A position outside the list clears the selection: with 4 items, 0 to 3 are taken as they
        // are, while 4 or -1 gives -1.
        box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
        if (raiseClick) ComputeCofdmParameters();
    }
}

// Reads the table file anew on each call, so the result follows the file as it is now and a load
// problem can be reported at a pick as well as at activation. The old warning is hidden first, so
// it cannot outlast the choice that caused it.
void Form15::ComputeCofdmParameters() {
    lblWRN->hide();
    const CofdmTableLoad load = LoadCofdmTable(appPath_, prjService_, CofdmTableUse::Compute);
    switch (load.status) {
        case CofdmTableStatus::NoTable: return;
        case CofdmTableStatus::Missing: EndForMissingTable(load.message); return;
        case CofdmTableStatus::Invalid: ui_.Message(load.message); return;
        case CofdmTableStatus::Loaded: break;
    }
    // The nebw:: prefix is needed: without it the name would find this member function, which
    // takes no arguments.
    const CofdmComputation result = nebw::ComputeCofdmParameters(*load.table, CurrentChoice());
    // An incomplete result leaves both boxes with their previous text. In a complete one each text
    // is optional, and a box without a new text keeps its value.
    if (!result.Complete) return;
    if (result.GiText) txtGI->setText(FromCp1252(*result.GiText));
    if (result.CnText) txtPR->setText(FromCp1252(*result.CnText));
    if (result.ShowWarning) {
        lblWRN->setText(kCofdmWarningCaption);
        lblWRN->show();
    }
    ui_.Yield();
}

// Order matters. The lists must be filled before SelectChoice can select in them, and the stored
// GI time and C/N are written last because the computations raised by SelectChoice may have
// overwritten both boxes. Values edited by hand before storing therefore come back as stored.
void Form15::Form_Activate() {
    LoadCombos();
    // Taken before the modulation is adjusted below, so Store compares with the set as it was
    // found.
    atActivation_ = options_.cofdm;
    // The service set-up's share of this window is LoadCombos and the pointing option's
    // visibility, both done just above.
    CofdmParameterSet& set = options_.cofdm;
    // This changes the option set itself, not just the display. "DVBT" and "DVBT2" both pass the
    // prefix test, while "DAB" gets modulation 1. A name shorter than four characters is compared
    // whole.
    if (prjService_.substr(0, 4) != "DVBT") set.CofdmModulation = 1;
    SelectChoice(CofdmChoiceOf(set), true);
    txtGI->setText(QString::fromStdString(NumberText(set.CofdmGiTime)));
    txtPR->setText(QString::fromStdString(NumberText(set.CofdmCN, 7, true)));
}

void Form15::ShowChannelBox(bool shown) {
    ccan->setVisible(shown);
    lblccan->setVisible(shown);
}

void Form15::ShowT2Lists(bool shown) {
    for (QWidget* w : std::initializer_list<QWidget*>{cmbCBW, cmbFFS, cmbPP, lbl[3], lbl[4], lbl[5]}) w->setVisible(shown);
}

// Selects without computing, so the boxes show the values of the set and not newly derived ones.
// It does not fill the lists: they must already hold the service's items, since empty ones are
// skipped.
void Form15::ShowParameterSet(const CofdmParameterSet& set) {
    SelectChoice(CofdmChoiceOf(set), false);
    txtGI->setText(QString::fromStdString(NumberText(set.CofdmGiTime)));
    txtPR->setText(QString::fromStdString(NumberText(set.CofdmCN, 7, true)));
    ccan->setChecked(set.CofdmRxToBestServer != 0);
}

// Both boxes are checked before anything changes, so a refusal leaves the option set, the file and
// the window alone. After that the set in memory is replaced before the file is written, and a
// failed write still goes on to the signals. The window is already hidden when Stored is emitted.
void Form15::Image2_Click() {
    // Nothing is stored from a box that holds no number.
    if (const std::optional<std::string> refusal =
            CofdmBoxesRefusal(txtPR->text().toStdString(), txtGI->text().toStdString())) {
        ui_.Message(*refusal);
        return;
    }
    const CofdmParameterSet stored = StoreCofdmParameters(txtPR->text().toStdString(), txtGI->text().toStdString(),
                                                          ccan->isChecked(), CurrentChoice());
    options_.cofdm = stored;
    try {
        SaveFileOption(options_, appPath_, "option", prjService_);
    } catch (const std::exception& e) {
        // The set stays in effect for the run; only the file could not follow.
        ui_.Message(e.what());
    }
    // Compares with the copy from the last activation, not with the set just replaced.
    if (CofdmStoreMakesPopulationStale(atActivation_, stored)) emit PopulationStale();
    hide();
    emit Stored();
}

void Form15::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps picks that are not yet stored from being overwritten.
    if (!event->spontaneous()) Form_Activate();
}

// Runs the text of the box being left through its own clean-up function. The event is passed on
// and not swallowed, because the line edit needs its FocusOut to finish losing the focus.
bool Form15::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtGI)
            txtGI->setText(QString::fromStdString(CofdmGiTextOnLeave(txtGI->text().toStdString())));
        else if (watched == txtPR)
            txtPR->setText(QString::fromStdString(CofdmCnTextOnLeave(txtPR->text().toStdString())));
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace nebw
