// The viewer over every layout of the family, with no toolkit: what the grid's cells show of named
// keys and 16-bit texts, which layout the status line's part names and when it changes, what Copy
// puts on the clipboard, Find in 16-bit texts, and the names in a comparison's rows.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <quorvel/cell_text.h>
#include <quorvel/layout_part.h>
#include "core_fixture.h"

namespace quorvel::testing {
namespace {

using Events = std::vector<std::string>;

// "é😀" then an unpaired high surrogate before "x": what a 16-bit text may hold.
const std::u16string kOddText = u"\u00e9\U0001F600 \xD800x";
const std::string kOddShown = "\u00e9\U0001F600 \uFFFDx";

TEST_F(CoreTest, EachLayoutShowsItsKeysAndTextsAndIsNamedInTheLayoutPart) {
    struct Case {
        std::string name;
        std::vector<unsigned char> bytes;
        std::string firstRow;    // the grid's first row event of table 0
        std::string layoutPart;  // after the file is read
    };
    const Case cases[] = {
        {"hashed", makeGxt({{"MAIN", {{0xAB, "caf\xE9"}}}}), "row:000000AB=caf\u00e9",
         "hashed \u00b7 8-bit texts"},
        {"wide", makeWideGxt({{"MAIN", {{0xAB, kOddText}}}}), "row:000000AB=" + kOddShown,
         "wide \u00b7 16-bit texts"},
        // A name's 8-bit characters show through the characters chosen, as a table's name does.
        {"named", makeNamedGxt({{"MAIN", {{"T\xC9ST", kOddText}}}}), "row:T\u00c9ST=" + kOddShown,
         "named \u00b7 16-bit texts"},
        {"bare", makeBareGxt({{"BARE_1", u"b"}}), "row:BARE_1=b", "bare \u00b7 16-bit texts"},
        {"lettered", makeLetteredGxt('E', {{"LET_1", u"l"}}), "row:LET_1=l",
         "lettered \u00b7 16-bit texts"},
    };
    // Nothing is named before a file is read.
    EXPECT_EQ(window.layoutText, "");
    // One viewer opens each in turn: the part follows the file read last.
    for (const Case& c : cases) {
        core.openFile(write(c.name + ".gxt", c.bytes));
        EXPECT_EQ(window.layoutText, c.layoutPart) << c.name;
        window.take();
        choose(0);
        const Events events = window.take();
        ASSERT_GE(events.size(), 4u) << c.name;
        EXPECT_EQ(events[3], c.firstRow) << c.name;
        // Choosing a table reads no directory: the part stays.
        EXPECT_EQ(window.layoutText, c.layoutPart) << c.name;
    }
    // A file that stops at its header keeps the tables listed, and so their layout.
    core.openFile(write("short.gxt", {1, 2, 3}));
    EXPECT_EQ(window.take().at(2), "message:Bad GXT file|Loading, please wait...");
    EXPECT_EQ(window.names, (std::vector<std::string>{"MAIN"}));
    EXPECT_EQ(window.layoutText, "lettered \u00b7 16-bit texts");
}

TEST(LayoutPart, NamesEveryLayoutAndNothingBeforeOne) {
    EXPECT_EQ(layoutPartText(std::nullopt), "");
    EXPECT_EQ(layoutPartText(Layout::Hashed), "hashed \u00b7 8-bit texts");
    EXPECT_EQ(layoutPartText(Layout::Named), "named \u00b7 16-bit texts");
}

// A named file of two tables, a 16-bit text holding a tab, a pair and an unpaired surrogate.
class NamedFile : public CoreTest {
protected:
    NamedFile() {
        path = write("named.gxt",
                     makeNamedGxt({{"MAIN", {{"T\xC9ST", u"tab\there"}, {"ODD_1", kOddText}}},
                                   {"SHOP", {{"BUY", u"Buy W\u00f6rld"}}}}));
        core.openFile(path);
        choose(0);
        window.take();
    }

