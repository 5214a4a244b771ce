#pragma once
// Form09: the multi-project window ("Multi Project Analyzer"), the front end of the analysis that
// joins many projects, or one project per row of a station table, into one map. For now it holds
// the demographic threshold label and takes the threshold when it opens.

#include "multiproject/ProjectFolderRun.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;

namespace nebw {

struct AppState;
class AppWindows;

class Form09 : public QWidget {
    Q_OBJECT
public:
    explicit Form09(AppState& state, QWidget* parent = nullptr);

    // Draws the joined map of the last run on the main map with the current level-scale colours
    // and legend (by field, or by COFDM quality when MpQualityMode is 1). Before any run it draws
    // nothing; a redraw asked for during a drawing is dropped.
    void MakeMpMap();

    // ---- The project-folder run ----
    // The windows the run drives (the main window, the study settings) and the seam.
    void UseWindows(AppWindows& windows);
    // Perform Study: LogError.txt removed and tempPrj emptied (a file that cannot be removed is
    // reported and nothing starts), the commands taken away, the run over the checked projects.
    void PerformStudy();
    // The listed projects as the run reads them (folder, files, check boxes, transmitter counts).
    MpProjectRows ListedProjects() const;
    // How row i of the list is shown.
    void MarkRow(int row, MpRowMark mark);
    // Until the list rows are built: what ListedProjects returns, and the marks given.
    MpProjectRows listedRows;
    std::vector<MpRowMark> rowMarks;

    // "Demograph. threshold: <PopThreshold> dBµV/m"
    QLabel* l_thr;
    // The threshold a saved option set changed, in the label of the run.
    void ShowChangedThreshold(std::int16_t threshold);

protected:
    // Opening: the threshold of the run is the served field of the current option set.
    void showEvent(QShowEvent* event) override;

private:
    QFrame* Picture1;  // the rows of projects or stations
    QLineEdit* EvBar;  // status line of the window and of the runs

    AppState& state_;
    AppWindows* windows_ = nullptr;
};

}  // namespace nebw
