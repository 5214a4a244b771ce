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
#include "measurements/MeasureView.h"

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
class WindowOpeners;
class ClickablePicture;

// The map's measurement view painted from the drawing the program holds for a viewer, whether
// the viewer's window is still open or not: the map repainted first when the drawing asks for it,
// then the drawing announced (FmMeasureDrawing, DabMeasureDrawing), which the main window shows as
// the legend, the track, the overlays and the measurement panel. Every repaint of the main map
// while it shows measurements comes here. With no drawing to paint (none asked for, or the
// samples it was asked on are no longer loaded) the map leaves the measurement view. Returns the
// drawing painted, nullptr when none.
const FmMeasureDrawing* ShowFmMeasurements(AppState& state);
const DabDrawing* ShowDabMeasurements(AppState& state);
// The drawing each viewer last asked for, on the map window of now (the kept one while its inputs
// are those of now); nullptr when there is none. What the main window shows of a measurement view.
const FmMeasureDrawing* FmMeasureDrawingOfNow(AppState& state);
const DabDrawing* DabMeasureDrawingOfNow(AppState& state);

class Form13 : public QWidget {
    Q_OBJECT
public:
    Form13(AppState& state, WindowOpeners* windows, QWidget* parent = nullptr);

    // The initial values: sensitivity 400, level classes, draw and export buttons hidden.
    void Form_Load();
    // A log chosen in the file dialog, read into the FM sample store, its frequencies listed and
    // the map centred and zoomed on its route.
    void OpenFileMeasures();
    // Draws the loaded samples on the main map with the settings of now (the draw button): the
    // drawing that later repaints of the map show, until the next one or Exit.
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

    QAction* apri;   // File > "Apri file misure"
    QAction* bl1;    // the File menu's disabled separator line
    QAction* Joint;  // File > "Unisci File Misure": the log merge window

private:
    QMenuBar* menu;
    QLabel* Label1;  // "Visualizzazione misure"
    QToolButton* Image5;  // open a log
    QToolButton* Image6;  // draw on the map
    QToolButton* Image2;  // export misure.kml
    QToolButton* Image1;  // five-field text export
    QToolButton* Image4;  // three-field text export
    QToolButton* Image3;  // exit
    QLabel* tx1;          // the log loaded
    QGroupBox* Frame2;  // the filters
    QCheckBox* Check6;  // "Filtro su Frequenza": only the frequency in Combo2
    QComboBox* Combo2;  // the log's frequencies
    QCheckBox* Check5;  // "Filtro su PI": only the programme code in Combo1
    QComboBox* Combo1;  // the log's programme codes
    QCheckBox* Check3;  // "Filtro su Center": a sample off the tuning centre counts as no signal
    QGroupBox* Frame1;  // "Visualizza"
    QRadioButton* LIV;  // draw by level
    QRadioButton* QUA;  // draw by quality
    QGroupBox* Frame3;  // map reset, sample count, K and sensitivity
    QCheckBox* Check4;  // "Reset Cartina": the map redrawn before the samples
    // Sample count (read-only), additional K (dB) and dot sensitivity (seconds of arc).
    ControlArray<QLineEdit*, 3> posta;
    QCheckBox* Check1;  // "Somma", hidden: with Check2, which drawing mode
    QCheckBox* Check2;  // "Differenza", hidden: the difference against the stored reference levels

    enum class TextExport { Txt, Xyz };
    void ExportText(TextExport kind);
    // False, with the refusal naming the box, when "K Aggiuntivo" or "Sens.Pallino" holds no
    // number; otherwise their texts become the accepted ones.
    bool BoxesHoldNumbers();
    std::string acceptedK_ = FmViewSettings().posta1;
    std::string acceptedSensitivity_ = FmViewSettings().posta2;
    void ShowStatus(const std::string& text);
    // posta(0) and the draw button for the sample count of slot NFreMis.
    void ShowSampleCount();
    void FillCombo1(const std::vector<std::string>& codes);

    AppState& state_;
    WindowOpeners* windows_;
};

class FormQirx : public QWidget {
    Q_OBJECT
public:
    FormQirx(AppState& state, WindowOpeners* windows, QWidget* parent = nullptr);

    // The load defaults, then the saved options.
    void Form_Load();
    // A log chosen in the file dialog, read into the sample store, its lists shown and the map
    // centred on it.
    void OpenFileMeasures();
    // Draws the loaded samples on the main map with the settings of now (the View button): the
    // drawing that later repaints of the map show, until the next one or Exit.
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
    void Tc_Click(int index);

    // What the drawing reads of the controls now.
    DabViewControls Controls() const;
    // The class colour box Tc(i)'s colour, and setting it.
    std::int32_t TcColour(int i) const { return TcColours_[static_cast<std::size_t>(i)]; }
    void SetTcColour(int i, std::int32_t colour);

    // The last drawing's export rows, their label and class colours.
    const DabMapRows& DabExportRecords() const { return DabExportRecords_; }
    int DabDrawnCount() const { return DabDrawnCount_; }
    const std::string& DabValueLabel() const { return DabValueLabel_; }

    QAction* apri;   // File > "Load LogFile"
    QAction* bl1;    // the File menu's disabled separator line
    QAction* Joint;  // File > "Merge Files": the log merge window

private:
    QMenuBar* menu;
    QLabel* Label2;  // "DAB Measure Map Viewer"
    QToolButton* btn_load;
    QToolButton* btn_view;
    QToolButton* btn_expgoo;  // export to GoogleEarth
    QToolButton* btn_exit;
    QToolButton* Image1;      // without behaviour, kept in the row
    QToolButton* Image4;      // without behaviour, kept in the row
    QLabel* fileloaded;       // the log loaded
    QLineEdit* samples;       // how many samples the log holds
    QLabel* lbl_Eid;          // "EID Filter"
    QComboBox* cmb_Eid;       // the log's ensembles
    QLabel* lbl_Tii;          // "TII Filter"
    QComboBox* cmb_Tii;       // the log's transmitter identities
    QGroupBox* Frame1;        // "View on Map": what the map shows
    QRadioButton* PWR;        // field strength
    QRadioButton* CNR;        // carrier to noise
    QRadioButton* MER;        // modulation error ratio
    QRadioButton* TII;        // C/N of the chosen transmitter identity
    QCheckBox* reloadmap;     // the map redrawn before the samples
    QLineEdit* sens;          // "Dist.Sensib": the track gap limit, seconds of arc
    QLabel* kc_lbl;           // "Kc Antenna"
    QLineEdit* kc;            // antenna factor, dB
    ControlArray<QLineEdit*, 5> Tv;   // class thresholds of C/N, MER and TII C/N, dB
    ControlArray<QLineEdit*, 5> TvL;  // class thresholds of the field, dBuV/m
    ControlArray<ClickablePicture*, 5> Tc;  // class colours; a click picks one
    QCheckBox* BsEna;                 // "Best Server": draw by best server
    ControlArray<QLabel*, 10> Bsn;    // best-server legend: the names
    ControlArray<QLabel*, 10> Bsc;    // best-server legend: the colours

    void ShowStatus(const std::string& text);
    void HideTiiFilter();
    DabViewControls accepted_;  // the boxes as View last accepted them

    AppState& state_;
    WindowOpeners* windows_;
    std::array<std::int32_t, 5> TcColours_{};
    DabMapRows DabExportRecords_;
    int DabDrawnCount_ = 0;
    std::string DabValueLabel_;
    std::array<std::int32_t, 6> DabClassColours_{};
};

}  // namespace nebw
