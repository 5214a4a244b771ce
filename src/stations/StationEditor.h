#pragma once
// The station editor behind Form05 ("Station Parameter"): what its controls show, the working
// record read from them, the previous-value record they are compared with, and every command of
// the window. The editor never edits a slot in place: it shows one slot, compares the controls
// with the values last shown or committed, and writes the slot back only on commit
// (TempToArray). The change level of a commit decides which cached corner results of the slot
// the next study recomputes.
//
// Texts are UTF-8. Numbers typed into the boxes are read leniently (LeadingNumber) while the user
// types, for the change colours; a commit refuses, naming the box, any number box whose whole text
// is not one number (NumberBoxes), so a lenient reading never reaches a slot. Colours are red + 256 green + 65536 blue.

#include "core/MapWindow.h"
#include "core/NumberBox.h"
#include "core/ProtectionState.h"
#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

class UserInteraction;

// Back colours of the compared boxes.
inline constexpr std::int32_t kEditorBoxPlain = 0xFFFFFF;    // agrees with the stored slot
inline constexpr std::int32_t kEditorBoxChanged = 0x99FFFF;  // RGB(255, 255, 153)
inline constexpr std::int32_t kEditorBoxZero = 0x0000FF;     // RGB(255, 0, 0): refused by a commit

// The antenna a station gets when its antenna box is left empty.
inline constexpr const char* kDefaultAntennaName = "1-KATH-DIPOLE-FM";

// Indices of the Text1 boxes.
enum EditorTextBox : int {
    kPowerBox = 0,
    kFrequencyBox = 1,
    kAntennaBox = 2,
    kGainBox = 3,
    kRotationBox = 4,
    kTiltBox = 5,
    kHeightBox = 6,
    kBroadcasterBox = 7,
    kSiteNameBox = 8,
    kDelayBox = 9,
    kMiscLossBox = 10,
    kAntennaFolderBox = 11,
};

// What Form05's controls show, by the controls' names. Texts of boxes and combo boxes, list
// indices, whether a control is shown, and the back colours of the compared boxes.
struct StationEditorControls {
    std::string Text2 = "1";                 // "Station TX N.": the shown slot + 1
    std::string cmbStation;                  // "Stations dB" (its text)
    std::string txt_StatName;                // "Stat. Name"
    std::string Combo2;                      // "Sites dB" (its text)
    std::array<std::string, 3> posta;        // longitude, latitude (CoordinateText), elevation
    std::string rdc;                         // "Study Radius", km
    std::array<std::string, 12> Text1;       // by EditorTextBox
    std::string Combo1 = "FM";               // "Ch.": the channel shown
    int cmbOffset = 0;                       // "TV Offset" list index: None, Non Precision, Precision
    int cmbPol = 0;                          // "Polarization" list index: Vertical, Horizontal, Dual
    bool LED_ST = true;                      // stereo light shown
    bool LED_MO = false;                     // mono light shown
    bool FrequencyEnabled = true;            // Text1(1): only the channel "FM" leaves it to the user

    // Controls that only some services show.
    bool OffsetShown = false;                // lblOfs, cmbOffset
    bool ChannelShown = false;               // lblCh, Combo1
    bool StereoShown = true;                 // lblSte
    bool DelayShown = true;                  // lblDly, Text1(9), Label14(5)

    // Command pictures shown.
    bool Image1 = true;                      // "View Site on Google Earth"
    bool Image2 = false;                     // "Store parameters"
    bool Image4 = true;                      // "View Study Mask"
    bool Image5 = true;                      // "Add station in dataBase"
    bool Image6 = true;                      // "Add station in dataBase" beside the site name

    // Back colours of the compared boxes.
    std::int32_t txt_StatNameBack = kEditorBoxPlain;
    std::array<std::int32_t, 12> Text1Back = FilledBack<12>();
    std::array<std::int32_t, 3> postaBack = FilledBack<3>();
    std::int32_t rdcBack = kEditorBoxPlain;
    std::int32_t Combo1Back = kEditorBoxPlain;
    std::int32_t cmbOffsetBack = kEditorBoxPlain;
    std::int32_t cmbPolBack = kEditorBoxPlain;

private:
    template <std::size_t N>
    static std::array<std::int32_t, N> FilledBack() {
        std::array<std::int32_t, N> a{};
        a.fill(kEditorBoxPlain);
        return a;
    }
};

