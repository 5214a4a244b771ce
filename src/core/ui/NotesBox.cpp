#include "core/ui/NotesBox.h"

#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace nebw {

NotesBox::NotesBox(int maxLength, QWidget* parent) : QPlainTextEdit(parent), maxLength_(maxLength) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(1);
    connect(this, &QPlainTextEdit::textChanged, this, &NotesBox::KeepWithinLength);
}

void NotesBox::setText(const QString& text) { setPlainText(text.left(maxLength_)); }

void NotesBox::KeepWithinLength() {
    const QString all = toPlainText();
    if (all.size() <= maxLength_) return;
    // Typing or pasting past the limit: what goes beyond it is dropped, the cursor at the end.
    const QSignalBlocker quiet(this);
    setPlainText(all.left(maxLength_));
    moveCursor(QTextCursor::End);
}

}  // namespace nebw
