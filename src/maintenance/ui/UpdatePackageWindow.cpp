/*
 * Builds the window in which an administrator collects change notes and files, picks or creates a
 * signing key file, and publishes the package. The click handlers alter package_, the one store of
 * notes and files, and ShowLists then redraws both list boxes from it; the boxes are not read
 * back. Adding, publishing and key work goes through Run, which hands it to the caller's runner if
 * there is one. The key is held only as a path in t_key: publishing passes that path on, and t_pub
 * just displays the public half read from the file.
 */
#include "maintenance/ui/UpdatePackageWindow.h"

#include "core/ui/WindowKit.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace nebw {

namespace {

QPlainTextEdit* ListBox(const char* name, QRect where, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setGeometry(where);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setEnabled(false);  // filled by the program only
    return box;
}

// The newline goes in front of a line, and only once the text has content: {"a", "b"} gives "a\nb"
// without a trailing newline, and an empty list gives "". Empty strings at the start therefore
// leave no blank line.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;
    return text;
}

}  // namespace

// The window keeps ui as a reference, so that object must outlive it.
Form31::Form31(std::string appPath, UserInteraction& ui, CommandRunner runner, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      appPath_(std::move(appPath)), ui_(ui), runner_(std::move(runner)) {
    setObjectName("Form31");
    setWindowTitle("Crea File Aggiornamento");
    // Closing deletes the window, so it must be created with new, and a pointer held by the caller
    // is dead after the close. Notes and files still in package_ go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The columns derive from this width: a box starts at 12 and is 520 - 110 = 410 wide, ending
    // at 422; its button starts at 520 - 90 = 430 and ends at 508, which leaves the same margin of
    // 12 on the right.
    constexpr int width = 520;
    setFixedSize(width, 578);

    Label1 = Caption("Label1", "Descrizione Modifiche", QRect(12, 8, 300, 20), this);
    t_desc = ListBox("t_desc", QRect(12, 30, width - 110, 110), this);
    Command4 = Button("Command4", "Clear", QRect(width - 90, 30, 78, 28), this);
    t_a = Box("t_a", QRect(12, 148, width - 110, 24), this);
    Command1 = Button("Command1", "Add", QRect(width - 90, 146, 78, 28), this);
    Label2 = Caption("Label2", "File Da Aggiornare", QRect(12, 186, 300, 20), this);
    t_file = ListBox("t_file", QRect(12, 208, width - 110, 150), this);
    Command5 = Button("Command5", "Clear", QRect(width - 90, 208, 78, 28), this);
    Command2 = Button("Command2", "Add", QRect(width - 90, 330, 78, 28), this);
    Label3 = Caption("Label3", "File Chiave Firma", QRect(12, 368, 300, 20), this);
    t_key = Box("t_key", QRect(12, 390, width - 110, 24), this);
    Command6 = Button("Command6", "...", QRect(width - 90, 388, 78, 28), this);
    Label4 = Caption("Label4", "Chiave Pubblica (update.ini)", QRect(12, 420, 300, 20), this);
    // Narrower than the boxes above: its button's caption is the longest of the window.
    t_pub = Box("t_pub", QRect(12, 442, width - 130, 24), this);
    t_pub->setReadOnly(true);
    Command7 = Button("Command7", "Nuove Chiavi", QRect(width - 110, 440, 98, 28), this);
    Command3 = Button("Command3", "SALVA", QRect(12, 480, width - 24, 84), this);
    QFont big = Command3->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() * 2);
    Command3->setFont(big);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    // This signal comes from Return or loss of focus, not from setText, so the handlers that fill
    // t_key from code call ShowPublicKey themselves.
    connect(t_key, &QLineEdit::editingFinished, this, [this] { ShowPublicKey(); });

    CentreOnScreen(*this);
}

// With a runner, it is the runner that calls the work, so code that depends on the result belongs
// inside the lambda and not after the call to Run. The buttons that use it share one command,
// SetUpdateFiles, and differ only in the name passed.
void Form31::Run(const char* name, const std::function<void()>& work) {
    if (runner_) runner_(UserCommand::SetUpdateFiles, name, work);
    else work();
}

