/*
 * Runs the find bar's searches: the next hit from the grid's position in either direction, and a
 * list of all hits to jump from. A search builds a query from the text, the current characters and
 * any known names, asks the state for hits, reports an outcome to the bar and moves the grid
 * through goTo. Positions hold only for the load they were found in, so the hit list and the table
 * on show are both remembered with their loaded bytes and checked against the current ones before
 * use.
 */
#include "quorvel/find_commands.h"

#include <locale>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace quorvel {

namespace {

// Whether two pointers share one owner: the same load of the file, however long ago.
template <typename A, typename B>
bool sameOwner(const A& a, const B& b) {
    // owner_before compares control blocks, not addresses, so this also works on a weak pointer
    // that has expired. Two empty pointers count as the same owner.
    return !a.owner_before(b) && !b.owner_before(a);
}

// Whether the search passed the end (or, backward, the start) of the file to reach the hit.
bool wrapped(const FindStart& from, const FindHit& hit, FindDirection direction) {
    if (direction == FindDirection::Forward) {
        // Starting at table 2, row 5, a forward hit in table 1 or at row 5 or earlier of table 2
        // has wrapped, and one at row 6 has not. With no start row the whole table lies ahead, so
        // a hit in it is not a wrap.
        return hit.table < from.table ||
               (hit.table == from.table && from.row && hit.row <= *from.row);
    }
    return hit.table > from.table || (hit.table == from.table && from.row && hit.row >= *from.row);
}

// A count as the user's locale writes numbers (digit groups and all).
std::string countText(std::size_t count) {
    std::ostringstream out;
    try {
        out.imbue(std::locale(""));
    } catch (const std::runtime_error&) {
        // A locale the system does not have: plain digits.
    }
    out << count;
    return out.str();
}

}  // namespace

std::string findNote(FindOutcome outcome, std::size_t hits) {
    switch (outcome) {
        case FindOutcome::None:
        case FindOutcome::Found:
            return {};
        case FindOutcome::WrappedForward:
            return "Went on from the top";
        case FindOutcome::WrappedBackward:
            return "Went on from the end";
        case FindOutcome::NotFound:
            return "Not found";
        case FindOutcome::Hits:
            return hits == 1 ? "1 hit" : countText(hits) + " hits";
        case FindOutcome::Stale:
            return "Another file was loaded: Find all again";
    }
    return {};
}

FindCommands::FindCommands(GxtState& state, const ShownTable& shown, ViewerWindow& window,
                           FindBarView& bar, CommandRunner& runner,
                           std::function<void()> showChosenTable)
    : state_(state),
      shown_(shown),
      window_(window),
      bar_(bar),
      runner_(runner),
      showChosenTable_(std::move(showChosenTable)) {}

FindQuery FindCommands::queryOf(const std::string& text) const {
    FindQuery query(text, state_.characters());
    // Names are optional: without them the query searches with the characters alone.
    if (names_ != nullptr && !names_->empty()) {
        query.useNames(names_);
    }
    return query;
}

void FindCommands::open() {
    // The focus is remembered only when the bar opens. Doing it again with the bar shown could
    // record the find field itself, and close would then return the focus there.
    if (!bar_.findBarShown()) {
        focusBeforeFind_ = window_.focusedControl();
        bar_.showFindBar(true);
    }
    bar_.focusFindField();
}

void FindCommands::close() {
    if (!bar_.findBarShown()) {
        return;
    }
    // The focus leaves the bar before the bar is hidden.
    window_.focus(focusBeforeFind_);
    bar_.showFindBar(false);
    clearHits();
}

void FindCommands::clearHits() {
    if (hits_.hits.empty()) {
        return;
    }
    hits_ = {};
    bar_.hitsChanged(hits_);
}

void FindCommands::tablesReplaced() {
    // Without listed hits nothing has gone stale, so the bar's note stays as it is.
    if (!hits_.hits.empty()) {
        clearHits();
        bar_.setFindOutcome(FindOutcome::Stale, 0);
    }
}

void FindCommands::noteTableShown(std::int64_t table) {
    // The index alone is not enough, as after another load the same number means another table.
    shownTable_ = {table, state_.loadedBytes};
}

bool FindCommands::gridShows(std::size_t table, const std::weak_ptr<const ByteBuffer>& load) const {
    // True only if the grid shows this table, from this load, and the load is still the current
    // one. The expired test also rules out empty pointers, which would otherwise pass as sharing
    // an owner.
    return shownTable_.index >= 0 && static_cast<std::size_t>(shownTable_.index) == table &&
           !load.expired() && sameOwner(shownTable_.bytes, load) &&
           sameOwner(load, state_.loadedBytes);
}

