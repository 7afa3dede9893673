// Find and Copy over a window with no toolkit: the order in which a search goes through the
// tables, what a hit in another table chooses, the notes the bar shows, Find all and its hits
// after another load, and the texts each Copy command puts on the clipboard.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <quorvel/cell_text.h>
#include "core_fixture.h"

namespace quorvel::testing {
namespace {

using Events = std::vector<std::string>;

class FindAndCopy : public CoreTest {
protected:
    FindAndCopy() {
        path = write("three.gxt", makeGxt({{"A", {{1, "alpha"}, {2, "beta Alpha"}}},
                                           {"B", {{3, "gamma"}}},
                                           {"C", {{4, "tab\there \x80 ALPHA"}}}}));
        core.openFile(path);
        choose(0);
        window.take();
    }

    // The table chosen and the grid's current row.
    std::pair<std::int64_t, std::optional<std::size_t>> place() const {
        return {window.chosen, window.current};
    }

    std::string path;
    FindCommands& find = core.find();
    CopyCommands& copy = core.copy();
};

TEST_F(FindAndCopy, NextGoesThroughTheTablesInListOrderAndRoundAgain) {
    find.open();
    window.query = "alpha";
    struct Step {
        FindDirection direction;
        std::pair<std::int64_t, std::optional<std::size_t>> place;
        std::string note;
    };
    const Step steps[] = {
        // A new query may hit the current row itself.
        {FindDirection::Forward, {0, 0}, ""},
        {FindDirection::Forward, {0, 1}, ""},
        {FindDirection::Forward, {2, 0}, ""},  // B has none
        {FindDirection::Forward, {0, 0}, "Went on from the top"},
        {FindDirection::Backward, {2, 0}, "Went on from the end"},
        {FindDirection::Backward, {0, 1}, ""},
    };
    for (const Step& step : steps) {
        find.next(step.direction);
        EXPECT_EQ(place(), step.place);
        EXPECT_EQ(window.note, step.note);
    }
    EXPECT_EQ(window.status, path);
}

TEST_F(FindAndCopy, AHitInAnotherTableChoosesItAsAClickWouldThenMakesItsRowCurrent) {
    find.open();
    window.query = "gamma";
    find.next(FindDirection::Forward);
    EXPECT_EQ(window.take(),
              (Events{"choose:1", "status:Loading values, please wait...", "pump", "grid:clear",
                      "row:00000003=gamma", "status:" + path, "current:0"}));
    // Found in the table shown: only the row moves.
    window.query = "gam";
    find.next(FindDirection::Forward);
    EXPECT_EQ(window.take(), (Events{"current:0"}));
}

TEST_F(FindAndCopy, WithTheBarClosedNextRepeatsTheLastQueryAndNotFoundOpensTheBar) {
    // Nothing searched yet: the bar opens for a query.
    find.next(FindDirection::Forward);
    EXPECT_TRUE(window.barShown);
    EXPECT_TRUE(window.fieldFocused);
    window.query = "beta";
    find.next(FindDirection::Forward);
    EXPECT_EQ(place(), (std::pair<std::int64_t, std::optional<std::size_t>>{0, 1}));
    window.focused = Control::Grid;
    find.close();
    EXPECT_FALSE(window.barShown);
    EXPECT_EQ(window.take().back(), "focus:list") << "the keyboard goes back where it was";

    window.current = 0;
    find.next(FindDirection::Forward);  // "beta" again, from the bar's last query
    EXPECT_EQ(place(), (std::pair<std::int64_t, std::optional<std::size_t>>{0, 1}));
    EXPECT_FALSE(window.barShown);

    window.query = "no such text";
    find.open();
    find.next(FindDirection::Forward);
    find.close();
    window.query.clear();  // as another search left the field
    find.next(FindDirection::Backward);
    EXPECT_TRUE(window.barShown) << "not found with the bar closed: the bar shows the query";
    EXPECT_EQ(window.query, "no such text");
    EXPECT_EQ(window.note, "Not found");
    EXPECT_EQ(window.outcome, FindOutcome::NotFound);
}

TEST_F(FindAndCopy, FindAllListsEveryHitInListOrderUntilAnotherFileIsLoaded) {
    find.open();
    window.query = "ALPHA";
    find.all();
    ASSERT_NE(window.listedHits, nullptr);
    std::vector<std::string> listed;
    for (const FindHitList::Hit& hit : window.listedHits->hits) {
        listed.push_back(std::to_string(hit.table) + "/" + std::to_string(hit.row) + " " +
                         cells::keyText(hit.key) + " " +
                         cells::valueText(hit.text, *window.shownCharacters));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"0/0 00000001 alpha", "0/1 00000002 beta Alpha",
                                                "2/0 00000004 tab\there \u20AC ALPHA"}));
    EXPECT_EQ(window.note, "3 hits");
    EXPECT_TRUE(window.hitsShown);
    EXPECT_EQ(place(), (std::pair<std::int64_t, std::optional<std::size_t>>{0, 0}))
        << "listing went somewhere";

