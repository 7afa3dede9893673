/*
 * Shows a list whose places are all worked out from the row number and one fixed row height, so
 * that no layout is kept per item and a long list is as quick to scroll or hit as a short one. The
 * vertical scroll bar's value is the top row; painting, hit testing and selection start from it,
 * and updateGeometries sets its range. Mouse and navigation input goes through the base class and
 * emits userChose when the chosen row has changed, while type-ahead picks its row and emits the
 * signal itself.
 */
#include "table_list_view.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "table_list_model.h"

namespace quorvel {

namespace {

constexpr int kRowHeight = TableListModel::kItemHeight;

// A steady clock does not jump when the system time is set, so the time between two keys stays
// right.
std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Text that the type-ahead takes: printable characters typed without a command modifier.
bool isTypedText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    for (const QChar c : text) {
        // The loop sees UTF-16 units, so a character outside the basic plane comes as two
        // surrogates. Neither counts as printable by itself, and without the second test such
        // characters would be refused.
        if (!c.isPrint() && !c.isSurrogate()) {
            return false;
        }
    }
    return true;
}

}  // namespace

TableListView::TableListView(QWidget* parent) : QListView(parent), clock_(steadyMilliseconds) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMovement(QListView::Static);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setLayoutMode(QListView::SinglePass);
    setTabKeyNavigation(false);
    setDragEnabled(false);
    setAcceptDrops(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by item goes with a scroll bar that counts rows; topRow reads its value as a row
    // number.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

void TableListView::setModel(QAbstractItemModel* model) {
    // With a model of another class tables_ is null: the list still shows and scrolls, but
    // type-ahead does nothing.
    tables_ = qobject_cast<TableListModel*>(model);
    QListView::setModel(model);
}

// ---------------------------------------------------------------------------------------------
// Places: row r lies at (r - topRow) × the item height in the viewport, as wide as the viewport.

int TableListView::rows() const {
    return model() == nullptr ? 0 : model()->rowCount(rootIndex());
}

int TableListView::topRow() const {
    return verticalScrollBar()->value();
}

// At least 1, even in a viewport lower than one row, so that page steps and scrolling still move.
int TableListView::wholeRowsShown() const {
    return std::max(1, viewport()->height() / kRowHeight);
}

// Turns a span of viewport heights, both ends included, into the first and last row it touches;
// first > last means none. With row 10 on top and rows 13 high, 0 to 25 gives rows 10 to 11, and
// 26 would add row 12.
std::pair<int, int> TableListView::rowsWithin(int top, int bottom) const {
    const int first = topRow() + std::max(0, top) / kRowHeight;
    // Division rounds towards zero, so a bottom of -5 would otherwise count as the top row.
    if (bottom < 0) {
        return {first, first - 1};
    }
    return {first, std::min(rows() - 1, topRow() + bottom / kRowHeight)};
}

QRect TableListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.row() >= rows()) {
        return {};
    }
    // Rows scrolled out of view get a place too, above the viewport with a negative y or below it.
    return {0, (index.row() - topRow()) * kRowHeight, viewport()->width(), kRowHeight};
}

QModelIndex TableListView::indexAt(const QPoint& point) const {
    if (point.x() < 0 || point.x() >= viewport()->width() || point.y() < 0) {
        return {};
    }
    const int row = topRow() + point.y() / kRowHeight;
    return row < rows() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void TableListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.row() >= rows()) {
        return;
    }
    const int row = index.row();
    // The rows that fit whole in the viewport with this one last, as many as there are above it.
    const int shownWith = std::min(row + 1, wholeRowsShown());
    int top = topRow();
    switch (hint) {
        case PositionAtTop:
            top = row;
            break;
        case PositionAtBottom:
            // With 10 whole rows shown, row 50 at the bottom puts row 41 on top. Row 3 has just 4
            // rows up to itself, so shownWith is 4 and the top is 0.
            top = row - shownWith + 1;
            break;
        case PositionAtCenter:
            top = row - shownWith / 2;
            break;
        case EnsureVisible:
            // A row already shown whole leaves the list where it is. With 10 rows from row 5 on,
            // row 14 moves nothing, while row 15 makes row 6 the top.
            if (row < top) {
                top = row;
            } else if (row >= top + wholeRowsShown()) {
                top = row - shownWith + 1;
            }
            break;
    }
    // The scroll bar holds the value within its range, so a top too near the end needs no check
    // here.
    verticalScrollBar()->setValue(top);
}

