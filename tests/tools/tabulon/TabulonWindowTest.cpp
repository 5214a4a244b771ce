#include "tabulon/TabulonWindow.h"

#include "core/ScriptedInteraction.h"
#include "core/TextFile.h"
#include "support/PdfPrinting.h"
#include "support/TempFolder.h"
#include "support/TypedBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nebw::tabulon {
namespace {

using test::TempFolder;

struct DirLine {
    std::string name;    // as shown, without its indent
    std::string folder;  // the folder the line opens
    bool operator==(const DirLine&) const = default;
};

void PrintTo(const DirLine& line, std::ostream* out) { *out << line.name << " -> " << line.folder; }

std::vector<DirLine> DirLines(const Form1& window) {
    std::vector<DirLine> lines;
    for (int i = 0; i < window.Dir1->count(); ++i) {
        const QListWidgetItem* item = window.Dir1->item(i);
        lines.push_back({item->text().trimmed().toStdString(), item->data(Qt::UserRole).toString().toStdString()});
    }
    return lines;
}

// The lines expected for an open folder: one per component of its path, then the sub-folders.
std::vector<DirLine> PathThen(const std::string& folder, const std::vector<std::string>& subFolders) {
    std::vector<DirLine> lines;
    std::filesystem::path walked;
    for (const auto& part : std::filesystem::path(folder).lexically_normal()) {
        if (part.empty()) continue;
        walked /= part;
        lines.push_back({part.string(), walked.string()});
    }
    for (const std::string& sub : subFolders) lines.push_back({sub, (walked / sub).string()});
    return lines;
}

TEST(TabulonStart, FolderListStartsAtNebProgettiOfHome) {
    TempFolder home;
    EXPECT_EQ(StartFolder(home.Path()), home.Path());
    home.Write("neb/Progetti/x.txt", "");
    EXPECT_EQ(StartFolder(home.Path()), home.File("neb/Progetti"));
}

// The sweep over Tabulon's window: a user types into no box of it (folders are picked from lists),
// so there is no number box to refuse.
TEST(TabulonForm1, HasNoBoxAUserTypesInto) {
    TempFolder home;
    ScriptedInteraction ui;
    Form1 window(home.Path(), ui);
    window.show();
    QApplication::processEvents();
    for (const test::TypedBox& typed : test::TypedBoxesOf(window))
        EXPECT_TRUE(test::IsFreeTextBox("Form1", typed.name)) << typed.name << " is a number box without a reader";
    EXPECT_TRUE(test::TypedBoxesOf(window).empty());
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
    // The path down to PROGETTI, then its one sub-folder.
    ASSERT_EQ(DirLines(window), PathThen(home.File("NEB/PROGETTI"), {"old"}));
    emit window.Dir1->itemActivated(window.Dir1->item(window.Dir1->count() - 1));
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

// The index's closing message, through the desktop seam, shows with the normal pointer over the
// scan's hourglass (it showed under the hourglass), and the hourglass is gone once it is answered.
TEST(TabulonForm1, ItsClosingMessageShowsWithTheNormalPointer) {
    TempFolder home;
    std::string project(140 * kOldRecordSize, ' ');
    project.replace(0, 3, "** ");
    project.replace(16 * kOldRecordSize, 3, "RAI");
    home.Write("NEB/PROGETTI/ROMA1.NEB", project);
    ScriptedInteraction scripted;
    scripted.files.push_back(home.File("index.ned"));
    test::PdfPrinting ui(scripted);  // the real boxes, the file dialog answered by the script
    Form1 window(home.Path(), ui);
    window.show();
    ASSERT_EQ(window.OpenedFolder(), home.File("NEB/PROGETTI"));

    struct Seen {
        std::string text;
        bool pointerOverridden = true;
    };
    std::optional<Seen> seen;
    QTimer watch;  // every turn of the event loop until the box is there
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = Seen{box->text().toStdString(), QApplication::overrideCursor() != nullptr};
        watch.stop();
        box->close();
    });
    watch.start();
    const IndexRun run = window.Command1_Click();
    watch.stop();
    EXPECT_TRUE(run.written);
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->text.empty());
    EXPECT_FALSE(seen->pointerOverridden) << seen->text;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(TabulonForm1, FolderListShowsTheOpenFoldersPathThenItsSubFolders) {
    TempFolder home;
    home.Write("NEB/PROGETTI/zeta/x.txt", "");
    home.Write("NEB/PROGETTI/alfa/x.txt", "");
    home.Write("NEB/PROGETTI/.nascosta/x.txt", "");
    home.Write("NEB/PROGETTI/file.NEB", "");
    home.Write("NEB/vuota/x.txt", "");
    ScriptedInteraction ui;
    Form1 window(home.Path(), ui);
    window.show();
    struct Case {
        std::string open;
        std::string shown;
        std::vector<std::string> subFolders;
    };
    const std::vector<Case> cases = {
        {home.File("NEB/PROGETTI"), home.File("NEB/PROGETTI"), {"alfa", "zeta"}},  // hidden and files left out
        {home.File("NEB/PROGETTI/alfa"), home.File("NEB/PROGETTI/alfa"), {}},
        {home.File("NEB") + "/", home.File("NEB"), {"PROGETTI", "vuota"}},
        {"/", "/", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        window.OpenFolder(c.open);
        std::vector<DirLine> lines = DirLines(window);
        std::vector<DirLine> expected = PathThen(c.shown, c.subFolders);
        if (c.open == "/") lines.resize(1), expected.resize(1);  // the machine's own folders follow
        EXPECT_EQ(lines, expected);
        // The open folder is the marked line, and it is what "Crea DBase" scans.
        const QListWidgetItem* current = window.Dir1->currentItem();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->data(Qt::UserRole).toString().toStdString(), PathThen(c.shown, {}).back().folder);
        EXPECT_TRUE(current->font().bold());
        for (int i = window.Dir1->count() - static_cast<int>(c.subFolders.size()); i < window.Dir1->count(); ++i)
            EXPECT_FALSE(window.Dir1->item(i)->font().bold());
        EXPECT_TRUE(QString::fromStdString(window.OpenedFolder()).startsWith(window.Drive1->currentText()));
    }

    // Every line opens its folder: a component goes up, a sub-folder goes down.
    window.OpenFolder(home.File("NEB/PROGETTI"));
    for (const DirLine& line : PathThen(home.File("NEB/PROGETTI"), {"alfa", "zeta"})) {
        SCOPED_TRACE(line.folder);
        const std::vector<DirLine> before = DirLines(window);
        const auto at = std::find(before.begin(), before.end(), line);
        ASSERT_NE(at, before.end());
        emit window.Dir1->itemActivated(window.Dir1->item(static_cast<int>(at - before.begin())));
        EXPECT_EQ(window.OpenedFolder(), line.folder);
        window.OpenFolder(home.File("NEB/PROGETTI"));
    }
    QApplication::processEvents();
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(NEBW_SCREENSHOT_DIR) + "/TabulonFolderList.png"));
}

