#pragma once
// The main window's controls that answer the mouse by themselves: their mouse events handed to a
// handler of the view that owns them.

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace nebw {

// Hands a control's mouse events to the main window's handler of that control.
class MouseHook : public QObject {
public:
    using Handler = std::function<bool(QEvent::Type, QMouseEvent*)>;
    MouseHook(QWidget* target, Handler handler) : QObject(target), handler_(std::move(handler)) {
        target->setMouseTracking(true);
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease: return handler_(event->type(), static_cast<QMouseEvent*>(event));
            default: return false;
        }
    }

private:
    Handler handler_;
};

inline void Hook(QWidget* target, MouseHook::Handler handler) { new MouseHook(target, std::move(handler)); }

}  // namespace nebw
