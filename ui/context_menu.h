// The context menus of the list and the grid: each view's own actions, with their keys.
#pragma once

class QAbstractScrollArea;

namespace quorvel {

// Makes the view's menu of actions (its Qt::ActionsContextMenu) open once the input that asked
// for it has been handled in full, not from within it. The mouse press that asks for a menu may
// also be the second press of a double click, which the toolkit hands to the view only after the
// press's handling returns: a menu run from within the press would carry out its command first
// (Find… putting the keyboard in the find field), and the double click would then give the view
// the keyboard back.
void openContextMenuAfterInput(QAbstractScrollArea& view);

}  // namespace quorvel
