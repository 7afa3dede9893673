#include "table_list_view.h"

#include <chrono>

#include <QKeyEvent>
#include <QMouseEvent>

#include "table_list_model.h"

namespace quorvel {

namespace {

// A steady clock, so that a change of the system time cannot upset the type-ahead's timing. Only
// differences between two readings mean anything.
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
    // A character outside the basic plane arrives as two surrogates, neither printable alone, so
    // they are let through. The control characters that Enter, Tab and Escape produce are refused
    // and stay ordinary keys.
    for (const QChar c : text) {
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
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

// tables_ is null for any other kind of model; the list still shows and navigates, but the
// type-ahead does nothing.
void TableListView::setModel(QAbstractItemModel* model) {
    tables_ = qobject_cast<TableListModel*>(model);
    QListView::setModel(model);
}

void TableListView::setClock(Clock clock) {
    clock_ = std::move(clock);
}

// The chosen row is one that is both current and selected; a current item that is merely focused
// gives -1. userChose and forgetUnchosenCurrent() both rest on this distinction.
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

// Going from row 3 to row 4 emits userChose; clicking row 3 again does not. Rows are compared by
// number, not by name.
template <typename Handler>
void TableListView::emitIfChanged(Handler handler) {
    const int before = itemIndex();
    handler();
    if (itemIndex() != before) {
        emit userChose();
    }
}

// Emits nothing itself; the caller does. A model must be set.
void TableListView::choose(int row) {
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Called explicitly because choosing the row that is already current changes nothing, and the
    // user may have scrolled it out of sight.
    scrollTo(index);
}

void TableListView::chooseByPrefix(const QString& prefix) {
    if (tables_ == nullptr) {
        return;
    }
    if (prefix.isEmpty()) {
        // Nothing left to search for: the first item, or no item when the list is empty.
        if (tables_->rowCount() > 0) {
            choose(0);
        }
        emit userChose();
        return;
    }
    const int row = tables_->findPrefix(prefix);
    if (row < 0) {
        return;
    }
    choose(row);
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
    // The base class comes first, since it is what may make the first item current.
    QListView::focusInEvent(event);
    forgetUnchosenCurrent();
}

void TableListView::keyPressEvent(QKeyEvent* event) {
    forgetUnchosenCurrent();
    const bool commandModifier =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (event->key() == Qt::Key_Backspace && !commandModifier) {
        event->accept();
        chooseByPrefix(typeAhead_.backspace(clock_()));
        return;
    }
    if (isTypedText(event)) {
        event->accept();
        chooseByPrefix(typeAhead_.type(event->text(), clock_()));
        return;
    }
    emitIfChanged([&] { QListView::keyPressEvent(event); });
}

void TableListView::mousePressEvent(QMouseEvent* event) {
    emitIfChanged([&] { QListView::mousePressEvent(event); });
}

// Dragging with the button held can change the choice, so moves are watched as well as presses.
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
        // The press has already chosen the item, so the release has nothing to add.
        return QItemSelectionModel::NoUpdate;
    }
    // Key moves get this too, so the item they make current is also the selected one, as
    // itemIndex() requires.
    return QItemSelectionModel::ClearAndSelect;
}

}  // namespace quorvel
