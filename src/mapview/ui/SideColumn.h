#pragma once
// The main window's side column: the logo, the transmitter panel picTxPar and list picMTxPar, the
// legend panel (notes, zoom, date, population, legend rows, model and version captions) with its
// hidden copy for the KMZ export, the measurement panel and the protection-point panel with the
// checks that fill it. A view of Form01, which holds it and places its panels.

#include "mapview/MainViewShown.h"
#include "measurements/DabMapDrawing.h"
#include "measurements/FmMeasureMap.h"
#include "core/ui/ControlArray.h"

#include <Qt>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFrame;
class QImage;
class QLabel;
class QPushButton;
class QWidget;

namespace nebw {

class MainViewCaptions;
struct ElevationLegend;
struct MainWindowLayout;

// A caption's name and index as its control's object name gives them ("lav_4": lav, 4).
using CaptionKey = std::pair<std::string, std::optional<int>>;
// The key of a label, button or notes box; none for another control or one without a name.
std::optional<CaptionKey> CaptionKeyOf(const QWidget* w);
// The background a control paints: its style sheet's, else its palette's when it fills its
// background; none when it paints none of its own.
std::optional<ShownCaption::Colour> OwnBackground(const QWidget* w);
// `style` with the background the control's own style sheet declares, if any: the sheet that
// changes the control's other declarations and leaves its caption's background as it is.
QString StyleKeepingBackground(const QWidget* w, const QString& style);

struct AppState;
class WindowOpeners;
class ClickablePicture;
class MainFrame;
class NotesBox;
class UserInteraction;
struct OverlayPanels;
struct PdvOutcome;
struct PdvRun;
struct StudyLegend;

class SideColumn {
public:
    SideColumn(MainFrame& frame, AppState& state, UserInteraction& ui, WindowOpeners& windows);

    // Construction, in the frame's order.
    void BuildLogo(QWidget* central);
    void BuildTransmitterPanels();
    void BuildLegend();
    void BuildPdvPanel();
    void BuildMeasurePanel();
    void BuildLegendCopy();
    // The mouse of the list, the transmitter badge, the project line and the population caption.
    void HookPanelLabels();

    // The labels and panels painted from the main view model's captions. Every function below
    // that shows something sets those captions through the model's function of its panel, then
    // paints; nothing else writes a caption's text, visibility or background.
    void PaintCaptions();
    // The panels whose labels the captions name.
    std::vector<QWidget*> CaptionPanels() const;

    // The side panels as the overlay refresh composed them.
    void ShowOverlayPanels(const OverlayPanels& panels);
    // The study legend in the legend panel.
    void ShowStudyLegend(const StudyLegend& legend);
    // A value line lav(k) of the transmitter panel (2 the position, 4 the elevation).
    void ShowPanelValue(int k, const std::string& text);
    // The zoom caption of the map's scale ("Zoom Lev: 200.0").
    void ShowZoomCaption(double MapScale);
    // The elevation map's legend.
    void ShowElevationLegend(const ElevationLegend& legend);
    // The position and ground elevation of a point picked on the map (lav(2), lav(4)).
    void ShowPickedPoint(double lon, double lat, float elevation);
    // The receiving-antenna caption and the covered population of an overlay refresh; the
    // population caption alone, or its visibility alone.
    void ShowPopulation(const std::string& antenna, const std::string& population);
    void ShowPopulationCaption(const std::optional<std::string>& caption, std::optional<bool> visible);
    bool PopulationCaptionShown() const;
    // The project notes; the date and time of the study shown.
    void ShowNotes(const std::string& notes);
    void ShowStudyStamp(const std::string& date, const std::string& time);
    // The legend and the study stamp away: the picture they belong to is no longer on show.
    void DropStudyLegend();
    // The mark of the missing terrain the study on show was computed over ("" for none).
    void ShowTerrainMark(const std::string& mark);
    // The list headers and legend rows hidden (the window's load); the list emptied but for its
    // first row (a new project).
    void HideListAndLegend();
    void EmptyTxList();
    // The DAB check's panel of the result on the map (ProtectionState::PanelOfNow) over the
    // legend, or, when none belongs to it, no panel and the receiving-antenna caption back.
    void ShowPdvPanel();
    // The transmitter panels and the measurement panel down under a joined map.
    void HidePanelsForJoinedMap();
    // The measurement maps of the DAB and FM viewers: the legend (title and rows) and the
    // measurement panel picMeasure shown where the transmitter panel stands, or hidden.
    void ShowMeasureLegend(const DabLegend& legend);
    void ShowMeasureLegend(const FmLegend& legend);
    void ShowMeasurePanel(const DabMeasurePanel& panel);
    void ShowMeasurePanel(const FmPanelTexts& panel);
    void HideMeasurePanel();
    // The legend copy filled from the legend panel, shown, and saved as a Windows bitmap.
    void SaveLegendCopy(const std::string& bmpPath);

    // The protection-point checks of DVB-T and DVB-T2 on the project's lists (the DAB check is a
    // flow its dialog runs). Markers go on the map picture, the report is written and opened.
    void pdvt();
    void pdvt2();

