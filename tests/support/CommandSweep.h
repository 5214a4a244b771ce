#pragma once
// Running a program's commands as a user reaches them: every menu entry and button of a window,
// the windows and prompts they bring up, and what a command changed. The number-box sweep finds
// its windows and prompts through these, not through a list kept by hand.

#include "app/AppState.h"
#include "core/ScriptedInteraction.h"
#include "core/ui/ClickablePicture.h"
#include "startup/SettingsFile.h"
#include "stations/StationsFile.h"
#include "support/TempFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QWidget>

#include <cstdint>
#include <sys/inotify.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace nebw::test {

// A window of the program as the sweep names it: its object name (its class when it has none).
inline std::string WindowName(const QWidget& w) {
    const std::string name = w.objectName().toStdString();
    return name.empty() ? w.metaObject()->className() : name;
}

// The program's windows on the screen now: named top-level widgets, menus and pop-ups aside.
inline std::vector<QWidget*> ShownWindows() {
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || qobject_cast<QMenu*>(w) || w->objectName().isEmpty()) continue;
        shown.push_back(w);
    }
    return shown;
}

inline QWidget* ShownWindow(const std::string& name) {
    for (QWidget* w : ShownWindows())
        if (WindowName(*w) == name) return w;
    return nullptr;
}

// One command of a window: a menu entry (an action in a menu) or a button.
struct CommandRef {
    std::string label;  // the object name; its caption when it has none
    QPointer<QAction> action;
    QPointer<QAbstractButton> button;
    QPointer<ClickablePicture> picture;
    bool toggle = false;  // a check box, an option button or a checkable button: a setting more than a command

    void Run() const {
        if (action) action->trigger();
        else if (button) button->click();
        else if (picture) emit picture->clicked();
        QApplication::processEvents();
    }
};

inline std::string Caption(const QString& text) {
    QString plain = text;
    plain.remove('&');
    return plain.toStdString();
}

// The commands a user can give a window: its enabled menu entries (hidden ones included: the
// program shows them in other modes) and its enabled buttons that are not hidden themselves.
inline std::vector<CommandRef> CommandsOf(QWidget& window) {
    std::vector<CommandRef> commands;
    std::set<std::string> labels;
    auto unique = [&](std::string label) {
        const std::string base = label;
        for (int n = 2; labels.count(label); ++n) label = base + "#" + std::to_string(n);
        labels.insert(label);
        return label;
    };
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->isSeparator() || action->menu() || !action->isEnabled()) continue;
        bool inMenu = false;
        for (QObject* o : action->associatedObjects()) inMenu = inMenu || qobject_cast<QMenu*>(o);
        if (!inMenu) continue;
        const std::string name = action->objectName().toStdString();
        commands.push_back({unique(name.empty() ? Caption(action->text()) : name), action, nullptr, nullptr, action->isCheckable()});
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isEnabled() || button->isHidden()) continue;
        if (qobject_cast<QTabBar*>(button->parentWidget()) || qobject_cast<QScrollBar*>(button->parentWidget())) continue;
        const std::string name = button->objectName().toStdString();
        if (name.rfind("qt_", 0) == 0) continue;
        const bool toggle = button->isCheckable() || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        commands.push_back({unique(name.empty() ? Caption(button->text()) : name), nullptr, button, nullptr, toggle});
    }
    // Pictures that act as buttons.
    for (ClickablePicture* picture : window.findChildren<ClickablePicture*>()) {
        if (!picture->isEnabled() || picture->isHidden()) continue;
        const std::string name = picture->objectName().toStdString();
        commands.push_back({unique(name.empty() ? picture->toolTip().toStdString() : name), nullptr, nullptr, picture, false});
    }
    return commands;
}

inline const CommandRef* CommandLabelled(const std::vector<CommandRef>& commands, const std::string& label) {
    for (const CommandRef& c : commands)
        if (c.label == label) return &c;
    return nullptr;
}

