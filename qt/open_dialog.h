// File > Open's dialog for GXT files: the toolkit's own file dialog (not the desktop's), any name
// accepted whether or not it names a file, the name confirmed last offered again in its folder.
// It keeps the dialog's name completer's list to the dialog.
#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QString>

class QAbstractItemView;
class QFileDialog;
class QWidget;

namespace quorvel {

class OpenDialog : public QObject {
public:
    // The dialog belongs to `owner`, which it blocks while it runs.
    explicit OpenDialog(QWidget& owner);

    QFileDialog* dialog() const { return dialog_; }

    // Runs the dialog offering `offered` (nothing when empty): the name confirmed, or nothing
    // when the dialog was cancelled.
    std::optional<QString> run(const QString& offered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offerName(const QString& name);
    // The lists the dialog's name completers pop up.
    QList<QAbstractItemView*> completerPopups() const;

    QFileDialog* dialog_;
};

}  // namespace quorvel
