/*
 * Shows the site manager's model in a small fixed-size window and passes the user's actions to it.
 * A command copies the box texts into the model's controls, runs one model method and copies the
 * controls back, so the widgets hold no decisions of their own. Site names live in the shared
 * AppState: the model changes them through hooks, and the lists are then refilled from there. An
 * event filter on the line boxes turns focus, Enter and double clicks into model commands.
 */
#include "stations/ui/SiteManagerWindow.h"
#include "core/ui/WindowKit.h"

#include "app/AppState.h"
#include "core/Interaction.h"
#include "core/TextFile.h"
#include "core/ui/QtColour.h"
#include "core/ui/SortedComboBox.h"
#include "app/CommandScope.h"
#include "core/ui/WindowOpeners.h"
#include "project/ProjectFlows.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace nebw {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 262;
constexpr int kLabelX = 14;
constexpr int kBoxX = 104;
constexpr int kBoxWidth = 230;
constexpr int kRow = 24;
constexpr int kButton = 34;

constexpr int kIcon = 24;

// The early return spares a box whose colour is unchanged the palette change and the repaint that
// setPalette brings.
void SetBack(QWidget* w, std::int32_t rgb) {
    const QColor colour = ToQColor(rgb);
    QPalette palette = w->palette();
    if (palette.color(QPalette::Base) == colour) return;
    palette.setColor(QPalette::Base, colour);
    w->setPalette(palette);
}

}  // namespace

// Hooks() runs while the members are still being set up, which works because its lambdas only
// capture this. They read windows_ when they are called, so a later SetWindows takes effect
// without rebuilding the model.
Form10::Form10(AppState& state, SiteManagerState& manager, UserInteraction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint),  // no close box
      state_(state),
      ui_(ui),
      model_(manager, state.settings.DbSitePath, ui, Hooks()) {
    setObjectName("Form10");
    setWindowTitle("Site dBase Manager");
    setFixedSize(kWidth, kHeight);

    Label19 = Caption("Label19", "Insert New Site", QRect(0, 8, kWidth, 24), this);
    Label19->setAlignment(Qt::AlignCenter);
    QFont title("DejaVu Sans", 11);
    title.setBold(true);
    Label19->setFont(title);

    int y = 44;
    Caption("lblList", "dBase List", QRect(kLabelX, y, kBoxX - kLabelX, kRow), this);
    Combo2 = new SortedComboBox(this);
    Combo2->setObjectName("Combo2");
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setMaxVisibleItems(16);
    Combo2->setGeometry(kBoxX, y, kBoxWidth + 40, kRow + 2);

    struct BoxInfo {
        const char* label;
        const char* caption;
        int maxLength;
    };
    constexpr BoxInfo kBoxes[4] = {
        {"lblName", "Site Name", 50},
        {"lblLon", "Longitude", 32767},
        {"lblLat", "Latitude", 32767},
        {"lblElev", "Elevation", 6},
    };
    y = 84;
    for (int i = 0; i < 4; ++i, y += kRow + 6) {
        Caption(kBoxes[i].label, kBoxes[i].caption, QRect(kLabelX, y, kBoxX - kLabelX, kRow), this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("txtSite_%1").arg(i));
        box->setMaxLength(kBoxes[i].maxLength);
        box->setGeometry(kBoxX, y, i == kSiteElevationBox ? 70 : kBoxWidth, kRow);
        if (i == kSiteElevationBox) box->setAlignment(Qt::AlignRight);
        txtSite[i] = box;
    }
    // The loop leaves y one step past the last row: 84 + 4 * 30 = 204. Taking one step of 30 back
    // gives 174, the elevation row, which the unit caption, the colour box and the check box
    // share.
    const int elevationY = y - (kRow + 6);
    Caption("lblAsl", "m. asl", QRect(kBoxX + 76, elevationY, 50, kRow), this);
    auto* colour = new QLineEdit(this);
    colour->setObjectName("txtSite_4");
    colour->setReadOnly(true);  // locked: only the colour dialog sets it
    colour->setGeometry(kBoxX + 130, elevationY + 2, 20, kRow - 4);
    colour->hide();
    txtSite[kSiteColourBox] = colour;
    chkGps = new QCheckBox("Verificato GPS", this);
    chkGps->setObjectName("chkGps");
    chkGps->setGeometry(kBoxX + 160, elevationY, 120, kRow);
    chkGps->hide();

    const int buttonsY = kHeight - kButton - 14;
    Image1 = Picture("Image1", "Delete this Site", QStyle::SP_TrashIcon, QRect(kBoxX, buttonsY, kButton, kButton), this,
                     kIcon);
    Image2 = Picture("Image2", "Save", QStyle::SP_DialogSaveButton, QRect(kBoxX + 60, buttonsY, kButton, kButton), this,
                     kIcon);
    Label6 = Caption("Label6", "New", QRect(kBoxX + 60 + kButton + 4, buttonsY, 50, kButton), this);
    Label6->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    QFont mode = Label6->font();
    mode.setBold(true);
    Label6->setFont(mode);
    Image3 = Picture("Image3", "Exit", QStyle::SP_DialogCloseButton,
                     QRect(kWidth - kButton - 16, buttonsY, kButton, kButton), this, kIcon);
    Image2->hide();
    Label6->hide();

    // The loop dereferences all five entries, so the colour box has to be in txtSite before this
    // point.
    for (QLineEdit* box : txtSite) box->installEventFilter(this);
    // activated is raised by the user's choice only. Refilling the list or setting its text from
    // ShowModel therefore does not start Combo2_Click.
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2_Click(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3_Click(); });

    CentreOnScreen(*this);
}

