#pragma once
// Form05: the station editor ("Station Parameter"), where the transmitters of the project are
// edited one slot at a time. The window shows the editor model (stations/StationEditor.h) and
// hands every user action to it; other windows go through its named operations (ShowSlot,
// ListSiteNames, ...), and the model reads the boxes back before each command.

#include "mapview/CommandPolicy.h"
#include "project/ChangeBus.h"
#include "stations/StationEditor.h"
#include "core/ui/ControlArray.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nebw {

struct AppState;
struct FirstChannelDefaults;
struct ServiceSetup;
class WindowOpeners;
class ClickablePicture;
class SortedComboBox;
class UserInteraction;

class Form05 : public QWidget {
    Q_OBJECT
public:
    // The window shell creates it and gives it the other windows, which its commands reach.
    Form05(AppState& state, UserInteraction& ui, WindowOpeners& windows, QWidget* parent = nullptr);

    // Load: shows transmitter 1.
    void Form_Load();
    // Shows the transmitter whose number stands in Text2; callers write the number first.
    void FormActivate();

    StationEditor& Model() { return model_; }

    // What other windows ask of the editor.
    // Shows transmitter `slot` (0-based): its number into Text2, then the activation.
    void ShowSlot(int slot);
    // Makes `slot` the transmitter shown at the next activation.
    void PickSlot(int slot);
    // The slot (0-based) of the "Station TX N." box; -1 when it names none.
    int ShownSlot() const;
    // The transmitter moved on the map: its position, and the elevation box at 0 until the editor
    // reads the terrain again.
    void ShowMovedPosition(const std::string& lon, const std::string& lat);
    // The site file's names in the site list; the list's text stays.
    void ListSiteNames(const std::vector<std::string>& names);
    // The stored stations of the project's service in the station list.
    void ListStations(const std::vector<std::string>& names);
    // The names of the stations file in use (none when it cannot be read) into cmbStation.
    void ShowStationFile();
    // The service's channel list and which boxes and lights it uses.
    void ApplyServiceSetup(const ServiceSetup& setup);
    // A new project's first channel: the first entry of the channel list and its frequency text.
    // Returns that frequency as the box reads it back, MHz.
    double ShowFirstChannel(const FirstChannelDefaults& first);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SortedComboBox* Combo2;      // "Sites dB": the names of the site file, editable
    QLineEdit* Text2;            // "Station TX N.": the 1-based number of the slot shown, read-only
    SortedComboBox* cmbStation;  // "Stations dB": the stored stations of the project's service
    QComboBox* Combo1;           // "Ch.": the channel list of the project's service
    QComboBox* cmbOffset;        // "TV Offset"
    QComboBox* cmbPol;           // "Polarization"
    QLineEdit* txt_StatName;     // "Stat. Name"
    ControlArray<QLineEdit*, 3> posta;  // longitude, latitude, elevation
    QLineEdit* rdc;              // "Study Radius"
    // The station's field boxes by their index (EditorTextBox); 11, the antenna folder, is hidden.
    ControlArray<QLineEdit*, 12> Text1;
    // Mono and stereo lights in one place; exactly one of them is shown for a radio station.
    ClickablePicture* LED_MO;
    ClickablePicture* LED_ST;
    QToolButton* Command3;  // previous transmitter
    QToolButton* Command5;  // next transmitter
    QToolButton* Image10;   // add
    QToolButton* Image11;   // remove
    QToolButton* dbkpattern;  // "ERP TABLE"
    QToolButton* Image5;    // store the station in the stations file
    QToolButton* Image6;    // store the site in the site file
    QToolButton* Image1;    // site in an earth viewer
    QToolButton* Image8;    // "Load Antenna"
    QToolButton* Image9;    // "View Antenna Diagram"
    QToolButton* Image2;    // "Store parameters"
    QToolButton* Image4;    // "View Study Mask"
    QToolButton* Image3;    // "Exit"
    QLabel* lblCh;
    QLabel* lblOfs;
    QLabel* lblSte;
    QLabel* lblDly;
    QLabel* Label14_5;      // "µS"

    StationEditorHooks Hooks();
    // The boxes other windows may have written, into the model.
    void Gather();
    // The model into the controls.
    void ShowModel();
    // A model command: the boxes in first, the controls refreshed after.
    template <class F>
    void Run(F&& command);
    // A command that changes the slots: through the command table, then as Run.
    template <typename F>
    void Command(UserCommand command, const char* name, F&& work);
    void Form_Activate(QWidget* previous);

    AppState& state_;
    UserInteraction& ui_;
    WindowOpeners* windows_;
    StationEditor model_;
    // Ends with the window, so that a closed editor is never asked to show a change.
    ChangeBus::Subscription changesShown_;
};

}  // namespace nebw
