#pragma once
// Form03: the new-project dialog ("Initial Map Setting"). Loading it is the start-up loader: the
// settings, option files and every start-up table; "Go to Map" turns the user's choices into a
// new project and opens the main window; `servizio` adapts the other windows to the service.

#include "core/ui/ControlArray.h"
#include "project/ChangeBus.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace nebw {

struct AppState;
struct Settings;
class WindowOpeners;
class ClickablePicture;
class SortedComboBox;
class UserInteraction;

class Form03 : public QWidget {
    Q_OBJECT
public:
    Form03(AppState& state, WindowOpeners& windows, UserInteraction& ui, QWidget* parent = nullptr);

    // Load event: the start-up loader. Ends the program (through the windows' program end) when
    // the site file or the location table is missing or anything fails while loading.
    void Form_Load();
    // Activation: the zoom and service lists, the last service, and a project named on the
    // command line. Runs whenever the dialog is shown.
    void Form_Activate();

    // "Go to Map".
    // False when the service could not be set up (its option file); nothing is changed then.
    bool Image6_Click();
    // The service set-up of the other windows for PrjService; with CalFq a new project's slots get
    // the service's first channel.
    void servizio(bool CalFq);
    // Site pick from the site list.
    void Combo2_Click();
    // The chosen position in the external earth viewer.
    void Image1_Click();
    // Menu "Quit": the program ends without a question.
    void escixx_Click();

    // The boxes the settings file keeps, from and to the settings record.
    void ShowSettings(const Settings& settings);
    void TakeSettings(Settings& settings) const;

    // What other windows change in the dialog. Each writes the boxes as a user would, so the
    // dialog's own reactions follow (a new position puts the zoom box back to 200 km and copies
    // itself to the map centre); the record (AppState::newProject) follows the boxes.
    // The site of the next new project: position, the site list's text and the site name.
    void ShowSite(const std::string& lon, const std::string& lat, const std::string& search,
                  const std::string& name);
    // The centre of the next new project's map.
    void ShowCentre(const std::string& lon, const std::string& lat);
    // The zoom box's text, km.
    void ShowZoom(const std::string& km);
    void ShowMunicipality(const std::string& name);
    void ShowProjectName(const std::string& name);
    // The site file's names in the site list; the list's text stays.
    void ListSiteNames(const std::vector<std::string>& names);
    // Selects `service` in the service box (an empty text selects none). False, and nothing
    // changed, when the box does not list it.
    bool ShowService(const std::string& service);

    double scalamin = 200000;  // the map width a change of position falls back to, metres

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Text2;      // project name
    SortedComboBox* Combo2;  // site list "Search dB"
    QLineEdit* Text1;      // site name
    ControlArray<QLineEdit*, 11> posta;  // 0 longitude, 1 latitude; 9, 10 hidden map centre; others unused
    QComboBox* Combo1;     // zoom level, km
    QLineEdit* scala;      // hidden: map width in metres
    QComboBox* Combo4;     // service
    SortedComboBox* Combo3;  // hidden: municipality of the picked site
    ClickablePicture* Image6;  // "Go to Map"
    ClickablePicture* Image1;  // "View Site on Google Earth"
    QMenu* filexxx;

    void LoadSteps();
    void SetLoadingStatus(const char* text);
    void posta_Change(int index);
    void posta_LostFocus(int index);
    void FillSiteLists();
    // The service's set-up shown by the editor, the COFDM and option windows and the main menus.
    void ShowServiceSetup();
    // Every box into the record: connected to each box's change.
    void TakeBoxes();

    AppState& state_;
    // Ends with the window, so that a closed window is never asked to show a change.
    ChangeBus::Subscription changesShown_;
    WindowOpeners& windows_;
    UserInteraction& ui_;
};

}  // namespace nebw
