#include "tabulon/TabulonWindow.h"

#include "core/TextFile.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/WindowKit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>
#include <filesystem>

namespace nebw::tabulon {

namespace fs = std::filesystem;

namespace {

// Twips to pixels at 15 twips a pixel.
constexpr int Px(int twips) { return twips / 15; }
QRect Twips(int left, int top, int width, int height) { return QRect(Px(left), Px(top), Px(width), Px(height)); }

QFrame* Line(const char* name, QRect where, QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setGeometry(where);
    return line;
}

// The sub-folder of `folder` named `name` in any letter case, or empty.
std::string SubFolderAnyCase(const std::string& folder, const std::string& name) {
    std::error_code ec;
    QString wanted = Qs(name).toLower();
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc) && Qs(it->path().filename().string()).toLower() == wanted)
            return it->path().string();
    }
    return {};
}

}  // namespace

std::string StartFolder(const std::string& home) {
    const std::string neb = SubFolderAnyCase(home, "NEB");
    if (!neb.empty()) {
        const std::string progetti = SubFolderAnyCase(neb, "PROGETTI");
        if (!progetti.empty()) return progetti;
    }
    return home;
}

Form1::Form1(const std::string& home, UserInteraction& ui, QWidget* parent)
    : QWidget(parent), home_(home), ui_(ui) {
    setObjectName("Form1");
    setWindowTitle("Form1");
    setFixedSize(Px(4680), Px(3090));
    quit = [] { QApplication::quit(); };

    Label1 = Caption("Label1", "Scelta cartella contenente i file NEB", Twips(240, 120, 3375, 255), this);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    Drive1->setGeometry(Twips(1200, 360, 2175, 315));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) Drive1->addItem(volume.rootPath());
    Dir1 = new QListWidget(this);
    Dir1->setObjectName("Dir1");
    Dir1->setGeometry(Twips(1200, 720, 2175, 990));
    Dir1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Dir1->setTextElideMode(Qt::ElideMiddle);
    Line1 = Line("Line1", QRect(Px(240), Px(480), 1, Px(1920 - 480)), QFrame::VLine, this);
    Line2 = Line("Line2", QRect(Px(240), Px(1920), Px(3720 - 240), 1), QFrame::HLine, this);
    Line3 = Line("Line3", QRect(Px(3720), Px(120), 1, Px(1920 - 120)), QFrame::VLine, this);
    Line4 = Line("Line4", QRect(Px(2880), Px(120), Px(3720 - 2880), 1), QFrame::HLine, this);
    // The frame's top line runs into the caption's box: the caption stays on top of the lines and
    // paints its own background, so the line stops at the caption as it does at a frame's title.
    Label1->setAutoFillBackground(true);
    Label1->raise();
    Command1 = Button("Command1", "Crea DBase", Twips(720, 2280, 2415, 615), this);
    Command2 = Button("Command2", "Esci", Twips(3480, 2280, 735, 615), this);

    // Choosing a drive opens its root in the folder list.
    connect(Drive1, &QComboBox::activated, this, [this](int index) { OpenFolder(Std(Drive1->itemText(index))); });
    connect(Dir1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OpenFolder(Std(item->data(Qt::UserRole).toString())); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (quit) quit();
    });

    OpenFolder(StartFolder(home_));
}

void Form1::OpenFolder(const std::string& folder) {
    folder_ = folder.empty() ? "/" : folder;
    Dir1->clear();
    std::vector<QString> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && it->is_directory(typeEc)) names.push_back(Qs(name));
    }
    std::sort(names.begin(), names.end());

    // The open folder's path, one line per component under an open-folder icon, then its
    // sub-folders indented: the user sees which folder "Crea DBase" scans. The list is narrow, so
    // the path lines are not indented by depth. Each line carries the folder it opens.
    const auto add = [this](const QString& name, const fs::path& path, bool sub) {
        auto* item = new QListWidgetItem(style()->standardIcon(sub ? QStyle::SP_DirClosedIcon : QStyle::SP_DirOpenIcon),
                                         (sub ? "  " : "") + name, Dir1);
        item->setData(Qt::UserRole, Qs(path.string()));
        item->setToolTip(Qs(path.string()));
        return item;
    };
    const fs::path open = fs::path(folder_).lexically_normal();
    fs::path walked;
    QListWidgetItem* current = nullptr;
    for (const fs::path& part : open) {
        if (part.empty()) continue;  // the empty name after a trailing separator
        walked /= part;
        current = add(Qs(part.string()), walked, false);
    }
    for (const QString& n : names) add(n, open / Std(n), true);
    if (current) {
        QFont bold = current->font();
        bold.setBold(true);
        current->setFont(bold);
        Dir1->setCurrentItem(current);
        // Its parent on top, then the open folder and the first sub-folders.
        const int row = Dir1->row(current);
        Dir1->scrollToItem(Dir1->item(row > 0 ? row - 1 : row), QAbstractItemView::PositionAtTop);
    }
    Dir1->setToolTip(Qs(folder_));

    // The drive box shows the volume that holds the open folder.
    int volume = -1;
    qsizetype longest = -1;
    const QString openText = Qs(open.string());
    for (int i = 0; i < Drive1->count(); ++i) {
        const QString root = Drive1->itemText(i);
        const bool holds = openText == root || openText.startsWith(root.endsWith('/') ? root : root + '/');
        if (holds && root.size() > longest) {
            longest = root.size();
            volume = i;
        }
    }
    if (volume >= 0) Drive1->setCurrentIndex(volume);
}

IndexRun Form1::Command1_Click() {
    // The closing message shows with the normal pointer: the seam lifts the hourglass for it.
    const WaitCursor hourglass;
    const QString point = QLocale().decimalPoint();
    const char separator = point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode()) : '.';
    return BuildProjectIndex(folder_, StartFolder(home_), separator, ui_);
}

}  // namespace nebw::tabulon
