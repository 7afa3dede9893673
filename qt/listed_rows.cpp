/*
 * Serves read-only lists whose contents a derived model supplies: data() checks the index, role
 * and row, then passes the request to the derived cell(), saying whether only the painted part is
 * wanted. Key and value texts are made by GridModel's functions, so a list and the grid show the
 * same entry alike. createListedRowsView puts a table view on such a model and leads both a
 * double-click and Enter to one function, called with the row number.
 */
#include "listed_rows.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

#include "deferred_rows.h"
#include "grid_cell_delegate.h"
#include "grid_model.h"
#include "grid_view.h"

namespace quorvel {

ListedRowsModel::ListedRowsModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), titles_(std::move(titles)) {}

std::size_t ListedRowsModel::shownRows(std::size_t rows) noexcept {
    // A list of 3 rows gives 3; one longer than kMaxModelRows gives kMaxModelRows.
    return std::min(rows, kMaxModelRows);
}

int ListedRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int ListedRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant ListedRowsModel::data(const QModelIndex& index, int role) const {
    if (!isOwnItem(*this, index) ||
        (role != Qt::DisplayRole && role != GridModel::kPaintTextRole)) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    // rowCount() answers from rows_, but the list is asked for its present size here. A row it
    // does not have gets an empty variant and never reaches cell(), which may index the list
    // unchecked.
    if (row >= listSize()) {
        return {};
    }
    return cell(row, index.column(), role == GridModel::kPaintTextRole);
}

QVariant ListedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= titles_.size()) {
        return {};
    }
    return titles_.at(section);
}

Qt::ItemFlags ListedRowsModel::flags(const QModelIndex& index) const {
    return readOnlyItemFlags(*this, index);
}

QString ListedRowsModel::valueText(std::string_view text, TextWidth width, bool painted) const {
    return valueText(text, width, painted, *characters_);
}

QString ListedRowsModel::keyText(std::uint32_t key, std::optional<std::string_view> name) const {
    return keyText(key, name, *characters_);
}

QString ListedRowsModel::valueText(std::string_view text, TextWidth width, bool painted,
                                   const Characters& characters) {
    return painted ? GridModel::paintedValueText(text, width, characters)
                   : GridModel::valueText(text, width, characters);
}

QString ListedRowsModel::keyText(std::uint32_t key, std::optional<std::string_view> name,
                                 const Characters& characters) {
    return GridModel::keyText(key, name, characters);
}

void ListedRowsModel::setCharacters(const Characters* characters) {
    characters_ = characters;
    if (rows_ > 0) {
        // The corners are inclusive: 5 rows and 3 columns repaint (0, 0) to (4, 2). An empty list
        // is skipped, as it has no last row to name.
        emit dataChanged(index(0, 0), index(static_cast<int>(rows_) - 1, columnCount() - 1));
    }
}

bool isReturnKey(const QKeyEvent* key) {
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

namespace {

// Enter on the view's current row chooses it.
class ChooseOnReturn : public QObject {
public:
    // The view is also the parent, so the filter is destroyed with it and does not outlive the
    // view_ reference.
    ChooseOnReturn(QTableView& view, std::function<void(int)> chosen)
        : QObject(&view), view_(view), chosen_(std::move(chosen)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            isReturnKey(static_cast<const QKeyEvent*>(event)) && view_.currentIndex().isValid()) {
            chosen_(view_.currentIndex().row());
            // The key press stops here and does not reach the view's own handling. Without a
            // current row it passes on as usual.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView& view_;
    std::function<void(int)> chosen_;
};

}  // namespace

QTableView* createListedRowsView(ListedRowsModel& model, const QString& accessibleName,
                                 QWidget* parent, std::function<void(int row)> chosen) {
    auto* view = new QTableView(parent);
    view->setAccessibleName(accessibleName);
    // The view does not own the model: the caller must keep it alive for as long as the view uses
    // it.
    view->setModel(&model);
    // setItemDelegate takes no ownership either, so the delegate is given the view as its parent.
    view->setItemDelegate(new GridCellDelegate(view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab moves on to the next control instead of stepping through the cells.
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideNone);
    view->setCornerButtonEnabled(false);
    view->verticalHeader()->hide();
    // With a fixed height the rows are not sized by their contents, which matters for long lists.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(GridView::kRowHeight);
    QHeaderView* header = view->horizontalHeader();
    header->setFixedHeight(GridView::kRowHeight);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(true);
    QObject::connect(view, &QAbstractItemView::doubleClicked, view,
                     [chosen](const QModelIndex& index) { chosen(index.row()); });
    // Must stay after the connection above: that one captures a copy of chosen, and this move
    // leaves the parameter without its function.
    view->installEventFilter(new ChooseOnReturn(*view, std::move(chosen)));
    return view;
}

}  // namespace quorvel
