#pragma once
// Form09: the multi-project window ("Multi Project Analyzer"), the front end of the analysis that
// joins many projects, or one project per row of a station table, into one map. While it is open
// the program is in multi-project mode (MpActive): opening keeps slot 0 (station_tmp.txt), the
// option set (option_mp0.txt) and the map view (MpSavedView), closing puts them back.
//
// The rows are a list view over MultiProjectState::MpRows: a check box and the name in the first
// column (a click on either toggles the row), the detail right-aligned in the second. A folder
// tree stands for the drive and folder pickers; choosing a folder in it lists that folder.

#include "app/CommandScope.h"

#include "multiproject/ProjectFolderRun.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QFileSystemModel;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;
class QTreeView;
class QTreeWidget;

namespace nebw {

struct AppState;
class WindowOpeners;
class UserInteraction;

// What a run shows on the main view, needing no window: the flows' changes announced on the
// change bus, the joined map's layers closed and its totals set beside it (MainViewCaptions),
// each announced for the windows there are.
MpRunHooks MainViewRunHooks(AppState& state);

class Form09 : public QWidget {
    Q_OBJECT
public:
    // The window shell creates it and gives it the other windows: the main window and the option
    // dialog, which opening and closing reach.
    Form09(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent = nullptr);

    // ---- The project-folder run ----
    // Perform Study: refused when the list was read from tempPrj; LogError.txt removed and tempPrj
    // emptied (a file that cannot be removed is reported and nothing starts), the commands taken
    // away, the run over the checked projects.
    void PerformStudy();
    // The listed projects as the run reads them (folder, files, check boxes, transmitter counts).
    MpProjectRows ListedProjects() const;
    // How row i of the list is shown while the run works on it and after.
    void MarkRow(int row, MpRowMark mark);
    // The marks the last run gave, by row.
    std::vector<MpRowMark> rowMarks;

    // The threshold a saved option set changed, in the label of the run.
    void ShowChangedThreshold(std::int16_t threshold);

    // Opening (on the first show): keeps the view, slot 0 and the option set, enters
    // multi-project mode. Closing (the close box or Exit outside a run): puts them back.
    void Form_Load();
    void Form_Unload();
    // Slot 0 into the program folder's station_tmp.txt; false when it cannot be written.
    bool SaveStation();
    // Slot 0 back from station_tmp.txt (the file then removed), TxLast 0; false when the file
    // could not be read (it then stays, and TxLast keeps its value).
    bool LoadStationPrec();

    // The handlers of the controls.
    void imgOpn_Click();
    void Dir1_Change(const QString& folder);
    void DirSel_Click();
    void imgTable_Click();
    void imgOpt_Click();
    void ckRecalc_Click();
    void ckQlt_Click();
    void Prj_Click(int i);
    void SelAll_Click();
    void Image6_Click();
    void Image3_Click();
    void import_agcom_Click();
    // Lists the folder in PrjDirName: the fitting project files as checked rows.
    void LoadProjectFolder();
    // Lists a plants table: row i for line i, checked, when the line has a station; a line without
    // one keeps its place as a hidden row. PrjDirName becomes the path, lblMPTB "1". Damaged lines
    // are left out and counted in one message; a file with no station is refused ("File not
    // correct...") and the rows listed before stay. False when nothing was listed.
    bool LoadPlantsTable(const std::string& path);
    // Whether row i is shown (a plants-table line without a station has a hidden row).
    bool RowListed(int i) const;
    // Whether a shown row is ticked: Perform Study runs only then.
    bool AnyRowTicked() const;

    // Rows, for the listings and the runs. Clearing empties MpProjectList and MpRows.
    void ClearRows();
    // Row r (= the rows so far): name, detail, checked; MpRows grows with it.
    void AddRow(const std::string& Prj, const std::string& PfF);
    // After a listing: every row checked through SelAll, its caption with the count.
    void FinishRows();
    int RowCount() const;
    // Row i's check box (MpRows[i].Sel as the list shows it).
    bool RowSelected(int i) const;
    // Row i's caption (its name followed by `suffix`), text colour (00BBGGRR) and background
    // (opaque white or transparent), as the runs mark the project at work and its result.
    void MarkRow(int i, const std::string& suffix, std::int32_t colour, bool opaque);
    // The list scrolled so that row i shows.
    void ScrollToRow(int i);
    // The list's scroll bar (VScroll1).
    QScrollBar* VScroll1() const;

    // Menu entries, by their names.
    QAction* import_agcom;  // menu "Import TD"
    QAction* dabpdv;        // menu "DAB PdV"

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Controls, by their names.
    QToolButton* imgOpn;    // "Select Project Directory"
    QToolButton* imgTable;  // "Select Plants Table"
    QToolButton* imgOpt;    // "Setting"
    QToolButton* Image6;    // "Perform Study"
    QToolButton* Image3;    // "Exit"
    QFrame* Shape1;
    QLabel* lblRecalc;
    QCheckBox* ckRecalc;    // "Recalculate"
    QLabel* lblRes;
    QCheckBox* ckRes;       // "Fine Resol."
    QLabel* lblQlt;
    QCheckBox* ckQlt;       // "Quality"
    QPushButton* SelAll;    // checkable: "Unselect All n Files" / "Select All n Files"
    QTreeView* Dir1;        // the folder tree (drive and folder)
    QPushButton* DirSel;    // "Load all projects from selected folder"
    QTreeWidget* Picture1;  // the rows
    QLineEdit* EvBar;       // status line of the window and of the runs
    QLabel* PrjDirName;     // hidden: the folder (or plants table) of the list
    QLabel* lblMPTB;        // hidden: "0" project folder, "1" plants table
    // "Demograph. threshold: <PopThreshold> dBµV/m"
    QLabel* l_thr;

    CommandEnv Commands();
    void TakeThreshold();
    // The folder model under Dir1.
    void FolderTree();
    // The list mode's options after a project-folder listing.
    void ShowFolderOptions();

    AppState& state_;
    // The runs of Perform Study, inside its command: by lblMPTB, the project folder or the station
    // table.
    void RunProjectFolder();
    void RunStationTable();
    // LogError.txt removed and tempPrj emptied; false (told) when a file stays.
    bool ClearRunFiles();
    // What both runs read and write of the program state.
    // The hooks both runs give alike: the main view's (MainViewRunHooks), the status line, the
    // rows and the list.
    MpRunHooks SharedRunHooks();
    // The window's commands wait for a run, Exit alone staying to ask it to stop; back, they show
    // as before the run.
    void PutAwayRunCommands();
    void GiveBackRunCommands();
    bool selAllBeforeRun_ = false;
    void AddHiddenRow();

    UserInteraction& ui_;
    WindowOpeners& windows_;
    QFileSystemModel* folders_ = nullptr;
    QString shownFolder_;  // the folder the tree brings into view once its parents are read
    bool loaded_ = false;
    bool FolderListArmed = false;  // a folder chosen in Dir1 is listed at once
    bool listing_ = false;         // a listing is being built: no run starts on it
};

}  // namespace nebw