// Watches the windows that show. A modal window (a dialog run with its own event loop) is handed
// to `onModal` from inside its loop, then closed if still open, so that no command waits for a
// user: the command that opened it goes on as after Exit.
class WindowWatch : public QObject {
public:
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    std::function<void(QDialog&)> onModal;
    std::vector<std::string> shown;        // every window that showed, in order
    std::set<std::string> modal;           // the names among them that were modal

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || qobject_cast<QMenu*>(w)) return false;
        shown.push_back(WindowName(*w));
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !(dialog->isModal() || dialog->testAttribute(Qt::WA_ShowModal))) return false;
        modal.insert(WindowName(*w));
        // Queued: it runs inside the dialog's own loop, once the dialog is up.
        QPointer<QDialog> p(dialog);
        QMetaObject::invokeMethod(
            this,
            [this, p] {
                if (p && p->isVisible() && onModal) onModal(*p);
                if (p && p->isVisible()) p->reject();
            },
            Qt::QueuedConnection);
        return false;
    }
};

// What a command can change that a planner sees or keeps: the files of the program folder (by
// content), the kept settings, the stations, the option set, the geodata and new-project settings,
// the texts the shown windows show (labels, read-only boxes, tables; the boxes being typed into
// aside), which windows are shown, and what the command handed out (pages printed, files handed
// to other programs, the clipboard, a save dialog asked).
// A file as the snapshot keeps it. A text file by what it says with its dates and times masked:
// two runs a second apart write the same report, and a file written with a typed text instead of
// the box's own differs by it. Any other file (a zip, a picture, a large input) by its bytes.
struct FileState {
    std::size_t hash = 0;
    bool text = false;
    bool operator==(const FileState&) const = default;
};

// Dates ("16/12/2026", "2026-12-16") and times ("00:15", "00:15:02") masked, so that a text stands
// for what it says, not when it was written.
inline std::string MaskedTimes(const std::string& text) {
    static const std::regex stamps(R"(\d{1,4}[/.-]\d{1,2}[/.-]\d{1,4}|\d{1,2}:\d{2}(:\d{2})?(\.\d+)?)");
    return std::regex_replace(text, stamps, "#");
}

inline FileState FileStateOf(const std::string& bytes) {
    FileState f;
    // Large inputs of the program folder (terrain, population) are no command's writing.
    f.text = bytes.size() <= (1u << 20) && bytes.find('\0') == std::string::npos && bytes.rfind("%PDF", 0) != 0 &&
             bytes.rfind("PK", 0) != 0;
    f.hash = std::hash<std::string>{}(f.text ? MaskedTimes(bytes) : bytes);
    return f;
}

struct ProgramSnapshot {
    std::map<std::string, FileState> files;
    std::string settings;
    std::vector<std::string> stations;
    OptionSet options;
    GeoDetailSettings geoDetail;
    NewProjectSetting newProject;
    std::string map;  // the map window and the study polygon, as numbers
    std::map<std::string, std::string> texts;
    std::set<std::string> windows;
    std::vector<std::string> outputs;
};

// The content hash of each file of a folder, kept current by the kernel's change notices: the
// folder is read whole once, then only the files a notice names are read again (a sweep takes
// tens of thousands of snapshots of a folder of a thousand files). Links are not followed: the
// linked geodata is the program's read-only input.
class FolderHashes {
public:
    FolderHashes() = default;
    FolderHashes(const FolderHashes&) = delete;
    FolderHashes& operator=(const FolderHashes&) = delete;
    ~FolderHashes() {
        if (fd_ >= 0) ::close(fd_);
    }

    std::map<std::string, FileState> Of(const std::string& folder) {
        if (folder != folder_ || fd_ < 0) Start(folder);
        else Drain();
        std::map<std::string, FileState> out;
        for (const auto& [path, hash] : hashes_) out[path.substr(std::min(path.size(), folder_.size()))] = hash;
        return out;
    }

private:
    static constexpr std::uint32_t kNotices = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                              IN_MOVED_TO | IN_ATTRIB | IN_DONT_FOLLOW | IN_ONLYDIR;