// The values last read from the controls, in the types of the slot fields they go to.
struct StationWorkingRecord {
    std::string TStatName;
    std::string TNome;             // site name
    double TLon = 0;               // arc-seconds
    double TLat = 0;
    std::int32_t TAltMan = 0;      // ground elevation, whole metres
    float TRDC = 100;              // study radius, km
    std::string TNEmi;             // broadcaster
    double TFre = 98.0;            // MHz
    std::string TCanale = "FM";
    std::int16_t TOfs = 0;
    bool TSter = true;
    float TPtTx = 1000;            // W
    float TAttSupp = 0.5f;         // dB
    std::int32_t TInDelay = 0;     // whole microseconds
    std::string TAntenna = kIsotropicAntennaName;
    std::int16_t TdbKIsoGain = 1;  // the gain unit flag of the antenna in slot 20
    std::string TDirAntenna;
    std::string TAntPat = kPatternNotLoaded;
    float TGuad = 0;               // gain in the unit TdbKIsoGain names
    std::int16_t TPol = 0;
    std::int16_t TAzimut = 0;
    float TTilt = 0;
    float TAltTx = 20;             // antenna height above ground, m
};

// The values at the moment the slot was last shown or committed. The pattern text has no twin.
struct StationPreviousRecord {
    std::string StatNamePrec;
    std::string NomePrec;
    double LonPrec = 0;
    double LatPrec = 0;
    std::int32_t AltManPrec = 0;
    float RDCPrec = 100;
    std::string NEmiPrec;
    double FrePrec = 98.0;
    std::string CanalePrec = "FM";
    std::int16_t OfsPrec = 0;
    bool SterPrec = true;
    float PtTxPrec = 1000;
    float AttSuppPrec = 0.5f;
    std::int32_t InDelayPrec = 0;
    std::string AntennaPrec = kIsotropicAntennaName;
    std::string DirAntennaPrec;
    float GuadPrec = 0;
    float daVIsoGainPrec = 1;
    std::int16_t PolPrec = 0;
    std::int16_t AzimutPrec = 0;
    float TiltPrec = 0;
    float AltTxPrec = 20;
};

// What a change of a slot does to the study results kept per slot (the corner caches, the class
// grid and the study columns). The studies provide them (SlotCachesOf, studies/SlotCaches.h); any
// left empty does nothing.
struct SlotCacheHooks {
    std::function<void(int slot)> MarkOutOfMap;         // the slot lies outside the map window
    std::function<void(int slot, int n)> FieldChanged;  // the field changed, not the path losses
    std::function<void(int slot, int n)> PathChanged;   // the path losses changed
    std::function<void(int slot)> Clear;                // every result of the slot emptied
    std::function<void(int from, int to)> Move;         // results and columns of one slot into another
    std::function<void(int slot)> Free;                 // the columns of a slot no longer in use cleared
};

// What the editor reads and writes beside its own controls and records: the program state owned
// by the other subsystems, for the whole run.
struct StationEditorContext {
    StationSlots& stations;
    SlotCacheHooks caches;
    bool& MapDemLoaded;              // the terrain of the map window is loaded
    const MapWindow& map;
    std::int32_t& DemMaxHeight;      // top of the elevation colour scale
    ProtectionState& protection;     // the protection-point result on the map, dropped by a store
    Settings& settings;              // the new-project dialog's site fields live here
    const std::string& AppPath;
    const std::string& PrjService;
    const bool& MpActive;
    UserInteraction& ui;
};

// Operations of the windows that own them. Any left empty does nothing.
struct StationEditorHooks {
    std::function<void()> LoadDEM;                           // terrain of the map window
    std::function<float(double lon, double lat)> TerrainHeight;  // m asl at a point, arc-seconds
    std::function<void()> PlaceTxLabels;                     // transmitter labels on the map
    std::function<void()> ShowTransmitters;                  // main window's panel, list and markers
    std::function<void()> StartDialogSiteChanged;            // Form03's site boxes from settings
    std::function<void()> SaveINI;                           // the settings file
    std::function<void()> chkf7;                             // study settings from the slots
    std::function<void()> ShowStudySettings;                 // Form20 shown
    std::function<void()> HideEditor;
    std::function<void()> ProtectionResultHidden;            // main window: panel off, caption on
    std::function<void()> ShowErpTables;                     // frmEirp
    std::function<void(int slot)> ShowAntennaPattern;        // Form17 drawing a slot
    std::function<void()> FillStationList;                   // cmbStation from the stations file
    std::function<void()> RefillSiteLists;                   // the five site lists after AddSite
    std::function<void()> DrawSiteMarkers;
    std::function<void(double lon, double lat)> SetProbePoint;  // ProbeLon, ProbeLat, arc-seconds
};

