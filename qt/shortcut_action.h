// An action of a widget (for its context menu, or the window's own keys) with its keys and where
// they work.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace quorvel {

inline QAction* shortcutAction(QWidget& widget, const QString& text, const QKeySequence& keys,
                               Qt::ShortcutContext context) {
    auto* action = new QAction(text, &widget);
    action->setShortcut(keys);
    action->setShortcutContext(context);
    widget.addAction(action);
    return action;
}

}  // namespace quorvel
