#pragma once
// The project notes box: several lines, words wrapped, at most a given number of characters; it
// reads and writes like a one-line box (text, setText, clear) so that its callers need not care.

#include <QPlainTextEdit>
#include <QString>

namespace nebw {

class NotesBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NotesBox(int maxLength, QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    int maxLength() const { return maxLength_; }

private:
    void KeepWithinLength();
    int maxLength_;
};

}  // namespace nebw
