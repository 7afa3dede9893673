#include "last_keyboard_focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenuBar>

namespace quorvel {

LastKeyboardFocus::LastKeyboardFocus(QWidget& window, QMenuBar& menuBar, QWidget& first)
    : QObject(&window), menuBar_(menuBar), first_(&first), control_(&first) {
    connect(qApp, &QApplication::focusChanged, this, [this, &window](QWidget*, QWidget* now) {
        if (now != nullptr && now != &menuBar_ && now->window() == &window) {
            control_ = now;
        }
    });
    menuBar_.installEventFilter(this);
}

bool LastKeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &menuBar_ && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason) {
        // The menu bar holds the keyboard only while it is walked with the keys. When a command
        // chosen there opens a window, the menu bar is left with the focus but no longer walked,
        // and the window gives it the focus back when it is active again: the keyboard goes to
        // the control that had it before the menu instead.
        control()->setFocus(static_cast<QFocusEvent*>(event)->reason());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvel
