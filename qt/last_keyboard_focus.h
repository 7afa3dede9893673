// The control of a window that had the keyboard last, other than its menu bar, and the keyboard
// given back to it when the menu bar is left holding the focus without being walked.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMenuBar;

namespace quorvel {

class LastKeyboardFocus : public QObject {
public:
    // `first` has the keyboard until another control of `window` takes it.
    LastKeyboardFocus(QWidget& window, QMenuBar& menuBar, QWidget& first);

    QWidget* control() const { return control_ != nullptr ? control_.data() : first_.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar& menuBar_;
    QPointer<QWidget> first_;
    QPointer<QWidget> control_;
};

}  // namespace quorvel
