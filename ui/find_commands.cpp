// The main window's Find: the find bar, the searches and going to a hit.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTableView>

#include "Unit1.h"
#include "deferred_rows.h"
#include "find_bar.h"
#include "find_hits_model.h"
#include "grid_model.h"
#include "grid_view.h"
#include "shortcut_action.h"
#include "table_list_model.h"
#include "table_list_view.h"

using quorvel::FindBar;
using quorvel::FindDirection;
using quorvel::FindHit;
using quorvel::FindStart;

namespace {

// Whether two pointers share one owner: the same load of the file, however long ago.
template <typename A, typename B>
bool sameOwner(const A& a, const B& b) {
    // Neither owner ordering before the other means one control block. Unlike comparing addresses,
    // this still tells loads apart when a new buffer sits where a freed one was.
    return !a.owner_before(b) && !b.owner_before(a);
}

// Whether the search passed the end (or, backward, the start) of the file to reach the hit.
bool wrapped(const FindStart& from, const FindHit& hit, FindDirection direction) {
    if (direction == FindDirection::Forward) {
        // The starting row itself counts as wrapped, because a forward search reaches it last.
        // From table 2, row 7, a hit at table 2, row 7 or at table 0, row 3 has wrapped; one at
        // table 2, row 8 has not. Without a starting row, a hit in the same table has not wrapped.
        return hit.table < from.table ||
               (hit.table == from.table && from.row && hit.row <= *from.row);
    }
    return hit.table > from.table || (hit.table == from.table && from.row && hit.row >= *from.row);
}

// findNext and findAll both build their query here, so the same field text searches for the same
// UTF-8 bytes.
quorvel::FindQuery queryOf(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return quorvel::FindQuery(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QAction* windowAction(QWidget& window, const QString& text, const QKeySequence& keys) {
    return quorvel::shortcutAction(window, text, keys, Qt::WindowShortcut);
}

}  // namespace

// Needs tableList_ and the central widget to exist already. The hits model comes before the bar,
// whose constructor takes it. The bar's buttons and the shortcuts end in the same methods.
void TForm1::setUpFind() {
    findHits_ = new quorvel::FindHitsModel(*tableList_, this);
    findBar_ = new FindBar(*findHits_, centralWidget());
    findBar_->hide();

    findAction =
        windowAction(*this, QStringLiteral("&Find\u2026"), QKeySequence(Qt::CTRL | Qt::Key_F));
    findNextAction = windowAction(*this, QStringLiteral("Find next"), QKeySequence(Qt::Key_F3));
    findPreviousAction =
        windowAction(*this, QStringLiteral("Find previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(findAction, &QAction::triggered, this, &TForm1::openFind);
    connect(findNextAction, &QAction::triggered, this,
            [this] { findNext(FindDirection::Forward); });
    connect(findPreviousAction, &QAction::triggered, this,
            [this] { findNext(FindDirection::Backward); });

    connect(findBar_, &FindBar::nextRequested, this, [this] { findNext(FindDirection::Forward); });
    connect(findBar_, &FindBar::previousRequested, this,
            [this] { findNext(FindDirection::Backward); });
    connect(findBar_, &FindBar::allRequested, this, &TForm1::findAll);
    connect(findBar_, &FindBar::closeRequested, this, &TForm1::closeFind);
    connect(findBar_, &FindBar::hitChosen, this, &TForm1::goToListedHit);
    // Another file's list: the hits listed were found in the file before.
    connect(tableList_, &QAbstractItemModel::modelReset, this, [this] {
        // With no hits listed nothing is out of date, so the note on the last search stays as it
        // is.
        if (findHits_->size() > 0) {
            findHits_->clear();
            findBar_->setOutcome(FindBar::Outcome::Stale);
        }
    });
}

int TForm1::findBarHeight(int clientHeight) const {
    // isHidden() asks whether the bar itself was hidden, not whether it is on screen, so an open
    // bar keeps its height while the window is minimised. The null test covers a layout made
    // before setUpFind.
    return findBar_ == nullptr || findBar_->isHidden() ? 0 : findBar_->heightFor(clientHeight);
}

void TForm1::placeFindBar(const QRect& place) {
    if (findBar_ != nullptr && !findBar_->isHidden()) {
        findBar_->setGeometry(place);
    }
}

void TForm1::relayoutFindBar() {
    // Whether the current cell is in view has to be measured before the layout changes the grid's
    // height. It is scrolled back only if it was visible, so a grid the user had scrolled
    // elsewhere does not jump.
    const QModelIndex current = ValueListEditor1->currentIndex();
    const bool inView = current.isValid() && ValueListEditor1->viewport()->rect().contains(
                                                 ValueListEditor1->visualRect(current));
    placeClientArea(centralWidget()->size());
    if (inView) {
        ValueListEditor1->scrollTo(current);
    }
}

void TForm1::openFind() {
    // The focus is remembered only on opening. A second Ctrl+F would otherwise record the find
    // field itself as the place to return to.
    if (findBar_->isHidden()) {
        QWidget* focus = QApplication::focusWidget();
        focusBeforeFind_ =
            focus != nullptr && focus->window() == this ? focus : keyboardFocus_.data();
        // Shown before the layout, since findBarHeight gives a hidden bar no height.
        findBar_->show();
        relayoutFindBar();
    }
    findBar_->field()->setFocus(Qt::ShortcutFocusReason);
    findBar_->field()->selectAll();
}

void TForm1::closeFind() {
    if (findBar_->isHidden()) {
        return;
    }
    // The focus moves before the bar is hidden, because Qt passes on the focus of a widget being
    // hidden by its own rules. The list of tables takes it when no earlier widget is known.
    QWidget* back = focusBeforeFind_ != nullptr ? focusBeforeFind_.data() : ListBox1;
    back->setFocus(Qt::OtherFocusReason);
    findBar_->hide();
    findBar_->showHits(false);
    findHits_->clear();
    relayoutFindBar();
}

// The index is stored together with the load it belongs to; gridShows needs both to recognise the
// table.
void TForm1::noteTableShown(int i) {
    shownTable_ = {i, state_.GxtBytes};
}

bool TForm1::gridShows(std::size_t table,
                       const std::weak_ptr<const quorvel::ByteBuffer>& load) const {
    // The index alone is not enough: table 4 of one file and table 4 of the next share it. The
    // load must also be the one the grid was filled from and still the current one. The expired
    // test comes first because two empty pointers would pass as one owner.
    return shownTable_.index >= 0 && static_cast<std::size_t>(shownTable_.index) == table &&
           !load.expired() && sameOwner(shownTable_.bytes, load) &&
           sameOwner(load, state_.GxtBytes);
}

// Gives the position the search continues from, with that row itself left for last; no row means
// the table's near edge in the search direction. At least one table must exist, or tables - 1
// would wrap around, so findNext checks for that first.
FindStart TForm1::findStart(FindDirection direction, bool sameQuery) const {
    const std::size_t tables = state_.Cats.size();
    const bool forward = direction == FindDirection::Forward;
    const int chosen = ListBox1->itemIndex();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= tables) {
        // No table shown: from the start of the first table, or backward from the end of the last.
        return {forward ? 0 : tables - 1, std::nullopt};
    }
    const auto table = static_cast<std::size_t>(chosen);
    const std::size_t rows = grid_->storedRows();
    const QModelIndex current = ValueListEditor1->currentIndex();
    // The current row counts only if the grid holds the chosen table of this load. The blank row
    // of an empty grid is ruled out by the row count.
    if (!gridShows(table, state_.GxtBytes) || rows == 0 || !current.isValid() ||
        static_cast<std::size_t>(current.row()) >= rows) {
        return {table, std::nullopt};
    }
    const auto row = static_cast<std::size_t>(current.row());
    if (sameQuery) {
        // Again: past the row it found last.
        return {table, row};
    }
    // A new query may hit the current row itself.
    if (forward) {
        // Starting one row earlier lets the search meet the current row first: at row 5 it starts
        // from 4, and at row 0 from the table's edge.
        return {table, row == 0 ? std::nullopt : std::optional<std::size_t>(row - 1)};
    }
    // The mirror case: of 10 rows, row 5 starts from 6, while row 9 has no row after it and starts
    // from the table's end.
    return {table, row + 1 < rows ? std::optional<std::size_t>(row + 1) : std::nullopt};
}

void TForm1::goToHit(std::size_t table, std::size_t row) {
    // Taken before the table is shown, so the check after ListBox1Click can tell whether the file
    // changed meanwhile. Being weak, it does not keep the old bytes alive.
    const std::weak_ptr<const quorvel::ByteBuffer> load = state_.GxtBytes;
    if (!gridShows(table, load)) {
        if (table >= static_cast<std::size_t>(tableList_->rowCount())) {
            return;
        }
        const QModelIndex item = tableList_->index(static_cast<int>(table));
        ListBox1->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
        ListBox1->scrollTo(item);
        ListBox1Click();
        // Input met while the table was read may have chosen another table or loaded another
        // file: then the hit is no longer on screen.
        if (!gridShows(table, load)) {
            return;
        }
    }
    // The grid stops storing at kMaxModelRows, so a hit can lie beyond its last row.
    if (row >= grid_->storedRows()) {
        return;
    }
    const QModelIndex cell = grid_->index(static_cast<int>(row), quorvel::GridModel::kValueColumn);
    ValueListEditor1->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    ValueListEditor1->scrollTo(cell);
}

void TForm1::findNext(FindDirection direction) {
    // An open bar's field decides, even when empty; the last query is repeated only while the bar
    // is closed.
    const QString text = !findBar_->isHidden() ? findBar_->query() : lastQuery_.value_or(QString());
    if (text.isEmpty()) {
        openFind();
        return;
    }
    runCommandBody([this, text, direction] {
        // Compared before lastQuery_ is overwritten, or every search would look like a repeat. On
        // the first search lastQuery_ is empty and equals no text.
        const bool sameQuery = lastQuery_ == text;
        lastQuery_ = text;
        const quorvel::FindQuery query = queryOf(text);
        std::optional<FindHit> hit;
        FindStart from{0, std::nullopt};
        if (!state_.Cats.empty()) {
            from = findStart(direction, sameQuery);
            hit = state_.findNext(query, from, direction);
        }
        if (!hit) {
            // A repeat from the closed bar that finds nothing opens it so that the note can be
            // seen, and puts the searched text in the field.
            if (findBar_->isHidden()) {
                openFind();
                findBar_->field()->setText(text);
                findBar_->field()->selectAll();
            }
            findBar_->setOutcome(FindBar::Outcome::NotFound);
            return;
        }
        findBar_->setOutcome(!wrapped(from, *hit, direction) ? FindBar::Outcome::Found
                             : direction == FindDirection::Forward
                                 ? FindBar::Outcome::WrappedForward
                                 : FindBar::Outcome::WrappedBackward);
        goToHit(hit->table, hit->row);
    });
}

void TForm1::findAll() {
    const QString text = findBar_->query();
    if (text.isEmpty()) {
        return;
    }
    runCommandBody([this, text] {
        lastQuery_ = text;
        const quorvel::FindQuery query = queryOf(text);
        const quorvel::SharedBytes bytes = state_.GxtBytes;
        std::vector<quorvel::FindHitsModel::Hit> hits;
        state_.findAll(query, [&hits](const FindHit& hit) {
            hits.push_back({hit.table, hit.row, hit.key, hit.text});
            // The hit is added before the test, so the list may reach exactly kMaxModelRows hits;
            // at that count the callback answers false.
            return hits.size() < quorvel::kMaxModelRows;
        });
        // Read before the move, after which the vector's size can no longer be relied on.
        const std::size_t count = hits.size();
        findHits_->setHits(std::move(hits), bytes);
        findBar_->setOutcome(count > 0 ? FindBar::Outcome::Hits : FindBar::Outcome::NotFound,
                             count);
        findBar_->showHits(count > 0);
        relayoutFindBar();
        // Only a search with hits moves the focus into the list.
        if (count > 0) {
            QTableView* view = findBar_->hitsView();
            view->setCurrentIndex(findHits_->index(0, quorvel::FindHitsModel::kTextColumn));
            view->setFocus(Qt::OtherFocusReason);
        }
    });
}

void TForm1::goToListedHit(int hit) {
    // The negative test must come before the cast, which would turn -1 into a huge position.
    if (hit < 0 || static_cast<std::size_t>(hit) >= findHits_->size()) {
        return;
    }
    if (findHits_->bytes() != state_.GxtBytes) {
        // Another load since: the positions listed are those of the bytes before.
        findHits_->clear();
        findBar_->showHits(false);
        findBar_->setOutcome(FindBar::Outcome::Stale);
        relayoutFindBar();
        return;
    }
    const quorvel::FindHitsModel::Hit& listed = findHits_->hit(static_cast<std::size_t>(hit));
    // Copied out because showing the table may let in input that loads another file and replaces
    // the list, leaving the reference dangling.
    const std::size_t table = listed.table;
    const std::size_t row = listed.row;
    runCommandBody([this, table, row] { goToHit(table, row); });
}
