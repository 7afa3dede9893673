#include "grid_view.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "grid_cell_delegate.h"
#include "grid_model.h"

namespace quorvel {

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new GridCellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    setDragEnabled(false);
    setAcceptDrops(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Rows are never measured: every row has the same fixed height.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kRowHeight);

    // The key column keeps its width; the value column takes the rest of the inner width,
    // whenever the grid is resized and whenever the user drags the border between them.
    QHeaderView* columns = horizontalHeader();
    columns->setSectionsMovable(false);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setMinimumSectionSize(0);
    columns->setStretchLastSection(true);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setFixedHeight(kRowHeight);
}

// A double-click on the border between the titles asks to fit the column to its texts, which
// would mean measuring them, megabytes each in a hostile table.
int GridView::sizeHintForColumn(int column) const {
    return columnWidth(column);
}

int GridView::sizeHintForRow(int) const {
    return kRowHeight;
}

void GridView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    if (model == nullptr) {
        return;
    }
    horizontalHeader()->setSectionResizeMode(GridModel::kKeyColumn, QHeaderView::Interactive);
    horizontalHeader()->resizeSection(GridModel::kKeyColumn, kKeyColumnWidth);
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::putCurrentOnFirstRow);
    connect(model, &QAbstractItemModel::columnsInserted, this, &GridView::placeNameColumn);
    putCurrentOnFirstRow();
}

void GridView::placeNameColumn() {
    if (model() == nullptr || model()->columnCount() <= GridModel::kNameColumn) {
        return;
    }
    QHeaderView* columns = horizontalHeader();
    // Shown between the key and the value; the value, shown last, still takes the rest.
    columns->moveSection(columns->visualIndex(GridModel::kNameColumn), GridModel::kValueColumn);
    columns->setSectionResizeMode(GridModel::kNameColumn, QHeaderView::Interactive);
    columns->resizeSection(GridModel::kNameColumn, kNameColumnWidth);
}

void GridView::keyboardSearch(const QString&) {
    // Typing into the grid changes nothing, not even the current cell.
}

QModelIndex GridView::valueCell(int row) const {
    return model() != nullptr ? model()->index(row, GridModel::kValueColumn) : QModelIndex();
}

void GridView::putCurrentOnFirstRow() {
    if (selectionModel() != nullptr) {
        selectionModel()->setCurrentIndex(valueCell(0), QItemSelectionModel::ClearAndSelect);
    }
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex target = QTableView::moveCursor(cursorAction, modifiers);
    return target.isValid() ? valueCell(target.row()) : target;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (current.isValid() && current.column() != GridModel::kValueColumn) {
        selectionModel()->setCurrentIndex(valueCell(current.row()),
                                          QItemSelectionModel::ClearAndSelect);
        return;
    }
    QTableView::currentChanged(current, previous);
}

bool GridView::edit(const QModelIndex&, EditTrigger, QEvent*) {
    return false;
}

bool GridView::isOnKeyColumn(const QMouseEvent* event) const {
    const QModelIndex at = indexAt(event->position().toPoint());
    return at.isValid() && at.column() == GridModel::kKeyColumn;
}

// A click on a key cell does not move the current cell.
void GridView::mousePressEvent(QMouseEvent* event) {
    if (isOnKeyColumn(event)) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    if (isOnKeyColumn(event)) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (isOnKeyColumn(event)) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

}  // namespace quorvel
