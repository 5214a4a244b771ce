// The log merge dialog on the sample program folder: its pickers fill the path labels and move
// MeasFolder, the merge writes the file of the project's service and hides the dialog, a failure
// says why, a study refuses it, and the viewers' menu entry shows it with empty labels.

#include "measurements/ui/LogMergeWindow.h"

#include "core/TextFile.h"
#include "support/NamedControl.h"
#include "support/SampleProgram.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace nebw::NEBW_UNIT {
namespace {

// A transmitter heard at time stamp `time`, as the receiver program logs it.
std::string Heard(const std::string& time) {
    return time + "\t0\t6001\tDAB ITALIA\t-70\t12\t20\t0\t0\t1\t2\t15\tMESSINA\t0\t0\t0\t0\t38.2\t15.5";
}

std::string Qirx(const std::string& first, const std::vector<std::string>& data) {
    std::string text = first + "\r\nh2\r\nh3\r\nh4\r\nh5\r\n";
    for (const std::string& line : data) text += line + "\r\n";
    return text;
}

struct MergeDialog {
    test::SampleProgram s;
    std::string folder, a, b, out;
    Form14* w = nullptr;

    explicit MergeDialog(const char* service) : s("200", "", nullptr, service) {
        folder = s.app.Path() + "/logs";
        a = s.app.Write("logs/a.txt", Qirx("QIRX A", {Heard("t1"), Heard("t2")}));
        b = s.app.Write("logs/b.txt", Qirx("QIRX B", {Heard("t3")}));
        out = folder + "/merged.txt";
        s.windows->ShowMergeLogFiles();
        QApplication::processEvents();
        w = &s.windows->MergeLogFiles();
    }
    void Choose(const std::string& first, const std::string& second, const std::string& merged) {
        s.ui.files = {first, second, merged};
        test::Control<QToolButton>(*w, "Image3").click();
        test::Control<QToolButton>(*w, "Image1").click();
        test::Control<QToolButton>(*w, "Image2").click();
    }
};

TEST(LogMergeWindow, MergesTheChosenDabLogs) {
    MergeDialog d("DAB VHF");
    Form14& w = *d.w;
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Merge Log Files");
    EXPECT_EQ(test::Control<QLabel>(w, "Label10").text(), "Merge Log Files");
    EXPECT_EQ(test::Control<QLabel>(w, "Label4").text(), "File 1");
    EXPECT_EQ(test::Control<QLabel>(w, "Label5").text(), "File 2");
    EXPECT_EQ(test::Control<QLabel>(w, "Label6").text(), "Merged File");
    EXPECT_TRUE(test::Control<QLabel>(w, "Label1").text().isEmpty());

    d.Choose(d.a, d.b, d.out);
    test::Screenshot(&w, "Form14");
    EXPECT_EQ(test::Control<QLabel>(w, "Label1").text().toStdString(), d.a);
    EXPECT_EQ(test::Control<QLabel>(w, "Label2").text().toStdString(), d.b);
    EXPECT_EQ(test::Control<QLabel>(w, "Label3").text().toStdString(), d.out);
    EXPECT_EQ(d.s.state.settings.MeasFolder, d.folder);  // the folder of the last file chosen
    ASSERT_EQ(d.s.ui.shown.size(), 3u);
    EXPECT_EQ(d.s.ui.shown[0].kind, "open");
    EXPECT_EQ(d.s.ui.shown[2].kind, "save");

    test::Control<QToolButton>(w, "Image4").click();
    EXPECT_EQ(ReadFileBytes(d.out), Qirx("QIRX A", {Heard("t1"), Heard("t2"), Heard("t3")}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(d.s.ui.Messages().empty());

    // Shown again from a viewer: the labels start empty.
    d.s.windows->ShowMergeLogFiles();
    EXPECT_TRUE(w.isVisible());
    for (const char* path : {"Label1", "Label2", "Label3"}) EXPECT_TRUE(test::Control<QLabel>(w, path).text().isEmpty()) << path;
}

TEST(LogMergeWindow, FailuresAndRefusals) {
    // DAB logs, as the dialog's files are: an input its viewer refuses is refused first.
    MergeDialog d("DAB VHF");
    Form14& w = *d.w;
    d.s.app.Write("logs/merged.txt", "older");

    // An existing merged file: No hides the dialog, the path kept.
    d.s.ui.answers = {Answer::No};
    d.Choose(d.a, d.folder + "/none.txt", d.out);
    EXPECT_EQ(d.s.ui.shown.back().text, "File already existing. Overwrite?");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(test::Control<QLabel>(w, "Label3").text().toStdString(), d.out);

    // During a study the merge is refused with the study text; nothing is written.
    w.show();
    d.s.state.studies.StudyRunning = true;
    test::Control<QToolButton>(w, "Image4").click();
    d.s.state.studies.StudyRunning = false;
    EXPECT_TRUE(w.isVisible());
    ASSERT_FALSE(d.s.ui.statusTexts.empty());
    EXPECT_EQ(d.s.ui.statusTexts.back(), "Command not available while a study is running");
    EXPECT_EQ(ReadFileBytes(d.out), "older");

    // A missing File 2: the reason told, the dialog hidden, the older output whole.
    test::Control<QToolButton>(w, "Image4").click();
    ASSERT_FALSE(d.s.ui.Messages().empty());
    EXPECT_EQ(d.s.ui.Messages().back(), "Unione File Misure...Unable to read " + d.folder + "/none.txt");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ReadFileBytes(d.out), "older");

    // The output chosen as File 1: refused, File 1 whole.
    test::Control<QLabel>(w, "Label3").setText(QString::fromStdString(d.a));
    test::Control<QLabel>(w, "Label2").setText(QString::fromStdString(d.b));
    test::Control<QToolButton>(w, "Image4").click();
    EXPECT_EQ(d.s.ui.Messages().back(), "Unione File Misure...The merged file is one of the files to merge");
    EXPECT_EQ(ReadFileBytes(d.a), Qirx("QIRX A", {Heard("t1"), Heard("t2")}));
}

TEST(LogMergeWindow, OtherServicesWriteAnEmptyFile) {
    MergeDialog d("DVBT");
    d.Choose(d.a, d.b, d.out);
    test::Control<QToolButton>(*d.w, "Image4").click();
    EXPECT_EQ(ReadFileBytes(d.out), "");
    EXPECT_FALSE(d.w->isVisible());
    EXPECT_TRUE(d.s.ui.Messages().empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