SiteManagerHooks Form10::Hooks() {
    SiteManagerHooks hooks;
    hooks.RemoveFromSiteLists = [this](const std::string& name) {
        state_.siteNames.Remove(name);
        ShowSiteNames();
    };
    hooks.AddToSiteLists = [this](const std::string& name) {
        state_.siteNames.Add(name);
        ShowSiteNames();
    };
    hooks.DrawSiteMarkers = [this] {
        state_.bus.Announce(ViewChanges{}.Add(ViewChange::SiteMarkers));
    };
    return hooks;
}

// Gather runs inside the command scope and ShowModel after it. Both the inner lambda and command
// are held by reference, so RunCommand has to be done with them when it returns.
void Form10::Run(const char* name, const std::function<void()>& command) {
    RunCommand(WindowCommands(windows_, state_, ui_), UserCommand::SiteManagerStore, name, [this, &command] {
        Gather();
        command();
    });
    ShowModel();
}

void Form10::ShowSiteNames() {
    if (windows_) windows_->ShowSiteNames();
    else ListSiteNames(state_.siteNames.Names());
}

void Form10::ListSiteNames(const std::vector<std::string>& names) { Combo2->ShowSorted(names); }

// Only texts travel this way. Title, button visibility, mode label and box colour are the model's
// alone and go outward in ShowModel.
void Form10::Gather() {
    SiteManagerControls& c = model_.controls;
    c.Combo2 = Std(Combo2->currentText());
    for (std::size_t i = 0; i < txtSite.size(); ++i) c.txtSite[i] = Std(txtSite[i]->text());
}

void Form10::ShowModel() {
    const SiteManagerControls& c = model_.controls;
    Label19->setText(Qs(c.Label19));
    // Compared first, like the line boxes in SetBoxText, so that an unchanged text keeps its
    // cursor and selection.
    if (Combo2->currentText() != Qs(c.Combo2)) Combo2->setEditText(Qs(c.Combo2));
    for (std::size_t i = 0; i < txtSite.size(); ++i) SetBoxText(txtSite[i], c.txtSite[i]);
    SetBack(txtSite[kSiteColourBox], c.txtSiteColourBack);
    Image1->setVisible(c.Image1);
    Image2->setVisible(c.Image2);
    Label6->setText(Qs(c.Label6));
    Label6->setVisible(c.Label6Shown);
}

// A FileError leaves names empty, since the assignment never happens; the message is shown and the
// stored names are then replaced by an empty list. Only this window's list is refilled here, not
// those of the other windows.
void Form10::Form_Load() {
    std::vector<std::string> names;
    Gather();
    try {
        names = model_.Form_Load();
    } catch (const FileError& e) {
        ui_.Message(e.what());
    }
    // The file as read is what every site list shows.
    state_.siteNames.Assign(std::move(names));
    Combo2->clear();
    ListSiteNames(state_.siteNames.Names());
    // Comes last because clearing and refilling the list disturbs its edit text; ShowModel puts
    // the model's text back.
    ShowModel();
}

// The model command runs before show(), so the window appears with its title and buttons already
// set. raise() brings it forward when it was open behind another window.
void Form10::ShowForEditing() {
    Run("Edit Site", [this] { model_.inspost(); });
    show();
    raise();
}

void Form10::ShowForModifying() {
    Run("Modify Site", [this] { model_.modifpost(); });
    show();
    raise();
}

void Form10::ShowForDeleting() {
    Run("Delete Site", [this] { model_.canc(); });
    show();
    raise();
}

void Form10::Combo2_Click() {
    Run("dBase List", [this] { model_.Combo2_Click(); });
}

void Form10::Image1_Click() {
    Run("Delete this Site", [this] { model_.Image1_Click(); });
}

void Form10::Image2_Click() {
    Run("Save", [this] { model_.Image2_Click(); });
}

void Form10::Image3_Click() { close(); }

void Form10::txtSite_LostFocus(int index) {
    Run("Site", [this, index] { model_.txtSite_LostFocus(index); });
}

// Leaves before Run when another box was clicked, no colour can be chosen or the dialog was
// cancelled, so in those cases the model is not touched.
void Form10::txtSite_DblClick(int index) {
    if (index != kSiteColourBox || !windows_ || !windows_->CanChooseColour()) return;
    const std::optional<std::int32_t> chosen = windows_->ChooseColour(model_.controls.txtSiteColourBack);
    if (!chosen) return;
    Run("Colour", [this, &chosen] { model_.ColourChosen(*chosen); });
}

// Watches the boxes without consuming anything: each case falls through to the base class, so the
// box still handles the event itself. Objects that are not in txtSite keep index -1 and are passed
// on at once.
bool Form10::eventFilter(QObject* watched, QEvent* event) {
    int index = -1;
    for (std::size_t i = 0; i < txtSite.size(); ++i)
        if (watched == txtSite[i]) index = static_cast<int>(i);
    if (index < 0) return QWidget::eventFilter(watched, event);
    QLineEdit* box = txtSite[index];

    switch (event->type()) {
        case QEvent::FocusIn: {
            // Focus coming back with the window (after a message box) is no entry into the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
            break;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Losing focus to another window or a popup is not leaving the box. Without this
            // check, a message box raised by one command could start the lost-focus command of the
            // box that has the focus by then.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            txtSite_LostFocus(index);
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Moving the focus sends the box its FocusOut at once, so Enter also runs
            // txtSite_LostFocus before the key reaches the box.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) focusNextChild();
            break;
        }
        case QEvent::MouseButtonDblClick:
            txtSite_DblClick(index);
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace nebw