    find.goToListedHit(2);
    EXPECT_EQ(place(), (std::pair<std::int64_t, std::optional<std::size_t>>{2, 0}));
    find.goToListedHit(1);
    EXPECT_EQ(place(), (std::pair<std::int64_t, std::optional<std::size_t>>{0, 1}));
    find.goToListedHit(3);  // past the list: nothing
    EXPECT_EQ(place(), (std::pair<std::int64_t, std::optional<std::size_t>>{0, 1}));

    // A load that stops before the list is cleared leaves the hits listed, now of other bytes:
    // going to one says so instead.
    core.openFile(write("short.gxt", std::vector<unsigned char>(11, 'x')));
    EXPECT_EQ(window.listedHits->hits.size(), 3u);
    find.goToListedHit(0);
    EXPECT_TRUE(window.listedHits->hits.empty());
    EXPECT_FALSE(window.hitsShown);
    EXPECT_EQ(window.note, "Another file was loaded: Find all again");

    // Another file's list: the hits go at once.
    find.all();
    EXPECT_EQ(window.listedHits->hits.size(), 0u) << "the short file's bytes hold no tables";
    core.openFile(path);
    find.all();
    EXPECT_EQ(window.listedHits->hits.size(), 3u);
    core.openFile(path);
    EXPECT_TRUE(window.listedHits->hits.empty());
    EXPECT_EQ(window.note, "Another file was loaded: Find all again");

    window.query = "nowhere";
    find.all();
    EXPECT_EQ(window.note, "Not found");
    EXPECT_FALSE(window.hitsShown);
}

TEST_F(FindAndCopy, FindNotesSayHowTheSearchWent) {
    struct Case {
        FindOutcome outcome;
        std::size_t hits;
        const char* note;
    };
    const Case cases[] = {
        {FindOutcome::None, 0, ""},
        {FindOutcome::Found, 0, ""},
        {FindOutcome::WrappedForward, 0, "Went on from the top"},
        {FindOutcome::WrappedBackward, 0, "Went on from the end"},
        {FindOutcome::NotFound, 0, "Not found"},
        {FindOutcome::Hits, 1, "1 hit"},
        {FindOutcome::Hits, 2, "2 hits"},
        {FindOutcome::Stale, 0, "Another file was loaded: Find all again"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findNote(c.outcome, c.hits), c.note);
    }
}

TEST_F(FindAndCopy, CopyPutsTheCellsTextsOnTheClipboardAndTheTableAsTheDumpPrintsIt) {
    choose(2);
    window.take();
    copy.copyText();
    copy.copyKey();
    copy.copyRow();
    copy.copyName();
    EXPECT_EQ(window.take(), (Events{"clipboard:tab\there \u20AC ALPHA", "clipboard:00000004",
                                     "clipboard:00000004\ttab\there \u20AC ALPHA", "clipboard:C"}));
    copy.copyTable();
    EXPECT_EQ(window.clipboard, "00000004\ttab\\there \u20AC ALPHA\n");
    choose(0);
    copy.copyTable();
    EXPECT_EQ(window.clipboard, "00000001\talpha\n00000002\tbeta Alpha\n");

    // An empty grid, no table chosen: nothing is copied. (Choosing no table clears the grid and
    // reads nothing, with "Bad index in List Box".)
    choose(-1);
    window.take();
    copy.copyText();
    copy.copyKey();
    copy.copyRow();
    copy.copyTable();
    copy.copyName();
    EXPECT_TRUE(window.take().empty());
}

