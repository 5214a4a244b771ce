// frmPDV: the DAB check dialog.

#include "protection/ui/PdvDialog.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "project/ProjectFlows.h"
#include "app/CommandScope.h"
#include "core/ui/WaitCursor.h"
#include "protection/PdvDabFlow.h"
#include "core/ui/NumberBoxes.h"
#include "core/ui/WindowKit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <utility>

namespace nebw {

// Lays out the controls at fixed places and fills in no values: until Form_Load runs, both combo
// boxes are empty and their current index is -1. The controls get this dialog or one of its frames
// as parent, which owns and deletes them.
frmPDV::frmPDV(AppState& state, WindowOpeners* windows, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state), windows_(windows) {
    setObjectName("frmPDV");
    setWindowTitle("PDV");
    setFixedSize(300, 420);
    Label10 = Caption("Label10", "Calcolo PDV", QRect(10, 8, 280, 26), this);
    QFont title = Label10->font();
    title.setPointSizeF(title.pointSizeF() * 1.5);
    title.setBold(true);
    Label10->setFont(title);
    Label10->setStyleSheet("color: #8b0000;");
    Label10->setAlignment(Qt::AlignCenter);
    Caption("Label1", "Raggio di Calcolo PDV (Km)", QRect(10, 44, 180, 20), this);
    rdcpdv = Box("rdcpdv", QRect(200, 42, 80, 22), this);
    rdcpdv->setAlignment(Qt::AlignCenter);
    Caption("Label8", "Modello Propagazione", QRect(10, 74, 280, 20), this);
    cmbModel = new QComboBox(this);
    cmbModel->setObjectName("cmbModel");
    cmbModel->setGeometry(10, 94, 270, 24);
    Caption("Label5", "Area da cui escludere calcolo", QRect(10, 126, 280, 20), this);
    cmbexlude = new QComboBox(this);
    cmbexlude->setObjectName("cmbexlude");
    cmbexlude->setGeometry(10, 146, 270, 24);
    Caption("Label20", "Esporta in Excel", QRect(10, 178, 280, 20), this);
    auto* exportFrame = new QFrame(this);
    exportFrame->setObjectName("FrameExport");
    exportFrame->setGeometry(10, 198, 280, 48);
    opExcAll = Option("opExcAll", "Tutti i PDV", QRect(0, 0, 260, 22), exportFrame);
    opExcNR = Option("opExcNR", "Solo PDV non rispettati", QRect(0, 24, 260, 22), exportFrame);
    // Five captions 22 pixels apart, at 252, 274, 296, 318 and 340; the last ends at 360, just
    // above the run button at 368.
    int y = 252;
    for (const auto& [name, text] : {std::pair{"Label16", "Percentage Time PDV Nazionali: 10%"},
                                     std::pair{"Label11", "Percentage Time PDV Internazionali: 1%"},
                                     std::pair{"Label12", "Location variability: 50%"},
                                     std::pair{"Label17", "Clutter Environment: Open/Rural"},
                                     std::pair{"Label13", "Altezza antenna RX: 10 mt sls"}}) {
        Caption(name, text, QRect(10, y, 280, 20), this);
        y += 22;
    }
    goo = Picture("goo", "Run Study", QStyle::SP_MediaPlay, QRect(125, 368, 44, 40), this, 32);
    // The time percentages are never shown.
    auto* times = new QFrame(this);
    times->setObjectName("FrameTimes");
    // Hiding the frame hides its children too, but they keep their checked state: Form_Load still
    // sets them and Choice still reads them.
    times->hide();
    Caption("Label14", "Propag Time % per PDV Nazionali", QRect(0, 0, 200, 20), times);
    tn1 = Option("tn1", "1%", QRect(0, 20, 60, 20), times);
    tn10 = Option("tn10", "10%", QRect(60, 20, 60, 20), times);
    Caption("Label15", "Propag Time % per PDV Internazionali", QRect(0, 40, 200, 20), times);
    ti1 = Option("ti1", "1%", QRect(0, 60, 60, 20), times);
    ti10 = Option("ti10", "10%", QRect(60, 60, 60, 20), times);
    // All four options share one parent, and Qt makes radio buttons of one parent exclude each
    // other. With a group per pair, checking ti1 in Form_Load leaves tn10 checked.
    auto* tn = new QButtonGroup(this);
    tn->addButton(tn1);
    tn->addButton(tn10);
    auto* ti = new QButtonGroup(this);
    ti->addButton(ti1);
    ti->addButton(ti10);
    connect(goo, &QToolButton::clicked, this, [this] { goo_Click(); });
}

void frmPDV::Form_Load() {
    const PdvDialogChoice d;
    rdcpdv->setText(Qs(d.rdcpdv));
    // The other button of each pair is unchecked by this, so Choice() then reports tn1 false, ti1
    // true and opExcAll false.
    tn10->setChecked(true);
    ti1->setChecked(true);
    opExcNR->setChecked(true);
    // Emptying first keeps a second Form_Load from doubling the entries; the index is set after
    // filling because an empty box has no row to select.
    cmbModel->clear();
    for (const char* m : PdvModelEntries) cmbModel->addItem(m);
    cmbModel->setCurrentIndex(d.cmbModel);
    cmbexlude->clear();
    for (const char* r : PdvRegion) cmbexlude->addItem(r);
    cmbexlude->setCurrentIndex(d.cmbexlude);
}

// Copies the controls as they stand, without checking: the radius stays text, and each radio pair
// is told by one flag, so a false opExcAll means only violated points.
PdvDialogChoice frmPDV::Choice() const {
    PdvDialogChoice c;
    c.rdcpdv = Text(rdcpdv);
    c.cmbModel = cmbModel->currentIndex();
    c.cmbexlude = cmbexlude->currentIndex();
    c.opExcAll = opExcAll->isChecked();
    c.tn1 = tn1->isChecked();
    c.ti1 = ti1->isChecked();
    return c;
}

// Both early returns inside the command come before hide(), so after a refused radius or without
// project flows the dialog stays open with its entries. The command captures env by reference and
// so has to run before this method returns.
void frmPDV::goo_Click() {
    if (!windows_) return;
    const CommandEnv env = windows_->Commands();
    RunCommand(env, UserCommand::ProtectionPoints, "PDV", [this, &env] {
        // Letters in the radius would run the check over no point at all and report nothing violated.
        if (!BoxesHoldNumbers(env.ui, {{rdcpdv, kPdvRadiusCaption, Quantity::CheckRadius}},
                              "PDV"))
            return;
        std::optional<ProjectFlowState> flows = windows_->ProjectFlowsOnStrip();
        if (!flows) return;
        // A hidden dialog keeps its control values, so Choice() can still be read for the
        // arguments below.
        hide();
        const WaitCursor wait;
        RunPdvDabCheck(*flows, PdvDabArgsOf(Choice()), [this](const ViewChanges& changes) { state_.bus.Announce(changes); });
    });
}

}  // namespace nebw
