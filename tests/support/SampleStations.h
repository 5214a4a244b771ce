#pragma once
// Stations of the shipped stations file put on the map as a user does it: picked in the station
// editor, given a study radius and stored.

#include "stations/StationEditor.h"
#include "stations/ui/StationEditor.h"
#include "studies/ui/StudySettingsWindow.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <filesystem>

namespace nebw::test {

inline bool HaveSampleTerrain() {
    return std::filesystem::exists(std::filesystem::path(NEBW_BUILT_APP_DIR) / "geo" / "E015N38.dem");
}

// Picks a station of the stations file into the transmitter the editor shows; `site`, when
// given, moves it to another site of the list, `frequency` retunes it. Then stores it.
inline void PickStation(Form05& editor, const char* name, const char* radiusKm = "30", const char* site = nullptr,
                        const char* frequency = nullptr) {
    Pick(&test::Control<SortedComboBox>(editor, "cmbStation"), name);
    if (site) Pick(&test::Control<SortedComboBox>(editor, "Combo2"), site);
    if (frequency) {
        TypeInto(&test::Control<QLineEdit>(editor, "Text1", kFrequencyBox), frequency);
        Leave(&test::Control<QLineEdit>(editor, "Text1", kFrequencyBox));
    }
    TypeInto(&test::Control<QLineEdit>(editor, "rdc"), radiusKm);
    Leave(&test::Control<QLineEdit>(editor, "rdc"));
    test::Control<QToolButton>(editor, "Image2").click();
    QApplication::processEvents();
}

// The station editor opened from the toolbar with the three sample FM stations of the Strait
// (DINNAMMARE, PEAK MESSINA, PEAK SCILLA) in slots 0..2, 30 km study radius each.
inline Form05& PickThreeSampleFmStations(SampleProgram& s) {
    s.Button("imgTls")->click();  // TX Configuration
    QApplication::processEvents();
    Form05& editor = s.windows->StationEditor();
    PickStation(editor, "SAMPLE FM 1 DINNAMMARE MESSINA");
    test::Control<QToolButton>(editor, "Image10").click();  // add a transmitter
    PickStation(editor, "SAMPLE FM 3 PEAK MESSINA");
    test::Control<QToolButton>(editor, "Image10").click();
    PickStation(editor, "SAMPLE FM 4 PEAK SCILLA");
    return editor;
}

// The study settings opened by the editor's "View Study Mask", slots 0..2 taking part.
inline Form20& StudySettingsOfThreeStations(SampleProgram& s, Form05& editor) {
    test::Control<QToolButton>(editor, "Image4").click();  // "View Study Mask"
    QApplication::processEvents();
    Form20& settings = s.windows->StudySettings();
    for (std::size_t i = 0; i < 3; ++i)
        if (!test::Control<QCheckBox>(settings, "txEnable", i).isChecked()) test::Control<QCheckBox>(settings, "txEnable", i).click();
    return settings;
}

}  // namespace nebw::test
