/*
 * Drives the dAv window through its own buttons and text boxes, with a temporary or screenshot
 * folder for files and scripted answers in place of dialogs. Choosing a table comes first: it sets
 * how many boxes are shown and read, and until then the write button does nothing. Each test then
 * types values, triggers the write, and checks the result together with what was shown to the user
 * and what reached the disk.
 */
#include "dav/DavWindow.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"
#include "support/TypedBoxes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nebw::dav {
namespace {

using test::TempFolder;

TEST(DavForm1, ChoosingATableShowsAndClearsItsBoxes) {
    TempFolder app;
    ScriptedInteraction ui;
    Form1 window(app.File("antenne"), ui);
    window.show();
    EXPECT_EQ(window.windowTitle(), "dAv");
    EXPECT_EQ(window.Label1->text(), "Conversione daV --> File PAT");
    for (int i = 0; i < kBoxes; ++i) EXPECT_FALSE(window.dav[static_cast<std::size_t>(i)]->isVisible());
    // Before a table: nothing at all.
    window.Command3->click();
    EXPECT_TRUE(ui.shown.empty());

    window.Command2->click();
    // Campi() is the index of the last box in use, not a count: 35 for 36 boxes in 10-degree
    // steps, 11 for 12 boxes in 30-degree steps.
    EXPECT_EQ(window.Campi(), 35);
    EXPECT_EQ(window.gr[35]->text(), "350°");
    EXPECT_TRUE(window.dav[35]->isVisible());
    window.dav[20]->setText("40");
    window.Command1->click();
    EXPECT_EQ(window.Campi(), 11);
    EXPECT_EQ(window.gr[1]->text(), "30°");
    EXPECT_TRUE(window.dav[11]->isVisible());
    EXPECT_FALSE(window.dav[12]->isVisible());
    EXPECT_EQ(window.dav[20]->text(), "40");  // hidden, kept, not read
    window.dav[0]->setText("7");
    window.Command2->click();
    EXPECT_EQ(window.dav[0]->text(), "") << "choosing a table clears the boxes it shows";
}

TEST(DavForm1, WritesTheWorkedExample) {
    TempFolder app;
    ScriptedInteraction ui;
    Form1 window(app.File("antenne"), ui);
    window.show();
    window.Command2->click();
    // If this 40 were read it would be the largest value, and the header below would not say
    // 10.00.
    window.dav[20]->setText("40");  // left in a box that the 30-degree table hides
    window.Command1->click();
    for (int i = 0; i < 12; ++i) window.dav[static_cast<std::size_t>(i)]->setText(i == 1 ? "4" : "10");
    QApplication::processEvents();
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/dAv.png"));

    const std::string path = std::string(NEBW_SCREENSHOT_DIR) + "/dav-worked-example.pat";
    // A file left by an earlier run would bring up the overwrite question, and no answer is
    // scripted for it.
    std::remove(path.c_str());
    ui.files.push_back(path);
    // Called directly because click() would not hand back the result.
    EXPECT_EQ(window.Command3_Click(), DavWriteResult::Written);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].kind, "save");
    const auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes);
    const auto lines = SplitCrLf(*bytes);
    ASSERT_EQ(lines.size(), 74u);
    EXPECT_EQ(lines[0], "File_daV,10.00,2");
    EXPECT_EQ(lines[1], "0, 1.000");
    EXPECT_EQ(lines[7], "30, 0.501");
    EXPECT_EQ(lines[13], "60, 1.000");
}

// Every box a user can type into, found in the window (both tables): text that is no number, or a
// number outside -1000..1000 dAv, is refused naming the box's azimuth; nothing asked, nothing
// written. An empty box is 0, as the table says.
TEST(DavForm1, EveryTypedBoxRefusesTextThatIsNoNumberByItsAzimuth) {
    TempFolder app;
    ScriptedInteraction ui;
    Form1 window(app.File("antenne"), ui);
    window.show();
    for (QPushButton* table : {window.Command1, window.Command2}) {
        table->click();
        QApplication::processEvents();
        const std::vector<test::TypedBox> boxes = test::TypedBoxesOf(window);
        ASSERT_EQ(boxes.size(), static_cast<std::size_t>(window.Campi() + 1));
        for (const test::TypedBox& typed : boxes) {
            ASSERT_FALSE(test::IsFreeTextBox("Form1", typed.name)) << typed.name;
            // The digits after '_' in the box's name are its index, which also selects its azimuth
            // label.
            const int i = std::stoi(typed.name.substr(typed.name.find('_') + 1));
            const std::string azimuth = window.gr[static_cast<std::size_t>(i)]->text().toStdString();
            for (const char* text : {"abc", "12,5", "1e39", "12abc", "1000.5"}) {
                SCOPED_TRACE(typed.name + " = \"" + text + "\"");
                typed.box->setText(text);
                ui.shown.clear();
                EXPECT_EQ(window.Command3_Click(), DavWriteResult::NotNumbers);
                ASSERT_EQ(ui.shown.size(), 1u) << "one message, no save dialog";
                EXPECT_EQ(ui.shown[0].text.rfind("\"" + azimuth + "\": \"" + text + "\" is ", 0), 0u)
                    << ui.shown[0].text;
                // Emptied so that the next box tried is the only bad one.
                typed.box->clear();
            }
        }
        // The test never creates this folder itself, so its absence shows that no refused write
        // got as far as the disk.
        EXPECT_FALSE(std::filesystem::exists(app.File("antenne"))) << "nothing written";
    }
}

}  // namespace
}  // namespace nebw::dav
