#include "message_boxes.h"

#include <QMessageBox>

#include "application_title.h"

namespace quorvel {

namespace {

void runBox(QMessageBox::Icon icon, const QString& text) {
    // No parent: the box is centred on the screen rather than over a window.
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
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
