// Paints the grid's cells: one line of text, clipped at the cell's border, from only as much of
// the text as a cell can show. Creates no editor.
#pragma once

#include <QStyledItemDelegate>

namespace quorvel {

class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

}  // namespace quorvel
