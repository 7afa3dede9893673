#include "context_menu.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMetaObject>

namespace quorvel {

namespace {

// Takes the view's and its viewport's context-menu requests and opens the menu on a queued call.
class LateContextMenu : public QObject {
public:
    explicit LateContextMenu(QAbstractScrollArea& view) : QObject(&view), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu ||
            view_.contextMenuPolicy() != Qt::ActionsContextMenu || view_.actions().isEmpty()) {
            return QObject::eventFilter(watched, event);
        }
        const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
        QAbstractScrollArea* view = &view_;
        // Queued on the view: dropped if the view is gone before it runs.
        QMetaObject::invokeMethod(
            view,
            [view, at] {
                if (view->isVisible() && !view->actions().isEmpty()) {
                    QMenu::exec(view->actions(), at, nullptr, view);
                }
            },
            Qt::QueuedConnection);
        event->accept();
        return true;
    }

private:
    QAbstractScrollArea& view_;
};

}  // namespace

void openContextMenuAfterInput(QAbstractScrollArea& view) {
    auto* filter = new LateContextMenu(view);
    view.installEventFilter(filter);
    view.viewport()->installEventFilter(filter);
}

}  // namespace quorvel