// Where a search starts: past the grid's current row, in the table chosen.
FindStart FindCommands::startOf(FindDirection direction, bool sameQuery) const {
    // The caller makes sure there is at least one table; with none, tables - 1 below would wrap
    // round.
    const std::size_t tables = state_.tables.size();
    const bool forward = direction == FindDirection::Forward;
    const std::int64_t chosen = window_.chosenTable();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= tables) {
        // No table shown: from the start of the first table, or backward from the end of the last.
        return {forward ? 0 : tables - 1, std::nullopt};
    }
    const auto table = static_cast<std::size_t>(chosen);
    const std::size_t rows = shown_.rowCount();
    const std::optional<std::size_t> current = window_.currentGridRow();
    if (!gridShows(table, state_.loadedBytes) || rows == 0 || !current) {
        return {table, std::nullopt};
    }
    const std::size_t row = *current;
    if (sameQuery) {
        // Again: past the row it found last.
        return {table, row};
    }
    // A new query may hit the current row itself.
    if (forward) {
        // From row 7 the start is row 6, which makes row 7 the first one looked at. Row 0 has none
        // before it, so the search starts at the table's beginning.
        return {table, row == 0 ? std::nullopt : std::optional<std::size_t>(row - 1)};
    }
    // The mirror image: of 10 rows, row 4 gives a start at 5, and row 9 gives the table's end.
    return {table, row + 1 < rows ? std::optional<std::size_t>(row + 1) : std::nullopt};
}

void FindCommands::goTo(std::size_t table, std::optional<std::size_t> row) {
    // Noted before the table is chosen, so the second check can tell whether another file was
    // loaded meanwhile. Being weak, it does not keep the old bytes alive.
    const std::weak_ptr<const ByteBuffer> load = state_.loadedBytes;
    if (!gridShows(table, load)) {
        if (table >= shown_.tableCount()) {
            return;
        }
        window_.chooseTable(table);
        showChosenTable_();
        // Input met while the table was read may have chosen another table or loaded another
        // file: then the hit is no longer on screen.
        if (!gridShows(table, load)) {
            return;
        }
    }
    // Without a row the table itself is the target, and showing it was enough.
    if (!row || *row >= shown_.rowCount()) {
        return;
    }
    window_.makeGridRowCurrent(*row);
}

void FindCommands::next(FindDirection direction) {
    // With the bar hidden, the last query is repeated; if there is none, the bar opens to ask for
    // one.
    const std::string text =
        bar_.findBarShown() ? bar_.findQuery() : lastQuery_.value_or(std::string());
    if (text.empty()) {
        open();
        return;
    }
    runner_.run([this, &text, direction] {
        // Has to be compared before lastQuery_ is overwritten. The result decides whether the
        // current row is skipped or searched again.
        const bool sameQuery = lastQuery_ == text;
        lastQuery_ = text;
        const FindQuery query = queryOf(text);
        std::optional<FindHit> hit;
        FindStart from{0, std::nullopt};
        if (!state_.tables.empty()) {
            from = startOf(direction, sameQuery);
            hit = state_.findNext(query, from, direction);
        }
        if (!hit) {
            // The bar is opened so that the outcome can be seen, and the query is put back in its
            // field.
            if (!bar_.findBarShown()) {
                open();
                bar_.setFindQuery(text);
                bar_.focusFindField();
            }
            bar_.setFindOutcome(FindOutcome::NotFound, 0);
            return;
        }
        // Reported before goTo, because input handled while a table is read may run another
        // search, whose outcome should stand.
        bar_.setFindOutcome(!wrapped(from, *hit, direction)       ? FindOutcome::Found
                            : direction == FindDirection::Forward ? FindOutcome::WrappedForward
                                                                  : FindOutcome::WrappedBackward,
                            0);
        goTo(hit->table, hit->row);
    });
}

void FindCommands::all() {
    const std::string text = bar_.findQuery();
    if (text.empty()) {
        return;
    }
    runner_.run([this, &text] {
        lastQuery_ = text;
        const FindQuery query = queryOf(text);
        FindHitList found;
        // Stamps the list with its load, which goToListedHit compares before trusting a position.
        found.bytes = state_.loadedBytes;
        state_.findAll(query, [&found](const FindHit& hit) {
            found.hits.push_back({hit.table, hit.row, hit.key, hit.text, hit.name, hit.width});
            // The hit is added first and the limit tested after, so the list can reach
            // kMaxListedHits but not pass it. The count shown is that of the listed hits.
            return found.hits.size() < kMaxListedHits;
        });
        const std::size_t count = found.hits.size();
        if (count == 0) {
            // An empty list has no need to hold on to the loaded bytes.
            found.bytes.reset();
        }
        hits_ = std::move(found);
        bar_.hitsChanged(hits_);
        bar_.setFindOutcome(count > 0 ? FindOutcome::Hits : FindOutcome::NotFound, count);
        bar_.showFindHits(count > 0);
        if (count > 0) {
            bar_.focusFirstHit();
        }
    });
}

void FindCommands::goToListedHit(std::size_t hit) {
    if (hit >= hits_.hits.size()) {
        return;
    }
    if (hits_.bytes != state_.loadedBytes) {
        // Another load since: the positions listed are those of the bytes before.
        clearHits();
        bar_.showFindHits(false);
        bar_.setFindOutcome(FindOutcome::Stale, 0);
        return;
    }
    const FindHitList::Hit& listed = hits_.hits[hit];
    // Copied out of the list, as a command that runs while goTo reads a table may replace hits_
    // and leave the reference dangling.
    const std::size_t table = listed.table;
    const std::size_t row = listed.row;
    runner_.run([this, table, row] { goTo(table, row); });
}

}  // namespace quorvel