TEST(TabulonForm1, FrameLinesStayOutOfTheCaption) {
    TempFolder home;
    ScriptedInteraction ui;
    Form1 window(home.Path(), ui);
    window.show();
    QApplication::processEvents();
    const QImage framed = window.grab().toImage();
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    EXPECT_TRUE(framed.save(QString(NEBW_SCREENSHOT_DIR) + "/TabulonCaption.png"));
    for (QFrame* line : {window.Line1, window.Line2, window.Line3, window.Line4}) line->hide();
    QApplication::processEvents();
    const QImage bare = window.grab().toImage();
    ASSERT_EQ(framed.size(), bare.size());
    const qreal scale = framed.devicePixelRatio();
    const auto at = [scale](const QImage& image, QPoint p) { return image.pixel(QPointF(p * scale).toPoint()); };

    // Not one pixel of the caption's box changes with the frame drawn.
    const QRect caption = window.Label1->geometry();
    int crossed = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            if (at(framed, {x, y}) != at(bare, {x, y})) ++crossed;
    EXPECT_EQ(crossed, 0);

    // The frame is still there: its top line shows right of the caption, its sides below it.
    const QRect top = window.Line4->geometry();
    ASSERT_GT(top.right(), caption.right());
    EXPECT_NE(at(framed, {top.right(), top.top()}), at(bare, {top.right(), top.top()}));
    const QRect left = window.Line1->geometry();
    EXPECT_NE(at(framed, left.center()), at(bare, left.center()));
}

}  // namespace
}  // namespace nebw::tabulon
