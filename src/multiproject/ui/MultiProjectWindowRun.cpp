// Form09: the project-folder run (Perform Study) and the drawing of the joined map.

#include "multiproject/ui/MultiProjectWindow.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "core/Interaction.h"
#include "core/NumberBox.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "core/ui/WindowKit.h"
#include "mapview/MainViewCaptions.h"
#include "mapview/ToolbarState.h"
#include "project/ProjectFlows.h"
#include "project/ProjectIO.h"
#include "studies/StudyFrame.h"
#include "studies/ui/StudySettingsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QFrame>
#include <QLineEdit>

#include <filesystem>

namespace nebw {

namespace {

// The run's turn to the window system, marked on the program's seam: a command the user starts
// meanwhile is checked against the run like any other, not taken for one the run started itself.
void Yield(UserInteraction& ui) {
    const UserInteraction::YieldMark turn(ui);
    QApplication::processEvents();
}

}  // namespace

MpProjectRows Form09::ListedProjects() const {
    const MultiProjectState& mp = state_.multiProject;
    MpProjectRows rows;
    rows.folder = Std(PrjDirName->text());
    for (std::size_t i = 0; i < mp.MpProjectList.size(); ++i) {
        rows.files.push_back(mp.MpProjectList[i]);
        rows.checked.push_back(RowSelected(static_cast<int>(i)));
        // "<n> TX": the count is the detail's first word.
        const std::string detail = i < mp.MpRows.size() ? mp.MpRows[i].PfF : std::string();
        rows.txCounts.push_back(static_cast<int>(BoxNumber(detail.substr(0, detail.find(' '))).value_or(0)));
    }
    return rows;
}

void Form09::MarkRow(int row, MpRowMark mark) {
    if (row < 0) return;
    if (rowMarks.size() <= static_cast<std::size_t>(row)) rowMarks.resize(static_cast<std::size_t>(row) + 1);
    rowMarks[static_cast<std::size_t>(row)] = mark;
    // Colours as 00BBGGRR.
    constexpr std::int32_t kBlack = 0x000000, kGreen = 0x009900, kBlue = 0xFF0000, kRed = 0x0000FF;
    switch (mark) {
        case MpRowMark::Plain: MarkRow(row, "", kBlack, false); break;
        case MpRowMark::Executing:
            MarkRow(row, " ...EXECUTING...", kGreen, true);
            // The row at work stays in sight: a run over a long list scrolls it down as it goes.
            ScrollToRow(row);
            break;
        case MpRowMark::Done: MarkRow(row, " ....DONE", kBlue, false); break;
        case MpRowMark::AntennaError: MarkRow(row, " ....Antenna Error!!", kRed, false); break;
        case MpRowMark::Failed: MarkRow(row, " ....FAILED", kRed, false); break;
        case MpRowMark::TerrainMissing: MarkRow(row, " ....Terrain missing", kRed, false); break;
    }
}

void Form09::PerformStudy() {
    // Refused while a study or another command runs; a fault that escapes the run ends as a message.
    RunCommand(Commands(), UserCommand::MultiProjectRun, "Perform Study", [this] {
        // No run starts on a list read from the folder every run empties.
        if (InRunWorkFolder(state_.program.AppPath, Std(PrjDirName->text()))) {
            windows_.Ui().Message(kRunWorkFolderMessage);
            return;
        }
        // The runs study through the project flows, which read the terrain tiles.
        if (!windows_.ProjectFlows()) {
            windows_.Ui().Message(kNoTerrainRunMessage);
            return;
        }
        const bool stationTable = BoxNumber(Std(lblMPTB->text())).value_or(0) != 0;
        // Nothing is removed or started for a list with no row ticked.
        if (!AnyRowTicked()) {
            windows_.Ui().Message(stationTable ? kNoStationTickedMessage : kNoProjectTickedMessage);
            return;
        }
        if (stationTable) RunStationTable();
        else RunProjectFolder();
    });
}

bool Form09::AnyRowTicked() const {
    for (int i = 0; i < RowCount(); ++i)
        if (RowListed(i) && RowSelected(i)) return true;
    return false;
}

bool Form09::ClearRunFiles() {
    UserInteraction& ui = windows_.Ui();
    const std::string& app = state_.program.AppPath;
    // A clean LogError.txt and tempPrj, or nothing starts.
    namespace fs = std::filesystem;
    std::vector<std::string> stuck;
    std::error_code ec;
    const fs::path log = fs::path(app) / kLogErrorFileName;
    fs::remove(log, ec);
    if (fs::exists(log)) stuck.push_back(log.string());
    const fs::path temp = fs::path(app) / kMultiProjectFolder;
    fs::create_directories(temp, ec);
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
        if (removeError) stuck.push_back(entry.path().string());
    }
    if (!fs::is_directory(temp)) stuck.push_back(temp.string());
    if (!stuck.empty()) {
        std::string text = "Unable to remove:";
        for (const std::string& s : stuck) text += "\n" + s;
        ui.Message(text);
        return false;
    }
    return true;
}

