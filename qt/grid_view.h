// The key/value grid's view: a title row and uniform fixed-height rows, the value column filling
// what the key column leaves, no editing, and the current cell always in the value column.
#pragma once

#include <QTableView>

namespace quorvel {

class GridView : public QTableView {
    Q_OBJECT

public:
    static constexpr int kKeyColumnWidth = 73;
    static constexpr int kRowHeight = 18;
    static constexpr int kNameColumnWidth = 140;

    explicit GridView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void keyboardSearch(const QString& search) override;
    // Cells are never measured: a column is as wide as it is, a row as high as every row.
    int sizeHintForColumn(int column) const override;
    int sizeHintForRow(int row) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QModelIndex valueCell(int row) const;
    bool isOnKeyColumn(const QMouseEvent* event) const;
    void putCurrentOnFirstRow();
    // The names column, once the model has one: between the key and the value.
    void placeNameColumn();
};

}  // namespace quorvel