    std::string path;
    CopyCommands& copy = core.copy();
};

TEST_F(NamedFile, CopyGivesTheNameAndTheTextAsTheCellsShowThem) {
    window.current = 1;
    copy.copyKey();
    copy.copyText();
    copy.copyRow();
    EXPECT_EQ(window.take(), (Events{"clipboard:ODD_1", "clipboard:" + kOddShown,
                                     "clipboard:ODD_1\t" + kOddShown}));
    // The name's characters follow the characters chosen (0xC9 is Й in code page 1251).
    core.useCharacters(CharactersChoice{CharactersChoice::Kind::CodePage, 1251, {}});
    window.current = 0;
    copy.copyKey();
    EXPECT_EQ(window.clipboard, "T\u0419ST");
    copy.copyRow();
    // Copy row is the cells, not a dump line: the tab stays a tab.
    EXPECT_EQ(window.clipboard, "T\u0419ST\ttab\there");
}

TEST_F(NamedFile, CopyTableWritesTheDumpToolsLinesOfTheTable) {
    copy.copyTable();
    // What `quorvel-dump named.gxt 0` prints: the name in the key's place, the 16-bit text
    // converted and escaped.
    EXPECT_EQ(window.clipboard, "T\u00c9ST\ttab\\there\nODD_1\t" + kOddShown + "\n");
    EXPECT_EQ(tableLines(core.shown(), core.characters()), window.clipboard);
}

TEST_F(NamedFile, FindGoesToTheRowOfANameOrOfASixteenBitText) {
    FindCommands& find = core.find();
    find.open();
    struct Step {
        std::string query;
        std::pair<std::int64_t, std::optional<std::size_t>> place;
    };
    const Step steps[] = {
        {"odd_", {0, 1}},        // a part of a name
        {"w\u00d6RLD", {1, 0}},  // a 16-bit text, in another table, case folded
        {"\U0001F600", {0, 1}},  // a character of two units, round to the first table
        {"t\u00e9s", {0, 0}},    // a name through the characters shown
    };
    for (const Step& step : steps) {
        window.query = step.query;
        find.next(FindDirection::Forward);
        EXPECT_EQ(std::make_pair(window.chosen, window.current), step.place) << step.query;
    }
}

TEST_F(CoreTest, FindInAWideFileFindsItsTextsAndItsKeysDigits) {
    core.openFile(write("wide.gxt", makeWideGxt({{"MAIN", {{0x1234ABCD, u"plain"}}},
                                                 {"B", {{2, u"\u0416\u0438\u0442\u044c"}}}})));
    choose(0);
    FindCommands& find = core.find();
    find.open();
    window.query = "\u0436\u0418";  // the Cyrillic text, cases swapped
    find.next(FindDirection::Forward);
    EXPECT_EQ(std::make_pair(window.chosen, window.current),
              std::make_pair(std::int64_t{1}, std::optional<std::size_t>{0}));
    window.query = "34ab";
    find.next(FindDirection::Forward);
    EXPECT_EQ(std::make_pair(window.chosen, window.current),
              std::make_pair(std::int64_t{0}, std::optional<std::size_t>{0}));
}

// A comparison of two named files lists each row under its entry's name, the file's (or the other
// file's, for a row only it holds), and its texts with their width.
TEST_F(NamedFile, ACompareRowCarriesItsNameAndItsTextsWidth) {
    const std::string other = write(
        "other.gxt", makeNamedGxt({{"MAIN", {{"T\xC9ST", u"changed"}, {"NEW_1", u"\u00e9"}}}}));
    core.compare().compareWithFile(other);
    const CompareRowList& list = core.compare().rows();
    std::vector<std::string> shown;
    for (const CompareRowList::Row& row : list.rows) {
        const Characters& characters = Characters::standard();
        const auto text = [&](const std::optional<std::string_view>& t, TextWidth width) {
            return t ? cells::valueText(*t, width, characters) : std::string("-");
        };
        shown.push_back(std::string(compareKindCaption(row.kind)) + " " +
                        cells::keyText(row.key.value_or(0), row.name, characters) + " " +
                        text(row.text, row.width) + " | " + text(row.otherText, row.otherWidth));
    }
    EXPECT_EQ(
        shown,
        (std::vector<std::string>{
            std::string(compareKindCaption(compare::Kind::Changed)) +
                " T\u00c9ST tab\there | changed",
            std::string(compareKindCaption(compare::Kind::Missing)) + " ODD_1 " + kOddShown +
                " | -",
            std::string(compareKindCaption(compare::Kind::Added)) + " NEW_1 - | \u00e9",
            std::string(compareKindCaption(compare::Kind::Missing)) + " BUY Buy W\u00f6rld | -",
        }));
}

// The other file read through characters of its own: a row only it holds shows its name through
// them, a row of the file through the file's (0xC9 is É in Windows-1252, Й in code page 1251, so
// that the same bytes name two entries that do not pair).
TEST_F(NamedFile, AComparedNameShowsThroughTheCharactersOfItsFile) {
    const std::string other =
        write("other.gxt", makeNamedGxt({{"MAIN", {{"T\xC9ST", u"changed"}, {"NEW_\xC9", u"x"}}}}));
    core.compare().compareWithFile(other,
                                   CharactersChoice{CharactersChoice::Kind::CodePage, 1251, {}});
    const CompareRowList& list = core.compare().rows();
    std::vector<std::string> keys;
    for (const CompareRowList::Row& row : list.rows) {
        keys.push_back(
            cells::keyText(row.key.value_or(0), row.name, list.nameSide(row, core.characters())));
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"T\u00c9ST", "ODD_1", "T\u0419ST", "NEW_\u0419", "BUY"}));
}

}  // namespace
}  // namespace quorvel::testing