    void Start(const std::string& folder) {
        if (fd_ >= 0) ::close(fd_);
        folder_ = folder;
        dirs_.clear();
        hashes_.clear();
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        Scan(folder);
    }
    // Watches a folder and everything under it, and reads each file.
    void Scan(const std::string& dir) {
        namespace fs = std::filesystem;
        Watch(dir);
        std::error_code ec;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_symlink()) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_directory()) Watch(it->path().string());
            else Read(it->path().string());
        }
    }
    void Watch(const std::string& dir) {
        if (fd_ < 0) return;
        const int wd = ::inotify_add_watch(fd_, dir.c_str(), kNotices);
        if (wd >= 0) dirs_[wd] = dir;
    }
    void Read(const std::string& path) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (fs::is_symlink(path, ec) || !fs::is_regular_file(path, ec)) {
            hashes_.erase(path);
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        hashes_[path] = FileStateOf(bytes.str());
    }
    // Reads the notices queued since the last snapshot (a change is queued before the call that
    // made it returns) and reads again what they name.
    void Drain() {
        std::set<std::string> touched;
        std::vector<std::string> newDirs;
        bool overflow = false;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) overflow = true;
                const auto dir = dirs_.find(e->wd);
                if (dir == dirs_.end() || e->len == 0) continue;
                const std::string path = dir->second + "/" + e->name;
                if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO))) newDirs.push_back(path);
                else if (e->mask & IN_ISDIR) Forget(path);
                else touched.insert(path);
            }
        }
        if (overflow) return Start(folder_);
        for (const std::string& dir : newDirs) Scan(dir);
        for (const std::string& path : touched) Read(path);
    }
    void Forget(const std::string& dir) {
        const std::string prefix = dir + "/";
        for (auto it = hashes_.lower_bound(prefix); it != hashes_.end() && it->first.rfind(prefix, 0) == 0;)
            it = hashes_.erase(it);
    }

    std::string folder_;
    int fd_ = -1;
    std::map<int, std::string> dirs_;
    std::map<std::string, FileState> hashes_;
};

// The boxes being typed into; a window closed and built again leaves some of them gone.
using TypedBoxRefs = std::vector<QPointer<QLineEdit>>;

// `typedBoxes`: boxes whose own text is what is being typed (left out of the shown texts).
inline ProgramSnapshot Snapshot(const AppState& state, const ScriptedInteraction& ui, const ScriptedInteraction& printer,
                                FolderHashes& hashes, const TypedBoxRefs& typedBoxes = {}) {
    std::set<const QWidget*> skip;
    for (const QPointer<QLineEdit>& box : typedBoxes)
        if (box) skip.insert(box.data());
    ProgramSnapshot s;
    s.files = hashes.Of(state.program.AppPath);
    {
        static const TempFolder scratch;  // one folder for every snapshot's settings file
        try {
            // The link window keeps its boxes in the settings as typed, at each keystroke: while
            // they are being typed, the settings are compared without them (what the link's
            // commands make of them shows in their files and results).
            Settings settings = state.settings;
            for (const QWidget* box : skip)
                if (box->window()->objectName() == "Form04") settings.Link = {};
            SaveINI(settings, SettingsSlot0{}, scratch.Path());
            std::ifstream in(SettingsFilePath(scratch.Path()), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            s.settings = text.str();
        } catch (...) {
            s.settings = "not written";
        }
    }
    for (int i = 0; i <= 20; ++i)
        s.stations.push_back(StationLineText("", state.stations.Slot(i).TxStationName, state.stations.Slot(i), "", ""));
    s.options = state.options;
    s.geoDetail = state.geoDetail;
    s.newProject = state.newProject;
    {
        std::ostringstream map;
        map.precision(17);
        map << "scale " << state.map.MapScale << " centre " << state.map.MapCentreLon << "," << state.map.MapCentreLat
            << " polygon " << state.mapView.polygon.PolygonCount << (state.mapView.polygon.PolygonOn ? " on" : " off");
        for (int i = 0; i < state.mapView.polygon.Count(); ++i)
            map << " " << state.mapView.polygon.StudyPolygonLon[static_cast<std::size_t>(i)] << ","
                << state.mapView.polygon.StudyPolygonLat[static_cast<std::size_t>(i)];
        s.map = map.str();
    }
    for (QWidget* window : ShownWindows()) {
        const std::string w = WindowName(*window);
        s.windows.insert(w);
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                s.texts[w + "/" + label->objectName().toStdString() + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(label))] =
                    label->text().toStdString();
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            if (box->isVisible() && !skip.count(box))
                s.texts[w + "/" + box->objectName().toStdString() + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(box))] =
                    box->text().toStdString();
        for (QTableWidget* table : window->findChildren<QTableWidget*>())
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c))
                        s.texts[w + "/" + table->objectName().toStdString() + "/" + std::to_string(r) + "," + std::to_string(c)] =
                            item->text().toStdString();
    }
    for (const PrintJob& job : printer.printed)
        s.outputs.push_back("printed " + job.title + " x" + std::to_string(job.copies) + ", " + std::to_string(job.pages.size()) + " pages");
    for (const std::string& launched : ui.launched) s.outputs.push_back("handed out " + launched);
    for (const std::string& text : ui.clipboardTexts) s.outputs.push_back("clipboard " + text);
    s.outputs.push_back(std::to_string(ui.clipboardImages.size()) + " clipboard pictures");
    for (const ScriptedInteraction::Shown& shown : ui.shown)
        if (shown.kind == "save") s.outputs.push_back("asked where to save: " + shown.text);
    return s;
}