    // The card of a transmitter beside its marker or its row of the list.
    void PlaceTxCard(QWidget* anchor, bool besideMarker);
    void OpenStationEditor(int slot, bool hideFirst);
    bool ActiveIsStationEditor() const;
    void RecolourRows();
    void lblTx0_MouseDown(Qt::MouseButton button);
    void Label71_MouseDown(int i, Qt::MouseButton button);
    void Label71_MouseMove(int i);
    void Label48_Click(int i);
    void Label23_Click(int i);
    void Label29_Click();

    // The frame's layout: the logo, legend, transmitter, check and measurement panels in place.
    void PlacePanels(const MainWindowLayout& layout);
    // The logo picture (a null image for none).
    void ShowLogo(const QImage& logo);
    // The project notes as a project file keeps them (the first 399 characters); the notes box
    // painted again after the map under it changed.
    std::string NotesToSave() const;
    void RepaintNotes();

private:
    MainViewCaptions& Captions();
    // popol.csv while the count on show is that of the inputs of now.
    std::optional<std::string> PopulationTableNow();
    // The legend's swatches framed or not, and the captions painted.
    void PaintLegend(bool border);
    // A protection-point check on the map picture with the frame's progress and stop button;
    // the end steps (status, overlay refresh, progress hidden) run however it ends.
    PdvOutcome RunPdvCheck(const std::function<PdvOutcome(PdvRun&)>& check, std::optional<int> modelChoice);

    MainFrame& frame_;
    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners* windows_;
    std::map<CaptionKey, QWidget*> controls_;  // the captions' controls, found on the first paint

    QWidget* picLogo = nullptr;
    QLabel* ZezuDU = nullptr;
    QWidget* picTxPar = nullptr;
    QWidget* picMTxPar = nullptr;
    QWidget* picLgnd = nullptr;
    QFrame* picPdv = nullptr;        // protection-point results, hidden at start
    QLabel* pdvmodprop = nullptr;    // the model of the last DAB check, in picPdv
    QWidget* picMeasure = nullptr;
    // Its title Label8 ("TRAVEL CHECK MEASURES" until a drawing names it), the caption Label6
    // ("Measures File"), the log name lav(25) and the rows lac(41..44) / lav(41..44).
    QLabel* Label8 = nullptr;
    QLabel* Label6 = nullptr;
    std::map<int, QLabel*> lavMeasure;  // lav(25), lav(41..44); lac(41..44) are in lac
    // Legend panel.
    NotesBox* Text4 = nullptr;  // project notes, several lines
    QLabel* lblZL = nullptr;    // "Zoom Lev: ..."
    QLabel* Label29 = nullptr;  // covered-population caption
    QLabel* lblTerrainMissing = nullptr;  // the study's missing terrain
    QLabel* Label7 = nullptr;   // receiving-antenna caption / population figure
    QLabel* lblData = nullptr;
    QLabel* lblOra = nullptr;
    QLabel* Label18 = nullptr;           // legend title
    ControlArray<QLabel*, 12> Label1;   // legend colour boxes
    ControlArray<QLabel*, 12> Label1d;  // legend captions
    ClickablePicture* lblMod = nullptr;   // "Modulation:" line; a click shows the COFDM window
    ClickablePicture* Label61 = nullptr;  // version caption
    QLabel* Label65 = nullptr;            // propagation-model caption beside the legend title
    // The hidden copy of the legend that the KMZ export takes its legend picture from: colour
    // boxes, captions, title, model caption and modulation line of the legend panel.
    QFrame* picLgndGoo = nullptr;
    ControlArray<QLabel*, 12> lgoo1;
    ControlArray<QLabel*, 12> lgoo1d;
    QLabel* lgoo18 = nullptr;
    QLabel* lgoo65 = nullptr;
    QLabel* lgooMod = nullptr;
    // Transmitter panels. One transmitter: its number badge, the broadcaster line, values lav(k)
    // and their captions lac(k) by the indexes the panel uses.
    QLabel* lblTx0 = nullptr;
    ControlArray<QLabel*, 2> Label23;  // broadcaster line of picTxPar, project line of picMTxPar
    ControlArray<QLabel*, 15> lav;     // lav[4] "Elev ... m"
    std::map<int, QLabel*> lac;
    // The list: headers Label47, Label2, Label4, Label5, Label15, Label16, Label17, Label22, and per
    // row the number button, site, interferer mark, frequency or channel, power, broadcaster.
    std::vector<QLabel*> listHeaders;
    QLabel* Label2 = nullptr;
    QLabel* Label15 = nullptr;
    ControlArray<QPushButton*, 20> Label71;
    ControlArray<QLabel*, 20> Label48;
    ControlArray<QLabel*, 20> Label51;
    ControlArray<QLabel*, 20> Label49;
    ControlArray<QLabel*, 20> Label50;
    ControlArray<QLabel*, 20> Label52;
};

}  // namespace nebw