void TableListView::doItemsLayout() {
    // Nothing to lay out item by item: the scroll range and a repaint are all.
    QAbstractItemView::doItemsLayout();
}

QModelIndex TableListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int n = rows();
    if (n == 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    // Without a current item every navigation key, End included, goes to the first row.
    if (!current.isValid()) {
        return model()->index(0, 0, rootIndex());
    }
    // A page move keeps one row of overlap: with 10 whole rows shown it goes 9 rows.
    const int page = std::max(1, wholeRowsShown() - 1);
    int row = current.row();
    switch (action) {
        case MoveUp:
        case MovePrevious:
            row -= 1;
            break;
        case MoveDown:
        case MoveNext:
            row += 1;
            break;
        case MovePageUp:
            row -= page;
            break;
        case MovePageDown:
            row += page;
            break;
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = n - 1;
            break;
        case MoveLeft:
        case MoveRight:
            break;
    }
    // Moves past either end stop at the first or last row; n is at least 1 here, so the range for
    // the clamp is valid.
    return model()->index(std::clamp(row, 0, n - 1), 0, rootIndex());
}

int TableListView::horizontalOffset() const {
    return 0;
}

int TableListView::verticalOffset() const {
    return topRow() * kRowHeight;
}

void TableListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (selectionModel() == nullptr) {
        return;
    }
    QItemSelection selection;
    if (rect.right() >= 0 && rect.left() < viewport()->width()) {
        const auto [first, last] = rowsWithin(rect.top(), rect.bottom());
        if (first <= last) {
            selection.select(model()->index(first, 0, rootIndex()),
                             model()->index(last, 0, rootIndex()));
        }
    }
    // An area that touches no row still sends its empty selection, so a command that clears takes
    // the old choice away.
    selectionModel()->select(selection, command);
}

QRegion TableListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const auto [shownFirst, shownLast] = rowsWithin(0, viewport()->height() - 1);
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex()) {
            continue;
        }
        // Cutting each range to the rows in view keeps the region no larger than the screen needs,
        // however many rows are selected.
        const int first = std::max(range.top(), shownFirst);
        const int last = std::min(range.bottom(), shownLast);
        if (first <= last) {
            region += QRect(0, (first - topRow()) * kRowHeight, viewport()->width(),
                            (last - first + 1) * kRowHeight);
        }
    }
    return region;
}

void TableListView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int shown = wholeRowsShown();
    bar->setSingleStep(1);
    bar->setPageStep(shown);
    // The last value puts the final row at the bottom: 100 rows with 10 shown give 0 to 90. When
    // all rows fit, the range is 0 to 0.
    bar->setRange(0, std::max(0, rows() - shown));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
    // The scroll area shows or hides its scroll bar when told of the new range, later; a layout
    // request does it now, so that what is painted next already has the viewport's final width.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
}

// dy is the old value less the new one, in rows: going from row 4 to row 6 gives -2, passed on as
// -26 pixels.
void TableListView::scrollContentsBy(int, int dy) {
    // The scroll bar counts rows.
    QAbstractItemView::scrollContentsBy(0, dy * kRowHeight);
}

void TableListView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focused = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
    const QModelIndex hovered = viewport()->underMouse() ? indexAt(mouse) : QModelIndex();
    // Just the rows touching the area to repaint are drawn. Without a model rows() is 0, so last
    // is -1 and the loop, which uses the model, does not run.
    const auto [first, last] = rowsWithin(event->rect().top(), event->rect().bottom());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        // The state starts afresh for each row, so that nothing the row before had set carries
        // over.
        option.state = state;
        option.state.setFlag(QStyle::State_Selected, selectionModel()->isSelected(index));
        option.state.setFlag(QStyle::State_HasFocus, focused && index == current);
        option.state.setFlag(QStyle::State_MouseOver, index == hovered);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// The readings go to typeAhead_ with each typed key and Backspace, so a replacement has to count
// milliseconds as the default does.
void TableListView::setClock(Clock clock) {
    clock_ = std::move(clock);
}

