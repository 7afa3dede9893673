// The context menus of the list and the grid: each view's own actions, with their keys.
#pragma once

#include <QList>

class QAbstractScrollArea;
class QAction;

namespace quorvel {

// Makes the view's menu of actions (its Qt::ActionsContextMenu) open once the input that asked
// for it has been handled in full, not from within it. The mouse press that asks for a menu may
// also be the second press of a double click, which the toolkit hands to the view only after the
// press's handling returns: a menu run from within the press would carry out its command first
// (Find… putting the keyboard in the find field), and the double click would then give the view
// the keyboard back.
//
// `more` are items of the menu that are not the view's own actions (their keys, if any, work
// elsewhere): they follow the view's actions, after a separator.
void openContextMenuAfterInput(QAbstractScrollArea& view, const QList<QAction*>& more = {});

// The items the view's menu shows: its actions, then those `more` added.
QList<QAction*> contextMenuItems(const QAbstractScrollArea& view);

}  // namespace quorvel