void Form09::PutAwayRunCommands() {
    selAllBeforeRun_ = !SelAll->isHidden();
    Image6->hide();
    SelAll->hide();
    imgOpn->setEnabled(false);
    imgTable->setEnabled(false);
    imgOpt->setEnabled(false);
    VScroll1()->hide();
}

void Form09::GiveBackRunCommands() {
    VScroll1()->setValue(0);
    VScroll1()->show();
    Picture1->setEnabled(true);
    Image6->show();
    SelAll->setVisible(selAllBeforeRun_);
    imgOpn->setEnabled(true);
    imgTable->setEnabled(true);
    imgOpt->setEnabled(true);
}

MpRunHooks MainViewRunHooks(AppState& state) {
    AppState* const s = &state;
    MpRunHooks h;
    h.refresh = [s](const ViewChanges& changes) { s->bus.Announce(changes); };
    h.closeMapState = [s] {
        JoinedMapLayers(s->settings, s->mapView);
        s->bus.Announce(ViewChanges{}.Add(ViewChange::Toolbar));
    };
    h.showTotals = [s](const std::string& caption, const std::string& notes) {
        SetJoinedMapTotals(s->mainView.captions, caption, notes);
        s->bus.Announce(ViewChanges{}.Add(ViewChange::Captions));
    };
    return h;
}

MpRunHooks Form09::SharedRunHooks() {
    MpRunHooks h = MainViewRunHooks(state_);
    h.status = [this](const std::string& text) { EvBar->setText(QString::fromStdString(text)); };
    h.yield = [this] { Yield(windows_.Ui()); };
    h.markRow = [this](int row, MpRowMark mark) { MarkRow(row, mark); };
    h.listEnabled = [this](bool enabled) { Picture1->setEnabled(enabled); };
    return h;
}

void Form09::RunProjectFolder() {
    MultiProjectState& mp = state_.multiProject;
    if (mp.MpRunState != 0) return;
    // The flows need the terrain cache, there from the start-up on.
    std::optional<ProjectFlowState> flows = windows_.ProjectFlows();
    if (!flows) return;

    if (!ClearRunFiles()) return;

    PutAwayRunCommands();
    const auto commandsBack = [this] { GiveBackRunCommands(); };

    mp.MpRecalc = ckRecalc->isChecked();
    mp.MpFineRes = ckRes->isChecked();
    mp.MpQualityMode = ckQlt->isChecked() ? 1 : 0;
    mp.MpRunState = 1;
    MpRunContext c = MpRunContextOf(mp, *flows);
    MpRunHooks h = SharedRunHooks();
    h.restoreWindow = commandsBack;
    h.finished = [this, commandsBack] {
        commandsBack();
        Image3->show();  // hidden by a stop request
    };
    RunMultiProjectStudy(c, ListedProjects(), h);
}

}  // namespace nebw
