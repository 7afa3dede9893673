// Find: the find bar's commands over the tables of the file loaded. A search goes through the
// tables in list order from the row shown (round to the first table and back); a hit in another
// table chooses that table as a click would, then makes the hit's row current. Find all lists
// every hit, in list order, for the user to walk and choose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quorvel/gxt.h>

#include "quorvel/command_runner.h"
#include "quorvel/shown_table.h"
#include "quorvel/viewer_window.h"

namespace quorvel {

// How the last search went, as the find bar shows it.
enum class FindOutcome { None, Found, WrappedForward, WrappedBackward, NotFound, Hits, Stale };

// The note the bar shows for an outcome (UTF-8; empty for None and Found). `hits` counts the hits
// of a Find all.
std::string findNote(FindOutcome outcome, std::size_t hits = 0);

// The hits of one Find all, and the bytes their texts view (kept alive with them).
struct FindHitList {
    struct Hit {
        std::size_t table;
        std::size_t row;
        std::uint32_t key;
        std::string_view text;
        // As the reader hands them over (FindHit): the entry's name in the layouts that key
        // entries by names, and how wide the text is.
        std::optional<std::string_view> name = std::nullopt;
        TextWidth width = TextWidth::Bits8;
    };
    std::vector<Hit> hits;
    SharedBytes bytes;
};

// The most hits a Find all lists: a toolkit's list numbers its rows with an int.
inline constexpr std::size_t kMaxListedHits = 2147483647;

// The find bar as Find sees it: what each toolkit's bar does for it.
class FindBarView {
public:
    virtual bool findBarShown() const = 0;
    // Shows or hides the bar (hiding it hides its list of hits too), laying the window out again.
    virtual void showFindBar(bool shown) = 0;
    // The query in the field (UTF-8), and putting one there.
    virtual std::string findQuery() const = 0;
    virtual void setFindQuery(std::string_view utf8) = 0;
    // Gives the field the keyboard, its text selected.
    virtual void focusFindField() = 0;
    // Shows how the last search went: the note (findNote) and, after NotFound, the field marked.
    virtual void setFindOutcome(FindOutcome outcome, std::size_t hits) = 0;
    // The list of hits: what it lists changed (`hits` stays alive and unchanged until the next
    // call); shown or hidden, laying the window out again; its first hit current and the
    // keyboard on it.
    virtual void hitsChanged(const FindHitList& hits) = 0;
    virtual void showFindHits(bool shown) = 0;
    virtual void focusFirstHit() = 0;

protected:
    ~FindBarView() = default;
};

class FindCommands {
public:
    // showChosenTable runs the command that shows the table chosen in the list (a click's).
    FindCommands(GxtState& state, const ShownTable& shown, ViewerWindow& window, FindBarView& bar,
                 CommandRunner& runner, std::function<void()> showChosenTable);

    // Opens the bar (remembering the control to give the keyboard back to) and puts the keyboard
    // in its field.
    void open();
    // Closes the bar and its list, and gives the keyboard back.
    void close();
    // The next (or previous) hit of the query in the bar, or with the bar closed of the query
    // searched last; with no query, opens the bar.
    void next(FindDirection direction);
    // Lists every hit of the query in the bar.
    void all();
    // Goes to hit `hit` of the list (Enter or a double-click on it).
    void goToListedHit(std::size_t hit);

    const FindHitList& hits() const noexcept { return hits_; }

    // The key names that queries find too (a name holding the query); empty: none.
    void useNames(const KeyNameList& names) noexcept { names_ = &names; }

    // Shows table `table` of the bytes loaded now (in the grid shown, or by choosing it as a click
    // would), then makes row `row` current when the table has it.
    void goTo(std::size_t table, std::optional<std::size_t> row);

    // The list was cleared for another file's tables: the hits listed were the file's before.
    void tablesReplaced();
    // The grid is about to show table `table` (-1: none) of the bytes loaded now.
    void noteTableShown(std::int64_t table);

private:
    FindQuery queryOf(const std::string& text) const;
    bool gridShows(std::size_t table, const std::weak_ptr<const ByteBuffer>& load) const;
    FindStart startOf(FindDirection direction, bool sameQuery) const;
    void clearHits();

    GxtState& state_;
    const ShownTable& shown_;
    ViewerWindow& window_;
    FindBarView& bar_;
    CommandRunner& runner_;
    std::function<void()> showChosenTable_;
    const KeyNameList* names_ = nullptr;

    FindHitList hits_;
    // The control that had the keyboard when the bar was opened; it gets it back.
    Control focusBeforeFind_ = Control::TableList;
    // The query searched last (F3 with the bar closed repeats it).
    std::optional<std::string> lastQuery_;
    // The table the grid shows, and the load of the file it was read from.
    struct TableInGrid {
        std::int64_t index = -1;
        std::weak_ptr<const ByteBuffer> bytes;
    } shownTable_;
};

}  // namespace quorvel
