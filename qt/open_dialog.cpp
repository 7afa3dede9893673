#include "open_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QWindow>

namespace quorvel {

OpenDialog::OpenDialog(QWidget& owner) : QObject(&owner), dialog_(new QFileDialog(&owner)) {
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setNameFilter(QStringLiteral("GXT Files (*.gxt)"));
    dialog_->setSizeGripEnabled(true);
    // The name completer shows its list in a window with no owner. A Wayland client's toolkit
    // makes such a window a popup of the window that had input last, and when it finds none (the
    // list that had the keyboard has just closed, as it does while the user types), a window of
    // its own: the compositor places it anywhere, frames it and gives it the keyboard, and a key
    // typed meanwhile is lost. The list gets the dialog as its owner each time it shows
    // (eventFilter).
    for (QAbstractItemView* popup : completerPopups()) {
        popup->installEventFilter(this);
    }
}

void OpenDialog::offerName(const QString& name) {
    const QFileInfo file(name);
    if (file.absoluteDir().exists()) {
        dialog_->selectFile(name);
        return;
    }
    // A name in a folder that does not exist: the dialog would stay in the folder it showed last
    // and offer the name relative to that folder with its leading slash cut off, which then
    // names another file. Show the nearest folder that exists and offer the name as confirmed.
    QString folder = file.absolutePath();
    while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot()) {
        folder = QFileInfo(folder).absolutePath();
    }
    dialog_->setDirectory(folder);
    dialog_->selectFile(QDir(folder).relativeFilePath(file.absoluteFilePath()));
    if (auto* field = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        field->setText(name);
    }
}

QList<QAbstractItemView*> OpenDialog::completerPopups() const {
    QList<QAbstractItemView*> popups;
    for (QCompleter* completer : dialog_->findChildren<QCompleter*>()) {
        if (QAbstractItemView* popup = completer->popup()) {
            popups.append(popup);
        }
    }
    return popups;
}

std::optional<QString> OpenDialog::run(const QString& offered) {
    // The name confirmed last is offered again, in its folder.
    if (!offered.isEmpty()) {
        offerName(offered);
    }
    const int result = dialog_->exec();
    // The dialog's name completer may pop up again once its folder has finished loading, after
    // the dialog has closed; such a popup would stay over the main window and eat the next click.
    for (QAbstractItemView* popup : completerPopups()) {
        popup->hide();
        popup->installEventFilter(this);
    }
    if (result != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList names = dialog_->selectedFiles();
    if (names.isEmpty()) {
        return std::nullopt;
    }
    return names.first();
}

bool OpenDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // A completer popup of the dialog, about to show: it belongs to the dialog, and while the
        // dialog is closed it does not show.
        auto* popup = qobject_cast<QWidget*>(watched);
        if (popup != nullptr && popup->isWindow()) {
            if (!dialog_->isVisible()) {
                QMetaObject::invokeMethod(popup, &QWidget::hide, Qt::QueuedConnection);
            } else if (popup->windowHandle() != nullptr) {
                popup->windowHandle()->setTransientParent(dialog_->windowHandle());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvel
