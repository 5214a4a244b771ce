/*
 * Drives the maintenance windows as a user would, by clicking named controls and reading back
 * texts, messages and files. A temporary folder stands in for the program folder, and a scripted
 * interaction supplies queued file choices and records what the windows show or launch. Steps
 * within a test build on each other: message counts accumulate, and later checks read files or
 * text left by earlier clicks. The last test goes through the application's menu entries instead,
 * then finds the opened windows among Qt's top-level widgets.
 */
#include "maintenance/ui/AdminWindow.h"
#include "maintenance/ui/UpdatePackageWindow.h"

#include "app/AppState.h"
#include "app/ui/AppWindows.h"
#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "mapview/ui/MainWindow.h"
#include "mapview/ui/CommandBar.h"
#include "startup/UpdateCheck.h"
#include "support/ProgramFolder.h"
#include "support/NamedControl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <gtest/gtest.h>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

// Matches the object name, not the title, and returns the first hit or null. Qt lists hidden
// top-level widgets too, so a hit does not prove that the window is visible. The caller does not
// own the result.
QWidget* FindLoadedForm(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

void Screenshot(QWidget& window, const char* name) {
    // Pending layout and paint events are delivered first, so the grab shows the window's current
    // state. The folder must also exist before the save, which does not create it.
    QApplication::processEvents();
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/" + name + ".png"));
}

TEST(Form31, NotesFilesAndSalva) {
    TempFolder app, src;
    ScriptedInteraction ui;
    Form31 window(app.Path(), ui);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Crea File Aggiornamento");
    EXPECT_FALSE(test::Control<QPlainTextEdit>(window, "t_desc").isEnabled());
    EXPECT_FALSE(test::Control<QPlainTextEdit>(window, "t_file").isEnabled());

    test::Control<QPushButton>(window, "Command3").click();  // nothing yet: nothing happens
    EXPECT_TRUE(ui.shown.empty());
    // The padding shows that a note is trimmed when added while the input field stays untouched.
    // The second click adds the same note again, so duplicates are kept for notes, unlike for
    // files.
    test::Control<QLineEdit>(window, "t_a").setText("  Nuove mappe  ");
    test::Control<QPushButton>(window, "Command1").click();
    test::Control<QPushButton>(window, "Command1").click();
    EXPECT_EQ(test::Control<QLineEdit>(window, "t_a").text(), "  Nuove mappe  ") << "the note stays typed";
    EXPECT_EQ(test::Control<QPlainTextEdit>(window, "t_desc").toPlainText(), "Nuove mappe\nNuove mappe");
    // These nine digits are the standard CRC-32 check input, whose result CBF43926 is looked for
    // in the manifest below.
    ui.files.push_back(app.Write("Geo/Map.DEM", "123456789"));
    test::Control<QPushButton>(window, "Command2").click();
    ui.files.push_back(std::nullopt);  // cancelled: nothing
    test::Control<QPushButton>(window, "Command2").click();
    ui.files.push_back(app.Write("Other/map.dem", "x"));
    test::Control<QPushButton>(window, "Command2").click();  // the same published name: refused
    // Only the first choice remains: Map.DEM and map.dem become the same name once lower-cased,
    // although their folders differ.
    EXPECT_EQ(test::Control<QPlainTextEdit>(window, "t_file").toPlainText(), QString::fromStdString(app.File("Geo/Map.DEM")));
    Screenshot(window, "Form31");

    app.Write("nebuser/nebw_update.upd", "updater");  // published earlier
    test::Control<QPushButton>(window, "Command3").click();  // no key file named: refused, nothing published
    // Messages accumulate over the whole test: the first came from the duplicate file, the second
    // from the missing key. The assertion stops the test before index 1 could be read out of
    // range.
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_NE(ui.Messages()[1].find("no usable signing key"), std::string::npos);
    EXPECT_FALSE(FileExists(app.File("nebuser/nebwupd.txt")));

    // A key pair made in the window: its key file named, its public key shown and copied.
    ui.files.push_back(app.File("inside.key"));  // in the program folder: refused
    test::Control<QPushButton>(window, "Command7").click();
    ASSERT_EQ(ui.Messages().size(), 3u);
    EXPECT_FALSE(FileExists(app.File("inside.key")));
    EXPECT_TRUE(test::Control<QLineEdit>(window, "t_key").text().isEmpty());
    // This path lies in the second temporary folder, outside the program folder, which is what
    // lets the key be made here.
    ui.files.push_back(src.File("admin.key"));
    test::Control<QPushButton>(window, "Command7").click();
    EXPECT_EQ(test::Control<QLineEdit>(window, "t_key").text(), QString::fromStdString(src.File("admin.key")));
    // The field holds a whole settings line. The prefix "publickey=" is 10 characters long, so
    // mid(10) leaves the bare key for the checks here and for the signature check below.
    const QString shown = test::Control<QLineEdit>(window, "t_pub").text();
    ASSERT_TRUE(shown.startsWith("publickey="));
    EXPECT_TRUE(IsUpdatePublicKey(shown.mid(10).toStdString()));
    EXPECT_NE(ui.Messages().back().find(shown.toStdString()), std::string::npos);
    Screenshot(window, "Form31-key");

    test::Control<QPushButton>(window, "Command3").click();
    const auto manifest = ReadFileBytes(app.File("nebuser/nebwupd.txt"));
    ASSERT_TRUE(manifest);
    // The signature is checked against the manifest together with the updater's bytes, so the text
    // given here must equal what was written to nebw_update.upd earlier.
    EXPECT_TRUE(VerifyUpdatePackage(*manifest, "updater", *ReadFileBytes(app.File("nebuser/nebw_update.upd.sig")),
                                    shown.mid(10).toStdString()));
    // TF001 keeps the path relative to the program folder with its original case, while SF001
    // carries the lower-cased bare name used to detect duplicates.
    EXPECT_NE(manifest->find("TF001|Geo/Map.DEM||"), std::string::npos);
    EXPECT_NE(manifest->find("SF001|map.dem||"), std::string::npos);
    EXPECT_NE(manifest->find("CS001|CBF43926||"), std::string::npos);
    EXPECT_EQ(ui.shown.back().kind, "launch");

    test::Control<QPushButton>(window, "Command4").click();
    test::Control<QPushButton>(window, "Command5").click();
    EXPECT_TRUE(test::Control<QPlainTextEdit>(window, "t_desc").toPlainText().isEmpty());
    EXPECT_TRUE(window.Package().Files().empty());
}

TEST(Form31, EveryButtonShowsItsWholeCaption) {
    TempFolder app;
    ScriptedInteraction ui;
    Form31 window(app.Path(), ui);
    window.show();
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        // The caption needs its text width plus the style's margin on both sides: 80 pixels of
        // text with a margin of 6 need a button at least 92 wide.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin, button->width())
            << button->text().toStdString();
    }
}