// The chosen row, or -1. Being current is not enough, because the item must be selected as well;
// this is how a current item that nobody chose is told apart.
int TableListView::itemIndex() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || selectionModel() == nullptr ||
        !selectionModel()->isSelected(current)) {
        return -1;
    }
    return current.row();
}

void TableListView::keyboardSearch(const QString&) {
    // The type-ahead is done in keyPressEvent, with its own prefix and clock.
}

// Compares the chosen row before and after the handler, so a click on the row already chosen emits
// nothing.
template <typename Handler>
void TableListView::emitIfChanged(Handler handler) {
    const int before = itemIndex();
    handler();
    if (itemIndex() != before) {
        emit userChose();
    }
}

// Makes the row both current and selected, as itemIndex requires, and brings it into view. It
// emits nothing; that is left to the caller.
void TableListView::choose(int row) {
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void TableListView::chooseByPrefix(const std::string& prefix) {
    if (tables_ == nullptr) {
        return;
    }
    const TypeAheadChoice choice = typeAheadChoice(
        prefix, static_cast<std::size_t>(tables_->rowCount()),
        [this](std::string_view utf8) -> std::optional<std::size_t> {
            const int row = tables_->findPrefix(
                QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
            // findPrefix reports "no match" as -1, which must become an empty optional before the
            // cast to an unsigned type.
            return row < 0 ? std::nullopt
                           : std::optional<std::size_t>(static_cast<std::size_t>(row));
        });
    if (!choice.runsCommand) {
        return;
    }
    // A choice may run the command without naming an item: the selection then stays, but userChose
    // is still emitted. It is also emitted when the same row is picked again, unlike in
    // emitIfChanged.
    if (choice.item) {
        choose(static_cast<int>(*choice.item));
    }
    emit userChose();
}

void TableListView::forgetUnchosenCurrent() {
    // The item view makes the first item current, without choosing it, when it gets the focus
    // with no current item. The navigation keys would then move from that item: Down would
    // choose the second table, Home and Up nothing. With no item chosen there is no current one,
    // so that each key chooses as it does right after a load.
    if (itemIndex() < 0 && currentIndex().isValid()) {
        selectionModel()->clearCurrentIndex();
    }
}

void TableListView::focusInEvent(QFocusEvent* event) {
    // The base class comes first, because it is what makes the first item current; clearing before
    // it would have no effect.
    QListView::focusInEvent(event);
    forgetUnchosenCurrent();
}

void TableListView::keyPressEvent(QKeyEvent* event) {
    forgetUnchosenCurrent();
    const bool commandModifier =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Tested ahead of isTypedText, which would refuse Backspace as unprintable and let it go to
    // the base class.
    if (event->key() == Qt::Key_Backspace && !commandModifier) {
        event->accept();
        chooseByPrefix(typeAhead_.backspace(clock_()));
        return;
    }
    // Space is printable, so it joins the prefix and does not reach the base class as a key that
    // selects.
    if (isTypedText(event)) {
        event->accept();
        chooseByPrefix(typeAhead_.type(event->text().toStdString(), clock_()));
        return;
    }
    emitIfChanged([&] { QListView::keyPressEvent(event); });
}

void TableListView::mousePressEvent(QMouseEvent* event) {
    emitIfChanged([&] { QListView::mousePressEvent(event); });
}

void TableListView::mouseMoveEvent(QMouseEvent* event) {
    emitIfChanged([&] { QListView::mouseMoveEvent(event); });
}

void TableListView::mouseReleaseEvent(QMouseEvent* event) {
    emitIfChanged([&] { QListView::mouseReleaseEvent(event); });
}

void TableListView::mouseDoubleClickEvent(QMouseEvent* event) {
    emitIfChanged([&] { QListView::mouseDoubleClickEvent(event); });
}

QItemSelectionModel::SelectionFlags TableListView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    // One item is chosen at a time and the user cannot unchoose it: a click beside the items or
    // a Ctrl+click on the chosen one leaves the choice as it is.
    if (!index.isValid() || (event != nullptr && event->type() == QEvent::MouseButtonRelease)) {
        return QItemSelectionModel::NoUpdate;
    }
    // The modifier keys are not looked at, so Ctrl and Shift choose just as a plain click or key
    // does.
    return QItemSelectionModel::ClearAndSelect;
}

}  // namespace quorvel
