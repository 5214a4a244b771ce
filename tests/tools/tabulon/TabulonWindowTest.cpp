#include "tabulon/TabulonWindow.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

namespace nebw::tabulon {
namespace {

using test::TempFolder;

TEST(TabulonStart, FolderListStartsAtNebProgettiOfHome) {
    TempFolder home;
    EXPECT_EQ(StartFolder(home.Path()), home.Path());
    home.Write("neb/Progetti/x.txt", "");
    EXPECT_EQ(StartFolder(home.Path()), home.File("neb/Progetti"));
}

TEST(TabulonForm1, ScansTheOpenFolderWithTheUsersDecimalSeparator) {
    TempFolder home;
    home.Write("NEB/PROGETTI/old/x.txt", "");
    std::string project(140 * kOldRecordSize, ' ');
    project.replace(0, 3, "** ");
    project.replace(13 * kOldRecordSize, 4, "98.5");
    project.replace(16 * kOldRecordSize, 3, "RAI");
    home.Write("NEB/PROGETTI/old/ROMA1.NEB", project);
    ScriptedInteraction ui;
    Form1 window(home.Path(), ui);
    bool quit = false;
    window.quit = [&] { quit = true; };
    window.show();
    EXPECT_EQ(window.OpenedFolder(), home.File("NEB/PROGETTI"));
    EXPECT_EQ(window.Label1->text(), "Scelta cartella contenente i file NEB");
    EXPECT_GT(window.Drive1->count(), 0);
    ASSERT_EQ(window.Dir1->count(), 2);  // ".." and old
    emit window.Dir1->itemActivated(window.Dir1->item(1));
    EXPECT_EQ(window.OpenedFolder(), home.File("NEB/PROGETTI/old"));
    QApplication::processEvents();
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Tabulon.png"));

    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    ui.files.push_back(home.File("index.ned"));
    const IndexRun run = window.Command1_Click();
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(run.written);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].kind, "save");
    const auto lines = ReadTextLines(home.File("index.ned"));
    ASSERT_TRUE(lines && lines->size() == 3);
    EXPECT_EQ((*lines)[2].substr(154, 6), " 98,5 ");
    window.Command2->click();
    EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace nebw::tabulon
