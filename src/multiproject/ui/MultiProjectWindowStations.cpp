// Form09: the station-table run (Perform Study over a plants table).

#include "multiproject/ui/MultiProjectWindow.h"

#include "app/AppState.h"
#include "core/ui/WindowOpeners.h"
#include "core/Interaction.h"
#include "core/TextFile.h"
#include "core/ui/WindowKit.h"
#include "multiproject/PlantsTable.h"
#include "multiproject/StationTableRun.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QTreeWidget>

#include <stdexcept>

namespace nebw {

// Takes a snapshot of the plants table and its rows, clears the files of the last run and hands
// both runs' shared hooks, with two of its own, to Agcom. It does nothing while MpRunState is not
// 0 or without project flows. Once the controls are put away, those two hooks are what brings them
// back.
void Form09::RunStationTable() {
    MultiProjectState& mp = state_.multiProject;
    if (mp.MpRunState != 0) return;
    // The flows need the terrain cache, there from the start-up on.
    std::optional<ProjectFlowState> flows = windows_.ProjectFlows();
    if (!flows) return;

    StationTableRows rows;
    rows.path = Std(PrjDirName->text());
    const std::optional<std::string> text = ReadFileBytes(rows.path);
    // Thrown before anything is removed or hidden, so an unreadable table leaves the last run's
    // files and the window as they were.
    if (!text) throw std::runtime_error("Unable to read " + rows.path);
    rows.text = *text;
    // Hidden rows are kept too, so that index i means the same table line in listed, checked and
    // entries.
    for (int i = 0; i < RowCount(); ++i) {
        rows.listed.push_back(RowListed(i));
        rows.checked.push_back(RowSelected(i));
        rows.entries.push_back(static_cast<std::size_t>(i) < mp.MpProjectList.size()
                                   ? mp.MpProjectList[static_cast<std::size_t>(i)]
                                   : std::string());
    }
    if (!ClearRunFiles()) return;

    PutAwayRunCommands();
    mp.MpFineRes = ckRes->isChecked();
    mp.MpQualityMode = ckQlt->isChecked() ? 1 : 0;
    mp.MpRunState = 1;
    MpRunContext c = MpRunContextOf(mp, *flows);
    MpRunHooks h = SharedRunHooks();
    h.restoreWindow = [this] { GiveBackRunCommands(); };
    h.finished = [this] {
        GiveBackRunCommands();
        Image3->show();  // hidden by a stop request
    };
    Agcom(c, rows, h);
}

}  // namespace nebw
