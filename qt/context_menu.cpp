#include "context_menu.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMetaObject>

namespace quorvel {

namespace {

// Takes the view's and its viewport's context-menu requests and opens the menu on a queued call.
class LateContextMenu : public QObject {
public:
    LateContextMenu(QAbstractScrollArea& view, const QList<QAction*>& more)
        : QObject(&view), view_(view) {
        if (!more.isEmpty()) {
            auto* separator = new QAction(this);
            separator->setSeparator(true);
            more_.append(separator);
            more_.append(more);
        }
    }

    // The menu's items: the view's actions, then the others.
    QList<QAction*> items() const { return view_.actions() + more_; }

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
            [this, view, at] {
                if (view->isVisible() && !view->actions().isEmpty()) {
                    QMenu::exec(items(), at, nullptr, view);
                }
            },
            Qt::QueuedConnection);
        event->accept();
        return true;
    }

private:
    QAbstractScrollArea& view_;
    QList<QAction*> more_;
};

}  // namespace

void openContextMenuAfterInput(QAbstractScrollArea& view, const QList<QAction*>& more) {
    auto* filter = new LateContextMenu(view, more);
    view.installEventFilter(filter);
    view.viewport()->installEventFilter(filter);
}

QList<QAction*> contextMenuItems(const QAbstractScrollArea& view) {
    for (const QObject* child : view.children()) {
        if (const auto* filter = dynamic_cast<const LateContextMenu*>(child)) {
            return filter->items();
        }
    }
    return view.actions();
}

}  // namespace quorvel
