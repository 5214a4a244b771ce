/*
 * Checks the About window through its own widgets: what the labels read once it is shown, that a
 * click on either of two pictures hides it but keeps it loaded, and that its dav button starts the
 * program beside NEBW. Launching goes through the startProgram callback, which one test replaces
 * to record path and folder, while another lets a real executable run.
 */
#include "startup/ProgramState.h"
#include "startup/ui/AboutBox.h"
#include "core/ui/LoadedForms.h"
#include "support/NamedControl.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nebw::NEBW_UNIT {
namespace {

using test::TempFolder;

using test::Click;

TEST(Form12, ShowsTheSameRevisionEveryTimeAndHidesOnItsPictures) {
    ProgramState program;
    Form12 box(program);
    EXPECT_EQ(box.windowTitle(), "About");
    // The number is missing until the window is shown. The loop shows it twice, so the text must
    // come out the same the second time.
    EXPECT_EQ(test::Control<QLabel>(box, "Label1").text(), "NEB World- Rev.");
    for (const char* picture : {"Image3", "Image4"}) {
        box.show();
        QApplication::processEvents();
        EXPECT_EQ(test::Control<QLabel>(box, "Label1").text(), "NEB World - Rev. 5 04 015");
        EXPECT_EQ(test::Control<QLabel>(box, "Label6").text(), "Geodetail: OpenStreetMap (oDbL, OSMF)");
        EXPECT_EQ(test::Control<QLabel>(box, "Label5").text(), "DTM: NASA SRTM3");
        EXPECT_EQ(test::Control<QLabel>(box, "Label8").text(), "Model: ITU (R1546 - R1812)");
        EXPECT_EQ(test::Control<QPushButton>(box, "Command3").text(), "dAV");
        EXPECT_FALSE(test::Control<QLabel>(box, "Image2").isVisible());
        // Compared as std::string, because == on two char pointers compares addresses. The
        // screenshot is taken on the first pass only.
        if (std::string(picture) == "Image3") {
            QDir().mkpath(NEBW_SCREENSHOT_DIR);
            EXPECT_TRUE(box.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/Form12.png"));
        }
        Click(&test::Control<ClickablePicture>(box, picture));
        QApplication::processEvents();
        EXPECT_FALSE(box.isVisible());
        EXPECT_TRUE(IsFormLoaded("Form12"));  // hidden, still loaded
    }
}

TEST(Form12, DavButtonStartsDavFromTheProgramFolderOncePerClick) {
    ProgramState program;
    program.AppPath = "/opt/nebw";
    Form12 box(program);
    std::vector<std::pair<QString, QString>> started;
    box.startProgram = [&](const QString& path, const QString& folder) {
        started.emplace_back(path, folder);
        return false;  // a missing dav: nothing is reported
    };
    box.show();
    test::Control<QPushButton>(box, "Command3").click();
    test::Control<QPushButton>(box, "Command3").click();
    // Two clicks give two launches, even though the first one reported failure.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].first, "/opt/nebw/dav");
    EXPECT_EQ(started[0].second, "/opt/nebw");
    EXPECT_EQ(started[1], started[0]);
    EXPECT_TRUE(box.isVisible());  // the box stays open
}

TEST(Form12, StartsTheDavBesideNebwAndQuietlyFailsWithoutIt) {
    TempFolder app;
    ProgramState program;
    program.AppPath = app.Path();
    Form12 box(program);
    // The folder is still empty, so the built-in launcher has nothing to start and returns false.
    EXPECT_FALSE(box.StartDav());
    // Any program stands in for dav: it is started by its fixed path, with no shell.
    std::filesystem::copy_file("/bin/true", app.File("dav"));
    EXPECT_TRUE(box.StartDav());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
