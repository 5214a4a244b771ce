/*
 * Shows one row per geographic detail, with a colour patch and a set of pixel sizes, plus two
 * check boxes for the border and coastline rows. Handlers write each change straight into the
 * shared settings record and emit Changed, so an edit takes effect before it is saved. The Save
 * button only writes that record to file. Loading goes the other way, from file to record to
 * controls, and ShowSettings keeps the handlers it sets off from altering the record.
 */
#include "startup/ui/GeodataSettingsWindow.h"
#include "core/ui/ColourDialog.h"
#include "core/ui/QtColour.h"

#include "core/Interaction.h"
#include "core/TextFile.h"
#include "core/ui/ClickablePicture.h"
#include "core/ui/WindowKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace nebw {

namespace {

// The window is laid out in twips.
constexpr int kFrameLeft = 2800;
constexpr int kFrameTop = 400;
// Row r starts at 400 + 505 * r, so row 2 is at 1410. With frames 450 high, 55 twips stay free
// between rows.
constexpr int kRowPitch = 505;
constexpr int kFrameWidth = 4000;
constexpr int kFrameHeight = 450;
constexpr int kOptionPitch = 800;
constexpr int kOptionInset = 100;
constexpr int kColourLeft = 1900;
constexpr int kColourWidth = 700;

}  // namespace

// The settings are held by reference and must outlive the window. Construction already overwrites
// them, because Form_Load runs at the end and replaces the record with what the file holds.
FormGeoDet::FormGeoDet(GeoDetailSettings& settings, std::string appPath, UserInteraction& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), settings_(settings), appPath_(std::move(appPath)), ui_(ui) {
    setObjectName("FormGeoDet");
    setWindowTitle("Setting Geo Details");
    // Replaceable: it takes the current colour and returns the new one, or nothing when the user
    // cancels.
    chooseColour = [this](std::int32_t current) { return ChooseColour(current, this); };

    auto* heading = new QLabel("GeoDetail Set", this);
    heading->setObjectName("lblTitle");
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setGeometry(Px(150), Px(60), Px(4000), Px(300));

    for (int r = 0; r < kGeoDetailRows; ++r) {
        const auto row = static_cast<std::size_t>(r);
        const int top = kFrameTop + r * kRowPitch;

        auto* caption = new QLabel(GeoDetailCaption(r), this);
        caption->setGeometry(Px(150), Px(top), Px(kColourLeft - 200), Px(kFrameHeight));

        geocol[row] = new ClickablePicture(this);
        geocol[row]->setObjectName(QString("geocol_%1").arg(r));
        geocol[row]->setFrameShape(QFrame::Box);
        // Without this the patch would not paint its Window colour, which is where ShowColour puts
        // the row's colour.
        geocol[row]->setAutoFillBackground(true);
        geocol[row]->setGeometry(Px(kColourLeft), Px(top + 60), Px(kColourWidth), Px(kFrameHeight - 120));
        geocol[row]->setToolTip(caption->text());
        connect(geocol[row], &ClickablePicture::clicked, this, [this, r] { geocol_Click(r); });

        fraGroup[row] = new QFrame(this);
        fraGroup[row]->setObjectName(QString("fraGroup_%1").arg(r));
        fraGroup[row]->setFrameShape(QFrame::StyledPanel);
        fraGroup[row]->setGeometry(Px(kFrameLeft), Px(top), Px(kFrameWidth), Px(kFrameHeight));
        // A group of its own per row makes the sizes exclude each other within that row only. Its
        // ids are the size positions k, which the handler below stores as they are.
        auto* group = new QButtonGroup(fraGroup[row]);
        for (int k = 0; k < kGeoDetailSizes; ++k) {
            // Flat index over all rows at four places a row: row 2, position 1 is 9. ShowSettings
            // finds the button again through optChoiceIndex, so both must count alike.
            const int index = 4 * r + k;
            auto* option = new QRadioButton(QString("%1 px").arg(GeoDetailSizePx(r, k)), fraGroup[row]);
            option->setObjectName(QString("optChoice_%1").arg(index));
            // The two pixel corrections belong together: starting 2 higher and being 4 taller adds
            // 2 pixels above and 2 below.
            option->setGeometry(Px(k * kOptionPitch + kOptionInset), Px(kOptionInset) - 2, Px(kOptionPitch - 50),
                                Px(kFrameHeight - 2 * kOptionInset) + 4);
            group->addButton(option, k);
            optChoice[static_cast<std::size_t>(index)] = option;
        }
        connect(group, &QButtonGroup::idToggled, this, [this, row](int k, bool on) {
            // A switch of size toggles two buttons, the old one off and the new one on, and only
            // the latter counts. The comparison avoids a Changed when the record already holds
            // that position.
            if (!on || settings_.SizePosition[row] == k) return;
            settings_.SizePosition[row] = k;
            emit Changed();
        });
    }

    const int switchLeft = kFrameLeft + kFrameWidth + 150;
    ChkNation = new QCheckBox(this);
    ChkNation->setObjectName("ChkNation");
    ChkNation->setToolTip("Natonal Border");
    // Uses the row formula of the frames, so the box stands beside the national border row; the
    // next one does the same for the coastline.
    ChkNation->setGeometry(Px(switchLeft), Px(kFrameTop + kGeoNationalBorder * kRowPitch + 60), 20, 20);
    ChkCost = new QCheckBox(this);
    ChkCost->setObjectName("ChkCost");
    ChkCost->setToolTip("Coastline");
    ChkCost->setGeometry(Px(switchLeft), Px(kFrameTop + kGeoCoastline * kRowPitch + 60), 20, 20);
    // toggled also fires when setChecked changes the state from code, not just on a click, which
    // is why ShowSettings has to protect the record.
    connect(ChkNation, &QCheckBox::toggled, this, [this](bool on) {
        settings_.ChkNation = on ? 1 : 0;
        emit Changed();
    });
    connect(ChkCost, &QCheckBox::toggled, this, [this](bool on) {
        settings_.ChkCost = on ? 1 : 0;
        emit Changed();
    });

    const int buttonTop = kFrameTop + kGeoDetailRows * kRowPitch + 150;
    Command3 = Button("Command3", "Save Setting", QRect(Px(kFrameLeft), Px(buttonTop), Px(1600), Px(420)), this);
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (runCommand) runCommand(UserCommand::GeoDetailSave, "Save Setting", [this] { Command3_Click(); });
        else Command3_Click();
    });
    // Right-aligned with the frames: 2800 + 4000 - 1600 puts its left edge at 5200 twips.
    Command45 = Button("Command45", "Exit", QRect(Px(kFrameLeft + kFrameWidth - 1600), Px(buttonTop), Px(1600), Px(420)),
                       this);
    // Nothing is undone or saved on leaving: edits stay in the shared record.
    connect(Command45, &QPushButton::clicked, this, [this] { hide(); });

    setFixedSize(Px(switchLeft + 600), Px(buttonTop + 420 + 200));
    // Must come last, since it sets the patches, size buttons and check boxes created above.
    Form_Load();
}

