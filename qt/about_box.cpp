#include "about_box.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "form_font.h"
#include "frame_placement.h"

namespace {

constexpr int kClientWidth = 428;
constexpr int kClientHeight = 138;
constexpr int kLabelHeight = 13;
// Between the invitation to visit the web site and the address.
constexpr int kAddressGap = 6;

// A plain label at (left, top), as wide as its text.
QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top,
                  const QFont& font = quorvel::formFont()) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFocusPolicy(Qt::NoFocus);
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    label->move(left, top);
    label->resize(label->sizeHint().width(), kLabelHeight);
    return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("About"));
    setFont(quorvel::formFont());
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);
    setModal(true);

    titleLabel = makeLabel(this, QStringLiteral("QUORVEL"), 152, 8);
    versionLabel = makeLabel(this, QStringLiteral("v0.1"), 184, 24);
    copyrightLabel = makeLabel(this, QStringLiteral("\u00A9 2008 the Quorvel authors"), 135, 43);
    visitLabel = makeLabel(this, QStringLiteral("Please visit my web site"), 112, 64);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(160, 102, 75, 25);
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    okButton->setFocus();
    connect(okButton, &QPushButton::clicked, this, &AboutBox::okClicked);

    blankLabel = makeLabel(this, QString(), 0, 0);

    // The address stands right of the invitation, 6 pixels after it: where the face that stands in
    // for Tahoma is wider, it moves right rather than overlapping the invitation.
    const int addressLeft = std::max(231, visitLabel->x() + visitLabel->width() + kAddressGap);
    addressLabel = makeLabel(this, QStringLiteral("www.quorvel.example"), addressLeft, 64,
                             quorvel::formBoldFont());
}

void AboutBox::okClicked() {
    close();
}

QPoint AboutBox::firstPosition() const {
    if (mainWindow_ == nullptr) {
        return pos();
    }
    // Before its first showing the box has no frame yet; it will get one like the main window's.
    QSize frame = frameGeometry().size() - size();
    if (frame.isNull()) {
        frame = mainWindow_->frameGeometry().size() - mainWindow_->size();
    }
    return firstPosition(size() + frame);
}

QPoint AboutBox::firstPosition(const QSize& outer) const {
    if (mainWindow_ == nullptr) {
        return pos();
    }
    const QRect owner = quorvel::managedFrame(*mainWindow_).value_or(mainWindow_->frameGeometry());
    int left = owner.left() + (owner.width() - outer.width()) / 2;
    int top = owner.top() + (owner.height() - outer.height()) / 2;
    if (const QScreen* screen = mainWindow_->screen()) {
        const QRect desktop = screen->virtualGeometry();
        left = std::max(left, desktop.left());
        top = std::max(top, desktop.top());
    }
    return {left, top};
}

void AboutBox::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        QPoint at = firstPosition();
        // Before the window manager has framed the box, a position given to it places the box's
        // inside, not its frame: shift it by the frame's left and top edges, taken from the main
        // window's frame, so that the frame lands where it was asked for.
        if (mainWindow_ != nullptr && frameGeometry().size() == size()) {
            at += mainWindow_->geometry().topLeft() - mainWindow_->frameGeometry().topLeft();
        }
        move(at);
        // The box's own frame may differ from the main window's (it has no resize handle): once
        // the window manager has framed it, its frame goes where it was asked for.
        quorvel::placeFrameWhenFramed(*this,
                                      [this](const QSize& outer) { return firstPosition(outer); });
    }
    QDialog::showEvent(event);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // The box has no cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