TEST(CellText, KeysAndValuesAsTheGridShowsThem) {
    EXPECT_EQ(cells::keyText(0), "00000000");
    EXPECT_EQ(cells::keyText(43981), "0000ABCD");
    EXPECT_EQ(cells::keyText(4294967295u), "FFFFFFFF");
    // The code page's own characters, and its unassigned bytes as the C1 controls.
    const std::string text = "a\x80\x81\xE9\x9F";
    const Characters& standard = Characters::standard();
    EXPECT_EQ(cells::valueText(text, standard), "a\u20AC\u0081\u00E9\u0178");
    std::u16string units(standard.utf16Room(text.size()), u'\0');
    units.resize(static_cast<std::size_t>(cells::writeValueText(text, standard, units.data()) -
                                          units.data()));
    EXPECT_EQ(units, u"a\u20AC\u0081\u00E9\u0178");
    EXPECT_EQ(cells::rowText(1, "x=y", standard), "00000001\tx=y");
    const std::string longText(cells::kPaintedCharacters + 5, 'x');
    EXPECT_EQ(cells::paintedPart(longText).size(), cells::kPaintedCharacters);
    EXPECT_EQ(cells::paintedPart("short"), "short");
}

// A file whose entries are keyed by names, with 16-bit texts: Find finds a part of a name as it
// finds a part of a text, and not the digits of the names' hashes, which nothing shows; Find all
// lists the names and the texts.
TEST_F(CoreTest, FindByNameInAFileOfNamedEntries) {
    const std::string path =
        write("named.gxt", makeNamedGxt({{"MAIN", {{"HELLO", u"Hi"}, {"WORLD_1", u"x"}}},
                                         {"B", {{"GREETING", u"Hello W\u00f6rld"}}}}));
    core.openFile(path);
    window.take();
    choose(0);
    EXPECT_EQ(window.take(), (Events{"status:Loading values, please wait...", "pump", "grid:clear",
                                     "row:HELLO=Hi", "row:WORLD_1=x", "status:" + path}));
    FindCommands& find = core.find();
    find.open();
    window.query = "world";
    find.next(FindDirection::Forward);
    EXPECT_EQ(window.chosen, 0);
    EXPECT_EQ(window.current, 1u);
    window.query = "W\u00d6RLD";
    find.next(FindDirection::Forward);
    EXPECT_EQ(window.chosen, 1);
    EXPECT_EQ(window.current, 0u);

    window.query = "l";
    find.all();
    ASSERT_NE(window.listedHits, nullptr);
    std::vector<std::string> listed;
    for (const FindHitList::Hit& hit : window.listedHits->hits) {
        listed.push_back(std::to_string(hit.table) + "/" + std::to_string(hit.row) + " " +
                         cells::keyText(hit.key, hit.name, *window.shownCharacters) + " " +
                         cells::valueText(hit.text, hit.width, *window.shownCharacters));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"0/0 HELLO Hi", "0/1 WORLD_1 x",
                                                "1/0 GREETING Hello W\u00f6rld"}));

    char digits[9] = {};
    writeKeyText(keyOfName("HELLO"), digits);
    window.query = std::string(digits, 4);
    find.next(FindDirection::Forward);
    EXPECT_EQ(window.outcome, FindOutcome::NotFound);
}

TEST(CellText, NamesAndSixteenBitTexts) {
    const Characters cyrillic = Characters::codePage(1251);
    EXPECT_EQ(cells::keyText(1, std::string_view("\xC6"), cyrillic), "\u0416");
    EXPECT_EQ(cells::keyText(1, std::nullopt, cyrillic), "00000001");
    // "é😀" and an unpaired surrogate, as UTF-16LE units.
    const std::string text("\xE9\x00\x3D\xD8\x00\xDE\x00\xD8", 8);
    EXPECT_EQ(cells::valueText(text, TextWidth::Bits16, cyrillic), "\u00e9\U0001F600\uFFFD");
    std::u16string units(cells::valueRoom(text.size(), TextWidth::Bits16, cyrillic), u'\0');
    units.resize(static_cast<std::size_t>(
        cells::writeValueText(text, TextWidth::Bits16, cyrillic, units.data()) - units.data()));
    EXPECT_EQ(units, u"\u00e9\U0001F600\uFFFD");
    EXPECT_EQ(cells::rowText(1, std::string_view("AB"), text, TextWidth::Bits16, cyrillic),
              "AB\t\u00e9\U0001F600\uFFFD");
    // The painted part of a 16-bit text is whole units.
    const std::string longText(3 * cells::kPaintedCharacters, 'a');
    EXPECT_EQ(cells::paintedPart(longText, TextWidth::Bits16).size(),
              2 * cells::kPaintedCharacters);
    EXPECT_EQ(cells::paintedPart(longText, TextWidth::Bits8).size(), cells::kPaintedCharacters);
}

}  // namespace
}  // namespace quorvel::testing