class StationEditor {
public:
    StationEditor(const StationEditorContext& context, StationEditorHooks hooks);

    StationEditorControls controls;
    StationWorkingRecord working;
    StationPreviousRecord previous;
    bool chchgDisab = false;           // the controls are being filled: no change is reported
    bool Scelta_Ant_in_Corso = false;  // an antenna file is being chosen: activation keeps the boxes

    // ---- Controls, records and slots ----

    // Shows slot im (0..20) in the controls and copies its antenna into slot 20.
    void ArrayToForm(int im);
    // Reads the controls into the working record. Empty antenna name or folder boxes get their
    // defaults, in the record and in the box.
    void FormToTemp();
    void TempToPrec();
    // Writes the working record into slot im and loads the slot's pattern; the editor's gain and
    // unit flag then replace those of the pattern file.
    void SetMatrixData(int im);
    // Compares the controls with the previous-value record, colours the compared boxes and
    // switches the command pictures. 0 nothing differs, -1 only names, 1 values that change the
    // field but not the path losses, 2 values that invalidate the path losses.
    std::int16_t CheckChange();
    // The number boxes a commit checks, by the captions the window shows (an empty elevation is
    // "not given"); with their quantities' ranges, or only as numbers.
    std::vector<NumberBoxText> NumberBoxes(bool ranged) const;
    // True when the number box of this caption holds a value of its quantity (a commit takes it).
    bool TakesNumber(std::string_view caption) const;
    // The refusal of the first position box that holds no coordinate, naming it; nullopt when
    // both hold one.
    std::optional<std::string> PositionRefusal() const;
    // The commit of slot im (0..19). False when refused (a box that holds no number or no
    // coordinate, zero power or
    // frequency, a value no project file holds, or No to the out-of-map warning): then nothing of the edit is stored. A failure of the terrain load or
    // of the settings file is reported; the committed slot stands.
    bool TempToArray(int im);

    // Frequency in MHz of a channel under the project's service.
    double Ch2Freq(std::string_view ch) const;
    // The controls of the project's service; the stereo lights follow slot im.
    void ShowServiceFields(int im);

    // ---- Opening ----

    void Form_Load();
    void Form_Activate();
    // Shows the slot whose number stands in Text2.
    void FormActivate();

    // ---- Handlers ----

    void Command3_Click();  // previous transmitter
    void Command5_Click();  // next transmitter
    void dbkpattern_Click();
    void Combo1_Click(const std::string& channel);
    void cmbOffset_Click(int index);
    void cmbPol_Click(int index);
    void Text1_Change(int index);
    void Text1_LostFocus(int index);
    void posta_GotFocus(int index);
    void posta_LostFocus(int index);
    void rdc_Change();
    void rdc_LostFocus();
    void LED_MO_Click();
    void LED_ST_Click();
    void Image10_Click();  // add a transmitter
    void Image11_Click();  // remove the shown transmitter
    void Image2_Click();   // store
    void Image3_Click();   // exit
    void Image4_Click();   // view study mask
    void Image1_Click();   // the site in an earth viewer
    void Image8_Click();   // choose an antenna file
    void Image9_Click();   // view the antenna diagram
    // The stations file (DbStationPath) and the site file (DbSitePath).
    void Image5_Click();      // save the stored transmitter as a station, under txt_StatName
    void Image6_Click();      // add the shown site to the site file
    void cmbStation_Click();  // load the station named by cmbStation into the boxes
    void Combo2_Click();      // the site named by Combo2 into the position boxes

private:
    int ShownSlot() const;  // Text2 - 1, within the transmitter slots
    void ShowSlot(int im);  // ArrayToForm, FormToTemp, TempToPrec, CheckChange
    // The position boxes as CoordinateTexts; the refusal of the first that holds no coordinate
    // (left as typed), naming it.
    std::optional<std::string> NormalisePositions();
    void ClearSlotCaches(int slot);
    void MoveSlotDown(int from);
    void LoadStationFields(const std::vector<std::string>& f);
    // Sets a Text1 box as typing would: its change handler runs when the text changes.
    void SetText1(int index, const std::string& text);
    void Call(const std::function<void()>& hook, const char* operation);

    StationEditorContext ctx_;
    StationEditorHooks hooks_;
};

}  // namespace nebw