void FormGeoDet::Form_Load() {
    try {
        // If loading throws, the assignment never happens and the record keeps its former values.
        settings_ = LoadGeoDetailSettings(appPath_);
    } catch (const FileError& e) {
        // The window then shows whatever the record held.
        ui_.Message(e.what());
    }
    ShowSettings();
}

// Starts from the patch's own palette and changes the Window role alone, so its other colours
// stay.
void FormGeoDet::ShowColour(int r) {
    const auto row = static_cast<std::size_t>(r);
    QPalette palette = geocol[row]->palette();
    palette.setColor(QPalette::Window, ToQColor(settings_.geocol[row]));
    geocol[row]->setPalette(palette);
}

void FormGeoDet::ShowSettings() {
    // The record is already what the controls are to show: nothing to pass back to it.
    const GeoDetailSettings shown = settings_;
    for (int r = 0; r < kGeoDetailRows; ++r) {
        ShowColour(r);
        optChoice[static_cast<std::size_t>(shown.optChoiceIndex(r))]->setChecked(true);
    }
    ChkNation->setChecked(shown.ChkNation != 0);
    ChkCost->setChecked(shown.ChkCost != 0);
    settings_ = shown;
}

void FormGeoDet::geocol_Click(int r) {
    const auto row = static_cast<std::size_t>(r);
    if (!chooseColour) return;
    // at() checks the row and throws for one out of range, before the unchecked accesses that
    // follow.
    const std::optional<std::int32_t> chosen = chooseColour(settings_.geocol.at(row));
    if (!chosen) return;  // cancel says nothing
    // Keeps the lower 24 bits, the three colour bytes: 0x01123456 is stored as 0x123456.
    settings_.geocol[row] = *chosen & 0xFFFFFF;
    ShowColour(r);
    emit Changed();
}

// Writes the record as it stands, without reading the controls, since their handlers keep it
// current. After a failed write the message is shown and the record stays in use; the window
// remains open either way.
void FormGeoDet::Command3_Click() {
    try {
        SaveGeoDetailSettings(appPath_, settings_);
    } catch (const FileError& e) {
        ui_.Message(e.what());
    }
}

}  // namespace nebw
