/*
 * Lets the user choose the three database files and carries each choice into the program. A click
 * on a file button runs its handler through RunCommand; the handler asks for a file, updates the
 * settings in AppState, shows the path and saves the settings. The site and stations handlers
 * first refuse unsuitable files, and after saving they read the names and tell the other windows.
 * The window hides itself when a choice succeeds and stays open when it is cancelled, refused or
 * unreadable.
 */
#include "stations/ui/DatabaseChoiceWindow.h"
#include "core/ui/WindowKit.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/TextFile.h"
#include "core/ui/SortedComboBox.h"
#include "startup/SettingsFile.h"
#include "app/CommandScope.h"
#include "core/ui/WindowOpeners.h"
#include "project/ProjectFlows.h"
#include "stations/DatabaseChoice.h"
#include "stations/StationSettings.h"
#include "stations/StationsFile.h"
#include "stations/ui/StationEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <array>
#include <exception>

namespace nebw {

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 250;
constexpr int kLeft = 16;
constexpr int kBoxWidth = 330;
constexpr int kRow = 24;
constexpr int kButton = 32;

constexpr int kIcon = 22;

}  // namespace

// The boxes hold placeholder file names until ShowSettings is called, so that call belongs before
// the window is shown.
Form18::Form18(AppState& state, UserInteraction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), ui_(ui) {
    setObjectName("Form18");
    setWindowTitle("dBase Selection");
    setFixedSize(kWidth, kHeight);

    Label2 = new QLabel("DataBases Selection", this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(0, 8, kWidth, 24);
    QFont title("DejaVu Sans", 11);
    title.setBold(true);
    Label2->setFont(title);

    struct Row {
        const char* label;
        const char* caption;
        const char* box;
        const char* design;
        const char* button;
    };
    // The order matters: the widgets are picked out by row index after the loop. Image3 is the
    // exit button, which is why the third row uses Image4.
    constexpr Row kRows[3] = {
        {"Label1", "Sites dBase File", "Text1", "site.sit", "Image1"},
        {"Label3", "Stations dBase File", "Text2", "stations.sta", "Image2"},
        {"Label4", "Demographic dBase File", "Text3", "istat16.txt", "Image4"},
    };
    std::array<QLineEdit*, 3> boxes{};
    std::array<QToolButton*, 3> buttons{};
    int y = 42;
    // Rows are 58 pixels apart, so they start at 42, 100 and 158. In each, the box begins 20 below
    // the row's top and the taller button 16 below, which puts both centres at 32.
    for (std::size_t i = 0; i < 3; ++i, y += 2 * kRow + 10) {
        auto* label = new QLabel(kRows[i].caption, this);
        label->setObjectName(kRows[i].label);
        label->setGeometry(kLeft, y, kBoxWidth, kRow - 4);
        auto* box = new QLineEdit(kRows[i].design, this);
        box->setObjectName(kRows[i].box);
        box->setGeometry(kLeft, y + kRow - 4, kBoxWidth, kRow);
        boxes[i] = box;
        // The three buttons carry one tip, as they always have.
        buttons[i] = Picture(kRows[i].button, "Open Site dBase", QStyle::SP_DirOpenIcon,
                             QRect(kLeft + kBoxWidth + 8, y + kRow - 8, kButton, kButton), this, kIcon);
    }
    Text1 = boxes[0];
    Text2 = boxes[1];
    Text3 = boxes[2];
    Image1 = buttons[0];
    Image2 = buttons[1];
    Image4 = buttons[2];
    Image3 = Picture("Image3", "Exit", QStyle::SP_DialogCloseButton,
                     QRect(kWidth - kButton - 14, kHeight - kButton - 10, kButton, kButton), this, kIcon);

    // Builds the click slot for a file button. windows_ is read at the click, not here, because
    // SetWindows can only be called after construction. The name is kept as a bare pointer, so it
    // must be a string that outlives the window, such as a literal.
    auto store = [this](const char* name, void (Form18::*handler)()) {
        return [this, name, handler] {
            RunCommand(WindowCommands(windows_, state_, ui_), UserCommand::DatabaseChoiceStore, name, [this, handler] { (this->*handler)(); });
        };
    };
    connect(Image1, &QToolButton::clicked, this, store("Select dBase", &Form18::Image1_Click));
    connect(Image2, &QToolButton::clicked, this, store("Select dBase", &Form18::Image2_Click));
    connect(Image4, &QToolButton::clicked, this, store("Select dBase", &Form18::Image4_Click));
    // Exit stores nothing, so it is called directly and not as a user command.
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });

    CentreOnScreen(*this);
}