TEST(frmAdmin, SixButtonsAndTheKmlTiles) {
    TempFolder app;
    ScriptedInteraction ui;
    // The projects folder is passed as a callable that captures the temporary folder by reference.
    // The folder is declared first, so it outlives the window.
    frmAdmin window(app.Path(), [&] { return app.File("projects"); }, ui);
    window.show();
    EXPECT_EQ(test::Control<QLineEdit>(window, "Text1").text(), "Text1");
    EXPECT_EQ(test::Control<QLineEdit>(window, "Text3").text(), "Text2");
    const std::pair<QPushButton*, const char*> captions[] = {
        {&test::Control<QPushButton>(window, "Command2"), "Nuovo Limiti Comunali"}, {&test::Control<QPushButton>(window, "Command1"), "Istat per ETA'"},
        {&test::Control<QPushButton>(window, "Command3"), "DeOverLapping RUZAZARA"}, {&test::Control<QPushButton>(window, "Command4"), "Convert NEP to CSV"},
        {&test::Control<QPushButton>(window, "Command5"), "IMPORTA VELMORA"},      {&test::Control<QPushButton>(window, "Command6"), "KML Limiti Comunali"}};
    for (const auto& [button, caption] : captions) EXPECT_EQ(button->text(), caption);
    Screenshot(window, "frmAdmin");

    // Each pair is longitude, then latitude. The first block lies within 6 to 7 east and 45 to 46
    // north, giving E006N45; the second starts at 8.1,44.1 and gives E008N44.
    app.Write("swiss/francelimcom.csv", "<coordinates>6.5,45.5 6.6,45.6</coordinates><coordinates>8.1,44.1 "
                                        "8.2,44.2 8.3,44.3</coordinates>");
    test::Control<QPushButton>(window, "Command6").click();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"FINITO"});
    // The run overwrites Text1, so the folder for the next command has to be typed after it.
    EXPECT_EQ(test::Control<QLineEdit>(window, "Text1").text(), "0");
    EXPECT_TRUE(FileExists(app.File("swiss/E006N45.ad4")));
    EXPECT_TRUE(FileExists(app.File("swiss/E008N44.ad4")));

    // The customer folder comes from Text1.
    test::Control<QLineEdit>(window, "Text1").setText("../..");
    test::Control<QPushButton>(window, "Command3").click();
    // Only the count is checked: one message from the tile run and one more from this command.
    EXPECT_EQ(ui.Messages().size(), 2u);
}

TEST(AdminMenu, SetUpdateFilesAndAdminOpenTheirWindowsModelessAndCentred) {
    TempFolder app;
    test::CopyProgramTables(app);
    AppState state;
    state.program.AppPath = app.Path();
    state.program.AppAdminMode = true;
    ScriptedInteraction ui;
    AppWindows windows(state, ui);
    Form01& main = windows.Main();
    // Both entries are triggered in a row, which works only because opening the first window
    // returns at once; a modal loop would hold the test here.
    main.Bar().Entry("PutWebLic")->trigger();
    main.Bar().Entry("admin")->trigger();
    QApplication::processEvents();
    // The streamed text is evaluated only on failure, so index 0 is not read while the list is
    // empty.
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0];
    auto* form31 = qobject_cast<Form31*>(FindLoadedForm("Form31"));
    auto* admin = qobject_cast<frmAdmin*>(FindLoadedForm("frmAdmin"));
    // The cast gives null both for a window that was not found and for one of another class, so
    // this covers either case before the pointers are used.
    ASSERT_TRUE(form31 && admin);
    EXPECT_TRUE(form31->isVisible());
    EXPECT_TRUE(admin->isVisible());
    EXPECT_FALSE(form31->isModal());
    // Like every other window: wholly on the screen, centred on it.
    for (const QWidget* w : {static_cast<QWidget*>(form31), static_cast<QWidget*>(admin)}) {
        const QRect area = w->screen()->availableGeometry();
        // The frame includes the title bar and borders, so the whole window is measured against
        // the screen area left free by taskbars.
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << w->objectName().toStdString() << " at " << frame.x() << "," << frame.y();
        // Integer centres can be off by a pixel on each axis: an offset of (1,1) sums to 2 and
        // passes, (2,1) sums to 3 and fails.
        EXPECT_LE((frame.center() - area.center()).manhattanLength(), 2) << w->objectName().toStdString();
    }
    main.Bar().Entry("admin")->trigger();
    EXPECT_EQ(qobject_cast<frmAdmin*>(FindLoadedForm("frmAdmin")), admin) << "shown again, not made twice";
    form31->close();
    admin->close();
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