// What differs between two snapshots, named for a failure message; empty when nothing does.
inline std::string Differences(const ProgramSnapshot& a, const ProgramSnapshot& b) {
    std::string out;
    auto add = [&](const std::string& what) { out += (out.empty() ? "" : "; ") + what; };
    // What a written text says is part of what was done: a file written from a typed text differs
    // from the one written from the box's own.
    for (const auto& [path, file] : b.files) {
        std::ostringstream digest;
        digest << std::hex << file.hash;
        const std::string says = file.text ? " (content " + digest.str() + ")" : "";
        const auto it = a.files.find(path);
        if (it == a.files.end()) add("file " + path + " written" + says);
        else if (it->second.hash != file.hash) add("file " + path + " changed" + says);
    }
    for (const auto& [path, hash] : a.files)
        if (!b.files.count(path)) add("file " + path + " removed");
    if (a.settings != b.settings) {
        // The first line that differs, by its number in the file.
        std::istringstream x(a.settings), y(b.settings);
        std::string lx, ly;
        int n = 1;
        while (std::getline(x, lx) && std::getline(y, ly) && lx == ly) ++n;
        add("the kept settings (line " + std::to_string(n) + ": \"" + ly.substr(0, 40) + "\", was \"" + lx.substr(0, 40) + "\")");
    }
    for (std::size_t i = 0; i < a.stations.size() && i < b.stations.size(); ++i)
        if (a.stations[i] != b.stations[i]) add("station slot " + std::to_string(i) + " (" + b.stations[i].substr(0, 80) + ")");
    if (!(a.options == b.options)) add("the option set");
    if (!(a.geoDetail == b.geoDetail)) add("the geodata settings");
    if (!(a.newProject == b.newProject)) add("the new-project settings");
    if (a.map != b.map) add("the map (" + b.map.substr(0, 80) + ")");
    for (const auto& [where, text] : b.texts) {
        const auto it = a.texts.find(where);
        if (it != a.texts.end() && it->second != text)
            add(where.substr(0, where.find('@')) + " shows \"" + text.substr(0, 60) + "\" (was \"" + it->second.substr(0, 60) + "\")");
    }
    for (const std::string& w : b.windows)
        if (!a.windows.count(w)) add("window " + w + " shown");
    for (const std::string& w : a.windows)
        if (!b.windows.count(w)) add("window " + w + " closed");
    if (a.outputs != b.outputs) {
        std::string outputs;
        for (const std::string& o : b.outputs) outputs += (outputs.empty() ? "" : ", ") + o.substr(0, 80);
        add("handed out: " + outputs);
    }
    return out;
}

}  // namespace nebw::test
