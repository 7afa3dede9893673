#include "message_boxes.h"

#include <QMessageBox>
#include <QScreen>

#include "application_title.h"
#include "frame_placement.h"

namespace quorvel {

namespace {

void runBox(QMessageBox::Icon icon, const QString& text) {
    // No parent: the box is centred on the screen rather than over a window.
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok);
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
