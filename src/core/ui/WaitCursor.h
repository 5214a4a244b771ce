#pragma once
// The hourglass for as long as a piece of work runs, put back however it ends; the normal pointer
// over it while a box is open.

#include <QApplication>
#include <QCursor>

#include <vector>

namespace nebw {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A box, dialog or question is answered with the normal pointer, whatever hourglasses the command
// that asks (and the study or command around it) have put up: every stacked pointer is lifted for
// as long as one of these lives and put back, in its order, after it. An arrow stacked on top
// instead is not taken by a box the window system opens after it on every desktop, and hides the
// text cursor of an input box. Every box the program shows is opened under one.
class NormalPointer {
public:
    NormalPointer() {
        while (const QCursor* c = QApplication::overrideCursor()) {
            lifted_.push_back(*c);
            QApplication::restoreOverrideCursor();
        }
    }
    ~NormalPointer() {
        for (auto c = lifted_.rbegin(); c != lifted_.rend(); ++c) QApplication::setOverrideCursor(*c);
    }
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    std::vector<QCursor> lifted_;  // top first
};

}  // namespace nebw
