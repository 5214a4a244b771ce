#pragma once
// Form13 (FM measurements, "Measure") and FormQirx (DAB measurements, "Measure Viewer"): the
// viewers that stay beside the map while it moves. Form13 loads an FM drive-test log into the
// run's FM sample store, draws it on the main map by level, quality or difference classes and
// exports it as text and KML. FormQirx loads a DAB receiver log into the run's sample store, draws
// it on the main map by level class or best server, and keeps its settings in the options file of
// the program folder.

#include "core/ui/ControlArray.h"
#include "measurements/DabMapDrawing.h"
#include "measurements/DabMapExport.h"
#include "measurements/FmMeasureMap.h"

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
    Q_OBJECT
public:
    Form13(AppState& state, AppWindows* windows, QWidget* parent = nullptr);

    // The initial values: sensitivity 400, level classes, draw and export buttons hidden.
    void Form_Load();
    // A log chosen in the file dialog, read into the FM sample store, its frequencies listed and
    // the map centred and zoomed on its route.
    void OpenFileMeasures();
    // Draws the loaded samples on the main map (the draw button, and every map refresh while the
    // map shows FM measurements).
    void ViewMis();

    // Handlers.
    void apri_Click();
    void Image5_Click();
    void Image6_Click();
    void Image1_Click();  // five-field text export
    void Image4_Click();  // three-field text export
    void Image2_Click();  // misure.kml
    void Image3_Click();  // exit
    void Joint_Click();
    void Check6_Click();
    void Combo2_Click();
    void Combo1_Click() {}
    void Check1_Click();
    void Check2_Click();

    // What the drawing and the exports read of the controls now.
    FmViewSettings Settings() const;

    // The selected FrequencySlot; after a log whose lines were all refused it may lie outside
    // 0..410, and then the single-frequency drawing draws nothing.
    std::int64_t NFreMis = 0;
    std::string MsgS;  // the selected frequency as listed ("098.50")
    FmReferenceLevels MisRefLevel;

    QMenuBar* menu;
    QAction* apri;
    QAction* bl1;
    QAction* Joint;
    QLabel* Label1;  // "Visualizzazione misure"
    QToolButton* Image5;
    QToolButton* Image6;
    QToolButton* Image2;
    QToolButton* Image1;
    QToolButton* Image4;
    QToolButton* Image3;
    QLabel* tx1;
    QGroupBox* Frame2;  // the filters
    QCheckBox* Check6;
    QComboBox* Combo2;
    QCheckBox* Check5;
    QComboBox* Combo1;
    QCheckBox* Check3;
    QGroupBox* Frame1;  // "Visualizza"
    QRadioButton* LIV;
    QRadioButton* QUA;
    QGroupBox* Frame3;  // map reset, sample count, K and sensitivity
    QCheckBox* Check4;
    ControlArray<QLineEdit*, 3> posta;
    QCheckBox* Check1;
    QCheckBox* Check2;

private:
    enum class TextExport { Txt, Xyz };
    void ExportText(TextExport kind);
    void ShowStatus(const std::string& text);
    // posta(0) and the draw button for the sample count of slot NFreMis.
    void ShowSampleCount();
    void FillCombo1(const std::vector<std::string>& codes);

    AppState& state_;
    AppWindows* windows_;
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
