// The about box: the program's name, version, credit and web address, and an OK button.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class AboutBox : public QDialog {
    Q_OBJECT

public:
    // mainWindow is the window the box is centred over the first time it is shown.
    explicit AboutBox(QWidget* mainWindow);

    QLabel* titleLabel;
    QLabel* versionLabel;
    QLabel* copyrightLabel;
    QLabel* visitLabel;
    QPushButton* okButton;
    QLabel* blankLabel;
    QLabel* addressLabel;

    void okClicked();

    // Where the box goes the first time: centred over the main window, outer sizes compared,
    // and neither left of nor above the desktop. Without the box's outer size, the frame known
    // so far stands in for it.
    QPoint firstPosition() const;
    QPoint firstPosition(const QSize& outer) const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* mainWindow_;
    bool placed_ = false;
};
