#include "message_boxes.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>

#include <quorvel/application_title.h>
#include "frame_placement.h"

namespace quorvel {

namespace {

// The window a box belongs to where the window system places it: the active window, or while
// none is active (a compositor may give the keyboard back to the main window a while after a
// dialog has closed) the program's main window.
QWidget* ownerWindow() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMainWindow*>(window) != nullptr) {
            return window;
        }
    }
    return nullptr;
}

void runBox(QMessageBox::Icon icon, const QString& text) {
    // On X11 no parent: the box is centred on the screen rather than over a window. A Wayland
    // compositor places the box itself and does not let the program say where; there the box is
    // a dialog of the main window, so that a compositor that centres dialogs over their owner
    // does so, and keeps it above the window it blocks.
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok,
                    placedByWindowManager() ? nullptr : ownerWindow());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // The box centres its inside before the window manager has framed it; its frame is centred
    // once it is known.
    placeFrameWhenFramed(box, [&box](const QSize& frame) {
        const QRect screen = box.screen() != nullptr ? box.screen()->geometry() : QRect();
        return QPoint(screen.x() + (screen.width() - frame.width()) / 2,
                      screen.y() + (screen.height() - frame.height()) / 2);
    });
    box.exec();
}

}  // namespace

void showMessageBox(const QString& text) {
    runBox(QMessageBox::NoIcon, text);
}

void showErrorBox(const QString& text) {
    runBox(QMessageBox::Critical, text);
}

}  // namespace quorvel
