#include "message_pump.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace quorvel {

namespace {

// Something that posts a new event for each one it handles would keep the loop below going for
// ever; past this many rounds the command goes on.
constexpr int kMaxRounds = 1000;

}  // namespace

void processWaitingMessages() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) {
        return;
    }
    for (int round = 0; round < kMaxRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            break;
        }
    }
    // Paints last, now that every change made by the events above is in.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible()) {
            window->repaint();
        }
    }
}

}  // namespace quorvel
