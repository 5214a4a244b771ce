/*
 * Runs the tender file production from a small window: three list paths and a radius go in, and
 * RunTender does the work. A click on the run button reaches Run, directly or through runCommand.
 * Run checks the radius, switches the window to its running look, marks a study as running and
 * gives RunTender two callbacks, one for the field at a point and one for progress. Local objects
 * put the window and the running flag back however the run ends.
 */
#include "protection/ui/TenderWindow.h"

#include "app/AppState.h"
#include "core/MissingTerrain.h"
#include "core/FieldStrength.h"
#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/ui/NumberBoxes.h"
#include "core/ui/WindowKit.h"
#include "protection/PdvFolders.h"
#include "protection/TenderFiles.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace nebw {

namespace {

constexpr const char* kNoFile = "*.csv";

// StudyRunning for as long as the run lasts, however it ends.
class RunningMark {
public:
    // before_ is read before the body raises the flag, so the destructor restores the earlier
    // value: a flag that was already true stays true afterwards.
    explicit RunningMark(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~RunningMark() { flag_ = before_; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    bool& flag_;
    bool before_;
};

// The radius box holds a check radius (the shared refusal names the box otherwise): its whole km
// are the radius, and under 1 km every point would be out of reach and -200.00 written throughout.
bool RadiusBoxValid(const QLineEdit& box, UserInteraction& ui) {
    return BoxesHoldNumbers(ui, {{&box, kTenderRadiusCaption, Quantity::CheckRadius}});
}

}  // namespace

FormPDVB::FormPDVB(AppState& state, UserInteraction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), ui_(ui) {
    setObjectName("FormPDVB");
    setWindowTitle("PDVB");
    setFixedSize(520, 300);

    Label10 = TitleCaption("Label10", "File per bandi DVBT-2 Italia", QRect(16, 12, 488, 24), this);

    Label1 = Caption("Label1", "Max RdC (Km)", QRect(16, 52, 130, 22), this);
    pvrdc = Box("pvrdc", QRect(150, 50, 70, 24), this, true);
    pvrdc->setText("300");

    // Builds one file row and hands its three controls back through references to the member
    // pointers. The image numbers don't follow the row order: Image3 is national, Image1 foreign,
    // Image2 population.
    const auto row = [this](const char* caption, const char* label, const char* path, const char* image, int y,
                            QLabel*& captionOut, QLabel*& pathOut, QToolButton*& imageOut) {
        captionOut = Caption(label, caption, QRect(16, y, 130, 22), this);
        pathOut = PathField(path, ".csv", QRect(150, y, 318, 24), this);
        imageOut = Picture(image, "Scegli il file", QStyle::SP_DialogOpenButton, QRect(474, y - 1, 28, 26), this, 20);
    };
    row("File PDV Nazionali", "Label4", "pdvnaz", "Image3", 92, Label4, pdvnaz, Image3);
    row("File PDV Esteri", "Label5", "pdvest", "Image1", 126, Label5, pdvest, Image1);
    row("File PDV Popolazione", "Label6", "pdvpop", "Image2", 160, Label6, pdvpop, Image2);

    Command1 = Button("Command1", "Crea files csv", QRect(190, 204, 140, 30), this);

    pgc = new QFrame(this);
    pgc->setObjectName("pgc");
    pgc->setFrameShape(QFrame::Box);
    pgc->setGeometry(16, 244, 488, 14);
    // pg lies inside pgc with a border of one pixel, so its full width is 486 of the frame's 488
    // pixels; ShowProgress counts on this.
    pg = new QFrame(pgc);
    pg->setObjectName("pg");
    pg->setStyleSheet("background-color: #000080;");
    pg->setGeometry(1, 1, 0, 12);
    Label7 = Caption("Label7", "Running...", QRect(16, 264, 488, 22), this);
    // Has to come after Command1, pgc, pg and Label7 exist, since it uses all four.
    ShowIdle();

    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    CentreOnScreen(*this);
}

void FormPDVB::Image3_Click() { Pick(pdvnaz); }
void FormPDVB::Image1_Click() { Pick(pdvest); }
void FormPDVB::Image2_Click() { Pick(pdvpop); }

// A cancel also discards an earlier choice: the label goes back to the pattern.
void FormPDVB::Pick(QLabel* path) {
    const std::optional<std::string> chosen =
        ui_.ChooseOpenFile("", PdvFolder(state_.program.AppPath, "pdvforniti"), {{"File csv", {"*.csv"}}});
    path->setText(Qs(chosen ? *chosen : std::string(kNoFile)));
}

void FormPDVB::Command1_Click() {
    if (runCommand) runCommand(UserCommand::ProtectionTender, "Crea files csv", [this] { Run(); });
    else Run();
}

// Fractions outside 0 to 1 are clamped and the width is cut to whole pixels: 0.4 of 486 gives 194.
void FormPDVB::ShowProgress(const std::string& text, double fraction) {
    const int inner = pgc->width() - 2;
    pg->resize(static_cast<int>(inner * std::clamp(fraction, 0.0, 1.0)), pg->height());
    Label7->setText(Qs(text));
}

void FormPDVB::ShowIdle() {
    Command1->show();
    pg->hide();
    pgc->hide();
    Label7->hide();
    Label7->clear();
}

void FormPDVB::Run() {
    if (!RadiusBoxValid(*pvrdc, ui_)) {
        pvrdc->setFocus();
        return;
    }
    // With the button hidden, a click can't start a second run during the ui_.Yield() calls of
    // this one.
    Command1->hide();
    pg->resize(0, pg->height());
    pg->show();
    pgc->show();
    Label7->setText("Run....");
    Label7->show();
    ui_.Yield();

    // Covers the exits that no catch below handles, such as the error for missing terrain tiles.
    // Being declared before running, it is destroyed after it, so the flag is restored before this
    // last ShowIdle.
    struct Idle {
        FormPDVB* window;
        ~Idle() { window->ShowIdle(); }
    } idle{this};
    RunningMark running(state_.studies.StudyRunning);

    if (!state_.terrain.tiles) throw std::logic_error("terrain tiles not loaded");
    // Only the model and the percentage of time are forced, in a copy of the settings: the
    // settings in force are the same after the run however it ends.
    PropagationSettings forced = state_.options.propagation;
    forced.PropModelName = kModelP1546;
    const PropagationTables& tables = state_.propagation;
    const FieldContext context{*state_.terrain.tiles, state_.stations, forced, state_.map,
                               tables.P1546CurveTable.get(), nullptr};

    TenderRunInput input;
    input.outputFolder = PdvFolder(state_.program.AppPath, "pdvelaborati");
    input.listPaths = {Std(pdvnaz->text()), Std(pdvest->text()), Std(pdvpop->text())};
    input.radiusText = Std(pvrdc->text());
    input.transmitters = WantedTenderTransmitters(state_.stations, state_.studies.columns);
    // RunTender chooses the percentage of time for each call. It is written into forced after
    // context was built, so context must refer to forced and not hold a copy. A field of 60 with
    // losses of 5 and 3 returns 52.
    input.field = [&](int slot, double lon, double lat, int timePercent) {
        forced.PropTimePercent = timePercent;
        const FieldResult r = FieldStrengthAt(context, lon, lat, slot, 2).result;
        return r.E - r.loss1 - r.loss2;
    };
    // A report without a fraction changes only the text; the bar keeps the last fraction shown.
    double shown = 0;
    input.progress = [&](const TenderProgress& p) {
        if (p.fraction) shown = *p.fraction;
        ShowProgress(p.text, shown);
        ui_.Yield();
    };
    TenderRunResult result;
    try {
        result = RunTender(input);
    } catch (const TenderListNotCorrect& list) {
        ShowIdle();
        ui_.Message(FileNotCorrectMessage(list.what()));
        return;
    } catch (const std::invalid_argument& refusal) {
        // The window goes idle before the message, so no running bar stands behind it;
        // StudyRunning is restored only when Run returns.
        ShowIdle();
        ui_.Message(refusal.what());
        return;
    }
    ShowIdle();
    ui_.Yield();
    ui_.Message(TenderEndMessage(input.outputFolder, result), "Fine elaborazione");
    // Reached only after a completed run; both refusals above return earlier.
    TellMissingTiles({}, *state_.terrain.tiles, ui_);
}

}  // namespace nebw
