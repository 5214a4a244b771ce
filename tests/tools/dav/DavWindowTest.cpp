#include "dav/DavWindow.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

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
    window.dav[20]->setText("40");  // left in a box that the 30-degree table hides
    window.Command1->click();
    for (int i = 0; i < 12; ++i) window.dav[static_cast<std::size_t>(i)]->setText(i == 1 ? "4" : "10");
    QApplication::processEvents();
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/dAv.png"));

    const std::string path = std::string(NEBW_SCREENSHOT_DIR) + "/dav-worked-example.pat";
    std::remove(path.c_str());
    ui.files.push_back(path);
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

}  // namespace
}  // namespace nebw::dav
