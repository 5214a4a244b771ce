#pragma once
// FormGeoDet: the geodata settings window ("Setting Geo Details"), the colour and line size of each
// vector geodata layer of the map and the switches of the national border and the coastline.

#include "app/CommandScope.h"
#include "startup/GeodataSettings.h"
#include "core/ui/ControlArray.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;

namespace nebw {

class ClickablePicture;
class UserInteraction;

class FormGeoDet : public QWidget {
    Q_OBJECT
public:
    // settings is the record the map's geodata painter draws with: every change in the window goes
    // into it at once, so the map follows on its next repaint, saved or not. Creating the window
    // loads optiongeodet.txt of appPath into it (writing the default file when it is missing).
    FormGeoDet(GeoDetailSettings& settings, std::string appPath, UserInteraction& ui, QWidget* parent = nullptr);

    // Colour dialog of a colour box: the chosen colour (red + 256 green + 65536 blue), nullopt when
    // cancelled. Starts from the box's colour. Tests replace it.
    std::function<std::optional<std::int32_t>(std::int32_t current)> chooseColour;
    // Runs "Save Setting" as a command; given by the window set.
    CommandRunner runCommand;

    // Colour box click: the dialog, then the chosen colour for row r; cancel changes nothing.
    void geocol_Click(int r);
    // "Save Setting": the settings as the whole file; the window stays open.
    void Command3_Click();

signals:
    // A colour, size or switch changed; the map may repaint.
    void Changed();

private:
    ControlArray<ClickablePicture*, kGeoDetailRows> geocol;
    ControlArray<QFrame*, kGeoDetailRows> fraGroup;
    std::array<QRadioButton*, kGeoDetailRows * kGeoDetailSizes> optChoice{};
    QCheckBox* ChkNation;
    QCheckBox* ChkCost;
    QPushButton* Command3;
    QPushButton* Command45;

    void Form_Load();
    void ShowSettings();
    void ShowColour(int r);

    GeoDetailSettings& settings_;
    std::string appPath_;
    UserInteraction& ui_;
};

}  // namespace nebw
