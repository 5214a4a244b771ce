#pragma once
// Form13 (FM measurements) and FormQirx (DAB measurements, "Measure Viewer"): the viewers that
// stay beside the map while it moves. FormQirx loads a DAB receiver log into the run's sample
// store, draws it on the main map by level class or best server, and keeps its settings in the
// options file of the program folder.

#include "core/ui/ControlArray.h"
#include "measurements/DabMapDrawing.h"
#include "measurements/DabMapExport.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QAction;
class QRadioButton;
class QToolButton;

namespace nebw {

struct AppState;
class AppWindows;
class ClickablePicture;

class Form13 : public QWidget {
public:
    explicit Form13(QWidget* parent = nullptr);
};

class FormQirx : public QWidget {
    Q_OBJECT
public:
    FormQirx(AppState& state, AppWindows* windows, QWidget* parent = nullptr);

    // The load defaults, then the saved options.
    void Form_Load();
    // A log chosen in the file dialog, read into the sample store, its lists shown and the map
    // centred on it.
    void OpenFileMeasures();
    // Draws the loaded samples on the main map (the View button, and every map refresh while the
    // map shows measurements).
    void ViewMis();
    // The options file from the controls, and back (a missing or unreadable file leaves them).
    void SaveDabMapOptions();
    void LoadDabMapOptions();
    std::string ColoreLongToHex(std::int32_t colore) const { return ::nebw::ColoreLongToHex(colore); }

    // Handlers.
    void apri_Click();
    void btn_load_Click();
    void btn_view_Click();
    void btn_expgoo_Click();
    void btn_exit_Click();
    void Joint_Click();
    void PWR_Click();
    void CNR_Click();
    void MER_Click();
    void TII_Click();
    void kc_Change();
    void Tc_Click(int index);

    // What the drawing reads of the controls now.
    DabViewControls Controls() const;
    // The class colour box Tc(i)'s colour, and setting it.
    std::int32_t TcColour(int i) const { return TcColours_[static_cast<std::size_t>(i)]; }
    void SetTcColour(int i, std::int32_t colour);

    double kc_Ant = 16.3;  // dB, the number in kc

    // The last drawing's export rows, their label and class colours.
    const DabMapRows& DabExportRecords() const { return DabExportRecords_; }
    int DabDrawnCount() const { return DabDrawnCount_; }
    const std::string& DabValueLabel() const { return DabValueLabel_; }

    QMenuBar* menu;
    QAction* apri;
    QAction* bl1;
    QAction* Joint;
    QLabel* Label2;  // "DAB Measure Map Viewer"
    QToolButton* btn_load;
    QToolButton* btn_view;
    QToolButton* btn_expgoo;
    QToolButton* btn_exit;
    QToolButton* Image1;
    QToolButton* Image4;
    QLabel* fileloaded;
    QLineEdit* samples;
    QLabel* lbl_Eid;
    QComboBox* cmb_Eid;
    QLabel* lbl_Tii;
    QComboBox* cmb_Tii;
    QGroupBox* Frame1;
    QRadioButton* PWR;
    QRadioButton* CNR;
    QRadioButton* MER;
    QRadioButton* TII;
    QCheckBox* reloadmap;
    QLineEdit* sens;
    QLabel* kc_lbl;
    QLineEdit* kc;
    ControlArray<QLineEdit*, 5> Tv;
    ControlArray<QLineEdit*, 5> TvL;
    ControlArray<ClickablePicture*, 5> Tc;
    QCheckBox* BsEna;
    ControlArray<QLabel*, 10> Bsn;
    ControlArray<QLabel*, 10> Bsc;

private:
    void ShowStatus(const std::string& text);
    void HideTiiFilter();

    AppState& state_;
    AppWindows* windows_;
    std::array<std::int32_t, 5> TcColours_{};
    DabMapRows DabExportRecords_;
    int DabDrawnCount_ = 0;
    std::string DabValueLabel_;
    std::array<std::int32_t, 6> DabClassColours_{};
};

}  // namespace nebw
