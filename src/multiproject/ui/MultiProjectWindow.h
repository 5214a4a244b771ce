#pragma once
// Form09: the multi-project window ("Multi Project Analyzer"), the front end of the analysis that
// joins many projects, or one project per row of a station table, into one map. For now it holds
// the demographic threshold label and takes the threshold when it opens.

#include <QWidget>

#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;

namespace nebw {

struct AppState;

class Form09 : public QWidget {
    Q_OBJECT
public:
    explicit Form09(AppState& state, QWidget* parent = nullptr);

    // Draws the joined map of the last run on the main map with the current level-scale colours
    // and legend. Nothing to draw yet: the runs that make the joined map come later.
    void MakeMpMap();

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
};

}  // namespace nebw
