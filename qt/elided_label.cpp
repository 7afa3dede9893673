#include "elided_label.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>

namespace quorvel {

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// The width that a line of text takes in the label, its margins included.
int widthOf(const QLabel& label, const QString& text) {
    const QMargins m = label.contentsMargins();
    return label.fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * label.margin();
}

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidedLabel::setParts(const QString& before, const QString& middle, const QString& after) {
    before_ = before;
    middle_ = middle;
    after_ = after;
    setAccessibleName(wholeText());
    fit();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    return {widthOf(*this, wholeText()), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QString least = middle_.isEmpty() ? wholeText() : before_ + kEllipsis + after_;
    return {widthOf(*this, least), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fit();
        updateGeometry();
    }
}

void ElidedLabel::fit() {
    const QFontMetrics metrics = fontMetrics();
    const int inside = contentsRect().width() - 2 * margin();
    const int room =
        inside - metrics.horizontalAdvance(before_) - metrics.horizontalAdvance(after_);
    QString shown;
    if (metrics.horizontalAdvance(wholeText()) <= inside) {
        shown = wholeText();
    } else if (room >= metrics.horizontalAdvance(kEllipsis)) {
        shown = before_ + metrics.elidedText(middle_, Qt::ElideMiddle, room) + after_;
    } else {
        // Squeezed below even that, as everything in a very narrow window is: the ellipsis at
        // least says that the text goes on.
        shown = metrics.elidedText(wholeText(), Qt::ElideRight, std::max(0, inside));
    }
    // The hints are the whole text's, whatever shows: no new layout comes of it.
    if (shown != text()) {
        setText(shown);
    }
}

}  // namespace quorvel