// Replaces the whole text of both boxes, so it has to follow each change to package_ or the window
// shows stale lists.
void Form31::ShowLists() {
    t_desc->setPlainText(Qs(Joined(package_.Notes())));
    t_file->setPlainText(Qs(Joined(package_.Files())));
}

void Form31::Command1_Click() {
    Run("Add", [this] {
        package_.AddNote(Text(t_a), ui_);  // t_a keeps its text
        ShowLists();
    });
}

void Form31::Command2_Click() {
    Run("Add", [this] {
        const auto chosen = ui_.ChooseOpenFile("Add", appPath_, {FileFilter{"File *.*", {"*"}}});
        if (!chosen) return;
        package_.AddFile(*chosen, ui_);
        ShowLists();
    });
}

void Form31::Command3_Click() {
    Run("SALVA", [this] {
        // The date is text in the default locale's short form, so the same day can read
        // differently under other regional settings.
        const std::string date = Std(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        package_.Publish(appPath_, date, Text(t_key), ui_);
    });
}

void Form31::Command4_Click() {
    package_.ClearNotes();
    ShowLists();
}

void Form31::Command5_Click() {
    package_.ClearFiles();
    ShowLists();
}

}  // namespace nebw

namespace nebw {

namespace {

// Shared by the open and save dialogs. The second filter lets a key file with another extension be
// chosen.
std::vector<FileFilter> KeyFiles() { return {FileFilter{"Key *.key", {"*.key"}}, FileFilter{"File *.*", {"*"}}}; }

}  // namespace

void Form31::ShowPublicKey() {
    const std::string path = Text(t_key);
    // An empty path counts as no key without a read being tried. Either way of having no key
    // empties t_pub, and Command6_Click relies on that to detect an unusable file.
    const auto key = path.empty() ? std::nullopt : ReadUpdateKeyFile(path);
    t_pub->setText(key ? Qs("publickey=" + key->publicKey) : QString());
}

void Form31::Command6_Click() {
    Run("...", [this] {
        const auto chosen = ui_.ChooseOpenFile("File Chiave Firma", Std(QDir::homePath()), KeyFiles());
        if (!chosen) return;
        // The path must be in t_key first because ShowPublicKey reads it from there. It stays in
        // the box even when the warning below appears.
        t_key->setText(Qs(*chosen));
        ShowPublicKey();
        if (t_pub->text().isEmpty())
            ui_.Message(*chosen + " holds no usable signing key", "Crea File Aggiornamento", MessageIcon::Warning);
    });
}

void Form31::Command7_Click() {
    Run("Nuove Chiavi", [this] {
        const auto chosen =
            ui_.ChooseSaveFile("Nuove Chiavi", Std(QDir::homePath()) + "/nebw_update.key", KeyFiles());
        if (!chosen) return;
        // The pair is made only once a destination is chosen, so a cancelled dialog creates
        // nothing.
        const UpdateSigningKey key = MakeUpdateSigningKey();
        try {
            WriteUpdateKeyFile(*chosen, key, appPath_);
        } catch (const std::exception& e) {
            // Leaving here keeps t_key, t_pub and the clipboard as they were, so the window does
            // not switch to a key file that failed to be written.
            ui_.Message(std::string("Nuove Chiavi: ") + e.what(), "Crea File Aggiornamento", MessageIcon::Critical);
            return;
        }
        t_key->setText(Qs(*chosen));
        ShowPublicKey();
        // Same form as the text in t_pub, but taken from the key in memory. Only the public half
        // reaches the clipboard and the message.
        const std::string line = "publickey=" + key.publicKey;
        ui_.CopyTextToClipboard(line);
        ui_.Message("New key pair made. " + *chosen +
                        " signs the packages: keep it safe, outside the program folder. Its public key, now on "
                        "the clipboard, goes into every user's update.ini:\n" + line,
                    "Crea File Aggiornamento");
    });
}

}  // namespace nebw
