/*
 * Drives the geodata settings window on a temporary program folder and compares three views of the
 * same state: the controls, the shared GeoDetailSettings and the bytes of the settings file.
 * Building the window loads the file, or writes the defaults when there is none. A click changes
 * the settings at once, but the file follows only when Command3 is pressed. Where a test picks
 * colours, a callback stands in for the colour dialog.
 */
#include "startup/ui/GeodataSettingsWindow.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "startup/ui/AboutBox.h"
#include "support/NamedControl.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

using test::Click;

// Reads the Window role of the box's palette and not the settings, so a box that was not repainted
// after a change is caught.
QColor BoxColour(const FormGeoDet& window, int r) {
    return test::Control<ClickablePicture>(window, "geocol", r).palette().color(QPalette::Window);
}

// Ends each line with CR LF, the last one too, because the result is compared with the file byte
// for byte.
std::string Crlf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

TEST(FormGeoDet, FirstStartShowsTheDefaultsWithBothSwitchesOffAndWritesTheDefaultFile) {
    TempFolder app;
    GeoDetailSettings settings;
    ScriptedInteraction ui;
    FormGeoDet window(settings, app.Path(), ui);
    window.show();
    QApplication::processEvents();

    EXPECT_EQ(window.windowTitle(), "Setting Geo Details");
    EXPECT_EQ(settings, FirstStartGeoDetailSettings());
    // A stored colour is red + 256 * green + 65536 * blue: 95 + 24320 + 6225920 = 6250335, the
    // first number in the file below.
    EXPECT_EQ(BoxColour(window, kGeoRoad), QColor(95, 95, 95));
    EXPECT_EQ(BoxColour(window, kGeoHighway), QColor(128, 0, 0));
    EXPECT_EQ(BoxColour(window, kGeoNationalBorder), QColor(128, 54, 102));
    // The radio buttons are numbered 4 * row + size position, so offset 1 here is the 1 in the
    // file line "128,1".
    EXPECT_TRUE(test::Control<QRadioButton>(window, "optChoice", 4 * kGeoHighway + 1).isChecked());
    EXPECT_TRUE(test::Control<QRadioButton>(window, "optChoice", 4 * kGeoAdminBorder3 + 3).isChecked());
    // The same position means different widths by row: position 3 is 4 px for a road but 9 px for
    // a town.
    EXPECT_EQ(test::Control<QRadioButton>(window, "optChoice", 4 * kGeoRoad + 3).text(), "4 px");
    EXPECT_EQ(test::Control<QRadioButton>(window, "optChoice", 4 * kGeoTown + 0).text(), "6 px");
    EXPECT_EQ(test::Control<QRadioButton>(window, "optChoice", 4 * kGeoTown + 3).text(), "9 px");
    EXPECT_FALSE(test::Control<QCheckBox>(window, "ChkNation").isChecked());
    EXPECT_FALSE(test::Control<QCheckBox>(window, "ChkCost").isChecked());
    EXPECT_EQ(test::Control<QPushButton>(window, "Command3").text(), "Save Setting");
    EXPECT_EQ(test::Control<QPushButton>(window, "Command45").text(), "Exit");
    // The first eight lines hold a row's colour and size position. The ninth line belongs to
    // ChkCost and the tenth to ChkNation, both inverted: 1 stands for a switch that is off.
    EXPECT_EQ(ReadFileBytes(GeoDetailSettingsPath(app.Path())),
              Crlf({"6250335,0", "128,1", "13158600,0", "16435400,1", "14786815,3", "6698624,2", "16724736,0", "0,1",
                    "1", "1"}));
    EXPECT_TRUE(ui.Messages().empty());

    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/FormGeoDet.png"));
}

TEST(FormGeoDet, ShowsTheSavedFileAndTheLastSizeOfARow) {
    TempFolder app;
    // The town line carries position 3, which is 6 + 3 = 9 px, and the 0 in the tenth line
    // switches ChkNation on.
    app.Write("optiongeodet.txt", Crlf({"6250335,0", "128,1", "13158600,0", "16435400,1", "14786815,3", "6698624,2",
                                        "16724736,0", "0,3", "1", "0"}));
    GeoDetailSettings settings;
    ScriptedInteraction ui;
    FormGeoDet window(settings, app.Path(), ui);
    EXPECT_TRUE(test::Control<QRadioButton>(window, "optChoice", 4 * kGeoTown + 3).isChecked());
    EXPECT_EQ(settings.SizePx(kGeoTown), 9);
    EXPECT_TRUE(test::Control<QCheckBox>(window, "ChkNation").isChecked());
    EXPECT_FALSE(test::Control<QCheckBox>(window, "ChkCost").isChecked());
}

TEST(FormGeoDet, ChangesGoToTheMapAtOnceAndSaveWritesTheFileLayout) {
    TempFolder app;
    GeoDetailSettings settings;
    ScriptedInteraction ui;
    FormGeoDet window(settings, app.Path(), ui);
    std::vector<std::int32_t> offered;
    std::optional<std::int32_t> answer = 255;  // red
    // The lambda holds answer by reference, so assigning to answer later changes what the next
    // colour click gets.
    window.chooseColour = [&](std::int32_t current) {
        offered.push_back(current);
        return answer;
    };
    int changed = 0;
    QObject::connect(&window, &FormGeoDet::Changed, [&] { ++changed; });
    window.show();
    QApplication::processEvents();

    Click(&test::Control<ClickablePicture>(window, "geocol", kGeoRoad));
    EXPECT_EQ(offered, std::vector<std::int32_t>{6250335});  // the dialog starts from the box's colour
    EXPECT_EQ(settings.geocol[kGeoRoad], 255);
    EXPECT_EQ(BoxColour(window, kGeoRoad), QColor(255, 0, 0));

    answer = std::nullopt;  // cancel: nothing changes, nothing is said
    Click(&test::Control<ClickablePicture>(window, "geocol", kGeoHighway));
    EXPECT_EQ(settings.geocol[kGeoHighway], 128);
    EXPECT_TRUE(ui.Messages().empty());

    test::Control<QRadioButton>(window, "optChoice", 4 * kGeoRoad + 3).click();
    test::Control<QRadioButton>(window, "optChoice", 4 * kGeoTown + 2).click();
    test::Control<QCheckBox>(window, "ChkNation").click();
    EXPECT_EQ(settings.SizePosition[kGeoRoad], 3);
    EXPECT_EQ(settings.SizePx(kGeoTown), 8);
    EXPECT_EQ(settings.ChkNation, 1);
    // One signal each for the picked colour, the two sizes and the switch; the cancelled colour
    // choice sends none.
    EXPECT_EQ(changed, 4);
    // Unsaved changes are the map's at once; the file keeps the first-start defaults.
    const std::string path = GeoDetailSettingsPath(app.Path());
    EXPECT_EQ(ReadFileBytes(path), GeoDetailSettingsText(DefaultGeoDetailSettings()));

    test::Control<QPushButton>(window, "Command3").click();
    EXPECT_TRUE(window.isVisible());
    // Against the first-start file only the clicked values differ: "255,3" for the road, "0,2" for
    // the town and 0 in the last line for ChkNation.
    EXPECT_EQ(ReadFileBytes(path), Crlf({"255,3", "128,1", "13158600,0", "16435400,1", "14786815,3", "6698624,2",
                                         "16724736,0", "0,2", "1", "0"}));

    test::Control<QPushButton>(window, "Command45").click();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