// The first box shows DbSiteSetting, whereas the site names are read from DbSitePath;
// Image1_Choice is called before either is used after a new choice.
void Form18::ShowSettings() {
    const Settings& settings = state_.settings;
    Text1->setText(Qs(settings.DbSiteSetting));
    Text2->setText(Qs(settings.DbStationPath));
    Text3->setText(Qs(settings.DbDemographicPath));
}

namespace {

// The choice of a file found good stands in the settings file before the lists are filled.
void SaveSettings(AppState& state, WindowOpeners* windows, UserInteraction& ui) {
    if (windows) {
        windows->SaveINI();
        return;
    }
    // Without other windows the file is written directly. A failure is reported but not passed on,
    // so the handler carries on with the new choice held in memory.
    try {
        SaveINI(state.settings, state.stations, state.program.AppPath);
    } catch (const std::exception& e) {
        ui.Message(std::string("SaveINI error... ") + e.what());
    }
}

}  // namespace

void Form18::Image1_Click() {
    const auto chosen = ui_.ChooseOpenFile("Open", state_.program.AppPath, {{"File sit (*.sit)", {"*.sit"}}});
    if (!chosen) return;
    // A file that is not a site database is named and refused; the previous choice stays.
    if (const auto refusal = SiteFileRefusal(*chosen)) {
        ui_.Message(*refusal);
        return;
    }
    Image1_Choice(state_.settings, *chosen);
    Text1->setText(Qs(state_.settings.DbSiteSetting));
    ui_.Yield();
    SaveSettings(state_, windows_, ui_);
    std::vector<std::string> names;
    std::string duplicates;  // the file was found whole: only names held twice are told
    try {
        names = ChosenSiteNames(state_.settings.DbSitePath, &duplicates);
    } catch (const FileError& e) {
        // The lists are left empty and the window open: the setting already names the file.
        if (windows_) windows_->ShowSiteNames({});
        ui_.Message(e.what());
        return;
    }
    if (windows_) {
        windows_->ShowSiteNames(names);
        // While UiSyncing is set the names are still refreshed, but the marker change is not
        // announced.
        if (!state_.mapView.UiSyncing) state_.bus.Announce(ViewChanges{}.Add(ViewChange::SiteMarkers));
    }
    // Duplicate names are a notice, not a failure: the choice stands and the window still hides.
    if (!duplicates.empty()) ui_.Message(duplicates);
    hide();
}

// Follows the same steps as the site choice, but the list is filled for the project's current
// service and the views hear of it over the bus. That announcement is made whether or not other
// windows are set.
void Form18::Image2_Click() {
    const auto chosen = ui_.ChooseOpenFile("Open", state_.program.AppPath, {{"File sit (*.sta)", {"*.sta"}}});
    if (!chosen) return;
    if (const auto refusal = StationsFileRefusal(*chosen)) {
        ui_.Message(*refusal);
        return;
    }
    Image2_Choice(state_.settings, *chosen);
    Text2->setText(Qs(state_.settings.DbStationPath));
    ui_.Yield();
    SaveSettings(state_, windows_, ui_);
    std::string duplicates;  // the file was found whole: only names held twice are told
    try {
        FillStationList(state_.settings.DbStationPath, state_.project.PrjService, &duplicates);
    } catch (const FileError& e) {
        // The editor's list is left empty and the window open: the setting already names the file.
        state_.bus.Announce(ViewChanges{}.Add(ViewChange::StationList));
        ui_.Message(e.what());
        return;
    }
    state_.bus.Announce(ViewChanges{}.Add(ViewChange::StationList));
    if (!duplicates.empty()) ui_.Message(duplicates);
    hide();
}

// Has no refusal test and fills no list: once a file is picked, the setting is changed, shown and
// saved. The application path is passed along with the chosen file.
void Form18::Image4_Click() {
    const auto chosen =
        ui_.ChooseOpenFile("Open", state_.program.AppPath, {{"File idd (*.idd)", {"*.idd", "*.wdd"}}});
    if (!chosen) return;
    Image4_Choice(state_.settings, *chosen, state_.program.AppPath);
    Text3->setText(Qs(state_.settings.DbDemographicPath));
    ui_.Yield();
    SaveSettings(state_, windows_, ui_);
    hide();
}

void Form18::Image3_Click() { HideDbaseSelection(); }

// Choices already made stay in force, since each was applied and saved when it was picked.
void Form18::HideDbaseSelection() { hide(); }

}  // namespace nebw
