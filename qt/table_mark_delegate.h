// Paints the table list's items: the name as the style paints it, and, while the file is compared
// with another, the table's count of rows listed right-aligned in the item (TableListModel's
// kMarkRole). The count is painted only: the item's text stays the table's name, for the tests,
// the type-ahead and screen readers.
#pragma once

#include <QStyledItemDelegate>

namespace quorvel {

class TableMarkDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace quorvel
